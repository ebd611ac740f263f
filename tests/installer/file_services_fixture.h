// file_services_fixture.h - what the file-service tests share: a recording
// progress bar, payload libraries loaded as resource modules, and a file
// services object wired to a temporary folder, the test program's 7z.dll and
// a configuration module of its own.
#pragma once

#include "framework/progress_views.h"
#include "installer/General_module.h"
#include "installer/Myfileop_class.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// Wide text as UTF-8, for the string matchers and readable failures.
inline std::string U8(WideStringView AText) { return WideToUtf8(AText); }

// Keeps the widget's float semantics: bounds only stored, an equal value
// ignored, nothing clamped. Records every value that was taken.
class TRecordingBar : public IProgressBar {
public:
    void SetMin(float AValue) override { Min = AValue; }
    void SetMax(float AValue) override { MaxValue = AValue; }
    void SetValue(float AValue) override
    {
        OtherThread |= std::this_thread::get_id() != FThread;
        if (AValue == FValue) return;
        FValue = AValue;
        Values.push_back(AValue);
    }
    float Value() const override { return FValue; }
    float Max() const override { return MaxValue; }

    float Min = -1;
    float MaxValue = -1;
    std::vector<float> Values;
    // Set when a value came from a thread other than the bar's own.
    bool OtherThread = false;

private:
    float FValue = 0;
    std::thread::id FThread = std::this_thread::get_id();
};

class TRecordingText : public IStatusText {
public:
    void SetText(WideStringView AText) override
    {
        if (AText == FText) return;
        FText = WideString(AText);
        ++Changes;
    }
    WideString Text() const override { return FText; }
    int Changes = 0;

private:
    WideString FText;
};

// A disk with only ABytes of room left, for every file the program writes:
// a write past it writes what still fits and then fails as a full disk does
// (ERROR_DISK_FULL). The platform's write comes back when the object goes.
class TDiskSpaceLimit {
public:
    explicit TDiskSpaceLimit(std::int64_t ABytes);
    ~TDiskSpaceLimit();
    TDiskSpaceLimit(const TDiskSpaceLimit&) = delete;
    TDiskSpaceLimit& operator=(const TDiskSpaceLimit&) = delete;
};

// Every file write of the program first calls the hook with its size, on
// the thread that writes, then writes. The platform's write comes back when
// the object goes.
class TWriteHook {
public:
    explicit TWriteHook(std::function<void(std::uint32_t ASize)> AHook);
    ~TWriteHook();
    TWriteHook(const TWriteHook&) = delete;
    TWriteHook& operator=(const TWriteHook&) = delete;
};

// A payload fixture library (beside the test program) loaded for its
// resources only; freed with the object.
class TPayloadModule {
public:
    explicit TPayloadModule(WideStringView AName);
    ~TPayloadModule();
    TPayloadModule(const TPayloadModule&) = delete;
    TPayloadModule& operator=(const TPayloadModule&) = delete;
    void* Handle() const { return FHandle; }

private:
    void* FHandle = nullptr;
};

class FileServicesFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Makes Files read the resources of a payload library.
    void UsePayload(WideStringView AName);
    std::vector<WideString> GeneralLogLines() const;
    // Writes a file below the test folder, making its folders.
    void Put(WideStringView AName, const std::string& ABytes) const;
    // Every file and folder below AFolder: relative path ("/" for folders
    // at the end) -> content.
    static std::map<std::string, std::string> Tree(const WideString& AFolder);

    TTempFolder Folder;
    std::unique_ptr<TGeneralMod> Config;
    std::unique_ptr<MyFileOp> Files;
    std::unique_ptr<TPayloadModule> Payload;
    int Pumps = 0;
};
