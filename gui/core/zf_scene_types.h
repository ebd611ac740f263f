// zf_scene_types.h - the geometry, colour and value-text primitives of the
// GUI library: ARGB colours with their 147 names and HSL, floats, points and
// rectangles as text, 3x3 matrices and homogeneous vectors.
//
// Arithmetic runs in extended precision (long double, 80-bit on x86 in both
// trees) and stores 32-bit floats; rounding to an integer takes halves to
// the even neighbour. Texts use "." as the decimal separator on every
// locale. Nothing here keeps state.
//
// [SECTION] Constants
// [SECTION] Colours
// [SECTION] Floats and angles
// [SECTION] Points and rectangles
// [SECTION] Matrices and vectors
// [SECTION] Interpolation
#pragma once

#include "framework/text.h"

#include <cstdint>
#include <string>
#include <initializer_list>
#include <vector>

using TzfColor = std::uint32_t; // alpha in bits 24-31, then red, green, blue

struct TzfPoint {
    float x = 0;
    float y = 0;
    friend bool operator==(const TzfPoint& A, const TzfPoint& B) { return A.x == B.x && A.y == B.y; }
    friend bool operator!=(const TzfPoint& A, const TzfPoint& B) { return !(A == B); }
};

// No invariant: swapped edges are allowed and count as empty where
// emptiness is tested.
struct TzfRect {
    float left = 0;
    float top = 0;
    float right = 0;
    float bottom = 0;
    friend bool operator==(const TzfRect& A, const TzfRect& B)
    {
        return A.left == B.left && A.top == B.top && A.right == B.right && A.bottom == B.bottom;
    }
    friend bool operator!=(const TzfRect& A, const TzfRect& B) { return !(A == B); }
};

struct TzfVector {
    float x = 0;
    float y = 0;
    float w = 0;
};

// Row vectors multiplied on the left: (x, y, w) x M; translation in m31, m32.
struct TzfMatrix {
    float m11 = 0, m12 = 0, m13 = 0;
    float m21 = 0, m22 = 0, m23 = 0;
    float m31 = 0, m32 = 0, m33 = 0;
    float& At(int ARow, int ACol) { return (&m11)[ARow * 3 + ACol]; }
    float At(int ARow, int ACol) const { return (&m11)[ARow * 3 + ACol]; }
};

using TzfPolygon = std::vector<TzfPoint>;

struct TzfColorIdent {
    const char* Name;
    const char* Value;
};

// ---------------------------------------------------------------- [SECTION] Constants
extern const float cPI;
extern const float cPIdiv180;
extern const float c180divPI;
extern const float c2PI;
extern const float cPIdiv2;
extern const float cPIdiv4;
extern const float c3PIdiv4;
extern const float cInv2PI;
extern const float cInv360;
extern const float c180;
extern const float c360;
extern const float cOneHalf;
extern const float Epsilon;
extern const TzfMatrix IdentityMatrix;
extern const TzfMatrix ZeroMatrix;
extern const TzfRect NullRect;
extern const TzfPoint ClosePolygon;

// The 147 colour keywords in alphabetical order, "Aliceblue" to
// "Yellowgreen", each an opaque "#FFrrggbb".
constexpr int kzfColorIdentCount = 147;
extern const TzfColorIdent zfColorIdents[kzfColorIdentCount];

// Round to nearest, halves to even (the rounding every function here uses).
std::int64_t zfRound(long double AValue);

// ---------------------------------------------------------------- [SECTION] Colours
TzfColor zfColor(std::uint8_t R, std::uint8_t G, std::uint8_t B, std::uint8_t A);
TzfColor zfCorrectColor(TzfColor AColor);
TzfColor zfPremultyAlpha(TzfColor AColor);
TzfColor zfUnpremultyAlpha(TzfColor AColor);
TzfColor zfOpacity(TzfColor AColor, float AOpacity);
TzfColor zfChangeHSL(TzfColor AColor, float dH, float dS, float dL);
TzfColor HSLtoRGB(float H, float S, float L);
void RGBtoHSL(TzfColor AColor, float& H, float& S, float& L);
TzfColor zfInterpolateColor(TzfColor AStart, TzfColor AStop, float AT);
TzfColor zfAppendColor(TzfColor C1, TzfColor C2);
TzfColor zfSubtractColor(TzfColor C1, TzfColor C2);
// "#AARRGGBB", upper-case, alpha first.
WideString zfColorToStr(TzfColor AColor);
// "#AARRGGBB", a colour name (ASCII case ignored), "$hex" or a decimal
// number. Never throws; a text that is none of these gives 0.
TzfColor zfStrToColor(WideStringView AText);

