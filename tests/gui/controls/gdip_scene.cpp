// gdip_scene.cpp - shapes and effects through the GDI+ canvas.

#include "tests/gui/controls/gdip_scene.h"

#include "gui/controls/zf_effects.h"
#include "gui/controls/zf_objects.h"
#include "gui/core/zf_ani.h"
#include "gui/gdiplus/zf_canvas_gdip.h"
#include "tests/gui/core/test_registry.h"

#include "framework/paths.h"
#include "framework/win.h"

#include <cstdlib>

// An already started canvas counts as success, so every test can call this in its set-up.
bool StartGdipShapes()
{
    EnsureRegisteredOnce([](TClassRegistry& r) {
        RegisterZfAni(r);
        RegisterZfShapes(r);
        RegisterZfEffects(r);
    });
    const TGdipStartResult result = InitializeZfCanvasGdip();
    return result == TGdipStartResult::zfGdipStarted || result == TGdipStartResult::zfGdipAlreadyStarted;
}

// The root has the size of the canvas, so child positions are also canvas pixels in the probes.
TGdipScene::TGdipScene(std::int32_t W, std::int32_t H, TzfColor APaper)
    : FHost(W, H), FCanvas(zfCreateCanvas(W, H)), FPaper(APaper)
{
    FRoot = new TzfVisualObject(&FHost);
    FRoot->SetBounds(0, 0, static_cast<float>(W), static_cast<float>(H));
    FHost.AddObject(FRoot);
}

// The body runs before the members are destroyed, so FRoot is still valid here.
TGdipScene::~TGdipScene()
{
    // The objects go with the host; none may keep painting on the canvas.
    FRoot->SetTempCanvas(nullptr);
}

// Starts again from plain paper on each call. If BeginScene returns false, nothing is painted and
// the paper remains.
void TGdipScene::Paint()
{
    FCanvas->Clear(FPaper);
    FCanvas->SetMatrix(IdentityMatrix);
    FRoot->SetTempCanvas(FCanvas.get());
    // Marks the whole canvas as needing paint, so no object is left out for lying outside the
    // dirty area.
    FHost.DirtyRects = {zfRect(0, 0, static_cast<float>(FCanvas->Width()), static_cast<float>(FCanvas->Height()))};
    if (FCanvas->BeginScene()) {
        FRoot->PaintChildren();
        FCanvas->EndScene();
    }
}

// Pixels are stored row by row: At(102, 72) on a canvas 500 wide reads element 36102. The caller
// must keep X and Y inside the canvas.
TzfColor TGdipScene::At(std::int32_t X, std::int32_t Y) const
{
    return FCanvas->BufferBits()[static_cast<size_t>(Y) * static_cast<size_t>(FCanvas->Width()) + static_cast<size_t>(X)];
}

// R and B are exclusive, and an empty rectangle gives 0. A pixel counts once however many channels
// differ, alpha included. With a tolerance of 40, a channel that is off by 40 still matches and 41
// does not.
int TGdipScene::Off(std::int32_t L, std::int32_t T, std::int32_t R, std::int32_t B, TzfColor AColor,
                    int ATolerance) const
{
    int off = 0;
    for (std::int32_t y = T; y < B; ++y)
        for (std::int32_t x = L; x < R; ++x) {
            const TzfColor p = At(x, y);
            for (int shift = 0; shift < 32; shift += 8)
                if (std::abs(static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((AColor >> shift) & 0xFF))
                    > ATolerance) {
                    ++off;
                    break;
                }
        }
    return off;
}

// Writes the picture beside the running program, then loads it back and compares only the sizes,
// not the pixels.
bool TGdipScene::SavePng(const WideString& AFileName)
{
    TzfBitmap picture(FCanvas->Width(), FCanvas->Height());
    FCanvas->SaveToBits(picture.Bits());
    wchar_t path[MAX_PATH];
    const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    const WideString file = ExtractFilePath(FromWin(path, n)) + AFileName;
    if (!picture.SaveToFile(file, u"")) return false;
    TzfBitmap check(1, 1);
    check.LoadFromFile(file);
    return check.Width() == picture.Width() && check.Height() == picture.Height();
}
