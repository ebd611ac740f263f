// demo_bitmap.cpp - the design demo's "bitmap" page: the bitmap editor and
// the path designer opened modally through their entry points on sample
// objects, driven by posted mouse, key and character messages from a
// thread timer inside their modal loops, closed once with OK (the object
// takes the edit) and once with Cancel (it stays as it was), with a
// screenshot of each editor and one of the bitmap editor's resize panel.
//
// [SECTION] The script
// [SECTION] The bitmap editor
// [SECTION] The path designer

#include "framework/win.h"
#include "gui/controls/zf_controls.h"
#include "gui/controls/zf_memo.h"
#include "gui/controls/zf_objects.h"
#include "gui/controls/zf_textbox.h"
#include "gui/core/zf_utils.h"
#include "gui/design/zf_dsgn_bmp.h"
#include "gui/design/zf_dsgn_path.h"
#include "gui/design/zf_selection.h"
#include "tests/gui/design/design_demo.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

// ---------------------------------------------------------------- [SECTION] The script

// Steps run one per tick of a thread timer, which the editor's modal loop
// dispatches: a timer message comes only once the queue is empty, so each
// step finds the input of the one before handled.
class TScript {
public:
    using TStep = std::function<void()>;
    explicit TScript(std::vector<TStep> ASteps)
    {
        Steps() = std::move(ASteps);
        Next() = 0;
        FTimer = SetTimer(nullptr, 0, 20, Tick);
    }
    ~TScript() { KillTimer(nullptr, FTimer); }
    static bool Finished() { return Next() >= Steps().size(); }

private:
    static std::vector<TStep>& Steps()
    {
        static std::vector<TStep> steps;
        return steps;
    }
    static std::size_t& Next()
    {
        static std::size_t next = 0;
        return next;
    }
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
    {
        if (Finished()) return;
        const TStep step = Steps()[Next()++];
        try {
            step();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "a step failed: %s\n", e.what());
        }
    }
    UINT_PTR FTimer = 0;
};

HWND SceneWindow(TzfScene& AScene) { return static_cast<HWND>(AScene.Handle()); }

LPARAM At(const TzfPoint& P) { return MAKELPARAM(WORD(std::lround(P.x)), WORD(std::lround(P.y))); }

TzfPoint Middle(TzfVisualObject& A) { return A.LocalToAbsolute(zfPoint(A.Width() / 2, A.Height() / 2)); }

// The steps of a click on AObject, looked up when the step runs.
void AddClick(std::vector<TScript::TStep>& ASteps, TzfScene* const& AScene, std::function<TzfVisualObject*()> AObject)
{
    for (UINT msg : {UINT(WM_MOUSEMOVE), UINT(WM_LBUTTONDOWN), UINT(WM_LBUTTONUP)})
        ASteps.push_back([&AScene, AObject, msg] {
            PostMessageW(SceneWindow(*AScene), msg, msg == WM_LBUTTONDOWN ? MK_LBUTTON : 0, At(Middle(*AObject())));
        });
}

// The steps of a drag of the crop frame's grip at the corner (AFx x its
// width, AFy x its height) by (DX, DY) in two moves; the grip's place is
// read when the drag starts.
void AddGripDrag(std::vector<TScript::TStep>& ASteps, TzfScene* const& AScene, float AFx, float AFy, float DX,
                 float DY)
{
    auto start = std::make_shared<TzfPoint>();
    ASteps.push_back([&AScene, start, AFx, AFy] {
        TzfSelection* frame = zfBitmapEditor ? zfBitmapEditor->CropFrame() : nullptr;
        if (frame) *start = frame->LocalToAbsolute(zfPoint(frame->Width() * AFx, frame->Height() * AFy));
        PostMessageW(SceneWindow(*AScene), WM_MOUSEMOVE, 0, At(*start));
    });
    ASteps.push_back([&AScene, start] { PostMessageW(SceneWindow(*AScene), WM_LBUTTONDOWN, MK_LBUTTON, At(*start)); });
    for (int i = 1; i <= 2; ++i)
        ASteps.push_back([&AScene, start, i, DX, DY] {
            const TzfPoint p = zfPoint(start->x + DX * i / 2, start->y + DY * i / 2);
            PostMessageW(SceneWindow(*AScene), WM_MOUSEMOVE, MK_LBUTTON, At(p));
        });
    ASteps.push_back([&AScene, start, DX, DY] {
        PostMessageW(SceneWindow(*AScene), WM_LBUTTONUP, 0, At(zfPoint(start->x + DX, start->y + DY)));
    });
}

