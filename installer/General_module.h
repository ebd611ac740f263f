// General_module.h - the installer's configuration module: machine facts,
// start mode and command line, Setup.ini, languages and translated texts,
// product lines with the installations found for them, and the log lists.
//
// Exactly one TGeneralMod exists while the installer runs, reached through
// the global GeneralMod. Its constructor runs the whole start-up sequence;
// afterwards only the two log lists change.
//
// [SECTION] Records (product lines, groups, database kinds, small value types)
// [SECTION] Environment (what start-up takes from the process, injectable)
// [SECTION] Module (TGeneralMod)
// [SECTION] Texts (TextById, IntToText)
#pragma once

#include "framework/string_list.h"
#include "installer/General_module_published.h"
#include "framework/text.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

// ---------------------------------------------------------------- [SECTION] Records

// The product lines of the family; plNone is a folder of no known line.
// Values outside 0 to 6 may turn up (they are read as numbers); every
// lookup answers them as a folder of no known line: the executable
// "CadVoid.exe", the "CADVOID" registry keys, no code and the first
// product's display name.
enum class EProductLine : std::int32_t {
    plNone = 0,
    plCadOrnel = 1,
    plCadOrnelSorvin = 2,
    plCadOrnelDemo = 3,
    plCadPelta = 4,
    plCadOrnelPro = 5,
    plCadOrnelProDemo = 6,
};
using EProductLineVec = std::vector<EProductLine>;

// The groups in which the lines are offered as targets.
enum class EProductGroup : std::int32_t {
    pgNone = 0,
    pgOrnel = 1, // lines 1 to 3
    pgPelta = 2, // line 4
    pgPro = 3,   // lines 5 and 6
};
using EProductGroupVec = std::vector<EProductGroup>;

// Kinds of database. The database INI gives them as numbers, so any value
// may turn up; dtNone is "no kind".
enum class EDatabaseType : std::int32_t {
    dtNone = -1,
    dtTiles = 0,
    dtInterior = 1,
    dtCabinets = 2,
    dtHousehold = 3,
    dtWalls = 4,
    dtMaterials = 5,
};

// A program file an installation of a line must hold, with the lowest
// accepted file version.
struct TProgramFileForCheckup {
    TProgramFileForCheckup(WideString AFileName, std::int32_t AMajor, std::int32_t AMinor)
        : FileName(std::move(AFileName)), RequiredMajor(AMajor), RequiredMinor(AMinor) {}

    WideString FileName; // relative to the installation folder
    std::int32_t RequiredMajor;
    std::int32_t RequiredMinor;
};
using TProgramFileForCheckupVec = std::vector<TProgramFileForCheckup>;

// An installed product offered as a target: its line (0 when the folder
// belongs to no known line) and its folder with a trailing backslash.
struct TCadAppInstalled {
    TCadAppInstalled() = default;
    TCadAppInstalled(EProductLine ALine, WideString APath) : ProductLine(ALine), Path(std::move(APath)) {}

    EProductLine ProductLine = EProductLine::plNone;
    WideString Path;
};
using TCadAppInstalledVec = std::vector<TCadAppInstalled>;

// A database's date. Valid when all three numbers are at least 1; nothing
// else is checked (month 13 counts as valid).
struct TDatabaseDate {
    std::int32_t Year = 0;
    std::int32_t Month = 0;
    std::int32_t Day = 0;

    bool IsValid() const { return Year >= 1 && Month >= 1 && Day >= 1; }
    bool operator==(const TDatabaseDate& A) const { return Year == A.Year && Month == A.Month && Day == A.Day; }
    bool operator!=(const TDatabaseDate& A) const { return !(*this == A); }
};

// One database carried inside the installer as a pair of raw-data
// resources: its INI description and its 7z archive.
struct TDatabaseEmbedded {
    WideString IniResourceName;     // "DB%02dINI"
    WideString ArchiveResourceName; // "DB%02dFULL", same number
    WideString IniFilePath;         // its INI copy in the work folder; "" until copied
    WideString InstalledFolder;     // set when its archive has been extracted
    WideString Baza;                // display name
    WideString Data;                // date text
    TDatabaseDate MDate;            // MDATE, else DATA
    TDatabaseDate UDate;            // UDATE, else DATA
    EDatabaseType Type = EDatabaseType::dtNone;
    WideString TargetName;          // folder (kinds 1 to 3) and archive copy name
    std::int64_t TargetSize = 0;    // unpacked bytes
    bool FormatFdb = false;
    WideString ArchiveFilePath;     // its archive copy in the work folder
    std::int64_t ArchiveSize = 0;   // bytes of its archive resource
};
using TDatabaseEmbeddedVec = std::vector<TDatabaseEmbedded>;
// Valid databases by kind, ascending, each vector in resource order: every
// walk over the embedded databases goes in this order.
using TDatabaseEmbeddedVecAfterTypeMap = std::map<EDatabaseType, TDatabaseEmbeddedVec>;

