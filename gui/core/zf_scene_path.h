// zf_scene_path.h - the vector path of the GUI library: move, line, cubic
// curve and close entries in 32-bit float coordinates, with the operations
// that build, transform, measure and flatten it, the generators of ellipses,
// rounded rectangles and elliptic arcs, its stored form (the binary property
// "Path"), its text form in SVG path syntax (the published property Data)
// and the named path resource TzfPathObject.
//
// A cubic segment is three consecutive curve entries (first control point,
// second control point, end point) starting at the entry before them; the
// builders only ever append whole triples. A close entry ends a figure; its
// point is (0, 0) and means nothing, but LastPoint still returns it, so a
// relative step after a close is relative to (0, 0).
//
// A path may instead stand for a named TzfPathObject: painters draw
// GetPath() when it is not nullptr, else the path itself.
//
// [SECTION] Entries
// [SECTION] The path
// [SECTION] The named resource
// [SECTION] Registration
#pragma once

#include "framework/class_registry.h"
#include "framework/components.h"
#include "framework/filer.h"
#include "framework/streams.h"
#include "framework/text.h"
#include "gui/core/zf_forward.h"
#include "gui/core/zf_scene_object.h"
#include "gui/core/zf_scene_paint.h"
#include "gui/core/zf_scene_types.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TzfPathData;
class TzfPathObject;

// ---------------------------------------------------------------- [SECTION] Entries

enum class TzfPathPointKind : std::int32_t {
    zfPathPointMoveTo,
    zfPathPointLineTo,
    zfPathPointCurveTo,
    zfPathPointClose,
};

// One entry; 12 bytes, the size of a record of the stored form.
struct TzfPathPoint {
    TzfPathPointKind Kind = TzfPathPointKind::zfPathPointMoveTo;
    TzfPoint Point;
    friend bool operator==(const TzfPathPoint& A, const TzfPathPoint& B)
    {
        return A.Kind == B.Kind && A.Point == B.Point;
    }
    friend bool operator!=(const TzfPathPoint& A, const TzfPathPoint& B) { return !(A == B); }
};
static_assert(sizeof(TzfPathPoint) == 12, "a path entry is one 12-byte record");

// A sampled cubic segment never has more points than kzfMaxCurveSamples,
// however long it is against the tolerance, and once one flattening has
// sampled kzfMaxFlattenSamples points every further curve gets two; so a
// stored path with huge coordinates or countless curves cannot make
// flattening allocate without bound.
constexpr int kzfMaxCurveSamples = 65536;
constexpr std::int64_t kzfMaxFlattenSamples = std::int64_t(1) << 22;

// ---------------------------------------------------------------- [SECTION] The path

class TzfPathData : public TPersistent, public IzfFreeNotify {
public:
    TzfPathData();
    ~TzfPathData() override;

    // ---- published
    // The path as SVG path text (GetPathString / SetPathString); not stored,
    // the entries are (binary property "Path").
    WideString Data() const;
    void SetData(const WideString& AValue);
    // Not stored; linking takes the object's ResourceName.
    TzfPathObject* Resource() const { return FResource; }
    void SetResource(TzfPathObject* AValue);
    const WideString& GetResourceName() const { return FResourceName; }
    // Fires OnChanged when the name changes; the link is left alone.
    void SetResourceName(const WideString& AValue);

    // The linked resource's path, looking ResourceName up (and linking the
    // object found when it is a TzfPathObject) when nothing is linked;
    // nullptr when there is none.
    TzfPathData* GetPath();

    // A TzfPathData source: when it stands for a resource, its link and
    // name are taken; otherwise its entries are copied. Other sources are
    // refused with EConvertError. Fires OnChanged.
    void Assign(TPersistent* ASource) override;

    // ---- entries
    const std::vector<TzfPathPoint>& Points() const { return FPoints; }
    // For owners that edit entries in place (the path animation, the
    // designer). Walks stay safe on any content: a curve entry without its
    // two partners at the end is not drawn.
    std::vector<TzfPathPoint>& Points() { return FPoints; }
    int Count() const { return static_cast<int>(FPoints.size()); }
    bool IsEmpty() const { return FPoints.empty(); }

    // ---- building
    // Each appends at the end and fires no event. A relative form adds
    // LastPoint(), taken before anything is appended.
    TzfPoint LastPoint() const; // (0, 0) for an empty path
    void MoveTo(const TzfPoint& P);
    void MoveToRel(const TzfPoint& P);
    void LineTo(const TzfPoint& P);
    void LineToRel(const TzfPoint& P);
    void HLineTo(float X);
    void HLineToRel(float X);
    void VLineTo(float Y);
    void VLineToRel(float Y);
    void CurveTo(const TzfPoint& C1, const TzfPoint& C2, const TzfPoint& E);
    void CurveToRel(const TzfPoint& C1, const TzfPoint& C2, const TzfPoint& E);
    // The first control point mirrors the previous entry but one about the
    // current point; with fewer than three entries it is the new second
    // control point.
    void SmoothCurveTo(const TzfPoint& C2, const TzfPoint& E);
    void SmoothCurveToRel(const TzfPoint& C2, const TzfPoint& E);
    void ClosePath();
    // Removes every entry and fires OnChanged.
    void Clear();