// The scene as it is now into a picture beside the program.
bool WritePicture(TzfScene& AScene, const char16_t* AFileName)
{
    InvalidateRect(SceneWindow(AScene), nullptr, FALSE);
    UpdateWindow(SceneWindow(AScene));
    TzfCanvas* canvas = AScene.GetCanvas();
    if (!canvas) return false;
    TzfBitmap picture(canvas->Width(), canvas->Height());
    canvas->SaveToBits(picture.Bits());
    const WideString file = ExePath() + AFileName;
    if (!picture.SaveToFile(file, u"")) {
        std::fprintf(stderr, "the picture was not written\n");
        return false;
    }
    std::printf("wrote %s\n", WideToUtf8(file).c_str());
    return true;
}

void Wait(std::vector<TScript::TStep>& ASteps, int ATicks)
{
    for (int i = 0; i < ATicks; ++i) ASteps.push_back([] {});
}

bool Check(bool ACondition, const char* AWhat)
{
    std::printf("%s: %s\n", ACondition ? "ok" : "FAILED", AWhat);
    return ACondition;
}

// ---------------------------------------------------------------- [SECTION] The bitmap editor

std::unique_ptr<TzfBitmap> SampleBitmap()
{
    // Four coloured quarters with a white cross, 320 x 240.
    auto b = std::make_unique<TzfBitmap>(320, 240);
    for (std::int32_t y = 0; y < 240; ++y)
        for (std::int32_t x = 0; x < 320; ++x) {
            TzfColor c = x < 160 ? (y < 120 ? 0xFFD04040 : 0xFF40A040) : (y < 120 ? 0xFF4060D0 : 0xFFE0B030);
            if (std::abs(x - 160) < 3 || std::abs(y - 120) < 3) c = 0xFFFFFFFF;
            b->SetPixels(x, y, c);
        }
    return b;
}

struct TCropSeen {
    float X = 0, Y = 0, W = 0, H = 0, Scale = 1;
};

