// zf_scene_types.cpp - geometry, colour and value-text primitives.
//
// [SECTION] Constants
// [SECTION] Rounding
// [SECTION] Colours
// [SECTION] Floats and angles
// [SECTION] Points and rectangles
// [SECTION] Matrices and vectors
// [SECTION] Interpolation

#include "gui/core/zf_scene_types.h"

#include "framework/exceptions.h"
#include "gui/core/zf_utils.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

using ext = long double; // 80-bit on x86 in both trees

// ---------------------------------------------------------------- [SECTION] Constants

const float cPI = 3.14159265358979323846f;
// Each derived constant is worked out in long double and narrowed to float once, so the rounding
// error already in cPI is not carried into it.
const float cPIdiv180 = static_cast<float>(3.14159265358979323846L / 180);
const float c180divPI = static_cast<float>(180 / 3.14159265358979323846L);
const float c2PI = static_cast<float>(2 * 3.14159265358979323846L);
const float cPIdiv2 = static_cast<float>(3.14159265358979323846L / 2);
const float cPIdiv4 = static_cast<float>(3.14159265358979323846L / 4);
const float c3PIdiv4 = static_cast<float>(3 * 3.14159265358979323846L / 4);
const float cInv2PI = static_cast<float>(1 / (2 * 3.14159265358979323846L));
const float cInv360 = static_cast<float>(1.0L / 360);
const float c180 = 180;
const float c360 = 360;
const float cOneHalf = 0.5f;
// Far below the smallest normal float (about 1.18e-38), so zfInvertMatrix treats only determinants
// at or next to zero as singular; a matrix scaling by 1e-6 both ways, with determinant 1e-12, is
// still inverted.
const float Epsilon = 1E-40f;
const TzfMatrix IdentityMatrix = {1, 0, 0, 0, 1, 0, 0, 0, 1};
const TzfMatrix ZeroMatrix = {};
const TzfRect NullRect = {0, 0, 0, 0};
const TzfPoint ClosePolygon = {65535, 65535};

// zfStrToColor scans this table from the front, so the first matching name wins. It skips the
// first character of each Value and reads the rest as hexadecimal digits.
const TzfColorIdent zfColorIdents[kzfColorIdentCount] = {
#include "gui/core/zf_color_names.inc"
};

// ---------------------------------------------------------------- [SECTION] Rounding

std::int64_t zfRound(long double AValue)
{
    // Out-of-range values would be undefined behaviour in the conversion;
    // no caller passes them, so they give 0 rather than garbage.
    if (!(std::fabs(AValue) < 9.2e18L)) return 0;
    // Rounds by the current floating-point mode, which by default sends halves to the even
    // neighbour: 2.5 gives 2 and 3.5 gives 4.
    return static_cast<std::int64_t>(std::nearbyintl(AValue));
}

// Cuts towards zero on both sides, so -1.5 gives -1; zfInterpolateColor depends on this for
// channels that fall.
static std::int64_t Trunc(ext AValue)
{
    // Written as a negation so that NaN, which fails every comparison, gives 0 as well. The limit
    // lies just under 2^63, about 9.223e18.
    if (!(std::fabs(AValue) < 9.2e18L)) return 0;
    return static_cast<std::int64_t>(AValue);
}

// ---------------------------------------------------------------- [SECTION] Colours

static unsigned Channel(TzfColor C, int AShift) { return (C >> AShift) & 0xFFu; }

TzfColor zfColor(std::uint8_t R, std::uint8_t G, std::uint8_t B, std::uint8_t A)
{
    // The layout is 0xAARRGGBB. Each byte is widened to TzfColor before its shift, because a plain
    // byte would be promoted to signed int and an alpha of 128 or more would reach the sign bit.
    return (TzfColor(A) << 24) | (TzfColor(R) << 16) | (TzfColor(G) << 8) | TzfColor(B);
}

TzfColor zfCorrectColor(TzfColor AColor) { return AColor; }

TzfColor zfPremultyAlpha(TzfColor AColor)
{
    // Integer division drops the fraction: 0x80FF8000 has alpha 128, so 255 becomes 128 and 128
    // becomes 64, giving 0x80804000. With alpha 0 the colour channels are lost and
    // zfUnpremultyAlpha cannot bring them back.
    const unsigned a = Channel(AColor, 24);
    if (a == 0) return 0;
    if (a == 255) return AColor;
    TzfColor result = TzfColor(a) << 24;
    for (int shift : {16, 8, 0}) result |= TzfColor(Channel(AColor, shift) * a / 255) << shift;
    return result;
}

