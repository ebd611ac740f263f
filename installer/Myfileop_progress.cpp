// Myfileop_progress.cpp - the shared-memory progress channel.
//
// [SECTION] MMFile
// [SECTION] Fields

#include "installer/Myfileop_class.h"

#include "framework/win.h"

#include <algorithm>
#include <cmath>
#include <cstring>

std::unique_ptr<MMFile> UpdateProgressBlock;
std::unique_ptr<MMFile> DbInstallBlock;

// ---------------------------------------------------------------- [SECTION] MMFile

MMFile::MMFile(std::int32_t ASize, const std::string& AName) : FSize(std::max<std::int32_t>(ASize, 0))
{
    HANDLE mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                        static_cast<DWORD>(FSize), AName.c_str());
    if (!mapping) return;
    FMapping = mapping;
    FView = MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0);
    if (!FView) return;
    FBase = static_cast<std::uint8_t*>(FView);
    // A block another process made first may be smaller than ours: never
    // touch more than the view really holds.
    MEMORY_BASIC_INFORMATION info{};
    SIZE_T viewSize = 0;
    if (VirtualQuery(FView, &info, sizeof info) == sizeof info) viewSize = info.RegionSize;
    FUsable = static_cast<std::int32_t>(std::min<SIZE_T>(viewSize, static_cast<SIZE_T>(FSize)));
}

MMFile::~MMFile()
{
    if (FView) UnmapViewOfFile(FView);
    if (FMapping) CloseHandle(static_cast<HANDLE>(FMapping));
}

void MMFile::Write(const void* AData, std::int32_t ACount)
{
    if (ACount <= 0) return;
    const std::int32_t room = std::max(0, FUsable - FCursor);
    const std::int32_t n = std::min(ACount, room);
    if (n > 0) std::memcpy(FBase + FCursor, AData, static_cast<size_t>(n));
    FCursor += ACount;
}

void MMFile::Read(void* AData, std::int32_t ACount)
{
    if (ACount <= 0) return;
    std::memset(AData, 0, static_cast<size_t>(ACount));
    const std::int32_t room = std::max(0, FUsable - FCursor);
    const std::int32_t n = std::min(ACount, room);
    if (n > 0) std::memcpy(AData, FBase + FCursor, static_cast<size_t>(n));
    FCursor += ACount;
}

void CreateProgressBlocks()
{
    UpdateProgressBlock = std::make_unique<MMFile>(kUpdateProgressBlockSize, "CAD_UpdateProgress");
    DbInstallBlock = std::make_unique<MMFile>(kDbInstallBlockSize, "CAD_DbInstall");
}

void CloseProgressBlocks()
{
    DbInstallBlock.reset();
    UpdateProgressBlock.reset();
}

// ---------------------------------------------------------------- [SECTION] Fields

namespace {

struct TNumberField {
    char Bytes[kProgressNumberSize];
};

struct TMessageField {
    char Bytes[kProgressMessageSize];
};

// A number as decimal text over the start of the field, zero-terminated;
// whatever followed an earlier, longer text stays behind the zero.
void PutNumber(TNumberField& AField, std::int64_t AValue)
{
    const std::string text = std::to_string(AValue);
    std::memcpy(AField.Bytes, text.c_str(), text.size() + 1);
}

// The field's text up to its zero (or its end) as a signed 64-bit decimal;
// anything else, including an overflow, reads as 0.
std::int64_t GetNumber(const TNumberField& AField)
{
    const char* p = AField.Bytes;
    const char* end = static_cast<const char*>(std::memchr(p, 0, kProgressNumberSize));
    if (!end) end = p + kProgressNumberSize;
    bool negative = false;
    if (p < end && *p == '-') { negative = true; ++p; }
    if (p == end) return 0;
    std::uint64_t value = 0;
    const std::uint64_t limit = negative ? std::uint64_t(INT64_MAX) + 1 : std::uint64_t(INT64_MAX);
    for (; p < end; ++p) {
        if (*p < '0' || *p > '9') return 0;
        const unsigned digit = static_cast<unsigned>(*p - '0');
        if (value > (limit - digit) / 10) return 0;
        value = value * 10 + digit;
    }
    return negative ? static_cast<std::int64_t>(0 - value) : static_cast<std::int64_t>(value);
}

// The message in the ANSI code page, cut to what the field holds with its
// zero (never in the middle of a double-byte character).
void PutMessage(TMessageField& AField, WideStringView AMessage)
{
    std::memset(AField.Bytes, 0, sizeof AField.Bytes);
    std::string ansi = WideToAnsi(AMessage);
    const size_t room = kProgressMessageSize - 1;
    if (ansi.size() > room) {
        size_t cut = 0;
        for (size_t i = 0; i < room;) {
            const size_t step = IsDBCSLeadByte(static_cast<BYTE>(ansi[i])) ? 2 : 1;
            if (i + step > room) break;
            i += step;
            cut = i;
        }
        ansi.resize(cut);
    }
    std::memcpy(AField.Bytes, ansi.data(), ansi.size());
}

std::int64_t SaturatingAdd(std::int64_t A, std::int64_t B)
{
    std::int64_t r;
    if (__builtin_add_overflow(A, B, &r)) return B > 0 ? INT64_MAX : INT64_MIN;
    return r;
}

bool BlocksReady() { return UpdateProgressBlock && DbInstallBlock; }

} // namespace

