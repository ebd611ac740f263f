// zf_controls_internal.h - helpers the sources of the controls unit share.
#pragma once

#include "framework/menus.h"
#include "gui/controls/zf_controls.h"

#include <functional>
#include <initializer_list>
#include <utility>

#include <functional>
#include <string_view>

// How many rows the tree views of this process have looked at one by one,
// in their child lists or in the lists they remember (numbering, layout,
// look-ups, selection, searches): a test seam. An operation looks at a few
// times the rows it must see; a walk of every row per row counts the
// square.
std::uint64_t zfTreeRowsLookedAt();
// The first form among the owners of the object's scene, from the scene's
// owner up; nullptr without a scene or a form.
TCustomForm* zfOwnerForm(TzfObject& AObject);
// A packed method pointer (VarIsEvent) binds AEvent and gives true; a
// method of another signature leaves it as it was. Any other value gives
// false.
bool zfBindNotify(TNotifyEvent& AEvent, const Variant& AValue);
// A bound value as a float: numbers and number texts; anything else is 0.
float zfVariantToFloat(const Variant& AValue);
// "True" in any case, or a number other than 0.
bool zfVariantToBool(const Variant& AValue);
// Starts AObject's trigger animations named ATrigger, and its trigger
// effects with AWithEffects. False when a handler on the way freed it.
bool zfTrigger(TzfObject& AObject, std::string_view ATrigger, bool AWithEffects);
// The canvas takes AFont only when it differs: every change makes the
// back-end look the family up again, and the text editors measure often.
void zfUseCanvasFont(TzfCanvas& ACanvas, TzfFont& AFont);
// ---- the text editors' shared parts (zf_textbox.cpp)
// The built-in edit menu's items, each calling a member of AOwner.
template <class C>
void zfAddEditMenuItems(TPopupMenu& AMenu, C* AOwner,
                        std::initializer_list<std::pair<const char16_t*, void (C::*)()>> AItems)
{
    for (const auto& entry : AItems) {
        auto* item = new TMenuItem(nullptr);
        item->SetCaption(entry.first);
        item->OnClick = TNotifyEvent([AOwner, run = entry.second](TObject*) { (AOwner->*run)(); });
        AMenu.Items()->Add(item);
    }
}
// An item's caption and whether it is enabled.
struct TzfMenuRule {
    const char16_t* Caption;
    bool Enabled;
};
void zfEnableMenuItems(TPopupMenu& AMenu, std::initializer_list<TzfMenuRule> ARules);
// Whether the clipboard offers text; a clipboard another program holds
// open offers none.
bool zfClipboardHasText();
// Unless AControl's scene is at design time: ARefresh, then AMenu pops up
// at P (rounded) with AControl as its pop-up component.
void zfPopupEditMenu(TzfVisualObject& AControl, TPopupMenu& AMenu, const TzfPoint& P,
                     const std::function<void()>& ARefresh);
// The word rules on a line of text, positions 0 .. length: the start of
// the next word (past the word and the blanks after it; the text's last
// character is never examined) and of this or the previous word.
int zfNextWordBegin(WideStringView AText, int P);
int zfPrivWordBegin(WideStringView AText, int P);
// A character outside the basic plane is two UTF-16 units, a high half
// and a low one; no caret, deletion or selection end of the text editors
// falls between them, so none ever leaves a lone half in the text.
inline bool zfIsHighSurrogate(WideChar C) { return C >= 0xD800 && C <= 0xDBFF; }
inline bool zfIsLowSurrogate(WideChar C) { return C >= 0xDC00 && C <= 0xDFFF; }
// Whether offset P (0 .. length) lies between the two halves of a pair.
bool zfInsidePair(WideStringView AText, int P);
// The offset one character after P (ADirection 1) or before it (-1), a
// pair passed whole, clamped to 0 .. length.
int zfStepChar(WideStringView AText, int P, int ADirection);
// Whether a character that reached a text editor as a key's character is
// typed into the text: not a control character, and not DEL, which the
// keyboard makes of Ctrl+Backspace.
inline bool zfTypedChar(WideChar C) { return C >= 32 && C != 127; }
// Whether the typed character AChar may go in at offset P of AText with
// ARoom units left for it: a high half needs room for its low one too, a
// low half goes only right after its high one, so a pair never lands
// halved.
bool zfTypedCharFits(WideStringView AText, int P, WideChar AChar, int ARoom);
// How far the canvas sets a text laid out from the left edge of ALayout
// in (GDI+ by a sixth of the em): where the first character of AText
// begins, or of "a" for an empty text. A caret before the first character
// stands there.
float zfLeadingMargin(TzfCanvas& ACanvas, TzfFont& AFont, const TzfRect& ALayout, const WideString& AText);
// The boundary nearest to X among AFrom .. the length of AText, AX giving
// each one's place (growing with it); the two halves of a pair are one
// character. Found by bisection: a long row costs a few measures a click.
int zfNearestBoundary(WideStringView AText, int AFrom, float X, const std::function<float(int)>& AX);
// Font, TextAlign and Text, which each text control publishes itself.
template <class T, class B>
void TextProperties(B& ABuilder)
{
    ABuilder.SubObject(u"Font", &T::Font, &T::SetFont);
    ABuilder.Property(u"TextAlign", &T::TextAlign, &T::SetTextAlign, TzfTextAlignInfo());
    ABuilder.Property(u"Text", &T::GetText, &T::SetText);
}
// Binds the "check" part of a tree or list row's style to the row: the box
// takes its own style now, so that its check mark turns to AChecked at
// once rather than at its first paint, is handed AChecked without a report
// (that is no change of the row's), and then reports its changes and
// clicks to AOnChange and AOnClick. ABox is the part, or nullptr without
// one; false when a handler on the way freed ARow or the box.
// Above 0 while a list box or a tree view looks its own style up: the
// walk over its children then passes its rows by. A row takes its style
// before its own first paint, so a list of 100,000 rows styles the few in
// sight, not all of them, and a repaint does not walk them all.
int& zfRowStylesDeferred();

