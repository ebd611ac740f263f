// The GDI+ canvas's text on Wine's GDI+: the families the forms name are
// found, a family nobody has falls back instead of vanishing, drawn pixels
// stay inside the measured box, alignment and wrapping move that box as
// asked, outlines are closed contours inside it, and opacity reaches the
// glyphs. Positions are compared with a tolerance of a few pixels: Wine lays
// text out and anti-aliases it differently from Windows.
#include "tests/gui/gdiplus/gdip_test_util.h"
#include "tests/gui/gdiplus/memory_dc.h"

#include "gui/core/zf_scene_path.h"
#include "gui/gdiplus/zf_canvas_gdip.h"

#include "framework/graphics.h"
#include "framework/streams.h"
#include "framework/win.h"

#include <algorithm>
#include <memory>
#include <string>

namespace {

class GdipText : public GdipRunningTest {};

using TA = TzfTextAlign;
constexpr TA kNear = TA::zfTextAlignNear, kCenter = TA::zfTextAlignCenter, kFar = TA::zfTextAlignFar;

std::unique_ptr<TzfCanvasGdiPlus> TextCanvas(int AWidth, int AHeight, float ASize = 16,
                                             const WideString& AFamily = u"Verdana")
{
    auto canvas = std::make_unique<TzfCanvasGdiPlus>(AWidth, AHeight);
    canvas->Clear(0);
    canvas->Fill()->SetSolidColor(0xFF000000u);
    canvas->Font()->SetFamily(AFamily);
    canvas->Font()->SetSize(ASize);
    return canvas;
}

// The box of every pixel with some alpha; empty (right < left) when none.
struct TInk {
    int Left = 1 << 30, Top = 1 << 30, Right = -1, Bottom = -1;
    int Count = 0;
    int MaxAlpha = 0;
    bool Any() const { return Count > 0; }
};

TInk InkOf(const TzfCanvas& ACanvas)
{
    TInk ink;
    for (int y = 0; y < ACanvas.Height(); ++y)
        for (int x = 0; x < ACanvas.Width(); ++x) {
            const int alpha = int(ACanvas.BufferBits()[y * ACanvas.Width() + x] >> 24);
            if (alpha == 0) continue;
            ++ink.Count;
            ink.MaxAlpha = std::max(ink.MaxAlpha, alpha);
            ink.Left = std::min(ink.Left, x);
            ink.Top = std::min(ink.Top, y);
            ink.Right = std::max(ink.Right, x + 1);
            ink.Bottom = std::max(ink.Bottom, y + 1);
        }
    return ink;
}

// Pixels with alpha outside R grown by AMargin on every side.
int InkOutside(const TzfCanvas& ACanvas, const TzfRect& R, float AMargin)
{
    int outside = 0;
    for (int y = 0; y < ACanvas.Height(); ++y)
        for (int x = 0; x < ACanvas.Width(); ++x) {
            if ((ACanvas.BufferBits()[y * ACanvas.Width() + x] >> 24) == 0) continue;
            const bool in = x + 1 > R.left - AMargin && x < R.right + AMargin && y + 1 > R.top - AMargin &&
                            y < R.bottom + AMargin;
            if (!in) ++outside;
        }
    return outside;
}

std::string Box(const TzfRect& R) { return zfRectToString(R); }

} // namespace