TzfColor zfUnpremultyAlpha(TzfColor AColor)
{
    const unsigned a = Channel(AColor, 24);
    if (a == 0) return 0;
    if (a == 255) return AColor;
    // The quotient alpha / 255 is formed first, so a channel equal to a small
    // alpha comes back as 254, not 255: stored pixels were made this way.
    const ext q = ext(a) / 255;
    // Expects channels no larger than alpha; a quotient above 255 would keep only its low eight
    // bits. The round trip is not exact: with alpha 128 a channel of 128 is premultiplied to 64
    // and comes back as 127, from 127.5.
    TzfColor result = TzfColor(a) << 24;
    for (int shift : {16, 8, 0})
        result |= TzfColor(Trunc(ext(Channel(AColor, shift)) / q) & 0xFF) << shift;
    return result;
}

// Scales the alpha and leaves red, green and blue alone, so it suits colours that are not
// premultiplied. Opaque at opacity 0.5 gets alpha 127, cut from 127.5.
TzfColor zfOpacity(TzfColor AColor, float AOpacity)
{
    if (AOpacity >= 1) return AColor;
    const ext opacity = AOpacity > 0 ? ext(AOpacity) : 0; // NaN and negatives: transparent
    const TzfColor a = TzfColor(Trunc(ext(Channel(AColor, 24)) * opacity) & 0xFF);
    return (AColor & 0x00FFFFFFu) | (a << 24);
}

// All three results lie in 0..1; the hue is a fraction of a full turn, not degrees. The alpha of
// AColor plays no part.
void RGBtoHSL(TzfColor AColor, float& H, float& S, float& L)
{
    const float r = static_cast<float>(ext(Channel(AColor, 16)) / 255);
    const float g = static_cast<float>(ext(Channel(AColor, 8)) / 255);
    const float b = static_cast<float>(ext(Channel(AColor, 0)) / 255);
    const float mx = std::max({r, g, b});
    const float mn = std::min({r, g, b});
    L = static_cast<float>((ext(mx) + mn) / 2);
    // Greys have no hue, and leaving here keeps the divisions by d below from dividing by zero.
    if (mx == mn) {
        H = 0;
        S = 0;
        return;
    }
    const ext d = ext(mx) - mn;
    S = static_cast<float>(L < 0.5f ? d / (ext(mx) + mn) : d / (2 - ext(mx) - mn));
    ext h;
    // The largest channel picks the sector, centred at 0 for red, 2 for green and 4 for blue, in
    // sixths of a turn. Pure green gives 2 / 6, a third of a turn. Magenta ties red with blue,
    // takes the red branch with -1, and becomes 5/6 once the negative hue is wrapped.
    if (r == mx) h = (ext(g) - b) / d;
    else if (g == mx) h = 2 + (ext(b) - r) / d;
    else h = 4 + (ext(r) - g) / d;
    h /= 6;
    if (h < 0) h += 1;
    H = static_cast<float>(h);
}

// Gives one channel from the low level T1 and the high level T2: over one turn of h it rises for a
// sixth, stays high until a half, falls until two thirds and then stays low.
static unsigned HueChannel(ext T1, ext T2, ext h)
{
    // The caller shifts the hue by a third either way, so h may lie outside 0..1 and is wrapped
    // back first.
    h -= std::floor(h);
    ext v;
    if (6 * h < 1) v = T1 + (T2 - T1) * h * 6;
    else if (2 * h < 1) v = T2;
    else if (3 * h < 2) v = T1 + (T2 - T1) * (2.0L / 3 - h) * 6;
    else v = T1;
    return static_cast<unsigned>(zfRound(v * 255) & 0xFF);
}

TzfColor HSLtoRGB(float H, float S, float L)
{
    // Without saturation the hue does not matter and all channels share the lightness; 0.5 gives
    // 127.5, which rounds to the even 128.
    if (S == 0) {
        const auto v = static_cast<std::uint8_t>(zfRound(ext(L) * 255) & 0xFF);
        return zfColor(v, v, v, 255);
    }
    // T2 is the level of the strongest channel and T1 that of the weakest, with L halfway between.
    // For S = 1 and L = 0.5 they are 1 and 0, so a hue of a third yields 0xFF00FF00.
    const ext T2 = L <= 0.5f ? ext(L) * (1 + ext(S)) : ext(L) + S - ext(L) * S;
    const ext T1 = 2 * ext(L) - T2;
    return zfColor(static_cast<std::uint8_t>(HueChannel(T1, T2, ext(H) + 1.0L / 3)),
                   static_cast<std::uint8_t>(HueChannel(T1, T2, H)),
                   static_cast<std::uint8_t>(HueChannel(T1, T2, ext(H) - 1.0L / 3)), 255);
}

