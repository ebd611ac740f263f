// zf_controls_windows.cpp - window frames, panels, status and tool bars,
// the selection item and the popup box, with their classes' registration.
//
// [SECTION] Windows
// [SECTION] Panels and bars
// [SECTION] Selection item
// [SECTION] Popup box
// [SECTION] Registration

#include "gui/controls/zf_controls.h"
#include "gui/controls/zf_controls_internal.h"

#include <cmath>

const TEnumInfo& TzfCloseAlignInfo()
{
    static const TEnumInfo info = TEnumInfo::Of<TzfCloseAlign>(u"TzfCloseAlign", {
        FW_ENUM_ENTRY(TzfCloseAlign, zfButtonAlignLeft),
        FW_ENUM_ENTRY(TzfCloseAlign, zfButtonAlignRight),
    });
    return info;
}

namespace {

// The part of the current style by that name when it is a visual object.
TzfVisualObject* VisualPart(TzfControl& AControl, WideStringView AName)
{
    TzfObject* part = AControl.FindResource(AName);
    return part ? part->GetVisual() : nullptr;
}

// The parts' states are set while the style is bound, so a switch of them
// applies the style again from scratch: a new clone starts from the
// entry's states, which the binding then changes.
void StoreAndRestyle(TzfControl& AControl, bool& AField, bool AValue)
{
    if (AValue == AField) return;
    AField = AValue;
    AControl.SetResource(AControl.Resource());
}

// A part shown only with the caption: a designer does not see it either.
void ShowWithCaption(TzfVisualObject& APart, bool AShowCaption)
{
    APart.SetVisible(AShowCaption);
    APart.SetDesignHide(!AShowCaption);
}

} // namespace

// ---------------------------------------------------------------- [SECTION] Windows

TzfWindow::TzfWindow(TComponent* AOwner) : TzfTextControl(AOwner)
{
    SetWidth(200);
    SetHeight(200);
    SetAutoTranslate(true);
    SetHitTest(false);
    SetTextAlign(TzfTextAlign::zfTextAlignNear);
}

void TzfWindow::SetShowCloseButton(bool AValue) { StoreAndRestyle(*this, FShowCloseButton, AValue); }

void TzfWindow::SetShowSizeGrip(bool AValue) { StoreAndRestyle(*this, FShowSizeGrip, AValue); }

void TzfWindow::ApplyStyle()
{
    TzfTextControl::ApplyStyle();
    if (TzfVisualObject* close = VisualPart(*this, u"close")) {
        close->SetVisible(FShowCloseButton);
        if (auto* button = dynamic_cast<TzfCloseButton*>(close)) {
            // Asked at each click, so that a handler given after the style
            // was bound counts too: the window's handler decides (the form
            // is not closed behind it), else the form closes. The part is
            // the window's own and goes with it.
            button->SetCloseForm(false);
            button->OnClick = TNotifyEvent([this](TObject* ASender) {
                if (OnCloseClick) {
                    const TNotifyEvent handler = OnCloseClick;
                    handler(ASender);
                } else if (GetScene()) {
                    if (TCustomForm* form = zfOwnerForm(*this)) form->Close();
                }
            });
        }
    }
    if (TzfVisualObject* grip = VisualPart(*this, u"sizegrip")) grip->SetVisible(FShowSizeGrip);
}

TzfHudWindow::TzfHudWindow(TComponent* AOwner)
    : TzfWindow(AOwner), FFill(std::make_unique<TzfBrush>(TzfBrushStyle::zfBrushSolid, 0xEACACACAu)),
      FStroke(std::make_unique<TzfBrush>(TzfBrushStyle::zfBrushSolid, 0x5B000000u))
{
    FFill->OnChanged = TNotifyEvent([this](TObject*) { Restyle(); });
    FStroke->OnChanged = TNotifyEvent([this](TObject*) { Restyle(); });
    Font()->SetStyle(TzfFontStyle::zfFontBold);
}

TzfHudWindow::~TzfHudWindow()
{
    FFill->OnChanged.Clear();
    FStroke->OnChanged.Clear();
}

void TzfHudWindow::Restyle()
{
    if (!HasState(csLoading)) ApplyStyle();
}

void TzfHudWindow::SetDisableShadowOnOSX(bool AValue) { StoreAndRestyle(*this, FDisableShadowOnOSX, AValue); }

