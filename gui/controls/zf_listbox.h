// zf_listbox.h - the list box and the combo boxes. A list box is a scroll
// box whose content holds TzfListBoxItem rows laid out in a grid of one or
// more columns (or, in the horizontal style, rows of columns); it keeps one
// selected index or, with MultiSelect, a set of selected items, and paints
// the selection and the alternating rows behind the items itself. A combo
// box shows the selected item of a list box of its own and drops that list
// down in a popup.
//
// [SECTION] Items (zf_listbox.cpp; the property item in zf_listbox_property.cpp)
// [SECTION] The list box (zf_listbox.cpp)
// [SECTION] Combo boxes (zf_listbox_combo.cpp)
// [SECTION] Registration
#pragma once

#include "gui/controls/zf_controls.h"
#include "gui/controls/zf_layouts.h"
#include "gui/core/zf_classes.h"
#include "gui/core/zf_scene_popup.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

class TzfComboBox;
class TzfListBox;
class TzfSpinBox;
class TzfTextBox;
class TzfTimer;

// ---------------------------------------------------------------- [SECTION] Items

// One row of a list box: a text control that takes no mouse (the list box
// does), with a "check" part shown when its list box shows check boxes.
class TzfListBoxItem : public TzfTextControl {
public:
    // Text near, 19 x 19, AutoTranslate on, no hit test.
    explicit TzfListBoxItem(TComponent* AOwner);
    // Leaves its list box (which clamps ItemIndex) unless that list box is
    // going as well.
    ~TzfListBoxItem() override;

    // ---- published, in order
    bool IsChecked() const { return FIsChecked; }
    // A changed state goes to the check box, whose change comes back as the
    // list box's OnChangeCheck.
    void SetIsChecked(bool AValue);
    bool IsSelected() const { return FIsSelected; }
    // The flag and a repaint: the list box draws the selection.
    void SetIsSelected(bool AValue);

    // The item's number among its list box's items, as the list box last
    // numbered them. Not the object's place among its parent's children.
    int Index() const { return FIndex; }
    void SetIndex(int AValue);
    // The "check" part of the current style; nullptr without one.
    TzfCheckBox* CheckBox() const { return FCheckBox; }

    // The nearest list box above; inside a combo box, its drop-down list.
    TzfListBox* ListBox() const;
    // The nearest combo box above.
    TzfComboBox* ComboBox() const;
    // Leaves the parent; the list box realigns and clamps ItemIndex.
    void Remove();
    void PublicApplyStyle() { ApplyStyle(); }
    // The check box shown as AShow says, here and in items below.
    void UpdateCheck(bool AShow);

    // A press on the item in its list box; nothing here.
    virtual void DoClick(TObject* ASender);

    void DesignSelect() override;
    void DesignInsert() override;
    // A control inside the item took the focus: the list selects the item.
    void EnterFocusChildren(TzfVisualObject* AObject) override;
    // Its style is looked up before its own first paint, not when its list
    // box looks its own up.
    void ApplyResource() override;
    // The combo box or list box the item is streamed under.
    TComponent* GetParentComponent() const override;

protected:
    void ApplyStyle() override;
    void FreeStyle() override;

private:
    friend class TzfListBox;
    void DoCheckChange(TObject* ASender);
    void DoCheckClick(TObject* ASender);

    std::int32_t FIndex = 0;
    bool FIsChecked = false;
    bool FIsSelected = false;
    TzfCheckBox* FCheckBox = nullptr;
};

// A row with an inline editor bound from its style: "propcheck",
// "propedit", "propspinbox", "propcolorbutton" or "propcombobox". Each
// editor shows the item's value of its kind and writes changes back,
// firing OnPropertyChange.
class TzfPropertyItem : public TzfListBoxItem {
public:
    // 22 high.
    explicit TzfPropertyItem(TComponent* AOwner);
    ~TzfPropertyItem() override;

