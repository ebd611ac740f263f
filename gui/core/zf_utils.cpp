// zf_utils.cpp - tokenizers, markup texts, pixel fills, the spline and the
// platform-free program-path helpers. ExeName, IsFileReadOnly and IsWin2kUp
// ask the platform (zf_utils_win.cpp, zf_utils_posix.cpp).
//
// [SECTION] Tokenizers
// [SECTION] Markup
// [SECTION] Pixels
// [SECTION] Program and files
// [SECTION] Other
// [SECTION] Easing
// [SECTION] Spline

#include "gui/core/zf_utils.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>

// ---------------------------------------------------------------- [SECTION] Tokenizers

template <class Str, class View>
static Str CutToken(Str& AText, View ASeparators, View AStop)
{
    // A separator at the front is consumed too and gives an empty token, so ",b" yields "" and
    // leaves "b".
    Str token;
    size_t i = 0;
    while (i < AText.size()) {
        const auto c = AText[i];
        // The stop test comes before the index moves on, which keeps the stop character in AText;
        // a character found in both sets therefore counts as a stop.
        if (AStop.find(c) != View::npos) break;
        ++i; // consumed
        if (ASeparators.find(c) != View::npos) break;
        token.push_back(c);
    }
    AText.erase(0, i);
    return token;
}

// Trimming follows the cut, so " a , b" with "," as separator returns "a" and leaves "b". With a
// stop such as ';' at the front the token is empty and the text keeps it, so a loop over tokens
// must take the stop away itself to get on.
std::string GetToken(std::string& AText, std::string_view ASeparators, std::string_view AStop)
{
    std::string token = CutToken(AText, ASeparators, AStop);
    AText = Trim(AText);
    return Trim(token);
}

WideString WideGetToken(WideString& AText, WideStringView ASeparators, WideStringView AStop)
{
    WideString token = CutToken(AText, ASeparators, AStop);
    AText = Trim(AText);
    return Trim(token);
}

template <class Str, class View>
static Str TokenAt(int& APos, View AText, View ASeparators, View AStop)
{
    Str token;
    // APos counts from 1, and 0 or less also starts at the first character. A position past the
    // end gives an empty token and stays as it is.
    size_t i = APos > 0 ? static_cast<size_t>(APos - 1) : 0;
    while (i < AText.size() && ASeparators.find(AText[i]) == View::npos && AStop.find(AText[i]) == View::npos)
        token.push_back(AText[i++]);
    while (i < AText.size() && ASeparators.find(AText[i]) != View::npos) ++i;
    // The whole run of separators has been passed here: for "a,,b" and APos 1 the token is "a" and
    // APos becomes 4, the place of "b". A stop that is not also a separator is not passed, so the
    // next call would return an empty token at the same position.
    APos = static_cast<int>(i) + 1;
    return token;
}

std::string zfGetToken(int& APos, std::string_view AText, std::string_view ASeparators, std::string_view AStop)
{
    return TokenAt<std::string>(APos, AText, ASeparators, AStop);
}

WideString zfWideGetToken(int& APos, WideStringView AText, WideStringView ASeparators, WideStringView AStop)
{
    return TokenAt<WideString>(APos, AText, ASeparators, AStop);
}

WideString ClearResObjectName(WideStringView AText)
{
    const size_t colon = AText.find(u':');
    const WideStringView after = colon == WideStringView::npos ? AText : AText.substr(colon + 1);
    // No blank is added after "object"; the one that follows the colon in the header line
    // separates the two words.
    return Trim(u"object" + WideString(after));
}

// ---------------------------------------------------------------- [SECTION] Markup

WideString GetXmlStr(WideStringView AXml, WideStringView ATag)
{
    const WideString open = u"<" + WideString(ATag) + u">";
    const WideString close = u"</" + WideString(ATag) + u">";
    const size_t start = AXml.find(open);
    // Both searches run from the beginning and take the first match. A closing tag that lies
    // before the end of the opening one gives an empty result, which a caller cannot tell from a
    // missing tag or an empty element.
    const size_t stop = AXml.find(close);
    if (start == WideStringView::npos || stop == WideStringView::npos) return {};
    const size_t from = start + open.size();
    return stop < from ? WideString() : WideString(AXml.substr(from, stop - from));
}

