/*
 * Seeds and wipes the registry keys that the configuration tests read, then builds the module on
 * top of them. The Put methods end in OpenFixtureKey, which creates the key when it is absent, and
 * the registry object lives only for that one statement. Tests write their keys and Setup.ini
 * first and call Build last, because the results are read straight from the built module.
 */
#include "tests/installer/config_fixture.h"

#include <cstring>

void ClearFamilyKeys()
{
    // Deletes through the same 32-bit view that OpenFixtureKey writes to; with another view the
    // machine keys would survive into the next test.
    TRegistry machine(kRegAllAccess | kRegWow64_32Key);
    machine.SetRootKey(TRegRoot::rkLocalMachine);
    machine.DeleteKey(u"\\SOFTWARE\\VIREDOD");
    TRegistry user(kRegAllAccess);
    user.SetRootKey(TRegRoot::rkCurrentUser);
    user.DeleteKey(u"\\SOFTWARE\\VIREDOD");
}

static std::unique_ptr<TRegistry> OpenFixtureKey(TRegRoot ARoot, WideStringView AKey)
{
    auto reg = std::make_unique<TRegistry>(ARoot == TRegRoot::rkLocalMachine ? kRegAllAccess | kRegWow64_32Key : kRegAllAccess);
    reg->SetRootKey(ARoot);
    if (!reg->OpenKey(u"\\SOFTWARE\\VIREDOD" + WideString(AKey), true)) throw std::runtime_error("cannot create a fixture key");
    return reg;
}

void ConfigFixture::SetUp() { ClearFamilyKeys(); }
void ConfigFixture::TearDown() { ClearFamilyKeys(); }

void ConfigFixture::MakeKey(TRegRoot ARoot, WideStringView AKey) { OpenFixtureKey(ARoot, AKey); }

void ConfigFixture::PutString(TRegRoot ARoot, WideStringView AKey, WideStringView AName, WideStringView AValue)
{
    OpenFixtureKey(ARoot, AKey)->WriteString(AName, AValue);
}

void ConfigFixture::PutInteger(TRegRoot ARoot, WideStringView AKey, WideStringView AName, std::int32_t AValue)
{
    OpenFixtureKey(ARoot, AKey)->WriteInteger(AName, AValue);
}

void ConfigFixture::PutBinary(TRegRoot ARoot, WideStringView AKey, WideStringView AName, const std::string& ABytes)
{
    OpenFixtureKey(ARoot, AKey)->WriteBinaryData(AName, ABytes.data(), static_cast<int>(ABytes.size()));
}

void ConfigFixture::PutDouble(TRegRoot ARoot, WideStringView AKey, WideStringView AName, double AValue)
{
    // The number is stored as its eight raw bytes in a binary value, not as text.
    std::string bytes(8, '\0');
    std::memcpy(bytes.data(), &AValue, 8);
    PutBinary(ARoot, AKey, AName, bytes);
}

std::unique_ptr<TGeneralMod> ConfigFixture::Build(std::vector<WideString> AParameters, void* AResourceModule)
{
    TGeneralModEnvironment env;
    env.ExeFolder = Folder.Path();
    env.Parameters = std::move(AParameters);
    // Captures this, so the module must not pump messages after the fixture is gone.
    env.ProcessMessages = [this] { ++PumpCalls; };
    env.ResourceModule = AResourceModule;
    return std::make_unique<TGeneralMod>(std::move(env));
}

std::vector<WideString> ConfigFixture::LogLines(const TStringList& ALog)
{
    return std::vector<WideString>(ALog.begin(), ALog.end());
}
