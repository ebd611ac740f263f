// zf_library.h - the whole library's start-up in one call, for programs:
// the scene unit first, then every unit of shapes, effects, controls and
// layouts, in the order their classes stand on each other.
#pragma once

#include <functional>

class TClassRegistry;

// InitializeZfScene, the registrations of the animation, shape, effect,
// layout and control units, then the program's own (AAddMore, may be
// empty), and the registry is frozen. Call it once from the entry routine,
// before the first form; the GDI+ canvas is started apart
// (InitializeZfCanvasGdip), where there is one.
void InitializeZfLibrary(const std::function<void(TClassRegistry&)>& AAddMore = {});
// The registrations InitializeZfLibrary makes after the scene unit's, in
// their order, for a program that freezes its registry itself (tests).
void RegisterZfLibraryClasses(TClassRegistry& ARegistry);
// The controls unit counts its start-up back; FinalizeZfScene. The other
// units keep nothing to let go of.
void FinalizeZfLibrary();
