// The style gallery: every entry of the default style, the one the build
// linked into this program as DEFAULTZFSTYLE, drawn through the GDI+ canvas
// in each state it has (normal, hover, pressed, focused, disabled, where
// they apply) into one labelled picture, "style_gallery.png" beside the
// program, for a person to look at. A brush entry is shown as a swatch.
// Each later control adds its entries' viewers and states to kViewers.
//
// Run: build/windows/wine-run.sh build/windows/tests/resources/style/style_gallery.exe
// Exit code 0 when every entry was drawn (its cells hold more than paper),
// and the picture was written and reads back at its size.
//
// [SECTION] States
// [SECTION] Viewers
// [SECTION] Drawing
#include "framework/class_registry.h"
#include "gui/controls/zf_controls.h"
#include "gui/controls/zf_layouts.h"
#include "gui/controls/zf_library.h"
#include "gui/controls/zf_listbox.h"
#include "gui/controls/zf_memo.h"
#include "gui/controls/zf_objects.h"
#include "gui/controls/zf_textbox.h"
#include "gui/core/zf_ani.h"
#include "gui/core/zf_scene.h"
#include "gui/gdiplus/zf_canvas_gdip.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace {

// A one-row cell is 150 by 84 with the state label in its top 18 pixels. After padding, a control
// gets 126 by 52: 150 less 12 on both sides, and 84 less 20 above and 12 below. The fixed sizes in
// the viewers (110 wide, 48 high and the like) are chosen against that room, so a smaller cell
// means going through them too.
constexpr int kLabelWidth = 170, kCellWidth = 150, kCellHeight = 84, kHeaderHeight = 26, kStateLabel = 18;
// The picture has this many state columns and DrawGallery stops there, so a sixth state in a
// viewer would be left out without a message.
constexpr int kMaxStates = 5;
// Space kept free left, right and below a control inside its cell.
constexpr float kPad = 12;
// Colours are ARGB. kPaper is also the value Painted compares against, so the canvas must be
// cleared with exactly this colour for the empty-cell check to mean anything.
constexpr TzfColor kPaper = 0xFFF8F8F4u, kInk = 0xFF202020u, kRule = 0xFFC8C8C0u, kHudBacking = 0xFF50565Eu;

// ---------------------------------------------------------------- [SECTION] States

using TApplyState = std::function<void(TzfVisualObject&)>;
// One column of a row: Name is printed above the cell and goes through AsciiToWide, so it should
// be plain ASCII. Apply runs on whatever the viewer's Make returned, after the style was applied;
// that object may be a holder around the control rather than the control itself.
struct TState {
    const char* Name;
    TApplyState Apply;
};

// Does nothing, so the control is drawn just as Make left it. It suits a bare control and a holder
// alike.
const TState kNormal{"normal", [](TzfVisualObject&) {}};
// No leave follows, so the hover look is still on when the cell is painted.
const TState kHover{"hover", [](TzfVisualObject& V) { V.MouseEnter(); }};
const TState kFocused{"focused", [](TzfVisualObject& V) {
                          // Focus is allowed before it is asked for, so that a control that does
                          // not take focus by default can still show the look.
                          V.SetCanFocused(true);
                          V.SetFocus();
                      }};
const TState kDisabled{"disabled", [](TzfVisualObject& V) { V.SetEnabled(false); }};
// The left button held down on the middle of the control.
const TState kPressed{"pressed", [](TzfVisualObject& V) {
                          // No release follows, so the control is painted while still held. The
                          // point is taken from the control's present size, which is why bounds
                          // must be set before the state is applied.
                          V.MouseDown(TMouseButton::mbLeft, {}, V.Width() / 2, V.Height() / 2);
                      }};
// Both kinds of control share this state, so each cast is tried; an object that is neither stays
// unchanged.
const TState kChecked{"checked", [](TzfVisualObject& V) {
                          if (auto* check = dynamic_cast<TzfCheckBox*>(&V)) check->SetIsChecked(true);
                          if (auto* radio = dynamic_cast<TzfRadioButton*>(&V)) radio->SetIsChecked(true);
                      }};

// ---------------------------------------------------------------- [SECTION] Viewers

// What shows one entry: the control that uses it, and its states.
struct TViewer {
    // Matched without regard to case against the entry's resource name. ViewerOf leaves it empty
    // in the viewers it makes up itself, because DrawGallery prints the name from the entry and
    // not from here.
    const char16_t* Entry;
    // Makes a fresh object with no owner; the caller takes it over and deletes it. It is called
    // once for each state drawn, so what one state changes cannot show in the next column.
    std::function<TzfVisualObject*()> Make;
    // Drawn from left to right in this order, up to kMaxStates.
    std::vector<TState> States;
    // Rows of cell height a state takes, for controls that need room.
    int Rows = 1;
};

// T is made without an owner, as a viewer's Make must do, and is returned bare. It is therefore
// stretched to the whole cell, and states written for a control apply to it directly, without
// OnControl.
template <class T>
TzfVisualObject* Texted(const char16_t* AText)
{
    auto* control = new T(nullptr);
    control->SetText(AText);
    return control;
}

// This list and those below copy their states while the program's globals are set up, in the order
// they stand in the file. A state must therefore be defined above the lists that use it.
const std::vector<TState> kButtonStates = {kNormal, kHover, kPressed, kFocused, kDisabled};
const std::vector<TState> kCheckStates = {kNormal, kHover, kPressed, kChecked, kDisabled};

// The scroll box with its size grip shown.
const TState kGrip{"size grip", [](TzfVisualObject& V) {
                       // On anything but a scroll box this leaves the look as it was.
                       if (auto* box = dynamic_cast<TzfScrollBox*>(&V)) box->SetShowSizeGrip(true);
                   }};

// A scroll box holding more rows, and wider ones, than it shows, so that
// both bars appear and leave the corner to the size grip.
TzfVisualObject* MakeScrollBox(TzfScrollBox* ABox)
{
    // Six rows of 18 make 108 pixels against a cell 52 high, and 150 is wider than the cell's 126,
    // so both directions overflow. Row 1 starts at 0 and row 6 at 90.
    for (int i = 1; i <= 6; ++i) {
        // The box owns the row as well as being its parent, so the row goes when the box is
        // deleted.
        auto* row = new TzfText(ABox);
        row->SetBounds(0, float(i - 1) * 18, 150, 18);
        row->SetText(u"Row " + IntToStr(i) + u" of the catalogue");
        row->SetHorzTextAlign(TzfTextAlign::zfTextAlignNear);
        row->Fill()->SetSolidColor(kInk);
        row->Stroke()->SetStyle(TzfBrushStyle::zfBrushNone);
        row->SetParent(ABox);
    }
    return ABox;
}

// ---- the ranged controls: shown at their own size, centred in a holder,
// with each state applied to the control (or to its thumb).

// Checked: a state written for one kind of control and given to a viewer of
// another would run that kind's code on the wrong object (a track's SetValue
// on a scroll bar writes through a null pointer).
template <class T>
T& Inner(TzfVisualObject& AHolder)
{
    // An empty holder and a child of the wrong kind both end as a null pointer here and reach the
    // throw below. The exception leaves DrawGallery and is reported in main, which then exits with
    // 1.
    if (auto* inner = dynamic_cast<T*>(AHolder.GetChildrenCount() > 0 ? AHolder.GetChild(0) : nullptr)) return *inner;
    throw Exception(u"a state was given to a viewer of another kind of control");
}

// A holder with AControl of the given size centred in it.
TzfVisualObject* Held(TzfControl* AControl, float AWidth, float AHeight)
{
    // DrawGallery stretches the object it gets to the cell. The holder takes that stretching, and
    // the centred control inside keeps the width and height given here.
    auto* holder = new TzfVisualObject(nullptr);
    AControl->SetWidth(AWidth);
    AControl->SetHeight(AHeight);
    AControl->SetAlign(TzfAlign::vaCenter);
    // The control becomes the holder's child 0, the place where Inner and OnControl look for it.
    // Anything else put into such a holder has to come after it.
    AControl->SetParent(holder);
    return holder;
}

// Turns a state written for a control into one for a holder, under the same name. The viewer must
// make a holder whose first child is the visual control meant. States that already go through
// Inner or ChildOf must not be wrapped, since they expect the holder.
TState OnControl(const TState& AState)
{
    // The action is captured by value, so the new state does not depend on how long AState lives.
    return {AState.Name, [apply = AState.Apply](TzfVisualObject& V) { apply(*V.GetChild(0)->GetVisual()); }};
}

// A state that sets a value and, if asked, stands the control up. T may be a base class of the
// control shown, as TzfCustomTrack is for the sliders.
template <class T>
TState Valued(const char* AName, float AValue, TzfOrientation AOrientation = TzfOrientation::zfHorizontal)
{
    return {AName, [AValue, AOrientation](TzfVisualObject& V) {
                T& c = Inner<T>(V);
                // Controls already in the wanted orientation keep their size, so a horizontal
                // state changes only the value.
                if (AOrientation != c.Orientation()) {
                    // Standing up, as high as a cell allows.
                    c.SetWidth(c.Height());
                    // The width was taken from the old height just before this; the other way
                    // round the thickness would be lost. A slider of 110 by 15 becomes 15 by 48, a
                    // progress bar of 110 by 20 becomes 20 by 48, and 48 still fits the 52 of a
                    // cell.
                    c.SetHeight(48);
                    c.SetOrientation(AOrientation);
                }
                // Set after the turn, so the value is shown in the final orientation.
                c.SetValue(AValue);
            }};
}