static float Clamp01(ext AValue) { return static_cast<float>(AValue < 0 ? 0 : AValue > 1 ? 1 : AValue); }

TzfColor zfChangeHSL(TzfColor AColor, float dH, float dS, float dL)
{
    float h, s, l;
    RGBtoHSL(AColor, h, s, l);
    // The hue is clamped like the other two, not wrapped: 0.9 plus 0.2 stops at 1 instead of going
    // on to 0.1.
    const TzfColor rgb = HSLtoRGB(Clamp01(ext(h) + dH), Clamp01(ext(s) + dS), Clamp01(ext(l) + dL));
    // HSLtoRGB always answers opaque, so the alpha comes from AColor.
    return (rgb & 0x00FFFFFFu) | (AColor & 0xFF000000u);
}

// Blends all four channels on their own, alpha included. AT is not clamped, and a channel leaving
// 0..255 keeps just its low eight bits, so AT belongs in 0..1.
TzfColor zfInterpolateColor(TzfColor AStart, TzfColor AStop, float AT)
{
    TzfColor result = 0;
    for (int shift : {24, 16, 8, 0}) {
        const ext start = Channel(AStart, shift);
        const ext stop = Channel(AStop, shift);
        // The signed difference is cut towards zero, so a channel never runs ahead of AT: at 0.5,
        // 0 to 255 gives 127 while 255 to 0 gives 128.
        const std::int64_t v = static_cast<std::int64_t>(start) + Trunc((stop - start) * AT);
        result |= TzfColor(v & 0xFF) << shift;
    }
    return result;
}

TzfColor zfAppendColor(TzfColor C1, TzfColor C2)
{
    // Each channel stops at 255, so a sum cannot carry into its neighbour. Alpha is added too.
    TzfColor result = 0;
    for (int shift : {24, 16, 8, 0})
        result |= TzfColor(std::min(255u, Channel(C1, shift) + Channel(C2, shift))) << shift;
    return result;
}

TzfColor zfSubtractColor(TzfColor C1, TzfColor C2)
{
    // Alpha is subtracted like the rest, so two opaque colours leave alpha 0.
    TzfColor result = 0;
    for (int shift : {24, 16, 8, 0}) {
        // The channels are unsigned: b > a has to be tested before subtracting, or the difference
        // would wrap to a huge number.
        const unsigned a = Channel(C1, shift), b = Channel(C2, shift);
        result |= TzfColor(b > a ? 0 : a - b) << shift;
    }
    return result;
}

WideString zfColorToStr(TzfColor AColor)
{
    char buf[16];
    // Always eight digits with alpha first, a form zfStrToColor reads back to the same value.
    std::snprintf(buf, sizeof buf, "#%08X", static_cast<unsigned>(AColor));
    return AsciiToWide(buf);
}

// "$" and one to eight hexadecimal digits, or a decimal number that fits in
// 32 bits (signed or unsigned, so "4278190080" is opaque black).
static bool ReadColorNumber(WideStringView AText, TzfColor& AValue)
{
    if (!AText.empty() && AText[0] == u'$') {
        const WideStringView digits = AText.substr(1);
        // Eight digits fill the 32 bits; a ninth would push the first one out. Shorter texts are
        // not expanded: "$F00" is 0x00000F00, with alpha 0.
        if (digits.empty() || digits.size() > 8) return false;
        TzfColor v = 0;
        for (WideChar c : digits) {
            unsigned d;
            if (c >= u'0' && c <= u'9') d = c - u'0';
            else if (c >= u'A' && c <= u'F') d = c - u'A' + 10;
            else if (c >= u'a' && c <= u'f') d = c - u'a' + 10;
            else return false;
            v = (v << 4) | d;
        }
        AValue = v;
        return true;
    }
    std::int64_t v;
    if (!TryStrToInt64(AText, v) || v < -2147483648LL || v > 0xFFFFFFFFLL) return false;
    // Negative numbers keep their two's complement bits, so -16777216 and 4278190080 both give
    // 0xFF000000.
    AValue = static_cast<TzfColor>(static_cast<std::uint64_t>(v) & 0xFFFFFFFFu);
    return true;
}

