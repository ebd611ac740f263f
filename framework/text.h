// text.h - wide text and the helpers every unit shares.
//
// Wide text is UTF-16 everywhere (WideString), so platform-free code behaves
// the same on Linux and Windows. 8-bit text is std::string in a code page the
// caller names: UTF-8, or the ANSI code page (the system's on Windows; a
// settable table natively, Windows-1252 unless changed).
//
// Numbers are written and read without the user's locale ("." as the decimal
// separator), except FormatFloat, which takes the separators it is given.
//
// [SECTION] Encodings
// [SECTION] Trimming and case
// [SECTION] Command line
// [SECTION] Numbers
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

using WideChar = char16_t;
using WideString = std::u16string;
using WideStringView = std::u16string_view;

// ---------------------------------------------------------------- [SECTION] Encodings
// Code page 0 means "the ANSI code page"; 65001 is UTF-8.
constexpr unsigned kCodePageAnsi = 0;
constexpr unsigned kCodePageUtf8 = 65001;

// Malformed input never fails: an invalid UTF-8 sequence or a lone surrogate
// becomes U+FFFD, a character the code page lacks becomes '?'.
WideString Utf8ToWide(std::string_view AText);
std::string WideToUtf8(WideStringView AText);
WideString AnsiToWide(std::string_view AText, unsigned ACodePage = kCodePageAnsi);
std::string WideToAnsi(WideStringView AText, unsigned ACodePage = kCodePageAnsi);
// ASCII only: each byte becomes one character (for literals and log keys).
WideString AsciiToWide(std::string_view AText);

// The code page that kCodePageAnsi stands for in this process.
unsigned AnsiCodePage();
// Native builds only: which table kCodePageAnsi uses (1250 or 1252). Windows
// always uses the system's page and ignores this.
void SetNativeAnsiCodePage(unsigned ACodePage);

// ---------------------------------------------------------------- [SECTION] Trimming and case
// Trimming removes blanks and control characters (every character <= ' ').
WideString Trim(WideStringView AText);
WideString TrimLeft(WideStringView AText);
WideString TrimRight(WideStringView AText);
std::string Trim(std::string_view AText);

// Case changes and comparisons touch ASCII letters only, as the framework's
// plain text functions do; they never depend on the locale.
WideString LowerCase(WideStringView AText);
WideString UpperCase(WideStringView AText);
std::string LowerCase(std::string_view AText);
std::string UpperCase(std::string_view AText);
bool SameText(WideStringView A, WideStringView B);
bool SameText(std::string_view A, std::string_view B);
// <0, 0, >0 like strcmp, ignoring ASCII case.
int CompareText(WideStringView A, WideStringView B);
bool StartsText(WideStringView APrefix, WideStringView AText);

// ---------------------------------------------------------------- [SECTION] Command line
// The parameters of a command line, the program's own path first, split as
// the framework's parameter functions do: blanks and control characters
// separate, double quotes group and are dropped, and a backslash is an
// ordinary character. So /path:"C:\Cad\" stays one parameter ending in a
// backslash, where the C run-time's rules would take \" for a quote.
std::vector<WideString> SplitCommandLine(WideStringView ACommandLine);

// ---------------------------------------------------------------- [SECTION] Numbers
WideString IntToStr(std::int64_t AValue);
// Decimal with an optional sign, or hexadecimal after "$" or "0x"; leading
// blanks are allowed, anything else after the digits is not. Overflow fails.
[[nodiscard]] bool TryStrToInt(WideStringView AText, std::int32_t& AValue);
[[nodiscard]] bool TryStrToInt64(WideStringView AText, std::int64_t& AValue);
std::int32_t StrToIntDef(WideStringView AText, std::int32_t ADefault);
// Throws EConvertError for a text that is not a number.
std::int32_t StrToInt(WideStringView AText);

// Locale-free: "." or "," as the decimal separator, an optional exponent.
[[nodiscard]] bool TryStrToFloat(WideStringView AText, double& AValue);
// Locale-free, "." as the decimal separator, the shortest text that reads
// back as the same double; "NAN", "INF" and "-INF" for the special values.
WideString FloatToStr(double AValue);

struct TFormatSettings {
    WideChar DecimalSeparator = u'.';
    WideChar ThousandSeparator = u',';
};

// The separators of the user's locale (Windows); "." and "," natively.
TFormatSettings UserFormatSettings();

// The abbreviated name of the user's default language ("ENU", "DEU"): the
// Windows locale's LOCALE_SABBREVLANGNAME. Natively a stand-in, "ENU"
// unless a test sets another with SetNativeUserLanguageAbbrev.
WideString UserLanguageAbbrev();
void SetNativeUserLanguageAbbrev(WideStringView AValue);

// Formats a number by a picture of '0' (a digit always shown), '#' (a digit
// shown when significant), one '.' (the decimal separator) and ',' in the
// integer part (group thousands). Other characters before the first or after
// the last placeholder are copied as they stand. Halves round away from zero.
// Example: "#,##0.#" gives "1,234" for 1234.0 and "1.5" for 1.5.
WideString FormatFloat(WideStringView APattern, double AValue,
                       const TFormatSettings& ASettings = TFormatSettings());
