// zf_actions.cpp - the image list: adding at the list's size, the platform
// list in design mode, and the "Images" property.
//
// [SECTION] "Images"
// [SECTION] Registration

#include "gui/controls/zf_actions.h"

#include "framework/filer.h"
#include "gui/core/zf_scene_canvas.h"
#include "gui/core/zf_scene_types.h"

#include <cstring>

// Keeps a list of owned bitmaps and, in design mode, mirrors them into the platform list of the
// base class. Add and ReadImages append to FBitmaps and then call UpdateList, which rebuilds the
// mirror from it. FBitmaps is the master copy: lookups, the count and streaming use it alone. Form
// streams reach ReadImages and WriteImages through DefineProperties.
TzfImageList::TzfImageList(TComponent* AOwner) : TCustomImageList(AOwner)
{
    SetWidth(32);
    SetHeight(32);
}

TzfImageList::~TzfImageList() { Clear(); }

int TzfImageList::Add(TzfBitmap& ABitmap)
{
    auto image = std::make_unique<TzfBitmap>(Width(), Height());
    // zfFitRect shrinks this rectangle into the list's: a 64x32 source in a 32x32 list is drawn
    // 32x16, from y = 8 to 24.
    TzfRect fit = zfRect(0, 0, static_cast<float>(ABitmap.Width()), static_cast<float>(ABitmap.Height()));
    zfFitRect(fit, zfRect(0, 0, static_cast<float>(Width()), static_cast<float>(Height())));
    image->GetCanvas()->DrawBitmap(
        ABitmap, zfRect(0, 0, static_cast<float>(ABitmap.Width()), static_cast<float>(ABitmap.Height())), fit, 1,
        false);
    FBitmaps.push_back(std::move(image));
    UpdateList();
    return GetCount() - 1;
}

TzfBitmap* TzfImageList::GetBitmap(int AIndex) const
{
    if (AIndex < 0 || AIndex >= GetCount()) return nullptr;
    return FBitmaps[static_cast<size_t>(AIndex)].get();
}

void TzfImageList::Clear()
{
    // The qualified call empties the platform list only; FBitmaps needs its own clear.
    TCustomImageList::Clear();
    FBitmaps.clear();
}

void TzfImageList::UpdateList()
{
    if (!HasState(csDesigning)) return;
    // Only the base's Clear will do here: the class's own would free the bitmaps about to be
    // copied.
    TCustomImageList::Clear();
    for (const auto& image : FBitmaps) {
        // A skipped bitmap leaves no gap, so later images sit at a lower position in the platform
        // list than in GetBitmap.
        if (image->Width() != Width() || image->Height() != Height() || !image->Bits()) continue;
        TBitmap platform;
        platform.SetPixelFormat(TPixelFormat::pf32bit);
        platform.SetSize(image->Width(), image->Height());
        // Both keep rows top first, each pixel blue, green, red, alpha.
        for (std::int32_t y = 0; y < image->Height(); ++y)
            std::memcpy(platform.ScanLine(y), image->Bits() + std::int64_t(y) * image->Width(),
                        static_cast<size_t>(image->Width()) * 4);
        AddMasked(platform, 0);
    }
}

// ---------------------------------------------------------------- [SECTION] "Images"

void TzfImageList::DefineProperties(TFiler& AFiler)
{
    TCustomImageList::DefineProperties(AFiler);
    // The last argument limits writing to a list with images; the reader is passed in either case.
    AFiler.DefineBinaryProperty(
        u"Images", [this](TStream& S) { ReadImages(S); }, [this](TStream& S) { WriteImages(S); }, GetCount() > 0);
}

void TzfImageList::ReadImages(TStream& AStream)
{
    std::int32_t count = 0;
    // With fewer than 4 bytes the count stays 0 and no image is read.
    if (AStream.Remaining() >= 4) AStream.ReadBuffer(&count, 4);
    // A huge count ends with the data: each image needs its length.
    for (std::int32_t i = 0; i < count && AStream.Remaining() >= 4; ++i) {
        std::int32_t length = 0;
        AStream.ReadBuffer(&length, 4);
        // Checked before ReadBytes, so a damaged length never asks for more than the stream holds.
        if (length < 0 || length > AStream.Remaining()) break;
        TMemoryStream picture;
        if (length > 0) {
            const std::vector<std::uint8_t> bytes = AStream.ReadBytes(length);
            picture.WriteBuffer(bytes.data(), length);
            // Writing left the position at the end, and the bitmap reads from the current one.
            picture.SetPosition(0);
        }
        std::unique_ptr<TzfBitmap> image;
        try {
            image = std::make_unique<TzfBitmap>(picture);
        } catch (const Exception&) {
            break; // no codec, or a size the bitmap refuses
        }
        if (!image->Bits()) break;
        FBitmaps.push_back(std::move(image));
    }
    UpdateList();
}

void TzfImageList::WriteImages(TStream& AStream)
{
    const std::int32_t count = GetCount();
    AStream.WriteBuffer(&count, 4);
    for (const auto& image : FBitmaps) {
        TMemoryStream picture;
        image->SaveToStream(picture);
        // The length goes before the data, so each picture is first stored in memory. Two pictures
        // of 300 and 500 bytes take 4 + 304 + 504 = 812 bytes.
        const auto length = static_cast<std::int32_t>(picture.Size());
        AStream.WriteBuffer(&length, 4);
        if (length > 0) AStream.WriteBuffer(picture.Memory(), length);
    }
}

// ---------------------------------------------------------------- [SECTION] Registration

void RegisterZfActions(TClassRegistry& ARegistry)
{
    auto c = ARegistry.AddClass<TzfImageList, TCustomImageList>(u"TzfImageList");
    // Both defaults repeat the size set in the constructor; change them together.
    c.Override<std::int32_t>(u"Width").Default(32);
    c.Override<std::int32_t>(u"Height").Default(32);
}