// Turns "#" forms and colour names into the "$" form and leaves the parsing to ReadColorNumber.
// Text that cannot be read gives 0, which a caller cannot tell from a valid "$0".
TzfColor zfStrToColor(WideStringView AText)
{
    WideString text;
    if (AText.size() == 1 && AText[0] == u'\0') {
        text = u"$0";
    } else if (!AText.empty() && AText[0] == u'#') {
        text = u"$" + WideString(AText.substr(1));
    } else {
        text = WideString(AText);
        for (const TzfColorIdent& ident : zfColorIdents) {
            if (SameText(AText, AsciiToWide(ident.Name))) {
                text = u"$" + AsciiToWide(ident.Value + 1);
                break;
            }
        }
    }
    TzfColor value = 0;
    return ReadColorNumber(text, value) ? value : 0;
}

// ---------------------------------------------------------------- [SECTION] Floats and angles

WideString zfFloatToStr(float AValue)
{
    // Non-finite values leave first: infinity would pass the whole-number test below, and NaN has
    // no digits to round.
    if (std::isnan(AValue)) return u"NAN";
    if (std::isinf(AValue)) return AValue < 0 ? u"-INF" : u"INF";
    const ext v = AValue;
    // Large enough for both long cases: the largest float has 39 digits, and a value below 2^24
    // needs 8 digits, the point and 60 decimals.
    char buf[128];
    // Whole numbers are written without a point, so 5 gives "5" while 0.5 gives "0.500". Negative
    // zero also comes this way and loses its sign in the integer cast.
    if (v == std::trunc(v)) {
        // Every float of 2^24 and above is integral; those beyond 64 bits
        // are written with all their digits instead of overflowing.
        if (std::fabs(v) < 9.2e18L) {
            std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(v));
        } else {
            std::snprintf(buf, sizeof buf, "%.0Lf", v);
        }
        return AsciiToWide(buf);
    }
    // Three decimals, halves away from zero on the exact decimal expansion
    // of the float (every float below 2^24 has at most 149 fraction digits;
    // 60 decide the rounding of the third).
    std::snprintf(buf, sizeof buf, "%.60Lf", std::fabs(v));
    std::string digits(buf);
    const size_t dot = digits.find('.');
    std::string intPart = digits.substr(0, dot);
    std::string frac = digits.substr(dot + 1, 3);
    // The fourth decimal alone decides, as the digits are exact: 0.0625 has "062" followed by 5
    // and becomes "0.063".
    const bool roundUp = digits[dot + 4] >= '5';
    std::string all = intPart + frac;
    if (roundUp) {
        // Carries by hand through the digits with the point taken out. For 9.9996 the text "9999"
        // turns into "0000", a 1 is put in front, and the result is "10.000".
        int i = static_cast<int>(all.size()) - 1;
        while (i >= 0 && all[i] == '9') all[i--] = '0';
        if (i < 0) all.insert(all.begin(), '1');
        else ++all[i];
    }
    std::string text = all.substr(0, all.size() - 3) + "." + all.substr(all.size() - 3);
    // The digits came from the absolute value, so the sign is added here, except when everything
    // rounded away: -0.0004 gives "0.000".
    if (v < 0 && text.find_first_not_of("0.") != std::string::npos) text.insert(text.begin(), '-');
    return AsciiToWide(text);
}

float zfStrToFloat(WideStringView AText)
{
    WideString text(AText);
    // Either decimal separator is accepted, so "1,5" and "1.5" read alike. The text in the
    // exception shows the replaced form.
    std::replace(text.begin(), text.end(), u',', u'.');
    double v;
    if (!TryStrToFloat(text, v)) throw EConvertError(u"'" + text + u"' is not a valid floating point value");
    return static_cast<float>(v);
}

void zfSinCos(float A, float& ASin, float& ACos)
{
    ASin = static_cast<float>(std::sin(ext(A)));
    ACos = static_cast<float>(std::cos(ext(A)));
}

float zfRadToDeg(float R) { return static_cast<float>(ext(R) * c180divPI); }

float zfDegToRad(float D) { return static_cast<float>(ext(D) * cPIdiv180); }

