// design_fixture.h - the design-time library's classes on top of the
// controls' fixture: every class of the library and of the design-time
// units registered once, the editors' converted forms readable natively.
#pragma once

#include "framework/forms.h"
#include "gui/controls/zf_library.h"
#include "gui/design/zf_design.h"
#include "tests/gui/controls/controls_fixture.h"
#include "tests/gui/design/inspector_probe.h"

// A scene object that counts every one made, to show that a text refused
// before it was read made nothing (not even what a file it names holds).
class TReadProbe : public TzfObject {
public:
    explicit TReadProbe(TComponent* AOwner) : TzfObject(AOwner) { ++Made; }
    inline static int Made = 0;
};

// Every design test program calls this before anything registers: the
// registry takes its classes once, from the first caller.
inline void EnsureDesignClasses()
{
    EnsureRegisteredOnce([](TClassRegistry& r) {
        RegisterZfLibraryClasses(r);
        RegisterZfDesign(r);
        RegisterInspectorProbes(r);
        r.AddClass<TReadProbe, TzfObject>(u"TReadProbe");
        r.AddClass<THandlerOwner, TComponent>(u"THandlerOwner").Method(u"Handle", &THandlerOwner::Handle);
    });
#ifndef _WIN32
    SetFormResourceFolder(Utf8ToWide(DBINST_DESIGN_FORMS_DIR));
#endif
}

class TDesignFixture : public TControlsFixture {
protected:
    void SetUp() override
    {
        EnsureDesignClasses();
        TControlsFixture::SetUp();
    }
};
