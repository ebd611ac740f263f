// general_module_startup.cpp - the configuration module's start-up sequence:
// constant tables, machine probe, Setup.ini values, command line, header
// lines of the general log.
//
// [SECTION] Environment (the process's own folder, parameters and message pump)
// [SECTION] Construction (constructor, sequence, destroy handler)
// [SECTION] Tables (InitStaticTables)
// [SECTION] Machine (ProbeCpu, ProbeSystem for the Windows facts, version code)
// [SECTION] Setup.ini (ReadSetupIniValues)
// [SECTION] CommandLine (ParseCommandLine)
// [SECTION] Log (header lines, SizeToMegabytesText)

#include "installer/General_module.h"
#include "installer/General_module_internal.h"

#include "framework/exceptions.h"
#include "framework/ini_file.h"
#include "framework/paths.h"
#include "framework/registry.h"
#include "framework/win.h"

#include <shellapi.h>

TGeneralMod* GeneralMod = nullptr;

// ---------------------------------------------------------------- [SECTION] Environment

TGeneralModEnvironment TGeneralModEnvironment::FromProcess()
{
    TGeneralModEnvironment env;
    // The path of a module can exceed MAX_PATH; grow until it fits.
    std::vector<wchar_t> buf(MAX_PATH);
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
        if (n == 0) break;
        if (n < buf.size()) {
            env.ExeFolder = ExtractFilePath(FromWin(buf.data(), n));
            break;
        }
        if (buf.size() >= 32768) break;
        buf.resize(buf.size() * 2);
    }
    // Not CommandLineToArgvW: its rules read \" as an escaped quote, which
    // breaks /path:"C:\Program Files\Cad\" as callers pass it.
    const std::vector<WideString> params = SplitCommandLine(FromWin(GetCommandLineW()));
    if (params.size() > 1) env.Parameters.assign(params.begin() + 1, params.end());
    env.ProcessMessages = [] { ProcessPendingMessagesPaced(); };
    return env;
}

// ---------------------------------------------------------------- [SECTION] Construction

TGeneralMod::TGeneralMod(TComponent* AOwner) : TGeneralModPublished(AOwner), FEnvironment(TGeneralModEnvironment::FromProcess())
{
    InitInheritedComponent(*this);
    RunStartUp();
}

TGeneralMod::TGeneralMod(TGeneralModEnvironment AEnvironment) : TGeneralModPublished(nullptr), FEnvironment(std::move(AEnvironment))
{
    RunStartUp();
}

void TGeneralMod::RunStartUp()
{
    RunInitSequence();
    ResetTextTable();
    SelectLanguage();
    WriteHeaderLines();
}

TGeneralMod::~TGeneralMod()
{
    DoDestroy();
    if (GeneralMod == this) GeneralMod = nullptr;
}

bool TGeneralMod::RunInitSequence()
{
    // Each step runs whatever the earlier ones achieved; the flags only say
    // how a step went. The command line comes last, so nothing before it
    // sees the start mode; the texts are loaded after it (by the caller), so
    // the language choice does.
    bool ok = InitStaticTables();
    ok = ProbeCpu() && ok;
    ok = ProbeSystem() && ok;
    ok = ReadSetupIniSections() && ok;
    ok = ReadSetupIniValues() && ok;
    ok = DiscoverInstallations() && ok;
    ok = ReadRootPath() && ok;
    ok = ParseCommandLine() && ok;
    return ok;
}

void TGeneralMod::DataModuleDestroy(TObject* ASender)
{
    TextTable.Clear();
    Languages.clear();
    GeneralLog.Clear();
    InstallationLog.Clear();
}

void TGeneralMod::ProcessMessages() const
{
    if (FEnvironment.ProcessMessages) FEnvironment.ProcessMessages();
}

// ---------------------------------------------------------------- [SECTION] Tables