float zfNormalizeAngle(float D)
{
    // Takes off the whole turns, so 725 becomes 5. Only results below -180 are then raised: -270
    // becomes 90 but 270 stays, so the range runs from -180 up to about 360, not to 180.
    ext result = ext(D) - std::trunc(ext(D) * cInv360) * 360;
    if (result < -180) result += 360;
    return static_cast<float>(result);
}

// ---------------------------------------------------------------- [SECTION] Points and rectangles

TzfPoint zfPoint(float X, float Y) { return {X, Y}; }

TzfPoint zfScalePoint(const TzfPoint& P, float SX, float SY)
{
    return {static_cast<float>(ext(P.x) * SX), static_cast<float>(ext(P.y) * SY)};
}

TzfRect zfRect(float ALeft, float ATop, float ARight, float ABottom) { return {ALeft, ATop, ARight, ABottom}; }

template <class TPoints>
static TzfRect BoundsOf(const TPoints& APoints)
{
    // Starts inside out so that the first point replaces every edge, which holds for coordinates
    // within -61440..61440. Without points this rectangle is returned as it is, and its negative
    // width makes zfIsRectEmpty answer true.
    TzfRect r = {61440, 61440, -61440, -61440};
    for (const TzfPoint& p : APoints) {
        if (p.x < r.left) r.left = p.x;
        if (p.y < r.top) r.top = p.y;
        if (p.x > r.right) r.right = p.x;
        if (p.y > r.bottom) r.bottom = p.y;
    }
    return r;
}

TzfRect zfNormalizeRect(const std::vector<TzfPoint>& APoints) { return BoundsOf(APoints); }

TzfRect zfNormalizeRect(std::initializer_list<TzfPoint> APoints) { return BoundsOf(APoints); }

TzfRect zfNormalizeRect2(const TzfRect& R)
{
    // Puts swapped edges in order by taking the bounds of the four corners: {10, 0, 0, 5} becomes
    // {0, 0, 10, 5}.
    return zfNormalizeRect({{R.left, R.top}, {R.right, R.top}, {R.right, R.bottom}, {R.left, R.bottom}});
}

// Moves R itself and also returns a copy of the result; zfInflateRect works the same way.
TzfRect zfOffsetRect(TzfRect& R, float DX, float DY)
{
    R.left = static_cast<float>(ext(R.left) + DX);
    R.right = static_cast<float>(ext(R.right) + DX);
    R.top = static_cast<float>(ext(R.top) + DY);
    R.bottom = static_cast<float>(ext(R.bottom) + DY);
    return R;
}

void zfMultiplyRect(TzfRect& R, float SX, float SY)
{
    R.left = static_cast<float>(ext(R.left) * SX);
    R.right = static_cast<float>(ext(R.right) * SX);
    R.top = static_cast<float>(ext(R.top) * SY);
    R.bottom = static_cast<float>(ext(R.bottom) * SY);
}

TzfRect zfInflateRect(TzfRect& R, float DX, float DY)
{
    // Negative amounts shrink, and nothing stops the edges from crossing: a width of 10 with DX =
    // -6 ends as left 6 and right 4, which zfIsRectEmpty reports as empty.
    R.left = static_cast<float>(ext(R.left) - DX);
    R.top = static_cast<float>(ext(R.top) - DY);
    R.right = static_cast<float>(ext(R.right) + DX);
    R.bottom = static_cast<float>(ext(R.bottom) + DY);
    return R;
}

TzfRect zfUnionRect(const TzfRect& R1, const TzfRect& R2)
{
    // Empty rectangles are not left out: joining {10, 10, 20, 20} with NullRect stretches it to
    // {0, 0, 20, 20}.
    return {std::min(R1.left, R2.left), std::min(R1.top, R2.top), std::max(R1.right, R2.right),
            std::max(R1.bottom, R2.bottom)};
}

float zfRectWidth(const TzfRect& R) { return static_cast<float>(ext(R.right) - R.left); }

float zfRectHeight(const TzfRect& R) { return static_cast<float>(ext(R.bottom) - R.top); }

TzfRect zfRectCenter(TzfRect& R, const TzfRect& ABounds)
{
    // To the origin first, so that the centring offset can be rounded to whole units by itself: 35
    // within 100 moves by 32, from 32.5. A fractional corner of ABounds is still added afterwards.
    zfOffsetRect(R, -R.left, -R.top);
    const auto dx = static_cast<float>(zfRound((ext(zfRectWidth(ABounds)) - zfRectWidth(R)) / 2));
    const auto dy = static_cast<float>(zfRound((ext(zfRectHeight(ABounds)) - zfRectHeight(R)) / 2));
    zfOffsetRect(R, dx, dy);
    zfOffsetRect(R, ABounds.left, ABounds.top);
    return R;
}