// ---------------------------------------------------------------- [SECTION] Floats and angles
// Three decimals when the value has a fractional part, else the integer.
WideString zfFloatToStr(float AValue);
// "," reads as "."; throws EConvertError for a text that is no number.
float zfStrToFloat(WideStringView AText);
void zfSinCos(float A, float& ASin, float& ACos);
float zfRadToDeg(float R);
float zfDegToRad(float D);
// Degrees into [-180, 360).
float zfNormalizeAngle(float D);

// ---------------------------------------------------------------- [SECTION] Points and rectangles
TzfPoint zfPoint(float X, float Y);
TzfPoint zfScalePoint(const TzfPoint& P, float SX, float SY);
TzfRect zfRect(float ALeft, float ATop, float ARight, float ABottom);
// The bounding rectangle, bounds capped at +-61440.
TzfRect zfNormalizeRect(const std::vector<TzfPoint>& APoints);
// The same of a few points written in place, without a list made for them.
TzfRect zfNormalizeRect(std::initializer_list<TzfPoint> APoints);
TzfRect zfNormalizeRect2(const TzfRect& R);
TzfRect zfOffsetRect(TzfRect& R, float DX, float DY);
void zfMultiplyRect(TzfRect& R, float SX, float SY);
TzfRect zfInflateRect(TzfRect& R, float DX, float DY);
TzfRect zfUnionRect(const TzfRect& R1, const TzfRect& R2);
float zfRectWidth(const TzfRect& R);
float zfRectHeight(const TzfRect& R);
TzfRect zfRectCenter(TzfRect& R, const TzfRect& ABounds);
float zfFitRect(TzfRect& R, const TzfRect& ABounds);
bool zfIsRectEmpty(const TzfRect& R);
// Closed rectangles: touching edges meet.
bool zfIntersectRect(const TzfRect& R1, const TzfRect& R2);
// A positive overlap on a grid of 1/65535; touching edges do not overlap.
bool zfIntersectRect(TzfRect& D, const TzfRect& R1, const TzfRect& R2);
bool zfPtInRect(const TzfPoint& P, const TzfRect& R);
// "(left,top,right,bottom)" and "(x,y)", numbers by zfFloatToStr.
std::string zfRectToString(const TzfRect& R);
TzfRect zfStringToRect(std::string_view AText);
std::string zfPointToString(const TzfPoint& P);
TzfPoint zfStringToPoint(std::string_view AText);

// ---------------------------------------------------------------- [SECTION] Matrices and vectors
TzfMatrix zfMatrixMultiply(const TzfMatrix& M1, const TzfMatrix& M2);
float zfMatrixDeterminant(const TzfMatrix& M);
void zfAdjointMatrix(TzfMatrix& M);
void zfScaleMatrix(TzfMatrix& M, float F);
// A matrix whose determinant is below Epsilon becomes IdentityMatrix.
void zfInvertMatrix(TzfMatrix& M);
TzfMatrix zfCreateRotationMatrix(float A);
TzfVector zfVector(float X, float Y, float W = 1);
TzfVector zfVector(const TzfPoint& P, float W = 1);
TzfPoint zfPointFromVector(const TzfVector& V);
TzfVector zfVectorTransform(const TzfVector& V, const TzfMatrix& M);
TzfVector zfVectorAdd(const TzfVector& V1, const TzfVector& V2);
TzfVector zfVectorSubtract(const TzfVector& V1, const TzfVector& V2);
TzfVector zfVectorScale(const TzfVector& V, float F);
float zfVectorNorm(const TzfVector& V);
float zfVectorLength(const TzfVector& V);
// Unit length with w = 0; a zero vector stays as it is.
TzfVector zfVectorNormalize(const TzfVector& V);
float zfVectorDotProduct(const TzfVector& V1, const TzfVector& V2);
float zfVectorCrossProductZ(const TzfVector& V1, const TzfVector& V2);
float zfVectorAngleCosine(const TzfVector& V1, const TzfVector& V2);
// Degrees; negative when V2 lies counter-clockwise of V1 in screen terms.
float zfVectorAngle(const TzfVector& V1, const TzfVector& V2);
TzfVector zfVectorCombine2(const TzfVector& V1, const TzfVector& V2, float F1, float F2);
TzfVector zfVectorReflect(const TzfVector& V, const TzfVector& N);

// ---------------------------------------------------------------- [SECTION] Interpolation
float zfInterpolateSingle(float AStart, float AStop, float AT);
// Angles are not wrapped: 350 to 10 passes through 180.
float zfInterpolateRotation(float AStart, float AStop, float AT);
