// test_forms.cpp - the tests' forms and data module.

#include "tests/framework/test_forms.h"

#include "framework/class_registry.h"
#include "gui/controls/zf_controls.h"
#include "gui/controls/zf_effects.h"
#include "gui/core/zf_ani.h"
#include "tests/gui/core/test_registry.h"

// Defines the tests' forms and data module and registers them under the names that form data uses.
// Two constructors fill the object through InitInheritedComponent, the third from the stream in
// Source. Several handlers count their calls, so a test can see whether an event reached its
// method.
TFormSceneTest::TFormSceneTest(TComponent* AOwner) : TForm(AOwner) { InitInheritedComponent(*this); }

void TFormSceneTest::FormCreate(TObject*) { ++Created; }

void TFormSceneTest::TickerTimer(TObject*) { ++Ticks; }

TTestModule::TTestModule(TComponent* AOwner) : TDataModule(AOwner) { InitInheritedComponent(*this); }

void TTestModule::ModuleCreate(TObject*) { ++Created; }

void TTestModule::ClockTimer(TObject*) {}

// Shared by all instances and set before the form is made, since the constructor takes only an
// owner. Nothing here rewinds or frees it.
TStream* TFormFromStream::Source = nullptr;

TFormFromStream::TFormFromStream(TComponent* AOwner) : TForm(AOwner)
{
    // With no source the published fields keep their null values.
    if (Source) ReadFormStream(*this, *Source);
}

void TFormFromStream::FormCreate(TObject*) { ++Created; }

void RegisterTestForms(TClassRegistry& ARegistry)
{
    // Each name is paired with a member pointer, so a renamed component or handler has to be
    // changed here and in the form data alike.
    auto s = ARegistry.AddClass<TFormSceneTest, TForm>(u"TFormSceneTest");
    s.Field(u"zfSceneMainAndOnly", &TFormSceneTest::zfSceneMainAndOnly);
    s.Field(u"Box", &TFormSceneTest::Box);
    s.Field(u"Ticker", &TFormSceneTest::Ticker);
    s.Method(u"FormCreate", &TFormSceneTest::FormCreate);
    s.Method(u"TickerTimer", &TFormSceneTest::TickerTimer);
    auto m = ARegistry.AddClass<TTestModule, TDataModule>(u"TTestModule");
    m.Field(u"Clock", &TTestModule::Clock);
    m.Method(u"ModuleCreate", &TTestModule::ModuleCreate);
    m.Method(u"ClockTimer", &TTestModule::ClockTimer);
    auto f = ARegistry.AddClass<TFormFromStream, TForm>(u"TFormFromStream");
    f.Field(u"zfSceneMainAndOnly", &TFormFromStream::zfSceneMainAndOnly);
    f.Field(u"Box", &TFormFromStream::Box);
    f.Field(u"Ticker", &TFormFromStream::Ticker);
    f.Method(u"FormCreate", &TFormFromStream::FormCreate);
    f.Method(u"TickerTimer", &TFormFromStream::TickerTimer);
}

void EnsureTestForms()
{
    EnsureRegisteredOnce([](TClassRegistry& ARegistry) {
        RegisterZfAni(ARegistry);
        RegisterZfShapes(ARegistry);
        RegisterZfEffects(ARegistry);
        RegisterZfLayouts(ARegistry);
        RegisterZfControls(ARegistry);
        RegisterTestForms(ARegistry);
    });
}
