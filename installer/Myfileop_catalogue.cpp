// Myfileop_catalogue.cpp - MyFileOp: the catalogue of the databases the
// installer carries as "DB%02dINI"/"DB%02dFULL" resource pairs, and the
// databases already installed in a product's folder.
//
// [SECTION] Walk and INI copies
// [SECTION] Validity and grouping
// [SECTION] Installed databases

#include "installer/Myfileop_class.h"

#include "framework/ini_file.h"
#include "framework/paths.h"
#include "framework/string_list.h"
#include "framework/win.h"

#include <cstdio>
#include <vector>

namespace {

WideString Numbered(const char* APattern, int ANumber)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, APattern, ANumber);
    return AsciiToWide(buf);
}

// An integer flag of an INI file: non-zero is true; a value that is not an
// integer keeps ACurrent.
bool ReadFlag(const TIniFile& AIni, WideStringView ASection, WideStringView AKey, bool ACurrent)
{
    return AIni.ReadInteger(ASection, AKey, ACurrent ? 1 : 0) != 0;
}

// One section of an INI file, read once. Each ReadString or ValueExists
// opens and parses the file again, a round trip to Wine's server every
// time, and the catalogue of the start-up asks a dozen of them per
// database. Both answer here as the platform's reader does: the first line
// of the key decides the value (quotes around it dropped, the default for
// a line without "="), and only lines with "=" make the key exist.
class TIniSectionSnapshot {
public:
    TIniSectionSnapshot(const TIniFile& AIni, WideStringView ASection) { AIni.ReadSectionValues(ASection, FLines); }

    bool ValueExists(WideStringView AKey) const
    {
        for (const WideString& line : FLines) {
            const size_t eq = line.find(u'=');
            if (eq != WideString::npos && SameText(WideStringView(line).substr(0, eq), AKey)) return true;
        }
        return false;
    }

    WideString ReadString(WideStringView AKey, WideStringView ADefault) const
    {
        for (const WideString& line : FLines) {
            const size_t eq = line.find(u'=');
            if (!SameText(WideStringView(line).substr(0, eq), AKey)) continue;
            if (eq == WideString::npos) break;
            WideStringView value = WideStringView(line).substr(eq + 1);
            if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front())
                value = value.substr(1, value.size() - 2);
            return WideString(value);
        }
        return WideString(ADefault);
    }

    // Non-zero is true; a value that is not an integer keeps ACurrent.
    bool ReadFlag(WideStringView AKey, bool ACurrent) const
    {
        return StrToIntDef(ReadString(AKey, u""), ACurrent ? 1 : 0) != 0;
    }

private:
    TStringList FLines;
};

// Deletes AFolder when it holds plain files only, as an earlier run leaves
// it (its INI and archive copies): a few calls, where the shell's deletion
// first loads the shell, tens of milliseconds of the start-up under Wine.
// False, with nothing deleted, when it holds a folder or a link; false
// also when a file or the folder will not go, for the shell to try.
bool DeletePlainFolder(const WideString& AFolder)
{
    std::vector<WideString> files;
    WIN32_FIND_DATAW found;
    const HANDLE find = FindFirstFileW(WinStr(AFolder + u"\\*"), &found);
    if (find == INVALID_HANDLE_VALUE) return false;
    bool plain = true;
    do {
        const WideString name = FromWin(found.cFileName);
        if (name == u"." || name == u"..") continue;
        if (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) plain = false;
        else files.push_back(AFolder + u"\\" + name);
    } while (plain && FindNextFileW(find, &found));
    FindClose(find);
    if (!plain) return false;
    for (const WideString& file : files) {
        const DWORD attributes = GetFileAttributesW(WinStr(file));
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
            SetFileAttributesW(WinStr(file), attributes & ~FILE_ATTRIBUTE_READONLY);
        if (!DeleteFileW(WinStr(file))) return false;
    }
    return RemoveDirectoryW(WinStr(AFolder)) != 0;
}

} // namespace

// ---------------------------------------------------------------- [SECTION] Walk and INI copies

WideString MyFileOp::GetWorkFolder() const
{
    const WideString name = GeneralMod ? GeneralMod->GetWorkFolderName() : WideString(u"cad_db_extraction_temp");
    return IncludeTrailingPathDelimiter(IncludeTrailingPathDelimiter(Shell->TempPath) + name);
}

