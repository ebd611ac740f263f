// Klasadwx.cpp - the DWX file object: probing, loading and saving files, and
// the pieces the format versions share (NAME fields, 2D sections, face lists).
//
// [SECTION] Object state
// [SECTION] Files: probe, load, save
// [SECTION] Dispatch by version
// [SECTION] Shared pieces

#include "dwx/Klasadwx_internal.h"

#include "framework/paths.h"
#include "framework/streams.h"

#include <cstring>
#include <filesystem>
#include <memory>
#include <limits>
#include <new>
#include <system_error>

namespace {

constexpr std::size_t kNameField = 32;
constexpr std::size_t kMaxInt32 = static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max());

// The version byte of a block that starts "DWX", or -1.
std::int32_t ProbeBytes(const std::uint8_t* AData, std::size_t ASize)
{
    if (ASize < 4 || AData[0] != 'D' || AData[1] != 'W' || AData[2] != 'X') return -1;
    return AData[3];
}

template <class TList> bool SameLength(std::size_t ACount, const TList& AList) { return AList.size() == ACount; }

// The writers take a section's group count from its name list and index the
// other lists with it; an object built with lists of other lengths is refused
// rather than read out of bounds.
bool SectionsConsistent(const DefinicjaObiektu& g)
{
    return SameLength(g.MeshNames.size(), g.MeshAttributes) && SameLength(g.MeshNames.size(), g.Vertices)
        && SameLength(g.MeshNames.size(), g.Faces) && SameLength(g.CircleNames.size(), g.CircleAttributes)
        && SameLength(g.CircleNames.size(), g.Circles) && SameLength(g.LineNames.size(), g.LineAttributes)
        && SameLength(g.LineNames.size(), g.Lines) && SameLength(g.PolylineNames.size(), g.PolylineAttributes)
        && SameLength(g.PolylineNames.size(), g.Polylines) && SameLength(g.ArcNames.size(), g.ArcAttributes)
        && SameLength(g.ArcNames.size(), g.Arcs);
}

std::filesystem::path FsPath(WideStringView APath) { return std::filesystem::path(WideString(APath)); }

// Writes ABytes to a temporary file beside AFileName and renames it over
// AFileName, so that the file is either the old one or the complete new one.
// The temporary file is always one this save has just created: a file the
// user already keeps under any name is never written over or moved.
bool WriteReplacing(KlasaDwx& ADwx, WideStringView AFileName, const std::vector<std::uint8_t>& ABytes,
                    bool ACallHook)
{
    // A short name of its own in the drawing's folder or the caller's empty
    // folder beside it (so the rename stays on one volume and a name near
    // the length limit still has room), not ending in "dwx": a folder walk
    // that picks files by that ending while we write must not take it for
    // a drawing.
    const std::filesystem::path folder = ADwx.TempFolder.empty() ? FsPath(AFileName).parent_path()
                                                                 : FsPath(ADwx.TempFolder);
    WideString temp;
    std::unique_ptr<TFileStream> file;
    for (int n = 0; n < 100 && !file; ++n) {
        const std::filesystem::path candidate = folder / (u"~dwxsave" + IntToStr(n) + u".tmp");
        temp = candidate.u16string();
        try {
            file = std::make_unique<TFileStream>(temp, TFileMode::fmCreateNew);
        } catch (const Exception&) {
            // Taken by another file: try the next name. Anything else (no
            // such folder, no rights) fails the same way for every name.
            std::error_code ec;
            if (!std::filesystem::exists(candidate, ec)) return false;
        }
    }
    if (!file) return false;
    try {
        file->WriteBuffer(ABytes.data(), static_cast<std::int64_t>(ABytes.size()));
        if (ACallHook) ADwx.OnDwxWritten(*file);
        // Renamed while still open: one step of the file system, where a
        // rename by path looks both names up first.
        if (file->RenameReplacing(AFileName)) return true;
    } catch (const Exception&) {
    }
    // Only what this save created is removed.
    file.reset();
    std::error_code ignored;
    std::filesystem::remove(FsPath(temp), ignored);
    return false;
}

} // namespace

// ---------------------------------------------------------------- [SECTION] Object state

void KlasaDwx::ClearContent()
{
    FaceFlagBuffer.clear();
    Version = 202;
    ExtentsTenths = {};
    Extents = {};
    VertexScale = 1.0f;
    Geometry = DefinicjaObiektu();
}

// ---------------------------------------------------------------- [SECTION] Files: probe, load, save