// The pointer enters the thumb and not the track around it. A track without a thumb is drawn as
// normal. The state finds the track through Inner, so it takes the holder as it is.
const TState kThumbHover{"thumb hover", [](TzfVisualObject& V) {
                             if (TzfThumb* thumb = Inner<TzfCustomTrack>(V).GetThumb()) thumb->MouseEnter();
                         }};

// A track as a scroll bar's style holds it: a quarter of the range shown.
std::function<TzfVisualObject*()> BarTrack(const char16_t* AEntry, TzfOrientation AOrientation, float AThickness)
{
    // The name is captured as a bare pointer and used long after this call, so AEntry must be a
    // string literal or live as long as the viewer table.
    return [AEntry, AOrientation, AThickness] {
        auto* track = new TzfTrack(nullptr);
        // The eight scroll bar track entries share one class, so the entry to show has to be
        // named. Slider sets no name and relies on the class to bring its own style.
        track->SetResource(AEntry);
        track->SetOrientation(AOrientation);
        track->SetViewportSize(25);
        track->SetValue(30);
        const bool horizontal = AOrientation == TzfOrientation::zfHorizontal;
        // The long side lies along the orientation: a thickness of 14 gives 110 by 14 lying and 14
        // by 48 standing.
        return Held(track, horizontal ? 110 : AThickness, horizontal ? AThickness : 48);
    };
}

// T alone decides which entry is seen, so the class and the entry name in the table must belong
// together.
template <class T>
std::function<TzfVisualObject*()> Slider()
{
    return [] {
        auto* track = new T(nullptr);
        track->SetValue(40);
        return Held(track, 110, 15);
    };
}

// kThumbHover looks inside the holder itself, while kDisabled acts on the object it is given and
// so needs OnControl. Without it the holder would be disabled instead of the track.
std::vector<TState> BarTrackStates() { return {kNormal, kThumbHover, OnControl(kDisabled)}; }

std::vector<TState> SliderStates(bool AFocusable)
{
    std::vector<TState> states = {kNormal, kThumbHover};
    // Left out for the plain tracks. With it the list has five states, which is all the columns
    // there are.
    if (AFocusable) states.push_back(OnControl(kFocused));
    states.push_back(OnControl(kDisabled));
    // The turned state is built on TzfCustomTrack, the base that the plain tracks and the track
    // bars have in common here.
    states.push_back(Valued<TzfCustomTrack>("vertical, 70", 70, TzfOrientation::zfVertical));
    return states;
}

// A scroll bar at its own thickness, a quarter of its range shown.
template <class T>
std::function<TzfVisualObject*()> Bar(float AThickness)
{
    // Thickness is the height in the holder; for the vertical state Valued turns it into the
    // width, so 18 gives a bar of 18 by 48.
    return [AThickness] {
        auto* bar = new T(nullptr);
        bar->SetViewportSize(25);
        bar->SetValue(30);
        return Held(bar, 110, AThickness);
    };
}

// The small bar has no arrows; the arrows show the pointer over them.
std::vector<TState> BarStates(bool AArrows)
{
    // These find the bar through Inner<TzfScrollBar>, which throws for other kinds, so the small
    // and HUD bars have to derive from that class.
    std::vector<TState> states = {kNormal, Valued<TzfScrollBar>("at the end", 100),
                                  Valued<TzfScrollBar>("vertical, 40", 40, TzfOrientation::zfVertical)};
    // Added before the disabled state to keep that one last: a bar with arrows fills five columns,
    // the small bar four.
    if (AArrows)
        states.push_back({"arrow hover", [](TzfVisualObject& V) {
                              // Only the arrow at the maximum end is hovered, so the other one can
                              // be compared with it in the same cell. A style without that button
                              // leaves the bar as normal.
                              if (TzfCustomButton* arrow = Inner<TzfScrollBar>(V).MaxButton()) arrow->MouseEnter();
                          }});
    states.push_back(OnControl(kDisabled));
    return states;
}

// ---- the tree view: rows nested two deep, one open and one closed, two
// checked, one selected; each state shows the same tree.

TzfTreeViewItem* TreeRow(TzfTreeView& ATree, TzfObject* AParent, const char16_t* AText, bool AChecked)
{
    // The tree owns every row, however deep it is nested; only the parent differs.
    auto* item = new TzfTreeViewItem(&ATree);
    item->SetText(AText);
    item->SetIsChecked(AChecked);
    // Top-level rows are handed to the tree through AddObject, nested ones get another row as
    // their parent. Callers pass the tree itself as AParent to mean the top level.
    if (AParent == &ATree)
        ATree.AddObject(item);
    else
        item->SetParent(AParent);
    return item;
}

TzfVisualObject* MakeTree()
{
    auto* tree = new TzfTreeView(nullptr);
    tree->SetShowCheckboxes(true);
    // The rows are added between BeginUpdate and EndUpdate, so the tree can treat them as one
    // change. The selection is made after EndUpdate, when the rows are all in place.
    tree->BeginUpdate();
    TzfTreeViewItem* catalogues = TreeRow(*tree, tree, u"Catalogues", false);
    TzfTreeViewItem* tiles = TreeRow(*tree, catalogues, u"Tiles", true);
    TzfTreeViewItem* walls = TreeRow(*tree, catalogues, u"Walls", false);
    // The sub-row gives Walls something to expand. Walls stays closed, so the picture holds a
    // closed row beside the open Catalogues.
    TreeRow(*tree, walls, u"Kitchen", false);
    TreeRow(*tree, tree, u"Materials", true);
    TreeRow(*tree, tree, u"Archive", false);
    catalogues->SetIsExpanded(true);
    tree->EndUpdate();
    tree->SetSelected(tiles);
    return tree;
}

// The cast checks nothing, unlike Inner. It holds because MakeTree returns the tree itself without
// a holder; use it only in states of such a viewer.
TzfTreeView& TreeOf(TzfVisualObject& V) { return static_cast<TzfTreeView&>(V); }

// Used in place of kFocused: it does not set CanFocused, so the picture shows what the tree does
// with focus on its own.
const TState kTreeFocused{"focused: selection", [](TzfVisualObject& V) { V.SetFocus(); }};
const TState kTreePlain{"no check boxes", [](TzfVisualObject& V) {
                            TreeOf(V).SetShowCheckboxes(false);
                            V.SetFocus();
                        }};
const TState kTreeMulti{"multi-select", [](TzfVisualObject& V) {
                            TzfTreeView& tree = TreeOf(V);
                            // Multi-selection is switched on first, so that the range is chosen
                            // under that mode. Otherwise the tree would still be in single
                            // selection when given several rows.
                            tree.SetMultiSelect(true);
                            tree.SelectRange(tree.ItemByGlobalIndex(1), tree.ItemByGlobalIndex(3));
                            V.SetFocus();
                        }};

// One row alone, with a sub-item (so its expander shows) in some states.
TzfVisualObject* MakeTreeRow()
{
    // The row stands outside any tree, so whatever a tree would do for it, a state must do by
    // hand.
    auto* item = new TzfTreeViewItem(nullptr);
    item->SetText(u"Catalogues");
    return item;
}
// The style is applied again, which shows the expander of a row with
// sub-items.
void AddSubRow(TzfVisualObject& V)
{
    // The row is both owner and parent of the sub-row, so nothing else has to delete it.
    auto* sub = new TzfTreeViewItem(&V);
    sub->SetParent(&V);
    // Hidden, because only its presence matters: the cell is meant to show one row and its
    // expander.
    sub->SetVisible(false);
    static_cast<TzfControl&>(V).SetResource(u"");
}
const TState kRowParent{"with sub-items", [](TzfVisualObject& V) { AddSubRow(V); }};
const TState kRowOpen{"open", [](TzfVisualObject& V) {
                          AddSubRow(V);
                          // Opened after the sub-row was added and the style applied again, so the
                          // expander is already there to show the open position.
                          static_cast<TzfTreeViewItem&>(V).SetIsExpanded(true);
                      }};
const TState kRowChecked{"checked",
                         [](TzfVisualObject& V) { static_cast<TzfTreeViewItem&>(V).SetIsChecked(true); }};

// The expander alone; open, it turns for a row whose IsExpanded is set (a
// row owned by the button, never shown).
TzfVisualObject* MakeExpander()
{
    // An ordinary speed button dressed in the entry by name, because no control class is tied to
    // this style here.
    auto* button = new TzfSpeedButton(nullptr);
    button->SetResource(u"treeviewexpanderbuttonstyle");
    return button;
}
const TState kExpanderOpen{"open", [](TzfVisualObject& V) {
                               auto* row = new TzfTreeViewItem(&V);
                               row->SetIsExpanded(true);
                               // The trigger reads IsExpanded from the row, not from the button.
                               // It only starts the turn; SettleAnimations then runs it to its
                               // end, so the cell shows the final position. The row must live that
                               // long, which its owner, the button, sees to.
                               V.StartTriggerAnimation(row, "IsExpanded");
                           }};

