// config_fixture.h - builds the configuration module against a fixture
// folder (for Setup.ini) and fixture keys under the family's registry keys of
// the private prefix. The keys are removed before and after each test.
#pragma once

#include "installer/General_module.h"
#include "tests/support/test_support.h"

#include "framework/registry.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// Removes the family's keys under the local machine (32-bit view) and the
// current user.
void ClearFamilyKeys();

class ConfigFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes under "SOFTWARE\VIREDOD" + AKey; local machine keys go to the
    // 32-bit view, where the family's programs keep them.
    static void PutString(TRegRoot ARoot, WideStringView AKey, WideStringView AName, WideStringView AValue);
    static void PutInteger(TRegRoot ARoot, WideStringView AKey, WideStringView AName, std::int32_t AValue);
    static void PutBinary(TRegRoot ARoot, WideStringView AKey, WideStringView AName, const std::string& ABytes);
    static void PutDouble(TRegRoot ARoot, WideStringView AKey, WideStringView AName, double AValue);
    static void MakeKey(TRegRoot ARoot, WideStringView AKey);

    void WriteSetupIni(const std::string& AText) const { Folder.WriteFile(u"Setup.ini", AText); }
    // Builds the module with the fixture folder as its executable folder.
    std::unique_ptr<TGeneralMod> Build(std::vector<WideString> AParameters = {}, void* AResourceModule = nullptr);

    static std::vector<WideString> LogLines(const TStringList& ALog);

    TTempFolder Folder;
    int PumpCalls = 0;
};
