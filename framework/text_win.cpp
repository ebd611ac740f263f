// text_win.cpp - the ANSI code page and the user's number format on Windows.

#include "framework/text.h"
#include "framework/win.h"

#include <climits>

// Converts text between UTF-16 and a code page, and reads the user's separators, language
// abbreviation and error texts from Windows. Both converters call the API twice, first for the
// length, then to fill a string of exactly that length. No function here keeps state between
// calls, and the code page setter is empty because Windows supplies the value.
unsigned AnsiCodePage() { return GetACP(); }

void SetNativeAnsiCodePage(unsigned) {}

WideString AnsiToWide(std::string_view AText, unsigned ACodePage)
{
    if (AText.empty()) return {};
    // The API takes the length as an int, so a longer text gives an empty result rather than a
    // wrapped length.
    if (AText.size() > INT_MAX) return {};
    const UINT cp = ACodePage == kCodePageAnsi ? CP_ACP : ACodePage;
    const int n = MultiByteToWideChar(cp, 0, AText.data(), static_cast<int>(AText.size()), nullptr, 0);
    if (n <= 0) return {};
    // The input length is passed explicitly, so n counts no terminator: the UTF-8 bytes C3 A9 give
    // n = 1.
    std::wstring out(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(cp, 0, AText.data(), static_cast<int>(AText.size()), out.data(), n);
    return FromWin(out.data(), out.size());
}

std::string WideToAnsi(WideStringView AText, unsigned ACodePage)
{
    if (AText.empty()) return {};
    if (AText.size() > INT_MAX) return {};
    const UINT cp = ACodePage == kCodePageAnsi ? CP_ACP : ACodePage;
    const auto* src = reinterpret_cast<const wchar_t*>(AText.data());
    const int len = static_cast<int>(AText.size());
    // No best fit: a letter the page lacks becomes '?', never a look-alike
    // ("ł" is not "l"). UTF-8 takes no flags.
    const DWORD flags = cp == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
    const int n = WideCharToMultiByte(cp, flags, src, len, nullptr, 0, nullptr, nullptr);
    if (n <= 0) return {};
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(cp, flags, src, len, out.data(), n, nullptr, nullptr);
    return out;
}

TFormatSettings UserFormatSettings()
{
    TFormatSettings s;
    wchar_t buf[8];
    // The count includes the terminator: "," gives 2. An empty text gives 1 and a failure 0, and
    // both keep the default.
    if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, buf, 8) > 1) s.DecimalSeparator = static_cast<WideChar>(buf[0]);
    if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_STHOUSAND, buf, 8) > 1) s.ThousandSeparator = static_cast<WideChar>(buf[0]);
    return s;
}

WideString UserLanguageAbbrev()
{
    wchar_t buf[16];
    const int n = GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SABBREVLANGNAME, buf, 16);
    return n > 1 ? FromWin(buf, static_cast<size_t>(n - 1)) : WideString();
}

// The user's language comes from Windows here.
void SetNativeUserLanguageAbbrev(WideStringView) {}

WideString SysErrorMessage(DWORD ACode)
{
    wchar_t* text = nullptr;
    // The system allocates the buffer, hence the LocalFree below. No arguments are passed, so
    // inserts such as %1 stay as they are.
    const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, ACode, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    WideString out = n ? FromWin(text, n) : u"Windows error " + IntToStr(ACode);
    if (text) LocalFree(text);
    return TrimRight(out);
}