// Finds ' ' + AAttr + '="'; returns the position of the blank or npos.
static size_t FindAttr(WideStringView AText, WideStringView AAttr, bool AIgnoreCase)
{
    // The leading blank keeps "x" from matching the end of a longer name such as "max".
    const WideString key = u" " + WideString(AAttr) + u"=\"";
    if (!AIgnoreCase) return AText.find(key);
    // The position found in the upper-case copy is used by the caller on the original text, so
    // UpperCase must keep the number of characters.
    const WideString text = UpperCase(AText);
    return text.find(UpperCase(key));
}

WideString GetAttrStr(WideStringView AText, WideStringView AAttr)
{
    const size_t at = FindAttr(AText, AAttr, true);
    if (at == WideStringView::npos) return {};
    // The 3 stands for the blank, the equals sign and the opening quote. In <a x="12"> the blank
    // is at 2, so the value starts at 2 + 1 + 3 = 6.
    const size_t from = at + AAttr.size() + 3;
    const size_t quote = AText.find(u'"', from);
    if (quote == WideStringView::npos) return {};
    return WideString(AText.substr(from, quote - from));
}

// Unlike GetAttrStr this matches the name in its exact case. An attribute that is not found is not
// added, and the text then stays unchanged.
void SetAttrStr(WideString& AText, WideStringView AAttr, WideStringView AValue)
{
    const size_t at = FindAttr(AText, AAttr, false);
    if (at == WideString::npos) return;
    const size_t from = at + AAttr.size() + 3;
    const size_t quote = AText.find(u'"', from);
    if (quote == WideString::npos) return;
    // The left part keeps the blank and the right part begins with the old closing quote, so
    // neither is written again. AValue goes in as it stands, without escaping.
    AText = AText.substr(0, at + 1) + WideString(AAttr) + u"=\"" + WideString(AValue) + AText.substr(quote);
}

WideString strToNumber(WideStringView AText)
{
    static const char kHex[] = "0123456789ABCDEF";
    WideString result;
    // Four bits at a time, highest first, so the digits have a fixed width of four: "A" gives
    // "0041".
    for (WideChar c : AText)
        for (int shift = 12; shift >= 0; shift -= 4) result.push_back(static_cast<WideChar>(kHex[(c >> shift) & 0xF]));
    return result;
}

// ---------------------------------------------------------------- [SECTION] Pixels

void MoveLongword(const void* ASrc, void* ADest, int ACount)
{
    // The buffers may overlap, which memmove allows. The count is widened before it is multiplied,
    // so the byte size is not computed in int.
    if (ACount > 0) std::memmove(ADest, ASrc, static_cast<size_t>(ACount) * 4);
}

void FillLongword(void* ADest, int ACount, std::uint32_t AValue)
{
    auto* p = static_cast<std::uint32_t*>(ADest);
    for (int i = 0; i < ACount; ++i) p[i] = AValue;
}

void FillAlpha(void* ADest, int ACount, std::uint8_t AAlpha)
{
    auto* p = static_cast<std::uint32_t*>(ADest);
    // Only the top byte changes; the colour bytes are not scaled to the new alpha. 0x80123456 with
    // alpha 0xFF becomes 0xFF123456.
    for (int i = 0; i < ACount; ++i) p[i] = (p[i] & 0x00FFFFFFu) | (std::uint32_t(AAlpha) << 24);
}

void FillLongwordRect(void* ADest, int AW, int AH, int AX1, int AY1, int AX2, int AY2, std::uint32_t AValue)
{
    AX2 = std::min(AX2, AW);
    AY2 = std::min(AY2, AH);
    // This must follow the cap of AY2: with AH 5, rows 7 to 9 become 5 to 5 and the loop below
    // runs zero times. A negative AY2 pulls AY1 below 0 and is caught by the next test.
    AY1 = std::min(AY1, AY2);
    if (AX1 < 0 || AY1 < 0 || AX2 <= AX1) return; // outside the contract: nothing to fill
    auto* p = static_cast<std::uint32_t*>(ADest);
    // AW is the row stride in pixels: for AW 10, row 2 and AX1 3 the run starts at pixel 23.
    for (int y = AY1; y < AY2; ++y) FillLongword(p + static_cast<std::ptrdiff_t>(y) * AW + AX1, AX2 - AX1, AValue);
}

