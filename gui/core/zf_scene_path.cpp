// zf_scene_path.cpp - TzfPathData and TzfPathObject: the resource link,
// building, geometry, flattening, the shape generators and the stored form.
// The text form lives in zf_scene_pathtext.cpp.
//
// Arithmetic runs in extended precision and stores 32-bit floats, like the
// geometry functions of zf_scene_types.
//
// [SECTION] Link and events
// [SECTION] Building
// [SECTION] Geometry
// [SECTION] Flattening
// [SECTION] Rectangles
// [SECTION] Ellipses and arcs
// [SECTION] Stored form
// [SECTION] The named resource
// [SECTION] Registration

#include "gui/core/zf_scene_path.h"
#include "gui/core/zf_scene_internal.h"

#include "framework/exceptions.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

using ext = long double;

using K = TzfPathPointKind;

float F(ext AValue) { return static_cast<float>(AValue); }

// The starting box of GetBounds: a path of close entries only keeps it.
constexpr float kBoundsStart = 65535;
// The circle constant of the ellipse: 4/3 (sqrt 2 - 1).
constexpr ext kEllipseKappa = 0.5522847498L;
// Bounds with no width or height get this much, so scaling them onto a
// rectangle never divides by zero.
constexpr ext kMinExtent = 0.001L;
constexpr ext kMinTolerance = 0.05L;
// Radians; a smaller sweep of an arc appends nothing.
constexpr float kMinSweep = 1e-9f;

// The entries of a walk at index AIndex form a whole curve triple.
bool HasTriple(const std::vector<TzfPathPoint>& APoints, size_t AIndex) { return AIndex + 2 < APoints.size(); }

// The points of one cubic segment from S through C1, C2 to E, in the
// polynomial form; the first point is S itself. The count follows the
// distance from C1 to E against the tolerance, at least 2 and at most
// kzfMaxCurveSamples, and at most what is left of ABudget (which it
// lowers), so one flattening stays bounded however many curves it has.
template <class Sink>
void SampleCurve(const TzfPoint& S, const TzfPoint& C1, const TzfPoint& C2, const TzfPoint& E, ext ATolerance,
                 std::int64_t& ABudget, Sink&& AEmit)
{
    const ext dx = ext(E.x) - C1.x;
    const ext dy = ext(E.y) - C1.y;
    std::int64_t n = zfRound(std::sqrt(dx * dx + dy * dy) / ATolerance);
    n = std::min<std::int64_t>({n, kzfMaxCurveSamples, ABudget});
    if (n < 2) n = 2;
    ABudget -= n;

    const float cx = F(3 * (ext(C1.x) - S.x));
    const float cy = F(3 * (ext(C1.y) - S.y));
    const float bx = F(3 * (ext(C2.x) - C1.x) - cx);
    const float by = F(3 * (ext(C2.y) - C1.y) - cy);
    const float ax = F(ext(E.x) - S.x - cx - bx);
    const float ay = F(ext(E.y) - S.y - cy - by);

    // t is accumulated in 32-bit floats, so the last one lies near 1.
    const float step = F(1.0L / ext(n - 1));
    float t = 0;
    for (std::int64_t i = 0; i < n; ++i) {
        const ext tt = t;
        AEmit(TzfPoint{F(ax * tt * tt * tt + bx * tt * tt + cx * tt + S.x),
                       F(ay * tt * tt * tt + by * tt * tt + cy * tt + S.y)});
        t = F(ext(t) + step);
    }
}

} // namespace

// ---------------------------------------------------------------- [SECTION] Link and events

TzfPathData::TzfPathData() = default;

TzfPathData::~TzfPathData()
{
    zfRelinkResource<TzfPathObject>(this, FResource, nullptr);
}

void TzfPathData::Changed() { OnChanged(this); }

void TzfPathData::ResourceFreed(TzfObject* AObject)
{
    // The name stays, so a later GetPath looks it up again.
    if (AObject == FResource) FResource = nullptr;
}

