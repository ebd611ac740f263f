// actions_test.cpp - controls following actions (what they take and when,
// the link's tests, freeing either side), action lists with their images,
// and the image list of the GUI library: fitting, bounds, the platform list
// in design mode and the "Images" property with hostile data. Natively the
// stored pictures go through the tests' own codec and the recording canvas
// draws into the images.
//
// [SECTION] Controls following actions
// [SECTION] The image list

#include "framework/filer.h"
#include "framework/form_text.h"
#include "framework/forms.h"
#include "gui/controls/zf_actions.h"
#include "gui/controls/zf_controls.h"
#include "gui/controls/zf_layouts.h"
#include "gui/controls/zf_objects.h"
#include "gui/core/zf_ani.h"
#include "gui/core/zf_scene.h"
#include "tests/gui/core/recording_canvas.h"
#include "tests/gui/core/test_registry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Tests how an action hands its caption, states, hint and handler to the controls linked to it,
// how action lists hold actions and point to an image list, and how that image list fits, stores
// and reads pictures. Changes travel from the action through the control's link, and freeing an
// object on either side has to undo the connection. Both fixtures register the classes first,
// because reading a form looks them up by name. The form tests write to memory streams and read
// back from them, so a stream is rewound between the two steps.
void EnsureClasses()
{
    EnsureRegisteredOnce([](TClassRegistry& r) {
        RegisterZfAni(r);
        RegisterZfShapes(r);
        RegisterZfLayouts(r);
        RegisterZfControls(r);
        RegisterZfActions(r);
    });
}

// Form is the owner given to the objects made with new. A test deletes one itself only where
// freeing is the point or where a loop makes a new set for each row.
class ActionsTest : public ::testing::Test {
protected:
    // Runs before each test. Googletest builds a new fixture object every time, so Form starts
    // without components.
    void SetUp() override { EnsureClasses(); }

    TComponent Form{nullptr};
};

// ---------------------------------------------------------------- [SECTION] Controls following actions

TEST_F(ActionsTest, ALinkedControlTakesTheActionsProperties)
{
    auto* action = new TAction(&Form);
    action->SetCaption(u"Save");
    action->SetEnabled(false);
    action->SetHint(u"Saves the file");
    action->SetVisible(false);
    TObject* sender = nullptr;
    action->SetOnExecute(TNotifyEvent([&sender](TObject* S) { sender = S; }));

    auto* button = new TzfButton(&Form);
    // This text differs from the caption to show that an action which is not loading overwrites
    // what the control already has.
    button->SetText(u"Old");
    button->SetAction(action);
    EXPECT_EQ(button->GetAction(), action);
    EXPECT_EQ(button->GetText(), u"Save");
    EXPECT_FALSE(button->Enabled());
    EXPECT_EQ(button->Hint(), u"Saves the file");
    EXPECT_FALSE(button->Visible());
    button->Click();
    EXPECT_EQ(sender, button); // the handler runs as the control's own OnClick

    // Later changes of the action reach the control.
    action->SetCaption(u"Save as");
    action->SetEnabled(true);
    action->SetVisible(true);
    action->SetHint(u"");
    EXPECT_EQ(button->GetText(), u"Save as");
    EXPECT_TRUE(button->Enabled());
    EXPECT_TRUE(button->Visible());
    EXPECT_EQ(button->Hint(), u"");

    int updates = 0;
    action->OnUpdate = TNotifyEvent([&updates](TObject*) { ++updates; });
    // The control passes the request on to its action, which runs OnUpdate once.
    button->InitiateAction();
    EXPECT_EQ(updates, 1);

    // Clearing the action removes the link on both sides, so the next InitiateAction reaches
    // nothing and the count stays at 1.
    button->SetAction(nullptr);
    EXPECT_EQ(button->GetAction(), nullptr);
    EXPECT_EQ(button->ActionLink(), nullptr);
    EXPECT_EQ(action->LinkCount(), 0);
    button->InitiateAction();
    EXPECT_EQ(updates, 1);
}

