// paths.h - Windows path texts and file-system tests.
//
// Path texts follow Windows rules on every platform ("\" separates folders,
// "X:" names a drive, "\\server\share" a network share), because the paths
// the installer handles are Windows paths even where the code is tested
// natively. The existence tests ask the platform.
#pragma once

#include "framework/text.h"

constexpr WideChar kPathDelim = u'\\';
constexpr WideChar kDriveDelim = u':';

WideString IncludeTrailingPathDelimiter(WideStringView APath);
WideString ExcludeTrailingPathDelimiter(WideStringView APath);
// "C:" for "C:\a\b", "\\server\share" for "\\server\share\a"; "" otherwise.
WideString ExtractFileDrive(WideStringView APath);
// The text after the last "\" or ":".
WideString ExtractFileName(WideStringView APath);
// Everything up to and including the last "\" or ":".
WideString ExtractFilePath(WideStringView APath);
// The extension with its dot (".ini"), or "" when the name has none.
WideString ExtractFileExt(WideStringView APath);
WideString ChangeFileExt(WideStringView APath, WideStringView AExtension);

// True for an existing file (not a folder).
bool FileExists(WideStringView APath);
// True for an existing folder.
bool DirectoryExists(WideStringView APath);
// Makes the folder with every missing parent; true when it exists afterwards.
bool ForceDirectories(WideStringView APath);
