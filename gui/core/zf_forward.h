// zf_forward.h - forward declarations of the GUI core's types, so a header
// can name a type without including the header that defines it.
#pragma once

class IzfScene;
class TzfObject;
class TzfObjectList;
class TzfWideStrings;
class TzfWideStringList;
class THashedStringList;
class TzfStringHash;
class TzfTimer;
class TzfStorage;
class TzfStorageItem;
class TzfVisualObject;
class TzfControl;
class TzfContent;
class TzfEffect;
class TzfResources;
class TzfAnimation;
class TzfCanvas;
class TzfSpline;
class TzfBounds;
class TzfPosition;
class TzfTransform;
class TzfGradient;
class TzfBrush;
class TzfFont;
class TzfBrushObject;
struct TzfPoint;
struct TzfRect;
struct TzfVector;
struct TzfMatrix;
