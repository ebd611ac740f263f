// test_registry.h - the class registry of a test program, filled once.
#pragma once

#include "framework/class_registry.h"
#include "gui/core/zf_scene.h"

#include <functional>

// Starts the scene unit (the framework's and the scene's classes), then
// registers the program's own through AAddMore, and freezes the registry. The registry is global
// and takes each class once, so only the first call of a program does
// anything; every fixture calls it from SetUp.
inline void EnsureRegisteredOnce(const std::function<void(TClassRegistry&)>& AAddMore)
{
    static bool done = false;
    if (done) return;
    done = true;
    InitializeZfScene();
    TClassRegistry& r = ClassRegistry();
    if (AAddMore) AAddMore(r);
    r.Freeze();
}
