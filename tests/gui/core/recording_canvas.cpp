// recording_canvas.cpp - the recording canvas and the test codec.
//
// [SECTION] Value texts
// [SECTION] The canvas
// [SECTION] The test codec

#include "tests/gui/core/recording_canvas.h"

#include "framework/exceptions.h"

#include <cmath>
#include <cstring>

// ---------------------------------------------------------------- [SECTION] Value texts

std::string Num(float AValue) { return WideToUtf8(zfFloatToStr(AValue)); }

std::string Pt(const TzfPoint& P) { return zfPointToString(P); }

std::string Rc(const TzfRect& R) { return zfRectToString(R); }

// Trailing spaces are cut so that expected log lines don't have to carry them.
std::string PathText(const TzfPathData& APath)
{
    std::string text = APath.GetPathString();
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

static std::string Flag(bool A) { return A ? "true" : "false"; }

static std::string Align(TzfTextAlign A) { return WideToUtf8(TzfTextAlignInfo().Name(static_cast<int>(A))); }

// The set of corners is logged as its bit mask in decimal.
static std::string Corners(TzfCorners A) { return std::to_string(A.Bits()); }

static std::string Polygon(const TzfPolygon& APoints)
{
    std::string text;
    // The separator goes before each point but the first. An empty polygon gives empty text, which
    // leaves two spaces in a row in its log line.
    for (const TzfPoint& p : APoints) text += (text.empty() ? "" : " ") + Pt(p);
    return text;
}

static std::string MatrixText(const TzfMatrix& M)
{
    std::string text;
    for (int i = 0; i < 9; ++i) text += (i ? "," : "") + Num(M.At(i / 3, i % 3));
    return "[" + text + "]";
}

// ---------------------------------------------------------------- [SECTION] The canvas

TRecordingCanvas::TRecordingCanvas(std::int32_t AWidth, std::int32_t AHeight)
    : TzfCanvas(AWidth, AHeight, TzfBuffering::zfBuffered)
{
}

TRecordingCanvas::TRecordingCanvas(TzfBitmap& ABitmap) : TzfCanvas(ABitmap) {}

TRecordingCanvas::TRecordingCanvas(TCanvas* ACanvas, std::int32_t AWidth, std::int32_t AHeight)
    : TzfCanvas(ACanvas, AWidth, AHeight)
{
}

// Returns the logged lines that start with the prefix, in call order. The match is on plain text,
// so "Draw" finds lines, rectangles and bitmaps alike, and an empty prefix returns the whole log.
std::vector<std::string> TRecordingCanvas::Calls(const std::string& APrefix) const
{
    std::vector<std::string> found;
    for (const std::string& line : Log)
        if (line.compare(0, APrefix.size(), APrefix) == 0) found.push_back(line);
    return found;
}

void TRecordingCanvas::SetMatrix(const TzfMatrix& M)
{
    // The base class gets the matrix too, because DrawBitmap reads Matrix() to place its pixels.
    TzfCanvas::SetMatrix(M);
    Record("SetMatrix " + MatrixText(M));
}

// Logs the factor as passed, not the product with the current matrix.
void TRecordingCanvas::MultyMatrix(const TzfMatrix& M) { Record("MultyMatrix " + MatrixText(M)); }

bool TRecordingCanvas::BeginScene()
{
    Record("BeginScene");
    // Reports success so that a caller which checks the result goes on to draw.
    return true;
}

void TRecordingCanvas::EndScene() { Record("EndScene"); }

void TRecordingCanvas::FontChanged(TObject*) { Record("FontChanged"); }

std::uint32_t TRecordingCanvas::SaveCanvas()
{
    // The number only goes up and is not handed back on restore, so nested or repeated saves on
    // one canvas can be told apart in the log.
    const std::int32_t state = FNextState++;
    Record("SaveCanvas " + std::to_string(state));
    return SaveState(state);
}

void TRecordingCanvas::RestoreCanvas(std::uint32_t AState)
{
    // Logged before the state is restored, so the call shows up even if restoring throws.
    Record("RestoreCanvas " + std::to_string(AState));
    RestoreState(static_cast<std::int32_t>(AState));
}

void TRecordingCanvas::SetClipRects(const std::vector<TzfRect>& ARects)
{
    std::string text;
    // Each rectangle brings its own leading space, so an empty list logs the bare method name.
    for (const TzfRect& r : ARects) text += " " + Rc(r);
    Record("SetClipRects" + text);
}

void TRecordingCanvas::IntersectClipRect(const TzfRect& R) { Record("IntersectClipRect " + Rc(R)); }

void TRecordingCanvas::ExcludeClipRect(const TzfRect& R) { Record("ExcludeClipRect " + Rc(R)); }

void TRecordingCanvas::ResetClipRect() { Record("ResetClipRect"); }

void TRecordingCanvas::DrawLine(const TzfPoint& P1, const TzfPoint& P2, float AOpacity)
{
    Record("DrawLine " + Pt(P1) + " " + Pt(P2) + " " + Num(AOpacity));
}

void TRecordingCanvas::FillRect(const TzfRect& R, float AXRadius, float AYRadius, TzfCorners ACorners,
                                float AOpacity, TzfCornerType ACornerType)
{
    // Tests compare whole lines, so the order of the values and the single spaces are a fixed
    // format; changing them breaks the expected strings. DrawRect uses the same order.
    Record("FillRect " + Rc(R) + " " + Num(AXRadius) + " " + Num(AYRadius) + " " + Corners(ACorners) + " "
           + Num(AOpacity) + " " + std::to_string(static_cast<int>(ACornerType)));
}

void TRecordingCanvas::DrawRect(const TzfRect& R, float AXRadius, float AYRadius, TzfCorners ACorners,
                                float AOpacity, TzfCornerType ACornerType)
{
    Record("DrawRect " + Rc(R) + " " + Num(AXRadius) + " " + Num(AYRadius) + " " + Corners(ACorners) + " "
           + Num(AOpacity) + " " + std::to_string(static_cast<int>(ACornerType)));
}

void TRecordingCanvas::FillEllipse(const TzfRect& R, float AOpacity) { Record("FillEllipse " + Rc(R) + " " + Num(AOpacity)); }

void TRecordingCanvas::DrawEllipse(const TzfRect& R, float AOpacity) { Record("DrawEllipse " + Rc(R) + " " + Num(AOpacity)); }

bool TRecordingCanvas::PtInPath(const TzfPoint& P, const TzfRect& R, TzfPathData& APath)
{
    Record("PtInPath " + Pt(P) + " " + Rc(R) + " " + PathText(APath));
    // No geometry is tested: every point counts as outside the path.
    return false;
}

void TRecordingCanvas::FillPath(TzfPathData& APath, const TzfRect& R, float AOpacity)
{
    Record("FillPath " + Rc(R) + " " + Num(AOpacity) + " " + PathText(APath));
    // Thrown after the line is logged, so a test can see that the call was made and then check how
    // the caller copes with the failure.
    if (FailPaths) throw Exception(u"Drawing failed");
}

void TRecordingCanvas::DrawPath(TzfPathData& APath, const TzfRect& R, float AOpacity)
{
    Record("DrawPath " + Rc(R) + " " + Num(AOpacity) + " " + PathText(APath));
    if (FailPaths) throw Exception(u"Drawing failed");
}

// Unlike most calls here, this one also paints when there is a target bitmap, so tests can check
// where pixels land. It copies the nearest source pixel as it is: opacity and the speed flag are
// logged but don't affect the result.
void TRecordingCanvas::DrawBitmap(TzfBitmap& ABitmap, const TzfRect& ASrc, const TzfRect& ADst, float AOpacity,
                                  bool AHighSpeed)
{
    Record("DrawBitmap " + Rc(ASrc) + " " + Rc(ADst) + " " + Num(AOpacity) + " " + Flag(AHighSpeed));
    TzfBitmap* target = Bitmap();
    // An empty or inverted destination has to stop here because its width and height are divisors
    // below.
    if (!target || zfRectWidth(ADst) <= 0 || zfRectHeight(ADst) <= 0) return;
    // Each target pixel centre goes back through the matrix into Dst, then
    // into Src, and takes the source pixel it lands on.
    TzfMatrix inverse = Matrix();
    zfInvertMatrix(inverse);
    for (std::int32_t y = 0; y < target->Height(); ++y)
        for (std::int32_t x = 0; x < target->Width(); ++x) {
            const TzfPoint q = zfPointFromVector(zfVectorTransform(zfVector(x + 0.5f, y + 0.5f), inverse));
            // Left and top belong to the destination, right and bottom don't, so two adjoining
            // bitmaps don't both claim a pixel on the shared edge.
            if (q.x < ADst.left || q.x >= ADst.right || q.y < ADst.top || q.y >= ADst.bottom) continue;
            // With a source 2 wide drawn 4 wide from 0, target pixel 1 has its centre at 1.5,
            // giving 1.5 / 4 * 2 = 0.75 and column 0; pixel 2 gives 1.25 and column 1.
            const float sx = ASrc.left + (q.x - ADst.left) / zfRectWidth(ADst) * zfRectWidth(ASrc);
            const float sy = ASrc.top + (q.y - ADst.top) / zfRectHeight(ADst) * zfRectHeight(ASrc);
            // floor and not a bare cast, since a cast would pull -0.5 up to column 0 when the
            // source rectangle starts below zero.
            target->SetPixels(x, y, ABitmap.GetPixels(static_cast<std::int32_t>(std::floor(sx)),
                                                      static_cast<std::int32_t>(std::floor(sy))));
        }
}

void TRecordingCanvas::DrawThumbnail(TzfBitmap& ABitmap, float AWidth, float AHeight)
{
    Record("DrawThumbnail " + Num(AWidth) + " " + Num(AHeight));
    TzfBitmap* target = Bitmap();
    // The bitmap's width divides in the next step and the resulting scale divides in the loop, so
    // neither may be zero.
    if (!target || ABitmap.Width() <= 0 || AWidth <= 0) return;
    // One scale, taken from the width, serves both directions and keeps the proportions; the
    // height passed in is only logged. A bitmap 100 wide shown 50 wide has scale 0.5, so target
    // column 10 reads source column 10.5 / 0.5 = 21.
    const float scale = AWidth / ABitmap.Width();
    for (std::int32_t y = 0; y < target->Height(); ++y)
        for (std::int32_t x = 0; x < target->Width(); ++x) {
            const float sx = (x + 0.5f) / scale, sy = (y + 0.5f) / scale;
            // Target pixels beyond the scaled picture keep what they had.
            if (sx >= ABitmap.Width() || sy >= ABitmap.Height()) continue;
            target->SetPixels(x, y, ABitmap.GetPixels(static_cast<std::int32_t>(sx), static_cast<std::int32_t>(sy)));
        }
}

void TRecordingCanvas::FillPolygon(const TzfPolygon& APoints, float AOpacity)
{
    Record("FillPolygon " + Polygon(APoints) + " " + Num(AOpacity));
    // The base version runs after the line is logged, so whatever it calls on this canvas is
    // recorded below the polygon's own line.
    TzfCanvas::FillPolygon(APoints, AOpacity);
}

void TRecordingCanvas::DrawPolygon(const TzfPolygon& APoints, float AOpacity)
{
    Record("DrawPolygon " + Polygon(APoints) + " " + Num(AOpacity));
    TzfCanvas::DrawPolygon(APoints, AOpacity);
}

void TRecordingCanvas::FillText(const TzfRect& R, const TzfRect& AClip, const WideString& AText, bool AWordWrap,
                                float AOpacity, TzfTextAlign AHAlign, TzfTextAlign AVAlign)
{
    // The text goes in unquoted, so spaces inside it look like field separators; compare the whole
    // line and don't split it.
    Record("FillText " + Rc(R) + " " + Rc(AClip) + " " + WideToUtf8(AText) + " " + Flag(AWordWrap) + " "
           + Num(AOpacity) + " " + Align(AHAlign) + " " + Align(AVAlign));
}

void TRecordingCanvas::MeasureText(TzfRect& R, const TzfRect& AClip, const WideString& AText, bool AWordWrap,
                                   TzfTextAlign AHAlign, TzfTextAlign AVAlign)
{
    // Must come before R is overwritten, so that the log shows the rectangle the caller passed.
    Record("MeasureText " + Rc(R) + " " + Rc(AClip) + " " + WideToUtf8(AText) + " " + Flag(AWordWrap) + " "
           + Align(AHAlign) + " " + Align(AVAlign));
    // Made-up metrics keep layouts the same on every machine: the width is CharWidth per UTF-16
    // unit, the height one LineHeight. Wrapping, clip and alignment don't change the result, and
    // an empty text measures zero both ways.
    R = zfRect(R.left, R.top, R.left + CharWidth * static_cast<float>(AText.size()),
               R.top + (AText.empty() ? 0 : LineHeight));
}

bool TRecordingCanvas::TextToPath(TzfPathData&, const TzfRect& R, const WideString& AText, bool AWordWrap,
                                  TzfTextAlign AHAlign, TzfTextAlign AVAlign)
{
    Record("TextToPath " + Rc(R) + " " + WideToUtf8(AText) + " " + Flag(AWordWrap) + " " + Align(AHAlign) + " "
           + Align(AVAlign));
    // False with the path left untouched, so a caller gets no outline to work with.
    return false;
}

// ---------------------------------------------------------------- [SECTION] The test codec

WideString TTestFilter::LastFormat;
// Static, so shared by all filters and kept until the next save overwrites it; read it right after
// the save under test.
WideString TTestFilter::LastParams;

static const char kMagic[4] = {'Z', 'R', 'A', 'W'};

// Builds the picture as the four magic bytes, a length byte, the format name, width, height and
// then the pixels. A 2 by 1 picture named "zraw" takes 4 + 1 + 4 + 8 + 8 = 25 bytes. The pixel
// count is not compared with the sides, so a test can also build a picture that claims more than
// it holds.
std::vector<std::uint8_t> ZrawPicture(const std::string& AFormat, std::int32_t AWidth, std::int32_t AHeight,
                                      const std::vector<TzfColor>& APixels)
{
    std::vector<std::uint8_t> bytes(kMagic, kMagic + 4);
    // One byte holds the length, so the name must not exceed 255 bytes.
    bytes.push_back(static_cast<std::uint8_t>(AFormat.size()));
    bytes.insert(bytes.end(), AFormat.begin(), AFormat.end());
    auto put32 = [&bytes](std::uint32_t A) {
        // Lowest byte first, whatever the machine: 0x11223344 is written as 44 33 22 11.
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(A >> (8 * i)));
    };
    put32(static_cast<std::uint32_t>(AWidth));
    put32(static_cast<std::uint32_t>(AHeight));
    for (TzfColor c : APixels) put32(c);
    return bytes;
}