// A loading action has no values of its own yet: each property is taken
// only where the control still has its default.
TEST_F(ActionsTest, ALoadingActionFillsOnlyDefaults)
{
    struct Case {
        const char* name;
        const char16_t* text;   // the control's text before
        bool customised;        // disabled, hidden, own hint and OnClick
        const char16_t* expectText;
    };
    const Case cases[] = {
        {"defaults everywhere", u"", false, u"Open"},
        {"text is the component's name", u"OpenButton", false, u"Open"},
        {"own text and values", u"Keep", true, u"Keep"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* action = new TAction(&Form);
        action->SetCaption(u"Open");
        action->SetHint(u"Opens");
        action->SetEnabled(false);
        action->SetVisible(false);
        int actionRuns = 0, ownRuns = 0;
        action->SetOnExecute(TNotifyEvent([&actionRuns](TObject*) { ++actionRuns; }));
        // The state has to be set before SetAction, which decides by it whether to overwrite the
        // control's values or only fill in defaults.
        action->SetState(csLoading, true);

        auto* button = new TzfButton(&Form);
        // In the second row the text equals this name. That counts as a default, so the action's
        // caption replaces it.
        button->SetName(u"OpenButton");
        button->SetText(c.text);
        if (c.customised) {
            button->SetEnabled(false);
            button->SetVisible(false);
            button->SetHint(u"Mine");
            button->OnClick = TNotifyEvent([&ownRuns](TObject*) { ++ownRuns; });
        }
        button->SetAction(action);
        EXPECT_EQ(button->GetText(), c.expectText);
        // Enabled and visible controls take the action's (false) states;
        // disabled and hidden ones stay so either way.
        EXPECT_FALSE(button->Enabled());
        EXPECT_FALSE(button->Visible());
        EXPECT_EQ(button->Hint(), c.customised ? u"Mine" : u"Opens");
        button->Click();
        // Exactly one handler runs for a click: the control's own if it had one before linking,
        // otherwise the action's.
        EXPECT_EQ(actionRuns, c.customised ? 0 : 1);
        EXPECT_EQ(ownRuns, c.customised ? 1 : 0);
        // Freed in each row, so no two buttons called OpenButton stand under Form at once.
        delete button;
        delete action;
    }
}

// The link passes a property on only while the control still shows the
// action's value.
TEST_F(ActionsTest, TheLinksTestsCompareWithTheAction)
{
    auto* action = new TAction(&Form);
    action->SetCaption(u"Print");
    action->SetHint(u"Prints");
    action->SetOnExecute(TNotifyEvent([](TObject*) {}));
    auto* button = new TzfButton(&Form);
    button->SetAction(action);
    // The link belongs to the control and exists only while an action is set, hence the null check
    // before its first use.
    TzfControlActionLink* link = button->ActionLink();
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->Client(), button);
    EXPECT_TRUE(link->IsCaptionLinked());
    EXPECT_TRUE(link->IsEnabledLinked());
    EXPECT_TRUE(link->IsHintLinked());
    EXPECT_TRUE(link->IsVisibleLinked());
    EXPECT_TRUE(link->IsOnExecuteLinked());

    button->SetText(u"print"); // differs in case only
    button->SetEnabled(false);
    button->SetHint(u"Mine");
    button->SetVisible(false);
    button->OnClick = TNotifyEvent([](TObject*) {});
    // All five values now differ from the action's, so each test has to answer no. The caption
    // shows that the comparison respects case.
    EXPECT_FALSE(link->IsCaptionLinked());
    EXPECT_FALSE(link->IsEnabledLinked());
    EXPECT_FALSE(link->IsHintLinked());
    EXPECT_FALSE(link->IsVisibleLinked());
    EXPECT_FALSE(link->IsOnExecuteLinked());
    // Unlinked: the setters leave the control alone.
    link->SetCaption(u"X");
    // The values passed in differ from those the control shows, so a setter that let one through
    // would be caught by the checks below.
    link->SetEnabled(true);
    link->SetHint(u"X");
    link->SetVisible(true);
    EXPECT_EQ(button->GetText(), u"print");
    EXPECT_FALSE(button->Enabled());
    EXPECT_EQ(button->Hint(), u"Mine");
    EXPECT_FALSE(button->Visible());

    // A control without text has no caption to follow.
    auto* check = new TzfControl(&Form);
    check->SetAction(action);
    EXPECT_FALSE(check->ActionLink()->IsCaptionLinked());
    WideString hint = u"Prints";
    // The hint goes in by reference and the handler may rewrite it before it is shown: "Prints"
    // comes back as "Prints now". The handler leaves the flag alone, and DoShowHint returns true.
    action->OnHint = THintEvent([](WideString& H, bool&) { H += u" now"; });
    EXPECT_TRUE(check->ActionLink()->DoShowHint(hint));
    EXPECT_EQ(hint, u"Prints now");

    // Only styled controls can be clients.
    TComponent other(nullptr);
    // The wrong client is refused in the constructor, so a link to it never comes into being.
    EXPECT_THROW(TzfControlActionLink{&other}, EConvertError);
}