void TzfPathData::SetResource(TzfPathObject* AValue)
{
    if (!zfRelinkResource(this, FResource, AValue)) return;
    FResourceName = AValue ? AValue->ResourceName() : WideString();
    Changed();
}

void TzfPathData::SetResourceName(const WideString& AValue)
{
    if (AValue == FResourceName) return;
    FResourceName = AValue;
    Changed();
}

TzfPathData* TzfPathData::GetPath()
{
    if (!FResource)
        if (auto found = zfFindResourceAs<TzfPathObject>(FResourceName)) SetResource(found);
    return FResource ? FResource->Path() : nullptr;
}

void TzfPathData::Assign(TPersistent* ASource)
{
    auto source = dynamic_cast<TzfPathData*>(ASource);
    if (!source) {
        TPersistent::Assign(ASource);
        return;
    }
    if (source->GetPath()) {
        SetResource(source->FResource);
        FResourceName = source->FResourceName;
    } else if (source != this) {
        FPoints = source->FPoints;
    }
    Changed();
}

// ---------------------------------------------------------------- [SECTION] Building

void TzfPathData::Append(TzfPathPointKind AKind, const TzfPoint& P) { FPoints.push_back({AKind, P}); }

TzfPoint TzfPathData::LastPoint() const { return FPoints.empty() ? TzfPoint{} : FPoints.back().Point; }

static TzfPoint Add(const TzfPoint& A, const TzfPoint& B) { return {F(ext(A.x) + B.x), F(ext(A.y) + B.y)}; }

void TzfPathData::MoveTo(const TzfPoint& P) { Append(K::zfPathPointMoveTo, P); }

void TzfPathData::MoveToRel(const TzfPoint& P) { Append(K::zfPathPointMoveTo, Add(LastPoint(), P)); }

void TzfPathData::LineTo(const TzfPoint& P) { Append(K::zfPathPointLineTo, P); }

void TzfPathData::LineToRel(const TzfPoint& P) { Append(K::zfPathPointLineTo, Add(LastPoint(), P)); }

void TzfPathData::HLineTo(float X) { Append(K::zfPathPointLineTo, {X, LastPoint().y}); }

void TzfPathData::HLineToRel(float X)
{
    const TzfPoint l = LastPoint();
    Append(K::zfPathPointLineTo, {F(ext(l.x) + X), l.y});
}

void TzfPathData::VLineTo(float Y) { Append(K::zfPathPointLineTo, {LastPoint().x, Y}); }

void TzfPathData::VLineToRel(float Y)
{
    const TzfPoint l = LastPoint();
    Append(K::zfPathPointLineTo, {l.x, F(ext(l.y) + Y)});
}

void TzfPathData::CurveTo(const TzfPoint& C1, const TzfPoint& C2, const TzfPoint& E)
{
    Append(K::zfPathPointCurveTo, C1);
    Append(K::zfPathPointCurveTo, C2);
    Append(K::zfPathPointCurveTo, E);
}

void TzfPathData::CurveToRel(const TzfPoint& C1, const TzfPoint& C2, const TzfPoint& E)
{
    const TzfPoint l = LastPoint();
    CurveTo(Add(l, C1), Add(l, C2), Add(l, E));
}

// The reflection of the entry before the last about the last one; only
// meaningful when the path has at least three entries.
static TzfPoint Reflection(const std::vector<TzfPathPoint>& APoints)
{
    const TzfPoint l = APoints.back().Point;
    const TzfPoint q = APoints[APoints.size() - 2].Point;
    return {F(2 * ext(l.x) - q.x), F(2 * ext(l.y) - q.y)};
}

void TzfPathData::SmoothCurveTo(const TzfPoint& C2, const TzfPoint& E)
{
    CurveTo(FPoints.size() >= 3 ? Reflection(FPoints) : C2, C2, E);
}

