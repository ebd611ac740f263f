// Geometry, colour and value-text primitives: the values their definitions
// give, in tables.

#include "framework/exceptions.h"
#include "gui/core/zf_scene_types.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

// Pins the results of the colour, number-text, rectangle, matrix and vector functions to values
// worked out in advance, largely through tables whose rows feed one loop. Colours and rectangles
// are mostly compared as text from the library's own writers, so that a failure prints a readable
// value. Those writers are therefore checked against literal strings as well; if one of them
// broke, many unrelated rows would fail with it. The tests share helpers but no state, so they can
// run in any order.
static std::string Hex(TzfColor C) { return WideToUtf8(zfColorToStr(C)); }

struct ColorCase {
    const char* name;
    TzfColor got;
    TzfColor want;
};

TEST(Colors, ChannelArithmetic)
{
    // Premultiplying is channel * alpha / 255 with the fraction dropped: for 0x7F010203 blue gives
    // 3 * 127 / 255 = 1, while red and green give 0. Unpremultiplying 0x80400020 gives 127.5 and
    // 63.75, cut to 0x7F and 0x3F. In "interpolate down" alpha should fall by 63.75, and the
    // wanted 0xC0 (192) is 255 - 63, so the step is what loses its fraction, not the result.
    const ColorCase cases[] = {
        {"compose", zfColor(0x11, 0x22, 0x33, 0x44), 0x44112233},
        {"premultiply half white", zfPremultyAlpha(0x80FFFFFF), 0x80808080},
        {"premultiply alpha 0", zfPremultyAlpha(0x00FFFFFF), 0},
        {"premultiply opaque", zfPremultyAlpha(0xFF123456), 0xFF123456},
        {"premultiply floors", zfPremultyAlpha(0x7F010203), 0x7F000000 | (1 * 127 / 255) << 16 | (2 * 127 / 255) << 8 | 3 * 127 / 255},
        {"unpremultiply alpha 0", zfUnpremultyAlpha(0x00123456), 0},
        {"unpremultiply opaque", zfUnpremultyAlpha(0xFF123456), 0xFF123456},
        {"unpremultiply truncates", zfUnpremultyAlpha(0x80400020), 0x807F003F},
        {"opacity above one", zfOpacity(0x80123456, 1.5f), 0x80123456},
        {"opacity half of opaque", zfOpacity(0xFF123456, 0.5f), 0x7F123456},
        {"interpolate middle", zfInterpolateColor(0x00000000, 0xFF804020, 0.5f), 0x7F402010},
        {"interpolate down", zfInterpolateColor(0xFF000000, 0x00000000, 0.25f), 0xC0000000},
        {"subtract floors at 0", zfSubtractColor(0xFF102030, 0xFF203040), 0x00000000},
        {"append caps at 255", zfAppendColor(0x80808080, 0x80808080), 0xFFFFFFFF},
        {"append", zfAppendColor(0x01020304, 0x10203040), 0x11223344},
    };
    for (const auto& c : cases) {
        // A failed check in this loop reports the same source line whatever the row, so the trace
        // adds the row's name.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Hex(c.got), Hex(c.want));
    }
}

TEST(Colors, UnpremultiplyFormsTheQuotientFirst)
{
    // alpha/255 is formed first, so a channel equal to these small alphas
    // comes back one short of 255.
    for (unsigned a : {1u, 2u, 4u, 5u, 8u, 9u, 10u, 16u}) {
        SCOPED_TRACE(a);
        // The same number goes into alpha and red, and red is taken back out. In float, a / (a /
        // 255) lands just under 255 for these alphas, and truncation makes that 254. Multiplying
        // by 255 before dividing would give 255 and fail here.
        EXPECT_EQ((zfUnpremultyAlpha((a << 24) | (a << 16)) >> 16) & 0xFF, 254u);
    }
}

