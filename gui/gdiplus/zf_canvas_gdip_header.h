// zf_canvas_gdip_header.h - the sizes a picture's header claims, checked
// before any decoder sees the picture.
//
// Decoders size their pixel memory from the header before they find out
// that the data is not there, so a sixty-byte file claiming 60000 x 60000
// pixels would cost gigabytes. The image codec reads the sizes here first
// and refuses what a TzfBitmap could not hold. Platform-free: the native
// tree tests it under the sanitizers.
#pragma once

#include "framework/streams.h"

#include <cstdint>

// What a picture's header says before any decoder sees it.
enum class TImageHeaderVerdict : std::uint8_t {
    zfHeaderUnknown,   // no format this reader knows: the decoder decides
    zfHeaderFits,      // a known format whose size is within the limits
    zfHeaderRefused,   // a known format claiming a size above the limits, or
                       // cut short before its size
};

// Reads the size a BMP, PNG, GIF, JPEG, TIFF or ICO header claims from the
// stream's position, which it restores. Refuses a side above
// kzfMaxBitmapSide or more than kzfMaxBitmapPixels pixels, counting every
// image a GIF, a TIFF or an icon holds together (decoders keep them all),
// and a header cut short before the size. A stream that throws while it is
// read holds no picture: refused.
TImageHeaderVerdict CheckImageHeader(TStream& AStream);

// Whether a TzfBitmap can hold that many pixels (kzfMaxBitmapSide,
// kzfMaxBitmapPixels).
bool ImageSizeFits(std::uint64_t AWidth, std::uint64_t AHeight);
