// Klasadwx_internal.h - the byte level of the DWX unit: bounds-checked
// reading and writing of little-endian fields, and the file-free halves of
// LoadDwx and SaveDwx. Included by the unit's sources, its tests, the fuzz
// target and the benchmark only.
//
// [SECTION] Reading
// [SECTION] Writing
// [SECTION] Pieces the versions share
// [SECTION] File-free load and save
#pragma once

#include "dwx/Klasadwx.h"
#include "framework/exceptions.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// Bad content of a DWX file: a field past the end, a count larger than the
// bytes left, an index outside its group, an unusable vertex scale.
class EDwxMalformed : public EReadError {
    using EReadError::EReadError;
};

// Files larger than this are not read: a DWX drawing of a catalogue is a few
// megabytes, and a reader that loads a file whole must not be made to take
// gigabytes by one.
constexpr std::uint64_t kMaxDwxFileSize = 256u * 1024u * 1024u;

// The bytes per face index in a version 204 mesh group of AVertexCount vertices.
unsigned DwxIndexWidth(std::uint32_t AVertexCount);

// ---------------------------------------------------------------- [SECTION] Reading

class TDwxReader {
public:
    TDwxReader(const std::uint8_t* AData, std::size_t ASize) : FData(AData), FSize(ASize) {}

    std::size_t Position() const { return FPos; }
    std::size_t Remaining() const { return FSize - FPos; }

    // Throws EDwxMalformed unless ACount bytes are left.
    void Need(std::uint64_t ACount) const
    {
        if (ACount > Remaining()) throw EDwxMalformed(u"DWX file ends early");
    }
    const std::uint8_t* Take(std::size_t ACount)
    {
        Need(ACount);
        const std::uint8_t* p = FData + FPos;
        FPos += ACount;
        return p;
    }
    void Skip(std::size_t ACount) { Take(ACount); }

    std::uint8_t U8() { return *Take(1); }
    std::uint16_t U16() { return static_cast<std::uint16_t>(Unsigned(2)); }
    std::int16_t I16() { return static_cast<std::int16_t>(U16()); }
    std::uint32_t U32() { return Unsigned(4); }
    std::int32_t I32() { return static_cast<std::int32_t>(U32()); }
    float F32()
    {
        const std::uint32_t bits = U32();
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }
    double F64()
    {
        const std::uint8_t* p = Take(8);
        std::uint64_t bits = 0;
        for (int i = 7; i >= 0; --i) bits = (bits << 8) | p[i];
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return d;
    }
    // A little-endian unsigned number of AWidth bytes (1 to 4).
    std::uint32_t Unsigned(unsigned AWidth)
    {
        const std::uint8_t* p = Take(AWidth);
        std::uint32_t v = 0;
        for (unsigned i = AWidth; i-- > 0;) v = (v << 8) | p[i];
        return v;
    }

    // A count read from the file: it must not be negative, and ACount
    // records of at least AMinRecordSize bytes each must fit in what is left.
    // Checked before anything is allocated by it.
    std::size_t Count(std::int64_t ACount, std::size_t AMinRecordSize) const
    {
        if (ACount < 0) throw EDwxMalformed(u"negative count in DWX file");
        Need(static_cast<std::uint64_t>(ACount) * AMinRecordSize);
        return static_cast<std::size_t>(ACount);
    }

private:
    const std::uint8_t* FData;
    std::size_t FSize;
    std::size_t FPos = 0;
};

// ---------------------------------------------------------------- [SECTION] Writing

class TDwxWriter {
public:
    std::vector<std::uint8_t>& Bytes() { return FBytes; }

    void U8(std::uint8_t AValue) { FBytes.push_back(AValue); }
    void I16(std::int16_t AValue) { Unsigned(static_cast<std::uint16_t>(AValue), 2); }
    void I32(std::int32_t AValue) { Unsigned(static_cast<std::uint32_t>(AValue), 4); }
    void F32(float AValue)
    {
        std::uint32_t bits;
        std::memcpy(&bits, &AValue, sizeof bits);
        Unsigned(bits, 4);
    }
    void F64(double AValue)
    {
        std::uint64_t bits;
        std::memcpy(&bits, &AValue, sizeof bits);
        for (int i = 0; i < 8; ++i) FBytes.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
    }
    // The low AWidth bytes of AValue, least significant first.
    void Unsigned(std::uint32_t AValue, unsigned AWidth)
    {
        for (unsigned i = 0; i < AWidth; ++i) FBytes.push_back(static_cast<std::uint8_t>(AValue >> (8 * i)));
    }
    void Raw(const void* AData, std::size_t ACount)
    {
        const auto* p = static_cast<const std::uint8_t*>(AData);
        FBytes.insert(FBytes.end(), p, p + ACount);
    }
    void Zeros(std::size_t ACount) { FBytes.insert(FBytes.end(), ACount, 0); }

private:
    std::vector<std::uint8_t> FBytes;
};

// ---------------------------------------------------------------- [SECTION] Pieces the versions share

// A 32-byte NAME field: the bytes before the first zero byte. A field without
// one gives its first 31 bytes, so that every name read can be written back.
std::string ReadDwxName(TDwxReader& AIn);
// False for a name that does not fit the field with its zero byte.
[[nodiscard]] bool WriteDwxName(TDwxWriter& AOut, const std::string& AName);

// The four 2D sections (circles, lines, polylines, arcs) of versions 202 to
// 204. Reading replaces them; writing is false when a count does not fit.
void ReadSections2D(TDwxReader& AIn, DefinicjaObiektu& AGeometry);
[[nodiscard]] bool WriteSections2D(TDwxWriter& AOut, const DefinicjaObiektu& AGeometry);

// A face list: F flag bytes, then four AWidth-byte indices per face. An
// index not below the group's vertex count is malformed. Corners become
// copies of the vertices, minus AOrigin when one is given (version 201).
// The caller has checked that F faces fit what is left.
void ReadFaceList(TDwxReader& AIn, KlasaDwx& ADwx, std::size_t AGroup, std::size_t AFaceCount, unsigned AWidth,
                  const CpunktF* AOrigin);

enum class EIndexWarning : std::uint8_t { iwSilent, iwWarn };
// Writes the flags and indices of a face list; false when an index is not
// below AVertexCount (each one reported through OnFaceIndexWarning when
// asked). Every index is still written, so the caller can go on to find
// the others.
[[nodiscard]] bool WriteFaceList(TDwxWriter& AOut, const KlasaDwx& ADwx, const vcF& AFaces, std::size_t AVertexCount,
                                 unsigned AWidth, EIndexWarning AWarning);

// Makes the four mesh lists hold AGroupCount entries each.
void SizeMeshLists(DefinicjaObiektu& AGeometry, std::size_t AGroupCount);

// ---------------------------------------------------------------- [SECTION] File-free load and save

struct KlasaDwxAccess {
    // LoadDwx on bytes already in memory: the same result and the same
    // effect on the object. AEnd, when given, receives the offset after the
    // last mesh group of a loaded file.
    static std::uint8_t LoadFromBytes(KlasaDwx& ADwx, const std::uint8_t* AData, std::size_t ASize,
                                      std::size_t* AEnd = nullptr);
    // The bytes SaveDwx would write for AVersion (0: the object's Version).
    // dsSaved with the bytes in AOut, or dsNothingToSave or dsRefused.
    static EDwxSaveResult BuildBytes(const KlasaDwx& ADwx, std::uint8_t AVersion, std::vector<std::uint8_t>& AOut);
};
