// bitmap_test.cpp - the pixel block: sizes and limits, pixel access and
// clearing, flips, rotation, alpha and masks, assignment, the resource
// link, and the stored picture through the tests' own codec.
//
// [SECTION] Sizes
// [SECTION] Pixels
// [SECTION] Transforms
// [SECTION] Assignment and the resource link
// [SECTION] The stored picture

#include "tests/gui/core/recording_canvas.h"
#include "tests/gui/core/test_classes.h"

#include "framework/paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

namespace {

// Pixels of a bitmap, row by row.
std::vector<TzfColor> PixelsOf(const TzfBitmap& B)
{
    // Row-major order, so entry i is the pixel at x = i % width, y = i / width, the same order
    // MakeBitmap writes. A bitmap whose width is 0 gives an empty vector.
    std::vector<TzfColor> p;
    for (std::int32_t y = 0; y < B.Height(); ++y)
        for (std::int32_t x = 0; x < B.Width(); ++x) p.push_back(B.GetPixels(x, y));
    return p;
}

// Fills a new bitmap pixel by pixel. APixels needs at least W * H entries, since the index is not
// checked, and W and H must be positive. With W = 3, entry 4 goes to x = 1, y = 1.
std::unique_ptr<TzfBitmap> MakeBitmap(std::int32_t W, std::int32_t H, const std::vector<TzfColor>& APixels)
{
    auto b = std::make_unique<TzfBitmap>(W, H);
    for (std::int32_t i = 0; i < W * H; ++i) b->SetPixels(i % W, i / W, APixels[static_cast<size_t>(i)]);
    return b;
}

// Counts the notifications of one bitmap. Counting starts at Watch, so whatever the bitmap did
// earlier, such as being created and filled by MakeBitmap, is not in the numbers.
struct TEvents {
    int Changed = 0;
    int Created = 0;
    int Destroyed = 0;
    void Watch(TzfBitmap& B)
    {
        B.OnChanged = TNotifyEvent([this](TObject*) { ++Changed; });
        B.OnBitmapCreate = TNotifyEvent([this](TObject*) { ++Created; });
        B.OnBitmapDestroy = TNotifyEvent([this](TObject*) { ++Destroyed; });
    }
};

// GoogleTest builds a fresh fixture for each test, so FClasses is constructed before SetUp runs
// and destroyed once the test is over. BitmapWithoutBackEnd avoids this fixture because it needs
// the default classes to be unset.
class BitmapTest : public ::testing::Test {
protected:
    void SetUp() override { EnsureTestClasses(); }
    TUseTestClasses FClasses;
};

// Alpha is the top byte, then red, green and blue, so A is opaque blue, B green and C red. D is
// the only one that is not opaque; its colour bytes do not exceed its alpha, as premultiplied
// storage requires.
constexpr TzfColor A = 0xFF0000FFu, B = 0xFF00FF00u, C = 0xFFFF0000u, D = 0x80404040u, E = 0xFF101010u,
                   F = 0xFF202020u;

} // namespace

// ---------------------------------------------------------------- [SECTION] Sizes

