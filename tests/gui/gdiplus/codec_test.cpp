// The image codec on Wine's GDI+: the COM stream GDI+ reads and writes
// through, the unit's start making the codec the default, round trips of
// every format Wine writes correctly, format names and extensions, the
// quality parameter, turning and thumbnails. Wine's known gaps (GIF saving,
// JPEG quality) are skipped by name.
//
// [SECTION] The codec
// [SECTION] Pictures read from forms
#include "tests/gui/gdiplus/gdip_test_util.h"

#include "gui/core/zf_scene_bitmap.h"
#include "gui/gdiplus/zf_canvas_gdip.h"
#include "tests/support/test_support.h"

#include "framework/streams.h"
#include "framework/win.h"

#include <cstring>
#include <memory>

namespace {

class GdipCodec : public GdipRunningTest {
protected:
    void SetUp() override
    {
        GdipRunningTest::SetUp();
        DefaultCanvasClass = zfCanvasClassOf<TzfCanvasGdiPlus>();
        DefaultFilterClass = zfFilterClassOf<TzfFilterGdiPlus>();
    }
    void TearDown() override
    {
        DefaultCanvasClass = nullptr;
        DefaultFilterClass = nullptr;
    }
};

// Opaque blocks of 16 x 16 pixels in four colours, aligned with JPEG's
// blocks; optionally a translucent bottom row (premultiplied).
std::unique_ptr<TzfBitmap> Pattern(int AWidth, int AHeight, bool ATranslucentRow = false)
{
    auto bitmap = std::make_unique<TzfBitmap>(AWidth, AHeight);
    const std::uint32_t colours[] = {0xFFE00000u, 0xFF00C000u, 0xFF0000E0u, 0xFFF0F0F0u};
    for (int y = 0; y < AHeight; ++y)
        for (int x = 0; x < AWidth; ++x) bitmap->SetPixels(x, y, colours[((x / 16) + 2 * (y / 16)) % 4]);
    if (ATranslucentRow)
        for (int x = 0; x < AWidth; ++x) bitmap->SetPixels(x, AHeight - 1, 0x80400000u);
    return bitmap;
}

// Pixels differing from the other bitmap's by more than ATolerance in a
// channel; -1 when the sizes differ. With ABlockCores only the middle 8 x 8
// of each 16 x 16 block counts: JPEG keeps colour at half resolution, so
// block edges bleed.
int Differing(const TzfBitmap& A, const TzfBitmap& B, int ATolerance, bool ABlockCores = false)
{
    if (A.Width() != B.Width() || A.Height() != B.Height()) return -1;
    int off = 0;
    for (int i = 0; i < A.Width() * A.Height(); ++i) {
        const int x = i % A.Width() % 16, y = i / A.Width() % 16;
        if (ABlockCores && (x < 4 || x > 11 || y < 4 || y > 11)) continue;
        for (int shift = 0; shift < 32; shift += 8)
            if (std::abs(int((A.Bits()[i] >> shift) & 0xFF) - int((B.Bits()[i] >> shift) & 0xFF)) > ATolerance) {
                ++off;
                break;
            }
    }
    return off;
}

std::string Head(const TMemoryStream& AStream, std::size_t ACount)
{
    const auto& bytes = AStream.Bytes();
    return std::string(bytes.begin(), bytes.begin() + std::min(ACount, bytes.size()));
}

// A stream whose every operation throws, as a failing device would.
class TFailingStream : public TStream {
public:
    std::int64_t Read(void*, std::int64_t) override { throw EReadError(u"read failed"); }
    std::int64_t Write(const void*, std::int64_t) override { throw EWriteError(u"write failed"); }
    std::int64_t Seek(std::int64_t, TSeekOrigin) override { throw EStreamError(u"seek failed"); }
};

// A memory stream that says when it goes.
class TWatchedStream : public TMemoryStream {
public:
    explicit TWatchedStream(bool& AGone) : FGone(AGone) {}
    ~TWatchedStream() override { FGone = true; }

private:
    bool& FGone;
};

} // namespace

// ---------------------------------------------------------------- [SECTION] The codec