// Opens the editor on ABitmap, crops by dragging two grips and closes it
// with OK or Cancel; what the crop frame showed last goes to ASeen. On a
// run that cancels, the resize panel slides in, is pictured and is put
// away with its own Cancel first; AResizeSeen tells whether it showed and
// then went.
bool RunBitmapEditor(TzfBitmap& ABitmap, bool AOk, TCropSeen& ASeen, const char16_t* APicture,
                     bool* AResizeSeen = nullptr)
{
    TzfScene* scene = nullptr;
    std::vector<TScript::TStep> steps;
    steps.push_back([&scene] { scene = zfBitmapEditor ? zfBitmapEditor->zfScene1 : nullptr; });
    Wait(steps, 4);
    AddClick(steps, scene, [] { return static_cast<TzfVisualObject*>(zfBitmapEditor->cropButton); });
    Wait(steps, 2);
    AddGripDrag(steps, scene, 0, 0, 40, 30);
    AddGripDrag(steps, scene, 1, 1, -40, -32);
    Wait(steps, 3);
    steps.push_back([&ASeen, &scene, APicture] {
        TzfSelection* frame = zfBitmapEditor->CropFrame();
        if (frame) {
            ASeen = {frame->Position()->X(), frame->Position()->Y(), frame->Width(), frame->Height(),
                     zfBitmapEditor->ViewScale()};
            std::printf("crop frame (%g, %g) %g x %g at scale %g\n", ASeen.X, ASeen.Y, ASeen.W, ASeen.H, ASeen.Scale);
        }
        if (APicture) WritePicture(*scene, APicture);
    });
    if (AResizeSeen) {
        AddClick(steps, scene, [] { return static_cast<TzfVisualObject*>(zfBitmapEditor->btnResize); });
        // The panel slides in for 0.3 s.
        Wait(steps, 25);
        steps.push_back([&scene, AResizeSeen] {
            TzfBackground* panel = zfBitmapEditor->resizeLayout;
            *AResizeSeen = panel->Visible() && std::fabs(panel->Position()->Y()) < 0.5f;
            std::printf("the resize panel at y %g shows %g x %g\n", panel->Position()->Y(),
                        zfBitmapEditor->newWidth->Value(), zfBitmapEditor->newHeight->Value());
            WritePicture(*scene, u"bitmap_resize.png");
        });
        AddClick(steps, scene, [] { return static_cast<TzfVisualObject*>(zfBitmapEditor->Button5); });
        // The click waits while the panel slides away, letting the timer
        // through meanwhile.
        Wait(steps, 25);
        steps.push_back([AResizeSeen] { *AResizeSeen = *AResizeSeen && !zfBitmapEditor->resizeLayout->Visible(); });
    }
    AddClick(steps, scene, [AOk] {
        return static_cast<TzfVisualObject*>(AOk ? zfBitmapEditor->btnOk : zfBitmapEditor->Button2);
    });
    // Should the button not close it, the editor is closed as cancelled.
    Wait(steps, 10);
    steps.push_back([] {
        if (zfBitmapEditor) zfBitmapEditor->SetModalResult(mrAbort);
    });
    TScript script(std::move(steps));
    return zfEditBitmap(ABitmap);
}

int RunBitmapPart()
{
    bool good = true;
    auto bitmap = SampleBitmap();
    TCropSeen seen;
    const bool ok = RunBitmapEditor(*bitmap, true, seen, u"bitmap_editor.png");
    good &= Check(ok, "the bitmap editor closed with OK");
    // The crop starts at a tenth of the bitmap with four fifths of its size;
    // the top-left grip went 40 right and 30 down, the bottom-right one 40
    // left and 32 up (a pixel either way for the rounded pointer).
    const float startX = std::trunc(0.1f * 320 * seen.Scale), startW = 0.8f * 320 * seen.Scale;
    const float startY = std::trunc(0.1f * 240 * seen.Scale), startH = std::trunc(0.8f * 240 * seen.Scale);
    good &= Check(std::fabs(seen.X - (startX + 40)) <= 1 && std::fabs(seen.Y - (startY + 30)) <= 1 &&
                      std::fabs(seen.W - (startW - 80)) <= 2 && std::fabs(seen.H - (startH - 62)) <= 2,
                  "the grips moved the crop frame's edges");
    const auto w = std::int32_t(std::trunc(seen.W / seen.Scale));
    const auto h = std::int32_t(std::trunc(seen.H / seen.Scale));
    std::printf("the bitmap is now %d x %d (the crop: %d x %d)\n", bitmap->Width(), bitmap->Height(), w, h);
    good &= Check(bitmap->Width() == w && bitmap->Height() == h, "the bitmap took the crop's size");
    good &= Check(bitmap->Width() < 320 && bitmap->Height() < 240, "the bitmap is smaller than before");
    const auto left = std::int32_t(std::trunc(seen.X / seen.Scale));
    const auto top = std::int32_t(std::trunc(seen.Y / seen.Scale));
    good &= Check(bitmap->GetPixels(0, 0) == SampleBitmap()->GetPixels(left, top), "its first pixel is the crop's");

    auto untouched = SampleBitmap();
    TCropSeen ignored;
    bool resizeSeen = false;
    const bool cancelled = !RunBitmapEditor(*untouched, false, ignored, nullptr, &resizeSeen);
    good &= Check(resizeSeen, "the resize panel slid in and went again");
    good &= Check(cancelled, "the bitmap editor closed with Cancel");
    good &= Check(untouched->Width() == 320 && untouched->Height() == 240 &&
                      untouched->GetPixels(5, 5) == SampleBitmap()->GetPixels(5, 5),
                  "Cancel left the bitmap as it was");
    return good ? 0 : 1;
}