void ReverseBytes(void* AData, int ACount)
{
    // The bytes inside a unit keep their order: 0x1234, 0x5678 becomes 0x5678, 0x1234.
    if (ACount > 0) std::reverse(static_cast<std::uint16_t*>(AData), static_cast<std::uint16_t*>(AData) + ACount);
}

// ---------------------------------------------------------------- [SECTION] Program and files

static size_t LastDelimiter(WideStringView AText)
{
    const size_t slash = AText.find_last_of(u"/\\");
    return slash;
}

WideString ExePath()
{
    const WideString name = ExeName();
    const size_t at = LastDelimiter(name);
    // The delimiter stays at the end, so a file name can be appended directly. Without one, as
    // when ExeName gives an empty string, the path is empty.
    return at == WideString::npos ? WideString() : name.substr(0, at + 1);
}

WideString ExeFileName()
{
    const WideString name = ExeName();
    const size_t at = LastDelimiter(name);
    WideString file = at == WideString::npos ? name : name.substr(at + 1);
    if (file.size() > 1000) file.resize(1000);
    return file;
}

// Cuts at the last dot only, so "a.tar.gz" gives "a.tar"; a text without a dot comes back whole.
WideString FileNameWithOutExt(WideStringView AText)
{
    const size_t dot = AText.rfind(u'.');
    return WideString(dot == WideStringView::npos ? AText : AText.substr(0, dot));
}

// The directory is still in front of the name, since ExeName gives the full path.
WideString ExeNameWithOutExt() { return FileNameWithOutExt(ExeName()); }

// ---------------------------------------------------------------- [SECTION] Other

float MaxFloat(float A, float B) { return A > B ? A : B; }

// As in MaxFloat, a comparison with NaN is false, so B is returned when either value is NaN.
float MinFloat(float A, float B) { return A < B ? A : B; }

std::uint32_t RandomColor()
{
    // Seeded once, on the first call, and then shared by later calls; the engine has no lock of
    // its own, so threads must not draw from it at the same time.
    static std::mt19937 generator{std::random_device{}()};
    // Both bounds are inclusive, so the largest value is 0xFFFFFE and opaque white does not come
    // up.
    std::uniform_int_distribution<std::uint32_t> value(0, (1u << 24) - 2);
    return 0xFF000000u | value(generator);
}

// ---------------------------------------------------------------- [SECTION] Easing

static constexpr double kPi = 3.14159265358979323846;

double zfInterpolateLinear(double t, double b, double c, double d)
{
    if (d == 0) return b + c;
    // t is not limited to the duration: past d the value runs on beyond b + c.
    return c * t / d + b;
}

// The polynomial curves differ only in their power; Out mirrors In and
// InOut joins the two halves.
static double PowerEase(double t, double b, double c, double d, TzfAnimationType AType, int APower)
{
    if (d == 0) return b + c;
    // At half time q is -0.5: power 3 gives c * (-0.125 + 1) = 0.875 c, and power 4 gives -c *
    // (0.0625 - 1) = 0.9375 c.
    const double sign = (APower % 2 == 0) ? -1 : 1; // the Out form of even powers is negated
    switch (AType) {
    case TzfAnimationType::zfAnimationIn:
        return c * std::pow(t / d, APower) + b;
    case TzfAnimationType::zfAnimationOut: {
        const double q = t / d - 1;
        return sign * c * (std::pow(q, APower) + sign) + b;
    }
    case TzfAnimationType::zfAnimationInOut: {
        // u runs from 0 to 2 and each half covers c / 2. At u = 1 the second half has v = -1 and
        // gives c / 2 for odd and even powers alike, so the halves meet.
        const double u = t / (d / 2);
        if (u < 1) return c / 2 * std::pow(u, APower) + b;
        const double v = u - 2;
        return sign * c / 2 * (std::pow(v, APower) + 2 * sign) + b;
    }
    }
    return b;
}

double zfInterpolateQuad(double t, double b, double c, double d, TzfAnimationType AType)
{
    if (d == 0) return b + c;
    const double p = t / d;
    switch (AType) {
    case TzfAnimationType::zfAnimationIn: return c * p * p + b;
    case TzfAnimationType::zfAnimationOut: return -c * p * (p - 2) + b;
    case TzfAnimationType::zfAnimationInOut: {
        const double u = t / (d / 2);
        if (u < 1) return c / 2 * u * u + b;
        // The shift is 1 here, not 2 as in PowerEase, because this half is written as the Out form
        // v * (v - 2). At u = 1.5 it gives -c / 2 * (-0.75 - 1) = 0.875 c.
        const double v = u - 1;
        return -c / 2 * (v * (v - 2) - 1) + b;
    }
    }
    return b;
}

