// Path data: the SVG text form read and written, building and its relative
// steps, bounds, flattening, the ellipse, rounded-rectangle and arc
// generators, the resource link, and the stored "Path" property through
// form streams, hostile data included.
//
// [SECTION] Text
// [SECTION] Building
// [SECTION] Flattening
// [SECTION] Shapes
// [SECTION] The resource link
// [SECTION] Stored form

#include "framework/filer.h"
#include "framework/form_text.h"
#include "gui/core/zf_scene_path.h"
#include "tests/gui/core/test_classes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

using K = TzfPathPointKind;

// Full double precision, so the expected lengths and the rotation back to an ellipse's own axes
// add no error of their own beside the tolerances of 1e-4 and 0.1 % used below.
constexpr double kPi = 3.14159265358979323846;

// The entries as "M(x,y) L(x,y) C(x,y)(x,y)(x,y) Z", written here rather
// than by the path, so expectations do not depend on the writer under test.
std::string Entries(const TzfPathData& APath)
{
    // A curve takes three consecutive entries, so its case prints up to three points and then
    // skips two more with `i += 2`; the loop's own step takes the third. The bound `k <
    // pts.size()` lets a cut-off curve print what it has. A close entry prints as a bare Z, so its
    // stored point has to be checked apart. `%g` keeps six significant digits, which is why
    // 1000000 shows as 1e+06.
    std::string out;
    const auto& pts = APath.Points();
    char buf[64];
    for (size_t i = 0; i < pts.size(); ++i) {
        if (!out.empty()) out += ' ';
        std::snprintf(buf, sizeof buf, "(%g,%g)", pts[i].Point.x, pts[i].Point.y);
        switch (pts[i].Kind) {
        case K::zfPathPointMoveTo: out += std::string("M") + buf; break;
        case K::zfPathPointLineTo: out += std::string("L") + buf; break;
        case K::zfPathPointClose: out += "Z"; break;
        case K::zfPathPointCurveTo:
            out += "C";
            for (size_t k = i; k < i + 3 && k < pts.size(); ++k) {
                std::snprintf(buf, sizeof buf, "(%g,%g)", pts[k].Point.x, pts[k].Point.y);
                out += buf;
            }
            i += 2;
            break;
        }
    }
    return out;
}

// A path read from text.
struct TPathOf : TzfPathData {
    // Derives from the path itself, so a test can write `TPathOf(text)` where a path is expected.
    // Reading happens before a test can attach OnChanged, so this first text is not counted by
    // ChangeCounter.
    explicit TPathOf(const std::string& AText) { SetPathString(AText); }
};

void ChangeCounter(TzfPathData& APath, int& ACount)
{
    // Zeroes the caller's counter, which tests declare without a value. The handler keeps
    // references to both the path and the counter, so both must outlive any notification. When one
    // counter serves two paths in a test, the earlier path still adds to it.
    ACount = 0;
    APath.OnChanged = TNotifyEvent([&ACount, &APath](TObject* ASender) {
        EXPECT_EQ(ASender, &APath);
        ++ACount;
    });
}

// One operand of each subtraction is widened first, so the difference is taken in double and not
// rounded to float.
double Distance(const TzfPoint& A, const TzfPoint& B) { return std::hypot(double(A.x) - B.x, double(A.y) - B.y); }

// The length of a flattened outline, figure by figure.
double PolygonLength(const TzfPolygon& APolygon)
{
    // ClosePolygon is a marker between figures, not a position. A pair is measured when neither of
    // its ends is the marker, which leaves out both the step into it and the jump from it to the
    // next figure.
    double length = 0;
    for (size_t i = 1; i < APolygon.size(); ++i)
        if (APolygon[i] != ClosePolygon && APolygon[i - 1] != ClosePolygon) length += Distance(APolygon[i - 1], APolygon[i]);
    return length;
}

std::vector<std::uint8_t> Le32(std::uint32_t AValue)
{
    // Lowest byte first, whatever the byte order of the machine: 5 gives 05 00 00 00, and -1 cast
    // to unsigned gives four FF bytes.
    return {std::uint8_t(AValue), std::uint8_t(AValue >> 8), std::uint8_t(AValue >> 16), std::uint8_t(AValue >> 24)};
}

std::vector<std::uint8_t> FloatLe(float AValue)
{
    // Copies the float's bit pattern; a cast would convert the value to an integer and lose the
    // fraction.
    std::uint32_t bits;
    std::memcpy(&bits, &AValue, 4);
    return Le32(bits);
}

// Stored records built by hand: the count, then kind and point per entry,
// the kind in 4 bytes or (legacy) in one.
std::vector<std::uint8_t> StoredPath(std::int32_t ACount, const std::vector<TzfPathPoint>& AEntries, bool ALegacy = false)
{
    // The count is written as given and is not tied to the number of entries, so a test can claim
    // more records than follow, or a negative number of them.
    std::vector<std::uint8_t> out = Le32(static_cast<std::uint32_t>(ACount));
    for (const auto& e : AEntries) {
        // A current record is 4 + 4 + 4 = 12 bytes and a legacy one 1 + 4 + 4 = 9. Five entries
        // with the count therefore make 64 bytes, or 49 in the legacy form.
        if (ALegacy) out.push_back(static_cast<std::uint8_t>(e.Kind));
        else for (auto b : Le32(static_cast<std::uint32_t>(e.Kind))) out.push_back(b);
        for (auto b : FloatLe(e.Point.x)) out.push_back(b);
        for (auto b : FloatLe(e.Point.y)) out.push_back(b);
    }
    return out;
}

// Five entries: the last line returns to the start and the close entry carries the point (0, 0).
// The stored-form tests rely on these positions, replacing the kind at index 2 and the close entry
// at index 4.
const std::vector<TzfPathPoint> kTriangle = {
    {K::zfPathPointMoveTo, {1, 0}}, {K::zfPathPointLineTo, {1, 1}},   {K::zfPathPointLineTo, {0, 0.5f}},
    {K::zfPathPointLineTo, {1, 0}}, {K::zfPathPointClose, {0, 0}},
};

void ReadStored(TzfPathData& APath, const std::vector<std::uint8_t>& ABytes)
{
    // An EReadError from ReadPath passes through to the caller, which is what the tests with
    // damaged data wait for.
    auto s = StreamOf(ABytes);
    APath.ReadPath(*s);
}

std::vector<std::uint8_t> WriteStored(const TzfPathData& APath)
{
    TMemoryStream s;
    APath.WritePath(s);
    return s.Bytes();
}

} // namespace

// ---------------------------------------------------------------- [SECTION] Text