TEST_F(ActionsTest, FreeingEitherSideDropsTheLink)
{
    auto* action = new TAction(&Form);
    action->SetCaption(u"Go");
    auto* first = new TzfButton(&Form);
    auto* second = new TzfButton(&Form);
    first->SetAction(action);
    second->SetAction(action);
    EXPECT_EQ(action->LinkCount(), 2);

    // When the control goes first, its link has to leave the action's count, or the action would
    // later update a freed control.
    delete second;
    EXPECT_EQ(action->LinkCount(), 1);

    // When the action goes first, the remaining control has to forget it but keeps the text it
    // last took.
    delete action;
    EXPECT_EQ(first->GetAction(), nullptr);
    EXPECT_EQ(first->ActionLink(), nullptr);
    EXPECT_EQ(first->GetText(), u"Go");
    // Neither call may touch the freed action; returning without harm is the whole check.
    first->InitiateAction();
    first->Click();
}

TEST_F(ActionsTest, ActionListsHoldActionsAndTheirImages)
{
    auto* list = new TActionList(&Form);
    auto* images = new TzfImageList(&Form);
    auto* a = new TAction(&Form);
    auto* b = new TAction(&Form);
    a->SetActionList(list);
    b->SetActionList(list);
    list->SetImages(images);
    EXPECT_EQ(list->ActionCount(), 2);
    EXPECT_EQ(b->Index(), 1);
    EXPECT_EQ(b->GetParentComponent(), list);

    // Removing the first action closes the gap, so the second moves from index 1 to 0.
    delete a;
    EXPECT_EQ(list->ActionCount(), 1);
    EXPECT_EQ(b->Index(), 0);
    // The action list does not own its images; freeing them has to clear the reference.
    delete images;
    EXPECT_EQ(list->Images(), nullptr);
    // The actions outlive their list, because Form owns them. They are left with no list and an
    // index of -1.
    delete list;
    EXPECT_EQ(b->ActionList(), nullptr);
    EXPECT_EQ(b->Index(), -1);
}

// ARoot written as a form, in the text form.
std::string WrittenText(TComponent& ARoot)
{
    TMemoryStream binary, text;
    TWriter(binary).WriteDescendent(ARoot);
    // Writing left the position at the end, and the conversion to text reads from the current
    // position.
    binary.SetPosition(0);
    ObjectBinaryToText(binary, text);
    return std::string(static_cast<const char*>(text.Memory()), static_cast<size_t>(text.Size()));
}

