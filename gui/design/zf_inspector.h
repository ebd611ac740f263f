// zf_inspector.h - the property inspector: a tree view listing the
// published properties of one component, edited in place.
#pragma once

class TClassRegistry;

// Registers the inspector under "Design".
void RegisterZfInspector(TClassRegistry& ARegistry);