    // ---- published, in order; the setters pass the value to the editor
    float PropertyValue() const { return FPropertyValue; }
    void SetPropertyValue(float AValue);
    const WideString& PropertyText() const { return FPropertyText; }
    void SetPropertyText(const WideString& AValue);
    const WideString& PropertyColor() const { return FPropertyColor; }
    void SetPropertyColor(const WideString& AValue);
    bool PropertyIsChecked() const { return FPropertyIsChecked; }
    void SetPropertyIsChecked(bool AValue);
    int PropertyIndex() const { return FPropertyIndex; }
    void SetPropertyIndex(int AValue);
    // The check editor's captions; with both set, the item's text is the
    // caption of the current state.
    const WideString& PropertyTxtOn() const { return FPropertyTxtOn; }
    void SetPropertyTxtOn(const WideString& AValue);
    const WideString& PropertyTxtOff() const { return FPropertyTxtOff; }
    void SetPropertyTxtOff(const WideString& AValue);

    // The editors of the current style; nullptr for the kinds it lacks.
    TzfCheckBox* CheckEditor() const { return FCheckEditor; }
    TzfComboBox* ComboEditor() const { return FComboEditor; }
    TzfTextBox* TextEditor() const { return FTextEditor; }
    TzfSpinBox* SpinEditor() const { return FSpinEditor; }
    TzfColorButton* ColorEditor() const { return FColorEditor; }

    // Selects the whole text of the "propedit" editor and focuses it.
    void DoClick(TObject* ASender) override;

    // The colour editor's dialog events, passed on as they come.
    TzfDialogShowingEvent OnPropertyColorDialogShowing;
    TNotifyEvent OnPropertyColorDialogClosing;
    TNotifyEvent OnPropertyChange;

protected:
    void ApplyStyle() override;
    void FreeStyle() override;

private:
    void ForgetEditors();
    void ShowTxtCaption();
    void Changed();

    float FPropertyValue = 0;
    WideString FPropertyText;
    WideString FPropertyColor = u"#FF999999";
    bool FPropertyIsChecked = false;
    std::int32_t FPropertyIndex = -1;
    WideString FPropertyTxtOn;
    WideString FPropertyTxtOff;
    TzfCheckBox* FCheckEditor = nullptr;
    TzfTextBox* FTextEditor = nullptr;
    TzfSpinBox* FSpinEditor = nullptr;
    TzfColorButton* FColorEditor = nullptr;
    TzfComboBox* FComboEditor = nullptr;
};

// ---------------------------------------------------------------- [SECTION] The list box

enum class TzfListStyle : std::uint8_t { zfListVertical, zfListHorizontal };
enum class TzfListType : std::uint8_t { zfListStandard, zfListProperty };
const TEnumInfo& TzfListStyleInfo();
const TEnumInfo& TzfListTypeInfo();

// Two items in the order a sorted list wants them: below 0 puts A first.
using TzfListCompareEvent = TEvent<TzfListBoxItem*, TzfListBoxItem*, int&>;

// The list box. Columns items share a row (in the horizontal style, a
// column); Up and Down move by a row, Left and Right by one item; typed
// characters select the next item whose text begins with them until a
// pause of 1000 ms. ItemIndex starts at 0, not -1.
class TzfListBox : public TzfScrollBox {
public:
    // Focusable, capturing, 100 x 100; selection #802A8ADF, alternating
    // rows #20000000.
    explicit TzfListBox(TComponent* AOwner);
    ~TzfListBox() override;

    // ---- published, in order
    bool AlternatingRowBackground() const { return FAlternatingRowBackground; }
    void SetAlternatingRowBackground(bool AValue);
    int Columns() const { return FColumns; }
    // 0 or less stores 1.
    void SetColumns(int AValue);
    bool HideSelectionUnfocused() const { return FHideSelectionUnfocused; }
    void SetHideSelectionUnfocused(bool AValue) { FHideSelectionUnfocused = AValue; }
    int ItemIndex() const { return FItemIndex; }
    // Unselects the old item (unless MultiSelect), scrolls the new one into
    // view, selects it and fires OnChange (Sender the item, possibly null)
    // unless an update is open. The current index does nothing; an index
    // that names no item is stored and selects nothing.
    virtual void SetItemIndex(int AValue);
    float ItemWidth() const { return FItemWidth; }
    void SetItemWidth(float AValue);
    float ItemHeight() const { return FItemHeight; }
    void SetItemHeight(float AValue);
    TzfListStyle ListStyle() const { return FListStyle; }
    void SetListStyle(TzfListStyle AValue);
    TzfListType ListType() const { return FListType; }
    void SetListType(TzfListType AValue) { FListType = AValue; }
    bool SelectOnKey() const { return FSelectOnKey; }
    void SetSelectOnKey(bool AValue) { FSelectOnKey = AValue; }
    bool MultiSelect() const { return FMultiSelect; }
    void SetMultiSelect(bool AValue) { FMultiSelect = AValue; }
    bool Sorted() const { return FSorted; }
    void SetSorted(bool AValue);
    bool ShowCheckboxes() const { return FShowCheckboxes; }
    void SetShowCheckboxes(bool AValue);