TEST(Colors, TextsAndNames)
{
    EXPECT_EQ(Hex(0), "#00000000");
    EXPECT_EQ(Hex(0xFF0000FF), "#FF0000FF");
    // Names match in whatever case, and "#", "$" and plain decimal texts are read as numbers.
    // Short hex is not expanded: "#abc" is 0x00000ABC, with alpha 0. "-1" wraps to 0xFFFFFFFF.
    struct {
        const char* text;
        TzfColor want;
    } cases[] = {
        {"#FFFF0000", 0xFFFF0000}, {"red", 0xFFFF0000}, {"Red", 0xFFFF0000}, {"RED", 0xFFFF0000},
        {"#80FF0000", 0x80FF0000}, {"Grey", 0xFF808080}, {"gray", 0xFF808080}, {"Aliceblue", 0xFFF0F8FF},
        {"Green", 0xFF008000},     {"Maroon", 0xFF800000}, {"purple", 0xFF800080}, {"Yellowgreen", 0xFF9ACD32},
        {"4278190080", 0xFF000000}, {"$FF000000", 0xFF000000}, {"-1", 0xFFFFFFFF}, {"#abc", 0xABC},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Hex(zfStrToColor(AsciiToWide(c.text))), Hex(c.want));
    }
    EXPECT_EQ(zfStrToColor(WideString(1, u'\0')), 0u) << "a lone NUL reads as $0";
    // Text that can't be read gives 0 and doesn't throw, so a caller can't tell it from a valid
    // "#00000000". "#123456789" has nine digits, one more than 32 bits hold.
    for (const char* bad : {"", "nocolour", "#", "#123456789", "$xyz"}) EXPECT_EQ(zfStrToColor(AsciiToWide(bad)), 0u) << bad;
}

TEST(Colors, NameTableIsCompleteSortedAndOpaque)
{
    int greys = 0;
    for (int i = 0; i < kzfColorIdentCount; ++i) {
        const std::string name = zfColorIdents[i].Name;
        const std::string value = zfColorIdents[i].Value;
        SCOPED_TRACE(name);
        ASSERT_FALSE(name.empty());
        // The cast matters because std::isupper is undefined for a negative char.
        EXPECT_TRUE(std::isupper(static_cast<unsigned char>(name[0])));
        for (size_t k = 1; k < name.size(); ++k) EXPECT_TRUE(std::islower(static_cast<unsigned char>(name[k])));
        // Nine characters are "#" and eight hex digits, so alpha is always spelled out.
        EXPECT_EQ(value.size(), 9u);
        EXPECT_EQ(value.substr(0, 3), "#FF");
        // Strictly less also rules out a duplicate name, not just a wrong order.
        if (i > 0) { EXPECT_LT(std::string(zfColorIdents[i - 1].Name), name); }
        // Every named colour reads back from its own name and writes as its value.
        EXPECT_EQ(Hex(zfStrToColor(AsciiToWide(name))), value);
        // Both spellings are needed since only the first letter of a name is a capital: "Grey"
        // itself, but "grey" inside a longer name.
        if (name.find("grey") != std::string::npos || name.find("Grey") != std::string::npos) ++greys;
    }
    EXPECT_EQ(std::string(zfColorIdents[0].Name), "Aliceblue");
    EXPECT_EQ(std::string(zfColorIdents[kzfColorIdentCount - 1].Name), "Yellowgreen");
    EXPECT_EQ(greys, 7) << "each grey has its gray twin";
}