// ---- the tab control: a row of three tabs with a page each, shown with
// one tab chosen or another; the tab alone in its states.

template <class TControl, class TItem>
TzfVisualObject* MakeTabs(TzfColor AInk)
{
    // TControl and TItem are passed as a pair so that a HUD tab control gets HUD tabs. AInk is the
    // page text's colour: dark on paper, light for the HUD control drawn on the dark backing.
    auto* tabs = new TControl(nullptr);
    const char16_t* names[] = {u"One", u"Two", u"Three"};
    for (int i = 0; i < 3; ++i) {
        auto* item = new TItem(tabs);
        item->SetText(names[i]);
        // Three tabs of 38 make 114, which fits the 126 of a cell.
        item->SetBounds(0, 0, 38, 18);
        item->SetParent(tabs);
        // The page is a child of the tab control beside its tab, not of the tab. SetLayout below
        // is what ties the two together, so a tab without that call would have no page to show.
        auto* page = new TzfLayout(tabs);
        page->SetParent(tabs);
        auto* text = new TzfText(page);
        text->SetAlign(TzfAlign::vaClient);
        text->SetText(u"Page " + IntToStr(i + 1));
        text->Fill()->SetSolidColor(AInk);
        text->Stroke()->SetStyle(TzfBrushStyle::zfBrushNone);
        text->SetParent(page);
        item->SetLayout(page);
    }
    // Chosen only once all tabs have their pages, so the control can settle which page is visible.
    tabs->SetItemIndex(0);
    return tabs;
}

// AIndex counts from 0, so the third tab is 2. The object must be the tab control itself, as
// MakeTabs returns it, since the cast is not checked.
TState Chosen(const char* AName, int AIndex, bool AFullSize = false)
{
    return {AName, [AIndex, AFullSize](TzfVisualObject& V) {
                auto& tabs = static_cast<TzfTabControl&>(V);
                // Set in both cases, so the state does not lean on the control's default.
                tabs.SetFullSize(AFullSize);
                tabs.SetItemIndex(AIndex);
            }};
}

// kDisabled is used without OnControl because there is no holder around the tab control.
const std::vector<TState> kTabControlStates = {Chosen("first tab", 0), Chosen("second tab", 1),
                                               Chosen("full size, third", 2, true), kDisabled};

// Selects the tab by hand, as there is no tab control here to do it.
const TState kTabSelected{"selected", [](TzfVisualObject& V) { Inner<TzfTabItem>(V).Select(true); }};
const std::vector<TState> kTabItemStates = {kNormal, OnControl(kHover), kTabSelected, OnControl(kDisabled)};

template <class TItem>
TzfVisualObject* HeldTab()
{
    // A tab on its own, kept at 80 by 20 so it is not stretched to the height of the cell.
    auto* item = new TItem(nullptr);
    item->SetText(u"Target");
    return Held(item, 80, 20);
}

// ---- the glyph, colour, corner and popup buttons: each with a glyph made
// here (a disc, or a path), in its states and in a second layout.

// A disc of AColor with a light centre, ASize pixels square, on clear
// pixels.
std::unique_ptr<TzfBitmap> Disc(int ASize, TzfColor AColor)
{
    auto bitmap = std::make_unique<TzfBitmap>(ASize, ASize);
    // With ASize 24 the radius is 12, so the disc touches all four edges of the bitmap.
    const float r = ASize / 2.0f;
    for (int y = 0; y < ASize; ++y)
        for (int x = 0; x < ASize; ++x) {
            // Distances run from the middle of the pixel, hence the 0.5, which keeps the disc
            // symmetric. For size 24, pixel 0 lies at -11.5 and pixel 23 at 11.5. The squared
            // distance is compared, so no root is needed.
            const float dx = x + 0.5f - r, dy = y + 0.5f - r, d = dx * dx + dy * dy;
            // A ninth of the squared radius is a third of the radius: for size 24 the white centre
            // reaches 4 pixels out and the colour 12. The corner pixel has 264.5 against 144 and
            // is not written, so it keeps the new bitmap's clear value.
            if (d <= r * r) bitmap->SetPixels(x, y, d <= r * r / 9 ? 0xFFFFFFFFu : AColor);
        }
    return bitmap;
}

// The outline of a house in a 12 by 12 box: the roof runs from (0,6) over (6,0) to (12,6), the
// walls stand at 2 and 10 and go down to 12.
const char16_t* const kGlyphPath = u"M 0,6 L 6,0 L 12,6 L 10,6 L 10,12 L 2,12 L 2,6 Z";

template <class T>
TzfVisualObject* BitmapGlyphed(const char16_t* AText)
{
    auto* button = new T(nullptr);
    button->SetText(AText);
    // The disc is a temporary that is gone after this statement, so the button has to take its own
    // copy of the pixels. The same holds for the four pictures in MakeAnimated.
    button->SetBitmap(Disc(24, 0xFF2F6FBFu).get());
    // The same 24 as the disc's own size, so the glyph need not be scaled. Change both together.
    button->SetBitmapSize(24);
    return button;
}

template <class T>
TzfVisualObject* PathGlyphed(const char16_t* AText)
{
    // The counterpart of BitmapGlyphed for buttons that draw a path: fill and outline have
    // separate colours, so both can be told apart in the picture.
    auto* button = new T(nullptr);
    button->SetText(AText);
    button->Path()->SetData(kGlyphPath);
    button->PathFill()->SetColor(u"#FF2F6FBF");
    button->PathStroke()->SetColor(u"#FF1F2933");
    button->SetPathSize(28);
    return button;
}

// The two families keep their layout under different properties, so each is tried. One state can
// then serve both viewers that use kGlyphStates.
const TState kGlyphRight{"glyph right", [](TzfVisualObject& V) {
                             if (auto* b = dynamic_cast<TzfBitmapButton*>(&V))
                                 b->SetBitmapLayout(TzfButtonLayout::zfGlyphRight);
                             if (auto* p = dynamic_cast<TzfPathButton*>(&V))
                                 p->SetPathLayout(TzfButtonLayout::zfGlyphRight);
                         }};
const std::vector<TState> kGlyphStates = {kNormal, kHover, kPressed, kGlyphRight, kDisabled};
// The tool buttons show no second layout, only the pointer states and disabled.
const std::vector<TState> kToolStates = {kNormal, kHover, kPressed, kDisabled};

// Blue, light blue, red and orange discs for the four pictures.
TzfVisualObject* MakeAnimated()
{
    // Each state of the button has a disc of its own colour, so the colour in a cell tells which
    // picture the button picked: blue at rest, light blue hovered, red clicked, orange clicked and
    // hovered.
    auto* button = new TzfAnimatedButton(nullptr);
    button->SetBitmap(Disc(40, 0xFF2F6FBFu).get());
    button->SetBitmapHovered(Disc(40, 0xFF7FB2F0u).get());
    button->SetBitmapClicked(Disc(40, 0xFFC0392Bu).get());
    button->SetBitmapClickedHovered(Disc(40, 0xFFE67E22u).get());
    return button;
}
const TState kStaysDown{"stays pressed", [](TzfVisualObject& V) {
                            auto& b = static_cast<TzfAnimatedButton&>(V);
                            // The mode comes before the press, so that the press is kept under it.
                            // The resource is then set again, which applies the style with the
                            // button already down.
                            b.SetStaysPressed(true);
                            b.SetIsPressed(true);
                            b.SetResource(u"");
                        }};

TzfVisualObject* MakeColorButton()
{
    auto* button = new TzfColorButton(nullptr);
    // Fully opaque, to be compared with kOtherColor.
    button->SetColor(u"#FF3A7BD5");
    return button;
}
// The leading 80 is the alpha, 128 of 255, so about half of what lies behind the colour shows
// through. The label gives the colour as text.
const TState kOtherColor{"#80E67E22", [](TzfVisualObject& V) {
                             static_cast<TzfColorButton&>(V).SetColor(u"#80E67E22");
                         }};

const TState kTopCorners{"top corners, 8", [](TzfVisualObject& V) {
                             auto& b = static_cast<TzfCornerButton&>(V);
                             // Only the corners in this set get the shape; the bottom two stay
                             // square. Both radii are needed, one across and one down.
                             b.SetCorners(TzfCorners{TzfCorner::zfCornerTopLeft, TzfCorner::zfCornerTopRight});
                             b.SetxRadius(8);
                             b.SetyRadius(8);
                         }};
const TState kBevel{"bevel, 8", [](TzfVisualObject& V) {
                        auto& b = static_cast<TzfCornerButton&>(V);
                        // Cuts the corners straight instead of rounding them. The set of corners
                        // is left at the control's own default.
                        b.SetCornerType(TzfCornerType::zfCornerBevel);
                        b.SetxRadius(8);
                        b.SetyRadius(8);
                    }};
// The two corner shapes take the columns that kButtonStates gives to focused and disabled.
const std::vector<TState> kCornerStates = {kNormal, kHover, kPressed, kTopCorners, kBevel};
// ---- the list boxes and combo boxes: a list of catalogue names in two
// columns with one item chosen, shown focused, multi-selected, with check
// boxes and alternating rows; the combo box's face with an item chosen.

