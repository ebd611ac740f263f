// streams.h - byte streams: the base class, memory streams and file streams.
//
// Read and Write move as many bytes as they can and return how many; the
// Buffer forms (ReadBuffer, WriteBuffer) move all or throw EReadError or
// EWriteError, which is what readers of binary formats want. Sizes and
// positions are 64-bit. Resource streams live in resource_stream.h (Windows).
#pragma once

#include "framework/text.h"

#include <cstdint>
#include <vector>

enum class TSeekOrigin : std::uint8_t { soBeginning, soCurrent, soEnd };

class TStream {
public:
    virtual ~TStream() = default;
    TStream(const TStream&) = delete;
    TStream& operator=(const TStream&) = delete;

    // Move up to ACount bytes; the result is the number moved (0 at the end).
    virtual std::int64_t Read(void* ABuffer, std::int64_t ACount) = 0;
    virtual std::int64_t Write(const void* ABuffer, std::int64_t ACount) = 0;
    // The new position; throws EStreamError for a position before the start.
    virtual std::int64_t Seek(std::int64_t AOffset, TSeekOrigin AOrigin) = 0;

    std::int64_t Position() { return Seek(0, TSeekOrigin::soCurrent); }
    void SetPosition(std::int64_t AValue) { Seek(AValue, TSeekOrigin::soBeginning); }
    virtual std::int64_t Size();
    virtual void SetSize(std::int64_t ASize);
    // Bytes from the position to the end.
    std::int64_t Remaining() { return Size() - Position(); }

    void ReadBuffer(void* ABuffer, std::int64_t ACount);
    void WriteBuffer(const void* ABuffer, std::int64_t ACount);
    // Reads ACount bytes; checks the count against what the stream still
    // holds before allocating, so a hostile length cannot allocate unbounded.
    std::vector<std::uint8_t> ReadBytes(std::int64_t ACount);
    // Copies ACount bytes from ASource's position; 0 copies the whole source
    // from its start. Returns the count copied.
    std::int64_t CopyFrom(TStream& ASource, std::int64_t ACount);

protected:
    TStream() = default;
};

// A stream over a block of memory it does not own (the base of memory and
// resource streams).
class TCustomMemoryStream : public TStream {
public:
    std::int64_t Read(void* ABuffer, std::int64_t ACount) override;
    std::int64_t Write(const void* ABuffer, std::int64_t ACount) override; // throws EWriteError
    std::int64_t Seek(std::int64_t AOffset, TSeekOrigin AOrigin) override;
    std::int64_t Size() override { return FSize; }

    const void* Memory() const { return FMemory; }
    void SaveToStream(TStream& AStream);
    void SaveToFile(WideStringView AFileName);

protected:
    TCustomMemoryStream() = default;
    void SetPointer(const void* AMemory, std::int64_t ASize);

    std::int64_t FPosition = 0;

private:
    const void* FMemory = nullptr;
    std::int64_t FSize = 0;
};

// A growable stream in memory.
class TMemoryStream : public TCustomMemoryStream {
public:
    TMemoryStream() = default;

    std::int64_t Write(const void* ABuffer, std::int64_t ACount) override;
    void SetSize(std::int64_t ASize) override;
    void Clear();
    void* Memory() { return FData.data(); }
    const std::vector<std::uint8_t>& Bytes() const { return FData; }

    // Replaces the content with the whole of AStream (from its start) or of
    // the file; the position is 0 afterwards.
    void LoadFromStream(TStream& AStream);
    void LoadFromFile(WideStringView AFileName);

private:
    void Sync() { SetPointer(FData.data(), static_cast<std::int64_t>(FData.size())); }

    std::vector<std::uint8_t> FData;
};

enum class TFileMode : std::uint8_t {
    fmOpenRead,      // an existing file, reading, others may read too
    fmOpenWrite,     // an existing file, writing
    fmOpenReadWrite, // an existing file, both
    fmCreate,        // a new or emptied file, reading and writing
    fmCreateNew,     // a new file only, reading and writing; an existing one is an error
};

// A stream over a file. The constructor throws EFOpenError (or EFCreateError
// for fmCreate and fmCreateNew) when the file cannot be opened.
class TFileStream : public TStream {
public:
    TFileStream(WideStringView AFileName, TFileMode AMode);
    ~TFileStream() override;

    std::int64_t Read(void* ABuffer, std::int64_t ACount) override;
    std::int64_t Write(const void* ABuffer, std::int64_t ACount) override;
    std::int64_t Seek(std::int64_t AOffset, TSeekOrigin AOrigin) override;
    void SetSize(std::int64_t ASize) override;

    const WideString& FileName() const { return FFileName; }

    // Gives the open file the name ANewName (a full path on the same
    // volume), replacing a file of that name, and keeps it open; one step
    // of the file system. Only a stream made with fmCreateNew has the right
    // on Windows. False when the system refuses.
    [[nodiscard]] bool RenameReplacing(WideStringView ANewName);

private:
    WideString FFileName;
    // A HANDLE on Windows, a file descriptor natively.
    std::intptr_t FHandle = -1;
};