// Shrinks R in proportion until it fits ABounds, never enlarges it, and centres it. The result is
// the size of R relative to ABounds: 200x100 in 100x100 gives 2 and R = {0, 25, 100, 75}. A result
// below 1 means that R kept its size.
float zfFitRect(TzfRect& R, const TzfRect& ABounds)
{
    const ext bw = zfRectWidth(ABounds), bh = zfRectHeight(ABounds);
    // Bounds without area would divide by zero; R is then left untouched, not even centred.
    if (bw * bh == 0) return 1;
    const ext rw = zfRectWidth(R) / bw, rh = zfRectHeight(R) / bh;
    const ext ratio = rw > rh ? rw : rh;
    if (ratio < 1) {
        R = {0, 0, zfRectWidth(R), zfRectHeight(R)};
    } else {
        R = {0, 0, static_cast<float>(zfRound(zfRectWidth(R) / ratio)),
             static_cast<float>(zfRound(zfRectHeight(R) / ratio))};
    }
    zfRectCenter(R, ABounds);
    return static_cast<float>(ratio);
}

// Negated so that a rectangle with NaN edges counts as empty.
bool zfIsRectEmpty(const TzfRect& R) { return !(zfRectWidth(R) > 0 && zfRectHeight(R) > 0); }

bool zfIntersectRect(const TzfRect& R1, const TzfRect& R2)
{
    // Rectangles that merely touch along an edge or corner count as intersecting here; the
    // overload that fills D demands a real overlap.
    return R1.left <= R2.right && R1.right >= R2.left && R1.top <= R2.bottom && R1.bottom >= R2.top;
}

bool zfIntersectRect(TzfRect& D, const TzfRect& R1, const TzfRect& R2)
{
    // Edges are compared as whole multiples of 1/65535, so float noise makes no overlap: a right
    // edge of 10.000001 and a left edge of 10 both become 655350. D may be R1 or R2 itself, since
    // the edges are read before it is written.
    auto grid = [](float v) { return zfRound(ext(v) * 65535); };
    const std::int64_t l1 = grid(R1.left), t1 = grid(R1.top), r1 = grid(R1.right), b1 = grid(R1.bottom);
    const std::int64_t l2 = grid(R2.left), t2 = grid(R2.top), r2 = grid(R2.right), b2 = grid(R2.bottom);
    if (l2 < r1 && r2 > l1 && t2 < b1 && b2 > t1) {
        D = {static_cast<float>(ext(std::max(l1, l2)) / 65535), static_cast<float>(ext(std::max(t1, t2)) / 65535),
             static_cast<float>(ext(std::min(r1, r2)) / 65535), static_cast<float>(ext(std::min(b1, b2)) / 65535)};
        return true;
    }
    // Without overlap D is still set, to a rectangle of no size at the top left corner of R1.
    D = {R1.left, R1.top, R1.left, R1.top};
    return false;
}

bool zfPtInRect(const TzfPoint& P, const TzfRect& R)
{
    // All four edges belong to the rectangle, so a point on a shared edge lies in both neighbours.
    return R.left <= P.x && P.x <= R.right && R.top <= P.y && P.y <= R.bottom;
}

static std::string FloatText(float AValue) { return WideToUtf8(zfFloatToStr(AValue)); }

std::string zfRectToString(const TzfRect& R)
{
    // zfFloatToStr writes a point for decimals, which leaves the comma free as separator.
    // Fractions keep three decimals, so reading the text back may not give the same floats.
    return "(" + FloatText(R.left) + "," + FloatText(R.top) + "," + FloatText(R.right) + "," + FloatText(R.bottom)
         + ")";
}

std::string zfPointToString(const TzfPoint& P) { return "(" + FloatText(P.x) + "," + FloatText(P.y) + ")"; }

