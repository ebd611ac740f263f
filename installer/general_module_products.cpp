// general_module_products.cpp - product lines, their tables, and the
// discovery of installed products in the registry.
//
// [SECTION] Tables (codes, executables, display names, registry keys, files)
// [SECTION] Discovery (DiscoverInstallations, ReadRootPath, IsMakerRootFolder)

#include "installer/General_module.h"
#include "installer/General_module_internal.h"

#include "framework/exceptions.h"
#include "framework/paths.h"
#include "framework/registry.h"

#include <cstring>

// ---------------------------------------------------------------- [SECTION] Tables

static int LineIndex(EProductLine ALine) { return static_cast<int>(ALine); }
static bool IsKnownLine(EProductLine ALine) { return LineIndex(ALine) >= 1 && LineIndex(ALine) <= 6; }

EProductLine TGeneralMod::ProductLineFromCode(WideStringView ACode) const
{
    const auto it = ProductLineByCode.find(UpperCase(Trim(ACode)));
    return it == ProductLineByCode.end() ? EProductLine::plNone : it->second;
}

WideString TGeneralMod::ProductCodeFromLine(EProductLine ALine) const
{
    const auto it = ProductCodeByLine.find(ALine);
    return it == ProductCodeByLine.end() ? WideString() : it->second;
}

WideString TGeneralMod::GetProductExeName(EProductLine ALine) const
{
    switch (ALine) {
    case EProductLine::plCadOrnel:
    case EProductLine::plCadOrnelDemo: return u"CadOrnel.exe";
    case EProductLine::plCadOrnelSorvin: return u"CadOrnel_Sorvin.exe";
    case EProductLine::plCadPelta: return u"CadPelta.exe";
    case EProductLine::plCadOrnelPro:
    case EProductLine::plCadOrnelProDemo: return u"CadOrnelPro.exe";
    default: return u"CadVoid.exe";
    }
}

WideString TGeneralMod::GetProductDisplayName(EProductLine ALine) const
{
    // Texts 1 to 6 are the product names in the language of the run.
    return TextById(this, IsKnownLine(ALine) ? LineIndex(ALine) : 1);
}

WideString TGeneralMod::GetCurrentProductDisplayName() const { return GetProductDisplayName(SetupProductLine); }

bool TGeneralMod::IsNonProLine(EProductLine ALine) const
{
    return ALine != EProductLine::plCadOrnelPro && ALine != EProductLine::plCadOrnelProDemo;
}

WideString TGeneralMod::GetMakerRegistryKey() const { return u"SOFTWARE\\VIREDOD"; }
WideString TGeneralMod::GetInstallationsRegistryKey() const { return GetMakerRegistryKey() + u"\\INSTALLATIONS"; }
WideString TGeneralMod::GetMainPathsRegistryKey() const { return GetMakerRegistryKey() + u"\\MAINPATHS"; }

WideString TGeneralMod::GetProductRegistryKey(EProductLine ALine, int AKind) const
{
    // Per line: product key, elder product key, elder installations key.
    // Lines 1 to 3 share their keys (but for Sorvin's own installations
    // list); lines 5 and 6 have no elder keys, which the names say.
    struct Keys {
        const char16_t* Kind[3];
    };
    static const Keys kVoid = {{u"\\CADVOID", u"\\CADVOID", u"\\CADVOID\\INSTALLATIONS"}};
    static const Keys kByLine[] = {
        {{u"\\CADORNEL2", u"\\CADORNEL", u"\\CADORNEL\\INSTALLATIONS"}},
        {{u"\\CADORNEL2", u"\\CADORNEL", u"\\CADORNEL_SORVIN\\INSTALLATIONS"}},
        {{u"\\CADORNEL2", u"\\CADORNEL", u"\\CADORNEL\\INSTALLATIONS"}},
        {{u"\\CADPELTA6", u"\\CADPELTA", u"\\CADPELTA\\INSTALLATIONS"}},
        {{u"\\CADORNELPRO", u"\\PLEASEDONTFINDME", u"\\PLEASEDONTFINDME"}},
        {{u"\\CADORNELPRO", u"\\PLEASEDONTFINDME", u"\\PLEASEDONTFINDME"}},
    };
    if (AKind < 0 || AKind > 2) return GetMakerRegistryKey() + u"\\CADVOID";
    const Keys& keys = IsKnownLine(ALine) ? kByLine[LineIndex(ALine) - 1] : kVoid;
    return GetMakerRegistryKey() + keys.Kind[AKind];
}