// A database about to be installed that the target already holds, with the
// date of the copy in place.
struct TDatabaseAndTargetDatePair {
    TDatabaseEmbedded Database;
    TDatabaseDate TargetDate;
};
using TDatabaseAndTargetDatePairVec = std::vector<TDatabaseAndTargetDatePair>;

// A database already installed in a product's folder, as its own INI says.
struct TDatabaseBase {
    WideString Baza;
    WideString Data;
    bool UserDb = false;
    bool Special = false;
    TDatabaseDate MDate;
    TDatabaseDate UDate;
};

// A fixed, writable drive larger than 10,000,000,000 bytes.
struct TLogicalDriveFound {
    WideString Drive; // the letter alone, upper case
    std::int64_t FreeBytes = 0;
    std::int64_t TotalBytes = 0;
};
using TLogicalDriveFoundVec = std::vector<TLogicalDriveFound>;

// ---------------------------------------------------------------- [SECTION] Environment

// What start-up takes from the running process. FromProcess() gives the real
// values; tests hand in their own folder, parameters and pump, so the module
// can be built against fixture files without changing what it does.
struct TGeneralModEnvironment {
    // Folder of the running executable, where Setup.ini is looked for.
    WideString ExeFolder;
    // Parameters 1 to n of the command line (the program's own path, which
    // is parameter 0, is not part of it).
    std::vector<WideString> Parameters;
    // Lets pending window messages through; long steps of the file services
    // call it between steps.
    std::function<void()> ProcessMessages;
    // Module whose resources hold the translation table (HMODULE); nullptr is
    // the running program.
    void* ResourceModule = nullptr;

    static TGeneralModEnvironment FromProcess();
};

// ---------------------------------------------------------------- [SECTION] Module

class TGeneralMod : public TGeneralModPublished {
public:
    // One language of Setup.ini's language list. Only the code and the
    // default flag are read; the file path is what stands between the first
    // and the second "%" of the line, the folder stays empty.
    struct jezyki {
        std::string Name;     // ANSI
        std::string FilePath; // ANSI
        std::string Folder;   // ANSI
        std::string Code;     // ANSI, "lang0" ... "lang19"
        std::uint8_t IsDefault = 0;
    };

    // Reads the module's form resource (TGENERALMOD), then runs the whole
    // start-up sequence with the process's own environment.
    explicit TGeneralMod(TComponent* AOwner);
    // The start-up sequence with the environment given; no resource read.
    explicit TGeneralMod(TGeneralModEnvironment AEnvironment);
    ~TGeneralMod() override;
    TGeneralMod(const TGeneralMod&) = delete;
    TGeneralMod& operator=(const TGeneralMod&) = delete;

    // -- start-up steps, in the order the constructor runs them
    bool RunInitSequence();
    bool InitStaticTables();
    bool ProbeCpu();
    bool ProbeSystem();
    bool ReadSetupIniSections();
    bool ReadSetupIniValues();
    bool DiscoverInstallations();
    bool ReadRootPath();
    bool ParseCommandLine();

    // -- languages and texts
    void ResetTextTable();
    // Overlays TextTable with the code's section of the translation resource;
    // a code without a section leaves 1000 empty texts.
    void LoadTranslation(WideStringView ACode);
    // Marks the default language and loads the texts of the run; true when
    // an entry of Languages was marked.
    bool SelectLanguage();
    WideString GetCurrentLanguageCode() const;
    // Throws std::out_of_range for an index outside Languages.
    jezyki GetLanguageEntry(int AIndex) const;
    WideString GetSetupIniPath() const;
    WideString GetDatabaseKindName(EDatabaseType AType) const;
    // The count in megabytes, "#,##0.#" with the user's separators.
    WideString SizeToMegabytesText(std::int64_t ABytes) const;