template <class TList>
TzfVisualObject* MakeList()
{
    // The list is returned without a holder, so it fills its two-row cell of 126 by 136, and its
    // states can cast the object directly.
    auto* list = new TList(nullptr);
    list->BeginUpdate();
    for (const char16_t* text : {u"Tiles", u"Walls", u"Materials", u"Archive", u"Kitchens", u"Doors", u"Lamps"}) {
        auto* item = new TzfListBoxItem(list);
        item->SetText(text);
        // The items are of the plain class in both lists, so the HUD list has to give them their
        // style by name. The test is a constant, but both branches are compiled for both lists.
        if (std::is_same_v<TList, TzfHudListBox>) item->SetResource(u"hudlistboxitemstyle");
        item->SetParent(list);
    }
    list->EndUpdate();
    // Index 2 is "Materials", counted from 0. It stays chosen in the states that do not select
    // anything else.
    list->SetItemIndex(2);
    return list;
}

// An unchecked cast like TreeOf: the HUD list has to derive from TzfListBox, and the viewer must
// return the list itself.
TzfListBox& ListOf(TzfVisualObject& V) { return static_cast<TzfListBox&>(V); }

const TState kListFocused{"focused: selection", [](TzfVisualObject& V) { V.SetFocus(); }};
const TState kListColumns{"two columns", [](TzfVisualObject& V) {
                              ListOf(V).SetColumns(2);
                              V.SetFocus();
                          }};
const TState kListMulti{"multi, alternating", [](TzfVisualObject& V) {
                            TzfListBox& list = ListOf(V);
                            // Switched on before SelectRange for the same reason as in the tree.
                            // Items 1 to 3 are "Walls", "Materials" and "Archive".
                            list.SetMultiSelect(true);
                            list.SetAlternatingRowBackground(true);
                            list.SelectRange(list.ItemByIndex(1), list.ItemByIndex(3));
                            V.SetFocus();
                        }};
const TState kListChecks{"check boxes", [](TzfVisualObject& V) {
                             TzfListBox& list = ListOf(V);
                             list.SetShowCheckboxes(true);
                             // Items 0 and 3 are checked while item 2 is the selected one, so a
                             // check mark and a selection can be seen apart from each other.
                             list.ItemByIndex(0)->SetIsChecked(true);
                             list.ItemByIndex(3)->SetIsChecked(true);
                             V.SetFocus();
                         }};
// There is no normal column; the focused list comes first, because a selection is best judged with
// focus. kDisabled acts on the list directly.
const std::vector<TState> kListStates = {kListFocused, kListColumns, kListMulti, kListChecks, kDisabled};

template <class TItem>
std::function<TzfVisualObject*()> ListRow(const char16_t* AResource)
{
    // One row without a list around it. The class does not tell which entry is meant, so the name
    // is passed in; it is kept as a pointer and must be a literal.
    return [AResource] {
        auto* item = new TItem(nullptr);
        item->SetResource(AResource);
        item->SetText(u"Materials");
        return item;
    };
}
// No list is there to turn the check box on, so the state makes it visible itself. CheckBox() may
// give null, in which case the row is drawn without one.
const TState kRowCheckShown{"check box", [](TzfVisualObject& V) {
                                auto& item = static_cast<TzfListBoxItem&>(V);
                                if (item.CheckBox()) item.CheckBox()->SetVisible(true);
                            }};
const TState kRowCheckChecked{"checked", [](TzfVisualObject& V) {
                                  auto& item = static_cast<TzfListBoxItem&>(V);
                                  // Checking the row does not by itself show the box, so both
                                  // steps are made.
                                  item.SetIsChecked(true);
                                  if (item.CheckBox()) item.CheckBox()->SetVisible(true);
                              }};

TzfVisualObject* MakePropertyRow()
{
    auto* item = new TzfPropertyItem(nullptr);
    item->SetText(u"Visible");
    return item;
}
// Two separate things again: the value of the property, and the editor that displays it, which is
// made visible by hand if the row has one.
const TState kPropertyOn{"property on", [](TzfVisualObject& V) {
                             auto& item = static_cast<TzfPropertyItem&>(V);
                             item.SetPropertyIsChecked(true);
                             if (item.CheckEditor()) item.CheckEditor()->SetVisible(true);
                         }};

template <class TCombo>
TzfVisualObject* MakeCombo()
{
    // The items are added before the index is set, since index 1 ("Walls") needs at least two of
    // them.
    auto* combo = new TCombo(nullptr);
    for (const char16_t* text : {u"Tiles", u"Walls", u"Materials"}) combo->Items()->Add(text);
    combo->SetItemIndex(1);
    return Held(combo, 110, 23);
}
// Index 2 is "Materials", the last of the three. The combo box is found through Inner, so the
// state is not wrapped in OnControl.
const TState kComboThird{"third item", [](TzfVisualObject& V) { Inner<TzfComboBox>(V).SetItemIndex(2); }};
const std::vector<TState> kComboStates = {kNormal, OnControl(kHover), OnControl(kFocused), kComboThird,
                                          OnControl(kDisabled)};

// The drop-down list as the popup shows it.
template <class TList>
TzfVisualObject* MakeComboList(const char16_t* AResource, const char16_t* AItemStyle)
{
    // The list stands on its own, without a combo box or popup. Both drop-down entries use the
    // same class, so the list's style and the matching item style come in by name and must be
    // given as a pair.
    auto* list = new TList(nullptr);
    list->SetResource(AResource);
    for (const char16_t* text : {u"Tiles", u"Walls", u"Materials", u"Archive"}) {
        auto* item = new TzfListBoxItem(list);
        item->SetText(text);
        item->SetResource(AItemStyle);
        item->SetParent(list);
    }
    list->SetItemIndex(1);
    return list;
}
// ---- the splitter, the expander, the angle button and the image control.

// The first child of AHolder that is a T.
template <class T>
T& ChildOf(TzfVisualObject& AHolder)
{
    // Searches all children where Inner looks only at the first. The splitter needs this: it
    // stands second in its holder, behind the left pane.
    for (int i = 0; i < AHolder.GetChildrenCount(); ++i)
        if (auto* found = dynamic_cast<T*>(AHolder.GetChild(i))) return *found;
    throw Exception(u"a state was given to a viewer of another kind of control");
}

TzfRectangle* Pane(TzfVisualObject& AHolder, TzfAlign AAlign, TzfColor AColor)
{
    auto* pane = new TzfRectangle(&AHolder);
    // Both sizes are given, but the alignment decides which one counts: a left pane keeps its
    // width of 40 and takes the holder's height, a client pane takes whatever is left.
    pane->SetWidth(40);
    pane->SetHeight(20);
    pane->SetAlign(AAlign);
    pane->Fill()->SetSolidColor(AColor);
    pane->Stroke()->SetStyle(TzfBrushStyle::zfBrushNone);
    pane->SetParent(&AHolder);
    return pane;
}

// A splitter between a left pane and the rest.
TzfVisualObject* MakeSplitter()
{
    auto* holder = new TzfVisualObject(nullptr);
    Pane(*holder, TzfAlign::vaLeft, 0xFFB9D3EEu);
    auto* splitter = new TzfSplitter(holder);
    // Siblings aligned to the same side are laid out by position. At 100 the splitter lies beyond
    // the 40 wide pane and so settles to the right of it; at 0 it could end up on the wrong side.
    splitter->Position()->SetX(100);
    splitter->SetParent(holder);
    // Added last, to fill the space the pane and the splitter leave over.
    Pane(*holder, TzfAlign::vaClient, 0xFFE8EEF4u);
    return holder;
}

// Does for the splitter what OnControl does for a held control; OnControl would hit the left pane,
// which is child 0.
TState OnSplitter(const TState& AState)
{
    return {AState.Name, [apply = AState.Apply](TzfVisualObject& V) { apply(ChildOf<TzfSplitter>(V)); }};
}

const TState kSplitterNoGrip{"no grip", [](TzfVisualObject& V) { ChildOf<TzfSplitter>(V).SetShowGrip(false); }};
// Laid across: the pane above, the splitter below it.
const TState kSplitterTop{"top-aligned", [](TzfVisualObject& V) {
                              // Two rectangles are in the holder; ChildOf returns the first, the
                              // left pane, because MakeSplitter adds it before the other.
                              TzfRectangle& pane = ChildOf<TzfRectangle>(V);
                              pane.SetAlign(TzfAlign::vaTop);
                              pane.SetHeight(20);
                              TzfSplitter& splitter = ChildOf<TzfSplitter>(V);
                              splitter.SetHeight(5);
                              // The same trick as in MakeSplitter, now downwards: 100 lies below
                              // the 20 high pane, so top alignment puts the splitter under it. The
                              // position is set before the alignment, which then starts from it.
                              splitter.Position()->SetY(100);
                              splitter.SetAlign(TzfAlign::vaTop);
                          }};