std::int32_t KlasaDwx::ProbeDwxHeader(WideStringView AFileName)
{
    try {
        if (!FileExists(AFileName)) return -1;
        TFileStream file(AFileName, TFileMode::fmOpenRead);
        std::uint8_t header[4];
        const std::int32_t version = ProbeBytes(header, static_cast<std::size_t>(file.Read(header, 4)));
        if (version >= 0) Version = static_cast<std::uint8_t>(version);
        return version;
    } catch (const Exception&) {
        return -1;
    }
}

std::uint8_t KlasaDwx::LoadDwx(WideStringView AFileName)
{
    // The file is read whole, once, and parsed from memory: the header test
    // and the content come from the same bytes. Until the bytes are in
    // memory nothing of the object changes.
    std::vector<std::uint8_t> bytes;
    std::unique_ptr<TFileStream> file;
    try {
        // A missing file, or a folder, fails to open: no test beforehand.
        file = std::make_unique<TFileStream>(AFileName, TFileMode::fmOpenRead);
        std::uint8_t header[4];
        if (ProbeBytes(header, static_cast<std::size_t>(file->Read(header, 4))) < 0) return 0;
        const std::int64_t size = file->Size();
        if (static_cast<std::uint64_t>(size) > kMaxDwxFileSize) {
            ClearContent();
            return 0;
        }
        bytes.resize(static_cast<std::size_t>(size));
        std::memcpy(bytes.data(), header, 4);
        file->ReadBuffer(bytes.data() + 4, size - 4);
    } catch (const Exception&) {
        return 0;
    }
    std::size_t end = 0;
    const std::uint8_t loaded = KlasaDwxAccess::LoadFromBytes(*this, bytes.data(), bytes.size(), &end);
    if (loaded == 203 || loaded == 204) {
        try {
            file->SetPosition(static_cast<std::int64_t>(end));
            OnDwxRead(*file);
        } catch (const Exception&) {
        }
    }
    return loaded;
}

EDwxSaveResult KlasaDwx::SaveDwx(std::uint8_t AVersion, WideStringView AFileName)
{
    std::vector<std::uint8_t> bytes;
    const EDwxSaveResult built = KlasaDwxAccess::BuildBytes(*this, AVersion, bytes);
    if (built != EDwxSaveResult::dsSaved) return built;
    const std::uint8_t version = AVersion != 0 ? AVersion : Version;
    if (!WriteReplacing(*this, AFileName, bytes, version >= 203)) return EDwxSaveResult::dsFailed;
    Version = version;
    return EDwxSaveResult::dsSaved;
}

// ---------------------------------------------------------------- [SECTION] Dispatch by version

std::uint8_t KlasaDwxAccess::LoadFromBytes(KlasaDwx& ADwx, const std::uint8_t* AData, std::size_t ASize,
                                           std::size_t* AEnd)
{
    const std::int32_t version = ProbeBytes(AData, ASize);
    if (version < 0) return 0;
    // Every load starts from an empty object, also for a version no reader
    // knows: a later save must never write an earlier file's content under
    // this file's name.
    ADwx.ClearContent();
    ADwx.Version = static_cast<std::uint8_t>(version);
    TDwxReader in(AData, ASize);
    try {
        switch (version) {
        case 201: ADwx.ReadDwxV201(in); break;
        case 202: ADwx.ReadDwxV202(in); break;
        case 203: ADwx.ReadDwxV203(in); break;
        case 204: ADwx.ReadDwxV204(in); break;
        default: return ADwx.Version;
        }
    } catch (const EDwxMalformed&) {
        ADwx.ClearContent();
        return 0;
    } catch (const std::bad_alloc&) {
        ADwx.ClearContent();
        return 0;
    }
    if (AEnd) *AEnd = in.Position();
    return ADwx.Version;
}

EDwxSaveResult KlasaDwxAccess::BuildBytes(const KlasaDwx& ADwx, std::uint8_t AVersion,
                                          std::vector<std::uint8_t>& AOut)
{
    // A drawing without a mesh group is never written, not even emptied.
    if (ADwx.Geometry.Faces.empty()) return EDwxSaveResult::dsNothingToSave;
    if (!SectionsConsistent(ADwx.Geometry)) return EDwxSaveResult::dsRefused;
    const std::uint8_t version = AVersion != 0 ? AVersion : ADwx.Version;
    TDwxWriter out;
    const bool ok = version <= 202 ? ADwx.WriteDwxV202(out)
                  : version == 203 ? ADwx.WriteDwxV203(out)
                                   : ADwx.WriteDwxV204(out);
    if (!ok) return EDwxSaveResult::dsRefused;
    AOut = std::move(out.Bytes());
    return EDwxSaveResult::dsSaved;
}