void TzfHudWindow::SetFill(TzfBrush* AValue) { FFill->Assign(AValue); }

void TzfHudWindow::SetStroke(TzfBrush* AValue) { FStroke->Assign(AValue); }

void TzfHudWindow::SetStrokeThickness(float AValue)
{
    if (AValue == FStrokeThickness) return;
    FStrokeThickness = AValue;
    Restyle();
}

void TzfHudWindow::SetStrokeCap(TzfStrokeCap AValue)
{
    if (AValue == FStrokeCap) return;
    FStrokeCap = AValue;
    Restyle();
}

void TzfHudWindow::SetStrokeDash(TzfStrokeDash AValue)
{
    if (AValue == FStrokeDash) return;
    FStrokeDash = AValue;
    Restyle();
}

void TzfHudWindow::SetStrokeJoin(TzfStrokeJoin AValue)
{
    if (AValue == FStrokeJoin) return;
    FStrokeJoin = AValue;
    Restyle();
}

void TzfHudWindow::SetCloseAlign(TzfCloseAlign AValue)
{
    if (AValue == FButtonAlign) return;
    FButtonAlign = AValue;
    Restyle();
}

void TzfHudWindow::SetShowCaption(bool AValue)
{
    if (AValue == FShowCaption) return;
    FShowCaption = AValue;
    Restyle();
}

void TzfHudWindow::ApplyStyle()
{
    TLiveness self(this);
    TzfWindow::ApplyStyle();
    if (!self.Alive()) return;
    if (auto* close = dynamic_cast<TzfCloseButton*>(FindResource(u"close"))) {
        close->SetAlign(FButtonAlign == TzfCloseAlign::zfButtonAlignRight ? TzfAlign::vaRight : TzfAlign::vaLeft);
        // A close button hidden by ShowCloseButton stays hidden.
        if (close->Visible()) ShowWithCaption(*close, FShowCaption);
    }
    if (auto* back = dynamic_cast<TzfShape*>(FindResource(u"back"))) back->SetFill(FFill.get());
    if (auto* stroke = dynamic_cast<TzfShape*>(FindResource(u"stroke"))) {
        stroke->SetStroke(FStroke.get());
        stroke->SetStrokeThickness(FStrokeThickness);
        stroke->SetStrokeCap(FStrokeCap);
        stroke->SetStrokeDash(FStrokeDash);
        stroke->SetStrokeJoin(FStrokeJoin);
        const float t = FStrokeThickness;
        stroke->Margins()->SetRect(zfRect(t, t, t, t));
    }
    if (TzfVisualObject* caption = VisualPart(*this, u"caption")) {
        const float t = FStrokeThickness;
        caption->SetHeight(t + 20);
        caption->Padding()->SetRect(zfRect(t, t, t, 0));
        ShowWithCaption(*caption, FShowCaption);
    }
    if (TzfVisualObject* text = VisualPart(*this, u"text")) ShowWithCaption(*text, FShowCaption);
}

// ---------------------------------------------------------------- [SECTION] Panels and bars

TzfPanel::TzfPanel(TComponent* AOwner) : TzfControl(AOwner)
{
    SetWidth(120);
    SetHeight(100);
}

TzfStatusBar::TzfStatusBar(TComponent* AOwner) : TzfControl(AOwner)
{
    SetWidth(50);
    SetHeight(22);
    SetAlign(TzfAlign::vaBottom);
}

void TzfStatusBar::SetShowSizeGrip(bool AValue) { StoreAndRestyle(*this, FShowSizeGrip, AValue); }

void TzfStatusBar::ApplyStyle()
{
    TzfControl::ApplyStyle();
    TzfVisualObject* grip = VisualPart(*this, u"sizegrip");
    if (!grip) return;
    grip->SetVisible(FShowSizeGrip);
    // A style's parts are locked and take no mouse; the scene must find
    // the grip under a press to resize the window from it.
    IzfScene* scene = GetScene();
    if (scene && !scene->GetDesignTime()) {
        grip->SetLocked(false);
        grip->SetHitTest(true);
    }
}

TzfToolBar::TzfToolBar(TComponent* AOwner) : TzfControl(AOwner)
{
    SetWidth(50);
    SetHeight(40);
    SetAlign(TzfAlign::vaTop);
}