// The COM stream reports the stream's size and kind, seeks only from the
// three origins, turns every failure of the stream into a status, copies
// in chunks, and frees only a stream it owns when its last reference goes.
TEST_F(GdipCodec, StreamAdapter)
{
    TMemoryStream memory;
    memory.WriteBuffer("0123456789", 10);
    memory.SetPosition(3);
    TStreamAdapterRef ref(memory);
    IStream* s = ref.Get();

    STATSTG stat;
    ASSERT_EQ(s->Stat(&stat, STATFLAG_NONAME), S_OK);
    EXPECT_EQ(stat.type, DWORD(STGTY_STREAM));
    EXPECT_EQ(stat.cbSize.QuadPart, 10u);
    EXPECT_EQ(stat.grfLocksSupported, DWORD(LOCK_WRITE));
    EXPECT_EQ(s->Stat(nullptr, 0), S_OK);

    LARGE_INTEGER move{};
    ULARGE_INTEGER position{};
    move.QuadPart = 2;
    EXPECT_EQ(s->Seek(move, 3, &position), STG_E_INVALIDFUNCTION);
    EXPECT_EQ(memory.Position(), 3);
    EXPECT_EQ(s->Seek(move, STREAM_SEEK_CUR, &position), S_OK);
    EXPECT_EQ(position.QuadPart, 5u);
    char buffer[8] = {};
    ULONG read = 0;
    EXPECT_EQ(s->Read(buffer, 3, &read), S_OK);
    EXPECT_EQ(std::string(buffer, read), "567");
    EXPECT_EQ(s->Read(nullptr, 3, &read), STG_E_INVALIDPOINTER);
    EXPECT_EQ(s->Write(nullptr, 3, nullptr), STG_E_INVALIDPOINTER);

    ULARGE_INTEGER size{};
    size.QuadPart = 4;
    EXPECT_EQ(s->SetSize(size), S_OK);
    EXPECT_EQ(memory.Size(), 4);
    IStream* clone = reinterpret_cast<IStream*>(1);
    EXPECT_EQ(s->Clone(&clone), E_NOTIMPL);
    EXPECT_EQ(clone, nullptr);
    EXPECT_EQ(s->Revert(), STG_E_REVERTED);
    EXPECT_EQ(s->Commit(0), S_OK);
    EXPECT_EQ(s->LockRegion(size, size, 0), STG_E_INVALIDFUNCTION);
    IUnknown* unknown = nullptr;
    ASSERT_EQ(s->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)), S_OK);
    unknown->Release();

    // Copying into another adapter, from the position to the end.
    TMemoryStream target;
    TStreamAdapterRef targetRef(target);
    move.QuadPart = 1;
    s->Seek(move, STREAM_SEEK_SET, nullptr);
    ULARGE_INTEGER all{}, copiedIn{}, copiedOut{};
    all.QuadPart = 100;
    EXPECT_EQ(s->CopyTo(targetRef.Get(), all, &copiedIn, &copiedOut), S_OK);
    EXPECT_EQ(copiedIn.QuadPart, 3u);
    EXPECT_EQ(copiedOut.QuadPart, 3u);
    EXPECT_EQ(Head(target, 10), "123");

    TFailingStream failing;
    TStreamAdapterRef bad(failing);
    EXPECT_EQ(bad.Get()->Read(buffer, 3, &read), S_FALSE);
    EXPECT_EQ(read, 0u);
    EXPECT_EQ(bad.Get()->Write(buffer, 3, nullptr), STG_E_CANTSAVE);
    EXPECT_EQ(bad.Get()->Seek(move, STREAM_SEEK_SET, nullptr), STG_E_INVALIDPOINTER);
    EXPECT_EQ(bad.Get()->Stat(&stat, 0), E_UNEXPECTED);
    EXPECT_EQ(bad.Get()->SetSize(size), E_UNEXPECTED);

    bool gone = false;
    auto* owned = new TWatchedStream(gone);
    TMyStreamAdapter* adapter = TMyStreamAdapter::Create(*owned, TStreamOwnership::soOwned);
    adapter->AddRef();
    adapter->Release();
    EXPECT_FALSE(gone);
    adapter->Release();
    EXPECT_TRUE(gone);
}