// ---------------------------------------------------------------- [SECTION] Shared pieces

unsigned DwxIndexWidth(std::uint32_t AVertexCount)
{
    if (AVertexCount <= 0xFFu) return 1;
    if (AVertexCount <= 0xFFFFu) return 2;
    if (AVertexCount <= 0xFFFFFFu) return 3;
    return 4;
}

std::string ReadDwxName(TDwxReader& AIn)
{
    const std::uint8_t* field = AIn.Take(kNameField);
    std::size_t n = 0;
    while (n < kNameField - 1 && field[n] != 0) ++n;
    return std::string(reinterpret_cast<const char*>(field), n);
}

bool WriteDwxName(TDwxWriter& AOut, const std::string& AName)
{
    if (AName.size() >= kNameField || AName.find('\0') != std::string::npos) return false;
    AOut.Raw(AName.data(), AName.size());
    AOut.Zeros(kNameField - AName.size());
    return true;
}

namespace {

// NAME, ATTR and a record count: the least a 2D group takes.
constexpr std::size_t kGroupFrame = kNameField + 4 + 4;
// A polyline without points: P, Flag and Point.
constexpr std::size_t kPolylineFrame = 4 + 1 + 24;
constexpr std::size_t kPolyPoint = 24 + 8;

template <class TRecord>
void ReadRecordSection(TDwxReader& AIn, std::vector<std::string>& ANames, std::vector<std::int32_t>& AAttributes,
                       std::vector<std::vector<TRecord>>& AGroups)
{
    constexpr std::size_t kSize = sizeof(TRecord::Data);
    const std::size_t groups = AIn.Count(AIn.I32(), kGroupFrame);
    ANames.assign(groups, {});
    AAttributes.assign(groups, 0);
    AGroups.assign(groups, {});
    for (std::size_t i = 0; i < groups; ++i) {
        ANames[i] = ReadDwxName(AIn);
        AAttributes[i] = AIn.I32();
        const std::size_t n = AIn.Count(AIn.I32(), kSize);
        AGroups[i].resize(n);
        for (TRecord& record : AGroups[i]) std::memcpy(record.Data.data(), AIn.Take(kSize), kSize);
    }
}

CpunktD ReadPointD(TDwxReader& AIn)
{
    CpunktD p;
    p.x = AIn.F64();
    p.y = AIn.F64();
    p.z = AIn.F64();
    return p;
}

void ReadPolylineSection(TDwxReader& AIn, DefinicjaObiektu& g)
{
    const std::size_t groups = AIn.Count(AIn.I32(), kGroupFrame);
    g.PolylineNames.assign(groups, {});
    g.PolylineAttributes.assign(groups, 0);
    g.Polylines.assign(groups, {});
    for (std::size_t i = 0; i < groups; ++i) {
        g.PolylineNames[i] = ReadDwxName(AIn);
        g.PolylineAttributes[i] = AIn.I32();
        g.Polylines[i].resize(AIn.Count(AIn.I32(), kPolylineFrame));
        for (CPoly& poly : g.Polylines[i]) {
            const std::int32_t points = AIn.I32();
            poly.Flag = AIn.U8();
            poly.Point = ReadPointD(AIn);
            poly.PolyPoints.resize(AIn.Count(points, kPolyPoint));
            for (auto& pair : poly.PolyPoints) {
                pair.first = ReadPointD(AIn);
                pair.second = AIn.F64();
            }
        }
    }
}

bool WriteCount(TDwxWriter& AOut, std::size_t ACount)
{
    if (ACount > kMaxInt32) return false;
    AOut.I32(static_cast<std::int32_t>(ACount));
    return true;
}

template <class TRecord>
bool WriteRecordSection(TDwxWriter& AOut, const std::vector<std::string>& ANames,
                        const std::vector<std::int32_t>& AAttributes, const std::vector<std::vector<TRecord>>& AGroups)
{
    if (!WriteCount(AOut, ANames.size())) return false;
    for (std::size_t i = 0; i < ANames.size(); ++i) {
        if (!WriteDwxName(AOut, ANames[i])) return false;
        AOut.I32(AAttributes[i]);
        if (!WriteCount(AOut, AGroups[i].size())) return false;
        for (const TRecord& record : AGroups[i]) AOut.Raw(record.Data.data(), record.Data.size());
    }
    return true;
}

void WritePointD(TDwxWriter& AOut, const CpunktD& APoint)
{
    AOut.F64(APoint.x);
    AOut.F64(APoint.y);
    AOut.F64(APoint.z);
}

bool WritePolylineSection(TDwxWriter& AOut, const DefinicjaObiektu& g)
{
    if (!WriteCount(AOut, g.PolylineNames.size())) return false;
    for (std::size_t i = 0; i < g.PolylineNames.size(); ++i) {
        if (!WriteDwxName(AOut, g.PolylineNames[i])) return false;
        AOut.I32(g.PolylineAttributes[i]);
        if (!WriteCount(AOut, g.Polylines[i].size())) return false;
        for (const CPoly& poly : g.Polylines[i]) {
            if (!WriteCount(AOut, poly.PolyPoints.size())) return false;
            AOut.U8(poly.Flag);
            WritePointD(AOut, poly.Point);
            for (const auto& pair : poly.PolyPoints) {
                WritePointD(AOut, pair.first);
                AOut.F64(pair.second);
            }
        }
    }
    return true;
}

} // namespace