// ---------------------------------------------------------------- [SECTION] Selection item

TzfSelectionItem::TzfSelectionItem(TComponent* AOwner) : TzfControl(AOwner)
{
    SetWidth(50);
    SetHeight(50);
    SetHitTest(false);
}

void TzfSelectionItem::PaintChildren()
{
    if (HasState(csDesigning)) return;
    TzfControl::PaintChildren();
}

// ---------------------------------------------------------------- [SECTION] Popup box

TzfPopupBox::TzfPopupBox(TComponent* AOwner)
    : TzfCustomButton(AOwner), FItems(std::make_unique<TzfWideStringList>()),
      FPopupMenu(std::make_unique<TPopupMenu>(nullptr))
{
    SetWidth(80);
    SetHeight(21);
    SetCanFocused(true);
    FItems->OnChange = TNotifyEvent([this](TObject*) { DoItemsChanged(); });
}

TzfPopupBox::~TzfPopupBox() { FItems->OnChange.Clear(); }

void TzfPopupBox::SetItems(TzfWideStrings* AValue)
{
    if (AValue) FItems->Assign(*AValue);
}

void TzfPopupBox::DoItemsChanged() { Repaint(); }

// An index past the items would read beyond them: it is taken as none, as
// an index into no items is.
void TzfPopupBox::SetItemIndex(int AValue)
{
    if (AValue == FItemIndex) return;
    FItemIndex = AValue;
    if (AValue >= 0 && AValue < FItems->Count()) {
        SetText(FItems->Get(AValue));
    } else {
        SetText(u"");
        FItemIndex = -1;
    }
    OnChange(this);
}

// Applying the style translates the text, as for every text control: the
// translation of an item still stands for that item, or a translated
// program would lose the choice at every first paint. While a translation
// is being reset, Translate gives the translated text's source back.
int TzfPopupBox::IndexOfText(const WideString& AText) const
{
    int index = FItems->IndexOf(AText);
    if (index >= 0 || AText.empty()) return index;
    index = FItems->IndexOf(Translate(AText));
    if (index >= 0) return index;
    for (int i = 0; i < FItems->Count(); ++i)
        if (Translate(FItems->Get(i)) == AText) return i;
    return -1;
}

void TzfPopupBox::SetText(const WideString& AValue)
{
    WideString text = AValue;
    if (FItems->Count() == 0) {
        FItemIndex = -1;
        text.clear();
    } else {
        FItemIndex = IndexOfText(text);
        if (FItemIndex < 0) text.clear();
    }
    TzfCustomButton::SetText(text);
}

Variant TzfPopupBox::GetData() { return Variant(GetText()); }

void TzfPopupBox::SetData(const Variant& AValue)
{
    if (!zfBindNotify(OnChange, AValue)) SetItemIndex(FItems->IndexOf(AValue.ToString()));
}

void TzfPopupBox::Click()
{
    TLiveness self(this);
    TzfCustomButton::Click();
    if (self.Alive()) DoPopup();
}

void TzfPopupBox::DoPopup()
{
    TMenuItem* root = FPopupMenu->Items();
    root->Clear();
    const int count = FItems->Count();
    for (int i = 0; i < count; ++i) {
        auto* entry = new TMenuItem(nullptr);
        entry->SetCaption(FItems->Get(i));
        entry->SetEnabled(true);
        entry->SetChecked(i == FItemIndex);
        // The handler may free the box: nothing is touched after it.
        entry->OnClick = TNotifyEvent([this, i](TObject*) { SetItemIndex(i); });
        root->Add(entry);
    }
    IzfScene* scene = GetScene();
    if (!scene) return;
    const float y = std::trunc(Height() / 2 - static_cast<float>((count * 20) / 2));
    const TzfPoint screen = scene->LocalToScreen(LocalToAbsolute(zfPoint(0, y)));
    FPopupMenu->SetPopupComponent(this);
    FPopupMenu->Popup(static_cast<int>(zfRound(screen.x)), static_cast<int>(zfRound(screen.y)));
}

// ---------------------------------------------------------------- [SECTION] Registration