// A form holding an action list, an action and a button that names it.
TEST_F(ActionsTest, AButtonsActionTravelsInForms)
{
    // The button names its action and gives no text or hint, so "Save" and "Saves" can only come
    // through the link made while reading.
    const char* text = "object Form: TzfBackground\n"
                       "  object Actions: TActionList\n"
                       "  end\n"
                       "  object SaveAction: TAction\n"
                       "    Caption = 'Save'\n"
                       "    Hint = 'Saves'\n"
                       "  end\n"
                       "  object SaveButton: TzfButton\n"
                       "    Action = SaveAction\n"
                       "  end\n"
                       "end\n";
    TMemoryStream text_, binary;
    text_.WriteBuffer(text, static_cast<std::int64_t>(std::strlen(text)));
    text_.SetPosition(0);
    // The text form is turned into the binary one first, since TReader reads binary. Each stream
    // is rewound before its next use.
    ObjectTextToBinary(text_, binary);
    binary.SetPosition(0);
    TzfBackground form(nullptr);
    TReader(binary).ReadRootComponent(form);
    auto* button = dynamic_cast<TzfButton*>(form.FindComponent(u"SaveButton"));
    auto* action = dynamic_cast<TAction*>(form.FindComponent(u"SaveAction"));
    ASSERT_NE(button, nullptr);
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(button->GetAction(), action);
    EXPECT_EQ(button->GetText(), u"Save");
    EXPECT_EQ(button->Hint(), u"Saves");

    // Writing has to give the action back as a reference by name.
    const std::string out = WrittenText(form);
    EXPECT_NE(out.find("Action = SaveAction"), std::string::npos) << out;
}

// A form writes the actions of an action list inside the list, and reading
// puts them back into it.
TEST_F(ActionsTest, ActionsTravelInsideTheirList)
{
    TForm form(nullptr);
    auto* list = new TActionList(&form);
    list->SetName(u"Actions");
    auto* action = new TAction(&form);
    action->SetName(u"Quit");
    action->SetCaption(u"Quit");
    // Form stays the owner, but the list becomes the action's parent component, and that decides
    // where the action is written.
    action->SetActionList(list);

    TMemoryStream binary;
    // The form is written twice: here in binary for the reader, and below as text for the search.
    TWriter(binary).WriteDescendent(form);
    const std::string out = WrittenText(form);
    const size_t listAt = out.find("object Actions: TActionList");
    const size_t actionAt = out.find("object Quit: TAction");
    // Both positions have to be valid before they are compared, as npos is the largest value and
    // would spoil the order check.
    ASSERT_NE(listAt, std::string::npos) << out;
    ASSERT_NE(actionAt, std::string::npos) << out;
    EXPECT_LT(listAt, actionAt);
    EXPECT_EQ(out.find("object Quit", actionAt + 1), std::string::npos) << out; // once

    binary.SetPosition(0);
    TForm copy(nullptr);
    TReader(binary).ReadRootComponent(copy);
    auto* readList = dynamic_cast<TActionList*>(copy.FindComponent(u"Actions"));
    auto* readAction = dynamic_cast<TAction*>(copy.FindComponent(u"Quit"));
    ASSERT_NE(readList, nullptr);
    ASSERT_NE(readAction, nullptr);
    // The link to the list is not a property in the stream; it follows from the action's place
    // inside the list.
    EXPECT_EQ(readAction->ActionList(), readList);
    EXPECT_EQ(readAction->Caption(), u"Quit");
}

// ---------------------------------------------------------------- [SECTION] The image list

class ImageListTest : public ::testing::Test {
protected:
    void SetUp() override { EnsureClasses(); }

    TUseTestClasses Classes; // the recording canvas draws, the test codec stores

    // The caller owns the result. The default colour has FF in its top byte, the alpha, so every
    // pixel counts as covered.
    static std::unique_ptr<TzfBitmap> Solid(std::int32_t W, std::int32_t H, TzfColor AColor = 0xFFFF0000u)
    {
        auto bitmap = std::make_unique<TzfBitmap>(W, H);
        bitmap->Clear(AColor);
        return bitmap;
    }

    // The rectangle of pixels that are not transparent, as "l,t,r,b".
    static std::string Covered(TzfBitmap& AImage)
    {
        // The bounds start inside out and grow with each visible pixel; right and bottom are
        // exclusive. A fully transparent 32 x 32 image would give "32,32,0,0".
        int l = AImage.Width(), t = AImage.Height(), r = 0, b = 0;
        for (int y = 0; y < AImage.Height(); ++y)
            for (int x = 0; x < AImage.Width(); ++x)
                if (AImage.GetPixels(x, y) >> 24) {
                    l = std::min(l, x), t = std::min(t, y), r = std::max(r, x + 1), b = std::max(b, y + 1);
                }
        return std::to_string(l) + "," + std::to_string(t) + "," + std::to_string(r) + "," + std::to_string(b);
    }
};