TEST(Colors, HslKnownValuesAndRoundTrips)
{
    float h, s, l;
    RGBtoHSL(0xFFFF0000, h, s, l);
    EXPECT_FLOAT_EQ(h, 0);
    EXPECT_FLOAT_EQ(s, 1);
    EXPECT_FLOAT_EQ(l, 0.5f);
    RGBtoHSL(0xFF00FF00, h, s, l);
    // Hue runs from 0 to 1 and not in degrees, so green, a third of the way round, is 1/3.
    EXPECT_NEAR(h, 1.0 / 3, 1e-6);
    RGBtoHSL(0xFF0000FF, h, s, l);
    EXPECT_NEAR(h, 2.0 / 3, 1e-6);
    // A grey has no hue of its own; both hue and saturation must come out as 0 and not as the
    // result of dividing by a zero channel spread.
    RGBtoHSL(0x00808080, h, s, l);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(s, 0);

    EXPECT_EQ(Hex(HSLtoRGB(0, 0, 0.5f)), "#FF808080") << "127.5 rounds to even 128";
    EXPECT_EQ(Hex(HSLtoRGB(0.5f, 1, 0.5f)), "#FF00FFFF");

    // The deltas are added to the colour's own HSL. Red has hue 0 and lightness 0.5, so a
    // lightness delta of 1 is cut back to 1, which is white. A hue of -0.1 stops at 0 and leaves
    // red as it was; wrapping would give 0.9, another colour.
    const struct {
        const char* name;
        TzfColor in;
        float dh, ds, dl;
        TzfColor want;
    } changes[] = {
        {"hue half turn of red is cyan", 0xFFFF0000, 0.5f, 0, 0, 0xFF00FFFF},
        {"full lightness is white", 0xFFFF0000, 0, 0, 1, 0xFFFFFFFF},
        {"hue is clamped, not wrapped", 0xFFFF0000, -0.1f, 0, 0, 0xFFFF0000},
        {"alpha is kept", 0x40FF0000, 0, 0, 1, 0x40FFFFFF},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Hex(zfChangeHSL(c.in, c.dh, c.ds, c.dl)), Hex(c.want));
    }

    // Every colour of a coarse grid survives RGB -> HSL -> RGB.
    for (unsigned r = 0; r < 256; r += 17)
        for (unsigned g = 0; g < 256; g += 51)
            for (unsigned b = 0; b < 256; b += 15) {
                // The steps 17, 51 and 15 all divide 255, so each channel reaches both 0 and 255.
                // That makes 16 * 6 * 18 = 1728 colours.
                const TzfColor c = 0xFF000000u | r << 16 | g << 8 | b;
                RGBtoHSL(c, h, s, l);
                // ASSERT ends the test at the first mismatch, where EXPECT could print a failure
                // for each grid colour.
                ASSERT_EQ(Hex(HSLtoRGB(h, s, l)), Hex(c));
            }
}