void RegisterZfControlsWindows(TClassRegistry& ARegistry)
{
    using W = TzfWindow;
    // Not listed for the designers, nor is the layer window; the HUD
    // windows' properties stand on it, so the class registry has it.
    auto window = ARegistry.AddClass<W, TzfTextControl>(u"TzfWindow");
    window.Override<bool>(u"HitTest").Default(false);
    window.Property(u"ShowCloseButton", &W::ShowCloseButton, &W::SetShowCloseButton).Default(true);
    window.Property(u"ShowSizeGrip", &W::ShowSizeGrip, &W::SetShowSizeGrip).Default(true);
    window.Event(u"OnCloseClick", &W::OnCloseClick);
    window.Property(u"AutoTranslate", &W::AutoTranslate, &W::SetAutoTranslate).Default(true);
    TextProperties<W>(window);

    using H = TzfHudWindow;
    auto hud = ARegistry.AddClass<H, W>(u"TzfHudWindow", u"HUD");
    hud.Property(u"DisableShadowOnOSX", &H::DisableShadowOnOSX, &H::SetDisableShadowOnOSX).Default(true);
    // The constructor's side is the one a stream may leave out, so that
    // every ButtonAlign reloads as it was saved.
    hud.Property(u"ButtonAlign", &H::ButtonAlign, &H::SetCloseAlign, TzfCloseAlignInfo())
        .Default(TzfCloseAlign::zfButtonAlignRight);
    hud.SubObject(u"Fill", &H::Fill, &H::SetFill);
    hud.SubObject(u"Stroke", &H::Stroke, &H::SetStroke);
    hud.Property(u"StrokeThickness", &H::StrokeThickness, &H::SetStrokeThickness).StoredWhen([](const H& A) {
        return A.StrokeThickness() != 1;
    });
    hud.Property(u"StrokeCap", &H::StrokeCap, &H::SetStrokeCap, TzfStrokeCapInfo()).Default(TzfStrokeCap::zfCapFlat);
    hud.Property(u"StrokeDash", &H::StrokeDash, &H::SetStrokeDash, TzfStrokeDashInfo())
        .Default(TzfStrokeDash::zfDashSolid);
    hud.Property(u"StrokeJoin", &H::StrokeJoin, &H::SetStrokeJoin, TzfStrokeJoinInfo())
        .Default(TzfStrokeJoin::zfJoinMiter);
    hud.Property(u"ShowCaption", &H::ShowCaption, &H::SetShowCaption).Default(true);
    ARegistry.AddClass<TzfLayerWindow, H>(u"TzfLayerWindow");

    ARegistry.AddClass<TzfPanel, TzfControl>(u"TzfPanel", u"Controls");
    ARegistry.AddClass<TzfHudPanel, TzfPanel>(u"TzfHudPanel", u"HUD");

    using S = TzfStatusBar;
    auto status = ARegistry.AddClass<S, TzfControl>(u"TzfStatusBar", u"Tool and Status");
    status.Override<TzfAlign>(u"Align").Default(TzfAlign::vaBottom);
    status.Property(u"ShowSizeGrip", &S::ShowSizeGrip, &S::SetShowSizeGrip).NoDefault();
    ARegistry.AddClass<TzfHudStatusBar, S>(u"TzfHudStatusBar", u"HUD");

    auto tool = ARegistry.AddClass<TzfToolBar, TzfControl>(u"TzfToolBar", u"Tool and Status");
    tool.Override<TzfAlign>(u"Align").Default(TzfAlign::vaTop);

    // A part of styles: streams make it, the designers do not offer it.
    auto selection = ARegistry.AddClass<TzfSelectionItem, TzfControl>(u"TzfSelectionItem");
    selection.Override<bool>(u"HitTest").Default(false);

    using P = TzfPopupBox;
    auto popup = ARegistry.AddClass<P, TzfCustomButton>(u"TzfPopupBox", u"Boxes");
    popup.Override<WideString>(u"Text").NotStored();
    popup.Property(u"BindingSource", &P::BindingSource, &P::SetBindingSource);
    popup.SubObject(u"Items", &P::Items, &P::SetItems);
    popup.Property(u"ItemIndex", &P::ItemIndex, &P::SetItemIndex).NoDefault();
    popup.Event(u"OnChange", &P::OnChange);
    ARegistry.AddClass<TzfHudPopupBox, P>(u"TzfHudPopupBox", u"HUD");
}
