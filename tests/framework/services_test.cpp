// Pop-up menus, the common dialogs and the clipboard as the program sees
// them through their services, with the recording stand-ins in place of the
// desktop (so these run the same in both trees and never open a window).
//
// [SECTION] The item tree
// [SECTION] Popping up
// [SECTION] Menus in form streams
// [SECTION] Dialogs
// [SECTION] The clipboard in memory

#include "framework/class_registry.h"
#include "framework/clipboard.h"
#include "framework/dialogs.h"
#include "framework/filer.h"
#include "framework/form_text.h"
#include "framework/graphics.h"
#include "framework/menus.h"
#include "framework/streams.h"
#include "tests/framework/form_text_helpers.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

std::string Utf8(const WideString& AText) { return WideToUtf8(AText); }

// Makes an item that, given a log, adds "click <caption>;" to it when clicked. The handler keeps
// its own copy of the caption but only a pointer to the log, so the log must outlive the item.
// Without an owner, the item is freed by the parent it is added to or by the test.
TMenuItem* NewItem(TComponent* AOwner, const char16_t* ACaption, std::string* ALog = nullptr)
{
    auto* item = new TMenuItem(AOwner);
    item->SetCaption(ACaption);
    if (ALog) {
        std::string caption = WideToUtf8(ACaption);
        item->OnClick = TNotifyEvent([ALog, caption](TObject*) { *ALog += "click " + caption + ";"; });
    }
    return item;
}

// Writes the tree below an item as one line: siblings separated by commas, sub-items in brackets
// after their parent, as in "Cu&t,-,More[&Paste]". The item passed in is not named itself.
std::string Captions(const TMenuItem& AParent)
{
    std::string out;
    for (int i = 0; i < AParent.Count(); ++i) {
        if (i) out += ",";
        out += Utf8(AParent.Items(i)->Caption());
        if (AParent.Items(i)->Count()) out += "[" + Captions(*AParent.Items(i)) + "]";
    }
    return out;
}

} // namespace

// ---------------------------------------------------------------- [SECTION] The item tree

TEST(MenuItems, TreeKeepsOrderMovesItemsBetweenParentsAndFreesWhatItHolds)
{
    TPopupMenu menu(nullptr);
    TMenuItem* root = menu.Items();
    TMenuItem* cut = NewItem(nullptr, u"Cu&t");
    TMenuItem* paste = NewItem(nullptr, u"&Paste");
    TMenuItem* more = NewItem(nullptr, u"More");
    root->Add(cut);
    root->Add(paste);
    // The list grows from "Cu&t,&Paste" to "Cu&t,-,&Paste", then More goes to the end. An index
    // below zero means the front, so Undo comes first and Paste ends up at 3.
    root->Insert(1, NewItem(nullptr, u"-"));
    root->Insert(99, more); // past the end: appended
    root->Insert(-5, NewItem(nullptr, u"Undo"));
    EXPECT_EQ(Captions(*root), "Undo,Cu&t,-,&Paste,More");
    EXPECT_TRUE(root->Items(2)->IsSeparator());
    EXPECT_EQ(root->IndexOf(paste), 3);
    EXPECT_EQ(paste->Parent(), root);

    // Adding an item elsewhere takes it from its former parent; an item is
    // never its own child.
    more->Add(paste);
    // Adding an item to itself is ignored without an exception, and the tree stays as it was.
    more->Add(more);
    EXPECT_EQ(Captions(*root), "Undo,Cu&t,-,More[&Paste]");
    EXPECT_EQ(paste->Parent(), more);

    // An item freed by its owner leaves its parent; Remove hands it back.
    {
        // The owner dies at the end of this block and frees its item. The item must then take
        // itself off root's list, which goes from five entries back to four, or root would keep a
        // dangling pointer.
        TComponent owner(nullptr);
        root->Add(NewItem(&owner, u"Owned"));
        EXPECT_EQ(root->Count(), 5);
    }
    EXPECT_EQ(Captions(*root), "Undo,Cu&t,-,More[&Paste]");
    // Remove detaches without freeing. From here the test owns the item, which is why a unique_ptr
    // takes it over below.
    root->Remove(cut);
    EXPECT_EQ(cut->Parent(), nullptr);
    EXPECT_EQ(root->IndexOf(cut), -1);
    std::unique_ptr<TMenuItem> held(cut);

    // Freeing a parent frees its sub-items (the sanitizers watch the rest).
    TComponent owner(nullptr);
    TMenuItem* ownedChild = NewItem(&owner, u"Child");
    more->Add(ownedChild);
    // More holds Paste, which has no owner, and Child, which has one. Both are freed with it.
    // Child must also leave its owner's list, or the owner's destructor would free it a second
    // time.
    delete more;
    EXPECT_EQ(owner.ComponentCount(), 0) << "the owner heard of the freed item";
    EXPECT_EQ(Captions(*root), "Undo,-");
    root->Clear();
    EXPECT_EQ(root->Count(), 0);
}