// The families the forms use are there (the test prefix maps them to an
// installed font), and text in a family nobody has still shows, in GDI+'s
// generic sans-serif family, without a failure being recorded.
TEST_F(GdipText, FamiliesAreFoundOrFallBack)
{
    for (const char16_t* name : {u"Microsoft Sans Serif", u"Verdana", u"Arial", u"Tahoma"}) {
        SCOPED_TRACE(WideToUtf8(name));
        EXPECT_TRUE(TGPFontFamily(name).IsAvailable());
    }
    EXPECT_FALSE(TGPFontFamily(u"No Such Family Anywhere").IsAvailable());
    for (const char16_t* name : {u"Verdana", u"No Such Family Anywhere"}) {
        SCOPED_TRACE(WideToUtf8(name));
        auto canvas = TextCanvas(120, 40, 16, name);
        canvas->FillText(zfRect(5, 5, 115, 35), zfRect(5, 5, 115, 35), u"Hello", false, 1, kNear, kNear);
        EXPECT_GT(InkOf(*canvas).Count, 20);
        EXPECT_EQ(canvas->FirstStatus(), TGpStatus::Ok);
    }
}

// A canvas whose font was never changed finds its family when a text first
// needs it, whichever operation comes first: drawing, measuring or
// outlining. Each row starts on a canvas of its own that has
// done nothing else yet.
TEST_F(GdipText, AFreshCanvasFindsItsFamilyAtItsFirstText)
{
    const TzfRect box = zfRect(5, 5, 195, 45);
    struct FirstText {
        const char* name;
        void (*run)(TzfCanvasGdiPlus&, const TzfRect&);
    };
    const FirstText kFirst[] = {
        {"drawing", [](TzfCanvasGdiPlus& C, const TzfRect& R) {
             C.FillText(R, R, u"Hello", false, 1, kNear, kNear);
             EXPECT_GT(InkOf(C).Count, 20);
         }},
        {"measuring", [](TzfCanvasGdiPlus& C, const TzfRect& R) {
             TzfRect measured = R;
             C.MeasureText(measured, R, u"Hello", false, kNear, kNear);
             EXPECT_GT(measured.right - measured.left, 10) << Box(measured);
         }},
        {"outlining", [](TzfCanvasGdiPlus& C, const TzfRect& R) {
             TzfPathData path;
             EXPECT_TRUE(C.TextToPath(path, R, u"Hello", false, kNear, kNear));
             EXPECT_GT(path.Count(), 5);
         }},
    };
    for (const FirstText& first : kFirst) {
        SCOPED_TRACE(first.name);
        TzfCanvasGdiPlus canvas(200, 50);
        canvas.Clear(0);
        canvas.Fill()->SetSolidColor(0xFF000000u);
        first.run(canvas, box);
        EXPECT_EQ(canvas.FirstStatus(), TGpStatus::Ok);
    }
}

// Every drawn pixel lies inside the box MeasureText gives for the same
// layout, and the box is not much larger than the ink: for each alignment,
// with and without wrapping, across fonts and styles.
TEST_F(GdipText, InkStaysInsideTheMeasuredBox)
{
    struct Case {
        const char* name;
        const char16_t* text;
        float size;
        TzfFontStyle style;
        bool wrap;
        TA h, v;
    };
    const TzfFontStyle regular = TzfFontStyle::zfFontRegular, bold = TzfFontStyle::zfFontBold;
    const Case cases[] = {
        {"one line, top left", u"Install the databases", 14, regular, false, kNear, kNear},
        {"bold, centred vertically", u"Next >", 20, bold, false, kNear, kCenter},
        {"descenders and capitals", u"Pgjqy ÅÉÎ", 18, regular, false, kNear, kFar},
        {"wrapped, centred", u"Choose the folder of the product to install into", 13, regular, true, kCenter,
         kCenter},
        {"wrapped, bottom right", u"Copying databases, please wait", 15, bold, true, kFar, kFar},
    };
    const TzfRect layout = zfRect(10, 8, 170, 112);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto canvas = TextCanvas(180, 120, c.size);
        canvas->Font()->SetStyle(c.style);
        canvas->FillText(layout, layout, c.text, c.wrap, 1, c.h, c.v);
        // Without wrapping the measured layout has no width, so only a text
        // laid out from the left matches its drawn place.
        TzfRect box = layout;
        canvas->MeasureText(box, layout, c.text, c.wrap, c.h, c.v);
        const TInk ink = InkOf(*canvas);
        ASSERT_TRUE(ink.Any());
        // Wrapped lines are measured with the space they broke at, which
        // shifts centred and far lines by up to a space against the drawn
        // ones.
        const float margin = c.wrap ? c.size / 3 : 1;
        EXPECT_EQ(InkOutside(*canvas, box, margin), 0) << "measured " << Box(box) << " ink " << ink.Left << ","
                                                  << ink.Top << "," << ink.Right << "," << ink.Bottom;
        // The box hugs the ink: within a line's leading and a glyph's side
        // bearing.
        EXPECT_LE(ink.Left - box.left, c.size * 0.5f) << Box(box);
        EXPECT_LE(box.right - ink.Right, c.size * 0.5f) << Box(box);
        EXPECT_LE(ink.Top - box.top, c.size * 0.6f) << Box(box);
        EXPECT_LE(box.bottom - ink.Bottom, c.size * 0.6f) << Box(box);
    }
}