// The unit's start makes this codec the default, and TzfBitmap's stored
// picture goes through it: JPEG at quality 100 when every pixel is opaque,
// PNG as soon as one is not.
TEST(GdipCodecStart, DefaultFilterAndStoredPictures)
{
    FinalizeZfCanvasGdip();
    FreeGDIP();
    DefaultFilterClass = nullptr;
    DefaultCanvasClass = nullptr;
    ASSERT_EQ(InitializeZfCanvasGdip(), TGdipStartResult::zfGdipStarted);
    EXPECT_EQ(DefaultFilterClass, zfFilterClassOf<TzfFilterGdiPlus>());
    EXPECT_EQ(TzfFilterGdiPlus().GetFileTypes(), u"*.bmp;*.jpg;*.jpeg;*.png;*.tif;*.tiff;*.gif;*.ico;*.jps");

    struct Case {
        const char* name;
        bool translucent;
        std::string signature;
    };
    const Case cases[] = {{"opaque as JPEG", false, "\xFF\xD8"}, {"translucent as PNG", true, "\x89PNG"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto bitmap = Pattern(32, 32, c.translucent);
        TMemoryStream stored;
        bitmap->SaveToStream(stored);
        EXPECT_EQ(Head(stored, c.signature.size()), c.signature);
        stored.SetPosition(0);
        TzfBitmap loaded(stored);
        EXPECT_EQ(loaded.Width(), 32);
        EXPECT_EQ(loaded.Height(), 32);
        EXPECT_EQ(Differing(*bitmap, loaded, c.translucent ? 1 : 24, !c.translucent), 0);
    }
    FinalizeZfCanvasGdip();
    DefaultFilterClass = nullptr;
    DefaultCanvasClass = nullptr;
}

// Every format Wine writes correctly reads back as written: the lossless
// ones to within premultiplication's rounding, JPEG close on its blocks.
TEST_F(GdipCodec, RoundTrips)
{
    struct Case {
        const char* format;
        bool translucent;
        int tolerance;
        int allowedOff;
        const char* signature;
    };
    const Case cases[] = {
        {"png", true, 1, 0, "\x89PNG"},
        {"bmp", false, 0, 0, "BM"},
        {"tiff", true, 1, 0, nullptr},
        {"jpeg", false, 24, 0, "\xFF\xD8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        auto bitmap = Pattern(48, 32, c.translucent);
        TzfFilterGdiPlus filter;
        TMemoryStream stream;
        stream.WriteBuffer("lead", 4);   // written at the stream's position
        ASSERT_TRUE(filter.SaveToStream(stream, *bitmap, Utf8ToWide(c.format), u""));
        EXPECT_EQ(Head(stream, 4), "lead");
        TMemoryStream picture;
        picture.WriteBuffer(stream.Bytes().data() + 4, stream.Size() - 4);
        picture.SetPosition(0);
        if (c.signature) {
            EXPECT_EQ(Head(picture, std::strlen(c.signature)), c.signature);
        }
        TzfBitmap loaded(1, 1);
        ASSERT_TRUE(filter.LoadFromStream(picture, loaded));
        EXPECT_LE(Differing(*bitmap, loaded, c.tolerance, std::strcmp(c.format, "jpeg") == 0), c.allowedOff);
    }
}

// Wine's GIF encoder reports success but writes a file that does not read
// back; on Windows the palette keeps these four colours exactly.
TEST_F(GdipCodec, GifRoundTrip)
{
    if (RunningOnWine()) GTEST_SKIP() << "Wine's GDI+ writes GIF files that do not read back";
    auto bitmap = Pattern(16, 16);
    TzfFilterGdiPlus filter;
    TMemoryStream stream;
    ASSERT_TRUE(filter.SaveToStream(stream, *bitmap, u"gif", u""));
    EXPECT_EQ(Head(stream, 6), "GIF89a");
    stream.SetPosition(0);
    TzfBitmap loaded(1, 1);
    ASSERT_TRUE(filter.LoadFromStream(stream, loaded));
    EXPECT_EQ(Differing(*bitmap, loaded, 0), 0);
}

// Wine's JPEG encoder ignores the quality; on Windows a low quality writes
// a smaller file.
TEST_F(GdipCodec, JpegQualityChangesTheFile)
{
    if (RunningOnWine()) GTEST_SKIP() << "Wine's GDI+ ignores the JPEG quality";
    auto bitmap = Pattern(64, 64);
    TzfFilterGdiPlus filter;
    TMemoryStream best, worst;
    ASSERT_TRUE(filter.SaveToStream(best, *bitmap, u"jpeg", u"quality=100"));
    ASSERT_TRUE(filter.SaveToStream(worst, *bitmap, u"jpeg", u"quality=5"));
    EXPECT_LT(worst.Size(), best.Size());
}

// Format names and extensions choose the encoder in any case; an unknown
// name writes PNG to a stream, an unknown extension writes no file. A
// quality that is no integer stops the save before anything is written;
// other parameters are ignored.
TEST_F(GdipCodec, FormatsExtensionsAndParameters)
{
    auto bitmap = Pattern(16, 16);
    TzfFilterGdiPlus filter;
    struct Named {
        const char16_t* format;
        const char* signature;
    };
    const Named names[] = {{u"JPG", "\xFF\xD8"},  {u"jps", "\xFF\xD8"}, {u"Png", "\x89PNG"},
                           {u"BMP", "BM"},         {u"tif", "II*"},     {u"no such format", "\x89PNG"}};
    for (const Named& n : names) {
        SCOPED_TRACE(WideToUtf8(n.format));
        TMemoryStream stream;
        EXPECT_TRUE(filter.SaveToStream(stream, *bitmap, n.format, u""));
        EXPECT_EQ(Head(stream, std::strlen(n.signature)), n.signature);
    }

    TTempFolder folder;
    struct File {
        const char16_t* name;
        const char* signature;   // nullptr: nothing written
    };
    const File files[] = {{u"a.JPEG", "\xFF\xD8"}, {u"b.jpg", "\xFF\xD8"}, {u"c.png", "\x89PNG"},
                          {u"d.Bmp", "BM"},         {u"e.tiff", "II*"},    {u"f.xyz", nullptr},
                          {u"noextension", nullptr}};
    for (const File& f : files) {
        SCOPED_TRACE(WideToUtf8(f.name));
        EXPECT_EQ(filter.SaveToFile(folder.File(f.name), *bitmap, u""), f.signature != nullptr);
        const bool exists = GetFileAttributesW(WinStr(folder.File(f.name))) != INVALID_FILE_ATTRIBUTES;
        EXPECT_EQ(exists, f.signature != nullptr);
        if (f.signature) {
            EXPECT_EQ(folder.ReadFile(f.name).substr(0, std::strlen(f.signature)), f.signature);
        }
    }

    TMemoryStream stream;
    EXPECT_TRUE(filter.SaveToStream(stream, *bitmap, u"jpeg", u"size=3 Quality=80"));
    EXPECT_EQ(Head(stream, 2), "\xFF\xD8");
    TMemoryStream refused;
    EXPECT_THROW(filter.SaveToStream(refused, *bitmap, u"jpeg", u"quality=high"), EConvertError);
    EXPECT_EQ(refused.Size(), 0);
    EXPECT_THROW(filter.SaveToFile(folder.File(u"q.jpg"), *bitmap, u"quality="), EConvertError);
    EXPECT_EQ(GetFileAttributesW(WinStr(folder.File(u"q.jpg"))), INVALID_FILE_ATTRIBUTES);

    CLSID clsid{};
    EXPECT_GE(GetEncoderClsid(u"image/png", clsid), 0);
    EXPECT_EQ(GetEncoderClsid(u"image/PNG", clsid), -1) << "MIME types are compared exactly";
    EXPECT_EQ(GetEncoderClsid(u"image/x-none", clsid), -1);
}

// Files load at their size, turned by whole quarter turns or any angle,
// or reduced to thumbnails that never grow; the size of a file that is no
// picture is (0, 0), and a file that is not there cannot be opened.
TEST_F(GdipCodec, FilesTurnedAndThumbnails)
{
    TTempFolder folder;
    TzfFilterGdiPlus filter;
    // 200 x 100, red with a blue top-left corner block.
    TzfBitmap wide(200, 100);
    wide.Clear(0xFFFF0000u);
    wide.ClearRect(zfRect(0, 0, 20, 20), 0xFF0000FFu);
    const WideString wideFile = folder.File(u"wide.png");
    ASSERT_TRUE(filter.SaveToFile(wideFile, wide, u""));
    const TzfPoint size = filter.GetImageSize(wideFile);
    EXPECT_EQ(size.x, 200);
    EXPECT_EQ(size.y, 100);

    struct Turn {
        const char* name;
        float angle;
        int width, height;
        int blueX, blueY;   // where the blue corner block lands
    };
    const Turn turns[] = {
        {"90 turns clockwise", 90, 100, 200, 90, 10},  {"450 is 90", 450, 100, 200, 90, 10},
        {"180", 180, 200, 100, 190, 90},               {"270", 270, 100, 200, 10, 190},
        {"-90 is not turned", -90, 200, 100, 10, 10},  {"0", 0, 200, 100, 10, 10},
    };
    for (const Turn& t : turns) {
        SCOPED_TRACE(t.name);
        TzfBitmap loaded(1, 1);
        ASSERT_TRUE(filter.LoadFromFile(wideFile, t.angle, loaded));
        EXPECT_EQ(loaded.Width(), t.width);
        EXPECT_EQ(loaded.Height(), t.height);
        EXPECT_EQ(loaded.GetPixels(t.blueX, t.blueY), 0xFF0000FFu);
        EXPECT_EQ(loaded.GetPixels(t.width / 2, t.height / 2), 0xFFFF0000u);
    }

    TzfBitmap square(100, 100);
    square.Clear(0xFF00FF00u);
    const WideString squareFile = folder.File(u"square.bmp");
    ASSERT_TRUE(filter.SaveToFile(squareFile, square, u""));
    TzfBitmap turned(1, 1);
    ASSERT_TRUE(filter.LoadFromFile(squareFile, 45, turned));
    EXPECT_EQ(turned.Width(), 141);
    EXPECT_EQ(turned.Height(), 141);
    EXPECT_EQ(turned.GetPixels(0, 0), 0u) << "transparent corners";
    EXPECT_EQ(turned.GetPixels(70, 70), 0xFF00FF00u);

    TzfBitmap big(1000, 500);
    big.Clear(0xFF0000FFu);
    const WideString bigFile = folder.File(u"big.png");
    ASSERT_TRUE(filter.SaveToFile(bigFile, big, u""));
    TzfBitmap small(50, 20);
    small.Clear(0xFF0000FFu);
    const WideString smallFile = folder.File(u"small.png");
    ASSERT_TRUE(filter.SaveToFile(smallFile, small, u""));
    struct Thumb {
        const char* name;
        const WideString* file;
        bool embedded;
        int width, height;
    };
    const Thumb thumbs[] = {{"reduced", &bigFile, false, 100, 50},
                            {"reduced by GDI+", &bigFile, true, 100, 50},
                            {"never enlarged", &smallFile, false, 50, 20},
                            {"never enlarged by GDI+", &smallFile, true, 50, 20}};
    for (const Thumb& t : thumbs) {
        SCOPED_TRACE(t.name);
        TzfBitmap thumbnail(1, 1);
        ASSERT_TRUE(filter.LoadThumbnailFromFile(*t.file, 100, 100, t.embedded, thumbnail));
        EXPECT_EQ(thumbnail.Width(), t.width);
        EXPECT_EQ(thumbnail.Height(), t.height);
        EXPECT_EQ(PixelsOff(reinterpret_cast<const std::uint32_t*>(thumbnail.Bits()), t.width, 2, 2, t.width - 2,
                            t.height - 2, 0xFF0000FFu, 2),
                  0);
    }

    folder.WriteFile(u"text.png", "not a picture");
    const TzfPoint none = filter.GetImageSize(folder.File(u"text.png"));
    EXPECT_EQ(none.x, 0);
    EXPECT_EQ(none.y, 0);
    EXPECT_THROW(filter.GetImageSize(folder.File(u"missing.png")), EFOpenError);
}

// ---------------------------------------------------------------- [SECTION] Pictures read from forms

namespace {

// Hands a picture to a bitmap's "PNG" property as a form being read does.
class TPictureReader : public TFiler {
public:
    explicit TPictureReader(TStream& AStream) : TFiler(AStream) {}
    void DefineProperty(WideStringView, const TReaderProc&, const TWriterProc&, bool) override {}
    void DefineBinaryProperty(WideStringView AName, const TStreamProc& AReadData, const TStreamProc&, bool) override
    {
        if (AName == u"PNG") AReadData(Stream());
    }
};

std::vector<std::uint8_t> PngOf(TzfBitmap& ABitmap)
{
    TMemoryStream stream;
    ABitmap.SaveToStreamFormat(stream, u"png", u"");
    return stream.Bytes();
}

void ReadPicture(TzfBitmap& ABitmap, const std::vector<std::uint8_t>& ABytes)
{
    TMemoryStream stream;
    if (!ABytes.empty()) stream.WriteBuffer(ABytes.data(), static_cast<std::int64_t>(ABytes.size()));
    stream.SetPosition(0);
    TPictureReader reader(stream);
    ABitmap.DefineProperties(reader);
}

} // namespace

// A picture read from a form is decoded by the first look at its size or
// pixels, a draw among them, and then equals the picture loaded at once; a
// copy made only to be kept (a style's image) decodes nothing; its change
// is told when it is read, never by the draw that decodes it.
TEST_F(GdipCodec, APictureReadFromAFormIsDecodedWhenFirstLookedAt)
{
    const auto pattern = Pattern(40, 24, true);
    const std::vector<std::uint8_t> png = PngOf(*pattern);
    TzfBitmap eager(1, 1);
    {
        TMemoryStream stream;
        stream.WriteBuffer(png.data(), static_cast<std::int64_t>(png.size()));
        stream.SetPosition(0);
        eager.LoadFromStream(stream);
    }
    ASSERT_EQ(eager.Width(), 40);

    TzfBitmap read(1, 1);
    int changes = 0;
    read.OnChanged = TNotifyEvent([&](TObject*) { ++changes; });
    ReadPicture(read, png);
    EXPECT_TRUE(read.Packed()) << "not decoded by reading";
    EXPECT_EQ(changes, 1) << "told once, when read";
    TzfBitmap copy(1, 1);
    copy.Assign(&read);
    EXPECT_TRUE(read.Packed() && copy.Packed()) << "a copy decodes neither";

    // Drawn: decoded on the way, and the same pixels as drawing the picture
    // loaded at once.
    TzfBitmap drawnRead(40, 24), drawnEager(40, 24);
    for (auto [target, source] : {std::pair{&drawnRead, &read}, std::pair{&drawnEager, &eager}}) {
        TzfCanvas* canvas = target->GetCanvas();
        ASSERT_TRUE(canvas->BeginScene());
        canvas->DrawBitmap(*source, zfRect(0, 0, 40, 24), zfRect(0, 0, 40, 24), 1, false);
        canvas->EndScene();
    }
    EXPECT_FALSE(read.Packed());
    EXPECT_EQ(Differing(read, eager, 0), 0);
    EXPECT_EQ(Differing(drawnRead, drawnEager, 0), 0);
    EXPECT_EQ(changes, 1) << "the draw that decoded it asked for no other frame";

    // The copy, looked at, is the same picture too; its source stays decoded.
    EXPECT_EQ(Differing(copy, eager, 0), 0);

    // Written back, a picture never looked at is the stored picture again.
    TzfBitmap again(1, 1);
    ReadPicture(again, png);
    TzfBitmap rewritten(1, 1);
    ReadPicture(rewritten, PngOf(again));
    EXPECT_EQ(Differing(rewritten, eager, 0), 0);
}

// A damaged picture read from a form fails as loading it at once fails:
// the bitmap is left as it was (no pixel, no size changes, no change told
// by the look that found the damage), and it is not tried again. Without a
// codec, reading the picture says so at once.
TEST_F(GdipCodec, ADamagedPictureReadFromAFormLeavesTheBitmapAsLoadingItAtOnce)
{
    const auto pattern = Pattern(32, 32);
    std::vector<std::uint8_t> png = PngOf(*pattern);
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<std::uint8_t> cut(png.begin(), png.begin() + static_cast<std::ptrdiff_t>(png.size() / 2));
    std::vector<std::uint8_t> notPicture(200, 0x5A);
    std::vector<std::uint8_t> badHeader = png;
    badHeader[1] = 'X';
    const Case cases[] = {{"cut in half", cut}, {"not a picture", notPicture}, {"damaged signature", badHeader}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TzfBitmap eager(3, 2), read(3, 2);
        eager.SetPixels(1, 1, 0xFF112233u);
        read.SetPixels(1, 1, 0xFF112233u);
        {
            TMemoryStream stream;
            stream.WriteBuffer(c.bytes.data(), static_cast<std::int64_t>(c.bytes.size()));
            stream.SetPosition(0);
            eager.LoadFromStream(stream);
        }
        ReadPicture(read, c.bytes);
        int changes = 0;
        read.OnChanged = TNotifyEvent([&](TObject*) { ++changes; });
        EXPECT_EQ(read.Width(), eager.Width());
        EXPECT_EQ(read.Height(), eager.Height());
        EXPECT_FALSE(read.Packed()) << "tried once";
        EXPECT_EQ(Differing(read, eager, 0), 0);
        EXPECT_EQ(read.GetPixels(1, 1), eager.GetPixels(1, 1));
        EXPECT_EQ(changes, 0);
    }

    DefaultFilterClass = nullptr;
    TzfBitmap without(1, 1);
    EXPECT_THROW(ReadPicture(without, png), EzfNoClass);
    EXPECT_FALSE(without.Packed());
}