TDatabaseEmbeddedVec MyFileOp::EnumEmbeddedDatabases() const
{
    TDatabaseEmbeddedVec databases;
    // The walk ends at the first number whose INI or archive is missing,
    // unreadable or empty; pairs after a gap are never seen.
    for (int n = 1;; ++n) {
        TDatabaseEmbedded db;
        db.IniResourceName = Numbered("DB%02dINI", n);
        db.ArchiveResourceName = Numbered("DB%02dFULL", n);
        if (!HasResource(db.IniResourceName) || !HasResource(db.ArchiveResourceName)) break;
        databases.push_back(std::move(db));
    }
    return databases;
}

bool MyFileOp::ExtractEmbeddedIniFiles(TDatabaseEmbeddedVec& ADatabases)
{
    const WideString folder = GetWorkFolder();
    const WideString bare = ExcludeTrailingPathDelimiter(folder);
    // A folder left by an earlier run goes first; a deletion the shell only
    // reports as failed does not stop the catalogue.
    if (PathExists(bare)) {
        SetFileAttributesW(WinStr(bare), GetFileAttributesW(WinStr(bare)) & ~FILE_ATTRIBUTE_READONLY);
        if (DeletePlainFolder(bare)) RecordOperation(bare, u"", 3);
        else DeletePath(bare, false);
    }
    if (!ForceDirectories(folder)) return false;
    for (size_t i = 0; i < ADatabases.size(); ++i) {
        TDatabaseEmbedded& db = ADatabases[i];
        if (db.IniResourceName.empty() || db.ArchiveResourceName.empty()) return false;
        const WideString path = folder + Numbered("DbIni%02d.ini", static_cast<int>(i + 1));
        if (!ResourceToFile(db.IniResourceName, path, nullptr, nullptr)) return false;
        db.IniFilePath = path;
        if (!ReadEmbeddedDatabaseIni(db)) return false;
    }
    return true;
}

bool MyFileOp::ReadEmbeddedDatabaseIni(TDatabaseEmbedded& ADatabase) const
{
    if (ADatabase.IniResourceName.empty() || ADatabase.ArchiveResourceName.empty() || ADatabase.IniFilePath.empty()
        || !FileExists(ADatabase.IniFilePath))
        return false;
    const TIniFile file(ADatabase.IniFilePath);
    const TIniSectionSnapshot info(file, u"info"), install(file, u"INSTALL");
    ADatabase.Baza = info.ReadString(u"BAZA", ADatabase.Baza);
    ADatabase.Data = info.ReadString(u"DATA", ADatabase.Data);
    ADatabase.MDate = TGeneralMod::ParseDatabaseDate(
        info.ValueExists(u"MDATE") ? info.ReadString(u"MDATE", u"") : ADatabase.Data);
    ADatabase.UDate = TGeneralMod::ParseDatabaseDate(
        info.ValueExists(u"UDATE") ? info.ReadString(u"UDATE", u"") : ADatabase.Data);
    ADatabase.Type = install.ValueExists(u"TYPE")
        ? TGeneralMod::DatabaseTypeFromKeyword(install.ReadString(u"TYPE", u""))
        : EDatabaseType::dtNone;
    ADatabase.TargetName = install.ReadString(u"TARGETNAME", u"");
    ADatabase.TargetSize = 0;
    if (install.ValueExists(u"TARGETSIZE") && !TryStrToInt64(install.ReadString(u"TARGETSIZE", u""), ADatabase.TargetSize))
        ADatabase.TargetSize = 0;
    ADatabase.FormatFdb = install.ValueExists(u"FORMATFDB") && install.ReadFlag(u"FORMATFDB", ADatabase.FormatFdb);
    return true;
}

// ---------------------------------------------------------------- [SECTION] Validity and grouping

namespace {

// TARGETNAME names a folder inside the installation and a file in the work
// folder: it must not lead anywhere else.
bool IsSafeTargetName(WideStringView AName)
{
    return AName.find_first_of(u"\\/:") == WideStringView::npos && AName.find(u"..") == WideStringView::npos;
}

} // namespace