void TzfPathData::SmoothCurveToRel(const TzfPoint& C2, const TzfPoint& E)
{
    const TzfPoint l = LastPoint();
    const TzfPoint c2 = Add(l, C2);
    CurveTo(FPoints.size() >= 3 ? Reflection(FPoints) : c2, c2, Add(l, E));
}

void TzfPathData::ClosePath() { Append(K::zfPathPointClose, {}); }

void TzfPathData::Clear()
{
    FPoints.clear();
    Changed();
}

// ---------------------------------------------------------------- [SECTION] Geometry

TzfRect TzfPathData::GetBounds() const
{
    if (FPoints.empty()) return {};
    TzfRect r{kBoundsStart, kBoundsStart, -kBoundsStart, -kBoundsStart};
    for (const TzfPathPoint& p : FPoints) {
        if (p.Kind == K::zfPathPointClose) continue;
        if (p.Point.x < r.left) r.left = p.Point.x;
        if (p.Point.x > r.right) r.right = p.Point.x;
        if (p.Point.y < r.top) r.top = p.Point.y;
        if (p.Point.y > r.bottom) r.bottom = p.Point.y;
    }
    if (ext(r.right) - r.left == 0) r.right = F(r.left + kMinExtent);
    if (ext(r.bottom) - r.top == 0) r.bottom = F(r.top + kMinExtent);
    return r;
}

// Move, line and curve entries; close entries keep their meaningless point.
template <class Fn>
static void ForEachPoint(std::vector<TzfPathPoint>& APoints, Fn&& AFn)
{
    for (TzfPathPoint& p : APoints)
        if (p.Kind == K::zfPathPointMoveTo || p.Kind == K::zfPathPointLineTo || p.Kind == K::zfPathPointCurveTo)
            AFn(p.Point);
}

void TzfPathData::Scale(float SX, float SY)
{
    ForEachPoint(FPoints, [&](TzfPoint& P) { P = {F(ext(P.x) * SX), F(ext(P.y) * SY)}; });
}

void TzfPathData::Offset(float DX, float DY)
{
    ForEachPoint(FPoints, [&](TzfPoint& P) { P = {F(ext(P.x) + DX), F(ext(P.y) + DY)}; });
}

void TzfPathData::ApplyMatrix(const TzfMatrix& M)
{
    ForEachPoint(FPoints, [&](TzfPoint& P) { P = zfPointFromVector(zfVectorTransform(zfVector(P), M)); });
}

// ---------------------------------------------------------------- [SECTION] Flattening

float TzfPathData::FlattenTolerance(float Flatness) const
{
    const TzfRect b = GetBounds();
    const ext s = std::min(ext(zfRectWidth(b)) / 100, ext(zfRectHeight(b)) / 100);
    ext tol = Flatness * s;
    if (tol < kMinTolerance) tol = kMinTolerance;
    return F(tol);
}

void TzfPathData::Flatten(float Flatness)
{
    if (FPoints.empty()) return;
    const float tol = FlattenTolerance(Flatness);
    const std::vector<TzfPathPoint> source = std::move(FPoints);
    FPoints.clear();
    TzfPoint current;
    std::int64_t budget = kzfMaxFlattenSamples;
    for (size_t i = 0; i < source.size();) {
        const TzfPathPoint& p = source[i];
        switch (p.Kind) {
        case K::zfPathPointMoveTo:
            MoveTo(p.Point);
            current = p.Point;
            ++i;
            break;
        case K::zfPathPointLineTo:
            LineTo(p.Point);
            current = p.Point;
            ++i;
            break;
        case K::zfPathPointCurveTo:
            if (!HasTriple(source, i)) {
                i = source.size(); // a curve without its partners is not drawn
                break;
            }
            SampleCurve(current, p.Point, source[i + 1].Point, source[i + 2].Point, tol, budget,
                        [this](const TzfPoint& P) { LineTo(P); });
            current = source[i + 2].Point;
            i += 3;
            break;
        case K::zfPathPointClose:
            ClosePath();
            ++i;
            break;
        default:
            ++i;
            break;
        }
    }
    Changed();
}

