// zf_design.h - the design-time library's start-up.
//
// The library is opened explicitly: a program that designs scenes or opens
// an editor registers the design-time classes with the library's own
// (InitializeZfLibrary(RegisterZfDesign)) and then calls InitializeZfDesign,
// which installs the design popup of scenes at design time and the colour
// button's brush dialog. A program that never calls them (the installer)
// runs none of this code, whether it links the library or not.
#pragma once

class TClassRegistry;

// Registers every unit of the library, in the order their classes stand on
// each other: the colour controls ("Colors"), the selection frame and grips,
// the editors' forms, the inspector ("Design").
void RegisterZfDesign(TClassRegistry& ARegistry);
// Installs the library's hooks into the core and the controls. Calls are
// counted: the first installs, later ones only count. The classes must be
// registered first.
void InitializeZfDesign();
// Counts one start-up back; the last takes the hooks out again.
void FinalizeZfDesign();
