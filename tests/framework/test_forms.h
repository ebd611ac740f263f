// test_forms.h - forms and a data module of the tests, with published
// fields and methods, read from form resources (Windows) or from streams
// the tests hand in (both trees). The build converts their text forms
// (forms/*.txt) with a converter that knows these classes.
#pragma once

#include "framework/forms.h"
#include "framework/timer.h"
#include "gui/controls/zf_objects.h"
#include "gui/core/zf_scene.h"

class TClassRegistry;

// Reads the resource TFORMSCENETEST: a borderless form whose client area
// is one scene with a blue root and a red box, and a timer.
class TFormSceneTest : public TForm {
public:
    explicit TFormSceneTest(TComponent* AOwner);

    TzfScene* zfSceneMainAndOnly = nullptr;
    TzfRectangle* Box = nullptr;
    TTimer* Ticker = nullptr;

    int Created = 0;
    int Ticks = 0;
    void FormCreate(TObject* ASender);
    void TickerTimer(TObject* ASender);
};

// Reads the resource TTESTMODULE.
class TTestModule : public TDataModule {
public:
    explicit TTestModule(TComponent* AOwner);

    TTimer* Clock = nullptr;
    int Created = 0;
    void ModuleCreate(TObject* ASender);
    void ClockTimer(TObject* ASender);
};

// Reads the stream in Source (set by the test) in its constructor, as a
// form reads its resource; its fields and methods are those of the scene
// form.
class TFormFromStream : public TForm {
public:
    explicit TFormFromStream(TComponent* AOwner);
    static TStream* Source;

    TzfScene* zfSceneMainAndOnly = nullptr;
    TzfRectangle* Box = nullptr;
    TTimer* Ticker = nullptr;
    int Created = 0;
    void FormCreate(TObject* ASender);
    void TickerTimer(TObject*) {}
};

void RegisterTestForms(TClassRegistry& ARegistry);

// The program's classes and these, once per test program; frozen.
void EnsureTestForms();