TEST_F(BitmapTest, SizesBelowOneBecomeOneAndStartTransparent)
{
    // ew and eh are the size expected after correction: each side is raised to 1 on its own, so -5
    // x 3 becomes 1 x 3 and keeps its height.
    struct Case { const char* name; std::int32_t w, h, ew, eh; };
    const Case cases[] = {
        {"0 x 0 is one pixel", 0, 0, 1, 1}, {"1 x 1", 1, 1, 1, 1},
        {"negative width", -5, 3, 1, 3},     {"3 x 2", 3, 2, 3, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TzfBitmap b(c.w, c.h);
        EXPECT_EQ(b.Width(), c.ew);
        EXPECT_EQ(b.Height(), c.eh);
        // An assertion rather than an expectation, so the case ends here if there is no block to
        // read.
        ASSERT_NE(b.Bits(), nullptr);
        EXPECT_EQ(PixelsOf(b), std::vector<TzfColor>(static_cast<size_t>(c.ew * c.eh), 0u));
        // A new bitmap already asks for an update, although no pixel has been written yet.
        EXPECT_TRUE(b.NeedUpdate());
    }
}

TEST_F(BitmapTest, HugeSizesAreRefusedWithoutAllocating)
{
    struct Case { const char* name; std::int32_t w, h; };
    // 20000 x 20000 is 400 million pixels, which still fits in 32 bits, so an overflow check alone
    // would not refuse it. INT_MAX x INT_MAX does not fit, so the limits must hold without relying
    // on a 32-bit product.
    const Case cases[] = {
        {"side above the limit", kzfMaxBitmapSide + 1, 1},
        {"height above the limit", 1, kzfMaxBitmapSide + 1},
        {"too many pixels", 20000, 20000},
        {"int max", INT_MAX, INT_MAX},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(TzfBitmap(c.w, c.h), EOutOfMemory);
        // An existing bitmap refused a new size has no pixels, and every
        // pixel operation is then harmless; a sane size brings it back.
        TzfBitmap b(2, 2);
        EXPECT_THROW(b.SetSize(c.w, c.h), EOutOfMemory);
        EXPECT_EQ(b.Bits(), nullptr);
        EXPECT_EQ(b.Width(), 0);
        b.Clear(A);
        b.ClearRect(zfRect(0, 0, 5, 5), A);
        b.SetPixels(0, 0, A);
        // Without a block, reading gives 0, the same answer as for a position outside the bitmap.
        EXPECT_EQ(b.GetPixels(0, 0), 0u);
        b.FlipHorizontal();
        b.FlipVertical();
        b.InvertAlpha();
        EXPECT_TRUE(b.CreateMask().empty());
        // This is the size the bitmap had before the refusal. SetSize leaves things alone when the
        // size is unchanged, so a refusal must also forget the old size, or this call could pass
        // for no change and leave the bitmap without pixels.
        b.SetSize(2, 2);
        EXPECT_EQ(PixelsOf(b), std::vector<TzfColor>(4, 0u));
    }
}

TEST_F(BitmapTest, SetSizeKeepsPixelsOnlyForTheSameSize)
{
    auto b = MakeBitmap(2, 1, {A, B});
    TEvents events;
    events.Watch(*b);
    // Taken before the resizes, to show that a call with the same size keeps the canvas as well as
    // the pixels.
    TzfCanvas* canvas = b->GetCanvas();
    b->SetSize(2, 1);
    EXPECT_EQ(PixelsOf(*b), (std::vector<TzfColor>{A, B}));
    EXPECT_EQ(b->GetCanvas(), canvas);
    b->SetSize(3, 1);
    EXPECT_EQ(PixelsOf(*b), (std::vector<TzfColor>{0, 0, 0}));
    // The width is compared rather than the pointer, because a new canvas may be allocated at the
    // address of the old one.
    EXPECT_EQ(b->GetCanvas()->Width(), 3); // a new canvas over the new block
    // The width is 3 already, so this changes nothing; the next call turns 3 x 1 into 3 x 2.
    b->SetWidth(3);
    b->SetHeight(2);
    // One pair of events comes from SetSize(3, 1) and one from SetHeight(2). The two calls that
    // kept the size add none.
    EXPECT_EQ(events.Destroyed, 2);
    EXPECT_EQ(events.Created, 2);
    EXPECT_EQ(events.Changed, 0); // owners repaint on their own after a resize
}

TEST_F(BitmapTest, HandleIsFreedBeforeItsPixels)
{
    // Declared outside the inner block so that it can still be read after the bitmap has been
    // destroyed.
    int freed = 0;
    {
        TzfBitmap b(2, 2);
        // The bitmap's own address serves as a handle only because it is not null; nothing here
        // uses what it points to.
        b.SetHandle(&b);
        // Cleared so that the check after the resize proves that SetSize sets it again.
        b.SetNeedUpdate(false);
        b.OnHandleFree = TNotifyEvent([&](TObject* ASender) {
            auto self = static_cast<TzfBitmap*>(ASender);
            // A handle may refer to the pixel block, so the block must still exist while the
            // handler releases the handle.
            EXPECT_NE(self->Bits(), nullptr);
            self->SetHandle(nullptr);
            ++freed;
        });
        b.SetSize(4, 4);
        EXPECT_EQ(b.Handle(), nullptr);
        EXPECT_TRUE(b.NeedUpdate());
    }
    // The second call arrives although the first already set the handle to null, so a handler has
    // to cope with an empty handle.
    EXPECT_EQ(freed, 2); // on the resize and on destruction
}

// ---------------------------------------------------------------- [SECTION] Pixels

TEST_F(BitmapTest, PixelsOutsideTheBitmapAreIgnored)
{
    TzfBitmap b(3, 2);
    struct Case { const char* name; std::int32_t x, y; };
    // In a 3 x 2 bitmap, x = 3 and y = 2 are the first positions outside. The last case would
    // overflow if an index were worked out before the range check.
    const Case cases[] = {{"left", -1, 0}, {"right", 3, 0}, {"above", 0, -1}, {"below", 0, 2}, {"far", INT_MIN, INT_MAX}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        b.SetPixels(c.x, c.y, A);
        EXPECT_EQ(b.GetPixels(c.x, c.y), 0u);
    }
    // Looks at the whole block because a stray write can land in a neighbour: without a check on
    // x, (3, 0) would be index 3, which is pixel (0, 1).
    EXPECT_EQ(PixelsOf(b), std::vector<TzfColor>(6, 0u));
    EXPECT_EQ(b.GetScanline(-1), nullptr);
    EXPECT_EQ(b.GetScanline(2), nullptr);
    // Rows follow each other without padding, so row 1 starts exactly one width, 3 pixels, after
    // the block.
    EXPECT_EQ(b.GetScanline(1), b.Bits() + 3);
}

TEST_F(BitmapTest, ClearAndClearRectStorePremultipliedColours)
{
    // Premultiplying scales red by the alpha: 255 * 128 / 255 = 128, so FF becomes 80.
    const TzfColor half = 0x80FF0000u, stored = 0x80800000u; // red at half opacity, premultiplied
    struct Case { const char* name; TzfRect r; std::vector<int> cols, rows; };
    const float nan = std::nanf("");
    // The right and bottom edges are exclusive and halves round to the even number: 2.5 gives 2,
    // hence columns 0 and 1, while 5.5 gives 6, hence columns 3 to 5 from a left edge of 3.7 cut
    // to 3. Values such as 1e30 do not fit an int, so they must be limited before conversion, and
    // NaN must end up as an empty rectangle.
    const Case cases[] = {
        {"clipped at the top left; 2.5 rounds to 2", zfRect(-5, -5, 2.5, 2.5), {0, 1}, {0, 1}},
        {"left truncated, 5.5 rounds to 6", zfRect(3.7f, 0, 5.5f, 1), {3, 4, 5}, {0}},
        {"covers everything", zfRect(-1e30f, -1e30f, 1e30f, 1e30f), {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"swapped edges are empty", zfRect(5, 5, 2, 2), {}, {}},
        {"outside", zfRect(20, 20, 30, 30), {}, {}},
        {"NaN", zfRect(nan, nan, nan, nan), {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TzfBitmap b(10, 10);
        b.SetNeedUpdate(false);
        b.ClearRect(c.r, half);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x) {
                // A pixel is inside when its column and its row are both listed; empty lists
                // therefore expect an untouched bitmap.
                const bool in = std::count(c.cols.begin(), c.cols.end(), x) && std::count(c.rows.begin(), c.rows.end(), y);
                EXPECT_EQ(b.GetPixels(x, y), in ? stored : 0u) << x << "," << y;
            }
    }
    TzfBitmap b(2, 1);
    b.Clear(half);
    EXPECT_EQ(PixelsOf(b), (std::vector<TzfColor>{stored, stored}));
}

// ---------------------------------------------------------------- [SECTION] Transforms

TEST_F(BitmapTest, FlipsExchangeRowsOrColumns)
{
    struct Case { const char* name; std::int32_t w, h; std::vector<TzfColor> in, horizontal, vertical; };
    // FlipHorizontal exchanges rows and FlipVertical exchanges columns. For the 3 x 2 case the
    // rows ABC, DEF become DEF, ABC with the first, and CBA, FED with the second. A middle row or
    // column stays where it is.
    const Case cases[] = {
        {"1 x 1 stays", 1, 1, {A}, {A}, {A}},
        {"3 x 2", 3, 2, {A, B, C, D, E, F}, {D, E, F, A, B, C}, {C, B, A, F, E, D}},
        {"1 x 3, odd height", 1, 3, {A, B, C}, {C, B, A}, {A, B, C}},
        {"2 x 2", 2, 2, {A, B, C, D}, {C, D, A, B}, {B, A, D, C}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto h = MakeBitmap(c.w, c.h, c.in);
        TEvents events;
        events.Watch(*h);
        h->FlipHorizontal();
        EXPECT_EQ(PixelsOf(*h), c.horizontal);
        auto v = MakeBitmap(c.w, c.h, c.in);
        v->FlipVertical();
        EXPECT_EQ(PixelsOf(*v), c.vertical);
        // Only h is watched, so this is the single notice of FlipHorizontal. It comes even for 1 x
        // 1, where no pixel moves.
        EXPECT_EQ(events.Changed, 1);
    }
}

TEST_F(BitmapTest, RotateTurnsClockwiseAboutTheCentre)
{
    // y runs downwards, so a positive angle turns clockwise on screen: the
    // left end of a row goes to the top.
    struct Case { const char* name; float angle; std::int32_t w, h; std::vector<TzfColor> in; std::int32_t ew, eh; std::vector<TzfColor> out; };
    // After a quarter turn, output pixel (x, y) comes from source (y, h - 1 - x), h being the
    // source height. In the 3 x 2 case output (0, 0) is source (0, 1), which is D, and output (1,
    // 2) is source (2, 0), which is C.
    const Case cases[] = {
        {"quarter turn", 90, 2, 1, {A, B}, 1, 2, {A, B}},
        {"half turn", 180, 2, 1, {A, B}, 2, 1, {B, A}},
        {"quarter turn back", -90, 2, 1, {A, B}, 1, 2, {B, A}},
        {"3 x 2 quarter turn", 90, 3, 2, {A, B, C, D, E, F}, 2, 3, {D, A, E, B, F, C}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto b = MakeBitmap(c.w, c.h, c.in);
        TEvents events;
        events.Watch(*b);
        b->Rotate(c.angle);
        ASSERT_EQ(b->Width(), c.ew);
        ASSERT_EQ(b->Height(), c.eh);
        EXPECT_EQ(PixelsOf(*b), c.out);
        // One Rotate gives two change notices, where a flip gives one.
        EXPECT_EQ(events.Changed, 2);
    }
    TzfBitmap wide(100, 50);
    wide.Rotate(90);
    // The tolerance of one pixel leaves room for rounding when the turned size is worked out from
    // floating-point values.
    EXPECT_NEAR(wide.Width(), 50, 1);
    EXPECT_NEAR(wide.Height(), 100, 1);
    TEvents events;
    // Watched only after the real turn, so the count covers just the angles that must do nothing:
    // zero, NaN and infinity.
    events.Watch(wide);
    for (float angle : {0.0f, std::nanf(""), INFINITY}) wide.Rotate(angle);
    EXPECT_EQ(events.Changed, 0);
}

TEST_F(BitmapTest, AlphaAndColourOperations)
{
    auto b = MakeBitmap(3, 1, {0, 0xFFFFFFFFu, 0x80808080u});
    b->InvertAlpha();
    // Transparent becomes opaque black, opaque becomes nothing, half grey
    // (unpremultiplied white at alpha 128) becomes white at alpha 127.
    EXPECT_EQ(b->GetPixels(0, 0), 0xFF000000u);
    EXPECT_EQ(b->GetPixels(1, 0), 0u);
    // 255 - 128 = 127. The colour bytes of this pixel are not compared.
    EXPECT_EQ(b->GetPixels(2, 0) >> 24, 127u);

    auto f = MakeBitmap(2, 1, {0x80101010u, 0});
    f->SetNeedUpdate(false);
    // FillColor replaces the colour but keeps each pixel's alpha. Blue 255 at alpha 128 is stored
    // as 128, giving 0x80000080, and a fully transparent pixel stays 0.
    f->FillColor(0xFF0000FFu);
    EXPECT_EQ(PixelsOf(*f), (std::vector<TzfColor>{0x80000080u, 0}));
    EXPECT_TRUE(f->NeedUpdate());
}

TEST_F(BitmapTest, MasksTakeOpacityAway)
{
    auto b = MakeBitmap(2, 2, {A, 0x80000080u, B, C});
    // The mask is the alpha byte of each pixel, row by row.
    EXPECT_EQ(b->CreateMask(), (std::vector<std::uint8_t>{255, 128, 255, 255}));
    struct Case { const char* name; std::vector<std::uint8_t> mask; std::int32_t dx, dy; std::vector<TzfColor> out; };
    // A mask value of 255 removes the pixel and 0 leaves it alone. With dx = 1, mask entry (0, 0)
    // falls on pixel (1, 0), so the half-transparent blue goes instead of A. Parts shifted outside
    // have no effect, a mask with fewer than 4 entries changes nothing, and the extreme offsets
    // must not overflow into valid positions.
    const Case cases[] = {
        {"full mask at the origin", {255, 0, 0, 0}, 0, 0, {0, 0x80000080u, B, C}},
        {"shifted right by one", {255, 0, 0, 0}, 1, 0, {A, 0, B, C}},
        {"shifted out of the bitmap", {255, 255, 255, 255}, 5, -7, {A, 0x80000080u, B, C}},
        {"a mask too short is refused", {255}, 0, 0, {A, 0x80000080u, B, C}},
        {"offsets at the int range", {255, 255, 255, 255}, INT_MIN, INT_MAX, {A, 0x80000080u, B, C}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto m = MakeBitmap(2, 2, {A, 0x80000080u, B, C});
        m->ApplyMask(c.mask, c.dx, c.dy);
        EXPECT_EQ(PixelsOf(*m), c.out);
    }
}

TEST_F(BitmapTest, ThumbnailIsDrawnByTheCanvas)
{
    // Each thumbnail pixel stands for a 2 x 2 block of one colour, so the result is the same
    // whether the scaling averages or picks a pixel.
    auto b = MakeBitmap(4, 2, {A, A, B, B, A, A, B, B});
    auto thumb = b->CreateThumbnail(2, 1);
    EXPECT_EQ(PixelsOf(*thumb), (std::vector<TzfColor>{A, B}));
    auto* canvas = dynamic_cast<TRecordingCanvas*>(thumb->GetCanvas());
    ASSERT_NE(canvas, nullptr);
    // Comparing the whole list also proves that the drawing was requested exactly once, with the
    // thumbnail's size.
    EXPECT_EQ(canvas->Calls("DrawThumbnail"), (std::vector<std::string>{"DrawThumbnail 2 1"}));
}

// ---------------------------------------------------------------- [SECTION] Assignment and the resource link

TEST_F(BitmapTest, AssignCopiesPixelsOrTakesTheLink)
{
    auto source = MakeBitmap(2, 1, {A, B});
    TzfBitmap target(5, 5);
    TEvents events;
    events.Watch(target);
    // The source has no resource yet, so its size and pixels are copied: the target goes from 5 x
    // 5 to 2 x 1 with a single notice.
    target.Assign(source.get());
    EXPECT_EQ(PixelsOf(target), (std::vector<TzfColor>{A, B}));
    EXPECT_EQ(events.Changed, 1);

    // Declared after both bitmaps, so it is destroyed before them while they are still linked to
    // it. ResourceLinkIsClearedWhenTheObjectGoes covers that order.
    TzfBitmapObject resource(nullptr);
    resource.SetName(u"Picture");
    source->SetResource(&resource);
    target.Assign(source.get());
    EXPECT_EQ(target.Resource(), &resource);
    EXPECT_EQ(target.GetResourceName(), u"Picture");
    EXPECT_EQ(PixelsOf(target), (std::vector<TzfColor>{A, B})); // its own pixels stay

    TzfFont font;
    // A font is not a bitmap, so there is nothing to copy or link.
    EXPECT_THROW(target.Assign(&font), EConvertError);
}

TEST_F(BitmapTest, ResourceLinkIsClearedWhenTheObjectGoes)
{
    auto resource = std::make_unique<TzfBitmapObject>(nullptr);
    resource->SetName(u"Logo");
    EXPECT_EQ(resource->ResourceName(), u"Logo");
    EXPECT_EQ(resource->Bitmap()->Width(), 1);
    TzfBitmap user(1, 1);
    TEvents events;
    events.Watch(user);
    user.SetResourceName(u"LOGO");
    // The pointers are compared: through a link, GetBitmap hands out the object's bitmap and not
    // the user's own pixels.
    EXPECT_EQ(user.GetBitmap(), resource->Bitmap()); // found by name, case ignored
    EXPECT_EQ(user.Resource(), resource.get());
    EXPECT_EQ(events.Changed, 2); // the name, then the link
    EXPECT_EQ(user.GetResourceName(), u"Logo"); // linking takes the object's name
    {
        // A bitmap freed first unregisters, so the object's end does not
        // touch it.
        TzfBitmap early(1, 1);
        early.SetResource(resource.get());
    }
    resource.reset();
    EXPECT_EQ(user.Resource(), nullptr);
    EXPECT_EQ(user.GetResourceName(), u"Logo"); // the name stays for a later look-up
    // The kept name is looked up again, but no object bears it any more.
    EXPECT_EQ(user.GetBitmap(), nullptr);
    user.SetResource(nullptr);
    EXPECT_EQ(user.GetResourceName(), u"Logo"); // no link to change: nothing happens
}

// ---------------------------------------------------------------- [SECTION] The stored picture

TEST_F(BitmapTest, StoredPictureFormatFollowsOpacity)
{
    struct Case { const char* name; std::vector<TzfColor> pixels; const char16_t* format; const char16_t* params; };
    // A single pixel with alpha below 255 is enough to choose png; 0xFE00FE00 has alpha 254. Only
    // a fully opaque bitmap is stored as jpeg.
    const Case cases[] = {
        {"opaque", {A, B, C}, u"jpeg", u"quality=100"},
        {"one pixel at 254", {A, 0xFE00FE00u, C}, u"png", u""},
        {"transparent", {0, 0, 0}, u"png", u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto b = MakeBitmap(3, 1, c.pixels);
        TMemoryStream stream;
        b->SaveToStream(stream);
        EXPECT_EQ(TTestFilter::LastFormat, c.format);
        EXPECT_EQ(TTestFilter::LastParams, c.params);
        // Saving leaves the position after the picture and loading starts at the current position,
        // so the stream has to be rewound.
        stream.SetPosition(0);
        TzfBitmap back(stream);
        // The jpeg case must match exactly too, which works because the tests' codec keeps the
        // pixels unchanged under either format name.
        EXPECT_EQ(PixelsOf(back), c.pixels);
    }
}

TEST_F(BitmapTest, LoadFromStreamReadsFromThePosition)
{
    const auto picture = ZrawPicture("png", 2, 1, {A, B});
    TMemoryStream stream;
    stream.WriteBuffer("junk", 4);
    stream.WriteBuffer(picture.data(), static_cast<std::int64_t>(picture.size()));
    // Skips the four bytes of junk; a loader that went back to the start of the stream would not
    // find a picture there.
    stream.SetPosition(4);
    TzfBitmap b(1, 1);
    TEvents events;
    events.Watch(b);
    b.LoadFromStream(stream);
    EXPECT_EQ(PixelsOf(b), (std::vector<TzfColor>{A, B}));
    // Loading also changes the size from 1 x 1 to 2 x 1, yet it is announced once.
    EXPECT_EQ(events.Changed, 1);
}

TEST_F(BitmapTest, StoredPictureRoundTripsThroughAFormStream)
{
    TzfBitmapObject object(nullptr);
    object.Bitmap()->SetSize(3, 2);
    // D is half transparent, so this picture is stored as png and the trip covers alpha as well as
    // colour.
    for (int i = 0; i < 6; ++i) object.Bitmap()->SetPixels(i % 3, i / 3, std::vector<TzfColor>{A, B, C, D, E, F}[i]);
    TMemoryStream stream;
    object.SaveToBinStream(stream);
    stream.SetPosition(0);
    std::unique_ptr<TzfObject> copy(CreateObjectFromBinStream(nullptr, stream));
    auto* back = dynamic_cast<TzfBitmapObject*>(copy.get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(PixelsOf(*back->Bitmap()), (std::vector<TzfColor>{A, B, C, D, E, F}));
}

TEST_F(BitmapTest, HostileStoredPicturesAreRefused)
{
    struct Case { const char* name; std::vector<std::uint8_t> data; };
    auto truncated = ZrawPicture("png", 2, 2, {A, B, C, D});
    // The header stays whole and still promises 2 x 2 pixels, but the data ends three bytes early.
    truncated.resize(truncated.size() - 3);
    const Case cases[] = {
        {"empty", {}},
        {"not a picture", {'J', 'U', 'N', 'K', 0, 0, 0}},
        {"header cut short", {'Z', 'R', 'A', 'W', 3, 'p', 'n'}},
        {"pixels cut short", truncated},
        {"claims a huge size", ZrawPicture("png", 30000, 30000, {A})},
        {"claims a negative size", ZrawPicture("png", -1, 5, {A})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Directly: the codec says no, or the size is refused; nothing is
        // announced as loaded.
        TMemoryStream stream;
        // An empty vector may have a null data pointer, so the write is left out and the stream
        // simply stays empty.
        if (!c.data.empty()) stream.WriteBuffer(c.data.data(), static_cast<std::int64_t>(c.data.size()));
        stream.SetPosition(0);
        TzfBitmap b(1, 1);
        TEvents events;
        events.Watch(b);
        // Both outcomes are accepted: a quiet return, or EOutOfMemory when the claimed size is
        // refused, in which case the old block is gone too. A different exception fails the test.
        try {
            b.LoadFromStream(stream);
        } catch (const EOutOfMemory&) {
            EXPECT_EQ(b.Bits(), nullptr);
        }
        EXPECT_EQ(events.Changed, 0);

        // Inside a form: the object still loads, without the picture.
        TzfBitmapObject object(nullptr);
        // An opaque pixel makes the form store this 1 x 1 picture as jpeg, which is what the
        // search below looks for byte by byte. A transparent one would be stored as png and not be
        // found.
        object.Bitmap()->SetPixels(0, 0, A);
        TMemoryStream form;
        object.SaveToBinStream(form);
        const std::vector<std::uint8_t>& bytes = form.Bytes();
        const auto good = ZrawPicture("jpeg", 1, 1, {A});
        auto at = std::search(bytes.begin(), bytes.end(), good.begin(), good.end());
        ASSERT_NE(at, bytes.end());
        // Rebuild the form with the hostile data in place of the picture,
        // its length field included.
        std::vector<std::uint8_t> hostile(bytes.begin(), at - 4);
        const auto n = static_cast<std::uint32_t>(c.data.size());
        // The length is four bytes, lowest first: the 7 bytes of "not a picture" give 7, 0, 0, 0.
        // It must match the new data, or the reader would lose its place in the rest of the form.
        for (int i = 0; i < 4; ++i) hostile.push_back(static_cast<std::uint8_t>(n >> (8 * i)));
        hostile.insert(hostile.end(), c.data.begin(), c.data.end());
        hostile.insert(hostile.end(), at + static_cast<std::ptrdiff_t>(good.size()), bytes.end());
        TMemoryStream in;
        in.WriteBuffer(hostile.data(), static_cast<std::int64_t>(hostile.size()));
        in.SetPosition(0);
        std::unique_ptr<TzfObject> loaded(CreateObjectFromBinStream(nullptr, in));
        ASSERT_NE(loaded, nullptr);
        // A was the pixel in the form before the exchange, so finding it here would mean that
        // picture data had been accepted after all.
        EXPECT_NE(static_cast<TzfBitmapObject*>(loaded.get())->Bitmap()->GetPixels(0, 0), A);
    }
}

TEST_F(BitmapTest, FilesGoThroughTheFilter)
{
    const WideString name = Utf8ToWide(testing::TempDir()) + u"bitmap_test_picture.zraw";
    auto b = MakeBitmap(2, 2, {A, B, C, D});
    EXPECT_TRUE(b->SaveToFile(name, u""));
    TzfBitmap loaded(1, 1);
    TEvents events;
    events.Watch(loaded);
    loaded.LoadFromFile(name);
    EXPECT_EQ(PixelsOf(loaded), (std::vector<TzfColor>{A, B, C, D}));
    TzfBitmap thumb(1, 1);
    thumb.LoadThumbnailFromFile(name, 10, 10, false);
    // The 2 x 2 picture stays 2 wide in a 10 x 10 request, so this call does not enlarge it.
    EXPECT_EQ(thumb.Width(), 2);
    loaded.LoadFromFile(name + u".missing");
    EXPECT_EQ(events.Changed, 1); // a missing file does nothing at all
    // The checks above are expectations, which do not leave the test when they fail, so the file
    // is still removed then.
    std::remove(WideToUtf8(name).c_str());
}

TEST(BitmapWithoutBackEnd, RequestsFailCleanly)
{
    EnsureTestClasses();
    // The rest only means something without default classes, so the test stops here if either one
    // is set.
    ASSERT_EQ(DefaultFilterClass, nullptr);
    ASSERT_EQ(DefaultCanvasClass, nullptr);
    auto b = MakeBitmap(2, 1, {A, B});
    TMemoryStream stream;
    EXPECT_THROW(b->SaveToStream(stream), EzfNoClass);
    EXPECT_THROW(b->LoadFromStream(stream), EzfNoClass);
    EXPECT_THROW((void)b->SaveToFile(u"x.zraw", u""), EzfNoClass);
    EXPECT_THROW(b->GetCanvas(), EzfNoClass);
    EXPECT_THROW(b->Rotate(90), EzfNoClass);
    EXPECT_THROW(b->CreateThumbnail(1, 1), EzfNoClass);
    // Row access gives null here although the pixels exist; GetPixels, which PixelsOf uses, still
    // works.
    EXPECT_EQ(b->GetScanline(0), nullptr);
    // The failed load and rotation must give up before they touch the size or the block.
    EXPECT_EQ(PixelsOf(*b), (std::vector<TzfColor>{A, B})); // unchanged by the failures
    // Pixel work needs no back-end.
    b->FlipVertical();
    EXPECT_EQ(PixelsOf(*b), (std::vector<TzfColor>{B, A}));
}