// The header; false when it is not there.
static bool ReadHeader(TStream& AStream, std::int32_t& AWidth, std::int32_t& AHeight)
{
    char magic[4];
    std::uint8_t length;
    if (AStream.Read(magic, 4) != 4 || std::memcmp(magic, kMagic, 4) != 0) return false;
    // Checking for the name and both sides up front keeps the seek and the read below inside the
    // data, so a cut-off header gives false.
    if (AStream.Read(&length, 1) != 1 || AStream.Remaining() < length + 8) return false;
    AStream.Seek(length, TSeekOrigin::soCurrent);
    std::uint8_t b[8];
    AStream.ReadBuffer(b, 8);
    // The top byte is widened to unsigned before the shift, since 128 or more shifted by 24
    // doesn't fit an int. A side can still come out negative, which callers have to check.
    AWidth = static_cast<std::int32_t>(b[0] | b[1] << 8 | b[2] << 16 | std::uint32_t(b[3]) << 24);
    AHeight = static_cast<std::int32_t>(b[4] | b[5] << 8 | b[6] << 16 | std::uint32_t(b[7]) << 24);
    return true;
}

TzfPoint TTestFilter::GetImageSize(const WideString& AFileName)
{
    TFileStream file(AFileName, TFileMode::fmOpenRead);
    std::int32_t w = 0, h = 0;
    // Reads just the header, so the size is reported even when the pixels are missing; a zero size
    // means there was no header.
    if (!ReadHeader(file, w, h)) return {0, 0};
    return zfPoint(static_cast<float>(w), static_cast<float>(h));
}

