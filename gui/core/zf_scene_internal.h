// zf_scene_internal.h - helpers the scene's sources share and nothing else
// should see.
#pragma once

#include "gui/core/zf_scene_object.h"

#include <cstdint>

class IzfScene;
class TStream;
class TzfPopupForm;

// How many objects the walks that mark matrices and update rectangles
// stale (RecalcAbsolute, RecalcUpdateRect) have marked in this process: a
// test seam for counting what a change costs.
std::uint64_t zfStaleMarks();
// How many children the style walk (ApplyResource, run by every control's
// BeforePaint) has reached in this process: a test seam for counting what
// a frame costs.
std::uint64_t zfStyleVisits();

// A copy of AOf read from AData, a form stream AOf wrote (from its
// position): same class, owned by AOwner, all unnamed, as Clone makes it.
// Reading errors propagate; the half-read copy is freed.
TzfObject* zfReadCopy(const TzfObject& AOf, TStream& AData, TComponent* AOwner);

// A press in AScene is a click elsewhere for the open popups that came from
// it: those that do not stay open close once the messages now waiting are
// handled, so a press on the control that opened one still toggles it
// first.
void zfClosePopupsFrom(IzfScene* AScene);
// The platform's side of that: AForm's popup closes later, or at once
// without a window system.
void zfClosePopupLater(TzfPopupForm& AForm);
// The open popups that do not stay open and whose anchor (the object they
// are placed at) is no longer visible and enabled up its parents, or whose
// scene's window is no longer shown, close now.
void zfClosePopupsUnseen();
// Whether AScene's window is on the screen with its form; true for a scene
// without a window of its own.
bool zfSceneWindowShown(IzfScene* AScene);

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

// The platform's side of the unit's start-up and shut-down (the scene
// host's platform files): the window manager's library with its
// layered-window entry, and OLE for drag and drop.
void zfLoadWindowManager();
void zfFreeWindowManager();
void zfStartOle();

// What the unit's shut-down lets go of: the class list by category, the
// resource list and the scene list (not what they hold), and the two
// translation lists.
void FreeZfSceneLists();
void FreeLangLists();
