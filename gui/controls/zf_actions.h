// zf_actions.h - the image list of the GUI library: the framework's image
// list with 32-bit bitmaps of its own, copied in at the list's size and
// streamed as the binary property "Images". In design mode the images of
// exactly the list's size are mirrored into the platform image list, for
// the framework's design tools.
//
// "Images", little-endian: a signed 32-bit count, then per image a signed
// 32-bit length and that many bytes of the stored picture
// (TzfBitmap::SaveToStream: PNG when any pixel is not opaque, else JPEG).
#pragma once

#include "framework/actions.h"
#include "framework/class_registry.h"
#include "gui/core/zf_scene_bitmap.h"

#include <memory>
#include <vector>

class TzfImageList : public TCustomImageList {
public:
    // Width and Height 32, no images.
    explicit TzfImageList(TComponent* AOwner);
    ~TzfImageList() override;

    // A copy of ABitmap at the list's size: the source fitted into the
    // list's rectangle, keeping its aspect and centred, never enlarged; the
    // rest stays transparent. The caller keeps ABitmap. The new position.
    int Add(TzfBitmap& ABitmap);
    int GetCount() const { return static_cast<int>(FBitmaps.size()); }
    // nullptr outside 0..GetCount()-1.
    TzfBitmap* GetBitmap(int AIndex) const;
    // Empties the platform list and frees every bitmap.
    void Clear();
    // Only in design mode: the platform list anew from the bitmaps of the
    // list's size (black masked out); others are skipped.
    void UpdateList();

    // "Images", written when there is at least one image.
    void DefineProperties(TFiler& AFiler) override;
    // Appends the stored images. Counts and lengths are checked against the
    // data: reading keeps the images read whole and stops at the first
    // length that is negative or runs past the end, or whose picture does
    // not decode, so the images kept hold their positions.
    void ReadImages(TStream& AStream);
    void WriteImages(TStream& AStream);

private:
    std::vector<std::unique_ptr<TzfBitmap>> FBitmaps;
};

// The unit's classes for form streams; it lists none under a category.
void RegisterZfActions(TClassRegistry& ARegistry);
