// combo_owner.h - the form the popup window tests open drop-down lists on,
// and the real clicks and checks they share: a borderless form at
// (300, 200) with a panel holding a string combo box, a button after it in
// the tab order, and an empty area at the bottom.
#pragma once

#include "framework/forms.h"
#include "framework/win.h"
#include "gui/controls/zf_controls.h"
#include "gui/controls/zf_layouts.h"
#include "gui/controls/zf_listbox.h"
#include "gui/core/zf_scene.h"
#include "gui/core/zf_scene_anim.h"
#include "tests/support/scene_form.h"
#include "tests/support/window_input.h"

#include <gtest/gtest.h>

inline POINT ScreenCentre(TzfVisualObject& AObject)
{
    return ScreenPoint(AObject, AObject.Width() / 2, AObject.Height() / 2);
}

struct TComboOwner : TSceneForm {
    TComboOwner() : TSceneForm(300, 200, 400, 260)
    {
        Panel = new TzfLayout(Form);
        Panel->SetBounds(20, 20, 360, 60);
        Panel->SetParent(Root);
        Combo = NewCombo(*Panel, 10, 10);
        Next = new TzfButton(Form);
        Next->SetText(u"Next");
        Next->SetBounds(20, 120, 90, 24);
        Next->SetParent(Root);
        Form->Show();
        SettleInput();
    }

    // A combo box of four product names at (X, Y) of AParent, nothing chosen.
    TzfStringComboBox* NewCombo(TzfObject& AParent, float X, float Y)
    {
        auto* combo = new TzfStringComboBox(Form);
        combo->SetParent(&AParent);
        combo->SetBounds(X, Y, 170, 23);
        for (const char16_t* s : { u"CAD Ornel", u"CAD Pelta", u"CAD Ornel PRO", u"CAD Ornel Demo" })
            combo->Items()->Add(s);
        combo->SetDropDownCount(4);
        return combo;
    }

    void Activate()
    {
        SetForegroundWindow(Window());
        SetActiveWindow(Window());
        SettleInput();
    }

    // A point of the form where nothing lies.
    POINT Empty() const { return POINT { 300 + 300, 200 + 230 }; }
    HWND SceneWindow() const { return static_cast<HWND>(Scene->Handle()); }

    TzfLayout* Panel;
    TzfStringComboBox* Combo;
    TzfButton* Next;
};

// The owner with its combo box showing the first name, active.
struct TChosenComboOwner : TComboOwner {
    TChosenComboOwner()
    {
        Combo->SetItemIndex(0);
        Activate();
    }
};

// A popup that does not stay open (a flyout), AWidth x AHeight, coloured
// AColour, placed at ATarget, under AParent until it opens.
inline TzfPopup* NewFlyout(TComponent* AOwner, TzfObject& AParent, TzfVisualObject* ATarget, float AWidth,
                           float AHeight, const char16_t* AColour)
{
    auto* popup = new TzfPopup(AOwner);
    popup->SetBounds(0, 0, AWidth, AHeight);
    popup->SetPlacementTarget(ATarget);
    popup->SetParent(&AParent);
    auto* back = new TzfRectangle(popup);
    back->SetBounds(0, 0, AWidth, AHeight);
    back->Fill()->SetColor(AColour);
    back->SetParent(popup);
    return popup;
}

// Counts the steps of an animation (a closing fade given to a drop-down).
class TCountingAnimation : public TzfAnimation {
public:
    using TzfAnimation::TzfAnimation;
    int Steps = 0;

protected:
    void ProcessAnimation() override { ++Steps; }
};

inline HWND PopupWindow(TzfPopup* APopup)
{
    return APopup->PopupForm() ? static_cast<HWND>(APopup->PopupForm()->Handle()) : nullptr;
}

inline bool Shown(TzfPopup* APopup)
{
    return APopup && APopup->IsOpen() && APopup->PopupForm() && IsWindowVisible(PopupWindow(APopup));
}

// Closed and its window off the screen.
inline bool Gone(TzfPopup* APopup, HWND AWindow)
{
    return !APopup->IsOpen() && (!IsWindow(AWindow) || !IsWindowVisible(AWindow));
}

// The screen point of item AIndex of ACombo's open list.
inline POINT ItemPoint(TzfStringComboBox& ACombo, int AIndex)
{
    RECT r {};
    GetWindowRect(PopupWindow(ACombo.DropDownPopup()), &r);
    return POINT { r.left + 40, r.top + static_cast<LONG>(ACombo.ItemHeight() * (AIndex + 0.5f)) };
}

// The list of ACombo opened by a real click on its face; its window, or
// nullptr (and a failure) when it did not open.
inline HWND OpenList(TzfStringComboBox& ACombo)
{
    SendClickAt(ScreenPoint(ACombo, 85, 11));
    TzfPopup* popup = ACombo.DropDownPopup();
    if (!SettleUntil([&] { return Shown(popup); })) {
        ADD_FAILURE() << "the list did not open";
        return nullptr;
    }
    return PopupWindow(popup);
}