TEST(Floats, TextsUseAPointAndThreeDecimals)
{
    // A whole number is written without decimals, and anything else gets exactly three. The choice
    // depends on the value before rounding, so 0.9996 becomes "1.000" and not "1". A negative
    // value that rounds to zero loses its sign.
    const struct {
        float in;
        const char* want;
    } cases[] = {
        {0.5f, "0.500"}, {-1.25f, "-1.250"}, {0.0001f, "0.000"}, {0.1f, "0.100"}, {2, "2"},
        {-0.0f, "0"},    {100, "100"},       {10.5f, "10.500"},  {0.0625f, "0.063"}, {-0.0004f, "0.000"},
        {1e10f, "10000000000"}, {0.9996f, "1.000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.want);
        EXPECT_EQ(WideToUtf8(zfFloatToStr(c.in)), c.want);
    }
    // A comma is accepted as the decimal mark when reading, though writing uses a point.
    EXPECT_FLOAT_EQ(zfStrToFloat(u"1,5"), 1.5f);
    EXPECT_FLOAT_EQ(zfStrToFloat(u"-2.25e1"), -22.5f);
    EXPECT_THROW(zfStrToFloat(u"abc"), EConvertError);
    EXPECT_THROW(zfStrToFloat(u""), EConvertError);
}

TEST(Floats, AnglesAndRounding)
{
    // Results can lie from -180 to above 180: -190 gains a turn and becomes 170, but 200 is left
    // alone. Callers must not assume a range of -180 to 180.
    const struct {
        float in, want;
    } angles[] = {{-190, 170}, {200, 200}, {-540, -180}, {720, 0}, {360, 0}, {-180, -180}};
    for (const auto& c : angles) EXPECT_FLOAT_EQ(zfNormalizeAngle(c.in), c.want) << c.in;
    EXPECT_NEAR(zfRadToDeg(cPI), 180, 1e-4);
    EXPECT_NEAR(zfDegToRad(90), cPIdiv2, 1e-6);

    // Ties go to the even neighbour, so 0.5 gives 0 and 2.5 gives 2, unlike std::round, which
    // gives 1 and 3.
    const struct {
        long double in;
        long long want;
    } rounds[] = {{0.5L, 0}, {1.5L, 2}, {2.5L, 2}, {-1.5L, -2}, {-2.5L, -2}, {2.4999L, 2}, {3.5L, 4}};
    for (const auto& c : rounds) EXPECT_EQ(zfRound(c.in), c.want) << static_cast<double>(c.in);
    EXPECT_EQ(cInv360, 1.0f / 360);
    EXPECT_GT(Epsilon, 0);
    EXPECT_LT(Epsilon, 1e-38f) << "a subnormal";
}

static std::string RectText(const TzfRect& R) { return zfRectToString(R); }

TEST(Rects, BoundsCentringAndFitting)
{
    // The bounds start inside out at 61440 and -61440 and are widened by each point, so an empty
    // list returns the starting values.
    EXPECT_EQ(RectText(zfNormalizeRect({})), "(61440,61440,-61440,-61440)");
    // The starting values also limit the result: min(61440, 70000) keeps left at 61440, so a point
    // beyond that limit doesn't get a tight box.
    EXPECT_EQ(RectText(zfNormalizeRect({{70000, 0}})), "(61440,0,70000,0)");
    EXPECT_EQ(RectText(zfNormalizeRect2({10, 20, 0, 5})), "(0,5,10,20)");

    TzfRect r = {0, 0, 200, 100};
    // The return value is the larger of the two size ratios, here 200/100 = 2. The rectangle is
    // divided by it to 100 by 50 and then centred, which puts its top at 25.
    EXPECT_FLOAT_EQ(zfFitRect(r, {0, 0, 100, 100}), 2);
    EXPECT_EQ(RectText(r), "(0,25,100,75)");
    r = {0, 0, 10, 10};
    // A rectangle smaller than the bound is centred but not enlarged, yet the ratio 0.1 is still
    // returned.
    EXPECT_FLOAT_EQ(zfFitRect(r, {0, 0, 100, 100}), 0.1f);
    EXPECT_EQ(RectText(r), "(45,45,55,55)");
    r = {5, 5, 10, 10};
    EXPECT_FLOAT_EQ(zfFitRect(r, {0, 0, 0, 100}), 1) << "an empty bound changes nothing";
    EXPECT_EQ(RectText(r), "(5,5,10,10)");

    r = {7, 7, 10, 8};
    zfRectCenter(r, {0, 0, 10, 10});
    EXPECT_FLOAT_EQ(r.left, 4) << "3.5 rounds to 4";
    r = {0, 0, 5, 5};
    zfRectCenter(r, {100, 0, 110, 10});
    EXPECT_FLOAT_EQ(r.left, 102) << "2.5 rounds to 2";

    r = {1, 2, 3, 4};
    // These calls change r in place, so each expected text builds on the one before and the order
    // of the lines matters.
    EXPECT_EQ(RectText(zfOffsetRect(r, 1, -1)), "(2,1,4,3)");
    EXPECT_EQ(RectText(zfInflateRect(r, 1, 2)), "(1,-1,5,5)");
    zfMultiplyRect(r, 2, 0.5f);
    EXPECT_EQ(RectText(r), "(2,-0.500,10,2.500)");
    EXPECT_EQ(RectText(zfUnionRect({0, 0, 0, 0}, {5, 5, 6, 6})), "(0,0,6,6)") << "empty rectangles take part";
    // The width is right minus left with its sign kept, so an inverted rectangle gives a negative
    // width.
    EXPECT_FLOAT_EQ(zfRectWidth({10, 0, 4, 0}), -6);
}

TEST(Rects, EmptinessContainmentAndOverlap)
{
    EXPECT_TRUE(zfIsRectEmpty({0, 0, 10, 0}));
    EXPECT_TRUE(zfIsRectEmpty({10, 0, 0, 10}));
    EXPECT_FALSE(zfIsRectEmpty({0, 0, 1, 1}));
    EXPECT_TRUE(zfPtInRect({10, 10}, {0, 0, 10, 10}));
    EXPECT_FALSE(zfPtInRect({10.01f, 10}, {0, 0, 10, 10}));

    EXPECT_TRUE(zfIntersectRect(TzfRect{0, 0, 10, 10}, TzfRect{10, 0, 20, 10})) << "touching edges meet";
    // Starts with non-zero sides so that the reset to zeros on a failed overlap can be seen.
    TzfRect d = {9, 9, 9, 9};
    EXPECT_FALSE(zfIntersectRect(d, {0, 0, 10, 10}, {10, 0, 20, 10})) << "but do not overlap";
    EXPECT_EQ(RectText(d), "(0,0,0,0)");
    EXPECT_TRUE(zfIntersectRect(d, {0, 0, 10, 10}, {5, -5, 20, 5}));
    EXPECT_EQ(RectText(d), "(5,0,10,5)");
}

TEST(Rects, PointAndRectTexts)
{
    EXPECT_EQ(zfRectToString({0, 0, 10.5f, 20}), "(0,0,10.500,20)");
    EXPECT_EQ(zfPointToString({1.5f, 2}), "(1.500,2)");
    // Malformed text gives the zero rectangle with no error: too few numbers, missing brackets, a
    // non-number or a wrong separator.
    const struct {
        const char* text;
        TzfRect want;
    } rects[] = {
        {"(1, 2.5 ,3,4)", {1, 2.5f, 3, 4}}, {"(1,2,3)", {}}, {"1,2,3,4", {}}, {"(1,x,3,4)", {}},
        {"(0,0,10.500,20)", {0, 0, 10.5f, 20}}, {"(1,5;2,3,4)", {}}, {"", {}},
    };
    for (const auto& c : rects) EXPECT_EQ(RectText(zfStringToRect(c.text)), RectText(c.want)) << c.text;
    EXPECT_EQ(zfStringToPoint("(1.500,2)"), (TzfPoint{1.5f, 2}));
    EXPECT_EQ(zfStringToPoint("(1)"), (TzfPoint{}));
}

static void ExpectMatrix(const TzfMatrix& A, const TzfMatrix& B, float ATolerance = 1e-5f)
{
    // The index counts along the rows: element 5 is row 1, column 2.
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(A.At(i / 3, i % 3), B.At(i / 3, i % 3), ATolerance) << "element " << i;
}

TEST(Matrices, ProductsInversesAndRotation)
{
    const TzfMatrix a = {1, 2, 0, 3, 4, 0, 5, 6, 1};
    const TzfMatrix b = {0, 1, 0, -1, 0, 0, 10, 20, 1};
    // Row by column, worked by hand.
    ExpectMatrix(zfMatrixMultiply(a, b), {-2, 1, 0, -4, 3, 0, 4, 25, 1});
    ExpectMatrix(zfMatrixMultiply(a, IdentityMatrix), a);
    // Applying the product equals applying the first, then the second.
    const TzfVector v = {2, 3, 1};
    // Vectors are rows multiplied from the left, so the left matrix acts first and translation
    // sits in the last row. Here (2,3) becomes (16,22) under a and then (-12,36) under b; swapping
    // the factors would give another point.
    const TzfVector once = zfVectorTransform(v, zfMatrixMultiply(a, b));
    const TzfVector twice = zfVectorTransform(zfVectorTransform(v, a), b);
    EXPECT_FLOAT_EQ(once.x, twice.x);
    EXPECT_FLOAT_EQ(once.y, twice.y);

    EXPECT_FLOAT_EQ(zfMatrixDeterminant(a), -2);
    TzfMatrix inv = a;
    zfInvertMatrix(inv);
    ExpectMatrix(zfMatrixMultiply(a, inv), IdentityMatrix);
    TzfMatrix zero = ZeroMatrix;
    // A singular matrix has no inverse and becomes the identity, checked with zero tolerance.
    // Drawing code that inverts a matrix gets usable numbers but no sign of the failure.
    zfInvertMatrix(zero);
    ExpectMatrix(zero, IdentityMatrix, 0);

    // The adjoint of a diagonal matrix holds the products of the other two entries: 3 * 4, 2 * 4
    // and 2 * 3. Dividing these by the determinant, 24, would give the inverse.
    TzfMatrix adj = {2, 0, 0, 0, 3, 0, 0, 0, 4};
    zfAdjointMatrix(adj);
    ExpectMatrix(adj, {12, 0, 0, 0, 8, 0, 0, 0, 6});
    zfScaleMatrix(adj, 0.5f);
    ExpectMatrix(adj, {6, 0, 0, 0, 4, 0, 0, 0, 3});

    const TzfVector turned = zfVectorTransform({1, 0, 1}, zfCreateRotationMatrix(cPIdiv2));
    EXPECT_NEAR(turned.x, 0, 1e-6);
    EXPECT_NEAR(turned.y, 1, 1e-6);
    EXPECT_EQ(turned.w, 1);
}

TEST(Vectors, Arithmetic)
{
    const TzfVector n = zfVectorNormalize({3, 4, 1});
    EXPECT_FLOAT_EQ(n.x, 0.6f);
    EXPECT_FLOAT_EQ(n.y, 0.8f);
    EXPECT_EQ(n.w, 0);
    // A zero-length vector stays zero and is not divided by its length; the w of 5 is no part of
    // that length.
    const TzfVector zero = zfVectorNormalize({0, 0, 5});
    EXPECT_EQ(zero.x, 0);
    EXPECT_EQ(zero.w, 0);
    // The sign is opposite to that of the cross product: from x to y the cross product is 1 and
    // the angle is -90.
    EXPECT_FLOAT_EQ(zfVectorAngle({1, 0, 1}, {0, 1, 1}), -90);
    EXPECT_FLOAT_EQ(zfVectorAngle({0, 1, 1}, {1, 0, 1}), 90);
    EXPECT_EQ(zfVectorAngleCosine({0, 0, 1}, {1, 0, 1}), 0);
    EXPECT_FLOAT_EQ(zfVectorLength({3, 4, 9}), 5);
    // The norm is the squared length, 9 + 16 = 25, with no root taken.
    EXPECT_FLOAT_EQ(zfVectorNorm({3, 4, 9}), 25);
    EXPECT_FLOAT_EQ(zfVectorDotProduct({1, 2, 0}, {3, 4, 0}), 11);
    EXPECT_FLOAT_EQ(zfVectorCrossProductZ({1, 2, 0}, {3, 4, 0}), -2);
    // The dot product with the normal is -1, so subtracting 2 * -1 times the normal turns y from
    // -1 to 1.
    const TzfVector r = zfVectorReflect({1, -1, 1}, {0, 1, 0});
    EXPECT_FLOAT_EQ(r.x, 1);
    EXPECT_FLOAT_EQ(r.y, 1);
    EXPECT_EQ(r.w, 1);
    const TzfVector s = zfVectorSubtract(zfVectorAdd({1, 2, 7}, {3, 4, 7}), {1, 1, 7});
    EXPECT_FLOAT_EQ(s.x, 3);
    EXPECT_FLOAT_EQ(s.y, 5);
    EXPECT_EQ(s.w, 1);
    // 350 + (10 - 350) * 0.5 is 180, the long way round; the short way would pass through 0.
    EXPECT_FLOAT_EQ(zfInterpolateRotation(350, 10, 0.5f), 180) << "angles are not wrapped";
    EXPECT_FLOAT_EQ(zfInterpolateSingle(2, 4, 0.25f), 2.5f);
}