bool TTestFilter::LoadFromFile(const WideString& AFileName, float, TzfBitmap& ABitmap)
{
    TFileStream file(AFileName, TFileMode::fmOpenRead);
    return LoadFromStream(file, ABitmap);
}

bool TTestFilter::LoadThumbnailFromFile(const WideString& AFileName, float, float, bool, TzfBitmap& ABitmap)
{
    // The requested size is ignored, so the thumbnail is the full picture.
    return LoadFromFile(AFileName, 0, ABitmap);
}

bool TTestFilter::SaveToFile(const WideString& AFileName, TzfBitmap& ABitmap, const WideString& AParams)
{
    TFileStream file(AFileName, TFileMode::fmCreate);
    // The format is fixed and not taken from the file's extension, so LastFormat reads "zraw"
    // after a save to a file.
    return SaveToStream(file, ABitmap, u"zraw", AParams);
}

bool TTestFilter::LoadFromStream(TStream& AStream, TzfBitmap& ABitmap)
{
    std::int32_t w, h;
    // The order matters: w and h are unset if the header fails, and the short circuit keeps them
    // from being read then.
    if (!ReadHeader(AStream, w, h) || w < 1 || h < 1) return false;
    // The pixels must be there before the block is made: a few bytes that
    // claim a huge size must not cost a huge allocation.
    // Two 31-bit sides make at most 62 bits of pixels, which fit; four bytes
    // each might not, so the bytes there are counted in pixels instead.
    const std::int64_t pixels = std::int64_t(w) * h;
    // A 2 by 2 picture needs 4 pixels; with 15 bytes left, 15 / 4 = 3 and it is refused. Every
    // refusal comes before SetSize, so the caller's bitmap is unchanged. Extra bytes after the
    // pixels are allowed.
    if (AStream.Remaining() / 4 < pixels) return false;
    ABitmap.SetSize(w, h); // a size beyond the bitmap's limits throws here
    // The check above bounds the pixels by the bytes left, so times four can't overflow. The bytes
    // go straight into memory, which matches the stored order on a little-endian machine.
    AStream.ReadBuffer(ABitmap.Bits(), pixels * 4);
    return true;
}