TEST_F(ImageListTest, ImagesAreFittedIntoTheListsSize)
{
    struct Case {
        const char* name;
        std::int32_t w, h;
        const char* covered;
    };
    // A picture is scaled down by one factor for both sides and then centred. At 128 x 16 the
    // factor is 1/4, which gives 32 x 4; the free height of 28 is halved, so rows 14 to 17 are
    // covered. At 16 x 8 nothing is scaled and the margins are 8 and 12.
    const Case cases[] = {
        {"wide: scaled to 32 x 16, centred vertically", 64, 32, "0,8,32,24"},
        {"tall: scaled to 16 x 32, centred across", 32, 64, "8,0,24,32"},
        {"exact size", 32, 32, "0,0,32,32"},
        {"small: never enlarged, centred", 16, 8, "8,12,24,20"},
        {"very wide", 128, 16, "0,14,32,18"},
    };
    TzfImageList list(nullptr);
    EXPECT_EQ(list.Width(), 32);
    EXPECT_EQ(list.Height(), 32);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto source = Solid(c.w, c.h);
        const int index = list.Add(*source);
        // One list serves all rows, so each index is the last one so far.
        EXPECT_EQ(index, list.GetCount() - 1);
        TzfBitmap* image = list.GetBitmap(index);
        ASSERT_NE(image, nullptr);
        ASSERT_NE(image, source.get()); // a copy: the caller keeps the source
        EXPECT_EQ(image->Width(), 32);
        EXPECT_EQ(image->Height(), 32);
        EXPECT_EQ(Covered(*image), c.covered);
    }
    EXPECT_EQ(list.GetCount(), 5);
    // An index just outside either end gives null and does not throw.
    EXPECT_EQ(list.GetBitmap(-1), nullptr);
    EXPECT_EQ(list.GetBitmap(list.GetCount()), nullptr);
    EXPECT_NE(list.GetBitmap(list.GetCount() - 1), nullptr);
    // Outside design mode the platform list stays empty.
    EXPECT_EQ(list.Count(), 0);
    list.Clear();
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.GetBitmap(0), nullptr);
}

TEST_F(ImageListTest, DesignModeMirrorsImagesOfTheListsSize)
{
    TzfImageList list(nullptr);
    // In this state Count, the platform list, follows GetCount, the library's own images. It is
    // set before the first Add so that both images are mirrored.
    list.SetState(csDesigning, true);
    const auto wide = Solid(64, 32);
    list.Add(*wide);
    list.Add(*wide);
    EXPECT_EQ(list.Count(), 2);

    // A stored picture of another size is kept but not mirrored.
    TMemoryStream stored;
    const std::vector<TzfColor> pixels(16 * 16, 0xFF00FF00u);
    const auto bytes = ZrawPicture("png", 16, 16, pixels);
    // The stored data is a 32-bit count, then for each picture a 32-bit length and that many
    // bytes.
    const std::int32_t one = 1, length = static_cast<std::int32_t>(bytes.size());
    stored.WriteBuffer(&one, 4);
    stored.WriteBuffer(&length, 4);
    stored.WriteBuffer(bytes.data(), length);
    stored.SetPosition(0);
    list.ReadImages(stored);
    // Reading appends to the two images already there. The new one keeps its width of 16, as
    // stored pictures are not fitted to the list's size the way Add does it.
    EXPECT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.GetBitmap(2)->Width(), 16);
    EXPECT_EQ(list.Count(), 2);

    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}

// The list as a form stream.
std::string FormText(TComponent& AList)
{
    TMemoryStream stream;
    TWriter writer(stream);
    writer.WriteDescendent(AList);
    // The size is passed along because a binary form can contain zero bytes. Property names can
    // still be found in it as plain text.
    return std::string(static_cast<const char*>(stream.Memory()), static_cast<size_t>(stream.Size()));
}