// Cuts the text at ",", "(" and ")", drops the first token (the empty text
// before "(") and reads ACount numbers; false when any is missing or bad.
static bool ReadNumberTuple(std::string_view AText, float* AValues, int ACount)
{
    // A copy, because GetToken takes each token off the front of the text.
    std::string rest(AText);
    GetToken(rest, ",()", "");
    try {
        // A failure part way leaves the earlier values filled in, so callers must drop the array
        // on false. Numbers beyond ACount are not looked at.
        for (int i = 0; i < ACount; ++i) AValues[i] = zfStrToFloat(Utf8ToWide(GetToken(rest, ",()", "")));
    } catch (const EConvertError&) {
        return false;
    }
    return true;
}

TzfRect zfStringToRect(std::string_view AText)
{
    float v[4];
    // Bad text gives the zero rectangle, the same as reading "(0,0,0,0)".
    return ReadNumberTuple(AText, v, 4) ? TzfRect{v[0], v[1], v[2], v[3]} : TzfRect{};
}

TzfPoint zfStringToPoint(std::string_view AText)
{
    float v[2];
    return ReadNumberTuple(AText, v, 2) ? TzfPoint{v[0], v[1]} : TzfPoint{};
}

// ---------------------------------------------------------------- [SECTION] Matrices and vectors

TzfMatrix zfMatrixMultiply(const TzfMatrix& M1, const TzfMatrix& M2)
{
    // Vectors are rows multiplied from the left (see zfVectorTransform), so the product applies M1
    // first and M2 second.
    TzfMatrix r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            ext sum = 0;
            for (int k = 0; k < 3; ++k) sum += ext(M1.At(i, k)) * M2.At(k, j);
            r.At(i, j) = static_cast<float>(sum);
        }
    return r;
}

static ext Det2(ext a, ext b, ext c, ext d) { return a * d - b * c; }

float zfMatrixDeterminant(const TzfMatrix& M)
{
    return static_cast<float>(ext(M.m11) * Det2(M.m22, M.m23, M.m32, M.m33)
                              - ext(M.m12) * Det2(M.m21, M.m23, M.m31, M.m33)
                              + ext(M.m13) * Det2(M.m21, M.m22, M.m31, M.m32));
}

void zfAdjointMatrix(TzfMatrix& M)
{
    // The cofactors need the old elements while M is being overwritten.
    const TzfMatrix a = M;
    // The cofactor of row r and column c: the determinant of the 2x2 matrix left without them,
    // negated where r + c is odd.
    auto cof = [&](int r, int c) {
        int rows[2], cols[2];
        for (int i = 0, n = 0; i < 3; ++i)
            if (i != r) rows[n++] = i;
        for (int j = 0, n = 0; j < 3; ++j)
            if (j != c) cols[n++] = j;
        const ext minor = Det2(a.At(rows[0], cols[0]), a.At(rows[0], cols[1]), a.At(rows[1], cols[0]),
                               a.At(rows[1], cols[1]));
        return ((r + c) % 2 == 0) ? minor : -minor;
    };
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) M.At(i, j) = static_cast<float>(cof(j, i)); // transposed
}

void zfScaleMatrix(TzfMatrix& M, float F)
{
    for (int i = 0; i < 9; ++i) M.At(i / 3, i % 3) = static_cast<float>(ext(M.At(i / 3, i % 3)) * F);
}

void zfInvertMatrix(TzfMatrix& M)
{
    // The determinant has to be taken before zfAdjointMatrix overwrites M. Scaling by 2 and 4 has
    // determinant 8 and adjoint diagonal 4, 2, 8; divided by 8 that gives 0.5, 0.25, 1.
    const float det = zfMatrixDeterminant(M);
    if (std::fabs(det) < Epsilon) {
        // A singular matrix becomes the identity, and the caller gets no other sign of it.
        M = IdentityMatrix;
        return;
    }
    zfAdjointMatrix(M);
    zfScaleMatrix(M, static_cast<float>(1 / ext(det)));
}

TzfMatrix zfCreateRotationMatrix(float A)
{
    float s, c;
    zfSinCos(A, s, c);
    return {c, s, 0, -s, c, 0, 0, 0, 1};
}

TzfVector zfVector(float X, float Y, float W) { return {X, Y, W}; }

TzfVector zfVector(const TzfPoint& P, float W) { return {P.x, P.y, W}; }

TzfPoint zfPointFromVector(const TzfVector& V) { return {V.x, V.y}; }