bool TTestFilter::SaveToStream(TStream& AStream, TzfBitmap& ABitmap, const WideString& AFormat,
                               const WideString& AParams)
{
    LastFormat = AFormat;
    LastParams = AParams;
    // A bitmap without pixel memory gives a count of 0, so the range below is empty and just the
    // header is written.
    const std::int64_t n = ABitmap.Bits() ? std::int64_t(ABitmap.Width()) * ABitmap.Height() : 0;
    const auto bytes = ZrawPicture(WideToUtf8(AFormat), ABitmap.Width(), ABitmap.Height(),
                                   std::vector<TzfColor>(ABitmap.Bits(), ABitmap.Bits() + n));
    AStream.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    return true;
}

// Keeps the current default classes before the body replaces them, so code that creates canvases
// or filters through the defaults gets the recording ones while this object lives.
TUseTestClasses::TUseTestClasses()
    : FCanvas(DefaultCanvasClass), FPrinter(DefaultPrinterCanvasClass), FFilter(DefaultFilterClass)
{
    DefaultCanvasClass = zfCanvasClassOf<TRecordingCanvas>();
    DefaultPrinterCanvasClass = zfCanvasClassOf<TRecordingCanvas>();
    DefaultFilterClass = zfFilterClassOf<TTestFilter>();
}

// Puts back what the constructor found, so nested objects must end in reverse order, as scoped
// locals do.
TUseTestClasses::~TUseTestClasses()
{
    DefaultCanvasClass = FCanvas;
    DefaultPrinterCanvasClass = FPrinter;
    DefaultFilterClass = FFilter;
}