TzfPoint TzfPathData::FlattenToPolygon(TzfPolygon& Polygon, float Flatness) const
{
    Polygon.clear();
    if (FPoints.empty()) return {};
    const float tol = FlattenTolerance(Flatness);
    TzfPoint current, start;
    std::int64_t budget = kzfMaxFlattenSamples;
    for (size_t i = 0; i < FPoints.size();) {
        const TzfPathPoint& p = FPoints[i];
        switch (p.Kind) {
        case K::zfPathPointMoveTo:
            Polygon.push_back(p.Point);
            start = current = p.Point;
            ++i;
            break;
        case K::zfPathPointLineTo:
            Polygon.push_back(p.Point);
            current = p.Point;
            ++i;
            break;
        case K::zfPathPointCurveTo:
            if (!HasTriple(FPoints, i)) {
                i = FPoints.size();
                break;
            }
            SampleCurve(current, p.Point, FPoints[i + 1].Point, FPoints[i + 2].Point, tol, budget,
                        [&Polygon](const TzfPoint& P) { Polygon.push_back(P); });
            current = FPoints[i + 2].Point;
            i += 3;
            break;
        case K::zfPathPointClose:
            Polygon.push_back(start);
            Polygon.push_back(ClosePolygon);
            ++i;
            break;
        default:
            ++i;
            break;
        }
    }
    const TzfRect b = GetBounds();
    return {F(std::fabs(ext(b.right) - b.left)), F(std::fabs(ext(b.bottom) - b.top))};
}

// ---------------------------------------------------------------- [SECTION] Rectangles

static float LimitRadius(float ASide, float ARadius)
{
    if (!(ext(ASide) - 2 * ext(ARadius) < 0)) return ARadius;
    // The radius scaled to half the side; a zero radius of a reversed side
    // stays 0 instead of dividing by zero.
    if (ARadius == 0) return 0;
    return F(ARadius * (ext(ASide) / (2 * ext(ARadius))));
}

void TzfPathData::LimitRadii(const TzfRect& R, float& XRadius, float& YRadius)
{
    XRadius = LimitRadius(F(ext(R.right) - R.left), XRadius);
    YRadius = LimitRadius(F(ext(R.bottom) - R.top), YRadius);
}

void TzfPathData::AddCorner(const TzfRect& R, float XRadius, float YRadius, TzfCorner Corner,
                            TzfCornerType CornerType)
{
    const ext l = R.left, t = R.top, r = R.right, b = R.bottom;
    const ext rx = XRadius, ry = YRadius;
    const ext hx = F(rx / 2), hy = F(ry / 2);
    // The two inner points of the corner and its end, by corner and shape:
    // round puts the controls at half the radius along the sides, inner
    // round bulges towards the inside, inner line cuts through the same
    // points with lines.
    TzfPoint round1, round2, inner1, inner2, z;
    switch (Corner) {
    case TzfCorner::zfCornerTopLeft:
        z = {F(l + rx), F(t)};
        round1 = {F(l), F(t + hy)};
        round2 = {F(l + hx), F(t)};
        inner1 = {F(l + hx), F(t + ry)};
        inner2 = {F(l + rx), F(t + hy)};
        break;
    case TzfCorner::zfCornerTopRight:
        z = {F(r), F(t + ry)};
        round1 = {F(r - hx), F(t)};
        round2 = {F(r), F(t + hy)};
        inner1 = {F(r - rx), F(t + hy)};
        inner2 = {F(r - hx), F(t + ry)};
        break;
    case TzfCorner::zfCornerBottomRight:
        z = {F(r - rx), F(b)};
        round1 = {F(r), F(b - hy)};
        round2 = {F(r - hx), F(b)};
        inner1 = {F(r - hx), F(b - ry)};
        inner2 = {F(r - rx), F(b - hy)};
        break;
    case TzfCorner::zfCornerBottomLeft:
    default:
        z = {F(l), F(b - ry)};
        round1 = {F(l + hx), F(b)};
        round2 = {F(l), F(b - hy)};
        inner1 = {F(l + rx), F(b - hy)};
        inner2 = {F(l + hx), F(b - ry)};
        break;
    }
    switch (CornerType) {
    case TzfCornerType::zfCornerBevel:
        LineTo(z);
        break;
    case TzfCornerType::zfCornerInnerRound:
        CurveTo(inner1, inner2, z);
        break;
    case TzfCornerType::zfCornerInnerLine:
        LineTo(inner1);
        LineTo(inner2);
        LineTo(z);
        break;
    case TzfCornerType::zfCornerRound:
    default:
        CurveTo(round1, round2, z);
        break;
    }
}