TEST(PathText, ReadsCommandsRepeatsAndStopsQuietly)
{
    // Rows that need a second look: in "ML 1 2 3 4" the M takes all four numbers as two moves, and
    // L then finds the text at its end and gets (0, 0). In "M 1.2.3 4 L 1 1" the move alone is
    // lost and reading goes on. The smooth curve mirrors (10, 10) about the curve's end (10, 0),
    // giving (10, -10).
    const struct {
        const char* name;
        const char* text;
        const char* entries;
    } cases[] = {
        {"absolute with blanks and commas", "M 10 10 L 20,20 Z", "M(10,10) L(20,20) Z"},
        {"an implicit repeat of a move is a move", "M 10,10 20,20", "M(10,10) M(20,20)"},
        {"implicit repeat of a line", "M 0 0 L 1 1 2 2", "M(0,0) L(1,1) L(2,2)"},
        {"relative after a close starts from (0, 0)", "m 5 5 l 5 0 z m 1 1", "M(5,5) L(10,5) Z M(1,1)"},
        {"H and V, absolute and relative", "M 0 0 H 10 V 10 h -5 v -5 Z", "M(0,0) L(10,0) L(10,10) L(5,10) L(5,5) Z"},
        {"quadratic and smooth quadratic are stepped over", "M 0 0 Q 1 1 2 2 T 3 3 L 5 5", "M(0,0) L(5,5)"},
        {"a point past the end is (0, 0)", "M 0 0 L", "M(0,0) L(0,0)"},
        {"a number missing after a blank fails", "M 0 0 L ", "M(0,0)"},
        {"a run of letters, each with its arguments", "ML 1 2 3 4", "M(1,2) M(3,4) L(0,0)"},
        {"no exponent: reading ends at the e", "M 1e5 0 L 1 1", ""},
        {"a minus starts the second number", "M10-5", "M(10,-5)"},
        {"line breaks vanish, joining digits", "M 1\n2 3\t4\r", "M(12,34)"},
        {"relative curves repeat from the new end",
         "M 10 10 c 1 1 2 2 3 3 1 1 2 2 3 3", "M(10,10) C(11,11)(12,12)(13,13) C(14,14)(15,15)(16,16)"},
        {"smooth curve mirrors the last control point",
         "M 0 0 C 0 10 10 10 10 0 S 20 -10 20 0", "M(0,0) C(0,10)(10,10)(10,0) C(10,-10)(20,-10)(20,0)"},
        {"relative smooth curve", "M 0 0 C 0 10 10 10 10 0 s 10 -10 10 0",
         "M(0,0) C(0,10)(10,10)(10,0) C(10,-10)(20,-10)(20,0)"},
        {"smooth curve on a short path uses its own control point", "M 0 0 S 5 5 10 0", "M(0,0) C(5,5)(5,5)(10,0)"},
        {"an unknown letter ends reading", "M 1 1 L 2 2 X 3 3 L 4 4", "M(1,1) L(2,2)"},
        {"a plus sign ends reading", "M 1 1 +2 2 L 3 3", "M(1,1)"},
        {"a leading point does not repeat", "M 1 1 .5 .5 L 3 3", "M(1,1)"},
        {"extra numbers after H end reading", "M 0 0 H 10 20 L 5 5", "M(0,0) L(10,0)"},
        {"a failing set drops only itself", "M 1 1 2 - L 3 3", "M(1,1) L(3,3)"},
        {"two points in one number fail", "M 1.2.3 4 L 1 1", "L(1,1)"},
        {"a number beyond the float range fails", "M 0 0 L 1000000000000000000000000000000000000000 0 L 1 1",
         "M(0,0) L(1,1)"},
        {"an arc with a zero radius is dropped", "M 0 0 A 0 5 0 0 1 10 0 L 5 5", "M(0,0) L(5,5)"},
        {"an arc to its own start is dropped", "M 3 3 A 5 5 0 0 1 3 3 L 5 5", "M(3,3) L(5,5)"},
        {"lower-case z closes too", "M 0 0 l 1 0 z", "M(0,0) L(1,0) Z"},
        {"empty text", "", ""},
        {"blanks only", "    ", ""},
    };
    for (const auto& c : cases) {
        // The temporary path lives to the end of this statement, long enough for Entries to walk
        // it by reference.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Entries(TPathOf(c.text)), c.entries);
    }
}

TEST(PathText, ReadsArcsIntoCurvesEndingWhereTheyShould)
{
    // From (10, 10) to (20, 10) on a circle of radius 5: half a turn, two
    // quarter curves, no entry for the arc's start.
    TPathOf path("M 10 10 A 5 5 0 1 0 20 10");
    // One move and two curves of three entries each: 1 + 2 * 3 = 7.
    ASSERT_EQ(path.Count(), 7);
    EXPECT_EQ(path.Points()[0].Kind, K::zfPathPointMoveTo);
    for (int i = 1; i < 7; ++i) {
        EXPECT_EQ(path.Points()[i].Kind, K::zfPathPointCurveTo);
    }
    EXPECT_NEAR(path.LastPoint().x, 20, 1e-4);
    EXPECT_NEAR(path.LastPoint().y, 10, 1e-4);
    // Without the sweep flag the angle falls from 180 to 0 degrees, through
    // 90: below the chord, y pointing down.
    EXPECT_NEAR(path.Points()[3].Point.x, 15, 1e-4);
    // The centre is (15, 10) and the radius 5, so the first quarter ends straight below it at (15,
    // 15). Entry 3 is that end, as entries 1 and 2 are the controls.
    EXPECT_NEAR(path.Points()[3].Point.y, 15, 1e-4);

    // Each row draws the same half circle about (15, 10), so the first quarter ends at y = 10 - 5
    // = 5 with the sweep set and at 10 + 5 = 15 without it. That one number tells how the flag was
    // read. Where a lower-case command is used, its end (10, 0) is added to the start (10, 10),
    // while the radius stays 5.
    const struct {
        const char* name;
        const char* text;
        float midY; // the end of the first quarter
    } flags[] = {
        {"relative end, sweep set", "M 10 10 a 5 5 0 0 1 10 0", 5},
        {"a flag of 2 is not set", "M 10 10 A 5 5 0 0 2 20 10", 15},
        {"a flag of 0.5 is not set", "M 10 10 A 5 5 0 0 0.5 20 10", 15},
        {"radii are never relative", "M 10 10 a 5,5,0,0,1,10,0", 5},
    };
    for (const auto& c : flags) {
        SCOPED_TRACE(c.name);
        const TPathOf p(c.text);
        ASSERT_EQ(p.Count(), 7);
        EXPECT_NEAR(p.LastPoint().x, 20, 1e-4);
        EXPECT_NEAR(p.LastPoint().y, 10, 1e-4);
        EXPECT_NEAR(p.Points()[3].Point.y, c.midY, 1e-4);
    }
}

