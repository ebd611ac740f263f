// zf_scene_internal.h - helpers the scene's sources share and nothing else
// should see.
#pragma once

#include "gui/core/zf_scene_object.h"

#include <cstdint>

class IzfScene;
class TStream;
class TzfPopup;
class TzfPopupForm;
class TzfVisualObject;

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
// are placed at) went out of sight or use since they opened
// (TzfPopup::AnchorLeft) close, once the messages now waiting are handled.
void zfClosePopupsUnseen();
// Whether a popup that does not stay open is open now.
bool zfNonStayingPopupOpen();
// The watch on the thread's windows (a form hidden, disabled or minimized
// under an open drop-down or a held press) is set while a popup that does
// not stay open is open or a scene's window holds the mouse, and removed
// otherwise: it costs every message sent to any window of the thread.
void zfWatchWindowsAsNeeded();
// Whether a popup opened from inside AOuter (from its own scene) is open,
// or a modal question asked from AOuter's window shows: the activation
// going to it is not leaving AOuter.
bool zfPopupOpenFrom(TzfPopup& AOuter);
// Whether AScene's window can take input: shown with its form, not
// minimized, enabled with its form. True for a scene without a window of
// its own.
bool zfSceneTakesInput(IzfScene* AScene);
// Whether a modal question shown now was asked from APopup's window
// (TModalQuestion): the popup holds its caller and stays open.
bool zfQuestionAskedFrom(TzfPopup& APopup);
// Whether no window of the program that can take keys holds the keyboard,
// while no other program is in front: keys typed now would go nowhere.
bool zfKeyboardLost();
// The window of the program that holds the keyboard now; nullptr for none.
void* zfKeyboardWindow();
// The keyboard to AWindow (from zfKeyboardWindow) when it is still a shown,
// enabled window, else to AScene's window when that can take input;
// nothing when a window of the program holds the keyboard already.
void zfGiveKeyboardBack(void* AWindow, IzfScene* AScene);
// Whether AObject can take input: visible and enabled up its parents, its
// tree in a scene, and that scene's window able to take it.
bool zfTakesInput(TzfVisualObject& AObject);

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