void TzfPathData::AddRectangle(const TzfRect& R, float XRadius, float YRadius, const TzfCorners& Corners,
                               TzfCornerType CornerType)
{
    float rx = XRadius, ry = YRadius;
    LimitRadii(R, rx, ry);
    const ext l = R.left, t = R.top, r = R.right, b = R.bottom;
    // A corner left square runs to the corner point and on to where the
    // shaped corner would have ended.
    auto corner = [&](TzfCorner ACorner, const TzfPoint& ASquare, const TzfPoint& AEnd) {
        if (Corners.Contains(ACorner)) {
            AddCorner(R, rx, ry, ACorner, CornerType);
        } else {
            LineTo(ASquare);
            LineTo(AEnd);
        }
    };
    MoveTo({F(l), F(t + ry)});
    corner(TzfCorner::zfCornerTopLeft, {F(l), F(t)}, {F(l + rx), F(t)});
    LineTo({F(r - rx), F(t)});
    corner(TzfCorner::zfCornerTopRight, {F(r), F(t)}, {F(r), F(t + ry)});
    LineTo({F(r), F(b - ry)});
    corner(TzfCorner::zfCornerBottomRight, {F(r), F(b)}, {F(r - rx), F(b)});
    LineTo({F(l + rx), F(b)});
    corner(TzfCorner::zfCornerBottomLeft, {F(l), F(b)}, {F(l), F(b - ry)});
    ClosePath();
}

// ---------------------------------------------------------------- [SECTION] Ellipses and arcs

void TzfPathData::AddEllipse(const TzfRect& R)
{
    const float cx = F((ext(R.left) + R.right) / 2);
    const float cy = F((ext(R.top) + R.bottom) / 2);
    const float kx = F(ext(zfRectWidth(R)) / 2 * kEllipseKappa);
    const float ky = F(ext(zfRectHeight(R)) / 2 * kEllipseKappa);
    const float l = R.left, t = R.top, r = R.right, b = R.bottom;
    MoveTo({l, cy});
    CurveTo({l, F(ext(cy) - ky)}, {F(ext(cx) - kx), t}, {cx, t});
    CurveTo({F(ext(cx) + kx), t}, {r, F(ext(cy) - ky)}, {r, cy});
    CurveTo({r, F(ext(cy) + ky)}, {F(ext(cx) + kx), b}, {cx, b});
    CurveTo({F(ext(cx) - kx), b}, {l, F(ext(cy) + ky)}, {l, cy});
}