// The measured box sits where the alignment puts it inside the layout.
TEST_F(GdipText, AlignmentPlacesTheBox)
{
    const TzfRect layout = zfRect(20, 10, 220, 110);
    struct Case {
        TA h, v;
        const char* name;
    };
    const Case cases[] = {
        {kNear, kNear, "near near"},   {kCenter, kNear, "centre near"},   {kFar, kNear, "far near"},
        {kNear, kCenter, "near centre"}, {kCenter, kCenter, "centre centre"}, {kFar, kCenter, "far centre"},
        {kNear, kFar, "near far"},     {kCenter, kFar, "centre far"},     {kFar, kFar, "far far"},
    };
    auto canvas = TextCanvas(240, 120, 16);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TzfRect box = layout;
        canvas->MeasureText(box, layout, u"Wizard", true, c.h, c.v);
        ASSERT_GT(box.right - box.left, 20) << Box(box);
        const float cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
        const float tolerance = 3;
        switch (c.h) {
        case kNear: EXPECT_NEAR(box.left, layout.left, tolerance) << Box(box); break;
        case kCenter: EXPECT_NEAR(cx, 120, tolerance) << Box(box); break;
        case kFar: EXPECT_NEAR(box.right, layout.right, tolerance) << Box(box); break;
        }
        switch (c.v) {
        case kNear: EXPECT_NEAR(box.top, layout.top, tolerance) << Box(box); break;
        case kCenter: EXPECT_NEAR(cy, 60, tolerance) << Box(box); break;
        case kFar: EXPECT_NEAR(box.bottom, layout.bottom, tolerance) << Box(box); break;
        }
    }
}

