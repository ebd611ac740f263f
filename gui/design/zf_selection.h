// zf_selection.h - the selection frame with its four grips, and the single
// grip point: objects a user drags to move and resize a rectangle (the
// bitmap editor's crop frame) or to place a point.
#pragma once

class TClassRegistry;

void RegisterZfSelection(TClassRegistry& ARegistry);