TEST(PathText, WritesFourCommandsWithThreeDecimals)
{
    TzfPathData path;
    EXPECT_EQ(path.GetPathString(), "");
    path.MoveTo({0, 0});
    path.LineTo({10, 0.5f});
    path.ClosePath();
    // Whole numbers are written without decimals and others with exactly three, so 0.5 becomes
    // 0.500. Each command ends with a space, the last one too.
    EXPECT_EQ(path.GetPathString(), "M 0,0 L 10,0.500 Z ");

    path.Clear();
    path.MoveTo({1.0f / 3, -0.25f});
    // The values try the edges of the format: a million must come out without an exponent, which
    // the reader does not take, and 0.0005f, a little above 0.0005 as a float, rounds up to 0.001.
    path.CurveTo({-3, 2}, {1e6f, 12.5f}, {0.0005f, -7});
    EXPECT_EQ(path.GetPathString(), "M 0.333,-0.250 C -3,2 1000000,12.500 0.001,-7 ");
    // Writing rounds, so the path read back holds 0.333 and not a third. Text keeps a path exactly
    // only when its numbers fit in three decimals.
    EXPECT_EQ(Entries(TPathOf(path.GetPathString())), "M(0.333,-0.25) C(-3,2)(1e+06,12.5)(0.001,-7)");

    // A curve entry without its partners (only possible by editing the
    // entries directly) is not written.
    path.Points().pop_back();
    // Two of the curve's three entries remain here; the writer leaves both out and keeps the move
    // before them.
    EXPECT_EQ(path.GetPathString(), "M 0.333,-0.250 ");
}