double zfInterpolateCubic(double t, double b, double c, double d, TzfAnimationType AType)
{
    return PowerEase(t, b, c, d, AType, 3);
}

double zfInterpolateQuart(double t, double b, double c, double d, TzfAnimationType AType)
{
    return PowerEase(t, b, c, d, AType, 4);
}

double zfInterpolateQuint(double t, double b, double c, double d, TzfAnimationType AType)
{
    return PowerEase(t, b, c, d, AType, 5);
}

double zfInterpolateSine(double t, double b, double c, double d, TzfAnimationType AType)
{
    if (d == 0) return b + c;
    const double p = t / d;
    switch (AType) {
    case TzfAnimationType::zfAnimationIn: return -c * std::cos(p * kPi / 2) + c + b;
    case TzfAnimationType::zfAnimationOut: return c * std::sin(p * kPi / 2) + b;
    case TzfAnimationType::zfAnimationInOut: return -c / 2 * (std::cos(kPi * p) - 1) + b;
    }
    return b;
}

double zfInterpolateExpo(double t, double b, double c, double d, TzfAnimationType AType)
{
    if (d == 0) return b + c;
    const double p = t / d;
    switch (AType) {
    case TzfAnimationType::zfAnimationIn:
        // The power is still 2^-10 at t = 0, about 0.001 of c, so the start is returned directly
        // to be exact. The Out and InOut forms treat their ends likewise.
        return t == 0 ? b : c * std::pow(2.0, 10 * (p - 1)) + b;
    case TzfAnimationType::zfAnimationOut:
        return t == d ? b + c : c * (1 - std::pow(2.0, -10 * p)) + b;
    case TzfAnimationType::zfAnimationInOut: {
        if (t == 0) return b;
        if (t == d) return b + c;
        const double u = t / (d / 2);
        if (u < 1) return c / 2 * std::pow(2.0, 10 * (u - 1)) + b;
        return c / 2 * (2 - std::pow(2.0, -10 * (u - 1))) + b;
    }
    }
    return b;
}

// Keep t between 0 and d: outside that range a root can get a negative argument, and the result is
// then NaN.
double zfInterpolateCirc(double t, double b, double c, double d, TzfAnimationType AType)
{
    if (d == 0) return b + c;
    const double p = t / d;
    switch (AType) {
    case TzfAnimationType::zfAnimationIn: return -c * (std::sqrt(1 - p * p) - 1) + b;
    case TzfAnimationType::zfAnimationOut: {
        const double q = p - 1;
        return c * std::sqrt(1 - q * q) + b;
    }
    case TzfAnimationType::zfAnimationInOut: {
        const double u = t / (d / 2);
        if (u < 1) return -c / 2 * (std::sqrt(1 - u * u) - 1) + b;
        const double v = u - 2;
        return c / 2 * (std::sqrt(1 - v * v) + 1) + b;
    }
    }
    return b;
}

double zfInterpolateBack(double t, double b, double c, double d, double s, TzfAnimationType AType)
{
    if (d == 0) return b + c;
    // Because 0 selects the default, it cannot be used to ask for a curve without overshoot. With
    // the default, In at half time gives 0.25 * (2.70158 * 0.5 - 1.70158), about -0.088 c, which
    // is on the far side of b.
    if (s == 0) s = 1.70158;
    const double p = t / d;
    switch (AType) {
    case TzfAnimationType::zfAnimationIn: return c * p * p * ((s + 1) * p - s) + b;
    case TzfAnimationType::zfAnimationOut: {
        const double q = p - 1;
        return c * (q * q * ((s + 1) * q + s) + 1) + b;
    }
    case TzfAnimationType::zfAnimationInOut: {
        const double s2 = s * 1.525;
        const double u = t / (d / 2);
        if (u < 1) return c / 2 * (u * u * ((s2 + 1) * u - s2)) + b;
        const double v = u - 2;
        return c / 2 * (v * v * ((s2 + 1) * v + s2) + 2) + b;
    }
    }
    return b;
}