bool TGeneralMod::InitStaticTables()
{
    ExeFolder = IncludeTrailingPathDelimiter(FEnvironment.ExeFolder);
    // The installation files sit beside the executable, in no sub-folder.
    InstallationFilesPath = IncludeTrailingPathDelimiter(ExeFolder);

    SetupIniFileName = u"Setup.ini";
    CadEngineExeName = u"reda.exe";
    TilesFolderName = u"Plytki";
    InteriorFolderName = u"dodatki";
    CabinetsFolderName = u"";
    HouseholdFolderName = u"AGD";
    WallsFolderName = u"WALLS";
    MaterialsFolderName = u"Materialy";
    MakerFolderName = u"Viredod";

    MaterialsFolderByLanguage = {
        {u"lang0", u"Materialy"},   {u"lang1", u"Materials"},   {u"lang2", u"Materiály"},
        {u"lang3", u"Materialien"}, {u"lang4", u"Materiali"},   {u"lang5", u"Материалы"},
        {u"lang6", u"Materiali"},   {u"lang7", u"Anyagok"},     {u"lang8", u"Materiali"},
        {u"lang9", u"Materiales"},  {u"lang10", u"Materiali"},  {u"lang11", u"Matieres"},
        {u"lang12", u"Материали"},  {u"lang13", u"Materiale"},
    };

    ProductLineByCode = {
        {u"CO", EProductLine::plCadOrnel},        {u"COS", EProductLine::plCadOrnelSorvin},
        {u"COD", EProductLine::plCadOrnelDemo},   {u"CP", EProductLine::plCadPelta},
        {u"COPRO", EProductLine::plCadOrnelPro},  {u"COPROD", EProductLine::plCadOrnelProDemo},
    };
    ProductCodeByLine.clear();
    for (const auto& [code, line] : ProductLineByCode) ProductCodeByLine[line] = code;
    return true;
}

// ---------------------------------------------------------------- [SECTION] Machine

bool TGeneralMod::ProbeCpu()
{
    CpuMhz = 0;
    CpuName = u"Nieznany";
    try {
        // Only values are read here, so the key is opened for reading: the
        // probe must not fail for want of rights it does not use.
        TRegistry reg(kRegRead);
        reg.SetRootKey(TRegRoot::rkLocalMachine);
        if (reg.OpenKeyReadOnly(u"HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0")) {
            std::optional<WideString> name;
            if (reg.ValueExists(u"ProcessorNameString")) name = reg.ReadString(u"ProcessorNameString");
            CpuName = CpuNameFrom(name, std::nullopt);
            // The identifier is read only when it is needed: a bad one must
            // not cost a good processor name.
            if (CpuNameNeedsIdentifier(CpuName) && reg.ValueExists(u"Identifier"))
                CpuName = CpuNameFrom(name, reg.ReadString(u"Identifier"));
            if (reg.ValueExists(u"~MHz")) CpuMhz = reg.ReadInteger(u"~MHz");
        }
        reg.CloseKey();

        // The screen saver would cover the wizard during a long installation.
        // The old value is not restored.
        TRegistry user(kRegAllAccess);
        user.SetRootKey(TRegRoot::rkCurrentUser);
        (void)user.OpenKey(u"Control Panel\\Desktop", false);
        user.WriteString(u"ScreenSaveActive", u"0"); // throws when the key did not open
        user.CloseKey();
    } catch (const ERegistryException&) {
        return false;
    }
    return true;
}

std::int32_t OsVersionCodeFor(std::uint32_t APlatform, std::uint32_t AMajor, std::uint32_t AMinor,
                              WideStringView AServicePack, WideString& APlatformText)
{
    APlatformText.clear();
    if (APlatform == 2) { // VER_PLATFORM_WIN32_NT
        APlatformText = u"WINNT";
        if (AMajor <= 4) return 4;
        if (AMajor == 5 && AMinor == 0) return 6;
        if (AMajor == 5 && AMinor == 1) return 7;
        if (AMajor == 6 && AMinor == 0) return 8;
        if (AMajor == 6 && AMinor == 1) return 9;
        return 0;
    }
    if (APlatform == 1) { // VER_PLATFORM_WIN32_WINDOWS
        APlatformText = u"WIN9X";
        if (AMajor == 4 && AMinor == 0) return 1;
        if (AMajor == 4 && AMinor == 10) return AServicePack.size() >= 2 && AServicePack[1] == u'A' ? 3 : 2;
        if (AMajor == 4 && AMinor == 90) return 5;
        return 0;
    }
    return 0;
}