TzfVector zfVectorTransform(const TzfVector& V, const TzfMatrix& M)
{
    // V.w weighs the translation in m31 and m32, so a vector with w = 0 is turned and scaled but
    // not moved. The third column is not used, and the result has w = 1 whatever came in.
    return {static_cast<float>(ext(V.x) * M.m11 + ext(V.y) * M.m21 + ext(V.w) * M.m31),
            static_cast<float>(ext(V.x) * M.m12 + ext(V.y) * M.m22 + ext(V.w) * M.m32), 1};
}

TzfVector zfVectorAdd(const TzfVector& V1, const TzfVector& V2)
{
    return {static_cast<float>(ext(V1.x) + V2.x), static_cast<float>(ext(V1.y) + V2.y), 1};
}

TzfVector zfVectorSubtract(const TzfVector& V1, const TzfVector& V2)
{
    // The difference carries w = 1 too, so zfVectorTransform would move it like a point.
    return {static_cast<float>(ext(V1.x) - V2.x), static_cast<float>(ext(V1.y) - V2.y), 1};
}

TzfVector zfVectorScale(const TzfVector& V, float F)
{
    return {static_cast<float>(ext(V.x) * F), static_cast<float>(ext(V.y) * F), 1};
}

// The squared length, without w: (3, 4) gives 25. zfVectorNorm returns this square, zfVectorLength
// its root, 5.
static ext Norm(const TzfVector& V) { return ext(V.x) * V.x + ext(V.y) * V.y; }

float zfVectorNorm(const TzfVector& V) { return static_cast<float>(Norm(V)); }

float zfVectorLength(const TzfVector& V) { return static_cast<float>(std::sqrt(Norm(V))); }

TzfVector zfVectorNormalize(const TzfVector& V)
{
    const ext n = Norm(V);
    // A zero vector keeps the factor 1 and stays zero instead of dividing by zero. The result has
    // w = 0, unlike the other vector functions, so a translation does not touch it.
    const ext f = n > 0 ? 1 / std::sqrt(n) : 1;
    return {static_cast<float>(V.x * f), static_cast<float>(V.y * f), 0};
}

float zfVectorDotProduct(const TzfVector& V1, const TzfVector& V2)
{
    return static_cast<float>(ext(V1.x) * V2.x + ext(V1.y) * V2.y);
}

float zfVectorCrossProductZ(const TzfVector& V1, const TzfVector& V2)
{
    return static_cast<float>(ext(V1.x) * V2.y - ext(V1.y) * V2.x);
}

float zfVectorAngleCosine(const TzfVector& V1, const TzfVector& V2)
{
    const ext l1 = std::sqrt(Norm(V1)), l2 = std::sqrt(Norm(V2));
    // A zero vector has no direction; the cosine 0 makes zfVectorAngle answer -90 for it.
    if (l1 == 0 || l2 == 0) return 0;
    return static_cast<float>((ext(V1.x) * V2.x + ext(V1.y) * V2.y) / (l1 * l2));
}

float zfVectorAngle(const TzfVector& V1, const TzfVector& V2)
{
    const float a = zfRadToDeg(static_cast<float>(std::acos(ext(zfVectorAngleCosine(V1, V2)))));
    // The arc cosine gives only 0..180 degrees, and the cross product adds the side: from (1, 0)
    // to (0, 1) it is positive and the answer is -90. Opposite vectors have cross product 0 and
    // give -180.
    return zfVectorCrossProductZ(V1, V2) >= 0 ? -a : a;
}

TzfVector zfVectorCombine2(const TzfVector& V1, const TzfVector& V2, float F1, float F2)
{
    return {static_cast<float>(ext(F1) * V1.x + ext(F2) * V2.x), static_cast<float>(ext(F1) * V1.y + ext(F2) * V2.y),
            1};
}

TzfVector zfVectorReflect(const TzfVector& V, const TzfVector& N)
{
    // N must have length 1 for a true mirror image: V = (1, -1) with N = (0, 1) has dot product
    // -1, so 2 * N is added and (1, 1) comes out.
    return zfVectorCombine2(V, N, 1, static_cast<float>(-2 * ext(zfVectorDotProduct(V, N))));
}

// ---------------------------------------------------------------- [SECTION] Interpolation

float zfInterpolateSingle(float AStart, float AStop, float AT)
{
    // AT is not clamped; values outside 0..1 run on past the ends.
    return static_cast<float>(ext(AStart) + (ext(AStop) - AStart) * AT);
}

float zfInterpolateRotation(float AStart, float AStop, float AT) { return zfInterpolateSingle(AStart, AStop, AT); }