void ReadSections2D(TDwxReader& AIn, DefinicjaObiektu& AGeometry)
{
    ReadRecordSection(AIn, AGeometry.CircleNames, AGeometry.CircleAttributes, AGeometry.Circles);
    ReadRecordSection(AIn, AGeometry.LineNames, AGeometry.LineAttributes, AGeometry.Lines);
    ReadPolylineSection(AIn, AGeometry);
    ReadRecordSection(AIn, AGeometry.ArcNames, AGeometry.ArcAttributes, AGeometry.Arcs);
}

bool WriteSections2D(TDwxWriter& AOut, const DefinicjaObiektu& AGeometry)
{
    return WriteRecordSection(AOut, AGeometry.CircleNames, AGeometry.CircleAttributes, AGeometry.Circles)
        && WriteRecordSection(AOut, AGeometry.LineNames, AGeometry.LineAttributes, AGeometry.Lines)
        && WritePolylineSection(AOut, AGeometry)
        && WriteRecordSection(AOut, AGeometry.ArcNames, AGeometry.ArcAttributes, AGeometry.Arcs);
}

void SizeMeshLists(DefinicjaObiektu& AGeometry, std::size_t AGroupCount)
{
    AGeometry.MeshNames.assign(AGroupCount, {});
    AGeometry.MeshAttributes.assign(AGroupCount, 0);
    AGeometry.Vertices.assign(AGroupCount, {});
    AGeometry.Faces.assign(AGroupCount, {});
}

void ReadFaceList(TDwxReader& AIn, KlasaDwx& ADwx, std::size_t AGroup, std::size_t AFaceCount, unsigned AWidth,
                  const CpunktF* AOrigin)
{
    const vcV& vertices = ADwx.Geometry.Vertices[AGroup];
    vcF& faces = ADwx.Geometry.Faces[AGroup];
    const std::uint8_t* flags = AIn.Take(AFaceCount);
    ADwx.FaceFlagBuffer.assign(flags, flags + AFaceCount);
    faces.resize(AFaceCount);
    for (std::size_t k = 0; k < AFaceCount; ++k) {
        CfaceF& face = faces[k];
        face.Flag = ADwx.FaceFlagBuffer[k];
        for (std::size_t j = 0; j < 4; ++j) {
            const std::uint32_t index = AIn.Unsigned(AWidth);
            if (index >= vertices.size()) throw EDwxMalformed(u"face index outside its mesh group");
            face.Indices[j] = static_cast<std::int32_t>(index);
            const CpunktF& v = vertices[index];
            face.Corners[j] = AOrigin ? CpunktF { v.x - AOrigin->x, v.y - AOrigin->y, v.z - AOrigin->z } : v;
        }
    }
}

bool WriteFaceList(TDwxWriter& AOut, const KlasaDwx& ADwx, const vcF& AFaces, std::size_t AVertexCount,
                   unsigned AWidth, EIndexWarning AWarning)
{
    for (const CfaceF& face : AFaces) AOut.U8(face.Flag);
    bool ok = true;
    for (const CfaceF& face : AFaces) {
        for (const std::int32_t index : face.Indices) {
            const auto bits = static_cast<std::uint32_t>(index);
            if (bits >= AVertexCount) {
                ok = false;
                if (AWarning == EIndexWarning::iwWarn && ADwx.OnFaceIndexWarning)
                    ADwx.OnFaceIndexWarning(IntToStr(index) + u" >= " + IntToStr(static_cast<std::int64_t>(AVertexCount)));
            }
            AOut.Unsigned(bits, AWidth);
        }
    }
    return ok;
}