// An expander holding a line of text, with its check box shown in some
// states.
TzfVisualObject* MakeExpanderBox(TzfColor AInk)
{
    // AInk is the colour of the text inside, handed in so that a viewer can suit it to its
    // background.
    auto* expander = new TzfExpander(nullptr);
    expander->SetText(u"Materials");
    auto* text = new TzfText(expander);
    text->SetAlign(TzfAlign::vaClient);
    text->SetText(u"Tiles, walls, doors");
    text->Fill()->SetSolidColor(AInk);
    text->Stroke()->SetStyle(TzfBrushStyle::zfBrushNone);
    text->SetParent(expander);
    // Along the top of a holder, so that a collapsed expander keeps its
    // height rather than being stretched to the cell.
    auto* holder = new TzfVisualObject(nullptr);
    // Keeps an expander that is taller than the cell from painting over the rows below.
    holder->SetClipChildren(true);
    expander->SetAlign(TzfAlign::vaTop);
    expander->SetParent(holder);
    return holder;
}

// Finds the expander in its holder, so the states built on it are listed without OnControl.
TzfExpander& ExpanderOf(TzfVisualObject& V) { return ChildOf<TzfExpander>(V); }

const TState kCollapsed{"collapsed", [](TzfVisualObject& V) { ExpanderOf(V).SetIsExpanded(false); }};
const TState kWithCheck{"with check box", [](TzfVisualObject& V) { ExpanderOf(V).SetShowCheck(true); }};
const TState kUnchecked{"unchecked", [](TzfVisualObject& V) {
                            // The check box has to be shown first, or its cleared state could not
                            // be seen.
                            ExpanderOf(V).SetShowCheck(true);
                            ExpanderOf(V).SetIsChecked(false);
                        }};
const std::vector<TState> kExpanderStates = {kNormal, kCollapsed, kWithCheck, kUnchecked, OnControl(kDisabled)};

// The dial at the angle given, its value shown with AShow.
TState Angled(const char* AName, float AValue, bool AShow)
{
    // Value and display are both set each time, so a column does not depend on the dial's
    // defaults. Angles may be negative, as in the -120 column.
    return {AName, [AValue, AShow](TzfVisualObject& V) {
                auto& dial = Inner<TzfAngleButton>(V);
                dial.SetValue(AValue);
                dial.SetShowValue(AShow);
            }};
}

template <class T>
TzfVisualObject* HeldDial()
{
    // Square, as a dial should be, and 44 fits the 52 pixel height of a cell.
    return Held(new T(nullptr), 44, 44);
}

const std::vector<TState> kAngleStates = {Angled("0", 0, false), Angled("45, shown", 45, true),
                                          Angled("-120, shown", -120, true), OnControl(kHover),
                                          OnControl(kDisabled)};

// A picture wider than the image part, in bands of colour.
TzfVisualObject* MakeImageControl()
{
    auto* control = new TzfImageControl(nullptr);
    // A local picture that ends with this function, so the control must take its own copy in
    // SetBitmap.
    TzfBitmap picture(90, 60);
    // Three bands of 20 lines: blue for 0 to 19, yellow for 20 to 39, green for 40 to 59. They
    // make it visible whether the picture was scaled or cut, since it is 90 by 60 and the control
    // 60 by 50.
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 90; ++x)
            picture.SetPixels(x, y, y < 20 ? 0xFF2F6FBFu : y < 40 ? 0xFFF0C040u : 0xFF40A060u);
    control->SetBitmap(&picture);
    return Held(control, 60, 50);
}

// A drag with an empty object enters and does not leave again, so the look for a drag over the
// control stays on for the painting.
const TState kDragOver{"drag over", [](TzfVisualObject& V) {
                           Inner<TzfImageControl>(V).DragEnter(TzfDragObject{}, zfPoint(5, 5));
                       }};

// ---- the text and number boxes: held at their own size, each state
// applied to the box; focus selects the whole text, as clicking into one
// does.

template <class T>
TzfVisualObject* HeldEdit(const char16_t* AText, float AWidth = 118)
{
    // At 118 by 21 the box fits the 126 pixels of a cell and keeps the height of a single line.
    auto* box = new T(nullptr);
    box->SetText(AText);
    return Held(box, AWidth, 21);
}

template <class T>
TzfVisualObject* HeldNumber(float AValue, TzfValueType AType)
{
    auto* box = new T(nullptr);
    // The limit and the type are set before the value, so that the value is taken under them. Set
    // the other way round, 2.5 could be held to the rules of whatever type the box starts with.
    box->SetMax(100);
    box->SetValueType(AType);
    box->SetValue(AValue);
    return Held(box, 90, 21);
}

// Used for the number and spin boxes too, which works because they derive from TzfTextBox; Inner
// would throw otherwise.
const TState kEditSelected{"focused: all selected", [](TzfVisualObject& V) { Inner<TzfTextBox>(V).SetFocus(); }};
// The word "folder" selected from the keyboard (Ctrl+Shift+Left from the
// end), the caret at its start, held visible between its blinks.
const TState kEditCaret{"caret, word selected", [](TzfVisualObject& V) {
                            auto& box = Inner<TzfTextBox>(V);
                            box.SetFocus();
                            // Focus has just selected the whole text. That selection is dropped
                            // first, so the key below selects from the caret and not from the old
                            // selection.
                            box.SetSelLength(0);
                            // Past the last character: 14 for "Product folder". Ctrl+Shift+Left
                            // then moves the caret to 8, the start of "folder", and leaves 6
                            // characters selected.
                            box.SetCaretPosition(int(box.GetText().size()));
                            TKeyCode key = 37;
                            WideChar none = 0;
                            box.KeyDown(key, none, TShiftState{TShiftStateFlag::ssShift, TShiftStateFlag::ssCtrl});
                            // Stopped before the opacity is fixed, because SettleAnimations still
                            // steps the clock after this state and a running blink would change
                            // the opacity again. The caret could then be missing from the picture.
                            if (TzfAnimation* blink = box.CaretAnimation()) blink->Stop();
                            if (TzfVisualObject* caret = box.Caret()) caret->SetOpacity(1);
                        }};
const TState kEditPassword{"password", [](TzfVisualObject& V) { Inner<TzfTextBox>(V).SetPassword(true); }};
// Only the disabled state needs OnControl; the three before it find the box through Inner.
const std::vector<TState> kEditStates = {kNormal, kEditSelected, kEditCaret, kEditPassword, OnControl(kDisabled)};
// ---- the memo: three rows, held at a size that shows them all.

template <class T>
TzfVisualObject* HeldMemo()
{
    auto* memo = new T(nullptr);
    // Rows are parted by CR and LF. The caret position in kMemoRows counts on the second row being
    // "tiles 2024", so keep the two in step.
    memo->SetText(u"Databases:\r\ntiles 2024\r\ninteriors 2024");
    return Held(memo, 124, 56);
}

const TState kMemoSelected{"focused: all selected", [](TzfVisualObject& V) { Inner<TzfMemo>(V).SetFocus(); }};
// From the middle of the second row down one row with Shift, the caret
// held visible between its blinks.
const TState kMemoRows{"caret, two rows selected", [](TzfVisualObject& V) {
                           auto& memo = Inner<TzfMemo>(V);
                           // Turned off before the focus comes, so that focus does not select the
                           // whole text as it does in kMemoSelected.
                           memo.SetAutoSelect(false);
                           memo.SetFocus();
                           // Rows count from 0, so this is "tiles 2024" with the caret behind
                           // "til".
                           memo.SetCaretPosition(ComposeCaretPos(1, 3));
                           // 40 is the virtual key code of the Down arrow, as 37 is that of the
                           // Left arrow in kEditCaret.
                           TKeyCode key = 40;
                           WideChar none = 0;
                           memo.KeyDown(key, none, TShiftState{TShiftStateFlag::ssShift});
                           // Stopped for the same reason as in kEditCaret: the settling steps that
                           // follow would otherwise move the opacity.
                           if (TzfAnimation* blink = memo.CaretAnimation()) blink->Stop();
                           if (TzfVisualObject* caret = memo.Caret()) caret->SetOpacity(1);
                       }};
const TState kMemoWrapped{"word wrap, narrow", [](TzfVisualObject& V) {
                              auto& memo = Inner<TzfMemo>(V);
                              // At the normal width of 124 the rows fit, so wrapping would change
                              // nothing to look at; 80 makes the memo narrow enough for it to
                              // matter.
                              memo.SetWidth(80);
                              memo.SetWordWrap(true);
                          }};
const std::vector<TState> kMemoStates = {kNormal, kMemoSelected, kMemoRows, kMemoWrapped, OnControl(kDisabled)};

// A press and a move up: the number box's vertical drag bar shows.
const TState kNumberDrag{"dragged up", [](TzfVisualObject& V) {
                             auto& box = Inner<TzfNumberBox>(V);
                             // From (40, 12) to (41, 2) is 10 up and 1 across, so the move counts
                             // as vertical. Both points lie inside the 90 by 21 box, and without a
                             // release the drag is still going on when the cell is painted.
                             box.MouseDown(TMouseButton::mbLeft, {}, 40, 12);
                             box.MouseMove({}, 41, 2, 0, 0);
                         }};
const std::vector<TState> kNumberStates = {kNormal, OnControl(kHover), kEditSelected, kNumberDrag,
                                           OnControl(kDisabled)};
const TState kSpinPlusHover{"plus hover", [](TzfVisualObject& V) {
                                // Only the plus button is entered, so it can be compared with the
                                // other. A style without it leaves the box as normal.
                                if (TzfCustomButton* plus = Inner<TzfSpinBox>(V).PlusButton()) plus->MouseEnter();
                            }};