double zfInterpolateElastic(double t, double b, double c, double d, double a, double p, TzfAnimationType AType)
{
    if (d == 0) return b + c;
    if (t == 0) return b;
    const bool inOut = AType == TzfAnimationType::zfAnimationInOut;
    const double pos = inOut ? t / (d / 2) : t / d;
    // The sine term does not vanish exactly at the ends, so both ends are returned directly. For
    // InOut the position runs to 2, hence the other limit.
    if (pos == (inOut ? 2 : 1)) return b + c;
    if (p == 0) p = d * (inOut ? 0.45 : 0.3);
    double s;
    if (a == 0 || a < std::fabs(c)) {
        // The amplitude takes c with its sign, so a falling value swings the right way. A quarter
        // period is the phase the other branch would give for c / a = 1.
        a = c;
        s = p / 4;
    } else {
        // The phase makes the sine start Out at -c, which the added c cancels. Here a is at least
        // |c|, so asin stays within its domain.
        s = p / (2 * kPi) * std::asin(c / a);
    }
    switch (AType) {
    case TzfAnimationType::zfAnimationIn: {
        const double q = pos - 1;
        return -(a * std::pow(2.0, 10 * q) * std::sin((q * d - s) * (2 * kPi) / p)) + b;
    }
    case TzfAnimationType::zfAnimationOut:
        return a * std::pow(2.0, -10 * pos) * std::sin((pos * d - s) * (2 * kPi) / p) + c + b;
    case TzfAnimationType::zfAnimationInOut: {
        const double v = pos - 1;
        if (pos < 1) return -0.5 * (a * std::pow(2.0, 10 * v) * std::sin((v * d - s) * (2 * kPi) / p)) + b;
        return a * std::pow(2.0, -10 * v) * std::sin((v * d - s) * (2 * kPi) / p) * 0.5 + c + b;
    }
    }
    return b;
}

static double BounceOut(double t, double b, double c, double d)
{
    // Four parabolas of the same steepness; 7.5625 is 2.75 squared, so the first reaches c at 1 /
    // 2.75. The later ones dip to 0.75, 0.9375 and 0.984375 of c. At half time p becomes -0.125 /
    // 2.75 and the result is 0.765625 c. The caller must have ruled out d = 0.
    double p = t / d;
    if (p < 1 / 2.75) return c * (7.5625 * p * p) + b;
    if (p < 2 / 2.75) {
        p -= 1.5 / 2.75;
        return c * (7.5625 * p * p + 0.75) + b;
    }
    if (p < 2.5 / 2.75) {
        p -= 2.25 / 2.75;
        return c * (7.5625 * p * p + 0.9375) + b;
    }
    p -= 2.625 / 2.75;
    return c * (7.5625 * p * p + 0.984375) + b;
}

// Out played backwards in time and subtracted from the full change; b is added only once, at the
// end.
static double BounceIn(double t, double b, double c, double d) { return c - BounceOut(d - t, 0, c, d) + b; }

double zfInterpolateBounce(double t, double b, double c, double d, TzfAnimationType AType)
{
    if (d == 0) return b + c;
    switch (AType) {
    case TzfAnimationType::zfAnimationIn: return BounceIn(t, b, c, d);
    case TzfAnimationType::zfAnimationOut: return BounceOut(t, b, c, d);
    case TzfAnimationType::zfAnimationInOut:
        // Each half plays a full curve from 0 to c at double speed and is then halved; b is left
        // out of the inner call so that it is not halved too.
        if (t < d / 2) return BounceIn(t * 2, 0, c, d) * 0.5 + b;
        return BounceOut(t * 2 - d, 0, c, d) * 0.5 + c * 0.5 + b;
    }
    return b;
}

// ---------------------------------------------------------------- [SECTION] Spline

using ext = long double;

