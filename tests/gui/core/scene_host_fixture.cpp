// scene_host_fixture.cpp - the scene host tests' canvas and classes.

#include "tests/gui/core/scene_host_fixture.h"

#include "tests/gui/core/test_registry.h"

// Gives the scene host tests a canvas that logs flushes and can refuse a scene, plus the probes
// and form they draw. The installer's constructor registers the classes and makes hosts created
// afterwards record on that canvas. Its destructor restores the previous canvas class, so a host
// must be created within its lifetime.
bool THostCanvas::BeginScene()
{
    TRecordingCanvas::BeginScene();
    return SceneOK;
}

void THostCanvas::FlushBufferRect(std::int32_t X, std::int32_t Y, TzfDC ADC, const TzfRect& R)
{
    Log.push_back("FlushBufferRect " + Rc(R));
    TzfCanvas::FlushBufferRect(X, Y, ADC, R);
}

TSceneHostClasses::TSceneHostClasses()
{
    // Static, so these defaults go in on first use and outlast this object; FOld is read only
    // after them.
    static TUseTestClasses classes;
    EnsureRegisteredOnce([](TClassRegistry& r) {
        RegisterZfSceneHost(r);
        r.AddClass<TPaintProbe, TzfVisualObject>(u"TPaintProbe");
        r.AddClass<TTestScene, TzfScene>(u"TTestScene");
        r.AddClass<TFrameForm, TComponent>(u"TFrameForm");
    });
    FOld = DefaultCanvasClass;
    DefaultCanvasClass = zfCanvasClassOf<THostCanvas>();
}

TSceneHostClasses::~TSceneHostClasses() { DefaultCanvasClass = FOld; }

TPaintProbe* MakeProbe(const char* AName, float X, float Y, float W, float H)
{
    auto* probe = new TPaintProbe(nullptr);
    probe->SetName(Utf8ToWide(AName));
    probe->SetBounds(X, Y, W, H);
    return probe;
}

TFrameForm::TFrameForm(TComponent* AOwner) : TComponent(AOwner)
{
    Scene = new TTestScene(this);
    Scene->SetName(u"Scene");
    // The empty callback makes the scene embedded, so it needs no window.
    Scene->SetEmbeddedCallback(TNotifyEvent([](TObject*) {}));
    Root = MakeProbe("Shown", 0, 0, 10, 10);
    Scene->AddObject(Root);
}