const std::vector<TState> kSpinStates = {kNormal, OnControl(kHover), kSpinPlusHover, kEditSelected,
                                         OnControl(kDisabled)};

// ---- windows, panels, bars and the popup box

// A bar in its place along a holder's edge, with a label or buttons on it.
template <class TBar, class TLabel>
TzfVisualObject* HeldBar()
{
    // Held is not used here, as it would centre the bar; the bar keeps its own alignment inside
    // the holder. It is still child 0, so OnControl and Inner reach it.
    auto* holder = new TzfVisualObject(nullptr);
    auto* bar = new TBar(holder);
    bar->SetParent(holder);
    // The label belongs to the bar, so disabling the bar shows what becomes of the things on it.
    auto* label = new TLabel(bar);
    label->SetText(u"Ready");
    label->SetBounds(6, 4, 60, 15);
    label->SetParent(bar);
    return holder;
}

TzfVisualObject* MakeToolBar()
{
    auto* holder = new TzfVisualObject(nullptr);
    auto* bar = new TzfToolBar(holder);
    bar->SetParent(holder);
    const char16_t* captions[] = {u"Open", u"Save"};
    for (int i = 0; i < 2; ++i) {
        auto* button = new TzfButton(bar);
        button->SetText(captions[i]);
        // The first button covers 6 to 56 and the second 62 to 112, which leaves both inside the
        // 126 of a cell.
        button->SetBounds(6 + float(i) * 56, 9, 50, 22);
        button->SetParent(bar);
    }
    return holder;
}

// Serves the HUD status bar as well, which must derive from TzfStatusBar for Inner to accept it.
const TState kNoGrip{"no size grip", [](TzfVisualObject& V) { Inner<TzfStatusBar>(V).SetShowSizeGrip(false); }};

template <class TBox>
TzfVisualObject* MakePopupBox()
{
    // Filled before an item is chosen, as in MakeCombo; index 1 is "Walls".
    auto* box = new TBox(nullptr);
    for (const char16_t* item : {u"Tiles", u"Walls", u"Doors"}) box->Items()->Add(item);
    box->SetItemIndex(1);
    return Held(box, 100, 21);
}

template <class TWindow>
TzfVisualObject* MakeWindow()
{
    // Returned without a holder, so the window fills its two-row cell and WindowOf can cast it
    // directly.
    auto* window = new TWindow(nullptr);
    window->SetText(u"Catalogue");
    return window;
}

TzfHudWindow& WindowOf(TzfVisualObject& V) { return static_cast<TzfHudWindow&>(V); }

// Every column starts from a new window, so a state sets only what it is named for and need not
// undo the one before.
const std::vector<TState> kWindowStates = {
    kNormal,
    {"no caption", [](TzfVisualObject& V) { WindowOf(V).SetShowCaption(false); }},
    {"stroke 3, close left", [](TzfVisualObject& V) {
         WindowOf(V).SetStrokeThickness(3);
         WindowOf(V).Stroke()->SetSolidColor(0xFF2F6FBFu);
         WindowOf(V).SetCloseAlign(TzfCloseAlign::zfButtonAlignLeft);
     }},
    {"fill, no grip", [](TzfVisualObject& V) {
         // The alpha of F0 lets a little of the dark backing through the light fill.
         WindowOf(V).Fill()->SetSolidColor(0xF0F4E3C8u);
         WindowOf(V).SetShowSizeGrip(false);
     }},
    kDisabled};

