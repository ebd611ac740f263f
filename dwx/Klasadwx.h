// Klasadwx.h - DWX object files: the object model of one DWX drawing (named
// groups of 2D outlines and of 3D quad meshes) with its reader for the format
// versions 201 to 204 and its writer for 202, 203 and 204.
//
// Contract, for every caller:
//   - LoadDwx trusts nothing in the file. A file that is missing, unreadable
//     or not a DWX file leaves the object as it was; a DWX file whose content
//     is truncated or inconsistent leaves it empty (as newly constructed).
//     Either way the result is 0, "not loaded".
//   - SaveDwx first checks the object against the limits of the version it
//     is asked for, builds the whole file in memory, writes it to a temporary
//     file beside the target and only then replaces the target. A refused or
//     failed save leaves an existing file byte for byte as it was.
//   - The 203 and 204 writers report a face whose vertex index is not below
//     its group's vertex count through OnFaceIndexWarning, once per bad
//     index, with the text "<index> >= <vertex count>"; such a save is
//     refused (a save as 202 refuses it without a report). Nothing here
//     ever shows a window.
//
// [SECTION] Records
// [SECTION] Geometry
// [SECTION] File object
#pragma once

#include "framework/text.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class TStream;
class TDwxReader;
class TDwxWriter;

// ---------------------------------------------------------------- [SECTION] Records

struct CpunktF {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

struct CpunktD {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

// One four-cornered face. The corners are copies of the face's vertices,
// derived by every reader from Indices; no writer stores them.
struct CfaceF {
    std::array<CpunktF, 4> Corners {};
    std::uint8_t Flag = 0;
    std::array<std::int32_t, 4> Indices {};
};

struct CPoly {
    std::uint8_t Flag = 0;
    CpunktD Point;
    std::vector<std::pair<CpunktD, double>> PolyPoints;
};

// Circles, lines and arcs are carried byte for byte between file and memory;
// nothing in the installer looks inside them.
struct CCircle {
    std::array<std::uint8_t, 56> Data {};
};

struct CLine {
    std::array<std::uint8_t, 48> Data {};
};

struct CArc {
    std::array<std::uint8_t, 72> Data {};
};

// Kept for the shape of the model; no operation creates one.
struct FNormalsD {};

using vcV = std::vector<CpunktF>;
using vcF = std::vector<CfaceF>;
using vcPoly = std::vector<CPoly>;
using vcCircle = std::vector<CCircle>;
using vcLine = std::vector<CLine>;
using vcArc = std::vector<CArc>;
using vcFN = std::vector<FNormalsD>;

// ---------------------------------------------------------------- [SECTION] Geometry

// Within one section the name list, the attribute list and the group list(s)
// have the same length, and entry i of each belongs to group i. The writers
// refuse an object that breaks this.
class DefinicjaObiektu {
public:
    std::array<float, 3> Extents {};
    // The empty box; no reader or writer computes or uses it.
    std::array<float, 3> BoxMin { 1.0e38f, 1.0e38f, 1.0e38f };
    std::array<float, 3> BoxMax { -1.0e38f, -1.0e38f, -1.0e38f };

    std::vector<std::string> MeshNames; // 8-bit text, at most 31 bytes each
    std::vector<std::string> LineNames;
    std::vector<std::string> CircleNames;
    std::vector<std::string> PolylineNames;
    std::vector<std::string> ArcNames;

    std::vector<vcF> Faces;
    std::vector<vcV> Vertices;
    std::vector<vcPoly> Polylines;
    std::vector<vcCircle> Circles;
    std::vector<vcLine> Lines;
    std::vector<vcArc> Arcs;
    std::vector<vcFN> FaceNormals;

    std::vector<std::int32_t> MeshAttributes;
    std::vector<std::int32_t> LineAttributes;
    std::vector<std::int32_t> CircleAttributes;
    std::vector<std::int32_t> PolylineAttributes;
    std::vector<std::int32_t> ArcAttributes;
};

// ---------------------------------------------------------------- [SECTION] File object

enum class EDwxSaveResult : std::uint8_t {
    dsSaved,
    dsNothingToSave, // no mesh group: no file was opened, created or touched
    dsRefused,       // the object does not fit the version's layout; the file is untouched
    dsFailed,        // the temporary file could not be written or could not replace the file
};

using TDwxWarningEvent = std::function<void(const WideString& AMessage)>;

class KlasaDwx {
public:
    KlasaDwx() = default;

    // The version byte read from the file, or 0 when the file is not loaded.
    std::uint8_t LoadDwx(WideStringView AFileName);
    // The version byte (0 to 255) of a file that starts with "DWX" and a
    // version byte, stored in Version; -1 otherwise, Version untouched.
    std::int32_t ProbeDwxHeader(WideStringView AFileName);
    // Writes the object as AVersion (0: the version it holds): up to 202 as
    // 202, 203 as 203, from 204 as 204. Version takes AVersion on success.
    [[nodiscard]] EDwxSaveResult SaveDwx(std::uint8_t AVersion, WideStringView AFileName);

    // Called by the 203 and 204 reader and writer with the open file, after
    // the last mesh group and before the file is closed. They do nothing.
    void OnDwxRead(TStream& AFile) {}
    void OnDwxWritten(TStream& AFile) {}

    // Where SaveDwx makes its temporary file: an empty folder on the same
    // volume as the drawing (a sub-folder of the drawing's folder), so that
    // making a new name is cheap however many files the drawing's folder
    // holds. Empty: the drawing's own folder.
    WideString TempFolder;

    // Told about each face index that is not below its group's vertex count
    // when saving as 203 or 204. Unset: the save is refused without a word.
    TDwxWarningEvent OnFaceIndexWarning;

    std::vector<std::uint8_t> FaceFlagBuffer; // the flags of the last mesh group read
    std::uint8_t Version = 202;
    // Stored as int16 in versions 201 to 203. The 204 reader derives them from
    // Extents and keeps values that do not fit an int16 (or come from an
    // extent that is not finite, as INT32_MIN) so that a save as 202 or 203
    // refuses them instead of writing a wrong header.
    std::array<std::int32_t, 3> ExtentsTenths {};
    std::array<float, 3> Extents {};
    // Versions 201 to 203 store each mesh coordinate times this factor as an
    // int16; 204 stores floats and its reader sets 1.0.
    float VertexScale = 1.0f;
    DefinicjaObiektu Geometry;

private:
    friend struct KlasaDwxAccess;

    // Back to the state of a new object; the warning handler stays.
    void ClearContent();

    // Each reader throws EDwxMalformed (Klasadwx_internal.h) on bad content;
    // the caller then empties the object.
    void ReadDwxV201(TDwxReader& AIn);
    void ReadDwxV202(TDwxReader& AIn);
    void ReadDwxV203(TDwxReader& AIn);
    void ReadDwxV204(TDwxReader& AIn);
    // Each writer returns false when the object does not fit the version.
    bool WriteDwxV202(TDwxWriter& AOut) const;
    bool WriteDwxV203(TDwxWriter& AOut) const;
    bool WriteDwxV204(TDwxWriter& AOut) const;
};