TEST(MenuItems, FindComparesCaptionsWithoutAccessKeyMarksAndCase)
{
    struct Case {
        const char* name;
        const char16_t* caption;
        const char16_t* stripped;
    };
    // A single "&" marks the access key and disappears, even at the end of the caption, while "&&"
    // stands for one real ampersand.
    const Case cases[] = {
        {"mark before a letter", u"&Copy", u"Copy"},   {"mark inside", u"Cu&t", u"Cut"},
        {"doubled mark is an ampersand", u"A&&B", u"A&B"}, {"trailing mark", u"Go&", u"Go"},
        {"no mark", u"Select All", u"Select All"},     {"empty", u"", u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(StripHotkey(c.caption), WideString(c.stripped));
    }

    TPopupMenu menu(nullptr);
    // The items are added in the order of the cases, so positions 0, 1 and 2 below are "&Copy",
    // "Cu&t" and "A&&B".
    for (const Case& c : cases) menu.Items()->Add(NewItem(nullptr, c.caption));
    TMenuItem* sub = NewItem(nullptr, u"Sub");
    menu.Items()->Add(sub);
    sub->Add(NewItem(nullptr, u"Deep"));
    EXPECT_EQ(menu.Items()->Find(u"copy"), menu.Items()->Items(0));
    EXPECT_EQ(menu.Items()->Find(u"CUT"), menu.Items()->Items(1));
    EXPECT_EQ(menu.Items()->Find(u"a&b"), menu.Items()->Items(2)) << "the caption as the user reads it";
    EXPECT_EQ(menu.Items()->Find(u"Deep"), nullptr) << "only the items themselves, not their sub-items";
    EXPECT_EQ(menu.Items()->Find(u"Paste"), nullptr);
}

// ---------------------------------------------------------------- [SECTION] Popping up

TEST(MenuPopup, ChosenItemRunsAfterTheMenuClosedAndNothingRunsForCancelOrDisabled)
{
    std::string log;
    TPopupMenu menu(nullptr);
    TMenuItem* copy = NewItem(nullptr, u"&Copy", &log);
    TMenuItem* paste = NewItem(nullptr, u"Paste", &log);
    TMenuItem* hidden = NewItem(nullptr, u"Hidden", &log);
    TMenuItem* sub = NewItem(nullptr, u"Sub", &log);
    TMenuItem* deep = NewItem(nullptr, u"Deep", &log);
    for (TMenuItem* i : {copy, paste, hidden, sub}) menu.Items()->Add(i);
    sub->Add(deep);
    hidden->SetVisible(false);
    // OnPopup sets the states the menu is shown with.
    menu.OnPopup = TNotifyEvent([&](TObject*) {
        log += "popup;";
        paste->SetEnabled(false);
        copy->SetChecked(true);
    });
    TComponent target(nullptr);
    menu.SetPopupComponent(&target);

    TRecordingMenuService service;
    TMenuItem* answer = nullptr;
    // Stands in for the user. The answer is captured by reference, so each case below can change
    // it; null means the menu was closed without a choice.
    service.Choose = [&](TPopupMenu&) {
        log += "shown;";
        return answer;
    };
    struct Case {
        const char* name;
        TMenuItem* answer;
        const char* log;
    };
    // "click" comes after "shown" because the handler runs once the service has returned. Paste is
    // answered but was disabled in OnPopup, so it does not run. An item inside a sub-menu runs
    // like one at the top.
    const Case cases[] = {
        {"cancelled", nullptr, "popup;shown;"},
        {"chosen", copy, "popup;shown;click &Copy;"},
        {"disabled", paste, "popup;shown;"},
        {"in a sub-menu", deep, "popup;shown;click Deep;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        answer = c.answer;
        // The position is passed on as it is. Negative coordinates are valid, as on a screen left
        // of or above the main one.
        menu.Popup(12, -7);
        EXPECT_EQ(log, c.log);
    }
    ASSERT_EQ(service.Shown.size(), 4u);
    const auto& shown = service.Shown.back();
    EXPECT_EQ(shown.Menu, &menu);
    EXPECT_EQ(shown.X, 12);
    EXPECT_EQ(shown.Y, -7);
    // Four entries stand for the top level. The hidden item is recorded too, marked as not
    // visible, and Deep is not among them.
    ASSERT_EQ(shown.Items.size(), 4u);
    EXPECT_TRUE(shown.Items[0].Checked);
    EXPECT_FALSE(shown.Items[1].Enabled);
    EXPECT_FALSE(shown.Items[2].Visible);
    EXPECT_EQ(menu.PopupComponent(), &target);

    // The caption is matched without the access key mark and without regard to case, so "copy"
    // picks "&Copy". This replaces the Choose function set above.
    service.ChooseCaption(u"copy");
    log.clear();
    menu.Popup(0, 0);
    EXPECT_EQ(log, "popup;click &Copy;");
}

TEST(MenuPopup, HandlersThatFreeTheMenuEndThePopupSafely)
{
    TRecordingMenuService service;
    service.ChooseCaption(u"Close");
    std::string log;

    // The chosen item's handler frees the menu, its items with it, and
    // goes on using what it holds.
    auto* menu = new TPopupMenu(nullptr);
    TMenuItem* close = NewItem(nullptr, u"Close");
    menu->Items()->Add(close);
    // The handler carries this text in its own copy. Deleting the menu also deletes the item that
    // stores the handler, so reading the text afterwards works only if the running handler is kept
    // alive until it returns.
    const std::string note(64, 'x');
    // The menu pointer is captured by reference, so the test sees it become null.
    close->OnClick = TNotifyEvent([&log, &menu, note](TObject*) {
        delete menu;
        menu = nullptr;
        log += note.substr(0, 4) + ";";
    });
    menu->Popup(1, 1);
    EXPECT_EQ(log, "xxxx;");
    EXPECT_EQ(menu, nullptr);

    // OnPopup frees it: nothing is shown.
    menu = new TPopupMenu(nullptr);
    menu->Items()->Add(NewItem(nullptr, u"Close", &log));
    // After OnPopup, Popup must notice that its own menu is gone before it touches a member or
    // asks the service.
    menu->OnPopup = TNotifyEvent([&](TObject*) {
        delete menu;
        menu = nullptr;
    });
    log.clear();
    menu->Popup(1, 1);
    // The one recorded showing is from the first half of the test; the second menu never reached
    // the service.
    EXPECT_EQ(service.Shown.size(), 1u);
    EXPECT_EQ(log, "");

    // The component the menu was opened for goes away: the menu lets go.
    TPopupMenu kept(nullptr);
    {
        TComponent target(nullptr);
        // The menu does not own this component, which dies at the end of the block. The menu has
        // to hear of that, or it would keep a dangling pointer.
        kept.SetPopupComponent(&target);
    }
    EXPECT_EQ(kept.PopupComponent(), nullptr);
}

TEST(MenuPopup, TheRecordingServiceGivesWayToThePreviousOneWhenItGoes)
{
    // Creating a recording service installs it, and destroying it brings back the one before. This
    // works like a stack, so the services must go in the reverse order of their creation, which
    // nested blocks ensure.
    IMenuService* platform = &MenuService();
    {
        TRecordingMenuService outer;
        {
            TRecordingMenuService inner;
            EXPECT_EQ(&MenuService(), &inner);
        }
        EXPECT_EQ(&MenuService(), &outer);
    }
    EXPECT_EQ(&MenuService(), platform);
}

// ---------------------------------------------------------------- [SECTION] Menus in form streams

namespace {

// A root that writes its components without a parent, as a form does.
class TMenuHolder : public TComponent {
public:
    explicit TMenuHolder(TComponent* AOwner) : TComponent(AOwner) {}
    // Menu items are owned by the holder as well, so they are among its components. Those with a
    // parent are skipped because the menu writes them nested; otherwise they would appear twice in
    // the text.
    void GetChildren(const TGetChildProc& AProc, TComponent* ARoot) override
    {
        if (ARoot != this) return;
        for (int i = 0; i < ComponentCount(); ++i)
            if (!Components(i)->HasParent()) AProc(Components(i));
    }
    void Clicked(TObject*) { ++Clicks; }
    int Clicks = 0;
};

// The framework's classes, menus among them, and the holder, once.
void EnsureClasses()
{
    // A static initialiser runs once, on the first call, so tests may call this function in
    // whatever order they run.
    static const bool registered = [] {
        RegisterFrameworkClasses(ClassRegistry());
        // Both names must match the form text below, which finds the class as "TMenuHolder" and
        // the click handler as "Clicked".
        ClassRegistry().AddClass<TMenuHolder, TComponent>(u"TMenuHolder").Method(u"Clicked", &TMenuHolder::Clicked);
        return true;
    }();
    (void)registered;
}

} // namespace

TEST(MenuStream, APopupMenuWithNestedItemsRoundTripsThroughTheFormStream)
{
    EnsureClasses();
    const std::string form = "object Holder: TMenuHolder\n"
                             "  object Menu: TPopupMenu\n"
                             "    object ItemCopy: TMenuItem\n"
                             "      Caption = '&Copy'\n"
                             "      Checked = True\n"
                             "      OnClick = Clicked\n"
                             "    end\n"
                             "    object ItemLine: TMenuItem\n"
                             "      Caption = '-'\n"
                             "    end\n"
                             "    object ItemMore: TMenuItem\n"
                             "      Caption = 'More'\n"
                             "      object ItemDeep: TMenuItem\n"
                             "        Caption = 'Deep'\n"
                             "        Enabled = False\n"
                             "        Visible = False\n"
                             "      end\n"
                             "    end\n"
                             "  end\n"
                             "end\n";
    TMenuHolder holder(nullptr);
    LoadText(holder, form);
    auto* menu = dynamic_cast<TPopupMenu*>(holder.FindComponent(u"Menu"));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(Captions(*menu->Items()), "&Copy,-,More[Deep]");
    TMenuItem* copy = menu->Items()->Items(0);
    TMenuItem* deep = menu->Items()->Items(2)->Items(0);
    EXPECT_EQ(copy->Owner(), &holder) << "items belong to the form, as its other components";
    // An item at the top level names the menu as its parent, not the menu's root item. A deeper
    // one names the item around it.
    EXPECT_EQ(copy->GetParentComponent(), menu);
    EXPECT_EQ(deep->GetParentComponent(), menu->Items()->Items(2));
    EXPECT_TRUE(copy->Checked());
    EXPECT_FALSE(deep->Enabled());
    EXPECT_FALSE(deep->Visible());
    // Calls the handler directly, with no menu shown.
    copy->Click();
    EXPECT_EQ(holder.Clicks, 1) << "OnClick bound to the form's published method";

    // Written again, the text reads as it was read (menus keep their items
    // nested, not as components of the form).
    const std::string again = TextOf(holder);
    // The output is compared with a second output, not with the literal above, because the writer
    // ends lines with CRLF and the literal with LF alone.
    TMenuHolder second(nullptr);
    LoadText(second, again);
    EXPECT_EQ(TextOf(second), again);
    // The indentation shows that ItemDeep is written inside ItemMore.
    EXPECT_NE(again.find("    object ItemMore: TMenuItem\r\n      Caption = 'More'\r\n      object ItemDeep"),
              std::string::npos)
        << again;
}

// ---------------------------------------------------------------- [SECTION] Dialogs

TEST(Dialogs, EachDialogTellsOnShowBeforeAndOnCloseAfterTheServiceWhateverTheAnswer)
{
    TRecordingDialogService service;
    std::string log;
    bool confirm = false;
    // The save dialog is answered here too, since it arrives as a TOpenDialog. That is why "open;"
    // appears twice in the expected log.
    service.AnswerOpen = [&](TOpenDialog& D) {
        log += "open;";
        if (confirm) D.FileName = u"C:\\a.txt";
        return confirm;
    };
    service.AnswerColor = [&](TColorDialog& D) {
        log += "colour;";
        if (confirm) D.Color = clRed;
        return confirm;
    };
    service.AnswerFont = [&](TFontDialog& D) {
        log += "font;";
        if (confirm) D.Font().SetName(u"Verdana");
        return confirm;
    };
    TOpenDialog open(nullptr);
    TSaveDialog save(nullptr);
    TColorDialog colour(nullptr);
    TFontDialog font(nullptr);
    // The element type is spelled out because pointers to four different classes give no common
    // type to deduce.
    for (TCommonDialog* d : std::initializer_list<TCommonDialog*>{&open, &save, &colour, &font}) {
        d->OnShow = TNotifyEvent([&](TObject*) { log += "show;"; });
        d->OnClose = TNotifyEvent([&](TObject*) { log += "close;"; });
    }
    // The cancelled round comes first, so the values checked after the loop can only come from the
    // confirmed one.
    for (bool answer : {false, true}) {
        SCOPED_TRACE(answer ? "confirmed" : "cancelled");
        confirm = answer;
        log.clear();
        // Execute returns the service's answer. OnClose follows in both rounds, so a handler
        // cannot take it as a sign of confirmation.
        EXPECT_EQ(open.Execute(), answer);
        EXPECT_EQ(save.Execute(), answer);
        EXPECT_EQ(colour.Execute(), answer);
        EXPECT_EQ(font.Execute(), answer);
        EXPECT_EQ(log, "show;open;close;show;open;close;show;colour;close;show;font;close;");
    }
    EXPECT_EQ(Utf8(save.FileName), "C:\\a.txt");
    EXPECT_EQ(colour.Color, clRed);
    EXPECT_EQ(Utf8(font.Font().Name()), "Verdana");
    // Four dialogs in two rounds make eight requests. Number 1 is the save dialog of the first
    // round, recorded as Save although the open handler answered it.
    ASSERT_EQ(service.Requests.size(), 8u);
    EXPECT_EQ(service.Requests[1].Kind, TRecordingDialogService::TKind::Save);
    EXPECT_EQ(service.Requests[1].Dialog, &save);
}

TEST(Dialogs, InputQueryChangesTheTextOnlyOnOk)
{
    TRecordingDialogService service;
    WideString value = u"old";
    EXPECT_FALSE(InputQuery(u"Name", u"New name:", value)) << "no answer: cancelled";
    // Edits the text and then cancels. The edit must land in a working copy, which InputQuery
    // writes back only when the answer is true.
    service.AnswerQuery = [](WideString& AText) {
        AText += u" and new";
        return false;
    };
    EXPECT_FALSE(InputQuery(u"Name", u"New name:", value));
    EXPECT_EQ(Utf8(value), "old") << "a cancelled query leaves the text";
    service.AnswerQuery = [](WideString& AText) {
        AText += u" and new";
        return true;
    };
    EXPECT_TRUE(InputQuery(u"Name", u"New name:", value));
    // " and new" appears once, so nothing of the cancelled edit was left behind.
    EXPECT_EQ(Utf8(value), "old and new");
    ASSERT_EQ(service.Requests.size(), 3u);
    EXPECT_EQ(Utf8(service.Requests[2].Caption), "Name");
    EXPECT_EQ(Utf8(service.Requests[2].Prompt), "New name:");
    // The request records the text as it was offered, before the answer changed it.
    EXPECT_EQ(Utf8(service.Requests[2].Value), "old");
}

// ---------------------------------------------------------------- [SECTION] The clipboard in memory

TEST(MemoryClipboard, HoldsOneThingAtATimeAndAFailedSetKeepsWhatWasThere)
{
    TMemoryClipboard clipboard;
    // Constructing the memory clipboard makes it the one that Clipboard() returns, so code under
    // test needs no reference to it.
    EXPECT_EQ(&Clipboard(), &clipboard);
    EXPECT_FALSE(clipboard.HasText());
    EXPECT_EQ(clipboard.GetText(), u"");
    TBitmap none;
    // With nothing to give, the call returns false and does not throw, just as missing text reads
    // as empty.
    EXPECT_FALSE(clipboard.GetBitmap(none));

    // The last character lies outside the basic plane and takes two UTF-16 units, which must both
    // survive.
    const WideString text = u"Za\u017C\u00F3\u0142\u0107 \U0001F600";
    Clipboard().SetText(text);
    EXPECT_EQ(Clipboard().GetText(), text);

    TBitmap picture;
    picture.SetPixelFormat(TPixelFormat::pf24bit);
    picture.SetSize(2, 1);
    picture.ScanLine(0)[0] = 10; // blue of the first pixel
    Clipboard().SetBitmap(picture);
    EXPECT_FALSE(Clipboard().HasText()) << "a picture replaces the text";
    TBitmap back;
    ASSERT_TRUE(Clipboard().GetBitmap(back));
    // The picture went in with 24 bits and comes back with 32, so callers cannot rely on getting
    // their own format again.
    EXPECT_EQ(back.PixelFormat(), TPixelFormat::pf32bit);
    EXPECT_EQ(back.Width(), 2);
    EXPECT_EQ(back.ScanLine(0)[0], 10);
    EXPECT_EQ(back.ScanLine(0)[3], 255) << "opaque where the picture had no alpha";

    // Works for one call: the set below throws, and the one after it succeeds.
    clipboard.FailNextSet = true;
    EXPECT_THROW(Clipboard().SetText(u"lost"), EClipboardException);
    EXPECT_TRUE(Clipboard().HasBitmap()) << "the failed copy changed nothing";
    Clipboard().SetText(u"kept");
    EXPECT_FALSE(Clipboard().HasBitmap());
    // Text, picture, the failed text and "kept" make four, so an attempt that fails is counted
    // too.
    EXPECT_EQ(clipboard.SetCount, 4);
}
