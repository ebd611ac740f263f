// text.cpp - the platform-free text helpers: UTF-8, trimming, case, numbers.
//
// [SECTION] UTF-8
// [SECTION] Trimming and case
// [SECTION] Integers
// [SECTION] Floats
// [SECTION] FormatFloat

#include "framework/text.h"

#include "framework/exceptions.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

// ---------------------------------------------------------------- [SECTION] UTF-8

static constexpr char32_t kReplacement = 0xFFFD;

// Codes from 0x10000 up need a surrogate pair: U+1F600 less 0x10000 is 0xF600, whose upper ten
// bits 0x3D give D83D and whose lower ten bits 0x200 give DE00. Callers pass nothing above
// U+10FFFF, beyond which the first half would leave the high surrogate range.
static void AppendUtf16(WideString& AOut, char32_t ACode)
{
    if (ACode < 0x10000) {
        AOut.push_back(static_cast<WideChar>(ACode));
    } else {
        ACode -= 0x10000;
        AOut.push_back(static_cast<WideChar>(0xD800 + (ACode >> 10)));
        AOut.push_back(static_cast<WideChar>(0xDC00 + (ACode & 0x3FF)));
    }
}

// Decodes one sequence per round: the lead byte sets the length, the continuation bytes add six
// bits each, and the finished code is checked before it is stored. A bad sequence yields one
// U+FFFD and decoding goes on behind it.
WideString Utf8ToWide(std::string_view AText)
{
    WideString out;
    // The byte count is an upper bound for the result: no sequence produces more UTF-16 units than
    // it has bytes.
    out.reserve(AText.size());
    size_t i = 0;
    const size_t n = AText.size();
    while (i < n) {
        const auto b0 = static_cast<unsigned char>(AText[i]);
        if (b0 < 0x80) {
            out.push_back(b0);
            ++i;
            continue;
        }
        int extra;
        char32_t code;
        char32_t minimum;
        // minimum is the smallest code that needs this length. It exposes overlong forms: C0 80
        // decodes to 0, which is below 0x80. A stray continuation byte matches none of the
        // patterns and is replaced on its own.
        if ((b0 & 0xE0) == 0xC0) { extra = 1; code = b0 & 0x1F; minimum = 0x80; }
        else if ((b0 & 0xF0) == 0xE0) { extra = 2; code = b0 & 0x0F; minimum = 0x800; }
        else if ((b0 & 0xF8) == 0xF0) { extra = 3; code = b0 & 0x07; minimum = 0x10000; }
        else { AppendUtf16(out, kReplacement); ++i; continue; }

        size_t j = i + 1;
        bool ok = true;
        for (int k = 0; k < extra; ++k, ++j) {
            if (j >= n || (static_cast<unsigned char>(AText[j]) & 0xC0) != 0x80) { ok = false; break; }
            code = (code << 6) | (static_cast<unsigned char>(AText[j]) & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not text.
        if (!ok || code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            AppendUtf16(out, kReplacement);
            // A broken sequence resumes at the byte that broke it, since that byte may start a
            // character: E2 82 41 gives U+FFFD and then "A". A complete sequence with a forbidden
            // value is skipped whole.
            i = ok ? j : std::max(j, i + 1);
            continue;
        }
        AppendUtf16(out, code);
        i = j;
    }
    return out;
}

std::string WideToUtf8(WideStringView AText)
{
    std::string out;
    out.reserve(AText.size());
    for (size_t i = 0; i < AText.size(); ++i) {
        char32_t code = AText[i];
        // Joins a high surrogate with the low one behind it: D83D DE00 becomes 0x10000 + 0xF400 +
        // 0x200 = U+1F600. The extra step of i keeps the low half from being seen again as a lone
        // surrogate, which the next branch replaces.
        if (code >= 0xD800 && code <= 0xDBFF && i + 1 < AText.size()
            && AText[i + 1] >= 0xDC00 && AText[i + 1] <= 0xDFFF) {
            code = 0x10000 + ((code - 0xD800) << 10) + (AText[i + 1] - 0xDC00);
            ++i;
        } else if (code >= 0xD800 && code <= 0xDFFF) {
            code = kReplacement;
        }
        if (code < 0x80) {
            out.push_back(static_cast<char>(code));
        } else if (code < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (code >> 6)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else if (code < 0x10000) {
            // Three bytes carry 4, 6 and 6 bits, so U+20AC becomes E2 82 AC.
            out.push_back(static_cast<char>(0xE0 | (code >> 12)));
            out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (code >> 18)));
            out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
    }
    return out;
}

// The cast to unsigned char keeps a byte from 0x80 up at its own value; a signed char would be
// sign-extended to 0xFF80 or above.
WideString AsciiToWide(std::string_view AText)
{
    WideString out;
    out.reserve(AText.size());
    for (char c : AText)
        out.push_back(static_cast<unsigned char>(c));
    return out;
}

// ---------------------------------------------------------------- [SECTION] Trimming and case

template <typename S, typename V>
static S TrimImpl(V AText, bool ALeft, bool ARight)
{
    // The characters are compared as unsigned, because with a signed char the bytes from 0x80 up
    // would be negative and be trimmed as if they were control characters. The two ends stop at
    // each other, so a text of blanks gives an empty result.
    size_t b = 0, e = AText.size();
    if (ALeft)
        while (b < e && static_cast<std::make_unsigned_t<typename V::value_type>>(AText[b]) <= ' ')
            ++b;
    if (ARight)
        while (e > b && static_cast<std::make_unsigned_t<typename V::value_type>>(AText[e - 1]) <= ' ')
            --e;
    return S(AText.substr(b, e - b));
}

WideString Trim(WideStringView AText) { return TrimImpl<WideString>(AText, true, true); }
WideString TrimLeft(WideStringView AText) { return TrimImpl<WideString>(AText, true, false); }
WideString TrimRight(WideStringView AText) { return TrimImpl<WideString>(AText, false, true); }
std::string Trim(std::string_view AText) { return TrimImpl<std::string>(AText, true, true); }

std::vector<WideString> SplitCommandLine(WideStringView ACommandLine)
{
    std::vector<WideString> params;
    size_t i = 0;
    const size_t n = ACommandLine.size();
    for (;;) {
        while (i < n && ACommandLine[i] <= u' ') ++i;
        if (i >= n) break;
        WideString param;
        bool quoted = false;
        // Quotes may open and close inside a parameter: a"b c"d becomes the single parameter ab
        // cd. A quote that is never closed takes in the rest of the line.
        for (; i < n && (quoted || ACommandLine[i] > u' '); ++i) {
            if (ACommandLine[i] == u'"') quoted = !quoted;
            else param += ACommandLine[i];
        }
        // Stored even when empty, so a bare pair of quotes counts as a parameter and the later
        // ones keep their positions.
        params.push_back(std::move(param));
    }
    return params;
}

// Characters outside A to Z pass unchanged, so these also suit single bytes of UTF-8, where the
// parts of longer sequences lie above the ASCII letters.
template <typename C>
static C AsciiLower(C c) { return (c >= 'A' && c <= 'Z') ? static_cast<C>(c + ('a' - 'A')) : c; }
template <typename C>
static C AsciiUpper(C c) { return (c >= 'a' && c <= 'z') ? static_cast<C>(c - ('a' - 'A')) : c; }

WideString LowerCase(WideStringView AText)
{
    WideString s(AText);
    for (auto& c : s) c = AsciiLower(c);
    return s;
}

WideString UpperCase(WideStringView AText)
{
    WideString s(AText);
    for (auto& c : s) c = AsciiUpper(c);
    return s;
}

std::string LowerCase(std::string_view AText)
{
    std::string s(AText);
    for (auto& c : s) c = AsciiLower(c);
    return s;
}

std::string UpperCase(std::string_view AText)
{
    std::string s(AText);
    for (auto& c : s) c = AsciiUpper(c);
    return s;
}

// Orders by UTF-16 unit after folding to lower case, so "_" (0x5F) sorts before every letter. When
// one text is the beginning of the other, the shorter comes first.
int CompareText(WideStringView A, WideStringView B)
{
    const size_t n = std::min(A.size(), B.size());
    for (size_t i = 0; i < n; ++i) {
        const int a = AsciiLower(A[i]), b = AsciiLower(B[i]);
        if (a != b) return a < b ? -1 : 1;
    }
    return A.size() == B.size() ? 0 : (A.size() < B.size() ? -1 : 1);
}

bool SameText(WideStringView A, WideStringView B) { return A.size() == B.size() && CompareText(A, B) == 0; }

bool SameText(std::string_view A, std::string_view B)
{
    if (A.size() != B.size()) return false;
    for (size_t i = 0; i < A.size(); ++i)
        if (AsciiLower(A[i]) != AsciiLower(B[i])) return false;
    return true;
}

// An empty prefix matches every text.
bool StartsText(WideStringView APrefix, WideStringView AText)
{
    return AText.size() >= APrefix.size() && SameText(AText.substr(0, APrefix.size()), APrefix);
}

// ---------------------------------------------------------------- [SECTION] Integers

WideString IntToStr(std::int64_t AValue)
{
    return AsciiToWide(std::to_string(AValue));
}

// Parses blanks, a sign, a base prefix and digits, in that order, so "-$10" is -16 while "$-10" is
// refused. AValue is written only on success.
template <typename T>
static bool ParseInteger(WideStringView AText, T& AValue)
{
    size_t i = 0;
    while (i < AText.size() && AText[i] == u' ') ++i;
    bool negative = false;
    if (i < AText.size() && (AText[i] == u'-' || AText[i] == u'+')) {
        negative = AText[i] == u'-';
        ++i;
    }
    unsigned base = 10;
    if (i < AText.size() && AText[i] == u'$') {
        base = 16;
        ++i;
    } else if (i + 1 < AText.size() && AText[i] == u'0' && (AText[i + 1] == u'x' || AText[i + 1] == u'X')) {
        base = 16;
        i += 2;
    }
    // Refuses an empty text as well as a sign or prefix with no digit after it.
    if (i == AText.size()) return false;

    // Accumulate as a negative number so that the minimum value parses.
    using U = std::make_unsigned_t<T>;
    // The magnitude is kept unsigned, and a negative number may reach one further than a positive
    // one: for 32 bits 2147483648 against 2147483647.
    const U limit = negative ? U(std::numeric_limits<T>::max()) + 1u : U(std::numeric_limits<T>::max());
    U value = 0;
    for (; i < AText.size(); ++i) {
        const WideChar c = AText[i];
        unsigned digit;
        if (c >= u'0' && c <= u'9') digit = c - u'0';
        else if (base == 16 && c >= u'a' && c <= u'f') digit = c - u'a' + 10;
        else if (base == 16 && c >= u'A' && c <= u'F') digit = c - u'A' + 10;
        else return false;
        // Tests before multiplying, so value cannot wrap. With 214748364 read and the digit 8
        // next, the bound is (2147483647 - 8) / 10 = 214748363 and the number is refused; after a
        // minus sign it is 214748364 and the number passes.
        if (value > (limit - digit) / base) return false;
        value = value * base + digit;
    }
    AValue = negative ? static_cast<T>(U(0) - value) : static_cast<T>(value);
    return true;
}

bool TryStrToInt(WideStringView AText, std::int32_t& AValue) { return ParseInteger(AText, AValue); }
bool TryStrToInt64(WideStringView AText, std::int64_t& AValue) { return ParseInteger(AText, AValue); }

std::int32_t StrToIntDef(WideStringView AText, std::int32_t ADefault)
{
    // May stay unset: it is read only when the parse succeeded, and then it has been written.
    std::int32_t v;
    return TryStrToInt(AText, v) ? v : ADefault;
}

std::int32_t StrToInt(WideStringView AText)
{
    std::int32_t v;
    if (!TryStrToInt(AText, v))
        throw EConvertError(u"'" + WideString(AText) + u"' is not a valid integer value");
    return v;
}

// ---------------------------------------------------------------- [SECTION] Floats

bool TryStrToFloat(WideStringView AText, double& AValue)
{
    // Copy to a narrow buffer with "." as the separator and let strtod, which
    // the "C" locale of this process makes locale-free, do the arithmetic.
    const WideString trimmed = Trim(AText);
    if (trimmed.empty() || trimmed.size() > 400) return false;
    std::string narrow;
    bool seenDigit = false;
    // Letting only these characters through keeps out the words and hexadecimal forms that strtod
    // itself would accept. A comma is a decimal separator and never groups, so "1,234" reads as
    // 1.234.
    for (WideChar c : trimmed) {
        if (c >= u'0' && c <= u'9') { seenDigit = true; narrow.push_back(static_cast<char>(c)); }
        else if (c == u'.' || c == u',') narrow.push_back('.');
        else if (c == u'-' || c == u'+' || c == u'e' || c == u'E') narrow.push_back(static_cast<char>(c));
        else return false;
    }
    if (!seenDigit) return false;
    char* end = nullptr;
    // strtod sets errno on a range error but does not clear it on success, so an old ERANGE would
    // be taken for a new one.
    errno = 0;
    const double v = std::strtod(narrow.c_str(), &end);
    // strtod stops at the first character it cannot use, so this refuses "1.2.3", "1-2" and an
    // exponent without digits.
    if (end != narrow.c_str() + narrow.size()) return false;
    // Only overflow fails; a value too small for a double is accepted as the tiny number or zero
    // that strtod returns.
    if (errno == ERANGE && std::isinf(v)) return false;
    AValue = v;
    return true;
}

WideString FloatToStr(double AValue)
{
    if (std::isnan(AValue)) return u"NAN";
    if (std::isinf(AValue)) return AValue < 0 ? u"-INF" : u"INF";
    char buf[64];
    // At least as many digits as the whole part has (up to 15, where the
    // exponent form takes over), so that 30 reads "30" and not "3e+01".
    const double magnitude = std::fabs(AValue);
    const int whole = magnitude >= 1 ? static_cast<int>(std::floor(std::log10(magnitude))) + 1 : 1;
    // Adds digits until the text reads back as the same value: 0.1 stops at one digit, 30 starts
    // at two. Seventeen digits are enough for any double, so the last round needs no fallback.
    for (int precision = std::clamp(whole, 1, 15); precision <= 17; ++precision) {
        std::snprintf(buf, sizeof buf, "%.*g", precision, AValue);
        if (std::strtod(buf, nullptr) == AValue) break;
    }
    return AsciiToWide(buf);
}

// ---------------------------------------------------------------- [SECTION] FormatFloat

WideString FormatFloat(WideStringView APattern, double AValue, const TFormatSettings& ASettings)
{
    if (std::isnan(AValue)) return u"NAN";
    if (std::isinf(AValue)) return AValue < 0 ? u"-INF" : u"INF";

    // Split the picture into literal prefix, placeholders and literal suffix.
    auto isPlaceholder = [](WideChar c) { return c == u'0' || c == u'#' || c == u'.' || c == u','; };
    // A pattern without placeholders becomes all prefix, and the number follows it, rounded to an
    // integer.
    size_t first = 0;
    while (first < APattern.size() && !isPlaceholder(APattern[first])) ++first;
    size_t last = APattern.size();
    while (last > first && !isPlaceholder(APattern[last - 1])) --last;
    const WideStringView prefix = APattern.substr(0, first);
    const WideStringView body = APattern.substr(first, last - first);
    const WideStringView suffix = APattern.substr(last);

    int minInt = 0, minFrac = 0, maxFrac = 0;
    bool grouping = false, inFraction = false;
    for (WideChar c : body) {
        if (c == u'.') { inFraction = true; continue; }
        if (c == u',') { if (!inFraction) grouping = true; continue; }
        // minFrac ends at the last '0' of the fraction, so "0.0#" shows at least one and at most
        // two decimals.
        if (inFraction) { ++maxFrac; if (c == u'0') minFrac = maxFrac; }
        else if (c == u'0') ++minInt;
    }

    // Exact decimal digits of the double, then rounding half away from zero
    // at maxFrac places (the digit string carries enough guard digits).
    const bool negative = std::signbit(AValue);
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.*f", maxFrac + 30, std::fabs(AValue));
    std::string digits(buf);
    const size_t dot = digits.find('.');
    std::string intDigits = digits.substr(0, dot);
    std::string fracDigits = digits.substr(dot + 1);
    // The first dropped digit decides, taken from the value as stored: 2.675 is held as
    // 2.67499..., so "0.00" gives "2.67".
    const bool roundUp = fracDigits[maxFrac] >= '5';
    fracDigits.resize(maxFrac);
    if (roundUp) {
        std::string all = intDigits + fracDigits;
        int i = static_cast<int>(all.size()) - 1;
        // Carries through the integer and fraction digits as one string. For 9.96 with "0.0", "99"
        // turns into "00", i runs below 0 and a leading 1 makes "100", which splits into "10" and
        // "0".
        for (; i >= 0; --i) {
            if (all[i] == '9') { all[i] = '0'; continue; }
            ++all[i];
            break;
        }
        if (i < 0) all.insert(all.begin(), '1');
        intDigits = all.substr(0, all.size() - maxFrac);
        fracDigits = all.substr(all.size() - maxFrac);
    }
    while (static_cast<int>(fracDigits.size()) > minFrac && !fracDigits.empty() && fracDigits.back() == '0')
        fracDigits.pop_back();
    size_t nz = 0;
    while (nz < intDigits.size() && intDigits[nz] == '0') ++nz;
    // Removing the leading zeros first lets the pattern alone decide how many are shown: 0.5 gives
    // ".5" with "#.#" and "00.5" with "00.0".
    intDigits.erase(0, nz);
    while (static_cast<int>(intDigits.size()) < minInt) intDigits.insert(intDigits.begin(), '0');

    // Tested on the rounded digits, so -0.04 with "0.0" gives "0.0" without a minus sign. Empty
    // digit strings count as zero too.
    const bool isZero = intDigits.find_first_not_of('0') == std::string::npos
                     && fracDigits.find_first_not_of('0') == std::string::npos;

    WideString out(prefix);
    if (negative && !isZero) out.push_back(u'-');
    for (size_t i = 0; i < intDigits.size(); ++i) {
        // A separator goes in where the number of digits still to come is a multiple of three:
        // "1234567" gets one before the 2 and one before the 5. The test i > 0 prevents one in
        // front of "123".
        if (grouping && i > 0 && (intDigits.size() - i) % 3 == 0)
            out.push_back(ASettings.ThousandSeparator);
        out.push_back(static_cast<WideChar>(intDigits[i]));
    }
    if (!fracDigits.empty()) {
        out.push_back(ASettings.DecimalSeparator);
        for (char c : fracDigits) out.push_back(static_cast<WideChar>(c));
    }
    out.append(suffix);
    return out;
}
