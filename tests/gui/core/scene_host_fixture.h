// scene_host_fixture.h - what the scene host's tests share: a recording
// canvas that also logs the rectangles copied to the window and can refuse
// to begin a scene, installed as the default canvas class; a host that
// exposes its protected hooks; and a painting probe factory.
#pragma once

#include "tests/gui/core/paint_probe.h"

#include <memory>
#include <string>
#include <vector>

class THostCanvas : public TRecordingCanvas {
public:
    using TRecordingCanvas::TRecordingCanvas;
    static TzfColor* GetBitmapScanline(TzfBitmap& ABitmap, std::int32_t ARow) { return BitmapRow(ABitmap, ARow); }

    // BeginScene answers this.
    bool SceneOK = true;

    bool BeginScene() override;
    // Logs "FlushBufferRect (l,t,r,b)", then copies.
    void FlushBufferRect(std::int32_t X, std::int32_t Y, TzfDC ADC, const TzfRect& R) override;
};

// A host with its hooks in reach.
class TTestScene : public TzfScene {
public:
    using TzfScene::TzfScene;
    using TzfCustomScene::SetEmbeddedCallback;
    using TzfCustomScene::SetUpdateRects;

    int ParentBackgroundPainted = 0;
    THostCanvas& Recorder() { return static_cast<THostCanvas&>(*GetCanvas()); }
    // The log lines that start with one of the prefixes.
    std::vector<std::string> Lines(std::initializer_list<const char*> APrefixes)
    {
        return LinesOf(Recorder().Log, APrefixes);
    }

protected:
    void PaintParentBackground(TzfDC) override { ++ParentBackgroundPainted; }
};

// A form class whose instances hold a scene "Scene" drawing for nobody,
// with one root "Shown": frames show copies of it.
class TFrameForm : public TComponent {
public:
    explicit TFrameForm(TComponent* AOwner);
    TTestScene* Scene;
    TPaintProbe* Root;
};

// Registers the classes and installs THostCanvas for the scope.
class TSceneHostClasses {
public:
    TSceneHostClasses();
    ~TSceneHostClasses();

private:
    TzfCanvasClass FOld;
};

// A probe named AName at (X, Y) of size W x H, owned by nothing.
TPaintProbe* MakeProbe(const char* AName, float X, float Y, float W, float H);