void TzfPathData::AddArcSegment(bool AWithStart, const TzfPoint& Center, const TzfPoint& Radius, float A, float S)
{
    const ext x0 = std::cos(ext(S) / 2);
    const ext y0 = std::sin(ext(S) / 2);
    const ext tx = (1 - x0) * 4 / 3;
    const ext ty = y0 != 0 ? y0 - tx * x0 / y0 : 0;
    const ext phi = ext(A) + ext(S) / 2;
    const ext c = std::cos(phi), s = std::sin(phi);
    auto map = [&](ext px, ext py) {
        return TzfPoint{F(Center.x + Radius.x * (px * c - py * s)), F(Center.y + Radius.y * (px * s + py * c))};
    };
    const TzfPoint p0 = map(x0, -y0);
    if (AWithStart) {
        if (FPoints.empty()) MoveTo(p0);
        else LineTo(p0);
    }
    CurveTo(map(x0 + tx, -ty), map(x0 + tx, ty), map(x0, y0));
}

void TzfPathData::AddArcImpl(bool AWithStart, const TzfPoint& Center, const TzfPoint& Radius, float StartAngle,
                             float SweepAngle)
{
    const ext pi = cPI; // the 32-bit float pi, as every angle here
    const float twoPi = F(2 * pi);
    const float halfPi = F(pi / 2);
    float a = zfDegToRad(StartAngle);
    float s = zfDegToRad(SweepAngle);
    a = F(ext(a) - 2 * pi * std::trunc(ext(a) / (2 * pi)));
    if (s >= twoPi) s = twoPi;
    else if (s <= -twoPi) s = -twoPi;
    // No sweep (or not a number) appends nothing. A sweep of a hundred-
    // millionth of a degree counts as none, which takes a bound of 1e-9
    // rather than 1e-10: it is 1.7e-10 radians.
    if (!(std::fabs(s) >= kMinSweep)) return;

    // Quarter turns, the last one taking the remainder; a sweep of at most
    // a full turn needs at most four, and the bound only guards the loop.
    float total = 0;
    bool first = true;
    for (int pass = 0; pass < 8; ++pass) {
        const float prev = total;
        float local;
        bool last = false;
        if (s >= 0) {
            local = halfPi;
            total = F(ext(prev) + halfPi);
            if (!(ext(s) - 0.01L > total)) {
                local = F(ext(s) - prev);
                last = true;
            }
        } else {
            local = -halfPi;
            total = F(ext(prev) - halfPi);
            if (ext(s) + 0.01L >= total) {
                local = F(ext(s) - prev);
                last = true;
            }
        }
        AddArcSegment(AWithStart && first, Center, Radius, a, local);
        first = false;
        a = F(ext(a) + local);
        if (last) break;
    }
}

void TzfPathData::AddArc(const TzfPoint& Center, const TzfPoint& Radius, float StartAngle, float SweepAngle)
{
    AddArcImpl(true, Center, Radius, StartAngle, SweepAngle);
}

void TzfPathData::AddArcSvgPart(const TzfPoint& Center, const TzfPoint& Radius, float StartAngle, float SweepAngle)
{
    AddArcImpl(false, Center, Radius, StartAngle, SweepAngle);
}

static ext Clamp1(ext AValue) { return AValue < -1 ? -1 : AValue > 1 ? 1 : AValue; }