    // -- product lines
    EProductLine ProductLineFromCode(WideStringView ACode) const;
    WideString ProductCodeFromLine(EProductLine ALine) const;
    WideString GetProductExeName(EProductLine ALine) const;
    WideString GetProductDisplayName(EProductLine ALine) const;
    WideString GetProductDisplayName(const TCadAppInstalled& AApp) const { return GetProductDisplayName(AApp.ProductLine); }
    WideString GetCurrentProductDisplayName() const;
    bool IsNonProLine(EProductLine ALine) const;
    bool IsNonProLine(const TCadAppInstalled& AApp) const { return IsNonProLine(AApp.ProductLine); }
    WideString GetMakerRegistryKey() const;
    WideString GetInstallationsRegistryKey() const;
    WideString GetMainPathsRegistryKey() const;
    // AKind: 0 product key, 1 elder product key, 2 elder installations key.
    WideString GetProductRegistryKey(EProductLine ALine, int AKind) const;
    TProgramFileForCheckupVec GetProgramFilesToCheck(EProductLine ALine) const;
    EProductGroupVec GetProductGroupOrder(EDatabaseType AType) const;
    WideString GetCurrentInstallationPath(EProductLine ALine) const;
    WideString GetElderInstallationPath(EProductLine ALine) const;
    bool IsMakerRootFolder(WideStringView APath) const;

    // -- embedded databases
    // "%d-%02d-%02d" as the C library scans it: numbers the text does not
    // give stay 0; never fails.
    static TDatabaseDate ParseDatabaseDate(WideStringView AText);
    // The six keywords, compared exactly (case counts); anything else -1.
    static EDatabaseType DatabaseTypeFromKeyword(WideStringView AKeyword);
    // Tiles, interior, cabinets and household appliances need a BAZA name.
    static bool DatabaseTypeNeedsName(EDatabaseType AType);
    WideString GetWorkFolderName() const;
    // The folder of a kind inside an installation (see the kinds above);
    // "" for a value outside them.
    WideString GetDatabaseTargetFolder(WideStringView AInstallFolder, EDatabaseType AType) const;

    // Lets pending window messages through (the injected pump).
    void ProcessMessages() const;

    // Handler of the module's destroy event: drops the texts, the languages
    // and the log lines.
    void DataModuleDestroy(TObject* ASender) override;

    // -- members: read directly by the other parts after construction
    std::map<WideString, EProductLine> ProductLineByCode;
    std::map<EProductLine, WideString> ProductCodeByLine;
    std::map<EProductLine, WideString> CurrentInstallationPaths;
    std::map<EProductLine, WideString> ElderInstallationPaths;
    TStringList TextTable;
    std::vector<jezyki> Languages;

    std::int32_t OsVersionCode = 0;
    bool Is64BitWindows = false;
    WideString PlatformText;
    bool AdminRightsPresent = false;
    WideString WindowsLanguageCode;
    std::int32_t CpuMhz = 0;
    WideString CpuName;

    WideString SetupIniFileName;
    WideString CadEngineExeName;
    WideString TilesFolderName;
    WideString InteriorFolderName;
    WideString CabinetsFolderName;
    WideString HouseholdFolderName;
    WideString WallsFolderName;
    WideString MaterialsFolderName;
    std::map<WideString, WideString> MaterialsFolderByLanguage;
    WideString MakerFolderName;
    WideString MakerRootPath;
    WideString ExeFolder;
    WideString InstallationFilesPath;
    WideString ElderPathLine1;
    WideString ElderPathLine2;
    WideString ElderPathLine4;

    EProductLine SetupProductLine = EProductLine::plNone;
    WideString SetupRedaDir;
    WideString SetupRedaVersion;
    // Line sections of Setup.ini that are kept but not used.
    TStringList SetupRedaLines;
    TStringList SetupVersionLines;
    TStringList SetupNameLines;
    TStringList SetupPricingLines;

    std::int32_t StartMode = 0;
    WideString CommandLinePath;
    EProductLine CommandLineProduct = EProductLine::plNone;

    TStringList GeneralLog;
    TStringList InstallationLog;

private:
    void RunStartUp();
    void WriteHeaderLines();

    TGeneralModEnvironment FEnvironment;
};

// The one instance; the start-up routine creates it before any window.
extern TGeneralMod* GeneralMod;

// ---------------------------------------------------------------- [SECTION] Texts

// Text AId of the language of the run; "" when the module is null or the id
// lies outside the table (negative, or 1000 and above).
WideString TextById(const TGeneralMod* AModule, std::int32_t AId);
// Decimal text of AValue, "-" for negative numbers.
WideString IntToText(std::int32_t AValue);