bool MyFileOp::IsValidDatabase(const TDatabaseEmbedded& ADatabase)
{
    return !ADatabase.IniResourceName.empty() && !ADatabase.ArchiveResourceName.empty()
        && !ADatabase.IniFilePath.empty() && ADatabase.Type != EDatabaseType::dtNone
        && (!TGeneralMod::DatabaseTypeNeedsName(ADatabase.Type) || !ADatabase.Baza.empty())
        && IsSafeTargetName(ADatabase.TargetName);
}

TDatabaseEmbeddedVecAfterTypeMap MyFileOp::GroupDatabasesByType(const TDatabaseEmbeddedVec& ADatabases)
{
    TDatabaseEmbeddedVecAfterTypeMap map;
    for (const auto& db : ADatabases)
        if (IsValidDatabase(db)) map[db.Type].push_back(db);
    return map;
}

TDatabaseEmbeddedVecAfterTypeMap MyFileOp::BuildDatabaseTypeMap()
{
    TDatabaseEmbeddedVec databases = EnumEmbeddedDatabases();
    // One failed copy or read empties the whole catalogue.
    if (!ExtractEmbeddedIniFiles(databases)) return {};
    return GroupDatabasesByType(databases);
}

// ---------------------------------------------------------------- [SECTION] Installed databases

bool MyFileOp::ReadDatabaseIni(WideStringView AIniPath, TDatabaseBase& ADatabase) const
{
    const WideString path(AIniPath);
    if (!FileExists(path)) return false;
    const TIniFile ini(path);
    ADatabase.Baza = ini.ReadString(u"info", u"BAZA", ADatabase.Baza);
    ADatabase.Data = ini.ReadString(u"info", u"DATA", ADatabase.Data);
    ADatabase.Special = ReadFlag(ini, u"info", u"SPECIAL", ADatabase.Special);
    if (ini.ValueExists(u"info", u"USERDB")) ADatabase.UserDb = ReadFlag(ini, u"info", u"USERDB", ADatabase.UserDb);
    else if (ini.ValueExists(u"info", u"USER")) ADatabase.UserDb = ReadFlag(ini, u"info", u"USER", ADatabase.UserDb);
    ADatabase.MDate = ini.ValueExists(u"info", u"MDATE")
        ? TGeneralMod::ParseDatabaseDate(ini.ReadString(u"info", u"MDATE", u"")) : TDatabaseDate();
    ADatabase.UDate = ini.ValueExists(u"info", u"UDATE")
        ? TGeneralMod::ParseDatabaseDate(ini.ReadString(u"info", u"UDATE", u"")) : TDatabaseDate();
    if (!ADatabase.MDate.IsValid() || !ADatabase.UDate.IsValid()) {
        const TDatabaseDate data = TGeneralMod::ParseDatabaseDate(ADatabase.Data);
        const TDatabaseDate fallback = data.IsValid() ? data : GetFileDate(path);
        if (!ADatabase.MDate.IsValid()) ADatabase.MDate = fallback;
        if (!ADatabase.UDate.IsValid()) ADatabase.UDate = fallback;
    }
    return true;
}

bool MyFileOp::FindInstalledDatabaseIni(WideStringView AInstallFolder, const TDatabaseEmbedded& ADatabase,
                                        TDatabaseDate& ADate)
{
    if (!GeneralMod) return false;
    std::vector<WideString> candidates;
    switch (ADatabase.Type) {
    case EDatabaseType::dtTiles:
        candidates = ListFilesByMask(GeneralMod->GetDatabaseTargetFolder(AInstallFolder, ADatabase.Type),
                                     ChangeFileExt(ADatabase.TargetName, u".ini"));
        break;
    case EDatabaseType::dtInterior:
    case EDatabaseType::dtCabinets:
    case EDatabaseType::dtHousehold:
        candidates = ListFilesByMask(GeneralMod->GetDatabaseTargetFolder(AInstallFolder, ADatabase.Type)
                                         + ADatabase.TargetName + u"\\",
                                     u"*.ini");
        break;
    default: break; // walls and materials are never reported as installed
    }
    TDatabaseBase base;
    for (const auto& candidate : candidates) {
        if (!base.Baza.empty()) break;
        ReadDatabaseIni(candidate, base);
        ADate = base.MDate;
    }
    return !base.Baza.empty();
}
