// Myfileop_class.h - the file services of an installation run.
//
// [SECTION] Shared-memory progress channel
//   Two named blocks on the paging file let another process follow the
//   installation: "CAD_UpdateProgress" (4096 bytes: byte 0 the percentage,
//   bytes 1..1024 a zero-terminated ANSI message) and "CAD_DbInstall" (1024
//   bytes: bytes 0..255 the phase total, 256..511 the amount done, each a
//   zero-terminated decimal ANSI text). Readers poll; there is no lock.
#pragma once

#include "framework/text.h"

#include <cstdint>
#include <memory>
#include <string>

// ---------------------------------------------------------------- [SECTION] Shared-memory progress channel

// One named file mapping on the paging file with a view of all of it.
// Reads and writes are sequential from a cursor; none ever passes the end of
// the block or of the view the system really gave (an existing block of the
// same name may be smaller than asked for). A block that could not be made
// or mapped has no view: its reads give zeros and its writes do nothing.
class MMFile {
public:
    MMFile(std::int32_t ASize, const std::string& AName);
    ~MMFile();
    MMFile(const MMFile&) = delete;
    MMFile& operator=(const MMFile&) = delete;

    bool HasView() const { return FView != nullptr; }
    std::int32_t Size() const { return FSize; }
    // The bytes that can be used: the size asked for, or less when the view
    // the system gave is smaller, or 0 without a view.
    std::int32_t UsableSize() const { return FUsable; }

    void Rewind() { FCursor = 0; }
    // Copy ACount bytes at the cursor and advance it; bytes beyond the
    // usable size are dropped (write) or read as zeros (read).
    void Write(const void* AData, std::int32_t ACount);
    void Read(void* AData, std::int32_t ACount);

private:
    std::int32_t FSize;
    std::int32_t FCursor = 0;
    void* FMapping = nullptr; // HANDLE
    void* FView = nullptr;
    std::uint8_t* FBase = nullptr;
    std::int32_t FUsable = 0;
};

constexpr std::int32_t kUpdateProgressBlockSize = 4096;
constexpr std::int32_t kDbInstallBlockSize = 1024;
constexpr std::int32_t kProgressMessageSize = 1024; // the message field, zero included
constexpr std::int32_t kProgressNumberSize = 256;   // each number field, zero included

extern std::unique_ptr<MMFile> UpdateProgressBlock; // "CAD_UpdateProgress"
extern std::unique_ptr<MMFile> DbInstallBlock;      // "CAD_DbInstall"

// Made when the program starts, before any window, and closed when it ends.
void CreateProgressBlocks();
void CloseProgressBlocks();

// Starts a phase: the total and done amounts, percentage 0, and the message
// (an empty message clears the field).
void StartSharedProgress(std::int64_t ATotal, std::int64_t ADone, WideStringView AMessage);
// Reports a step: the percentage of done + AAmount in the total (clamped to
// 0..100), the message when it is not empty (cut to 1023 ANSI bytes), and
// with ACommit the new done amount.
void UpdateSharedProgress(std::int64_t AAmount, WideStringView AMessage, bool ACommit);