    // ---- state
    TzfBrush* SelectionBrush() const { return FSelectionBrush.get(); }
    TzfBrush* AlternatingRowBrush() const { return FAlternatingRowBrush.get(); }
    // Made by the first typed character.
    TzfTimer* KeyDownTimer() const { return FKeyDownTimer; }
    // The characters typed since the last pause.
    const WideString& TypeAheadText() const { return FTypeAhead; }
    TzfListBoxItem* SelectionAnchor() const { return FSelectionAnchor; }
    // Set only on the list box's way out: its items then leave quietly.
    bool Dying() const { return FDying; }

    // ---- items
    // Numbers the content's items 0, 1, ... and gives their count.
    int GetCount();
    // The first item whose stored Index is AIndex; nullptr when none.
    TzfListBoxItem* ItemByIndex(int AIndex) const;
    TzfListBoxItem* GetItem(int AIndex) const { return ItemByIndex(AIndex); }
    TzfListBoxItem* Selected() const { return ItemByIndex(FItemIndex); }
    // X, Y in the list box's coordinates.
    TzfListBoxItem* ItemByPoint(float X, float Y);

    // ---- selection; none of these moves ItemIndex
    // Selects the items from A's Index to B's and unselects the others.
    void SelectRange(TzfListBoxItem* A, TzfListBoxItem* B);
    void ClearSelection();
    void SelectAll();
    // Frees every item inside one update; the list ends at ItemIndex -1.
    virtual void Clear();
    // ItemIndex without scrolling, selecting or events.
    void StoreItemIndex(int AValue) { FItemIndex = AValue; }
    // On the way out of the list box or of its combo box: the items then
    // leave without renumbering or clamping.
    void MarkDying() { FDying = true; }

    Variant GetData() override;
    void SetData(const Variant& AValue) override;
    WideString ItemClass() override;
    // Items (and selection items) go into the content and the list
    // realigns; the rest goes where a scroll box puts it.
    void AddObject(TzfObject* AObject) override;
    void MouseDown(TMouseButton AButton, TShiftState AShift, float X, float Y) override;
    void MouseMove(TShiftState AShift, float X, float Y, float Dx, float Dy) override;
    void MouseUp(TMouseButton AButton, TShiftState AShift, float X, float Y) override;
    void KeyDown(TKeyCode& AKey, WideChar& AKeyChar, TShiftState AShift) override;
    void EnterFocus() override;
    void KillFocus() override;
    void Notification(TComponent* AComponent, TOperation AOperation) override;
    TzfRect GetContentBounds() override;
    void ContentPaint(TzfCanvas& ACanvas, const TzfRect& ARect) override;
    // The rows in sight, when the content holds only rows numbered in
    // their order: a paint of 100,000 rows looks at some twenty.
    void ChildrenInSight(int& AFirst, int& ALast) override;
    // Sizes the content; after rows were only added below the others the
    // rows already placed are not looked at again.
    void RealignContent(const TzfRect& R) override;
    // Its own style; the items take theirs before their own first paint.
    void ApplyResource() override;

    // The type-ahead timer's tick: the typed text is forgotten.
    void DoKeyDownTimer(TObject* ASender);