// Wrapping breaks at words inside the layout's width; without it the text
// stays one line, as wide as it needs. The measured layout without
// wrapping has no width, also for an empty text, and trailing spaces count.
TEST_F(GdipText, WrappingAndMeasuredWidths)
{
    auto canvas = TextCanvas(10, 10, 16);
    const float line = canvas->TextHeight(u"Xg");
    ASSERT_GT(line, 10);
    ASSERT_LT(line, 30);
    const WideString text = u"one two three four five six";
    struct Case {
        const char* name;
        bool wrap;
        float width;
        int minLines, maxLines;
    };
    const Case cases[] = {
        {"no wrap in a narrow box", false, 60, 1, 1},
        {"wrap in a narrow box", true, 60, 4, 6},
        {"wrap in a wide box", true, 1000, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TzfRect box = zfRect(0, 0, c.width, 500);
        canvas->MeasureText(box, box, text, c.wrap, kNear, kNear);
        const int lines = int((box.bottom - box.top) / line + 0.5f);
        EXPECT_GE(lines, c.minLines) << Box(box);
        EXPECT_LE(lines, c.maxLines) << Box(box);
        if (c.wrap) {
            EXPECT_LE(box.right - box.left, c.width + 1) << Box(box);
        } else {
            EXPECT_GT(box.right - box.left, c.width) << Box(box);
        }
    }

    TzfRect empty = zfRect(10, 10, 200, 30);
    canvas->MeasureText(empty, empty, u"", false, kNear, kNear);
    EXPECT_EQ(Box(empty), "(10,10,10,30)");
    TzfRect shortText = zfRect(10, 10, 200, 30);
    canvas->MeasureText(shortText, shortText, u"ab", false, kNear, kNear);
    EXPECT_NEAR(shortText.left, 10, 4) << Box(shortText);
    EXPECT_GT(shortText.right, shortText.left + 5) << Box(shortText);
    EXPECT_GT(canvas->TextWidth(u"ab "), canvas->TextWidth(u"ab") + 2) << "a trailing space counts";
    EXPECT_EQ(canvas->TextWidth(u""), 0);
}

// Opacity reaches the glyphs; full opacity draws at 0.99. An empty text,
// no fill and a visual fill draw nothing; a fractional scale still draws.
TEST_F(GdipText, OpacityAndWhatDrawsNothing)
{
    struct Case {
        const char* name;
        float opacity;
        int minAlpha, maxAlpha;
    };
    const Case cases[] = {{"full opacity draws at 0.99", 1, 250, 253}, {"half", 0.5f, 125, 129}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto canvas = TextCanvas(200, 70, 48);
        canvas->Font()->SetStyle(TzfFontStyle::zfFontBold);
        canvas->FillText(zfRect(0, 0, 200, 70), zfRect(0, 0, 200, 70), u"IM", false, c.opacity, kNear, kNear);
        const TInk ink = InkOf(*canvas);
        EXPECT_GE(ink.MaxAlpha, c.minAlpha);
        EXPECT_LE(ink.MaxAlpha, c.maxAlpha);
    }

    struct Blank {
        const char* name;
        TzfBrushStyle style;
        const char16_t* text;
    };
    const Blank blanks[] = {{"empty text", TzfBrushStyle::zfBrushSolid, u""},
                            {"no fill", TzfBrushStyle::zfBrushNone, u"Text"},
                            {"visual fill", TzfBrushStyle::zfBrushVisual, u"Text"}};
    for (const Blank& b : blanks) {
        SCOPED_TRACE(b.name);
        auto canvas = TextCanvas(80, 30);
        canvas->Fill()->SetStyle(b.style);
        canvas->FillText(zfRect(0, 0, 80, 30), zfRect(0, 0, 80, 30), b.text, false, 1, kNear, kNear);
        EXPECT_FALSE(InkOf(*canvas).Any());
    }

    auto scaled = TextCanvas(200, 60);
    scaled->SetMatrix(TzfMatrix{1.5f, 0, 0, 0, 1.5f, 0, 0, 0, 1});
    scaled->FillText(zfRect(0, 0, 120, 40), zfRect(0, 0, 120, 40), u"Scaled", false, 1, kNear, kNear);
    const TInk ink = InkOf(*scaled);
    EXPECT_GT(ink.Right, 70) << "drawn one and a half times as wide";
}

// The outline of a text is closed contours of moves, lines and curves inside
// the box the text measures; nothing comes back for an empty text.
TEST_F(GdipText, TextToPathGivesClosedContoursInsideTheBox)
{
    auto canvas = TextCanvas(10, 10, 24);
    const TzfRect layout = zfRect(10, 10, 300, 60);
    for (const char16_t* text : {u"Ornel", u"a b", u"Øg%"}) {
        SCOPED_TRACE(WideToUtf8(text));
        TzfPathData path;
        ASSERT_TRUE(canvas->TextToPath(path, layout, text, false, kNear, kNear));
        TzfRect box = layout;
        canvas->MeasureText(box, layout, text, false, kNear, kNear);
        const auto& points = path.Points();
        ASSERT_FALSE(points.empty());
        int contours = 0;
        bool open = false;
        for (std::size_t i = 0; i < points.size(); ++i) {
            const TzfPathPoint& p = points[i];
            switch (p.Kind) {
            case TzfPathPointKind::zfPathPointMoveTo:
                EXPECT_FALSE(open) << "contour " << contours << " was not closed";
                open = true;
                ++contours;
                break;
            case TzfPathPointKind::zfPathPointClose:
                EXPECT_TRUE(open);
                open = false;
                break;
            case TzfPathPointKind::zfPathPointCurveTo:
                // A curve is three entries; no line follows to the end
                // point it just reached.
                EXPECT_TRUE(open) << "a curve outside a contour";
                ASSERT_LT(i + 2, points.size());
                if (i + 3 < points.size() && points[i + 3].Kind == TzfPathPointKind::zfPathPointLineTo) {
                    EXPECT_FALSE(points[i + 3].Point.x == points[i + 2].Point.x &&
                                 points[i + 3].Point.y == points[i + 2].Point.y);
                }
                i += 2;
                break;
            default:
                EXPECT_TRUE(open) << "a segment outside a contour";
                break;
            }
            // Outlines are laid out without the sixth of an em GDI+ pads
            // drawn and measured text with on the left, so a quarter em
            // of slack.
            if (p.Kind != TzfPathPointKind::zfPathPointClose) {
                EXPECT_GE(p.Point.x, box.left - 6) << Box(box);
                EXPECT_LE(p.Point.x, box.right + 6) << Box(box);
                EXPECT_GE(p.Point.y, box.top - 6) << Box(box);
                EXPECT_LE(p.Point.y, box.bottom + 6) << Box(box);
            }
        }
        EXPECT_FALSE(open) << "the last contour was not closed";
        EXPECT_GE(contours, 3);
    }

    TzfPathData untouched;
    untouched.MoveTo(zfPoint(1, 1));
    EXPECT_FALSE(canvas->TextToPath(untouched, layout, u"", false, kNear, kNear));
    EXPECT_EQ(untouched.Count(), 1);
}

// A font file read from a stream is taken into the canvas's own collection
// and text in its family draws; bytes that are no font are refused, the
// failure is kept, and text still draws in an installed family.
TEST_F(GdipText, FontsFromStreams)
{
    wchar_t folder[MAX_PATH];
    const UINT n = GetWindowsDirectoryW(folder, MAX_PATH);
    ASSERT_GT(n, 0u);
    TFileStream font(FromWin(folder, n) + u"\\Fonts\\tahoma.ttf", TFileMode::fmOpenRead);
    auto canvas = TextCanvas(120, 40, 16, u"Verdana");
    canvas->LoadFontFromStream(font);
    EXPECT_EQ(canvas->FirstStatus(), TGpStatus::Ok);
    canvas->Font()->SetFamily(u"Tahoma");
    canvas->FillText(zfRect(0, 0, 120, 40), zfRect(0, 0, 120, 40), u"Loaded", false, 1, kNear, kNear);
    EXPECT_GT(InkOf(*canvas).Count, 20);

    auto other = TextCanvas(120, 40, 16, u"Verdana");
    TMemoryStream garbage;
    const char bytes[] = "this is not a font file at all";
    garbage.WriteBuffer(bytes, sizeof bytes);
    garbage.SetPosition(0);
    other->LoadFontFromStream(garbage);
    EXPECT_NE(other->FirstStatus(), TGpStatus::Ok);
    other->Font()->SetFamily(u"Verdana");
    other->FillText(zfRect(0, 0, 120, 40), zfRect(0, 0, 120, 40), u"Still", false, 1, kNear, kNear);
    EXPECT_GT(InkOf(*other).Count, 20);
    TMemoryStream empty;
    other->LoadFontFromStream(empty);
}

// A printer canvas draws on the device context its framework canvas offers
// (here a memory device context standing in for a printer's: Wine has no
// printer without a print spooler); one whose framework canvas offers none
// draws nothing, yet still measures text on a scratch surface.
TEST_F(GdipText, PrinterCanvasOnADeviceContext)
{
    TMemoryDC memory(120, 40);
    ASSERT_TRUE(memory.Valid());
    HDC dc = memory.DC();
    const auto pixels = memory.Pixels();

    TBitmap frameworkBitmap;
    TCanvas* frameworkCanvas = frameworkBitmap.Canvas();
    frameworkCanvas->SetHandle(dc);
    {
        TzfCanvasGdiPlus printer(frameworkCanvas, 120, 40);
        ASSERT_TRUE(printer.HasGraphics());
        printer.Fill()->SetSolidColor(0xFFFF0000u);
        printer.FillRect(zfRect(0, 0, 40, 40), 0, 0, {}, 1, TzfCornerType::zfCornerRound);
        printer.Fill()->SetSolidColor(0xFFFFFFFFu);
        printer.FillText(zfRect(45, 0, 120, 40), zfRect(45, 0, 120, 40), u"Print", false, 1, kNear, kCenter);
    }
    GdiFlush();
    // A device context keeps colours, not necessarily alpha.
    int red = 0, lit = 0;
    for (int y = 2; y < 38; ++y)
        for (int x = 2; x < 38; ++x) red += (pixels[y * 120 + x] & 0xFFFFFF) == 0xFF0000;
    for (int y = 0; y < 40; ++y)
        for (int x = 45; x < 120; ++x) lit += (pixels[y * 120 + x] & 0xFFFFFF) != 0;
    EXPECT_EQ(red, 36 * 36);
    EXPECT_GT(lit, 20) << "the text reached the device context";

    frameworkCanvas->SetHandle(nullptr);
    TzfCanvasGdiPlus without(frameworkCanvas, 120, 40);
    EXPECT_FALSE(without.HasGraphics());
    without.Font()->SetSize(16);
    EXPECT_GT(without.TextWidth(u"Measured"), 30);
}

// A single line measures the same in a layout shorter than the line (a text
// box's content at a large font) as in a tall one: Wine's GDI+ drops a line
// that does not fit the layout's height, so a height-bound layout would
// measure such a line 0 wide and collapse a text box's caret, selection and
// clicks to its left.
TEST_F(GdipText, ALineMeasuresAsWideInAShortLayoutAsInATallOne)
{
    const WideString text = u"Hello World";
    auto canvas = TextCanvas(10, 10, 8, u"Tahoma");
    float previous = 0;
    for (int size = 8; size <= 48; ++size) {
        SCOPED_TRACE("size " + std::to_string(size));
        canvas->Font()->SetSize(static_cast<float>(size));
        // A text box 23 high whose content is inset by 3 on each side.
        TzfRect shortLayout = zfRect(3, 3, 300, 20);
        canvas->MeasureText(shortLayout, shortLayout, text, false, kNear, kCenter);
        TzfRect tall = zfRect(3, 3, 300, 1003);
        canvas->MeasureText(tall, tall, text, false, kNear, kCenter);
        EXPECT_GT(zfRectWidth(shortLayout), size * 3.0f) << Box(shortLayout);
        EXPECT_NEAR(zfRectWidth(shortLayout), zfRectWidth(tall), 0.5f) << Box(shortLayout) << " " << Box(tall);
        EXPECT_NEAR((shortLayout.top + shortLayout.bottom) / 2, 11.5f, 1.0f) << "centred on the short layout";
        EXPECT_GE(zfRectWidth(shortLayout), previous) << "wider as the font grows";
        previous = zfRectWidth(shortLayout);
        EXPECT_NEAR(canvas->TextWidth(text), zfRectWidth(tall), 0.5f);
    }
}

// Text is drawn inside the clip rectangle its caller gives: a wrapped text
// laid out taller than its clip shows no line below the clip, while the
// same text clipped to the whole canvas does. (Wine's GDI+ itself drops the
// lines that do not fit the layout, so the layout here is the tall one.)
TEST_F(GdipText, DrawnTextStaysInsideItsClip)
{
    const WideString text = u"one two three four five six seven eight nine ten";
    const TzfRect layout = zfRect(10, 10, 90, 190);
    const TzfRect box = zfRect(10, 10, 90, 40);
    struct Case {
        const char* name;
        TzfRect clip;
        bool inkBelow;
    };
    const Case cases[] = {
        {"clipped to its box", box, false},
        {"clipped to the whole canvas", zfRect(0, 0, 100, 200), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto canvas = TextCanvas(100, 200, 14);
        canvas->FillText(layout, c.clip, text, true, 1, kNear, kNear);
        const TInk ink = InkOf(*canvas);
        ASSERT_TRUE(ink.Any());
        EXPECT_EQ(ink.Bottom > box.bottom + 1, c.inkBelow) << "ink to row " << ink.Bottom;
        if (!c.inkBelow) { EXPECT_EQ(InkOutside(*canvas, box, 0), 0); }
    }
    // The surface's own clip is as before: a fill afterwards covers it all.
    auto canvas = TextCanvas(100, 200, 14);
    canvas->FillText(layout, box, text, true, 1, kNear, kNear);
    canvas->FillRect(zfRect(0, 0, 100, 200), 0, 0, AllCorners, 1, TzfCornerType::zfCornerRound);
    EXPECT_EQ(InkOf(*canvas).Count, 100 * 200);
}

// A line is drawn whole in a box that holds its measured glyph box: GDI+
// keeps a margin on the far side of the layout free as well as on the
// near one, and drops the last characters of a line measured to fit unless
// the canvas allows for it (a fitted path would lose its closing
// parenthesis). Each line is drawn in the
// box that ends where its measured box ends, and leaves the same ink as in
// a layout with room to spare; the far-aligned line in the box that
// starts where its glyphs start when measured near, less that margin.
TEST_F(GdipText, ALineDrawsWholeInTheBoxItMeasures)
{
    struct Case {
        const char16_t* family;
        float size;
        const char16_t* text;
    };
    const Case cases[] = {
        {u"Microsoft Sans Serif", 12, u"The program directory CAD Ornel 2.3 (C:\\...\\Temp\\Cad Ornel\\)"},
        {u"Tahoma", 11, u"Directory selected manually: (D:\\Databases)"},
        {u"Verdana", 20, u"Install (x)"},
    };
    for (const Case& c : cases) {
        for (TA align : {kNear, kFar}) {
            SCOPED_TRACE(std::string("size ") + std::to_string(c.size) + (align == kNear ? " near" : " far"));
            auto canvas = TextCanvas(700, 60, c.size, c.family);
            const TzfRect wide = zfRect(20, 5, 680, 55);
            TzfRect measured = wide;
            canvas->MeasureText(measured, measured, c.text, false, kNear, kCenter);
            const float inset = measured.left - wide.left;
            const float width = zfRectWidth(measured);
            ASSERT_GT(width, 20);
            TzfRect box = wide;
            if (align == kNear)
                box.right = measured.right;
            else
                box.left = box.right - inset - width;
            canvas->FillText(wide, wide, c.text, false, 1, align, kCenter);
            const TInk roomy = InkOf(*canvas);
            canvas->Clear(0);
            canvas->FillText(box, wide, c.text, false, 1, align, kCenter);
            const TInk fitted = InkOf(*canvas);
            ASSERT_TRUE(roomy.Any());
            EXPECT_EQ(fitted.Left, roomy.Left);
            EXPECT_EQ(fitted.Right, roomy.Right) << "box " << Box(box) << " measured " << Box(measured);
            EXPECT_EQ(fitted.Count, roomy.Count);
        }
    }
}