// Runs AApply (a list's or a tree's own style lookup) with its rows passed
// by.
template <class TApply>
void zfApplyWithoutRows(const TApply& AApply)
{
    ++zfRowStylesDeferred();
    try {
        AApply();
    } catch (...) {
        --zfRowStylesDeferred();
        throw;
    }
    --zfRowStylesDeferred();
}

// Runs AChange with the scene's update rectangles held back, then ARepaint,
// which asks for what the change left to be drawn: every object moved or
// freed on the way would ask for its own rectangle, which a window scene
// turns into a call to the window system each (100,000 calls for as many
// rows), and a content moved as a whole would have the scene redraw all
// it covers.
template <class TChange, class TRepaint>
void zfChangeQuietly(TzfVisualObject& AControl, const TChange& AChange, const TRepaint& ARepaint)
{
    IzfScene* scene = AControl.GetScene();
    const bool hold = scene && !scene->GetDisableUpdate();
    if (!hold) {
        AChange();
        return;
    }
    TLiveness alive(&AControl);
    scene->BeginUpdate();
    try {
        AChange();
    } catch (...) {
        if (alive.Alive()) scene->EndUpdateWOInvalidate();
        throw;
    }
    if (!alive.Alive()) return;
    scene->EndUpdateForRepaint();
    ARepaint();
}

// Runs AChange (the rows of a list or a tree placed, or freed) quietly; the
// control asks once for its own area afterwards, which holds every row in
// sight.
template <class TChange>
void zfChangeRowsQuietly(TzfVisualObject& AControl, const TChange& AChange)
{
    zfChangeQuietly(AControl, AChange, [&AControl] { AControl.Repaint(); });
}

bool zfBindRowCheck(TzfControl& ARow, TzfVisualObject& AStyle, TzfCheckBox*& ABox, bool AChecked,
                    TNotifyEvent AOnChange, TNotifyEvent AOnClick);
// Type-ahead of the tree view and the list box over ACount rows numbered
// from 0, ASelected the selected one (below 0 for none): the character
// (ASCII letters lower-cased) either replaces AText, when AText is that
// character, and the search starts after the selected row, or is appended
// and the search starts at it; it runs to the last row and then from the
// first. The first row whose text (ATextAt) begins with AText is selected
// (ASelect); one character that found nothing is forgotten. ATimer, made on
// first use (owned by AControl, 1000 ms, ticking AOnTimer), starts afresh.
// Nothing more once ASelect freed AControl.
void zfTypeAhead(TComponent& AControl, WideString& AText, TzfTimer*& ATimer, WideChar AChar, int ASelected,
                 int ACount, const std::function<WideString(int)>& ATextAt, const std::function<void(int)>& ASelect,
                 TNotifyEvent AOnTimer);
// The ranged controls' classes and properties (zf_controls_bars.cpp).
void RegisterZfControlsBars(TClassRegistry& ARegistry);
// Windows, panels, bars, the selection item and the popup box
// (zf_controls_windows.cpp).
void RegisterZfControlsWindows(TClassRegistry& ARegistry);
// The tree view and its items (zf_controls_tree.cpp).
void RegisterZfControlsTree(TClassRegistry& ARegistry);
// The tab control's classes and properties (zf_controls_tabs.cpp).
void RegisterZfControlsTabs(TClassRegistry& ARegistry);
// The glyph, state, colour, corner and popup buttons (zf_controls_glyphs.cpp).
void RegisterZfControlsGlyphs(TClassRegistry& ARegistry);
// The splitter, expander, busy indicator, angle button and image control
// (zf_controls_others.cpp).
void RegisterZfControlsOthers(TClassRegistry& ARegistry);