// Entries a known control uses. The background is the root of every form:
// it takes no mouse, no focus and is never disabled.
const std::vector<TViewer>& Viewers()
{
    using O = TzfOrientation;
    // Built on the first call and kept, as ViewerOf asks twice for each entry. It holds only
    // recipes; no control exists until Make is called. Order is of no account, since entries are
    // found by name. When adding a viewer whose Make returns a holder, wrap states meant for the
    // control in OnControl, keep to five states, and give Rows as the last value if one cell is
    // too low.
    static const std::vector<TViewer> viewers = {
        {u"scrollboxstyle", [] { return MakeScrollBox(new TzfScrollBox(nullptr)); }, {kNormal, kGrip, kDisabled}},
        {u"framedscrollboxstyle", [] { return MakeScrollBox(new TzfFramedScrollBox(nullptr)); },
         {kNormal, kGrip, kDisabled}},
        {u"backgroundstyle", [] { return new TzfBackground(nullptr); }, {kNormal}},
        {u"groupboxstyle", [] { return Texted<TzfGroupBox>(u"Target"); }, {kNormal, kDisabled}},
        {u"buttonstyle", [] { return Texted<TzfButton>(u"Install"); }, kButtonStates},
        {u"roundbuttonstyle", [] { return Texted<TzfRoundButton>(u"Next"); }, kButtonStates},
        {u"circlebuttonstyle", [] { return Texted<TzfCircleButton>(u"?"); }, kButtonStates},
        {u"speedbuttonstyle", [] { return Texted<TzfSpeedButton>(u"+"); }, kButtonStates},
        {u"labelstyle", [] { return Texted<TzfLabel>(u"Product folder"); }, {kNormal, kDisabled}},
        {u"valuelabelstyle", [] { return Texted<TzfValueLabel>(u"1,024 MB"); }, {kNormal, kDisabled}},
        {u"checkboxstyle", [] { return Texted<TzfCheckBox>(u"Materials"); }, kCheckStates},
        {u"pathcheckboxstyle", [] { return Texted<TzfPathCheckBox>(u"Textures"); }, kCheckStates},
        {u"radiobuttonstyle", [] { return Texted<TzfRadioButton>(u"CAD Ornel"); }, kCheckStates},
        {u"sizegripstyle", [] { return new TzfSizeGrip(nullptr); }, {kNormal}},
        {u"closebuttonstyle", [] { return new TzfCloseButton(nullptr); }, {kNormal, kHover, kDisabled}},
        {u"expanderbuttonstyle", [] { return new TzfExpanderButton(nullptr); }, {kNormal, kHover, kPressed, kDisabled}},
        {u"treeviewstyle", MakeTree, {kNormal, kTreeFocused, kTreePlain, kTreeMulti, kDisabled}, 2},
        {u"treeviewitemstyle", MakeTreeRow, {kNormal, kRowParent, kRowOpen, kRowChecked, kDisabled}},
        {u"treeviewexpanderbuttonstyle", MakeExpander, {kNormal, kHover, kExpanderOpen, kDisabled}},
        {u"hudsizegripstyle", [] { return new TzfHudSizeGrip(nullptr); }, {kNormal}},
        {u"hudclosebuttonstyle", [] { return new TzfHudCloseButton(nullptr); }, {kNormal, kHover, kDisabled}},
        {u"hudlabelstyle", [] { return Texted<TzfHudLabel>(u"Product folder"); }, {kNormal, kDisabled}},
        {u"hudbuttonstyle", [] { return Texted<TzfHudButton>(u"Install"); }, kButtonStates},
        {u"hudroundbuttonstyle", [] { return Texted<TzfHudRoundButton>(u"Next"); }, kButtonStates},
        {u"hudcirclebuttonstyle", [] { return Texted<TzfHudCircleButton>(u"?"); }, kButtonStates},
        {u"hudcheckboxstyle", [] { return Texted<TzfHudCheckBox>(u"Materials"); }, kCheckStates},
        {u"hudradiobuttonstyle", [] { return Texted<TzfHudRadioButton>(u"CAD Ornel"); }, kCheckStates},
        {u"hudgroupboxstyle", [] { return Texted<TzfHudGroupBox>(u"Target"); }, {kNormal, kDisabled}},
        {u"scrollbarhtrackstyle", BarTrack(u"scrollbarhtrackstyle", O::zfHorizontal, 14), BarTrackStates()},
        {u"scrollbarvtrackstyle", BarTrack(u"scrollbarvtrackstyle", O::zfVertical, 14), BarTrackStates()},
        {u"smallscrollbarhtrackstyle", BarTrack(u"smallscrollbarhtrackstyle", O::zfHorizontal, 8), BarTrackStates()},
        {u"smallscrollbarvtrackstyle", BarTrack(u"smallscrollbarvtrackstyle", O::zfVertical, 8), BarTrackStates()},
        {u"hudscrollbarhtrackstyle", BarTrack(u"hudscrollbarhtrackstyle", O::zfHorizontal, 14), BarTrackStates()},
        {u"hudscrollbarvtrackstyle", BarTrack(u"hudscrollbarvtrackstyle", O::zfVertical, 14), BarTrackStates()},
        {u"scrollbarstyle", Bar<TzfScrollBar>(18), BarStates(true)},
        {u"smallscrollbarstyle", Bar<TzfSmallScrollBar>(8), BarStates(false)},
        {u"hudscrollbarstyle", Bar<TzfHudScrollBar>(18), BarStates(true)},
        {u"trackstyle", Slider<TzfTrack>(), SliderStates(false)},
        {u"hudtrackstyle", Slider<TzfHudTrack>(), SliderStates(false)},
        {u"trackbarstyle", Slider<TzfTrackBar>(), SliderStates(true)},
        {u"hudtrackbarstyle", Slider<TzfHudTrackBar>(), SliderStates(true)},
        {u"tabitemstyle", HeldTab<TzfTabItem>, kTabItemStates},
        {u"hudtabitemstyle", HeldTab<TzfHudTabItem>, kTabItemStates},
        {u"tabcontrolstyle", [] { return MakeTabs<TzfTabControl, TzfTabItem>(kInk); }, kTabControlStates},
        {u"hudtabcontrolstyle", [] { return MakeTabs<TzfHudTabControl, TzfHudTabItem>(0xFFF0F2F5u); },
         kTabControlStates},
        // The glyph, colour, corner and popup buttons.
        {u"toolbuttonstyle", [] { return BitmapGlyphed<TzfToolButton>(u"Save"); }, kToolStates},
        {u"toolpathbuttonstyle", [] { return PathGlyphed<TzfToolPathButton>(u"Home"); }, kToolStates},
        {u"popupbuttonstyle", [] { return Texted<TzfPopupButton>(u"More"); }, kButtonStates},
        {u"colorbuttonstyle", MakeColorButton, {kNormal, kHover, kPressed, kFocused, kOtherColor}},
        {u"cornerbuttonstyle", [] { return Texted<TzfCornerButton>(u"Corner"); }, kCornerStates},
        {u"bitmapbuttonstyle", [] { return BitmapGlyphed<TzfBitmapButton>(u"Install"); }, kGlyphStates},
        {u"pathbuttonstyle", [] { return PathGlyphed<TzfPathButton>(u"Home"); }, kGlyphStates},
        {u"hudcornerbuttonstyle", [] { return Texted<TzfHudCornerButton>(u"Corner"); }, kCornerStates},
        {u"animatedbuttonstyle", MakeAnimated, {kNormal, kHover, kPressed, kStaysDown, kDisabled}},
        {u"textboxstyle", [] { return HeldEdit<TzfTextBox>(u"Product folder"); }, kEditStates},
        {u"roundtextboxstyle", [] { return HeldEdit<TzfRoundTextBox>(u"Product folder"); }, kEditStates},
        {u"spinboxstyle", [] { return HeldNumber<TzfSpinBox>(12, TzfValueType::zfValueInteger); }, kSpinStates},
        {u"numberboxstyle", [] { return HeldNumber<TzfNumberBox>(2.5f, TzfValueType::zfValueFloat); },
         kNumberStates},
        {u"hudnumberboxstyle", [] { return HeldNumber<TzfHudNumberBox>(2.5f, TzfValueType::zfValueFloat); },
         kNumberStates},
        {u"hudtextboxstyle", [] { return HeldEdit<TzfHudTextBox>(u"Product folder"); }, kEditStates},
        {u"hudroundtextboxstyle", [] { return HeldEdit<TzfHudRoundTextBox>(u"Product folder"); }, kEditStates},
        {u"hudspinboxstyle", [] { return HeldNumber<TzfHudSpinBox>(12, TzfValueType::zfValueInteger); },
         kSpinStates},
        {u"memostyle", HeldMemo<TzfMemo>, kMemoStates},
        {u"hudmemostyle", HeldMemo<TzfHudMemo>, kMemoStates},
        {u"listboxstyle", MakeList<TzfListBox>, kListStates, 2},
        {u"hudlistboxstyle", MakeList<TzfHudListBox>, kListStates, 2},
        {u"listboxitemstyle", ListRow<TzfListBoxItem>(u"listboxitemstyle"),
         {kNormal, kRowCheckShown, kRowCheckChecked, kDisabled}},
        {u"hudlistboxitemstyle", ListRow<TzfListBoxItem>(u"hudlistboxitemstyle"),
         {kNormal, kRowCheckShown, kRowCheckChecked, kDisabled}},
        {u"propertyitemstyle", MakePropertyRow, {kNormal, kPropertyOn, kDisabled}},
        {u"comboboxstyle", MakeCombo<TzfStringComboBox>, kComboStates},
        {u"hudcomboboxstyle", MakeCombo<TzfHudStringComboBox>, kComboStates},
        {u"combolistboxstyle",
         [] { return MakeComboList<TzfComboListBox>(u"combolistboxstyle", u"listboxitemstyle"); },
         {kNormal, kDisabled}},
        {u"hudcombolistboxstyle",
         [] { return MakeComboList<TzfComboListBox>(u"hudcombolistboxstyle", u"hudlistboxitemstyle"); },
         {kNormal, kDisabled}},
        {u"progressbarstyle", [] { return Held(new TzfProgressBar(nullptr), 110, 20); },
         {Valued<TzfProgressBar>("0 %", 0), Valued<TzfProgressBar>("35 %", 35), Valued<TzfProgressBar>("100 %", 100),
          Valued<TzfProgressBar>("vertical, 60 %", 60, O::zfVertical), OnControl(kDisabled)}},
        // Windows, panels, bars and the popup box.
        {u"panelstyle", [] { return new TzfPanel(nullptr); }, {kNormal}},
        {u"statusbarstyle", HeldBar<TzfStatusBar, TzfLabel>, {kNormal, kNoGrip, OnControl(kDisabled)}},
        {u"toolbarstyle", MakeToolBar, {kNormal, OnControl(kDisabled)}},
        {u"popupboxstyle", MakePopupBox<TzfPopupBox>,
         {kNormal, OnControl(kHover), OnControl(kPressed), OnControl(kFocused), OnControl(kDisabled)}},
        {u"hudwindowstyle", MakeWindow<TzfHudWindow>, kWindowStates, 2},
        {u"hudpanelstyle", [] { return new TzfHudPanel(nullptr); }, {kNormal}},
        {u"hudstatusbarstyle", HeldBar<TzfHudStatusBar, TzfHudLabel>, {kNormal, kNoGrip, OnControl(kDisabled)}},
        {u"hudpopupboxstyle", MakePopupBox<TzfHudPopupBox>,
         {kNormal, OnControl(kHover), OnControl(kPressed), OnControl(kFocused), OnControl(kDisabled)}},
        // The splitter, the expander, the angle button and the image control.
        {u"splitterstyle", MakeSplitter,
         {kNormal, OnSplitter(kHover), kSplitterNoGrip, kSplitterTop, OnSplitter(kDisabled)}},
        {u"expanderstyle", [] { return MakeExpanderBox(kInk); }, kExpanderStates, 2},
        {u"expandercheckboxstyle",
         [] {
             // A plain check box dressed by name and held at 18 by 25, since it has no text and
             // would otherwise be stretched over the cell.
             auto* check = new TzfCheckBox(nullptr);
             check->SetResource(u"expandercheckboxstyle");
             return Held(check, 18, 25);
         },
         {kNormal, OnControl(kHover), OnControl(kChecked), OnControl(kDisabled)}},
        {u"anglebuttonstyle", HeldDial<TzfAngleButton>, kAngleStates},
        {u"hudanglebuttonstyle", HeldDial<TzfHudAngleButton>, kAngleStates},
        {u"imagecontrolstyle", MakeImageControl, {kNormal, OnControl(kFocused), kDragOver, OnControl(kDisabled)}},
    };
    return viewers;
}

// The viewer of AEntry: a known control, a swatch for a brush, else a plain
// control naming the entry, in every state a control can show.
TViewer ViewerOf(TzfObject& AEntry)
{
    // The first viewer with the name wins, and a copy is returned. Names are compared without
    // regard to case.
    for (const TViewer& v : Viewers())
        if (SameText(v.Entry, AEntry.ResourceName())) return v;
    if (auto* brush = dynamic_cast<TzfBrushObject*>(&AEntry)) {
        // The lambda keeps a bare pointer into the style tree, so the viewer must not outlive the
        // loaded styles.
        return {u"", [brush] {
                    auto* swatch = new TzfRectangle(nullptr);
                    // Takes over the entry's brush settings, so the swatch is filled just as a
                    // control using the brush would be.
                    swatch->Fill()->Assign(brush->Brush());
                    swatch->Stroke()->SetStyle(TzfBrushStyle::zfBrushNone);
                    swatch->SetxRadius(4);
                    swatch->SetyRadius(4);
                    return swatch;
                },
                {kNormal}};
    }
    // Taken by value into the lambda, so this viewer does not point back to the entry. An entry
    // added to the style without a viewer ends up here and is still drawn and checked.
    const WideString name = AEntry.ResourceName();
    return {u"", [name] {
                auto* control = new TzfControl(nullptr);
                control->SetResource(name);
                return control;
            },
            {kNormal, kHover, kFocused, kDisabled}};
}

// ---------------------------------------------------------------- [SECTION] Drawing

void Solid(TzfBrush* ABrush, TzfColor AColor)
{
    // The style is set as well as the colour, since the brush may have been left as a gradient or
    // as none by what was painted before.
    ABrush->SetStyle(TzfBrushStyle::zfBrushSolid);
    ABrush->SetSolidColor(AColor);
}

void Label(TzfCanvas& C, const TzfRect& R, const WideString& AText, float ASize, TzfFontStyle AStyle)
{
    // Brush and font belong to the canvas and are shared with the controls painted on it. They are
    // therefore set anew for each label, not once at the start.
    Solid(C.Fill(), kInk);
    C.Font()->SetFamily(u"Tahoma");
    C.Font()->SetSize(ASize);
    C.Font()->SetStyle(AStyle);
    C.FillText(R, R, AText, false, 1, TzfTextAlign::zfTextAlignNear, TzfTextAlign::zfTextAlignCenter);
}

