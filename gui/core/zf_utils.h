// zf_utils.h - small utilities of the GUI library that are not geometry:
// the tokenizers that cut property paths, trigger texts, rectangle and point
// texts and object-stream headers; markup texts; 32-bit pixel fills; the
// running program's paths; and the natural cubic spline the path animation
// moves objects along.
//
// [SECTION] Tokenizers
// [SECTION] Markup
// [SECTION] Pixels
// [SECTION] Program and files
// [SECTION] Other
// [SECTION] Easing
// [SECTION] Spline
#pragma once

#include "framework/text.h"
#include "gui/core/zf_scene_types.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// ---------------------------------------------------------------- [SECTION] Tokenizers
// Cuts the next token off the front of AText. A character in AStop ends the
// token and stays in AText; a character in ASeparators ends it and is
// consumed. Token and rest are trimmed of blanks and control characters.
std::string GetToken(std::string& AText, std::string_view ASeparators, std::string_view AStop);
WideString WideGetToken(WideString& AText, WideStringView ASeparators, WideStringView AStop);

// Reads the token at the 1-based position APos without changing AText; APos
// ends past the separators that follow the token. The token is not trimmed.
std::string zfGetToken(int& APos, std::string_view AText, std::string_view ASeparators, std::string_view AStop);
WideString zfWideGetToken(int& APos, WideStringView AText, WideStringView ASeparators, WideStringView AStop);

// "object Button1: TzfButton" -> "object TzfButton": drops the object name
// from the header line of a text object.
WideString ClearResObjectName(WideStringView AText);

// ---------------------------------------------------------------- [SECTION] Markup
WideString GetXmlStr(WideStringView AXml, WideStringView ATag);
WideString GetAttrStr(WideStringView AText, WideStringView AAttr);
void SetAttrStr(WideString& AText, WideStringView AAttr, WideStringView AValue);
// Each character as four upper-case hexadecimal digits of its UTF-16 code.
WideString strToNumber(WideStringView AText);

// ---------------------------------------------------------------- [SECTION] Pixels
// Dest and Src are 32-bit pixel buffers; counts are in pixels.
void MoveLongword(const void* ASrc, void* ADest, int ACount);
void FillLongword(void* ADest, int ACount, std::uint32_t AValue);
void FillAlpha(void* ADest, int ACount, std::uint8_t AAlpha);
// Fills the pixels [AX1, AX2) x [AY1, AY2) of a AW x AH buffer; X2 and Y2
// are capped at the buffer, Y1 at Y2. Callers clip their rectangles first
// and pass 0 <= AX1 <= AX2, 0 <= AY1.
void FillLongwordRect(void* ADest, int AW, int AH, int AX1, int AY1, int AX2, int AY2, std::uint32_t AValue);
// Reverses the order of the first ACount 16-bit units of AData.
void ReverseBytes(void* AData, int ACount);

// ---------------------------------------------------------------- [SECTION] Program and files
WideString ExeName();
WideString ExePath();
WideString ExeFileName();
WideString ExeNameWithOutExt();
WideString FileNameWithOutExt(WideStringView AText);
// The file's read-only attribute; for a missing file, the running program's.
bool IsFileReadOnly(WideStringView AFileName);

// ---------------------------------------------------------------- [SECTION] Other
// True on the NT platform with a major version above 4; false natively.
bool IsWin2kUp();
float MaxFloat(float A, float B);
float MinFloat(float A, float B);
// An opaque colour with a random 24-bit value below 2^24 - 1.
std::uint32_t RandomColor();

// ---------------------------------------------------------------- [SECTION] Easing
// Which end of an easing curve is eased.
enum class TzfAnimationType : std::uint8_t { zfAnimationIn, zfAnimationOut, zfAnimationInOut };
// The easing curve of an animation: one of the functions below.
enum class TzfInterpolationType : std::uint8_t {
    zfInterpolationLinear,
    zfInterpolationQuadratic,
    zfInterpolationCubic,
    zfInterpolationQuartic,
    zfInterpolationQuintic,
    zfInterpolationSinusoidal,
    zfInterpolationExponential,
    zfInterpolationCircular,
    zfInterpolationElastic,
    zfInterpolationBack,
    zfInterpolationBounce,
};

// The easing curves of animations: t is the elapsed time, b the start value,
// c the change and d the duration; each gives b at t = 0 and b + c at t = d.
// Back, Elastic and Bounce leave the range between on the way. A duration of
// 0 gives the end value b + c.
double zfInterpolateLinear(double t, double b, double c, double d);
double zfInterpolateQuad(double t, double b, double c, double d, TzfAnimationType AType);
double zfInterpolateCubic(double t, double b, double c, double d, TzfAnimationType AType);
double zfInterpolateQuart(double t, double b, double c, double d, TzfAnimationType AType);
double zfInterpolateQuint(double t, double b, double c, double d, TzfAnimationType AType);
double zfInterpolateSine(double t, double b, double c, double d, TzfAnimationType AType);
double zfInterpolateExpo(double t, double b, double c, double d, TzfAnimationType AType);
double zfInterpolateCirc(double t, double b, double c, double d, TzfAnimationType AType);
// An overshoot s of 0 takes the usual 1.70158.
double zfInterpolateBack(double t, double b, double c, double d, double s, TzfAnimationType AType);
// An amplitude a below |c| takes |c|; a period p of 0 takes 0.3 d (0.45 d for
// InOut).
double zfInterpolateElastic(double t, double b, double c, double d, double a, double p, TzfAnimationType AType);
double zfInterpolateBounce(double t, double b, double c, double d, TzfAnimationType AType);

// ---------------------------------------------------------------- [SECTION] Spline
// One cubic segment in the global parameter t: ((a3 t + a2) t + a1) t + a0.
using TzfSplineRow = std::array<float, 4>;
using TzfSplineMatrix = std::vector<TzfSplineRow>;

// The natural cubic spline through a sequence of points; point i is reached
// at the parameter i. Immutable once built.
class TzfSpline {
public:
    // Fewer than two points give no segments; every coordinate is then 0.
    explicit TzfSpline(const std::vector<TzfPoint>& APoints);

    void SplineXY(float AT, float& AX, float& AY) const;

private:
    TzfSplineMatrix FX;
    TzfSplineMatrix FY;
    int FCount = 0;
};