bool TzfPathData::AddArcSvg(const TzfPoint& P1, const TzfPoint& Radius, float Angle, bool LargeFlag, bool SweepFlag,
                            const TzfPoint& P2)
{
    // Every division below is checked: a zero radius, or P1 equal to P2,
    // has no centre form, and the arc is dropped with nothing appended.
    const float phi = zfDegToRad(Angle);
    ext rx = std::fabs(ext(Radius.x));
    ext ry = std::fabs(ext(Radius.y));
    if (!(rx > 0) || !(ry > 0) || !std::isfinite(rx) || !std::isfinite(ry)) return false;
    const ext c = std::cos(ext(phi)), s = std::sin(ext(phi));

    const ext dx = (ext(P1.x) - P2.x) / 2;
    const ext dy = (ext(P1.y) - P2.y) / 2;
    const ext x1 = c * dx + s * dy;
    const ext y1 = -s * dx + c * dy;

    const ext lambda = x1 * x1 / (rx * rx) + y1 * y1 / (ry * ry);
    if (lambda > 1) {
        rx *= std::sqrt(lambda);
        ry *= std::sqrt(lambda);
    }

    const ext sign = LargeFlag == SweepFlag ? -1 : 1;
    const ext den = rx * rx * y1 * y1 + ry * ry * x1 * x1;
    if (!(den != 0)) return false;
    ext q = (rx * rx * ry * ry - rx * rx * y1 * y1 - ry * ry * x1 * x1) / den;
    if (q < 0) q = 0;
    const ext k = sign * std::sqrt(q);

    const ext cx1 = k * (rx * y1 / ry);
    const ext cy1 = -k * (ry * x1 / rx);
    const ext cx = c * cx1 - s * cy1 + (ext(P1.x) + P2.x) / 2;
    const ext cy = s * cx1 + c * cy1 + (ext(P1.y) + P2.y) / 2;

    const ext ux = (x1 - cx1) / rx, uy = (y1 - cy1) / ry;
    const ext vx = (-x1 - cx1) / rx, vy = (-y1 - cy1) / ry;
    const ext lu = std::sqrt(ux * ux + uy * uy);
    const ext lv = std::sqrt(vx * vx + vy * vy);
    if (!(lu != 0) || !(lv != 0)) return false;

    ext theta1 = std::acos(Clamp1(ux / lu));
    if (uy < 0) theta1 = -theta1;
    ext delta = std::acos(Clamp1((ux * vx + uy * vy) / (lu * lv)));
    if (ux * vy - uy * vx < 0) delta = -delta;
    const ext twoPi = 6.283185307179586L;
    if (!SweepFlag && delta > 0) delta -= twoPi;
    else if (SweepFlag && delta < 0) delta += twoPi;

    for (ext v : {rx, ry, cx, cy, theta1, delta})
        if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max()) return false;

    const size_t first = FPoints.size();
    AddArcSvgPart({0, 0}, {F(rx), F(ry)}, zfRadToDeg(F(theta1)), zfRadToDeg(F(delta)));
    // Rotate about the origin first, then move to the centre.
    TzfMatrix move = IdentityMatrix;
    move.m31 = F(cx);
    move.m32 = F(cy);
    const TzfMatrix m = zfMatrixMultiply(zfCreateRotationMatrix(phi), move);
    for (size_t i = first; i < FPoints.size(); ++i)
        FPoints[i].Point = zfPointFromVector(zfVectorTransform(zfVector(FPoints[i].Point), m));
    return true;
}

// ---------------------------------------------------------------- [SECTION] Stored form

static constexpr size_t kRecordSize = 12;
static constexpr size_t kLegacyRecordSize = 9;

static void PutLE32(std::uint8_t* AOut, std::uint32_t AValue)
{
    for (int i = 0; i < 4; ++i) AOut[i] = static_cast<std::uint8_t>(AValue >> (8 * i));
}

static std::uint32_t GetLE32(const std::uint8_t* AIn)
{
    return std::uint32_t(AIn[0]) | std::uint32_t(AIn[1]) << 8 | std::uint32_t(AIn[2]) << 16
         | std::uint32_t(AIn[3]) << 24;
}

static std::uint32_t FloatBits(float AValue)
{
    std::uint32_t bits;
    std::memcpy(&bits, &AValue, 4);
    return bits;
}

static float BitsFloat(std::uint32_t ABits)
{
    float value;
    std::memcpy(&value, &ABits, 4);
    return value;
}

void TzfPathData::DefineProperties(TFiler& AFiler)
{
    TPersistent::DefineProperties(AFiler);
    AFiler.DefineBinaryProperty(
        u"Path", [this](TStream& AStream) { ReadPath(AStream); }, [this](TStream& AStream) { WritePath(AStream); },
        !FPoints.empty());
}