// Animations started by a state run to their end on a stepped clock.
void SettleAnimations(std::uint32_t& AClock)
{
    // Three steps of 1000 ms, so an animation has three seconds of clock time to finish. The clock
    // moves on before each tick, since a tick at an unchanged time would advance nothing. Without
    // an animation timer there is nothing to step and the loop ends at once.
    for (int i = 0; i < 3 && aniThread; ++i) {
        // The caller's own variable, which the tick source in DrawGallery reads; a copy would
        // leave the animations standing still. It only moves forward, from one cell to the next.
        AClock += 1000;
        aniThread->DoSyncTimer();
    }
}

// Whether the cell holds anything but paper.
bool Painted(const TzfBitmap& APicture, const TzfRect& ACell)
{
    // Looks at every third pixel both ways, starting 2 pixels inside to stay clear of the frame
    // around the cell. A one-row cell of 126 by 52 gives 41 by 16 samples. The first pixel that
    // differs from the paper settles it.
    for (int y = int(ACell.top) + 2; y < int(ACell.bottom) - 2; y += 3)
        for (int x = int(ACell.left) + 2; x < int(ACell.right) - 2; x += 3)
            if (APicture.GetPixels(x, y) != kPaper) return true;
    return false;
}

int DrawGallery()
{
    TzfObject* styles = LoadDefaultStyles();
    // Checked before the canvas is made, so a program without a style ends with 1 and writes no
    // picture.
    if (!styles || styles->GetChildrenCount() == 0) {
        std::fprintf(stderr, "the program holds no default style\n");
        return 1;
    }
    const int rows = styles->GetChildrenCount();
    // The canvas cannot grow later, so a first pass adds up the row heights. It must use the same
    // Rows as the drawing pass: after the 26 of the header, an ordinary entry adds 84 and a
    // two-row entry 168.
    int height = kHeaderHeight;
    for (int row = 0; row < rows; ++row) height += ViewerOf(*styles->GetChild(row)).Rows * kCellHeight;
    // 170 for the names and five columns of 150 make 920.
    const int width = kLabelWidth + kMaxStates * kCellWidth;
    auto canvas = zfCreateCanvas(width, height);
    canvas->Clear(kPaper);
    canvas->SetMatrix(IdentityMatrix);
    Label(*canvas, zfRect(8, 0, float(width), kHeaderHeight),
          u"Default style: " + IntToStr(rows) + u" entries, each in its states", 13, TzfFontStyle::zfFontBold);

    // A clock that stands still except when SettleAnimations moves it, so the picture does not
    // depend on how fast the machine is.
    std::uint32_t clock = 0;
    // The lambda refers to the local variable, so it must be taken away again before the function
    // returns.
    SetZfTickSource([&clock] { return clock; });
    TzfScene scene(nullptr);
    // Kept for later, as the pixels are looked at only after the whole canvas has been copied to a
    // bitmap.
    std::vector<TzfRect> cells;
    float top = kHeaderHeight;
    for (int row = 0; row < rows; ++row) {
        TzfObject& entry = *styles->GetChild(row);
        // A copy, held for the whole row, because the viewers made up for brushes and unlisted
        // entries are not stored anywhere else.
        const TViewer viewer = ViewerOf(entry);
        const float rowHeight = float(viewer.Rows * kCellHeight);
        Solid(canvas->Stroke(), kRule);
        canvas->SetStrokeThickness(1);
        // The half pixel puts the line on the middle of a pixel row, so it covers one row fully
        // instead of two by half.
        canvas->DrawLine(zfPoint(0, top + 0.5f), zfPoint(float(width), top + 0.5f), 1);
        // The longest names take a smaller size to fit the column.
        Label(*canvas, zfRect(8, top, kLabelWidth - 4, top + rowHeight), entry.ResourceName(),
              entry.ResourceName().size() > 24 ? 10 : 12, TzfFontStyle::zfFontBold);
        for (size_t s = 0; s < viewer.States.size() && s < size_t(kMaxStates); ++s) {
            const float left = float(kLabelWidth + int(s) * kCellWidth);
            Label(*canvas, zfRect(left + kPad, top + 2, left + kCellWidth, top + kStateLabel),
                  AsciiToWide(viewer.States[s].Name),
                  10, TzfFontStyle::zfFontRegular);
            // For the first entry, at top 26, the first cell runs from 182 to 308 across and from
            // 46 to 98 down.
            const TzfRect cell =
                zfRect(left + kPad, top + kStateLabel + 2, left + kCellWidth - kPad, top + rowHeight - kPad);
            // A new object for each state, deleted at the end of this turn of the loop while the
            // scene still exists.
            std::unique_ptr<TzfVisualObject> shown(viewer.Make());
            // Put into the scene before it is sized, styled and given its state, so focus and
            // animations happen inside a scene.
            scene.AddObject(shown.get());
            // Same size as the cell, so a control without a holder is stretched over it. States
            // that use the size, like the press in the middle, rely on this.
            shown->SetBounds(0, 0, cell.right - cell.left, cell.bottom - cell.top);
            // The style first: a state's triggers start its animations.
            shown->ApplyResource();
            viewer.States[s].Apply(*shown);
            // Has to come between the state and the painting, or the cell would show the start of
            // a hover or turn and not its end.
            SettleAnimations(clock);
            // The HUD entries are made for the dark HUD windows; on paper
            // their light texts would not show.
            if (entry.ResourceName().substr(0, 3) == u"hud") {
                canvas->SetMatrix(IdentityMatrix);
                // The backing is painted under the control, so it has to be drawn first.
                Solid(canvas->Fill(), kHudBacking);
                canvas->FillRect(cell, 0, 0, {}, 1, TzfCornerType::zfCornerRound);
            }
            shown->PaintTo(*canvas, cell, nullptr);
            // Stored even if nothing was painted; that is what the check after the loop finds out.
            cells.push_back(cell);
            // A frame just outside the cell, so that a light look still
            // shows where it ends.
            Solid(canvas->Stroke(), kRule);
            canvas->SetStrokeThickness(1);
            // The stroke is centred 1.5 pixels out and so covers the band from 1 to 2 pixels
            // outside. For a cell starting at 182 that is pixel 180, and the cell's own pixels
            // stay untouched, so the frame cannot pass for the control in Painted.
            canvas->DrawRect(zfRect(cell.left - 1.5f, cell.top - 1.5f, cell.right + 1.5f, cell.bottom + 1.5f), 0, 0,
                             {}, 1, TzfCornerType::zfCornerRound);
        }
        top += rowHeight;
    }
    // From here on nothing may ask for the time through the local clock.
    SetZfTickSource(nullptr);

    // Made at the canvas's own size, since the pixels are copied straight into its memory on the
    // next line.
    TzfBitmap picture(canvas->Width(), canvas->Height());
    canvas->SaveToBits(picture.Bits());
    // An empty cell is noted here but does not stop the run: all such cells are listed and the
    // picture is still written, so it can be looked at.
    int status = 0;
    for (const TzfRect& cell : cells) {
        if (!Painted(picture, cell)) {
            std::fprintf(stderr, "a cell at (%g, %g) shows nothing\n", cell.left, cell.top);
            status = 1;
        }
    }
    const WideString file = ExePath() + u"style_gallery.png";
    // Unlike an empty cell this ends the run, as there would be no file to read back.
    if (!picture.SaveToFile(file, u"")) {
        std::fprintf(stderr, "the gallery was not written\n");
        return 1;
    }
    // Starts at 1 by 1, a size the gallery cannot have, so a load that changes nothing is caught
    // by the comparison below. Only the size is compared, not the pixels.
    TzfBitmap check(1, 1);
    check.LoadFromFile(file);
    if (check.Width() != picture.Width() || check.Height() != picture.Height()) {
        std::fprintf(stderr, "the gallery does not read back\n");
        return 1;
    }
    // The UTF-8 text is a temporary, which lives until printf has returned.
    std::printf("wrote %s: %d entries, %d cells (%d x %d)\n", WideToUtf8(file).c_str(), rows, int(cells.size()),
                picture.Width(), picture.Height());
    // 0 only if no cell was found empty; the failures above have already returned 1.
    return status;
}

} // namespace

int main()
{
    // GDI+ comes first, because the canvas and the bitmaps are built on it. If it does not start,
    // nothing else has been set up and there is nothing to undo.
    if (InitializeZfCanvasGdip() != TGdipStartResult::zfGdipStarted) {
        std::fprintf(stderr, "GDI+ did not start\n");
        return 1;
    }
    InitializeZfLibrary();
    // Stays 1 if an exception cuts the drawing short, so the failure reaches the exit code.
    int status = 1;
    try {
        // The drawing is a function of its own so that its canvas, scene and bitmaps are gone
        // before the library and GDI+ are shut down below.
        status = DrawGallery();
    } catch (const Exception& e) {
        std::fprintf(stderr, "drawing failed: %s\n", e.what());
    }
    // Reached after a caught exception too. The shutdown runs in the reverse order of the start,
    // the library before the GDI+ it draws with.
    FinalizeZfLibrary();
    FinalizeZfCanvasGdip();
    return status;
}