    TNotifyEvent OnChange;
    TNotifyEvent OnChangeCheck;
    TzfListCompareEvent OnCompare;

protected:
    // The style's "selection" and "AlternatingRowBackground" brush objects
    // paint the selection and the odd rows.
    void ApplyStyle() override;
    // An item left the content: realign and clamp ItemIndex.
    friend class TzfListBoxItem;
    void ItemRemoved();

private:
    void SortItems();
    // AFrom: the first child whose row may have changed since the last
    // layout (0: every row); the rows before it stay where they are when
    // nothing they depend on changed.
    void LayoutVertical(TzfRect& R, int AFrom);
    void LayoutHorizontal(TzfRect& R);
    void ScrollIntoView(TzfListBoxItem& AItem);
    void TypeAhead(WideChar AChar);
    void TrackAnchor(TzfListBoxItem* AItem);
    // The items by their stored Index, remembered until a child list
    // changes (ChildListsStamp): a look-up by index costs nothing more than
    // the first after a change.
    void IndexItems(bool ARenumber) const;
    // The first and last number of the items in sight.
    std::pair<int, int> VisibleRange() const;
    // Whether the content holds the children last indexed, in that order,
    // no item renumbered since: at once when the content's own child list
    // did not change, else by one look along it.
    bool ChildrenAsIndexed() const;
    // Selects the items numbered ALo to AHi (none when ALo > AHi) and
    // unselects the others.
    void SelectSpan(int ALo, int AHi);

    // The items in child order, as last numbered or indexed; FByIndexExact
    // when their Index is their place there. FIndexed: the content's
    // children at that time (FLaidOut when the layout numbered them), and
    // the content and its own child-list stamp then. Items are read out of
    // it through the counting accessor of zf_listbox.cpp.
    mutable std::vector<TzfListBoxItem*> FByIndex;
    mutable std::vector<TzfObject*> FIndexed;
    mutable bool FIndexedIsLaidOut = false;
    mutable const TzfObject* FIndexedContent = nullptr;
    mutable std::uint64_t FIndexedStamp = 0;
    mutable bool FByIndexExact = false;
    mutable bool FIndexMoved = true;

    // What the last vertical layout placed: the children in order, the top
    // of each row and the number of its first item (one more entry each
    // for the end), and the sizes the placing depended on.
    std::vector<TzfObject*> FLaidOut;
    std::vector<float> FRowTops;
    std::vector<std::int32_t> FRowFirst;
    std::int32_t FLaidColumns = -1;
    float FLaidColumnWidth = -1, FLaidItemWidth = -1, FLaidItemHeight = -1;
    // The last layout only added rows below the others, none of which
    // aligns itself: the content grows without its rows being looked at.
    bool FGrewOnly = false;
    // The content's own child-list stamp after the last vertical layout, and
    // after the items appended through AddObject since (0: something else
    // changed the list): the children laid out still lead it.
    std::uint64_t FLaidStamp = 0;
    std::uint64_t FAppendedStamp = 0;
    // The first child the last layout placed, when it placed only rows
    // added below the others (else -1): only their area is repainted.
    std::int32_t FPlacedFrom = -1;
    // The numbers between which selected items may lie; the others are
    // known unselected (FSelLo > FSelHi: none selected).
    mutable std::int32_t FSelLo = 0;
    mutable std::int32_t FSelHi = std::numeric_limits<std::int32_t>::max();
    // Items were numbered again: the selected ones may be anywhere.
    void SelectionMayBeAnywhere() const
    {
        FSelLo = 0;
        FSelHi = std::numeric_limits<std::int32_t>::max();
    }

protected:
    // Set while many items leave at once: each leaves without laying the
    // list out.
    bool FClearing = false;
    // Set by an append just before its layout: the children before it
    // are the ones laid out last time.
    std::int32_t FPlaceFrom = 0;
    // Runs ARealign (which realigns the list) with the rows from child
    // AFrom on placed anew, the others kept, and asks to draw only what
    // that changed: those rows and the bars.
    void RealignFrom(int AFrom, const std::function<void()>& ARealign);

private:

    std::int32_t FItemIndex = 0;
    bool FHideSelectionUnfocused = true;
    bool FShowCheckboxes = false;
    bool FSorted = false;
    bool FMultiSelect = false;
    bool FAlternatingRowBackground = false;
    std::int32_t FColumns = 1;
    float FItemWidth = 0;
    float FItemHeight = 0;
    TzfListStyle FListStyle = TzfListStyle::zfListVertical;
    TzfListType FListType = TzfListType::zfListStandard;
    bool FSelectOnKey = true;
    TzfTimer* FKeyDownTimer = nullptr;
    std::unique_ptr<TzfBrush> FSelectionBrush;
    std::unique_ptr<TzfBrush> FAlternatingRowBrush;
    TzfListBoxItem* FSelectionAnchor = nullptr;
    bool FPressed = false;
    bool FDying = false;
    WideString FTypeAhead;
};