TEST(PathText, WrittenTextReadsBackToTheSameEntries)
{
    // The third row shows relative and smooth commands becoming absolute. After the curve ending
    // at (6.5, 1) with its last control at (5.5, 0), the smooth curve's first control is the
    // mirror (7.5, 2). The line after the close starts from (0, 0), so "l 4 4" is written as "L
    // 4,4".
    const struct {
        const char* text;
        const char* written; // nullptr: the text followed by a space
    } cases[] = {
        {"M 0,0 C 1,2 3,4 5,6 Z", nullptr},
        {"M 341.236,311.738 L 309.372,342.676 L 291.667,325.488 L 291.667,304.863 L 309.372,321.997 "
         "L 341.236,291.113 Z",
         nullptr},
        {"m 1 1 h 2.5 v -3 c 1 1 2 2 3 3 s 1 0 2 0 z l 4 4", "M 1,1 L 3.500,1 L 3.500,-2 C 4.500,-1 5.500,0 6.500,1 "
                                                          "C 7.500,2 7.500,1 8.500,1 Z L 4,4 "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const TPathOf path(c.text);
        const std::string written = path.GetPathString();
        EXPECT_EQ(written, c.written ? std::string(c.written) : std::string(c.text) + " ");
        // Points are compared exactly. That holds because the numbers have at most three decimals,
        // so the written text parses to the same floats.
        EXPECT_EQ(TPathOf(written).Points(), path.Points());
    }
}

TEST(PathText, ReadingReplacesThePathAndTellsOnce)
{
    TPathOf path("M 1 1 L 2 2");
    int changes;
    ChangeCounter(path, changes);
    // The first letter is unknown, so reading ends at once with no entries. The old entries are
    // gone all the same, and the change is told once, not once for the clearing and again for the
    // reading.
    path.SetPathString("garbage");
    EXPECT_TRUE(path.IsEmpty());
    EXPECT_EQ(changes, 1);
    path.SetData(u"M 0 0 L 1 1 L 2 2");
    // The counter runs on from 1, so 2 means that setting Data told once as well, however many
    // commands the text held.
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(path.Count(), 3);
    EXPECT_EQ(path.Data(), u"M 0,0 L 1,1 L 2,2 ");
}

// ---------------------------------------------------------------- [SECTION] Building

TEST(PathBuilding, RelativeStepsStartFromTheLastEntry)
{
    // Each step starts from the last entry's point: (5, 5), then (6, 7), (10, 7) and (10, 20).
    // After the close, HLineTo(10) takes its y from the close entry's (0, 0) and gives (10, 0).
    // The three points of the relative curve are all measured from the same (10, 3), not from one
    // another.
    TzfPathData path;
    int changes;
    ChangeCounter(path, changes);
    EXPECT_EQ(path.LastPoint(), (TzfPoint{0, 0}));
    path.MoveToRel({5, 5});
    path.LineToRel({1, 2});
    path.HLineToRel(4);
    path.VLineTo(20);
    path.ClosePath();
    path.HLineTo(10); // the close entry's point is (0, 0)
    path.VLineToRel(3);
    path.CurveToRel({1, 0}, {2, 0}, {3, 3});
    EXPECT_EQ(Entries(path), "M(5,5) L(6,7) L(10,7) L(10,20) Z L(10,0) L(10,3) C(11,3)(12,3)(13,6)");
    EXPECT_EQ(changes, 0) << "building tells nobody";
    // Clear tells of the change although the building calls did not, so code that builds a path
    // entry by entry gets no OnChanged from those calls.
    path.Clear();
    EXPECT_TRUE(path.IsEmpty());
    EXPECT_EQ(changes, 1);
}

TEST(PathBuilding, TransformsLeaveCloseEntriesAlone)
{
    TPathOf path("M 1 2 L 3 4 Z");
    int changes;
    ChangeCounter(path, changes);
    path.Scale(2, -1);
    EXPECT_EQ(Entries(path), "M(2,-2) L(6,-4) Z");
    path.Offset(1, 1);
    EXPECT_EQ(Entries(path), "M(3,-1) L(7,-3) Z");
    TzfMatrix m = IdentityMatrix;
    // Points are multiplied as rows: x' = x * m11 + y * m21 + m31 and y' = x * m12 + y * m22. Here
    // that is x' = 10 - y and y' = x, so (3, -1) goes to (11, 3) and (7, -3) to (13, 7).
    m.m11 = 0, m.m12 = 1, m.m21 = -1, m.m22 = 0; // a quarter turn
    m.m31 = 10;
    path.ApplyMatrix(m);
    EXPECT_EQ(Entries(path), "M(11,3) L(13,7) Z");
    // Entries does not print a close entry's point, so it is checked directly. Had the matrix been
    // applied to it, it would now be (10, 0).
    EXPECT_EQ(path.Points()[2].Point, (TzfPoint{0, 0}));
    EXPECT_EQ(changes, 0);
}

TEST(PathBuilding, BoundsHoldEveryPointButCloseEntries)
{
    // The box is that of the stored points, not of the drawn curve: the controls at y = -10 and y
    // = 20 set its top and bottom. A path of close entries is not empty yet offers no point, so
    // the box keeps its inverted starting values, left greater than right; a caller must not take
    // such a box for a real size.
    const struct {
        const char* name;
        const char* text;
        TzfRect bounds;
    } cases[] = {
        {"empty", "", {0, 0, 0, 0}},
        {"a single point gets a tiny extent", "M 3 4", {3, 4, 3.001f, 4.001f}},
        {"control points count", "M 0 0 C 0 -10 10 20 10 0", {0, -10, 10, 20}},
        {"close entries do not count", "M 5 5 L 6 7 Z", {5, 5, 6, 7}},
        {"close entries only keep the starting box", "Z z", {65535, 65535, -65535, -65535}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TPathOf(c.text).GetBounds(), c.bounds);
    }
}

// ---------------------------------------------------------------- [SECTION] Flattening

TEST(PathFlattening, SamplesFollowTheToleranceOfTheBounds)
{
    // The number of samples is the distance from the first control to the end, divided by the
    // tolerance and rounded: 41.23 / 0.1 gives 412, and 14.14 / 0.05 = 282.8 gives 283. The
    // tolerance is a hundredth of the smaller side of the bounds times the argument, but at least
    // 0.05. The result is then held between 2 and kzfMaxCurveSamples.
    const struct {
        const char* name;
        const char* text;
        int samples; // line entries that replace the curve
        double endTolerance; // of the last sample, relative: t is summed in floats
    } cases[] = {
        // Bounds 1000 x 40: tol = 0.25 x 0.4 = 0.1; C1 to E is 41.23, 412 samples.
        {"tolerance from the smaller side", "M 0 0 C 990 40 1000 40 1000 0", 412, 1e-4},
        // Bounds 10 x 10: 0.25 x 0.1 = 0.025 is raised to 0.05; 14.14 / 0.05.
        {"tolerance never below 0.05", "M 0 0 C 0 10 10 10 10 0", 283, 1e-4},
        {"at least two points", "M 0 0 C 0 0 0 0 0 0", 2, 1e-4},
        {"a thin path with huge coordinates is capped", "M 0 0 C 0 0 1000000000 0 1000000000 0",
         kzfMaxCurveSamples, 1e-2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TPathOf path(c.text);
        const TzfPathPoint start = path.Points()[0];
        const TzfPoint end = path.LastPoint();
        path.Flatten(0.25f);
        // The move entry stays and each sample adds one line entry. The first sample repeats the
        // move's point, so a flattened curve begins with a line of no length.
        ASSERT_EQ(path.Count(), 1 + c.samples);
        EXPECT_EQ(path.Points()[0], start);
        for (int i = 1; i <= c.samples; ++i) ASSERT_EQ(path.Points()[i].Kind, K::zfPathPointLineTo);
        EXPECT_EQ(path.Points()[1].Point, start.Point) << "the first sample is the start itself";
        // The allowed error grows with the end's x, and the floor of 1.0 keeps it from shrinking
        // to nothing for an end at or near 0.
        EXPECT_LE(Distance(path.LastPoint(), end), c.endTolerance * std::max(1.0, double(std::fabs(end.x))));
    }
}

TEST(PathFlattening, ManyHugeCurvesStayWithinTheBudget)
{
    // Each curve alone would take the per-curve maximum; once the budget of
    // one flattening is spent, the rest get two points each.
    TzfPathData path;
    path.MoveTo({0, 0});
    const int curves = 100;
    // Each control-to-end distance is 1e9 and the bounds have no height, so the tolerance is the
    // least one, 0.05, and each curve on its own would reach the cap.
    for (int i = 0; i < curves; ++i) path.CurveTo({0, 0}, {1e9f, 0}, {1e9f, 0});
    TzfPolygon polygon;
    path.FlattenToPolygon(polygon, 0.25f);
    // The number of curves that spend the whole budget at the full rate. The expected size is one
    // point for the move, the budget, and two points for each remaining curve; it counts on the
    // budget being a whole multiple of the per-curve cap.
    const std::int64_t full = kzfMaxFlattenSamples / kzfMaxCurveSamples;
    // With fewer curves than this the budget would not run out, and the test would not reach the
    // case it is for.
    ASSERT_LT(full, curves);
    EXPECT_EQ(static_cast<std::int64_t>(polygon.size()), 1 + kzfMaxFlattenSamples + (curves - full) * 2);
}

TEST(PathFlattening, FiguresKeepTheirMovesAndClosesAndEventsFire)
{
    TPathOf path("M 0 0 L 10 0 Z M 20 20 C 20 30 30 30 30 20 L 40 40");
    int changes;
    ChangeCounter(path, changes);
    // One notification for the whole flattening, though it replaces one curve with many lines.
    path.Flatten(0.25f);
    EXPECT_EQ(changes, 1);
    ASSERT_GT(path.Count(), 6);
    // The first 29 characters end inside the first sample, which repeats (20, 20) and so begins
    // with "L(2"; the check does not depend on how many samples follow.
    EXPECT_EQ(Entries(path).substr(0, 29), "M(0,0) L(10,0) Z M(20,20) L(2");
    EXPECT_EQ(path.Points().back().Point, (TzfPoint{40, 40}));
    for (const auto& p : path.Points()) EXPECT_NE(p.Kind, K::zfPathPointCurveTo);

    TzfPathData empty;
    ChangeCounter(empty, changes);
    empty.Flatten(0.25f);
    EXPECT_EQ(changes, 0) << "an empty path stays as it is";

    // A curve entry without its partners is dropped, not read past the end.
    TPathOf broken("M 0 0 L 1 1");
    // Points() gives direct access to the entries, so a curve can be left without its other two
    // entries, which the building methods would not do.
    broken.Points().push_back({K::zfPathPointCurveTo, {5, 5}});
    TzfPolygon polygon;
    broken.FlattenToPolygon(polygon, 0.25f);
    // The move and the line remain in the polygon. Flatten, below, removes the lone entry from the
    // path itself as well.
    EXPECT_EQ(polygon.size(), 2u);
    broken.Flatten(0.25f);
    EXPECT_EQ(Entries(broken), "M(0,0) L(1,1)");
}

TEST(PathFlattening, PolygonsCloseEachFigureAndMeasureTheBounds)
{
    TPathOf triangle("M 0 0 L 10 0 L 10 10 Z");
    // Starts with a stray point to show that FlattenToPolygon replaces what the caller's polygon
    // held and does not append to it.
    TzfPolygon polygon{{99, 99}};
    const TzfPoint size = triangle.FlattenToPolygon(polygon, 0.25f);
    // Closing a figure adds its start point again and then the marker, so the last side is a real
    // segment that PolygonLength can measure.
    EXPECT_EQ(polygon, (TzfPolygon{{0, 0}, {10, 0}, {10, 10}, {0, 0}, ClosePolygon}));
    EXPECT_EQ(size, (TzfPoint{10, 10}));
    EXPECT_EQ(triangle.Count(), 4) << "the path itself is not changed";

    TzfPathData empty;
    EXPECT_EQ(empty.FlattenToPolygon(polygon, 0.25f), (TzfPoint{0, 0}));
    EXPECT_TRUE(polygon.empty());

    // Lengths of flattened curves: a circle of radius 50 and an ellipse
    // 200 x 100 (Ramanujan: pi (3(a+b) - sqrt((3a+b)(a+3b))) = 484.42).
    const struct {
        const char* name;
        TzfRect r;
        double length;
    } shapes[] = {{"circle", {0, 0, 100, 100}, 100 * kPi}, {"ellipse", {-100, 0, 100, 100}, 484.4224}};
    for (const auto& c : shapes) {
        SCOPED_TRACE(c.name);
        TzfPathData ellipse;
        ellipse.AddEllipse(c.r);
        ellipse.FlattenToPolygon(polygon, 0.25f);
        // A tenth of a percent is wide enough for the chords falling short of the curve, yet a
        // missing quarter or a segment drawn across the figure would exceed it.
        EXPECT_NEAR(PolygonLength(polygon), c.length, c.length * 0.001);
    }
    TzfPathData arc;
    arc.AddArc({0, 0}, {50, 50}, 30, 360);
    arc.FlattenToPolygon(polygon, 0.25f);
    EXPECT_NEAR(PolygonLength(polygon), 100 * kPi, 100 * kPi * 0.001);
}

// ---------------------------------------------------------------- [SECTION] Shapes

TEST(PathShapes, EllipseIsFourCurvesWithTheCircleConstant)
{
    TzfPathData path;
    path.AddEllipse({0, 0, 100, 50});
    // The distance of a control from its curve's end along the tangent: the half-width 50 gives
    // about 27.61 and the half-height 25 about 13.81. The first control thus lies at y = 25 -
    // 13.81 = 11.19.
    const float kx = 50 * 0.5522847498f, ky = 25 * 0.5522847498f;
    const std::vector<TzfPathPoint> expected = {
        {K::zfPathPointMoveTo, {0, 25}},
        {K::zfPathPointCurveTo, {0, 25 - ky}}, {K::zfPathPointCurveTo, {50 - kx, 0}}, {K::zfPathPointCurveTo, {50, 0}},
        {K::zfPathPointCurveTo, {50 + kx, 0}}, {K::zfPathPointCurveTo, {100, 25 - ky}}, {K::zfPathPointCurveTo, {100, 25}},
        {K::zfPathPointCurveTo, {100, 25 + ky}}, {K::zfPathPointCurveTo, {50 + kx, 50}}, {K::zfPathPointCurveTo, {50, 50}},
        {K::zfPathPointCurveTo, {50 - kx, 50}}, {K::zfPathPointCurveTo, {0, 25 + ky}}, {K::zfPathPointCurveTo, {0, 25}},
    };
    // The move to the left middle and four curves of three entries. The figure comes back to its
    // start without a close entry.
    ASSERT_EQ(path.Count(), 13);
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(path.Points()[i].Kind, expected[i].Kind);
        EXPECT_FLOAT_EQ(path.Points()[i].Point.x, expected[i].Point.x);
        EXPECT_FLOAT_EQ(path.Points()[i].Point.y, expected[i].Point.y);
    }
}

TEST(PathShapes, RectangleCornersByKind)
{
    using C = TzfCorner;
    // A corner that is not in the set runs through the corner point itself, so an empty set gives
    // square corners whatever the corner type.
    const TzfCorners all{C::zfCornerTopLeft, C::zfCornerTopRight, C::zfCornerBottomLeft, C::zfCornerBottomRight};
    // Each outline starts on the left side at one y radius below the top and goes round by the
    // top, right and bottom. Curved corners use points at half the radii: radii 10 and 4 give
    // controls (0, 2) and (5, 0), and the inner line passes through the same kind of points, (95,
    // 46) and (90, 48). In the 40 by 100 rectangle the radii 30 and 80 are cut to 20 and 50.
    const struct {
        const char* name;
        TzfRect r;
        float rx, ry;
        TzfCorners corners;
        TzfCornerType type;
        const char* entries;
    } cases[] = {
        {"square corners run through the corner points", {0, 0, 100, 50}, 10, 5, {}, TzfCornerType::zfCornerRound,
         "M(0,5) L(0,0) L(10,0) L(90,0) L(100,0) L(100,5) L(100,45) L(100,50) L(90,50) L(10,50) L(0,50) L(0,45) Z"},
        {"round corners put controls at half the radius", {0, 0, 100, 50}, 10, 4, all, TzfCornerType::zfCornerRound,
         "M(0,4) C(0,2)(5,0)(10,0) L(90,0) C(95,0)(100,2)(100,4) L(100,46) C(100,48)(95,50)(90,50) L(10,50) "
         "C(5,50)(0,48)(0,46) Z"},
        {"bevel", {0, 0, 100, 50}, 10, 4, {C::zfCornerTopLeft}, TzfCornerType::zfCornerBevel,
         "M(0,4) L(10,0) L(90,0) L(100,0) L(100,4) L(100,46) L(100,50) L(90,50) L(10,50) L(0,50) L(0,46) Z"},
        {"inner round bulges inwards", {0, 0, 100, 50}, 10, 4, {C::zfCornerTopRight}, TzfCornerType::zfCornerInnerRound,
         "M(0,4) L(0,0) L(10,0) L(90,0) C(90,2)(95,4)(100,4) L(100,46) L(100,50) L(90,50) L(10,50) L(0,50) L(0,46) Z"},
        {"inner line", {0, 0, 100, 50}, 10, 4, {C::zfCornerBottomRight}, TzfCornerType::zfCornerInnerLine,
         "M(0,4) L(0,0) L(10,0) L(90,0) L(100,0) L(100,4) L(100,46) L(95,46) L(90,48) L(90,50) L(10,50) L(0,50) "
         "L(0,46) Z"},
        {"inner round bottom-left", {0, 0, 100, 50}, 10, 4, {C::zfCornerBottomLeft}, TzfCornerType::zfCornerInnerRound,
         "M(0,4) L(0,0) L(10,0) L(90,0) L(100,0) L(100,4) L(100,46) L(100,50) L(90,50) L(10,50) C(10,48)(5,46)(0,46) Z"},
        {"radii are limited to half the side", {0, 0, 40, 100}, 30, 80, {}, TzfCornerType::zfCornerRound,
         "M(0,50) L(0,0) L(20,0) L(20,0) L(40,0) L(40,50) L(40,50) L(40,100) L(20,100) L(20,100) L(0,100) L(0,50) Z"},
        {"a reversed rectangle without radius stays square", {10, 10, 0, 0}, 0, 0, {}, TzfCornerType::zfCornerRound,
         "M(10,10) L(10,10) L(10,10) L(0,10) L(0,10) L(0,10) L(0,0) L(0,0) L(0,0) L(10,0) L(10,0) L(10,0) Z"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TzfPathData path;
        path.AddRectangle(c.r, c.rx, c.ry, c.corners, c.type);
        EXPECT_EQ(Entries(path), c.entries);
    }
}

TEST(PathShapes, ArcsAreQuarterCurvesOnTheEllipse)
{
    // A curve covers at most 90 degrees, so 95 degrees take two. A sweep of 720 is held to 360,
    // and a start of 450 is the same place as 90, so a further 90 ends at 180 degrees, the point
    // (-10, 0).
    const struct {
        const char* name;
        TzfPoint radius;
        float start, sweep;
        int curves;
        TzfPoint end;
    } cases[] = {
        {"full circle", {10, 10}, 0, 360, 4, {10, 0}},
        {"more than a turn is one turn", {10, 10}, 0, 720, 4, {10, 0}},
        {"a quarter, y pointing down", {10, 10}, 0, 90, 1, {0, 10}},
        {"just over a quarter takes two", {10, 10}, 0, 95, 2, {-0.8716f, 9.9619f}},
        {"negative sweep", {10, 10}, 0, -90, 1, {0, -10}},
        {"start beyond a turn", {10, 10}, 450, 90, 1, {-10, 0}},
        {"elliptic", {20, 5}, 90, 180, 2, {0, -5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TzfPathData path;
        path.AddArc({0, 0}, c.radius, c.start, c.sweep);
        // Each quarter adds three entries after the opening move, so index i * 3 below is the
        // start for i = 0 and then the end of each curve.
        ASSERT_EQ(path.Count(), 1 + 3 * c.curves);
        EXPECT_EQ(path.Points()[0].Kind, K::zfPathPointMoveTo);
        EXPECT_NEAR(path.LastPoint().x, c.end.x, 1e-3);
        EXPECT_NEAR(path.LastPoint().y, c.end.y, 1e-3);
        for (int i = 0; i <= c.curves; ++i) {
            const TzfPoint p = path.Points()[i * 3].Point; // the start and each curve's end
            // Dividing by the radii turns the ellipse into a unit circle, so the squares of any
            // point on it add up to 1, whatever the two radii are.
            const double onEllipse = std::pow(p.x / c.radius.x, 2) + std::pow(p.y / c.radius.y, 2);
            EXPECT_NEAR(onEllipse, 1, 1e-5);
        }
    }

    // A quarter circle's controls lie at the circle constant along the
    // tangents.
    TzfPathData quarter;
    quarter.AddArc({0, 0}, {10, 10}, 0, 90);
    EXPECT_NEAR(quarter.Points()[1].Point.x, 10, 1e-5);
    EXPECT_NEAR(quarter.Points()[1].Point.y, 5.522847, 1e-5);
    EXPECT_NEAR(quarter.Points()[2].Point.x, 5.522847, 1e-5);
    EXPECT_NEAR(quarter.Points()[2].Point.y, 10, 1e-5);

    TzfPathData path;
    path.AddArc({0, 0}, {10, 10}, 0, 0.00000001f);
    EXPECT_TRUE(path.IsEmpty()) << "no sweep, nothing appended";
    path.MoveTo({50, 50});
    path.AddArc({0, 0}, {10, 10}, 0, 90);
    // The earlier move, a line to the arc's start and one curve: 1 + 1 + 3. Without that line the
    // curve would start from (50, 50) and not from (10, 0).
    ASSERT_EQ(path.Count(), 5);
    EXPECT_EQ(path.Points()[1].Kind, K::zfPathPointLineTo) << "an arc after entries starts with a line";
    // Continues from 90 degrees, where the arc before it ended, so no joining entry is needed and
    // the count grows by three. A caller must already stand at the start of the part.
    path.AddArcSvgPart({0, 0}, {10, 10}, 90, 90);
    EXPECT_EQ(path.Count(), 8) << "the SVG part appends curves only";
}

TEST(PathShapes, EndpointArcsFindTheirCentre)
{
    // Between equal ends the two flags choose the centre: with both equal it is (10, 0), and with
    // one of them set it is (0, 10). In the first two rows the ends are 20 apart, so the radius of
    // 1 grows to 10, the least that reaches both, and the centre falls midway.
    const struct {
        const char* name;
        TzfPoint p1, radius;
        float angle;
        bool large, sweep;
        TzfPoint p2;
        TzfPoint centre;
    } cases[] = {
        {"radii too small grow to fit, sweep above", {0, 0}, {1, 1}, 0, false, true, {20, 0}, {10, 0}},
        {"radii too small grow to fit, no sweep below", {0, 0}, {1, 1}, 0, false, false, {20, 0}, {10, 0}},
        {"small arc of a big circle", {0, 0}, {10, 10}, 0, false, true, {10, 10}, {0, 10}},
        {"large arc of the same circle", {0, 0}, {10, 10}, 0, true, false, {10, 10}, {0, 10}},
        {"the other centre", {0, 0}, {10, 10}, 0, false, false, {10, 10}, {10, 0}},
        {"rotated ellipse", {0, 0}, {10, 5}, 90, false, true, {0, 20}, {0, 10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TzfPathData path;
        ASSERT_TRUE(path.AddArcSvg(c.p1, c.radius, c.angle, c.large, c.sweep, c.p2));
        ASSERT_GT(path.Count(), 0);
        // No move or line comes with the arc, which leaves the curves alone in the path. Their
        // ends are therefore at 2, 5 and so on, one place earlier than after AddArc.
        ASSERT_EQ(path.Count() % 3, 0);
        for (const auto& p : path.Points()) EXPECT_EQ(p.Kind, K::zfPathPointCurveTo);
        EXPECT_NEAR(path.LastPoint().x, c.p2.x, 1e-3);
        EXPECT_NEAR(path.LastPoint().y, c.p2.y, 1e-3);
        // Each curve's end lies on the (rotated, possibly grown) ellipse
        // around the centre.
        const double phi = c.angle * kPi / 180;
        // Half the distance between the ends over the x radius, or 1 when the radii already reach:
        // 20 / 2 / 1 = 10 in the first row. This holds for circles and for a chord along the first
        // radius, as in the rotated row; a new row with another chord on a true ellipse would need
        // the full formula.
        const double grow = std::max(1.0, Distance(c.p1, c.p2) / 2 / c.radius.x);
        for (int i = 2; i < path.Count(); i += 3) {
            const TzfPoint p = path.Points()[i].Point;
            const double dx = p.x - c.centre.x, dy = p.y - c.centre.y;
            // Turns the offset from the centre back by the ellipse's angle before dividing by its
            // radii. In the rotated row the end (0, 20) has the offset (0, 10), which becomes u =
            // 10 / 10 = 1 and v = 0.
            const double u = (std::cos(phi) * dx + std::sin(phi) * dy) / (c.radius.x * grow);
            const double v = (-std::sin(phi) * dx + std::cos(phi) * dy) / (c.radius.y * grow);
            EXPECT_NEAR(u * u + v * v, 1, 1e-4);
        }
    }
    // The sweep flag picks the side: with y down, sweeping passes above.
    TzfPathData above, below;
    ASSERT_TRUE(above.AddArcSvg({0, 0}, {1, 1}, 0, false, true, {20, 0}));
    ASSERT_TRUE(below.AddArcSvg({0, 0}, {1, 1}, 0, false, false, {20, 0}));
    // Entry 2 is the end of the first quarter, straight above or below the centre (10, 0) at the
    // grown radius of 10.
    EXPECT_NEAR(above.Points()[2].Point.y, -10, 1e-3);
    EXPECT_NEAR(below.Points()[2].Point.y, 10, 1e-3);

    // All rows start at (1, 1), which is why that end means an arc to its own start. Not-a-number
    // needs its own row because it compares equal to nothing, zero included, so a plain test for a
    // zero radius would let it through.
    const struct {
        const char* name;
        TzfPoint radius;
        TzfPoint p2;
    } refused[] = {
        {"zero radius", {0, 5}, {10, 0}},
        {"end equal to start", {5, 5}, {1, 1}},
        {"not a number", {std::numeric_limits<float>::quiet_NaN(), 5}, {10, 0}},
        {"infinite", {std::numeric_limits<float>::infinity(), 5}, {10, 0}},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        TzfPathData path;
        path.MoveTo({1, 1});
        EXPECT_FALSE(path.AddArcSvg({1, 1}, c.radius, 0, false, true, c.p2));
        // The move added before the call is still the one entry: a refused arc leaves no part of
        // itself behind.
        EXPECT_EQ(path.Count(), 1);
    }
}

// ---------------------------------------------------------------- [SECTION] The resource link

TEST(PathResource, LinksByNameAndForgetsAFreedResource)
{
    EnsureTestClasses();
    // Held by pointer so that the test can free the resource while the path is still linked to it.
    auto star = std::make_unique<TzfPathObject>(nullptr);
    star->SetName(u"Star");
    EXPECT_EQ(star->ResourceName(), u"Star") << "a name becomes the resource name";
    star->Path()->SetPathString("M 0 0 L 5 5");

    TzfPathData path;
    int changes;
    ChangeCounter(path, changes);
    EXPECT_EQ(path.GetPath(), nullptr);
    path.SetResourceName(u"star");
    path.SetResourceName(u"star");
    // Two calls and one notification: the second sets the name already held.
    EXPECT_EQ(changes, 1) << "an equal name tells nobody";
    EXPECT_EQ(path.GetPath(), star->Path()) << "found ignoring case, then linked";
    EXPECT_EQ(path.Resource(), star.get());
    // The link replaces the "star" asked for with the object's own spelling.
    EXPECT_EQ(path.GetResourceName(), u"Star") << "linking takes the object's name";

    star.reset();
    EXPECT_EQ(path.Resource(), nullptr) << "the freed resource cleared the link";
    // The name outlives the link, and it is what lets GetPath find a later resource of that name.
    EXPECT_EQ(path.GetResourceName(), u"Star");
    EXPECT_EQ(path.GetPath(), nullptr);

    // Something else of that name is not a path resource.
    TTestShape other(nullptr);
    // This object stays alive to the end of the test, so the lookup further down has to pass over
    // it and find the path resource of the same name.
    other.SetResourceName(u"Star");
    EXPECT_EQ(path.GetPath(), nullptr);

    TzfPathObject again(nullptr);
    // The order matters: the resource name is set first, so SetName finds one in place. With
    // `star` above there was none, and its name was taken.
    again.SetResourceName(u"star");
    again.SetName(u"Other");
    EXPECT_EQ(again.ResourceName(), u"star") << "a resource name already set stays";
    EXPECT_EQ(path.GetPath(), again.Path()) << "the name is looked up again";

    // A path freed before its resource leaves nothing behind in it.
    {
        // The inner scope frees this path while `again` is still alive. A link left behind would
        // point at a freed path when `again` is destroyed at the end of the test.
        TzfPathData shortLived;
        shortLived.SetResource(&again);
        EXPECT_EQ(shortLived.GetResourceName(), u"star");
    }
    path.SetResource(nullptr);
    EXPECT_EQ(path.GetResourceName(), u"");
}

TEST(PathResource, AssignTakesTheLinkOrTheEntries)
{
    EnsureTestClasses();
    TzfPathObject arrow(nullptr);
    arrow.SetResourceName(u"arrow");
    TzfPathData linked;
    // The source has both a link and entries of its own, so the result shows which of the two
    // Assign takes.
    linked.SetResourceName(u"arrow");
    linked.SetPathString("M 9 9");

    TPathOf target("M 1 1 L 2 2");
    int changes;
    ChangeCounter(target, changes);
    target.Assign(&linked);
    EXPECT_EQ(target.Resource(), &arrow);
    EXPECT_EQ(target.GetResourceName(), u"arrow");
    EXPECT_EQ(Entries(target), "M(1,1) L(2,2)") << "entries of a linked source are not copied";
    // At least one, since the test does not fix how many notifications taking over a link causes.
    EXPECT_GE(changes, 1);

    TPathOf plain("M 3 3 Z");
    TzfPathData copy;
    ChangeCounter(copy, changes);
    copy.Assign(&plain);
    EXPECT_EQ(copy.Points(), plain.Points());
    EXPECT_EQ(changes, 1);

    TTestPaint paint;
    // A source of another class and a null source both throw, and the entries copied before are
    // still there afterwards.
    EXPECT_THROW(copy.Assign(&paint), EConvertError);
    EXPECT_THROW(copy.Assign(nullptr), EConvertError);
    EXPECT_EQ(copy.Points(), plain.Points());
}

// ---------------------------------------------------------------- [SECTION] Stored form

TEST(PathStored, RecordsAreTwelveBytesAndOlderNineByteRecordsStillRead)
{
    TzfPathData path;
    ReadStored(path, StoredPath(5, kTriangle));
    EXPECT_EQ(path.Points(), kTriangle);
    EXPECT_EQ(WriteStored(path), StoredPath(5, kTriangle));
    // The count and five records: 4 + 5 * 12.
    EXPECT_EQ(WriteStored(path).size(), 64u);

    TzfPathData legacy;
    ReadStored(legacy, StoredPath(5, kTriangle, true));
    EXPECT_EQ(legacy.Points(), kTriangle);
    EXPECT_EQ(WriteStored(legacy), StoredPath(5, kTriangle)) << "written back in the current form";

    // Trailing bytes beyond the records are left alone, as before.
    auto padded = StoredPath(5, kTriangle);
    padded.insert(padded.end(), 7, 0xEE);
    ReadStored(path, padded);
    EXPECT_EQ(path.Points(), kTriangle);

    // The path still holds the triangle when the loop begins, so this shows that a count of zero
    // or below empties it and is not an error.
    for (std::int32_t count : {0, -1, std::numeric_limits<std::int32_t>::min()}) {
        SCOPED_TRACE(count);
        ReadStored(path, StoredPath(count, {}));
        EXPECT_TRUE(path.IsEmpty());
    }
    TzfPathData empty;
    EXPECT_EQ(WriteStored(empty), Le32(0));
}

TEST(PathStored, HostileDataIsRefusedAndLeavesThePath)
{
    // Each of these starts from a good block and spoils one thing, so a refusal can be traced to
    // that thing.
    auto curveWithoutPartners = kTriangle;
    curveWithoutPartners[4] = {K::zfPathPointCurveTo, {1, 1}};
    auto unknownKind = kTriangle;
    unknownKind[2].Kind = static_cast<K>(7);
    auto legacyUnknownKind = StoredPath(5, kTriangle, true);
    // Skips the 4-byte count and two nine-byte records to reach offset 22, the kind byte of the
    // third record.
    legacyUnknownKind[4 + 9 * 2] = 200;
    auto truncated = StoredPath(5, kTriangle);
    truncated.resize(truncated.size() - 1);

    // Counts are tried far beyond the data. The largest one times 12 does not fit in 32 bits, so a
    // size computed in that width would wrap round and could pass for a small one.
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"no count", {1, 0}},
        {"fewer records than counted", truncated},
        {"a huge count", StoredPath(std::numeric_limits<std::int32_t>::max(), kTriangle)},
        {"a count of many 12-byte records over a little data", StoredPath(100000000, {})},
        {"an unknown kind", StoredPath(5, unknownKind)},
        {"an unknown kind in an older record", legacyUnknownKind},
        {"a curve without its partners", StoredPath(5, curveWithoutPartners)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TPathOf path("M 7 7");
        EXPECT_THROW(ReadStored(path, c.bytes), EReadError);
        // The entry from before the call must survive, so a bad record found late in the data may
        // not leave the earlier ones in the path.
        EXPECT_EQ(Entries(path), "M(7,7)");
    }

    // Every cut of a good record block reads as a path or is refused.
    const auto good = StoredPath(5, kTriangle);
    // From 49 bytes on there is still room for five of the older nine-byte records, so the loop
    // accepts either outcome and asks that no other exception comes out.
    for (size_t size = 0; size < good.size(); ++size) {
        SCOPED_TRACE(size);
        TzfPathData path;
        try {
            ReadStored(path, std::vector<std::uint8_t>(good.begin(), good.begin() + size));
        } catch (const EReadError&) {
            continue;
        }
        TzfPolygon polygon;
        // A path that was accepted is also flattened and written, since both walk curves three
        // entries at a time and would show a broken group.
        path.FlattenToPolygon(polygon, 0.25f);
        (void)path.GetPathString();
    }
}

TEST(PathStored, ThePathPropertyTravelsThroughFormStreams)
{
    EnsureTestClasses();
    TzfPathObject source(nullptr);
    source.SetResourceName(u"check");
    source.Path()->SetPathString("M 0 0 C 1 2 3 4 5 6 L 0.5 -1 Z");
    // The arc's points do not fit in three decimals, so the exact comparison below would fail if
    // the path travelled as text and not as stored floats.
    source.Path()->AddArc({0, 0}, {3, 3}, 10, 200);

    // Binary, then binary through the text form and back.
    const auto binary = ToBinary(source);
    auto text = StreamOf(ToText(source));
    EXPECT_NE(TextOf(*text).find("Path.Path = {"), std::string::npos);
    EXPECT_EQ(TextOf(*text).find("Data"), std::string::npos) << "the text form of the path is not stored";
    TMemoryStream fromText;
    ObjectTextToBinary(*text, fromText);
    // The same checks for the direct binary form and for the one that went through text.
    for (const auto& bytes : {binary, fromText.Bytes()}) {
        auto s = StreamOf(bytes);
        std::unique_ptr<TzfObject> copy(CreateObjectFromBinStream(nullptr, *s));
        auto* path = dynamic_cast<TzfPathObject*>(copy.get());
        ASSERT_NE(path, nullptr);
        EXPECT_EQ(path->ResourceName(), u"check");
        EXPECT_EQ(path->Path()->Points(), source.Path()->Points());
    }

    // An empty path writes no "Path" property.
    TzfPathObject empty(nullptr);
    // Compares with the non-empty source above, whose text does contain the property.
    EXPECT_EQ(ToText(empty).find("Path.Path"), std::string::npos);

    // A form written by hand may give the path as text.
    auto handWritten = StreamOf(std::string("object TzfPathObject\n  Path.Data = 'M 1 2 L 3 4 Z'\nend\n"));
    std::unique_ptr<TzfObject> fromData(CreateObjectFromStream(nullptr, *handWritten));
    auto* typed = dynamic_cast<TzfPathObject*>(fromData.get());
    ASSERT_NE(typed, nullptr);
    EXPECT_EQ(Entries(*typed->Path()), "M(1,2) L(3,4) Z");
}

TEST(PathStored, HostilePathDataInAFormIsSkipped)
{
    EnsureTestClasses();
    TzfPathObject source(nullptr);
    source.SetResourceName(u"bad");
    source.Path()->SetPathString("M 1 1 L 2 2 L 3 3");
    auto bytes = ToBinary(source);
    // Overwrite the stored count (after the property's name, the Binary tag
    // and its 4-byte length) with a huge one.
    const std::string all(bytes.begin(), bytes.end());
    const size_t at = all.find("Path.Path");
    ASSERT_NE(at, std::string::npos);
    // The count starts after the nine letters of the name, one tag byte and the four-byte length
    // of the block.
    const size_t count = at + std::strlen("Path.Path") + 1 + 4;
    // Gives 0x7F7F7F7F, a count of over two thousand million that is still positive as a signed
    // number, so it is not read as an empty path. The block's length is left as it was.
    for (size_t i = 0; i < 4; ++i) bytes[count + i] = 0x7F;

    auto s = StreamOf(bytes);
    TzfPathObject target(nullptr);
    target.LoadFromBinStream(*s); // a property that cannot be read is skipped
    // The resource name was read although the path was not, so one unreadable property does not
    // cost the object its others.
    EXPECT_EQ(target.ResourceName(), u"bad");
    EXPECT_TRUE(target.Path()->IsEmpty());

    auto again = StreamOf(bytes);
    TzfPathObject strict(nullptr);
    // The same bytes in a stream of their own, since the first has been read. Used directly, the
    // reader lets the error out, where LoadFromBinStream goes on.
    TReader reader(*again);
    EXPECT_THROW(reader.ReadRootComponent(strict), EReadError);
}

TEST(PathStored, ResourceClassesAreListedAndReachableByName)
{
    EnsureTestClasses();
    const auto& list = ObjectList();
    EXPECT_TRUE(std::any_of(list.begin(), list.end(), [](const TzfObjectListEntry& e) {
        return e.Category == u"Resources" && e.Class->Name() == u"TzfPathObject";
    }));
    TzfPathObject object(nullptr);
    // The dotted name goes through the object's path to its text property, which parses the value:
    // two commands make two entries.
    EXPECT_EQ(SetPropValue(object, u"Path.Data", WideString(u"M 0 0 L 1 1")), TSetPropResult::spSet);
    EXPECT_EQ(object.Path()->Count(), 2);
    const auto data = GetPropValue(object, u"Path.Data");
    ASSERT_TRUE(data.has_value());
    // Reading gives the path's own written form, with commas and the space at the end, not the
    // text that was set.
    EXPECT_EQ(std::get<WideString>(*data), u"M 0,0 L 1,1 ");
}
