// zf_scene_internal.h - helpers the scene's sources share and nothing else
// should see.
#pragma once

#include "gui/core/zf_scene_object.h"

// The link of a bitmap, path or brush to its named resource object
// (TzfBitmapObject, TzfPathObject, TzfBrushObject). The holder is told
// through IzfFreeNotify when the linked object goes, so ALink never dangles.

// Moves AHolder's link ALink to AValue: unregisters from the old object,
// registers with the new one. False when ALink is AValue already, so the
// caller can leave its name and its change event alone.
template <class TResource>
bool zfRelinkResource(TObject* AHolder, TResource*& ALink, TResource* AValue)
{
    if (AValue == ALink) return false;
    if (ALink) ALink->RemoveFreeNotify(AHolder);
    ALink = AValue;
    if (AValue) AValue->AddFreeNotify(AHolder);
    return true;
}

// The resource object of the kind TResource that AName names, or nullptr
// (no name, no such object, another kind).
template <class TResource>
TResource* zfFindResourceAs(const WideString& AName)
{
    if (AName.empty()) return nullptr;
    return dynamic_cast<TResource*>(::FindResource(AName));
}
