// controls.cpp - the platform-free side of the controls: parents, bounds,
// alignment, visibility and streaming; the windows themselves are in
// controls_win.cpp (controls_posix.cpp natively).
//
// [SECTION] TControl
// [SECTION] TWinControl
// [SECTION] Registration

#include "framework/controls.h"

#include "framework/class_registry.h"

#include <algorithm>

// ---------------------------------------------------------------- [SECTION] TControl

TControl::TControl(TComponent* AOwner) : TComponent(AOwner) {}

TControl::~TControl()
{
    // A window control's own destructor has already run here, so its window is gone. RemoveControl
    // takes the control out of the parent's list and, if it was aligned, lets its siblings fill
    // the space.
    if (FParent) FParent->RemoveControl(this);
}

void TControl::SetParent(TWinControl* AValue)
{
    // Setting the same parent again keeps both the window and the control's place in the list,
    // which decides the stacking order in Realign.
    if (AValue == FParent) return;
    // A control cannot sit inside itself or its own children.
    for (TWinControl* p = AValue; p; p = p->Parent())
        if (p == this) throw EComponentError(u"Control cannot be its own parent");
    // The window goes first, for it was made as a child of the old parent's window. InsertControl
    // makes a new one at once if the new parent has a window and the control is visible; otherwise
    // HandleNeeded does so later.
    if (auto* self = dynamic_cast<TWinControl*>(this)) self->DestroyHandle();
    // InsertControl does not look for an earlier parent, so the control must leave the old list
    // first to stay in at most one.
    if (FParent) FParent->RemoveControl(this);
    if (AValue) AValue->InsertControl(this);
}

void TControl::SetBounds(std::int32_t ALeft, std::int32_t ATop, std::int32_t AWidth, std::int32_t AHeight)
{
    // Compared before the fields are overwritten; afterwards the old size is lost.
    const bool resized = AWidth != FWidth || AHeight != FHeight;
    FLeft = ALeft;
    FTop = ATop;
    FWidth = AWidth;
    FHeight = AHeight;
    // The parent may answer by calling SetBounds on this control again. An alTop control in a
    // parent 300 wide that is set to width 50 comes back from here with width 300. When the call
    // comes from the parent's own Realign, its FAligning flag ends the nested one at once.
    if (FParent && FAlign != TAlign::alNone && !HasState(csLoading)) FParent->Realign();
    // Runs after the layout, so Resize sees the size the parent settled on and not just the one
    // asked for.
    if (resized && !HasState(csLoading)) Resize();
}

void TControl::SetAlign(TAlign AValue)
{
    if (AValue == FAlign) return;
    FAlign = AValue;
    // Also runs when the new value is alNone: the control keeps its last bounds, and the others
    // take over the space it held.
    if (FParent && !HasState(csLoading)) FParent->Realign();
}

void TControl::SetVisible(bool AValue)
{
    if (AValue == FVisible) return;
    FVisible = AValue;
    // Realign passes over hidden controls, so hiding an aligned one frees its space and showing it
    // claims the space again.
    if (FParent && FAlign != TAlign::alNone && !HasState(csLoading)) FParent->Realign();
}

TComponent* TControl::GetParentComponent() const { return FParent; }

void TControl::SetParentComponent(TComponent* AValue)
{
    // Only a window control can hold controls; a stream nesting a control
    // in anything else leaves it without a parent.
    SetParent(dynamic_cast<TWinControl*>(AValue));
}

// ---------------------------------------------------------------- [SECTION] TWinControl

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) {}

TWinControl::~TWinControl()
{
    // In a destructor, virtual calls stop at this class, so DestroyHandle reaches
    // TWinControl::DestroyWnd here. A class that overrides DestroyWnd has to call DestroyHandle in
    // its own destructor for its version to run.
    DestroyHandle();
    // The children are their owners' to free; they only lose their parent.
    while (!FControls.empty()) {
        TControl* child = FControls.back();
        FControls.pop_back();
        // With no parent left, the child's own destructor later makes no call back into this
        // object.
        child->FParent = nullptr;
    }
}

// Called by SetParent, which has already unlinked the control elsewhere. New controls go to the
// end of the list, so among those on the same side, the one inserted first sits nearest the edge.
void TWinControl::InsertControl(TControl* AControl)
{
    FControls.push_back(AControl);
    AControl->FParent = this;
    if (AControl->Align() != TAlign::alNone && !Loading()) Realign();
    // A visible window child of a control with a window gets its own now.
    if (auto* win = dynamic_cast<TWinControl*>(AControl); win && HandleAllocated() && win->Visible())
        win->HandleNeeded();
}

void TWinControl::RemoveControl(TControl* AControl)
{
    const auto it = std::find(FControls.begin(), FControls.end(), AControl);
    // A control that is not in the list is left alone, its parent link included.
    if (it == FControls.end()) return;
    // Unlinked before the layout, or Realign would still give the leaving control a place.
    FControls.erase(it);
    AControl->FParent = nullptr;
    if (AControl->Align() != TAlign::alNone && !HasState(csDestroying)) Realign();
}