// The rows of one coordinate: slopes of the natural spline by the Cholesky
// factor of its tridiagonal matrix, then each segment's polynomial moved
// from its local parameter to the global one.
static TzfSplineMatrix SplineRows(const std::vector<ext>& P)
{
    // Needs at least two points, which the constructor ensures; with none the unsigned subtraction
    // would wrap.
    const size_t n = P.size() - 1;
    std::vector<ext> B(n + 1), L(n + 1), S(n + 1), Y(n + 1), D(n + 1);
    // The unknowns are the slopes D at the points. The matrix has 2, 4, ..., 4, 2 on its diagonal
    // and 1 beside it; the end rows express zero curvature at both ends.
    B[0] = 3 * (P[1] - P[0]);
    B[n] = 3 * (P[n] - P[n - 1]);
    for (size_t i = 1; i < n; ++i) B[i] = 3 * (P[i + 1] - P[i - 1]);
    // L is the diagonal of the factor and S the entries beside it, beginning with the roots of 2
    // and 1/2.
    L[0] = 1.4142135f;
    S[0] = 0.7071068f;
    for (size_t k = 1; k < n; ++k) {
        L[k] = std::sqrt(4 - S[k - 1] * S[k - 1]);
        S[k] = 1 / L[k];
    }
    // The last diagonal entry is 2, not 4, so this row stays outside the loop.
    L[n] = std::sqrt(2 - S[n - 1] * S[n - 1]);
    Y[0] = B[0] / L[0];
    // Forward substitution gives Y, then backward substitution gives D. Each step uses the
    // neighbour just computed, so the directions cannot be swapped.
    for (size_t i = 1; i <= n; ++i) Y[i] = (B[i] - Y[i - 1] * S[i - 1]) / L[i];
    D[n] = Y[n] / L[n];
    // The test comes before the decrement, so the unsigned index goes from n - 1 down to 0 without
    // wrapping.
    for (size_t i = n; i-- > 0;) D[i] = (Y[i] - D[i + 1] * S[i]) / L[i];

    TzfSplineMatrix rows(n);
    for (size_t i = 0; i < n; ++i) {
        // With u = t - i the segment is a + b u + c u^2 + d u^3; c and d follow from the end value
        // and end slope. For the points 0 and 1 both slopes are 1, so c and d are 0 and the
        // segment is a straight line.
        const ext a = P[i], b = D[i];
        const ext c = 3 * (P[i + 1] - P[i]) - 2 * D[i] - D[i + 1];
        const ext d = -2 * (P[i + 1] - P[i]) + D[i] + D[i + 1];
        const ext t = static_cast<ext>(i);
        // Expands u = t - i into powers of t, highest first, the order Evaluate reads. Rounding to
        // float waits until here because the terms grow with i and partly cancel.
        rows[i] = {static_cast<float>(d), static_cast<float>(c - 3 * t * d),
                   static_cast<float>((3 * t * d - 2 * c) * t + b), static_cast<float>(((c - t * d) * t - b) * t + a)};
    }
    return rows;
}

TzfSpline::TzfSpline(const std::vector<TzfPoint>& APoints) : FCount(static_cast<int>(APoints.size()))
{
    // One point has no neighbours to take slopes from: no segments, and the
    // spline then answers 0 everywhere.
    if (APoints.size() < 2) return;
    std::vector<ext> xs, ys;
    for (const TzfPoint& p : APoints) {
        xs.push_back(p.x);
        ys.push_back(p.y);
    }
    // x and y are solved separately over the same point index, so FX and FY have equal length, one
    // row fewer than FCount.
    FX = SplineRows(xs);
    FY = SplineRows(ys);
}

static float Evaluate(const TzfSplineMatrix& ARows, int ACount, float AT)
{
    if (ARows.empty()) return 0;
    int index;
    // Written so that NaN takes the first segment: every comparison with it
    // is false, and it must not reach the cast below.
    if (!(AT > 0)) index = 0;
    else if (AT > ACount - 1) index = ACount - 1;
    else index = static_cast<int>(AT);
    // The last point has no segment of its own and belongs to the end of the one before: with 3
    // points, AT = 2 uses row 1. Rows exist only for two or more points, so the index stays at 0
    // or above.
    if (index == ACount - 1) --index;
    const TzfSplineRow& r = ARows[static_cast<size_t>(index)];
    // AT itself is not limited, only the row is, so a parameter outside the range continues the
    // first or last cubic.
    return static_cast<float>(((ext(r[0]) * AT + r[1]) * AT + r[2]) * AT + r[3]);
}

void TzfSpline::SplineXY(float AT, float& AX, float& AY) const
{
    AX = Evaluate(FX, FCount, AT);
    AY = Evaluate(FY, FCount, AT);
}
