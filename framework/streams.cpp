// streams.cpp - the platform-free part of the streams.
//
// [SECTION] TStream
// [SECTION] TCustomMemoryStream
// [SECTION] TMemoryStream

#include "framework/streams.h"

#include "framework/exceptions.h"

#include <algorithm>
#include <cstring>

// ---------------------------------------------------------------- [SECTION] TStream

std::int64_t TStream::Size()
{
    // Measures by seeking to the end and back, so the caller's position is unchanged afterwards.
    const std::int64_t pos = Seek(0, TSeekOrigin::soCurrent);
    const std::int64_t size = Seek(0, TSeekOrigin::soEnd);
    Seek(pos, TSeekOrigin::soBeginning);
    return size;
}

void TStream::SetSize(std::int64_t)
{
    // The default for streams of fixed size; a stream that can grow overrides it, as TMemoryStream
    // does.
    throw EStreamError(u"This stream cannot change its size");
}

void TStream::ReadBuffer(void* ABuffer, std::int64_t ACount)
{
    // Anything short of the full count throws, though the bytes that did arrive have been
    // consumed. A count of zero never reaches Read.
    if (ACount < 0 || (ACount != 0 && Read(ABuffer, ACount) != ACount))
        throw EReadError(u"Stream read error");
}

void TStream::WriteBuffer(const void* ABuffer, std::int64_t ACount)
{
    if (ACount < 0 || (ACount != 0 && Write(ABuffer, ACount) != ACount))
        throw EWriteError(u"Stream write error");
}

std::vector<std::uint8_t> TStream::ReadBytes(std::int64_t ACount)
{
    // Comparing with what remains before allocating keeps a wrong count, perhaps taken from
    // damaged data, from requesting a huge buffer.
    if (ACount < 0 || ACount > Remaining())
        throw EReadError(u"Stream read error");
    std::vector<std::uint8_t> bytes(static_cast<size_t>(ACount));
    ReadBuffer(bytes.data(), ACount);
    return bytes;
}

std::int64_t TStream::CopyFrom(TStream& ASource, std::int64_t ACount)
{
    // Zero stands for the whole source from its beginning; another count copies from the source's
    // present position.
    if (ACount == 0) {
        ASource.SetPosition(0);
        ACount = ASource.Size();
    }
    constexpr std::int64_t kChunk = 64 * 1024;
    std::vector<std::uint8_t> buffer(static_cast<size_t>(std::min(ACount, kChunk)));
    std::int64_t left = ACount;
    while (left > 0) {
        // 150000 bytes go in three rounds: 65536, 65536 and 18928.
        const std::int64_t n = std::min(left, kChunk);
        ASource.ReadBuffer(buffer.data(), n);
        WriteBuffer(buffer.data(), n);
        left -= n;
    }
    return ACount;
}

// ---------------------------------------------------------------- [SECTION] TCustomMemoryStream

void TCustomMemoryStream::SetPointer(const void* AMemory, std::int64_t ASize)
{
    // Only the address is kept, so the memory must outlive its use by the stream.
    FMemory = AMemory;
    FSize = ASize;
}

std::int64_t TCustomMemoryStream::Read(void* ABuffer, std::int64_t ACount)
{
    if (ACount <= 0 || FPosition >= FSize) return 0;
    // At position 8 of 10, a request for 5 bytes gets 2.
    const std::int64_t n = std::min(ACount, FSize - FPosition);
    std::memcpy(ABuffer, static_cast<const std::uint8_t*>(FMemory) + FPosition, static_cast<size_t>(n));
    FPosition += n;
    return n;
}

std::int64_t TCustomMemoryStream::Write(const void*, std::int64_t)
{
    throw EWriteError(u"This stream is read-only");
}

std::int64_t TCustomMemoryStream::Seek(std::int64_t AOffset, TSeekOrigin AOrigin)
{
    std::int64_t base = 0;
    if (AOrigin == TSeekOrigin::soCurrent) base = FPosition;
    else if (AOrigin == TSeekOrigin::soEnd) base = FSize;
    // The upper bound is tested by subtraction, because adding first could overflow. A refused
    // seek leaves the position as it was.
    if ((AOffset < 0 && base + AOffset < 0) || (AOffset > 0 && base > INT64_MAX - AOffset))
        throw EStreamError(u"Invalid stream position");
    // A position past the end is allowed, as for files; reads there give 0.
    FPosition = base + AOffset;
    return FPosition;
}

void TCustomMemoryStream::SaveToStream(TStream& AStream)
{
    // Writes everything from the first byte, whatever FPosition is, and does not move it.
    AStream.WriteBuffer(FMemory, FSize);
}

void TCustomMemoryStream::SaveToFile(WideStringView AFileName)
{
    TFileStream file(AFileName, TFileMode::fmCreate);
    SaveToStream(file);
}

// ---------------------------------------------------------------- [SECTION] TMemoryStream

std::int64_t TMemoryStream::Write(const void* ABuffer, std::int64_t ACount)
{
    if (ACount <= 0) return 0;
    const std::int64_t end = FPosition + ACount;
    // Must come before the copy, since growing may move the buffer. After a seek past the end the
    // gap becomes part of the data: 2 bytes written at position 10 make the size 12.
    if (end > static_cast<std::int64_t>(FData.size())) SetSize(end);
    std::memcpy(FData.data() + FPosition, ABuffer, static_cast<size_t>(ACount));
    FPosition = end;
    return ACount;
}

void TMemoryStream::SetSize(std::int64_t ASize)
{
    if (ASize < 0 || static_cast<std::uint64_t>(ASize) > FData.max_size())
        throw EOutOfMemory(u"Memory stream size out of range");
    FData.resize(static_cast<size_t>(ASize));
    // Needed after each resize, as the bytes may have moved while the inherited Read goes through
    // FMemory and FSize.
    Sync();
    if (FPosition > ASize) FPosition = ASize;
}

void TMemoryStream::Clear()
{
    FData.clear();
    FData.shrink_to_fit();
    FPosition = 0;
    Sync();
}

void TMemoryStream::LoadFromStream(TStream& AStream)
{
    // Size() returns to this position after measuring, so the read below starts at the first byte.
    AStream.SetPosition(0);
    const std::int64_t size = AStream.Size();
    SetSize(size);
    FPosition = 0;
    AStream.ReadBuffer(FData.data(), size);
}

void TMemoryStream::LoadFromFile(WideStringView AFileName)
{
    TFileStream file(AFileName, TFileMode::fmOpenRead);
    LoadFromStream(file);
}
