// actions_posix.cpp - the platform image list where there is no platform:
// it keeps the size and counts what was added, so that the code that fills
// it can be followed natively.

#include "framework/actions.h"

namespace {

class TCountingImageList : public TPlatformImageList {
public:
    void Reset(std::int32_t, std::int32_t) override { FCount = 0; }
    bool AddMasked(const TBitmap& ABitmap, TColor) override
    {
        if (ABitmap.Empty()) return false;
        ++FCount;
        return true;
    }
    int Count() const override { return FCount; }
    void* Handle() const override { return nullptr; }

private:
    int FCount = 0;
};

} // namespace

std::unique_ptr<TPlatformImageList> NewPlatformImageList(std::int32_t, std::int32_t)
{
    return std::make_unique<TCountingImageList>();
}