// A list box whose items are made from the strings of Items, one
// TzfListBoxItem (style ItemStyle) per string, following every change of the strings.
class TzfStringListBox : public TzfListBox {
public:
    // "listboxstyle", items "listboxitemstyle", 19 high.
    explicit TzfStringListBox(TComponent* AOwner);
    ~TzfStringListBox() override;

    TzfWideStringList* Items() const { return FItems.get(); }
    // Copies the strings.
    void SetItems(TzfWideStringList* AValue);
    TzfTextAlign TextAlign() const { return FTextAlign; }
    // Rebuilds unless loading; the items keep their own alignment.
    void SetTextAlign(TzfTextAlign AValue);
    const WideString& ItemStyle() const { return FItemStyle; }
    void SetItemStyle(const WideString& AValue) { FItemStyle = AValue; }

    void RebuildList();

    // The string at ItemIndex / replaces it.
    Variant GetData() override;
    void SetData(const Variant& AValue) override;
    // The last update closing rebuilds.
    void EndUpdate() override;

private:
    // Follows the one change of the strings reported since the items were
    // last made: the items appended, inserted, freed or given their new
    // texts there. False when that change cannot be followed (the items
    // then are compared with the strings).
    bool FollowChange(const TzfStringsChange& AChange);
    // A new item for the string at AIndex, after the others.
    TzfListBoxItem* MakeItem(int AIndex);

    std::unique_ptr<TzfWideStringList> FItems;
    TzfTextAlign FTextAlign = TzfTextAlign::zfTextAlignCenter;
    WideString FItemStyle;
    bool FRebuilding = false;
    // The strings' change serial the items last followed.
    std::uint64_t FFollowedSerial = 0;
};

class TzfHorzListBox : public TzfListBox {
public:
    explicit TzfHorzListBox(TComponent* AOwner);
};

class TzfHudListBox : public TzfListBox {
public:
    using TzfListBox::TzfListBox;
};

class TzfHudHorzListBox : public TzfHorzListBox {
public:
    explicit TzfHudHorzListBox(TComponent* AOwner);
};

class TzfHudStringListBox : public TzfStringListBox {
public:
    explicit TzfHudStringListBox(TComponent* AOwner);
};

// ---------------------------------------------------------------- [SECTION] Combo boxes

// The list a combo box drops down: a release over an item chooses it in
// the combo box, and any release closes the drop-down.
class TzfComboListBox : public TzfListBox {
public:
    // Not focusable; the selection shows also without the focus.
    explicit TzfComboListBox(TComponent* AOwner);

    TzfComboBox* OwnerComboBox() const { return FOwnerComboBox; }
    void SetOwnerComboBox(TzfComboBox* AValue) { FOwnerComboBox = AValue; }

    void MouseUp(TMouseButton AButton, TShiftState AShift, float X, float Y) override;
    // While the list is down the arrows only browse it; Enter chooses the
    // item browsed to through the combo box and closes the list, Escape
    // closes it and puts the choice back.
    void KeyDown(TKeyCode& AKey, WideChar& AKeyChar, TShiftState AShift) override;
    // Only while marked for a style lookup.
    void ApplyResource() override;

private:
    friend class TzfComboBox;
    TzfComboBox* FOwnerComboBox = nullptr;
};

// A face showing the selected item of its drop-down list, which a left
// press drops down in a popup below it (a second press closes it). The
// wheel and the arrow keys, Home and End choose on the face itself.
class TzfComboBox : public TzfControl {
public:
    // 100 x 23, focusable, eight rows dropped down; makes its popup (beside
    // it under its parent) and its list (in the popup).
    explicit TzfComboBox(TComponent* AOwner);
    ~TzfComboBox() override;

