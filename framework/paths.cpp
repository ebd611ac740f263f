/*
 * Cuts and joins Windows path texts purely as strings, without asking the file system. Name and
 * path extraction split after the same last delimiter, so the two results joined give the input
 * back. The extension functions share one backward search that stays inside the last path
 * component.
 */
#include "framework/paths.h"

static bool IsDelimiter(WideChar c) { return c == kPathDelim || c == kDriveDelim; }

WideString IncludeTrailingPathDelimiter(WideStringView APath)
{
    WideString s(APath);
    // An empty path comes out as "\", not as an empty text.
    if (s.empty() || s.back() != kPathDelim) s.push_back(kPathDelim);
    return s;
}

WideString ExcludeTrailingPathDelimiter(WideStringView APath)
{
    WideString s(APath);
    if (!s.empty() && s.back() == kPathDelim) s.pop_back();
    return s;
}

WideString ExtractFileDrive(WideStringView APath)
{
    if (APath.size() >= 2 && APath[1] == kDriveDelim) return WideString(APath.substr(0, 2));
    if (APath.size() >= 2 && APath[0] == kPathDelim && APath[1] == kPathDelim) {
        // "\\server\share": up to the delimiter after the share name.
        size_t slashes = 0, i = 2;
        // In "\\srv\share\a" the second delimiter counted is at index 11, which leaves
        // "\\srv\share"; without a second one the whole text is kept.
        for (; i < APath.size(); ++i)
            if (APath[i] == kPathDelim && ++slashes == 2) break;
        return WideString(APath.substr(0, i));
    }
    return {};
}

static size_t LastDelimiter(WideStringView APath)
{
    for (size_t i = APath.size(); i > 0; --i)
        if (IsDelimiter(APath[i - 1])) return i - 1;
    return WideStringView::npos;
}

WideString ExtractFileName(WideStringView APath)
{
    const size_t d = LastDelimiter(APath);
    return WideString(d == WideStringView::npos ? APath : APath.substr(d + 1));
}

WideString ExtractFilePath(WideStringView APath)
{
    const size_t d = LastDelimiter(APath);
    return d == WideStringView::npos ? WideString() : WideString(APath.substr(0, d + 1));
}

static size_t ExtensionStart(WideStringView APath)
{
    for (size_t i = APath.size(); i > 0; --i) {
        // Stops at the folder part: "C:\a.b\c" has no extension.
        if (IsDelimiter(APath[i - 1])) break;
        if (APath[i - 1] == u'.') return i - 1;
    }
    return WideStringView::npos;
}

WideString ExtractFileExt(WideStringView APath)
{
    const size_t e = ExtensionStart(APath);
    return e == WideStringView::npos ? WideString() : WideString(APath.substr(e));
}

WideString ChangeFileExt(WideStringView APath, WideStringView AExtension)
{
    const size_t e = ExtensionStart(APath);
    WideString s(e == WideStringView::npos ? APath : APath.substr(0, e));
    // The new extension needs its own dot: "a.txt" with "bak" gives "abak".
    s.append(AExtension);
    return s;
}