void TzfPathData::WritePath(TStream& AStream) const
{
    if (FPoints.size() > static_cast<size_t>(std::numeric_limits<std::int32_t>::max() / kRecordSize))
        throw EWriteError(u"Path has too many entries to be written");
    // One block: the count and every record, little-endian.
    std::vector<std::uint8_t> bytes(4 + kRecordSize * FPoints.size());
    PutLE32(bytes.data(), static_cast<std::uint32_t>(FPoints.size()));
    std::uint8_t* out = bytes.data() + 4;
    for (const TzfPathPoint& p : FPoints) {
        PutLE32(out, static_cast<std::uint32_t>(static_cast<std::int32_t>(p.Kind)));
        PutLE32(out + 4, FloatBits(p.Point.x));
        PutLE32(out + 8, FloatBits(p.Point.y));
        out += kRecordSize;
    }
    AStream.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
}

void TzfPathData::ReadPath(TStream& AStream)
{
    std::uint8_t head[4];
    AStream.ReadBuffer(head, 4);
    const auto count = static_cast<std::int32_t>(GetLE32(head));
    if (count < 1) {
        FPoints.clear();
        return;
    }
    const auto n = static_cast<std::int64_t>(count);
    const std::int64_t available = AStream.Remaining();
    // The older stored form holds one byte of kind per record; the size of
    // the data tells the two apart.
    const bool legacy = available / n == static_cast<std::int64_t>(kLegacyRecordSize);
    const auto recordSize = static_cast<std::int64_t>(legacy ? kLegacyRecordSize : kRecordSize);
    if (available < n * recordSize) throw EReadError(u"Path data holds fewer entries than it counts");
    const std::vector<std::uint8_t> bytes = AStream.ReadBytes(n * recordSize);

    std::vector<TzfPathPoint> points(static_cast<size_t>(n));
    const std::uint8_t* in = bytes.data();
    for (TzfPathPoint& p : points) {
        const std::uint32_t kind = legacy ? in[0] : GetLE32(in);
        if (kind > static_cast<std::uint32_t>(K::zfPathPointClose)) throw EReadError(u"Path data holds an unknown entry");
        p.Kind = static_cast<TzfPathPointKind>(kind);
        const std::uint8_t* xy = in + (legacy ? 1 : 4);
        p.Point = {BitsFloat(GetLE32(xy)), BitsFloat(GetLE32(xy + 4))};
        in += recordSize;
    }
    // Every walk takes a curve entry as the first of three.
    for (size_t i = 0; i < points.size();) {
        if (points[i].Kind != K::zfPathPointCurveTo) {
            ++i;
            continue;
        }
        if (!HasTriple(points, i)) throw EReadError(u"Path data ends inside a curve");
        i += 3;
    }
    FPoints = std::move(points);
}

// ---------------------------------------------------------------- [SECTION] The named resource

TzfPathObject::TzfPathObject(TComponent* AOwner) : TzfObject(AOwner), FPath(std::make_unique<TzfPathData>()) {}

TzfPathObject::~TzfPathObject() = default;

void TzfPathObject::SetName(WideStringView AValue)
{
    TzfObject::SetName(AValue);
    if (!Name().empty() && ResourceName().empty()) SetResourceName(Name());
}

// ---------------------------------------------------------------- [SECTION] Registration

void RegisterZfScenePath(TClassRegistry& ARegistry)
{
    auto data = ARegistry.AddClass<TzfPathData, TPersistent>(u"TzfPathData");
    auto object = ARegistry.AddClass<TzfPathObject, TzfObject>(u"TzfPathObject", u"Resources");
    data.Property(u"Data", &TzfPathData::Data, &TzfPathData::SetData).NotStored();
    data.Property(u"Resource", &TzfPathData::Resource, &TzfPathData::SetResource).NotStored();
    data.Property(u"ResourceName", &TzfPathData::GetResourceName, &TzfPathData::SetResourceName);
    object.SubObject(u"Path", &TzfPathObject::Path);
}