bool CpuNameNeedsIdentifier(WideStringView AName) { return Trim(AName).empty() || AName == u"Nieznany"; }

WideString CpuNameFrom(const std::optional<WideString>& AProcessorName, const std::optional<WideString>& AIdentifier)
{
    WideString name = AProcessorName ? *AProcessorName : WideString(u"Nieznany");
    if (CpuNameNeedsIdentifier(name) && AIdentifier) name = *AIdentifier;
    return name;
}

static void ProbeWindowsLanguage(WideString& ACode)
{
    // The strings go to the debugger output one by one, as a debugger shows
    // them; nothing inside the installer reads them.
    ACode.clear();
    const LANGID id = GetUserDefaultLangID();
    const auto debug = [](const WideString& AText) { OutputDebugStringW(WinStr(AText)); };
    debug(u"id");
    debug(IntToStr(id));
    debug(u"idPrim");
    debug(IntToStr(PRIMARYLANGID(id)));
    debug(u"idSub");
    debug(IntToStr(SUBLANGID(id)));
    ACode = WindowsLanguageCodeFor(id);
    debug(u"winLangCode");
    debug(ACode);
    ACode = AcceptedWindowsLanguage(ACode);
}

bool TGeneralMod::ProbeSystem()
{
    PlatformText.clear();
    OsVersionCode = 0;
    OSVERSIONINFOEXW info{};
    info.dwOSVersionInfoSize = sizeof info;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations" // the version the process is told is what we log
    const bool haveVersion = GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&info)) != FALSE;
#pragma GCC diagnostic pop
    if (haveVersion)
        OsVersionCode = OsVersionCodeFor(info.dwPlatformId, info.dwMajorVersion, info.dwMinorVersion,
                                         FromWin(info.szCSDVersion), PlatformText);
    AdminRightsPresent = PlatformText != u"WINNT";

    Is64BitWindows = false;
    bool ok = true;
    try {
        // This process is 64-bit, so its own registry view is the native
        // one: there "Wow6432Node" exists exactly on 64-bit Windows.
        TRegistry reg(kRegRead);
        reg.SetRootKey(TRegRoot::rkLocalMachine);
        const bool wowKey = reg.KeyExists(u"\\SOFTWARE\\Wow6432Node");
        bool x86 = false;
        if (reg.OpenKeyReadOnly(u"\\HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0") && reg.ValueExists(u"Identifier"))
            x86 = reg.ReadString(u"Identifier").substr(0, 3) == u"x86";
        Is64BitWindows = wowKey && !x86;
    } catch (const ERegistryException&) {
        Is64BitWindows = false;
        ok = false;
    }

    ProbeWindowsLanguage(WindowsLanguageCode);
    return ok && haveVersion;
}

// ---------------------------------------------------------------- [SECTION] Setup.ini

bool TGeneralMod::ReadSetupIniValues()
{
    SetupRedaDir = u"Setup_reda";
    SetupRedaVersion = u"6.6";
    const WideString path = GetSetupIniPath();
    if (!FileExists(path)) return true;
    const TIniFile ini(path);
    SetupRedaDir = Trim(ini.ReadString(u"ICADINST", u"SETUPDIR", SetupRedaDir));
    SetupRedaVersion = Trim(ini.ReadString(u"ICADVERDEF", u"DOT4VER", SetupRedaVersion));
    SetupProductLine = ProductLineFromCode(Trim(ini.ReadString(u"INFOPROD", u"LINE", u"")));
    return true;
}