TEST_F(ImageListTest, ImagesRoundTripThroughForms)
{
    TzfImageList empty(nullptr);
    // An empty list leaves the property out altogether.
    EXPECT_EQ(FormText(empty).find("Images"), std::string::npos);

    TzfImageList list(nullptr);
    // Fitting 64 x 32 into 32 x 32 leaves rows 0 to 7 and 24 to 31 transparent, which is what
    // makes this image need alpha.
    const auto translucent = Solid(64, 32);
    const auto opaque = Solid(32, 32, 0xFF0000FFu);
    list.Add(*translucent); // transparent bands: stored as PNG
    list.Add(*opaque);      // every pixel opaque: stored as JPEG
    const std::string form = FormText(list);
    EXPECT_NE(form.find("Images"), std::string::npos);
    EXPECT_EQ(form.find("Width"), std::string::npos); // 32 is the default

    TMemoryStream stream;
    stream.WriteBuffer(form.data(), static_cast<std::int64_t>(form.size()));
    stream.SetPosition(0);
    TzfImageList copy(nullptr);
    TReader(stream).ReadRootComponent(copy);
    ASSERT_EQ(copy.GetCount(), 2);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        TzfBitmap* a = list.GetBitmap(i);
        TzfBitmap* b = copy.GetBitmap(i);
        ASSERT_EQ(b->Width(), 32);
        ASSERT_EQ(b->Height(), 32);
        // The match is exact for the image stored as JPEG too. That asks for a codec that keeps
        // every pixel, as the tests' codec does and a usual JPEG coder need not.
        EXPECT_EQ(std::memcmp(a->Bits(), b->Bits(), 32 * 32 * 4), 0);
    }
}