TProgramFileForCheckupVec TGeneralMod::GetProgramFilesToCheck(EProductLine ALine) const
{
    const std::int32_t exeMajor = ALine == EProductLine::plCadPelta ? 6 : 2;
    return {
        TProgramFileForCheckup(GetProductExeName(ALine), exeMajor, 0),
        TProgramFileForCheckup(u"Dastro.dll", 6, 0),
        TProgramFileForCheckup(u"vostra.dll", 2, 0),
    };
}

EProductGroupVec TGeneralMod::GetProductGroupOrder(EDatabaseType AType) const
{
    using G = EProductGroup;
    switch (AType) {
    case EDatabaseType::dtTiles:
    case EDatabaseType::dtWalls:
    case EDatabaseType::dtMaterials: return {G::pgPro, G::pgOrnel, G::pgPelta};
    case EDatabaseType::dtInterior: return {G::pgPro, G::pgPelta, G::pgOrnel};
    case EDatabaseType::dtCabinets:
    case EDatabaseType::dtHousehold: return {G::pgPro, G::pgPelta};
    default: return {};
    }
}

WideString TGeneralMod::GetCurrentInstallationPath(EProductLine ALine) const
{
    const auto it = CurrentInstallationPaths.find(ALine);
    return it == CurrentInstallationPaths.end() ? WideString() : it->second;
}

WideString TGeneralMod::GetElderInstallationPath(EProductLine ALine) const
{
    const auto it = ElderInstallationPaths.find(ALine);
    return it == ElderInstallationPaths.end() ? WideString() : it->second;
}

// ---------------------------------------------------------------- [SECTION] Discovery

WideString NormalisedFolder(WideStringView APath) { return IncludeTrailingPathDelimiter(Trim(LowerCase(APath))); }

// The family's programs are 32-bit: their keys under the local machine live
// in the 32-bit view. Discovery only reads, so it asks for read access.
static void OpenHive(TRegistry& AReg, TRegRoot ARoot)
{
    AReg.SetRootKey(ARoot);
    AReg.SetAccess(ARoot == TRegRoot::rkLocalMachine ? kRegRead | kRegWow64_32Key : kRegRead);
}

// A text value that exists and is not empty; a value of another type throws.
static bool ReadFilledString(const TRegistry& AReg, WideStringView AName, WideString& AText)
{
    if (!AReg.ValueExists(AName)) return false;
    AText = AReg.ReadString(AName);
    return !AText.empty();
}