// ---------------------------------------------------------------- [SECTION] CommandLine

bool TGeneralMod::ParseCommandLine()
{
    StartMode = 4;
    CommandLinePath.clear();
    CommandLineProduct = EProductLine::plNone;

    static const WideString kUpdate = u"/update", kSilent = u"/silent", kPath = u"/path:", kProduct = u"/product:";
    const auto& params = FEnvironment.Parameters;
    for (size_t i = 0; i < params.size(); ++i) {
        const WideString text = Trim(params[i]);
        const WideString key = LowerCase(text);
        GeneralLog.Add(u"Parameter " + IntToStr(static_cast<std::int64_t>(i) + 1) + u": " + text);

        const auto startsWith = [&key](const WideString& ASwitch) { return key.compare(0, ASwitch.size(), ASwitch) == 0; };
        if (startsWith(kUpdate) || startsWith(kSilent)) {
            if (StartMode == 4) StartMode = 5;
        } else if (startsWith(kPath)) {
            const WideString value = Trim(WideStringView(text).substr(kPath.size()));
            if (!value.empty()) CommandLinePath = IncludeTrailingPathDelimiter(value);
        } else if (startsWith(kProduct)) {
            const EProductLine line = ProductLineFromCode(WideStringView(text).substr(kProduct.size()));
            if (line != EProductLine::plNone) CommandLineProduct = line;
        }
    }
    return true;
}

// ---------------------------------------------------------------- [SECTION] Log

static WideString OrNone(const WideString& AText) { return AText.empty() ? WideString(u"[NONE]") : AText; }

static const char16_t* StartModeName(std::int32_t AStartMode)
{
    // The names belong to the family's other setup programs, whose modes are
    // 0 to 2; this installer's modes 4 and 5 read "Unknown", as the family's
    // log readers know them.
    switch (AStartMode) {
    case 0: return u"Standard";
    case 1: return u"Update";
    case 2: return u"Uninstall";
    default: return u"Unknown";
    }
}

void TGeneralMod::WriteHeaderLines()
{
    GeneralLog.Add(u"CPU: " + CpuName + u", MHz: " + IntToStr(CpuMhz));
    GeneralLog.Add(u"System: " + PlatformText + u" (" + IntToStr(OsVersionCode) + u", " +
                   (Is64BitWindows ? u"64" : u"32") + u" bit)");
    GeneralLog.Add(WideString(u"Admin rights: ") + (AdminRightsPresent ? u"Present" : u"Can't determine"));
    GeneralLog.Add(u"Product name: " + GetCurrentProductDisplayName());
    GeneralLog.Add(u"Installation files path: " + InstallationFilesPath);
    // These three name the products in English whatever the language.
    GeneralLog.Add(u"Elder installation path found for CAD Ornel: " + OrNone(ElderPathLine1));
    GeneralLog.Add(u"Elder installation path found for CAD Ornel Sorvin: " + OrNone(ElderPathLine2));
    GeneralLog.Add(u"Elder installation path found for CAD Pelta: " + OrNone(ElderPathLine4));
    for (const auto& [line, folder] : CurrentInstallationPaths)
        GeneralLog.Add(u"Current installation path found for \"" + GetProductDisplayName(line) + u"\": " + folder);
    GeneralLog.Add(WideString(u"Program mode: ") + StartModeName(StartMode));
    if (!CommandLinePath.empty()) GeneralLog.Add(u"Update path: " + CommandLinePath);
    if (CommandLineProduct != EProductLine::plNone)
        GeneralLog.Add(u"Update product: " + GetProductDisplayName(CommandLineProduct));
}

WideString TGeneralMod::SizeToMegabytesText(std::int64_t ABytes) const
{
    // 2^-20 is exact in binary floating point, so the product is the exact
    // quotient rounded once.
    return FormatFloat(u"#,##0.#", static_cast<double>(ABytes) * (1.0 / 1048576.0), UserFormatSettings());
}
