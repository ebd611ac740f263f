// demo_brush.cpp - the design demo's "brush" page: the brush dialog shown
// modally on a sample brush and driven by posted input (a colour picked on
// the square, a number typed into a box, a tab chosen), closed once with
// OK (the brush changed; on the way the bitmap tab's Select... opens the
// bitmap editor) and once with Cancel (the brush as it was); then
// a colour button whose click opens the same dialog through the hook the
// design library installs; last the shared designer listing a sample
// rectangle's brushes and giving one the scene's brush resource. Writes
// brush_dialog_solid.png, brush_dialog_gradient.png,
// brush_designer_resources.png and brush_designer_again.png (the shared
// designer opened twice more, as tall as before) beside the program.

#include "gui/controls/zf_listbox.h"
#include "gui/controls/zf_objects.h"
#include "gui/controls/zf_textbox.h"
#include "gui/design/zf_colors.h"
#include "gui/design/zf_dsgn_bmp.h"
#include "gui/design/zf_dsgn.h"
#include "tests/gui/controls/demo_window.h"
#include "tests/gui/design/design_demo.h"

#include <cstdio>
#include <functional>
#include <string>

namespace {

std::string Hex(TzfColor AColor) { return WideToUtf8(zfColorToStr(AColor)); }

// Drives the scene of an editor's form the way TDemoWindow drives its own
// window: mouse messages to the window under the point, keys to the one
// holding the keyboard focus, each step settled.
class TDesignerDriver {
public:
    explicit TDesignerDriver(TzfBrushDesign& AForm) : Scene(*AForm.zfBrushDesigner) {}
    explicit TDesignerDriver(TzfScene& AScene) : Scene(AScene) {}

    HWND Window() const { return static_cast<HWND>(Scene.Handle()); }
    static void Settle() { SettleInput(); }
    // A mouse message at the scene point P, to the window under it.
    void Mouse(UINT AMsg, WPARAM AKeys, const TzfPoint& P) const
    {
        POINT at{LONG(P.x), LONG(P.y)};
        ClientToScreen(Window(), &at);
        PostMouseAndSettle(AMsg, AKeys, at);
    }
    void PressAt(const TzfPoint& P) const
    {
        for (UINT msg : {UINT(WM_MOUSEMOVE), UINT(WM_LBUTTONDOWN), UINT(WM_LBUTTONUP)})
            Mouse(msg, msg == WM_LBUTTONDOWN ? MK_LBUTTON : 0, P);
    }
    void Click(TzfVisualObject& A) const { PressAt(TDemoWindow::Middle(A)); }
    // A click at the fractions (AX, AY) of A's width and height.
    void ClickAt(TzfVisualObject& A, float AX, float AY) const
    {
        PressAt(A.LocalToAbsolute(zfPoint(A.Width() * AX, A.Height() * AY)));
    }
    // A press at AFrom, one move to ATo and the release there.
    void Drag(const TzfPoint& AFrom, const TzfPoint& ATo) const
    {
        Mouse(WM_MOUSEMOVE, 0, AFrom);
        Mouse(WM_LBUTTONDOWN, MK_LBUTTON, AFrom);
        Mouse(WM_MOUSEMOVE, MK_LBUTTON, ATo);
        Mouse(WM_LBUTTONUP, 0, ATo);
    }
    static void Key(WPARAM AKey) { PressKey(AKey); }
    // Replaces a box's text by ATyped and commits it with Enter.
    void TypeInto(TzfTextBox& ABox, const wchar_t* ATyped) const
    {
        Click(ABox);
        Key(VK_END);
        for (size_t i = ABox.GetText().size(); i > 0; --i) Key(VK_BACK);
        TypeChars(ATyped);
        Key(VK_RETURN);
    }
    bool Picture(const char16_t* AFileName) const
    {
        SettleAnimations();
        InvalidateRect(Window(), nullptr, FALSE);
        Settle();
        TzfCanvas* canvas = Scene.GetCanvas();
        TzfBitmap picture(canvas->Width(), canvas->Height());
        canvas->SaveToBits(picture.Bits());
        const WideString file = ExePath() + AFileName;
        if (!picture.SaveToFile(file, u"")) {
            std::fprintf(stderr, "%s was not written\n", WideToUtf8(AFileName).c_str());
            return false;
        }
        std::printf("wrote %s\n", WideToUtf8(file).c_str());
        return true;
    }

