// progress_blocks.h - reads the installer's two shared-memory progress
// blocks from another process, as an outside observer does: "CAD_DbInstall"
// (the current phase's total and the amount done, decimal texts) and
// "CAD_UpdateProgress" (the percentage byte and a message). Windows only;
// header-only, shared by the observer program and the end-to-end driver.
#pragma once

#include "framework/win.h"

#include <cstdint>
#include <cstring>
#include <string>

// What the two blocks held at one read.
struct TProgressReading {
    unsigned Percent = 0;
    std::string Message;
    std::string Total;
    std::string Done;

    bool operator==(const TProgressReading& A) const
    {
        return Percent == A.Percent && Message == A.Message && Total == A.Total && Done == A.Done;
    }
    bool operator!=(const TProgressReading& A) const { return !(*this == A); }
    // The fields as text, one "name=value" line each.
    std::string Text() const
    {
        return "percent=" + std::to_string(Percent) + "\nmessage=" + Message + "\ntotal=" + Total + "\ndone=" + Done
             + "\n";
    }
};

class TProgressBlocks {
public:
    static constexpr SIZE_T kUpdateSize = 4096;
    static constexpr SIZE_T kDbInstallSize = 1024;

    TProgressBlocks() = default;
    ~TProgressBlocks() { Close(); }
    TProgressBlocks(const TProgressBlocks&) = delete;
    TProgressBlocks& operator=(const TProgressBlocks&) = delete;

    // Opens both blocks by name; false while either does not exist. Holding
    // them open keeps their last content readable after the writer ends.
    bool Open()
    {
        if (IsOpen()) return true;
        Close();
        FUpdate = Map("CAD_UpdateProgress", kUpdateSize, FUpdateMapping);
        FDb = Map("CAD_DbInstall", kDbInstallSize, FDbMapping);
        if (!IsOpen()) Close();
        return IsOpen();
    }
    bool IsOpen() const { return FUpdate && FDb; }
    void Close()
    {
        if (FUpdate) UnmapViewOfFile(FUpdate);
        if (FDb) UnmapViewOfFile(FDb);
        if (FUpdateMapping) CloseHandle(FUpdateMapping);
        if (FDbMapping) CloseHandle(FDbMapping);
        FUpdate = FDb = nullptr;
        FUpdateMapping = FDbMapping = nullptr;
    }

    TProgressReading Read() const
    {
        TProgressReading r;
        if (!IsOpen()) return r;
        r.Percent = FUpdate[0];
        r.Message = Field(FUpdate + 1, 1024);
        r.Total = Field(FDb, 256);
        r.Done = Field(FDb + 256, 256);
        return r;
    }
    const unsigned char* UpdateBytes() const { return FUpdate; }
    const unsigned char* DbInstallBytes() const { return FDb; }

private:
    static const unsigned char* Map(const char* AName, SIZE_T ASize, HANDLE& AMapping)
    {
        AMapping = OpenFileMappingA(FILE_MAP_READ, FALSE, AName);
        if (!AMapping) return nullptr;
        return static_cast<const unsigned char*>(MapViewOfFile(AMapping, FILE_MAP_READ, 0, 0, ASize));
    }
    // A zero-terminated text of at most ASize bytes.
    static std::string Field(const unsigned char* AField, size_t ASize)
    {
        const void* zero = std::memchr(AField, 0, ASize);
        const size_t len = zero ? static_cast<size_t>(static_cast<const unsigned char*>(zero) - AField) : ASize;
        return std::string(reinterpret_cast<const char*>(AField), len);
    }

    HANDLE FUpdateMapping = nullptr;
    HANDLE FDbMapping = nullptr;
    const unsigned char* FUpdate = nullptr;
    const unsigned char* FDb = nullptr;
};