    // ---- published, in order
    // The list's ItemIndex; -1 without a list.
    int ItemIndex() const;
    // Into the list (scrolling and its own event), then the bound
    // controls, OnChange and a repaint, also for the current index.
    void SetItemIndex(int AValue);
    int DropDownCount() const { return FDropDownCount; }
    void SetDropDownCount(int AValue) { FDropDownCount = AValue; }
    TzfPlacement Placement() const { return FPlacement; }
    void SetPlacement(TzfPlacement AValue) { FPlacement = AValue; }

    TzfPopup* DropDownPopup() const { return FDropDownPopup; }
    TzfComboListBox* DropDownList() const { return FDropDownList; }
    // The list's count; 0 without a list.
    int GetCount() const;

    // Opens the popup under the face with the list focused; closes it when
    // open.
    void DropDown();
    // The list's index as it was when the list dropped down, without an
    // event: a release in the list that chose nothing.
    void RestoreChoice();
    // Closes the open drop-down (a choice made, Escape, a second press).
    void CloseDropDown();
    // The drop-down's height: a row per item up to DropDownCount, at least
    // one.
    float DropDownHeight() const;
    virtual void Clear();

    Variant GetData() override;
    void SetData(const Variant& AValue) override;
    WideString ItemClass() override;
    void AddObject(TzfObject* AObject) override;
    void DesignClick() override;
    void MouseDown(TMouseButton AButton, TShiftState AShift, float X, float Y) override;
    void MouseWheel(TShiftState AShift, int AWheelDelta, bool& AHandled) override;
    void KeyDown(TKeyCode& AKey, WideChar& AKeyChar, TShiftState AShift) override;
    void Realign() override;
    void Notification(TComponent* AComponent, TOperation AOperation) override;
    // Its own children, then the list's stored items.
    void GetChildren(const TGetChildProc& AProc, TComponent* ARoot) override;
    // The popup follows the combo box to its new parent.
    void ChangeParent() override;

    // The "Content" part's paint event: the selected item drawn as in the
    // list.
    void DoContentPaint(TObject* ASender, TzfCanvas* ACanvas, const TzfRect& ARect);

    TNotifyEvent OnChange;

protected:
    void ApplyStyle() override;
    void FreeStyle() override;
    bool Dying() const { return FDying; }

private:
    std::int32_t FDropDownCount = 8;
    TzfPopup* FDropDownPopup = nullptr;
    TzfComboListBox* FDropDownList = nullptr;
    TzfPlacement FPlacement = TzfPlacement::zfPlacementBottom;
    TzfContent* FContentPart = nullptr;
    bool FRealigning = false;
    bool FDying = false;
    std::int32_t FChoiceAtDropDown = -1;
    bool FClosingDropDown = false;
};

// A combo box whose items are made from the strings of Items.
class TzfStringComboBox : public TzfComboBox {
public:
    // "comboboxstyle", items "listboxitemstyle", 19 high.
    explicit TzfStringComboBox(TComponent* AOwner);
    ~TzfStringComboBox() override;

    float ItemHeight() const { return FItemHeight; }
    void SetItemHeight(float AValue);
    TzfWideStringList* Items() const { return FItems.get(); }
    void SetItems(TzfWideStringList* AValue);
    TzfTextAlign TextAlign() const { return FTextAlign; }
    void SetTextAlign(TzfTextAlign AValue);
    const WideString& ItemStyle() const { return FItemStyle; }
    void SetItemStyle(const WideString& AValue) { FItemStyle = AValue; }

    // Keeps a still valid index, else the last item's; no event.
    void RebuildList();

    Variant GetData() override;
    void SetData(const Variant& AValue) override;

private:
    float FItemHeight = 19;
    std::unique_ptr<TzfWideStringList> FItems;
    TzfTextAlign FTextAlign = TzfTextAlign::zfTextAlignCenter;
    WideString FItemStyle;
};

class TzfHudComboBox : public TzfComboBox {
public:
    explicit TzfHudComboBox(TComponent* AOwner);
};

class TzfHudStringComboBox : public TzfStringComboBox {
public:
    explicit TzfHudStringComboBox(TComponent* AOwner);
};

// ---------------------------------------------------------------- [SECTION] Registration

// "Lists", "Items" and "HUD"; after RegisterZfControls.
void RegisterZfListBox(TClassRegistry& ARegistry);
