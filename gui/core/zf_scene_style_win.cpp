// zf_scene_style_win.cpp - the default style from the program's own
// resources.

#include "gui/core/zf_scene_style.h"

#include "framework/resource_stream.h"

bool zfReadDefaultStyleResource(TMemoryStream& AStream)
{
    if (!TResourceStream::Exists(nullptr, u"defaultzfstyle", kRtRcData)) return false;
    TResourceStream resource(nullptr, u"defaultzfstyle", kRtRcData);
    AStream.LoadFromStream(resource);
    return true;
}