void StartSharedProgress(std::int64_t ATotal, std::int64_t ADone, WideStringView AMessage)
{
    if (!BlocksReady()) return;
    TNumberField total{}, done{};
    PutNumber(total, ATotal);
    PutNumber(done, ADone);
    DbInstallBlock->Rewind();
    DbInstallBlock->Write(total.Bytes, kProgressNumberSize);
    DbInstallBlock->Write(done.Bytes, kProgressNumberSize);

    TMessageField message{};
    if (!AMessage.empty()) PutMessage(message, AMessage);
    const std::uint8_t percentage = 0;
    UpdateProgressBlock->Rewind();
    UpdateProgressBlock->Write(&percentage, 1);
    UpdateProgressBlock->Write(message.Bytes, kProgressMessageSize);
}

void UpdateSharedProgress(std::int64_t AAmount, WideStringView AMessage, bool ACommit)
{
    if (!BlocksReady()) return;
    TNumberField totalField, doneField;
    DbInstallBlock->Rewind();
    DbInstallBlock->Read(totalField.Bytes, kProgressNumberSize);
    DbInstallBlock->Read(doneField.Bytes, kProgressNumberSize);
    // Another process may have left a field without its zero; what goes
    // back is always terminated.
    totalField.Bytes[kProgressNumberSize - 1] = 0;
    const std::int64_t total = GetNumber(totalField);
    const std::int64_t done = GetNumber(doneField);

    std::uint8_t percentage = 0;
    TMessageField message;
    UpdateProgressBlock->Rewind();
    UpdateProgressBlock->Read(&percentage, 1);
    UpdateProgressBlock->Read(message.Bytes, kProgressMessageSize);
    message.Bytes[kProgressMessageSize - 1] = 0;
    if (!AMessage.empty()) PutMessage(message, AMessage);

    // Observers read byte 0 as 0..100: a value outside it (a reporter that
    // overshoots, a damaged total) is clamped, never wrapped.
    const std::int64_t reached = SaturatingAdd(done, AAmount);
    const double divisor = total == 0 ? 1.0 : static_cast<double>(total);
    const double percent = std::floor(static_cast<double>(reached) / divisor * 100.0);
    percentage = static_cast<std::uint8_t>(std::isnan(percent) ? 0.0 : std::clamp(percent, 0.0, 100.0));

    UpdateProgressBlock->Rewind();
    UpdateProgressBlock->Write(&percentage, 1);
    UpdateProgressBlock->Write(message.Bytes, kProgressMessageSize);

    if (ACommit) {
        PutNumber(doneField, reached);
        DbInstallBlock->Rewind();
        DbInstallBlock->Write(totalField.Bytes, kProgressNumberSize);
        DbInstallBlock->Write(doneField.Bytes, kProgressNumberSize);
    }
}