void TWinControl::HandleNeeded()
{
    // Returns at once when the window exists, so callers may ask as often as they like.
    if (FHandle || Loading()) return;
    if (FParent) {
        // The parent's window makes the windows of its visible children,
        // this one among them.
        FParent->HandleNeeded();
        // A visible control usually has its window by now, through the parent's
        // CreateChildHandles. A hidden one was passed over there and goes on to be made below.
        if (FHandle) return;
        // The parent may have made none, as when it is still loading or there is no window system;
        // a child window cannot exist without it.
        if (!FParent->HandleAllocated()) return;
        FParentWindow = FParent->Handle();
    }
    CreateHandle();
}

// The order matters: once the window exists, ClientRect measures the real client area, Realign
// places the children in it, and their windows are then made with their final bounds.
void TWinControl::CreateHandle()
{
    CreateWnd();
    // Natively CreateWnd leaves the handle empty, and the descent through the children ends here.
    if (!FHandle) return;
    Realign();
    CreateChildHandles();
}

void TWinControl::CreateChildHandles()
{
    // A copy: making a window may run handlers that change the list.
    const std::vector<TControl*> children = FControls;
    for (TControl* child : children) {
        auto* win = dynamic_cast<TWinControl*>(child);
        if (!win || !win->Visible() || win->HandleAllocated()) continue;
        if (std::find(FControls.begin(), FControls.end(), child) == FControls.end()) continue;
        // The child's CreateParams reads this as its parent window, so it is set before
        // CreateHandle. That call comes back here for the child's own children, and so the whole
        // visible branch gets its windows from the top down.
        win->FParentWindow = FHandle;
        win->CreateHandle();
    }
}

void TWinControl::DestroyHandle()
{
    // Windows destroys child windows along with their parent, which would leave the children
    // holding dead handles. Going through them first lets each one clear its own FHandle.
    for (TControl* child : FControls)
        if (auto* win = dynamic_cast<TWinControl*>(child)) win->DestroyHandle();
    if (FHandle) DestroyWnd();
}

void TWinControl::SetBounds(std::int32_t ALeft, std::int32_t ATop, std::int32_t AWidth, std::int32_t AHeight)
{
    const bool resized = AWidth != FWidth || AHeight != FHeight;
    // The base stores the bounds and may have the parent correct them, so the window is then moved
    // to the final values. The window must move before Realign, which measures its client area.
    TControl::SetBounds(ALeft, ATop, AWidth, AHeight);
    UpdateWindowBounds();
    if (resized && !Loading()) Realign();
}

void TWinControl::SetVisible(bool AValue)
{
    if (AValue == FVisible) return;
    TControl::SetVisible(AValue);
    // While loading, only the flag is kept; no window is made or shown.
    if (Loading()) return;
    // A child hidden when its parent's window was made has no window yet, so showing it makes one.
    if (AValue && FParent && FParent->HandleAllocated()) HandleNeeded();
    UpdateWindowVisible();
}

void TWinControl::WindowResized(std::int32_t AWidth, std::int32_t AHeight)
{
    // SetBounds stores the size before it moves the window, so the size message that follows
    // brings nothing new and stops here. Without this test Resize would run twice for one change.
    if (AWidth == FWidth && AHeight == FHeight) return;
    FWidth = AWidth;
    FHeight = AHeight;
    Realign();
    Resize();
}

void TWinControl::WindowMoved(std::int32_t ALeft, std::int32_t ATop)
{
    FLeft = ALeft;
    FTop = ATop;
}

// Each side control takes its strip from what is left of the area. In a client area of 200 by 100,
// an alTop control of height 20 gets (0, 0, 200, 20) as left, top, width and height, a following
// alLeft one of width 50 gets (0, 20, 50, 80), and an alClient one gets (50, 20, 150, 80). With
// alLeft first, it would have the full height of 100.
void TWinControl::Realign()
{
    // FAligning stops the calls that the children's SetBounds sends back here during the pass.
    if (FAligning || Loading() || HasState(csDestroying)) return;
    FAligning = true;
    TRect area = ClientRect();
    // The client ones take what the sides left, in one pass after them.
    std::vector<TControl*> clients;
    const std::vector<TControl*> children = FControls;
    for (TControl* c : children) {
        if (!c->Visible() || c->Align() == TAlign::alNone) continue;
        // Only the size across the side is kept from the control: the height for top and bottom,
        // the width for left and right. The area sets the other.
        const std::int32_t w = c->Width(), h = c->Height();
        switch (c->Align()) {
        case TAlign::alTop:
            c->SetBounds(area.Left, area.Top, area.Right - area.Left, h);
            area.Top += h;
            break;
        case TAlign::alBottom:
            c->SetBounds(area.Left, area.Bottom - h, area.Right - area.Left, h);
            area.Bottom -= h;
            break;
        case TAlign::alLeft:
            c->SetBounds(area.Left, area.Top, w, area.Bottom - area.Top);
            area.Left += w;
            break;
        case TAlign::alRight:
            c->SetBounds(area.Right - w, area.Top, w, area.Bottom - area.Top);
            area.Right -= w;
            break;
        default: clients.push_back(c); break;
        }
    }
    // Several client controls all get the same rectangle, one over another. Sides that together
    // exceed the area would make it negative, so the size stops at zero.
    for (TControl* c : clients)
        c->SetBounds(area.Left, area.Top, std::max(0, area.Right - area.Left), std::max(0, area.Bottom - area.Top));
    FAligning = false;
}

