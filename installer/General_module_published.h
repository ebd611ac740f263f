// General_module_published.h - the published face of the configuration
// module: its form resource carries no components and binds only the
// destroy event. Needs no platform, so the build's form converter checks
// the resource against it.
#pragma once

#include "framework/class_registry.h"
#include "framework/forms.h"

class TGeneralModPublished : public TDataModule {
public:
    using TDataModule::TDataModule;
    ~TGeneralModPublished() override { DoDestroy(); }
    virtual void DataModuleDestroy(TObject*) {}
};

// Registers T (the module, or the face itself in the converter) as
// "TGeneralMod".
template <class T>
void RegisterGeneralModClass(TClassRegistry& ARegistry)
{
    auto c = ARegistry.AddClass<T, TDataModule>(u"TGeneralMod");
    c.Method(u"DataModuleDestroy", &TGeneralModPublished::DataModuleDestroy);
}