    // ---- geometry
    // The box of every point that is not a close entry, control points
    // included; a zero width or height becomes 0.001. (0, 0, 0, 0) for an
    // empty path.
    TzfRect GetBounds() const;
    // Move, line and curve points only; no event.
    void Scale(float SX, float SY);
    void Offset(float DX, float DY);
    void ApplyMatrix(const TzfMatrix& M);
    // Replaces every curve by line entries sampled at a tolerance of
    // Flatness hundredths of the bounds' smaller side (at least 0.05).
    // Fires OnChanged unless the path is empty.
    void Flatten(float Flatness);
    // The outline as a polygon, each closed figure ending in its start and
    // ClosePolygon; the path is not changed. Returns the bounds' size.
    TzfPoint FlattenToPolygon(TzfPolygon& Polygon, float Flatness) const;

    // ---- shapes (no event)
    // Four curves from the middle of the left side, clockwise; not closed.
    void AddEllipse(const TzfRect& R);
    // A closed rectangle whose corners in Corners are shaped by CornerType;
    // radii are limited to half the side.
    void AddRectangle(const TzfRect& R, float XRadius, float YRadius, const TzfCorners& Corners,
                      TzfCornerType CornerType);
    // An elliptic arc, angles in degrees (y downwards), cut into curves of
    // at most a quarter turn. It starts with a move on an empty path, else
    // with a line to the arc's start.
    void AddArc(const TzfPoint& Center, const TzfPoint& Radius, float StartAngle, float SweepAngle);
    // The same curves without the leading move or line.
    void AddArcSvgPart(const TzfPoint& Center, const TzfPoint& Radius, float StartAngle, float SweepAngle);
    // The SVG endpoint arc from P1 to P2, appended as curve entries only
    // (P1 is not appended). Returns false and appends nothing when the arc
    // cannot be built: a zero or non-finite radius, P1 equal to P2, or any
    // other arithmetic that has no finite result.
    [[nodiscard]] bool AddArcSvg(const TzfPoint& P1, const TzfPoint& Radius, float Angle, bool LargeFlag,
                                 bool SweepFlag, const TzfPoint& P2);

    // Radii of a rounded rectangle: each limited to half of its side when
    // twice the radius exceeds it (the rule AddRectangle uses).
    static void LimitRadii(const TzfRect& R, float& XRadius, float& YRadius);
    // The entries AddRectangle appends for one corner of R shaped by
    // CornerType, for radii already limited; the outline of chosen sides
    // builds its shaped corners with it.
    void AddCorner(const TzfRect& R, float XRadius, float YRadius, TzfCorner Corner, TzfCornerType CornerType);

    // ---- text
    // "M x,y ", "L x,y ", "C x1,y1 x2,y2 x3,y3 ", "Z " per entry, numbers by
    // zfFloatToStr; "" for an empty path.
    std::string GetPathString() const;
    // Replaces every entry by those the text describes, forgiving: bad
    // argument sets are dropped, unknown text ends reading quietly. Fires
    // OnChanged once.
    void SetPathString(const std::string& Value);

    // ---- stored form
    void DefineProperties(TFiler& AFiler) override;
    // N as a signed 32-bit count, then N records of kind, x, y (12 bytes).
    void WritePath(TStream& AStream) const;
    // Reads 12-byte records, or the older 9-byte records (one byte of kind)
    // when the data's size says so; a count below 1 gives an empty path.
    // Data that does not hold the records it counts, an unknown kind or a
    // curve without its two partners throws EReadError and leaves the path
    // as it was. No event.
    void ReadPath(TStream& AStream);

    // Told after Assign, a change of link or name, Clear, Flatten and
    // SetPathString; never while entries are appended or transformed.
    TNotifyEvent OnChanged;

    void ResourceFreed(TzfObject* AObject) override;

private:
    void Append(TzfPathPointKind AKind, const TzfPoint& P);
    void AddArcSegment(bool AWithStart, const TzfPoint& Center, const TzfPoint& Radius, float A, float S);
    void AddArcImpl(bool AWithStart, const TzfPoint& Center, const TzfPoint& Radius, float StartAngle,
                    float SweepAngle);
    float FlattenTolerance(float Flatness) const;
    void Changed();

    TzfPathObject* FResource = nullptr;
    WideString FResourceName;
    std::vector<TzfPathPoint> FPoints;
};

// ---------------------------------------------------------------- [SECTION] The named resource

// A path that painters find by ResourceName. Paths that link it are told
// when it goes.
class TzfPathObject : public TzfObject {
public:
    explicit TzfPathObject(TComponent* AOwner);
    ~TzfPathObject() override;

    // Owned for the object's whole life; empty at first.
    TzfPathData* Path() const { return FPath.get(); }

    // A name set while ResourceName is still empty becomes ResourceName.
    void SetName(WideStringView AValue) override;

private:
    std::unique_ptr<TzfPathData> FPath;
};

// ---------------------------------------------------------------- [SECTION] Registration

// TzfPathData and TzfPathObject; called from RegisterZfScene.
void RegisterZfScenePath(TClassRegistry& ARegistry);