void TWinControl::GetChildren(const TGetChildProc& AProc, TComponent* ARoot)
{
    const std::vector<TControl*> children = FControls;
    // Controls parented here but owned by another component are not reported to ARoot's stream.
    for (TControl* c : children)
        if (c->Owner() == ARoot) AProc(c);
}

void TWinControl::Loaded()
{
    TControl::Loaded();
    // SetBounds, SetAlign and SetVisible skip the layout during loading; this one pass covers them
    // all.
    Realign();
}

void TWinControl::MouseDown(TMouseButton AButton, TShiftState AShift, std::int32_t X, std::int32_t Y)
{
    OnMouseDown(this, AButton, AShift, X, Y);
}

void TWinControl::MouseUp(TMouseButton AButton, TShiftState AShift, std::int32_t X, std::int32_t Y)
{
    OnMouseUp(this, AButton, AShift, X, Y);
}

void TWinControl::MouseMove(TShiftState AShift, std::int32_t X, std::int32_t Y) { OnMouseMove(this, AShift, X, Y); }

// The key is passed by reference: on Windows, a handler that sets it to 0 keeps the message from
// the default handling.
void TWinControl::KeyDown(TKeyCode& AKey, TShiftState AShift) { OnKeyDown(this, AKey, AShift); }

void TWinControl::KeyUp(TKeyCode& AKey, TShiftState AShift) { OnKeyUp(this, AKey, AShift); }

void TWinControl::KeyPress(WideChar& AKey) { OnKeyPress(this, AKey); }

// The platform's styles of a control's window (controls_win.cpp).
void SetControlWindowStyles(TCreateParams& AParams);

void TWinControl::CreateParams(TCreateParams& AParams)
{
    AParams.Caption = FCaption;
    AParams.X = FLeft;
    AParams.Y = FTop;
    AParams.Width = FWidth;
    AParams.Height = FHeight;
    AParams.WndParent = FParentWindow;
    // Comes last, as the Windows version reads WndParent to choose between a child and a popup
    // style.
    SetControlWindowStyles(AParams);
}

void TWinControl::SetCaption(const WideString& AValue)
{
    if (AValue == FCaption) return;
    FCaption = AValue;
    UpdateWindowCaption();
}

// ---------------------------------------------------------------- [SECTION] Registration

static const TEnumInfo& AlignInfo()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const TEnumInfo info = TEnumInfo::Of<TAlign>(u"TAlign",
        { FW_ENUM_ENTRY(TAlign, alNone), FW_ENUM_ENTRY(TAlign, alTop), FW_ENUM_ENTRY(TAlign, alBottom),
            FW_ENUM_ENTRY(TAlign, alLeft), FW_ENUM_ENTRY(TAlign, alRight), FW_ENUM_ENTRY(TAlign, alClient) });
    return info;
}

void RegisterFrameworkControls(TClassRegistry& ARegistry)
{
    auto c = ARegistry.AddClass<TControl, TComponent>(u"TControl");
    c.Property(u"Left", &TControl::Left, &TControl::SetLeft);
    c.Property(u"Top", &TControl::Top, &TControl::SetTop);
    c.Property(u"Width", &TControl::Width, &TControl::SetWidth);
    c.Property(u"Height", &TControl::Height, &TControl::SetHeight);
    // The defaults given here and below match the initial values of FAlign, FVisible and FCursor
    // in TControl; change them together.
    c.Property(u"Align", &TControl::Align, &TControl::SetAlign, AlignInfo()).Default(TAlign::alNone);
    c.Property(u"Visible", &TControl::Visible, &TControl::SetVisible).Default(true);
    c.Property(u"Cursor", &TControl::CursorValue, &TControl::SetCursorValue, CursorIdents()).Default(crDefault);
    c.Event(u"OnResize", &TControl::OnResize);
    auto w = ARegistry.AddClass<TWinControl, TControl>(u"TWinControl");
    w.Event(u"OnMouseDown", &TWinControl::OnMouseDown);
    w.Event(u"OnMouseUp", &TWinControl::OnMouseUp);
    w.Event(u"OnMouseMove", &TWinControl::OnMouseMove);
    w.Event(u"OnKeyDown", &TWinControl::OnKeyDown);
    w.Event(u"OnKeyUp", &TWinControl::OnKeyUp);
    w.Event(u"OnKeyPress", &TWinControl::OnKeyPress);
    w.Event(u"OnEnter", &TWinControl::OnEnter);
    w.Event(u"OnExit", &TWinControl::OnExit);
    ARegistry.AddClass<TCustomControl, TWinControl>(u"TCustomControl");
}