// ---------------------------------------------------------------- [SECTION] The path designer

TzfPathDataDesigner* OpenDesigner(TComponent& AOwner)
{
    for (int i = 0; i < AOwner.ComponentCount(); ++i)
        if (auto* d = dynamic_cast<TzfPathDataDesigner*>(AOwner.Components(i))) return d;
    return nullptr;
}

bool RunPathDesigner(TzfPathData& APath, bool AOk, const wchar_t* ATyped, const char16_t* APicture)
{
    TComponent owner(nullptr);
    TzfScene* scene = nullptr;
    std::vector<TScript::TStep> steps;
    steps.push_back([&] { scene = OpenDesigner(owner) ? OpenDesigner(owner)->zfScene1 : nullptr; });
    Wait(steps, 4);
    AddClick(steps, scene, [&owner] { return static_cast<TzfVisualObject*>(OpenDesigner(owner)->PathData); });
    // Ctrl+End: the caret to the end of the text.
    steps.push_back([&scene] {
        BYTE keys[256]{};
        keys[VK_CONTROL] = 0x80;
        SetKeyboardState(keys);
        PostMessageW(SceneWindow(*scene), WM_KEYDOWN, VK_END, 1);
    });
    steps.push_back([&scene] {
        PostMessageW(SceneWindow(*scene), WM_KEYUP, VK_END, LPARAM(0xC0000001u));
        BYTE keys[256]{};
        SetKeyboardState(keys);
    });
    for (const wchar_t* c = ATyped; *c; ++c) {
        const wchar_t ch = *c;
        steps.push_back([&scene, ch] { PostMessageW(SceneWindow(*scene), WM_CHAR, ch, 1); });
    }
    Wait(steps, 3);
    steps.push_back([&owner, &scene, APicture] {
        std::printf("the preview shows \"%s\"\n", OpenDesigner(owner)->previewPath->Data()->GetPathString().c_str());
        if (APicture) WritePicture(*scene, APicture);
    });
    AddClick(steps, scene, [&owner, AOk] {
        TzfPathDataDesigner* d = OpenDesigner(owner);
        return static_cast<TzfVisualObject*>(AOk ? d->Button2 : d->Button3);
    });
    Wait(steps, 10);
    steps.push_back([&owner] {
        if (TzfPathDataDesigner* d = OpenDesigner(owner)) d->SetModalResult(mrAbort);
    });
    TScript script(std::move(steps));
    return zfEditPathData(APath, &owner);
}

int RunPathPart()
{
    bool good = true;
    const std::string sample = "M 0,0 L 40,0 L 20,30 Z ";
    TzfPathData path;
    path.SetPathString(sample);
    const bool ok = RunPathDesigner(path, true, L" M 50,0 L 90,0 L 90,40 L 50,40 Z", u"path_designer.png");
    good &= Check(ok, "the path designer closed with OK");
    std::printf("the path is now \"%s\"\n", path.GetPathString().c_str());
    good &= Check(path.GetPathString() == sample + "M 50,0 L 90,0 L 90,40 L 50,40 Z ", "the path took the typed text");

    TzfPathData kept;
    kept.SetPathString(sample);
    const bool cancelled = !RunPathDesigner(kept, false, L" L 5,5", nullptr);
    good &= Check(cancelled, "the path designer closed with Cancel");
    good &= Check(kept.GetPathString() == sample, "Cancel left the path as it was");
    return good ? 0 : 1;
}

int RunBitmapPage()
{
    const int bitmapStatus = RunBitmapPart();
    const int pathStatus = RunPathPart();
    return bitmapStatus == 0 && pathStatus == 0 ? 0 : 1;
}

} // namespace

static const bool added = AddDesignDemoPage({"bitmap", RunBitmapPage});