    TzfScene& Scene;
};

// The script a modal designer runs once its loop is going: started from a
// one-shot timer of the loop, so the form is shown and its loop turns.
std::function<void(TzfBrushDesign&)> PendingScript;
TzfBrushDesign* ScriptedForm = nullptr;

void CALLBACK RunPendingScript(HWND, UINT, UINT_PTR AId, DWORD)
{
    KillTimer(nullptr, AId);
    auto script = std::move(PendingScript);
    PendingScript = nullptr;
    try {
        if (script && ScriptedForm) script(*ScriptedForm);
    } catch (const Exception& e) {
        std::fprintf(stderr, "the script failed: %s\n", e.what());
        ScriptedForm->SetModalResult(mrAbort);
    } catch (...) {
        ScriptedForm->SetModalResult(mrAbort);
    }
}

// Presses the open bitmap editor's OK.
void CALLBACK ClickBitmapEditorOk(HWND, UINT, UINT_PTR AId, DWORD)
{
    // On a busy machine the timer may come before the editor is shown: it
    // then tries again at its next tick.
    if (!zfBitmapEditor || !zfBitmapEditor->Visible()) return;
    KillTimer(nullptr, AId);
    TDesignerDriver d(*zfBitmapEditor->zfScene1);
    d.Settle();
    d.Click(*zfBitmapEditor->btnOk);
}

// Every modal designer from now on runs AScript inside its modal loop.
void Script(std::function<void(TzfBrushDesign&)> AScript)
{
    PendingScript = std::move(AScript);
    SetBrushDesignModalRunner([](TzfBrushDesign& AForm) {
        ScriptedForm = &AForm;
        SetTimer(nullptr, 0, 50, RunPendingScript);
        const TModalResult result = AForm.ShowModal();
        ScriptedForm = nullptr;
        return result;
    });
}

bool Check(bool AHeld, const char* AWhat)
{
    std::printf("%s: %s\n", AHeld ? "ok" : "FAILED", AWhat);
    return AHeld;
}

int RunBrushPage()
{
    bool ok = true;
    TzfBrush brush(TzfBrushStyle::zfBrushSolid, 0xFF3060A0u);

    // OK: a colour picked on the square, the red byte typed, then the
    // gradient tab with its first stop coloured from the square.
    TzfColor solidSeen = 0;
    bool bitmapTaken = false;
    bool angleTurned = false;
    Script([&](TzfBrushDesign& AForm) {
        TDesignerDriver d(AForm);
        d.Settle();
        d.ClickAt(*AForm.solidQuad, 0.8f, 0.3f);
        std::printf("picked on the square: %s\n", Hex(AForm.Brush()->Color()).c_str());
        d.TypeInto(*AForm.textSolidR, L"200");
        solidSeen = AForm.Brush()->Color();
        std::printf("red typed: %s (box shows %s)\n", Hex(solidSeen).c_str(),
                    WideToUtf8(AForm.textSolidHex->GetText()).c_str());
        ok &= d.Picture(u"brush_dialog_solid.png");
        // The bitmap tab: Select... opens the bitmap editor, whose OK
        // (clicked from a timer of its own modal loop) hands its picture on.
        d.Click(*AForm.tabBitmap);
        SetTimer(nullptr, 0, 100, ClickBitmapEditorOk);
        d.Click(*AForm.btnSelectBitmap);
        const TzfBitmap* picked = AForm.Brush()->Bitmap()->Bitmap();
        bitmapTaken = picked && picked->Width() == AForm.bitmapImage->Bitmap()->Width();
        std::printf("bitmap from the editor: %d x %d\n", picked ? picked->Width() : 0, picked ? picked->Height() : 0);
        d.Click(*AForm.tabGradient);
        d.ClickAt(*AForm.gradQuad, 0.9f, 0.5f);
        // The dial turned up and to the right: 45 degrees, corner to corner.
        const TzfPoint centre = TDemoWindow::Middle(*AForm.gradAngle);
        d.Drag(centre, zfPoint(centre.x + 15, centre.y - 15));
        const TzfGradient* g = AForm.Brush()->Gradient();
        std::printf("angle %g: start (%g, %g), stop (%g, %g)\n", AForm.gradAngle->Value(), g->StartPosition()->X(),
                    g->StartPosition()->Y(), g->StopPosition()->X(), g->StopPosition()->Y());
        angleTurned = AForm.gradAngle->Value() == 45 && g->StartPosition()->Y() > 0.99f && g->StopPosition()->X() > 0.99f;
        ok &= d.Picture(u"brush_dialog_gradient.png");
        d.Click(*AForm.btnOK);
    });
    TzfBrushDialog dialog(nullptr);
    dialog.SetBrush(&brush);
    dialog.SetDialogLeft(80);
    dialog.SetDialogTop(60);
    const bool confirmed = dialog.Execute();
    ok &= Check(confirmed, "the dialog closed with OK");
    ok &= Check(((solidSeen >> 16) & 0xFFu) == 200, "the typed red byte reached the brush");
    ok &= Check(bitmapTaken, "the bitmap editor's OK gave the brush its picture");
    ok &= Check(angleTurned, "turning the dial to 45 degrees runs the gradient corner to corner");
    if (confirmed) brush.Assign(dialog.Brush());
    std::printf("brush now: style %d, colour %s, first stop %s\n", int(brush.Style()), Hex(brush.Color()).c_str(),
                Hex(brush.Gradient()->Points()->GetPoint(0)->ColorValue()).c_str());
    ok &= Check(brush.Style() == TzfBrushStyle::zfBrushGradient, "the brush became a gradient");
    ok &= Check(brush.Color() != 0xFF3060A0u, "the brush's colour changed");

    // Cancel: another colour picked, the solid tab chosen, then Cancel.
    const WideString before = brush.GetColor();
    const TzfBrushStyle beforeStyle = brush.Style();
    Script([](TzfBrushDesign& AForm) {
        TDesignerDriver d(AForm);
        d.Settle();
        d.Click(*AForm.tabSolid);
        d.ClickAt(*AForm.solidQuad, 0.2f, 0.8f);
        std::printf("picked before Cancel: %s\n", Hex(AForm.Brush()->Color()).c_str());
        d.Click(*AForm.btnCancel);
    });
    ShowBrushDialog(&brush, kzfAllBrushStyles, true);
    ok &= Check(brush.GetColor() == before && brush.Style() == beforeStyle, "Cancel left the brush as it was");

    // The colour button opens the dialog through the installed hook.
    TDemoWindow window(L"BrushDemoButton", L"Colour button", 200, 80);
    auto* button = window.Place(new TzfColorButton(window.Scene.get()), 20, 20, 100, 26);
    button->SetColor(u"#FF2080C0");
    bool showing = false;
    button->OnDialogShowing = TzfDialogShowingEvent([&](TObject*, TObject* ADialog) {
        showing = dynamic_cast<TzfBrushDialog*>(ADialog) != nullptr;
    });
    window.Settle();
    Script([](TzfBrushDesign& AForm) {
        TDesignerDriver d(AForm);
        d.Settle();
        d.TypeInto(*AForm.textSolidHex, L"#FF40C060");
        d.Click(*AForm.btnOK);
    });
    window.Click(*button);
    ok &= Check(showing, "the colour button showed the brush dialog");
    std::printf("colour button: %s\n", WideToUtf8(button->Color()).c_str());
    ok &= Check(button->Color() == u"#FF40C060", "the colour button took the dialog's colour");
    SetBrushDesignModalRunner(nullptr);

    // The shared designer for an object of a scene: its brushes listed,
    // the stroke chosen, then given the scene's brush resource.
    TDemoWindow sample(L"BrushDemoSample", L"Sample", 200, 120);
    auto* rect = sample.Place(new TzfRectangle(sample.Scene.get()), 20, 20, 160, 80);
    auto* accent = new TzfBrushObject(sample.Scene.get());
    accent->SetParent(sample.Root);
    accent->SetResourceName(u"accent");
    accent->Brush()->SetSolidColor(0xFFE08020u);
    sample.Settle();
    SelectInDesign(rect->Fill(), rect);
    if (!Check(zfDesign != nullptr && zfDesign->Visible(), "the shared designer is shown")) return 1;
    TzfBrushDesign& shared = *zfDesign;
    TDesignerDriver d(shared);
    d.Settle();
    ok &= Check(shared.brushList->GetCount() == 2, "the rectangle's fill and stroke are listed");
    if (shared.brushList->GetCount() == 2) d.Click(*shared.brushList->ItemByIndex(1));
    ok &= Check(shared.Brush() == rect->Stroke(), "choosing the second row edits the stroke");
    d.Click(*shared.tabRes);
    ok &= Check(shared.resList->GetCount() == 1, "the scene's brush resource is listed");
    if (shared.resList->GetCount() == 1) d.Click(*shared.resList->ItemByIndex(0));
    ok &= Check(rect->Stroke()->Style() == TzfBrushStyle::zfBrushResource &&
                    rect->Stroke()->Resource()->Resource() == accent,
                "the stroke refers to the resource");
    ok &= d.Picture(u"brush_designer_resources.png");
    // Opened again for the same object: the form keeps its height.
    const auto clientHeight = [&shared] { return shared.ClientRect().Bottom - shared.ClientRect().Top; };
    const int height = clientHeight();
    SelectInDesign(rect->Fill(), rect);
    d.Settle();
    SelectInDesign(rect->Stroke(), rect);
    d.Settle();
    ok &= Check(zfDesign == &shared && clientHeight() == height, "opened twice more, the designer keeps its height");
    ok &= d.Picture(u"brush_designer_again.png");
    shared.Close();
    d.Settle();
    ok &= Check(zfDesign == nullptr, "closing the shared designer frees it");
    return ok ? 0 : 1;
}

const bool added = AddDesignDemoPage({"brush", RunBrushPage});

} // namespace