// The number stored under an elder installation: exactly 8 bytes of binary
// data holding a double. Anything else is an error of the registry.
static double ReadElderStamp(const TRegistry& AReg, const WideString& AName)
{
    if (AReg.GetDataType(AName) != TRegDataType::rdBinary)
        throw ERegistryException(u"Invalid data type for '" + AName + u"'");
    const int size = AReg.GetDataSize(AName);
    if (size > 8) throw ERegistryException(u"Failed to get data for '" + AName + u"'");
    if (size < 8) throw ERegistryException(u"Invalid data type for '" + AName + u"'");
    unsigned char bytes[8] = {};
    if (AReg.ReadBinaryData(AName, bytes, 8) != 8) throw ERegistryException(u"Invalid data type for '" + AName + u"'");
    double value = 0;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

bool TGeneralMod::DiscoverInstallations()
{
    ElderPathLine1.clear();
    ElderPathLine2.clear();
    ElderPathLine4.clear();
    TRegistry reg(kRegRead);

    // Elder installations: the value with the highest number wins, the first
    // of equal ones; failing that the elder product key's "runfrom".
    static const EProductLine kElderLines[] = {EProductLine::plCadOrnel, EProductLine::plCadOrnelSorvin,
                                               EProductLine::plCadPelta};
    for (EProductLine line : kElderLines) {
        WideString found;
        OpenHive(reg, TRegRoot::rkCurrentUser);
        if (reg.OpenKey(GetProductRegistryKey(line, 2), false)) {
            TStringList names;
            reg.GetValueNames(names);
            double best = 0;
            for (int i = 0; i < names.Count(); ++i) {
                const double stamp = ReadElderStamp(reg, names[i]);
                if (i == 0 || best < stamp) {
                    best = stamp;
                    found = IncludeTrailingPathDelimiter(names[i]);
                }
            }
            reg.CloseKey();
        }
        WideString runFrom;
        if (found.empty() && reg.OpenKey(GetProductRegistryKey(line, 1), false)) {
            if (ReadFilledString(reg, u"runfrom", runFrom)) found = IncludeTrailingPathDelimiter(runFrom);
            reg.CloseKey();
        }
        if (!found.empty()) ElderInstallationPaths[line] = found;
    }
    ElderPathLine1 = GetElderInstallationPath(EProductLine::plCadOrnel);
    ElderPathLine2 = GetElderInstallationPath(EProductLine::plCadOrnelSorvin);
    ElderPathLine4 = GetElderInstallationPath(EProductLine::plCadPelta);

    // A line keeps the first folder found for it, and a folder already taken
    // by one line is not stored for another.
    const auto store = [this](EProductLine ALine, const WideString& AFolder) {
        if (CurrentInstallationPaths.count(ALine)) return;
        const WideString normal = NormalisedFolder(AFolder);
        for (const auto& entry : CurrentInstallationPaths)
            if (NormalisedFolder(entry.second) == normal) return;
        CurrentInstallationPaths[ALine] = IncludeTrailingPathDelimiter(AFolder);
    };

    // The installations lists, local machine first.
    for (TRegRoot hive : {TRegRoot::rkLocalMachine, TRegRoot::rkCurrentUser}) {
        OpenHive(reg, hive);
        if (!reg.OpenKey(GetInstallationsRegistryKey(), false)) continue;
        std::map<EProductLine, WideString> subkeys;
        for (int l = 1; l <= 6; ++l) {
            const auto line = static_cast<EProductLine>(l);
            WideString name;
            if (ReadFilledString(reg, ProductCodeFromLine(line), name)) subkeys[line] = name;
        }
        reg.CloseKey();
        for (const auto& [line, subkey] : subkeys) {
            if (CurrentInstallationPaths.count(line)) continue;
            if (!reg.OpenKey(GetInstallationsRegistryKey() + u"\\" + subkey, false)) continue;
            WideString path;
            const bool have = ReadFilledString(reg, u"PATH", path);
            reg.CloseKey();
            if (have) store(line, path);
        }
    }

    // The products' own keys under the current user.
    OpenHive(reg, TRegRoot::rkCurrentUser);
    for (int l = 1; l <= 6; ++l) {
        const auto line = static_cast<EProductLine>(l);
        if (!reg.OpenKey(GetProductRegistryKey(line, 0), false)) continue;
        WideString runFrom;
        const bool have = ReadFilledString(reg, u"runfrom", runFrom);
        reg.CloseKey();
        if (have) store(line, runFrom);
    }
    return true;
}

bool TGeneralMod::ReadRootPath()
{
    MakerRootPath.clear();
    TRegistry reg(kRegRead);
    for (TRegRoot hive : {TRegRoot::rkLocalMachine, TRegRoot::rkCurrentUser}) {
        if (!MakerRootPath.empty()) break;
        OpenHive(reg, hive);
        if (!reg.OpenKey(GetMainPathsRegistryKey(), false)) continue;
        WideString root;
        if (reg.ValueExists(u"RootPath")) root = reg.ReadString(u"RootPath");
        reg.CloseKey();
        if (!Trim(root).empty() && DirectoryExists(root) && IsMakerRootFolder(root))
            MakerRootPath = IncludeTrailingPathDelimiter(root);
    }
    return true;
}

bool TGeneralMod::IsMakerRootFolder(WideStringView APath) const
{
    const WideString drive = ExtractFileDrive(APath);
    // Only a drive letter names a root the maker folder can stand below; a
    // network share or a path without a drive never does.
    if (drive.size() != 2 || drive[1] != u':') return false;
    const WideString expected = ExcludeTrailingPathDelimiter(WideString(1, drive[0]) + u":\\" + MakerFolderName);
    return LowerCase(expected) == LowerCase(ExcludeTrailingPathDelimiter(APath));
}