// A bitmap button without a picture takes its action's image from the
// action list's image list, shown at the list's width.
TEST_F(ImageListTest, BitmapButtonsTakeTheirActionsImage)
{
    TComponent form(nullptr);
    auto* images = new TzfImageList(&form);
    // A width of 48 instead of the default 32 lets BitmapSize show whether the button took the
    // image.
    images->SetWidth(48);
    images->SetHeight(24);
    const auto red = Solid(48, 24);
    images->Add(*red);
    auto* list = new TActionList(&form);
    list->SetImages(images);

    struct Case {
        const char* name;
        int imageIndex;
        bool inList;
        bool hasPicture;
        bool takesImage;
    };
    // The image is taken only if the action is in a list, its index names an image and the button
    // has no picture yet. The list holds one image, so index 1 is already past the end.
    const Case cases[] = {
        {"image of the list", 0, true, false, true},
        {"no image", -1, true, false, false},
        {"index past the list", 1, true, false, false},
        {"action without a list", 0, false, false, false},
        {"button with a picture of its own", 0, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* action = new TAction(&form);
        action->SetImageIndex(c.imageIndex);
        if (c.inList) action->SetActionList(list);
        auto* button = new TzfBitmapButton(&form);
        if (c.hasPicture) {
            const auto own = Solid(8, 8, 0xFF00FF00u);
            // The local bitmap is freed at the end of this block, yet the button's picture is
            // measured later, so the button has to keep a copy.
            button->SetBitmap(own.get());
        }
        // Linking comes last because the index, the list and the button's own picture are all
        // looked at when the image is taken.
        button->SetAction(action);
        if (c.takesImage) {
            EXPECT_EQ(button->BitmapSize(), 48);
            ASSERT_EQ(button->Bitmap()->Width(), 48);
            ASSERT_EQ(button->Bitmap()->Height(), 24);
            EXPECT_EQ(button->Bitmap()->GetPixels(10, 10), images->GetBitmap(0)->GetPixels(10, 10));
            EXPECT_NE(button->Bitmap(), images->GetBitmap(0)); // a copy
        } else {
            EXPECT_EQ(button->BitmapSize(), 32);
            // A button without a picture still has a bitmap, one pixel wide, so the pointer can be
            // used without a null check.
            EXPECT_EQ(button->Bitmap()->Width(), c.hasPicture ? 8 : 1);
        }
        delete button;
        delete action;
    }
}

// Gives the four bytes in the machine's own order, the same as writing the integer straight from
// memory in the design mode test.
std::vector<std::uint8_t> Int32(std::int32_t AValue)
{
    std::vector<std::uint8_t> out(4);
    std::memcpy(out.data(), &AValue, 4);
    return out;
}

// Joins the parts in order, so a row can spell out a stream as count, length and picture.
std::vector<std::uint8_t> Cat(std::initializer_list<std::vector<std::uint8_t>> AParts)
{
    std::vector<std::uint8_t> out;
    for (const auto& p : AParts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

TEST_F(ImageListTest, HostileImagesLoadWhatIsSoundAndStop)
{
    const auto picture = ZrawPicture("png", 2, 2, std::vector<TzfColor>(4, 0xFF112233u));
    // A complete entry, length and bytes together; a row only has to put a count in front of it.
    const auto one = Cat({Int32(static_cast<std::int32_t>(picture.size())), picture});
    // The header claims 32767 x 32767 pixels and no pixels follow. At four bytes each, believing
    // it would mean a buffer of about 4.3 GB.
    const auto huge = ZrawPicture("png", 0x7FFF, 0x7FFF, {});
    struct Case {
        const char* name;
        std::vector<std::uint8_t> data;
        int images;
    };
    // Reading stops at the first bad entry and does not skip it: a sound picture behind an empty
    // or undecodable one is not loaded, so those rows give 0. Images read before the bad entry
    // stay. The count is only an upper limit, so the largest one still loads just the two entries
    // present.
    const Case cases[] = {
        {"no data", {}, 0},
        {"negative count", Cat({Int32(-1), one}), 0},
        {"huge count", Cat({Int32(0x7FFFFFFF), one, one}), 2},
        {"negative length", Cat({Int32(2), one, Int32(-4), picture}), 1},
        {"length past the end", Cat({Int32(2), one, Int32(0x7FFFFFF0), picture}), 1},
        {"empty picture", Cat({Int32(2), Int32(0), one}), 0},
        {"picture that does not decode", Cat({Int32(2), Int32(3), {1, 2, 3}, one}), 0},
        {"picture claiming a huge size", Cat({Int32(2), one, Int32(static_cast<std::int32_t>(huge.size())), huge}), 1},
        {"count cut short", Cat({{1, 0}}), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TzfImageList list(nullptr);
        TMemoryStream stream;
        // An empty vector may have a null data pointer, so that row writes nothing at all.
        if (!c.data.empty()) stream.WriteBuffer(c.data.data(), static_cast<std::int64_t>(c.data.size()));
        stream.SetPosition(0);
        list.ReadImages(stream);
        ASSERT_EQ(list.GetCount(), c.images);
        // Pixel (1, 1) is the last one of a 2 x 2 picture, so its colour shows that the picture
        // was decoded to the end.
        for (int i = 0; i < list.GetCount(); ++i) EXPECT_EQ(list.GetBitmap(i)->GetPixels(1, 1), 0xFF112233u);
    }

    // Cut at every byte: only whole images are kept, in their places.
    const auto full = Cat({Int32(2), one, one});
    // The count fills bytes 0 to 3 and the first entry ends at 4 + one.size(). A shorter cut keeps
    // nothing; from there on the first image is kept, although the count still promises two.
    for (size_t cut = 0; cut < full.size(); ++cut) {
        SCOPED_TRACE(cut);
        TzfImageList list(nullptr);
        TMemoryStream stream;
        if (cut) stream.WriteBuffer(full.data(), static_cast<std::int64_t>(cut));
        stream.SetPosition(0);
        list.ReadImages(stream);
        EXPECT_EQ(list.GetCount(), cut >= 4 + 2 * one.size() ? 2 : cut >= 4 + one.size() ? 1 : 0);
    }
}

} // namespace
