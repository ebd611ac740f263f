// zf_scene_host_win.cpp - the scene host's native window on Windows: a
// window class of its own whose procedure hands every message to the host,
// invalidation without erasing, the posted queue message, WM_PAINT drawing
// the window's update region through the back buffer, the mouse, key,
// character and input-method messages turned into the host's input calls,
// the top-level window moved and sized with the mouse, the layered output
// of a transparent scene, the parent's look under a see-through one, and
// the OLE drop target.
//
// The window is created through the wide-character API from the start, so
// characters and input-method text arrive as UTF-16 without re-setting the
// window procedure afterwards.
//
// [SECTION] Window class
// [SECTION] Drop target
// [SECTION] The window
// [SECTION] Input messages
// [SECTION] Transparent scenes
// [SECTION] Painting

#include "gui/core/zf_scene_host.h"
#include "gui/core/zf_scene_anim.h"
#include "gui/core/zf_scene_internal.h"
#include "gui/core/zf_scene_paint.h"

#include "framework/forms.h"
#include "framework/win.h"

#include <imm.h>
#include <ole2.h>
#include <shellapi.h>
#include <shlobj.h>

#include <algorithm>
#include <cstring>
#include <vector>

// ---------------------------------------------------------------- [SECTION] Window class

namespace {

const wchar_t kSceneWindowClass[] = L"TzfScene";

HWND Wnd(TzfWindowHandle AHandle) { return static_cast<HWND>(AHandle); }

// The host of a window of the scene class; nullptr for any other window.
TzfCustomScene* HostOf(HWND AWnd)
{
    if (!AWnd) return nullptr;
    wchar_t name[32];
    if (!GetClassNameW(AWnd, name, 32) || std::wcscmp(name, kSceneWindowClass) != 0) return nullptr;
    auto* control = reinterpret_cast<TWinControl*>(GetWindowLongPtrW(AWnd, GWLP_USERDATA));
    return control && control->Handle() == AWnd ? static_cast<TzfCustomScene*>(control) : nullptr;
}

// Posted to a scene's window that holds the mouse when its window or its
// form may no longer take input.
constexpr UINT WM_SCENEINPUTCHECK = WM_APP + 0x3F20;

// No message of a scene's own window tells it that the form it lives in
// was hidden, minimized or disabled, yet a press held there (a repeating
// button, a scroll groove) must stop and a drop-down placed there close,
// as for an object hidden or disabled in the scene. A hook on the thread's
// window procedures sees every window of the program change: what it
// finds is asked here and done later, once the change is over, so that no
// handler of the program runs inside ShowWindow or EnableWindow. The hook
// is called for every message sent to any window of the thread, which
// doubled the cost of moving windows under Wine: it is set only while
// there is something to watch (zfWatchWindowsAsNeeded).
void WindowMayLeaveInput(HWND AWnd)
{
    const HWND captured = GetCapture();
    if (captured && (captured == AWnd || IsChild(AWnd, captured)) && HostOf(captured))
        PostMessageW(captured, WM_SCENEINPUTCHECK, 0, 0);
    zfClosePopupsUnseen();
}

LRESULT CALLBACK WindowStateWatch(int ACode, WPARAM AWParam, LPARAM ALParam)
{
    if (ACode == HC_ACTION) {
        const auto* m = reinterpret_cast<const CWPRETSTRUCT*>(ALParam);
        if ((m->message == WM_ENABLE && !m->wParam) || m->message == WM_WINDOWPOSCHANGED
            || (m->message == WM_SIZE && m->wParam == SIZE_MINIMIZED))
            WindowMayLeaveInput(m->hwnd);
    }
    return CallNextHookEx(nullptr, ACode, AWParam, ALParam);
}

void RegisterSceneWindowClass()
{
    static bool registered = false;
    if (registered) return;
    WNDCLASSEXW wc {};
    wc.cbSize = sizeof(wc);
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = ControlWindowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = nullptr; // WM_SETCURSOR shows the host's cursor
    wc.hbrBackground = nullptr; // nothing is ever erased
    wc.lpszClassName = kSceneWindowClass;
    registered = RegisterClassExW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

// The platform's description of a font of the scene: its size taken as
// points at the screen's pixels per inch, bold and italic from its style,
// the face named by its family.
void DescribeFont(const TzfFont& AFont, LOGFONTW& ALog)
{
    const HDC screen = GetDC(nullptr);
    const int ppi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
    if (screen) ReleaseDC(nullptr, screen);
    ALog.lfHeight = -MulDiv(static_cast<int>(AFont.Size()), ppi, 72);
    const TzfFontStyle style = AFont.Style();
    ALog.lfWeight = style == TzfFontStyle::zfFontBold || style == TzfFontStyle::zfFontBoldItalic ? FW_BOLD : FW_NORMAL;
    ALog.lfItalic = style == TzfFontStyle::zfFontItalic || style == TzfFontStyle::zfFontBoldItalic;
    const WideString& face = AFont.Family();
    const size_t length = std::min<size_t>(face.size(), LF_FACESIZE - 1);
    std::memcpy(ALog.lfFaceName, face.data(), length * sizeof(wchar_t));
    ALog.lfFaceName[length] = 0;
}

// The rectangles of a region in the region's own order, into ARects. Both
// lists are the caller's and keep their storage from frame to frame, so a
// repaint allocates nothing once they have grown.
void RegionRects(HRGN ARegion, std::vector<unsigned char>& ABytes, std::vector<TzfRect>& ARects)
{
    ARects.clear();
    const DWORD size = GetRegionData(ARegion, 0, nullptr);
    if (size < sizeof(RGNDATAHEADER)) return;
    if (ABytes.size() < size) ABytes.resize(size);
    auto* data = reinterpret_cast<RGNDATA*>(ABytes.data());
    if (GetRegionData(ARegion, size, data) != size) return;
    const DWORD count = data->rdh.nCount;
    if (sizeof(RGNDATAHEADER) + std::size_t(count) * sizeof(RECT) > size) return;
    const auto* r = reinterpret_cast<const RECT*>(data->Buffer);
    for (DWORD i = 0; i < count; ++i)
        ARects.push_back(zfRect(static_cast<float>(r[i].left), static_cast<float>(r[i].top),
            static_cast<float>(r[i].right), static_cast<float>(r[i].bottom)));
}

} // namespace

// ---------------------------------------------------------------- [SECTION] Drop target

namespace {

// The shell's drag image object; Wine and Windows both offer it.
const CLSID kDragDropHelper = { 0x4657278A, 0x411B, 0x11D2, { 0x83, 0x9A, 0x00, 0xC0, 0x4F, 0xD9, 0x18, 0xD0 } };
const IID kDropTargetHelper = { 0x4657278B, 0x411B, 0x11D2, { 0x83, 0x9A, 0x00, 0xC0, 0x4F, 0xD9, 0x18, 0xD0 } };

// One OLE drag runs at a time over all hosts of the process.
IDataObject* CurrentDataObject = nullptr;
IDropTargetHelper* DragImageService = nullptr;

void ReleaseDragReferences()
{
    if (CurrentDataObject) CurrentDataObject->Release();
    CurrentDataObject = nullptr;
    if (DragImageService) DragImageService->Release();
    DragImageService = nullptr;
}

// What the data object of the drag holds: the dropped files (the first
// name also as the data), else a Unicode text; an empty record otherwise.
TzfDragObject ReadDataObject(IDataObject* AData)
{
    TzfDragObject result;
    if (!AData) return result;
    FORMATETC format { CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL };
    STGMEDIUM medium {};
    if (SUCCEEDED(AData->GetData(&format, &medium))) {
        const auto drop = static_cast<HDROP>(medium.hGlobal);
        const UINT count = drop ? DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0) : 0;
        for (UINT i = 0; i < count; ++i) {
            // Each name is read whole, whatever its length: a cut name would
            // name another file.
            const UINT length = DragQueryFileW(drop, i, nullptr, 0);
            std::vector<wchar_t> name(length + 1);
            const UINT got = DragQueryFileW(drop, i, name.data(), length + 1);
            result.Files.push_back(FromWin(name.data(), got));
        }
        if (!result.Files.empty()) result.Data = result.Files.front();
        ReleaseStgMedium(&medium);
        return result;
    }
    format.cfFormat = CF_UNICODETEXT;
    if (SUCCEEDED(AData->GetData(&format, &medium))) {
        const SIZE_T bytes = medium.hGlobal ? GlobalSize(medium.hGlobal) : 0;
        if (const auto* text = static_cast<const wchar_t*>(medium.hGlobal ? GlobalLock(medium.hGlobal) : nullptr)) {
            // The text ends at its terminator or at the end of the block,
            // whichever comes first.
            const size_t limit = bytes / sizeof(wchar_t);
            size_t length = 0;
            while (length < limit && text[length]) ++length;
            result.Data = FromWin(text, length);
            GlobalUnlock(medium.hGlobal);
        }
        ReleaseStgMedium(&medium);
    }
    return result;
}

// The host's IDropTarget. OLE calls it on the thread that registered it;
// every exception stops here.
class TSceneDropTarget final : public IDropTarget {
public:
    explicit TSceneDropTarget(TzfCustomScene& AHost) : FHost(&AHost) {}
    // The window is going: later calls from a drag still running find no
    // host.
    void Forget() { FHost = nullptr; }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID AIid, void** AOut) override
    {
        if (!AOut) return E_POINTER;
        if (IsEqualIID(AIid, IID_IUnknown) || IsEqualIID(AIid, IID_IDropTarget)) {
            *AOut = static_cast<IDropTarget*>(this);
            AddRef();
            return S_OK;
        }
        *AOut = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++FRefs; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const ULONG refs = --FRefs;
        if (refs == 0) delete this;
        return refs;
    }

    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* AData, DWORD, POINTL APoint, DWORD* AEffect) override
    {
        try {
            if (AEffect) *AEffect = DROPEFFECT_NONE;
            if (!FHost || !FHost->GetRoot()) return E_UNEXPECTED;
            ReleaseDragReferences();
            CurrentDataObject = AData;
            if (AData) AData->AddRef();
            void* helper = nullptr;
            if (SUCCEEDED(CoCreateInstance(kDragDropHelper, nullptr, CLSCTX_INPROC_SERVER, kDropTargetHelper, &helper)))
                DragImageService = static_cast<IDropTargetHelper*>(helper);
            if (DragImageService) {
                POINT p { APoint.x, APoint.y };
                if (FAILED(DragImageService->DragEnter(Wnd(FHost->Handle()), AData, &p, AEffect ? *AEffect : 0))) {
                    DragImageService->Release();
                    DragImageService = nullptr;
                }
            }
            return S_OK;
        } catch (...) {
            if (AEffect) *AEffect = DROPEFFECT_NONE;
            HandleCallbackException(FHost);
            return E_UNEXPECTED;
        }
    }

    HRESULT STDMETHODCALLTYPE DragOver(DWORD, POINTL APoint, DWORD* AEffect) override
    {
        try {
            DWORD effect = DROPEFFECT_NONE;
            if (FHost && FHost->HandleAllocated()) {
                POINT p { APoint.x, APoint.y };
                ::ScreenToClient(Wnd(FHost->Handle()), &p);
                const TzfDragObject data = ReadDataObject(CurrentDataObject);
                if (FHost->OleDragOver(data, zfPoint(static_cast<float>(p.x), static_cast<float>(p.y))))
                    effect = DROPEFFECT_LINK;
            }
            if (AEffect) *AEffect = effect;
            if (DragImageService) {
                POINT p { APoint.x, APoint.y };
                DragImageService->DragOver(&p, effect);
            }
            return S_OK;
        } catch (...) {
            if (AEffect) *AEffect = DROPEFFECT_NONE;
            HandleCallbackException(FHost);
            return E_UNEXPECTED;
        }
    }

    HRESULT STDMETHODCALLTYPE DragLeave() override
    {
        try {
            if (FHost) FHost->OleDragLeave();
        } catch (...) {
            HandleCallbackException(FHost);
        }
        if (DragImageService) DragImageService->DragLeave();
        ReleaseDragReferences();
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE Drop(IDataObject* AData, DWORD, POINTL APoint, DWORD* AEffect) override
    {
        // The references go first, whatever the drop handler does.
        IDataObject* data = CurrentDataObject;
        IDropTargetHelper* image = DragImageService;
        CurrentDataObject = nullptr;
        DragImageService = nullptr;
        try {
            if (AData && FHost && FHost->HandleAllocated()) {
                POINT p { APoint.x, APoint.y };
                POINT client = p;
                ::ScreenToClient(Wnd(FHost->Handle()), &client);
                if (TzfCustomScene::CurrentDragTarget()) {
                    const TzfDragObject record = ReadDataObject(data ? data : AData);
                    FHost->OleDrop(record, zfPoint(static_cast<float>(client.x), static_cast<float>(client.y)));
                }
                if (image) image->Drop(AData, &p, AEffect ? *AEffect : 0);
            }
        } catch (...) {
            HandleCallbackException(FHost);
        }
        if (data) data->Release();
        if (image) image->Release();
        // No target is left over, also when the drop handler failed.
        try {
            if (TzfCustomScene::CurrentDragTarget() && FHost) FHost->OleDragLeave();
        } catch (...) {
            HandleCallbackException(FHost);
        }
        return S_OK;
    }

private:
    TzfCustomScene* FHost;
    ULONG FRefs = 1;
};

} // namespace

// OLE is started on the GUI thread once, before the first drop target
// (after the first window's first frame).
static bool gOleStarted = false;

void zfStartOle()
{
    if (gOleStarted) return;
    const HRESULT r = OleInitialize(nullptr);
    gOleStarted = SUCCEEDED(r);
}

// A window's drop target is registered once its first frame is on the
// screen: registering costs Wine some tens of milliseconds, which a new
// window's first picture need not wait for, and nothing can be dropped on
// a window not shown yet. The frame posts this to its window.
constexpr UINT WM_REGISTERDROPTARGET = WM_ADDUPDATERECT + 1;
// The windows made and not painted yet.
static std::vector<HWND> gDropTargetsDue;

static bool DropTargetDue(HWND AWnd)
{
    return std::find(gDropTargetsDue.begin(), gDropTargetsDue.end(), AWnd) != gDropTargetsDue.end();
}

// Wine copies what was drawn on a window to the screen when the thread
// next waits for messages, not when the drawing ends: a message already
// queued behind the paint (the drop target's registration, tens of
// milliseconds, or the next frame) would keep a new window's first frame
// off the screen until it is done. A wait that returns at once hands the frame
// over; on Windows it does nothing. Its answer does not matter: nothing is
// taken from the queue.
static void ShowPaintedNow()
{
    MsgWaitForMultipleObjectsEx(0, nullptr, 0, QS_ALLINPUT, 0);
}

static bool TakeDropTargetDue(HWND AWnd)
{
    const auto at = std::find(gDropTargetsDue.begin(), gDropTargetsDue.end(), AWnd);
    if (at == gDropTargetsDue.end()) return false;
    gDropTargetsDue.erase(at);
    return true;
}

// ---------------------------------------------------------------- [SECTION] The window

void TzfCustomScene::CreateWnd()
{
    RegisterSceneWindowClass();
    const HWND parent = Wnd(FParentWindow);
    DWORD style = WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
    style |= parent ? WS_CHILD : WS_POPUP;
    if (FTabStop) style |= WS_TABSTOP;
    // A child is made shown, which takes no activation: one call to the
    // window system less than showing it afterwards.
    if (FVisible && parent) style |= WS_VISIBLE;
    // Messages sent while the window is made, before its handle is stored
    // here, go to the default handler.
    HWND wnd = CreateWindowOrRaise(0, kSceneWindowClass, L"", style, FLeft, FTop, FWidth, FHeight, parent,
        static_cast<TWinControl*>(this));
    FHandle = wnd;
    // The system puts a new child window below its siblings; a control
    // placed last lies over the others, and a see-through scene shows
    // those below it. The only child of its parent is on top already.
    if (parent && GetWindow(wnd, GW_HWNDPREV))
        SetWindowPos(wnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // Files and text dragged in from other programs reach the objects,
    // once the window has drawn its first frame.
    gDropTargetsDue.push_back(wnd);
    // Shown without taking the activation, as PlatformShow does: a scene
    // window is no place for the keyboard focus of its own accord.
    if (FVisible && !parent) ShowWindow(wnd, SW_SHOWNOACTIVATE);
}

void TzfCustomScene::DestroyWnd()
{
    const HWND wnd = Wnd(FHandle);
    TakeDropTargetDue(wnd);
    if (auto* target = static_cast<TSceneDropTarget*>(FDropTarget)) {
        FDropTarget = nullptr;
        RevokeDragDrop(wnd);
        target->Forget();
        target->Release();
    }
    FHandle = nullptr;
    FTargetDC = nullptr;
    FTrackingMouse = false;
    if (GetCapture() == wnd) ReleaseCapture();
    SetWindowLongPtrW(wnd, GWLP_USERDATA, 0);
    DestroyWindow(wnd);
}

void TzfCustomScene::PlatformSetBounds()
{
    if (!HandleAllocated()) return;
    SetWindowPos(Wnd(FHandle), nullptr, FLeft, FTop, FWidth, FHeight, SWP_NOZORDER | SWP_NOACTIVATE);
}

void TzfCustomScene::PlatformShow(bool AValue)
{
    if (!HandleAllocated()) return;
    ShowWindow(Wnd(FHandle), AValue ? SW_SHOWNOACTIVATE : SW_HIDE);
}

void TzfCustomScene::MarkFramePending()
{
    if (!FFramePending) FFramePendingSince = GetTickCount();
    FFramePending = true;
}

bool TzfCustomScene::GetFramePending()
{
    if (!FFramePending || !HandleAllocated()) return false;
    const HWND wnd = Wnd(FHandle);
    if (!IsWindowVisible(wnd) || IsIconic(GetAncestor(wnd, GA_ROOT))) return false;
    return GetTickCount() - FFramePendingSince < kzfFramePendingLimitMs;
}

// An area inside one asked for since the last WM_PAINT is in the window's
// update region already: the window system is not asked again. A change
// that repaints one part many times (a scroll bar's parts at each of its
// values set, as a list's content grows) then makes one call instead of
// hundreds, each a round trip to the window server under Wine. The areas
// asked for are forgotten when a WM_PAINT takes the region, and when the
// client's size changed (the region is clipped to the client).
void TzfCustomScene::PlatformInvalidate(const TzfRect* R)
{
    if (!HandleAllocated()) return;
    MarkFramePending();
    // A layered window gets no WM_PAINT to forget them by.
    if (FAskedWidth != FWidth || FAskedHeight != FHeight || FTransparency) {
        FAskedRects.clear();
        FAskedWidth = FWidth;
        FAskedHeight = FHeight;
    }
    if (!R) {
        FAskedRects.assign(1, zfRect(-1, -1, static_cast<float>(FWidth) + 1, static_cast<float>(FHeight) + 1));
        ++FWindowAsks;
        InvalidateRect(Wnd(FHandle), nullptr, FALSE);
        return;
    }
    const auto inside = [](const TzfRect& A, const TzfRect& B) {
        return B.left <= A.left && B.top <= A.top && B.right >= A.right && B.bottom >= A.bottom;
    };
    for (const TzfRect& asked : FAskedRects)
        if (inside(*R, asked)) return;
    FAskedRects.erase(std::remove_if(FAskedRects.begin(), FAskedRects.end(),
                                     [&](const TzfRect& asked) { return inside(asked, *R); }),
                      FAskedRects.end());
    if (static_cast<int>(FAskedRects.size()) < kzfMaxSeparateUpdateRects) FAskedRects.push_back(*R);
    const RECT r { static_cast<LONG>(R->left), static_cast<LONG>(R->top), static_cast<LONG>(R->right),
        static_cast<LONG>(R->bottom) };
    ++FWindowAsks;
    InvalidateRect(Wnd(FHandle), &r, FALSE);
}

void TzfCustomScene::PlatformPostAddUpdateRect()
{
    if (!HandleAllocated()) return;
    MarkFramePending();
    PostMessageW(Wnd(FHandle), WM_ADDUPDATERECT, 0, 0);
}

void TzfCustomScene::PlatformSetCapture(bool AValue)
{
    if (!HandleAllocated()) return;
    if (AValue) {
        SetCapture(Wnd(FHandle));
        zfWatchWindowsAsNeeded();
    } else if (GetCapture() == Wnd(FHandle)) {
        ReleaseCapture();
    }
}

bool TzfCustomScene::PlatformHasCapture() const { return HandleAllocated() && GetCapture() == Wnd(FHandle); }

TzfPoint TzfCustomScene::PlatformClientToScreen(std::int32_t X, std::int32_t Y)
{
    POINT p { X, Y };
    if (HandleAllocated()) ::ClientToScreen(Wnd(FHandle), &p);
    return zfPoint(static_cast<float>(p.x), static_cast<float>(p.y));
}

TzfPoint TzfCustomScene::PlatformScreenToClient(const TzfPoint& P)
{
    POINT p { static_cast<LONG>(P.x), static_cast<LONG>(P.y) };
    if (HandleAllocated()) ::ScreenToClient(Wnd(FHandle), &p);
    return zfPoint(static_cast<float>(p.x), static_cast<float>(p.y));
}

void TzfCustomScene::PlatformTakeFocus()
{
    if (HandleAllocated() && GetFocus() != Wnd(FHandle)) ::SetFocus(Wnd(FHandle));
}

void TzfCustomScene::PlatformShowCursor()
{
    if (!HandleAllocated()) return;
    // Only while the mouse is over the window or held by it; elsewhere the
    // next WM_SETCURSOR shows it.
    POINT p;
    if (GetCapture() == Wnd(FHandle) || (GetCursorPos(&p) && WindowFromPoint(p) == Wnd(FHandle)))
        ::SetCursor(LoadCursorW(nullptr, SystemCursor(FCursor)));
}

void TzfCustomScene::PlatformSetTabStop()
{
    if (!HandleAllocated()) return;
    const LONG style = GetWindowLongW(Wnd(FHandle), GWL_STYLE);
    SetWindowLongW(Wnd(FHandle), GWL_STYLE, FTabStop ? (style | WS_TABSTOP) : (style & ~WS_TABSTOP));
}

bool TzfCustomScene::PlatformFormBounds(std::int32_t& ALeft, std::int32_t& ATop, std::int32_t& AWidth,
    std::int32_t& AHeight)
{
    if (!HandleAllocated()) return false;
    RECT r;
    if (!GetWindowRect(GetAncestor(Wnd(FHandle), GA_ROOT), &r)) return false;
    ALeft = r.left;
    ATop = r.top;
    AWidth = r.right - r.left;
    AHeight = r.bottom - r.top;
    return true;
}

void TzfCustomScene::PlatformSetFormBounds(std::int32_t ALeft, std::int32_t ATop, std::int32_t AWidth,
    std::int32_t AHeight)
{
    if (!HandleAllocated()) return;
    SetWindowPos(GetAncestor(Wnd(FHandle), GA_ROOT), nullptr, ALeft, ATop, AWidth, AHeight,
        SWP_NOZORDER | SWP_NOACTIVATE);
}

TzfPoint TzfCustomScene::PlatformHostToForm(std::int32_t X, std::int32_t Y)
{
    POINT p { X, Y };
    if (HandleAllocated()) MapWindowPoints(Wnd(FHandle), GetAncestor(Wnd(FHandle), GA_ROOT), &p, 1);
    return zfPoint(static_cast<float>(p.x), static_cast<float>(p.y));
}

// Where the mouse was last seen by the host: the press that starts a move
// or a resize is what its grab point is.
TzfPoint TzfCustomScene::PlatformCursorInForm()
{
    return PlatformHostToForm(static_cast<std::int32_t>(FRawMousePos.x), static_cast<std::int32_t>(FRawMousePos.y));
}

TzfCustomScene* TzfCustomScene::PlatformSceneAt(const TzfPoint& AScreen)
{
    const POINT p { static_cast<LONG>(AScreen.x), static_cast<LONG>(AScreen.y) };
    return HostOf(WindowFromPoint(p));
}

void zfWatchWindowsAsNeeded()
{
    // Scenes live on the one GUI thread: the watch is that thread's.
    static HHOOK watch = nullptr;
    const bool needed = zfNonStayingPopupOpen() || HostOf(GetCapture());
    if (needed && !watch) {
        watch = SetWindowsHookExW(WH_CALLWNDPROCRET, WindowStateWatch, nullptr, GetCurrentThreadId());
    } else if (!needed && watch) {
        UnhookWindowsHookEx(watch);
        watch = nullptr;
    }
}

// ---------------------------------------------------------------- [SECTION] Input messages

namespace {

TShiftState KeyShift(LPARAM AKeyData)
{
    TShiftState shift;
    if (GetKeyState(VK_SHIFT) < 0) shift.Include(TShiftStateFlag::ssShift);
    if (GetKeyState(VK_CONTROL) < 0) shift.Include(TShiftStateFlag::ssCtrl);
    if (AKeyData & 0x20000000) shift.Include(TShiftStateFlag::ssAlt);
    return shift;
}

std::int32_t XOf(LPARAM A) { return static_cast<short>(LOWORD(A)); }
std::int32_t YOf(LPARAM A) { return static_cast<short>(HIWORD(A)); }

// The language of the thread's keyboard layout.
bool KoreanLayout() { return PRIMARYLANGID(LOWORD(reinterpret_cast<UINT_PTR>(GetKeyboardLayout(0)))) == LANG_KOREAN; }

// The dialog codes the scene wants: arrows, Tab and characters.
constexpr LRESULT kSceneDialogCode = 131;

} // namespace

bool zfSceneWindowTakesInput(TzfWindowHandle AWnd, std::uint32_t AMsg)
{
    switch (AMsg) {
    case WM_KEYDOWN: case WM_KEYUP: case WM_SYSKEYDOWN: case WM_SYSKEYUP:
    case WM_CHAR: case WM_SYSCHAR: case WM_DEADCHAR: case WM_SYSDEADCHAR:
    case WM_LBUTTONDOWN: case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN: case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN: case WM_MBUTTONDBLCLK:
    case WM_XBUTTONDOWN: case WM_XBUTTONDBLCLK:
    case WM_MOUSEWHEEL: case WM_MOUSEHWHEEL:
    case WM_IME_STARTCOMPOSITION: case WM_IME_COMPOSITION: case WM_IME_CHAR:
        break;
    default:
        return true;
    }
    const HWND wnd = Wnd(AWnd);
    return IsWindowEnabled(wnd) && IsWindowEnabled(GetAncestor(wnd, GA_ROOT));
}

std::intptr_t TzfCustomScene::WndProc(std::uint32_t AMsg, std::uintptr_t AWParam, std::intptr_t ALParam)
{
    const HWND wnd = Wnd(FHandle);
    if (!zfSceneWindowTakesInput(wnd, AMsg)) return 0;
    switch (AMsg) {
    case WM_PAINT: {
        const bool firstFrame = DropTargetDue(wnd);
        WMPaint();
        // The window's first frame is put on the screen at once (the host
        // may be gone: only the window is looked at).
        if (firstFrame && !DropTargetDue(wnd)) ShowPaintedNow();
        return 0;
    }
    case WM_ERASEBKGND: {
        // Never erased: the back buffer already holds the picture, so the
        // window does not flicker. With nothing pending it is shown as is.
        const HDC dc = reinterpret_cast<HDC>(AWParam);
        if (dc && FCanvas && !::GetUpdateRect(wnd, nullptr, FALSE)) FCanvas->FlushBuffer(0, 0, dc);
        return 1;
    }
    case WM_PRINTCLIENT:
        // A see-through scene above this one asks for its look.
        if (AWParam && FCanvas) FCanvas->FlushBuffer(0, 0, reinterpret_cast<HDC>(AWParam));
        return 0;
    case WM_ADDUPDATERECT:
        WMAddUpdateRect();
        return 0;
    case WM_REGISTERDROPTARGET:
        if (!FDropTarget) {
            zfStartOle();
            auto* target = new TSceneDropTarget(*this);
            if (SUCCEEDED(RegisterDragDrop(wnd, target))) FDropTarget = target;
            else target->Release();
        }
        return 0;
    case WM_SIZE:
        if (AWParam != SIZE_MINIMIZED) WindowResized(LOWORD(ALParam), HIWORD(ALParam));
        break;
    case WM_LBUTTONDOWN: case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN: case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN: case WM_MBUTTONDBLCLK: {
        const TMouseButton button = (AMsg == WM_LBUTTONDOWN || AMsg == WM_LBUTTONDBLCLK) ? TMouseButton::mbLeft
            : (AMsg == WM_RBUTTONDOWN || AMsg == WM_RBUTTONDBLCLK)                       ? TMouseButton::mbRight
                                                                                          : TMouseButton::mbMiddle;
        TShiftState shift = ShiftOfKeys(AWParam);
        if (AMsg == WM_LBUTTONDBLCLK || AMsg == WM_RBUTTONDBLCLK || AMsg == WM_MBUTTONDBLCLK)
            shift.Include(TShiftStateFlag::ssDouble);
        // The window holds the mouse while a button is down.
        if (!Embedded()) {
            SetCapture(wnd);
            zfWatchWindowsAsNeeded();
        }
        MouseDown(button, shift, XOf(ALParam), YOf(ALParam));
        return 0;
    }
    case WM_MOUSEMOVE:
        if (!FTrackingMouse) {
            TRACKMOUSEEVENT track { sizeof(track), TME_LEAVE, wnd, 0 };
            FTrackingMouse = TrackMouseEvent(&track) != FALSE;
        }
        MouseMove(ShiftOfKeys(AWParam), XOf(ALParam), YOf(ALParam));
        return 0;
    case WM_LBUTTONUP: case WM_RBUTTONUP: case WM_MBUTTONUP: {
        const TMouseButton button = AMsg == WM_LBUTTONUP ? TMouseButton::mbLeft
            : AMsg == WM_RBUTTONUP                        ? TMouseButton::mbRight
                                                          : TMouseButton::mbMiddle;
        TLiveness self(this);
        const POINT at { XOf(ALParam), YOf(ALParam) };
        MouseUp(button, ShiftOfKeys(AWParam), at.x, at.y);
        if (!self.Alive()) return 0;
        if (!FCaptured && !DraggedObject() && GetCapture() == wnd) ReleaseCapture();
        // Released outside after holding the mouse: the window has lost it.
        RECT client;
        GetClientRect(wnd, &client);
        if (!PtInRect(&client, at)) MouseLeaveWindow();
        return 0;
    }
    case WM_MOUSEWHEEL: {
        const TzfPoint screen = zfPoint(static_cast<float>(XOf(ALParam)), static_cast<float>(YOf(ALParam)));
        if (DoMouseWheel(ShiftOfKeys(GET_KEYSTATE_WPARAM(AWParam)), GET_WHEEL_DELTA_WPARAM(AWParam), screen))
            return 0;
        break;
    }
    case WM_MOUSELEAVE:
        FTrackingMouse = false;
        MouseLeaveWindow();
        return 0;
    // Another window took the mouse (a menu, a drag, a window opened from a
    // click): the release will not come here.
    case WM_CAPTURECHANGED:
        zfWatchWindowsAsNeeded();
        if (reinterpret_cast<HWND>(ALParam) != wnd) {
            TLiveness self(this);
            MouseCaptureLost();
            if (!self.Alive()) return 0;
        }
        break;
    case WM_SCENEINPUTCHECK:
        // The form went out of use while an object held the mouse here.
        if (!zfSceneTakesInput(this)) {
            TLiveness self(this);
            MouseCaptureLost();
            if (!self.Alive()) return 0;
            if (GetCapture() == wnd) ReleaseCapture();
        }
        return 0;
    case WM_CANCELMODE: {
        TLiveness self(this);
        MouseCaptureLost();
        if (!self.Alive()) return 0;
        if (GetCapture() == wnd) ReleaseCapture();
        break;
    }
    case WM_SETFOCUS: {
        TLiveness self(this);
        KeyboardFocusGained();
        if (!self.Alive()) return 0;
        break;
    }
    case WM_SETCURSOR:
        if (LOWORD(ALParam) == HTCLIENT) {
            ::SetCursor(LoadCursorW(nullptr, SystemCursor(FCursor)));
            return TRUE;
        }
        break;
    case WM_GETDLGCODE:
        DefWindowProcW(wnd, AMsg, AWParam, ALParam);
        return kSceneDialogCode;
    case WM_KEYDOWN: case WM_KEYUP: {
        TKeyCode key = static_cast<TKeyCode>(AWParam);
        WideChar character = 0;
        TLiveness self(this);
        TShiftState shift = KeyShift(ALParam);
        // A key-down whose key was already down (the previous-state bit) is
        // the keyboard's auto-repeat.
        if (AMsg == WM_KEYDOWN && (ALParam & 0x40000000)) shift.Include(TShiftStateFlag::ssRepeat);
        if (AMsg == WM_KEYDOWN) UnicodeKeyDown(key, character, shift);
        else UnicodeKeyUp(key, character, shift);
        if (!self.Alive()) return 0;
        break;
    }
    case WM_CHAR: {
        TLiveness self(this);
        CharacterTyped(static_cast<WideChar>(AWParam), KeyShift(ALParam));
        if (!self.Alive()) return 0;
        break;
    }
    case WM_IME_STARTCOMPOSITION:
        ImeStartComposition();
        DefWindowProcW(wnd, AMsg, AWParam, ALParam);
        return 1;
    case WM_IME_COMPOSITION:
        if (ALParam & GCS_RESULTSTR) {
            ImeResult();
            return 0;
        }
        break;
    case CM_DESIGNHITTEST:
        return DesignHitTest(XOf(ALParam), YOf(ALParam)) ? 1 : 0;
    case CM_HINTSHOW:
        if (ALParam) HintShow(*reinterpret_cast<TzfHintInfo*>(ALParam));
        return 0;
    default:
        break;
    }
    return DefWindowProcW(wnd, AMsg, AWParam, ALParam);
}

// The composition window opens at the focused object's place, with the
// host's client area as its room.
void TzfCustomScene::ImeStartComposition()
{
    const HWND wnd = Wnd(FHandle);
    const HIMC context = ImmGetContext(wnd);
    if (!context) return;
    // The composition shows in the focused text control's face, height and
    // weight; an all-zero font leaves the choice to the input method.
    LOGFONTW font {};
    if (TzfVisualObject* focused = FFocused)
        if (const TzfFont* own = focused->GetImeFont()) DescribeFont(*own, font);
    ImmSetCompositionFontW(context, &font);
    COMPOSITIONFORM form {};
    form.dwStyle = CFS_RECT;
    GetClientRect(wnd, &form.rcArea);
    if (TzfVisualObject* focused = FFocused) {
        const TzfPoint p = focused->LocalToAbsolute(zfPoint(0, 0));
        const TzfPoint caret = focused->GetImeCaretOffset();
        form.ptCurrentPos = { static_cast<LONG>(p.x) + static_cast<LONG>(caret.x),
                              static_cast<LONG>(p.y) + static_cast<LONG>(caret.y) };
    }
    if (KoreanLayout()) {
        form.rcArea.left = form.ptCurrentPos.x;
        form.rcArea.top = form.ptCurrentPos.y;
        OffsetRect(&form.rcArea, 0, 1);
    }
    ImmSetCompositionWindow(context, &form);
    ImmReleaseContext(wnd, context);
}

// A finished composition arrives as its characters, one key down each.
void TzfCustomScene::ImeResult()
{
    const HWND wnd = Wnd(FHandle);
    const HIMC context = ImmGetContext(wnd);
    if (!context) return;
    std::vector<wchar_t> text;
    const LONG bytes = ImmGetCompositionStringW(context, GCS_RESULTSTR, nullptr, 0);
    if (bytes > 0) {
        text.resize(static_cast<size_t>(bytes) / sizeof(wchar_t));
        const LONG got = ImmGetCompositionStringW(context, GCS_RESULTSTR, text.data(), static_cast<DWORD>(bytes));
        text.resize(got > 0 ? static_cast<size_t>(got) / sizeof(wchar_t) : 0);
    }
    ImmReleaseContext(wnd, context);
    TLiveness self(this);
    for (wchar_t c : text) {
        TKeyCode key = 0;
        WideChar character = static_cast<WideChar>(c);
        UnicodeKeyDown(key, character, TShiftState());
        if (!self.Alive()) return;
    }
    if (KoreanLayout()) PostMessageW(wnd, WM_IME_STARTCOMPOSITION, 0, 0);
}

// ---------------------------------------------------------------- [SECTION] Transparent scenes

namespace {

using TUpdateLayeredWindow = BOOL(WINAPI*)(HWND, HDC, POINT*, SIZE*, HDC, POINT*, COLORREF, BLENDFUNCTION*, DWORD);

// The window manager's library and its layered-window entry, taken by the
// unit's start-up; null before, after shut-down, or where the platform has
// no layered windows, and the layered output is then skipped.
HMODULE gUser32 = nullptr;
TUpdateLayeredWindow gUpdateLayeredWindow = nullptr;

TUpdateLayeredWindow UpdateLayeredWindowEntry() { return gUpdateLayeredWindow; }

// The window and, for the descendants that are visible and meet the
// area, theirs, printed into ADC at AOffset (relative to the area).
void PrintWindowTree(HWND AWnd, HDC ADC, POINT AOffset, const RECT& AArea)
{
    RECT r;
    GetWindowRect(AWnd, &r);
    const int w = r.right - r.left, h = r.bottom - r.top;
    RECT meet;
    const RECT local { AOffset.x, AOffset.y, AOffset.x + w, AOffset.y + h };
    if (!IsWindowVisible(AWnd) || !IntersectRect(&meet, &local, &AArea)) return;
    const int state = SaveDC(ADC);
    SetViewportOrgEx(ADC, AOffset.x, AOffset.y, nullptr);
    IntersectClipRect(ADC, 0, 0, w, h);
    SendMessageW(AWnd, WM_PRINT, reinterpret_cast<WPARAM>(ADC), PRF_CLIENT | PRF_NONCLIENT | PRF_ERASEBKGND);
    RestoreDC(ADC, state);
    // Children bottom first, each at its place inside this one.
    std::vector<HWND> children;
    for (HWND c = GetWindow(AWnd, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) children.push_back(c);
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        RECT cr;
        GetWindowRect(*it, &cr);
        PrintWindowTree(*it, ADC, { AOffset.x + cr.left - r.left, AOffset.y + cr.top - r.top }, AArea);
    }
}

} // namespace

void zfLoadWindowManager()
{
    if (gUser32) return;
    gUser32 = LoadLibraryW(L"user32.dll");
    if (gUser32)
        gUpdateLayeredWindow = reinterpret_cast<TUpdateLayeredWindow>(
            reinterpret_cast<void*>(GetProcAddress(gUser32, "UpdateLayeredWindow")));
}

void zfFreeWindowManager()
{
    gUpdateLayeredWindow = nullptr;
    if (gUser32) FreeLibrary(gUser32);
    gUser32 = nullptr;
}

bool TzfCustomScene::ParentIsForm() const
{
    const HWND parent = Wnd(FParentWindow);
    return parent && IsWindow(parent) && GetAncestor(parent, GA_ROOT) == parent;
}

void TzfCustomScene::PlatformMakeParentLayered()
{
    const HWND parent = Wnd(FParentWindow);
    if (!parent || !UpdateLayeredWindowEntry()) return;
    const LONG ex = GetWindowLongW(parent, GWL_EXSTYLE);
    if (!(ex & WS_EX_LAYERED)) SetWindowLongW(parent, GWL_EXSTYLE, ex | WS_EX_LAYERED);
}

void TzfCustomScene::UpdateLayer()
{
    const HWND parent = Wnd(FParentWindow);
    const TUpdateLayeredWindow update = UpdateLayeredWindowEntry();
    if (FDesignTime || !parent || !update || !FCanvas || !FCanvas->BufferDC()) return;
    RECT form;
    GetWindowRect(parent, &form);
    POINT destination { form.left + FLeft, form.top + FTop };
    SIZE size { FWidth, FHeight };
    POINT source { 0, 0 };
    BLENDFUNCTION blend { AC_SRC_OVER, 0, 255, AC_SRC_ALPHA };
    const HDC dc = static_cast<HDC>(FCanvas->BufferDC());
    TzfColor* bits = FCanvas->BufferBits();
    const HWND firstChild = HandleAllocated() ? GetWindow(Wnd(FHandle), GW_CHILD) : nullptr;
    if (firstChild && bits) {
        // Child windows show in the output, the scene keeps its own alpha.
        const size_t count = static_cast<size_t>(FCanvas->Width()) * static_cast<size_t>(FCanvas->Height());
        std::vector<TzfColor> saved(bits, bits + count);
        GdiFlush();
        const RECT area { 0, 0, FWidth, FHeight };
        std::vector<HWND> children;
        for (HWND c = firstChild; c; c = GetWindow(c, GW_HWNDNEXT)) children.push_back(c);
        RECT host;
        GetWindowRect(Wnd(FHandle), &host);
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            RECT cr;
            GetWindowRect(*it, &cr);
            PrintWindowTree(*it, dc, { cr.left - host.left, cr.top - host.top }, area);
        }
        GdiFlush();
        for (size_t i = 0; i < count; ++i) bits[i] = (bits[i] & 0x00FFFFFFu) | (saved[i] & 0xFF000000u);
    }
    GdiFlush();
    update(parent, nullptr, &destination, &size, dc, &source, 0, &blend, ULW_ALPHA);
}

void TzfCustomScene::PaintParentBackground(TzfDC ADC)
{
    const HWND parent = Wnd(FParentWindow);
    const HDC dc = static_cast<HDC>(ADC);
    if (!parent || !dc || !HandleAllocated()) return;
    GdiFlush();
    RECT parentClient;
    GetClientRect(parent, &parentClient);
    int state = SaveDC(dc);
    SetViewportOrgEx(dc, -FLeft, -FTop, nullptr);
    IntersectClipRect(dc, 0, 0, parentClient.right, parentClient.bottom);
    SendMessageW(parent, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    // A window that is not a form draws its whole look on request.
    if (!ParentIsForm()) SendMessageW(parent, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    RestoreDC(dc, state);
    // The siblings below the host that meet it, bottom first.
    std::vector<HWND> below;
    for (HWND w = GetWindow(Wnd(FHandle), GW_HWNDNEXT); w; w = GetWindow(w, GW_HWNDNEXT)) below.push_back(w);
    RECT host;
    GetWindowRect(Wnd(FHandle), &host);
    const RECT area { 0, 0, FWidth, FHeight };
    for (auto it = below.rbegin(); it != below.rend(); ++it) {
        RECT r;
        GetWindowRect(*it, &r);
        PrintWindowTree(*it, dc, { r.left - host.left, r.top - host.top }, area);
    }
    GdiFlush();
}

// The parent's look is painted only inside the frame's rectangles, and
// the buffer's state is as before afterwards.
void TzfCustomScene::PaintParentBackgroundClipped()
{
    const HDC dc = static_cast<HDC>(FCanvas->BufferDC());
    if (!dc) {
        PaintParentBackground(nullptr);
        return;
    }
    const int state = SaveDC(dc);
    HRGN clip = CreateRectRgn(0, 0, 0, 0);
    for (const TzfRect& r : FDrawRects) {
        HRGN part = CreateRectRgn(static_cast<int>(r.left), static_cast<int>(r.top), static_cast<int>(r.right),
            static_cast<int>(r.bottom));
        CombineRgn(clip, clip, part, RGN_OR);
        DeleteObject(part);
    }
    SelectClipRgn(dc, clip);
    DeleteObject(clip);
    struct TRestore {
        HDC DC;
        int State;
        ~TRestore() { RestoreDC(DC, State); }
    } restore { dc, state };
    PaintParentBackground(dc);
}

// ---------------------------------------------------------------- [SECTION] Painting

void TzfCustomScene::WMPaint()
{
    const HWND wnd = Wnd(FHandle);
    // During a Draw the message stays unhandled; Windows sends it again
    // once the window is free.
    if (FDrawing) return;
    // Handled after this frame, whose picture it must not hold up.
    if (TakeDropTargetDue(wnd)) PostMessageW(wnd, WM_REGISTERDROPTARGET, 0, 0);
    const HRGN region = CreateRectRgn(0, 0, 0, 0);
    // The region goes and the target is cleared on every way out, also
    // when painting throws. A paint handler may free the host; then only
    // the window's side is cleaned up.
    struct TCleanup {
        TzfCustomScene& Host;
        HWND Wnd;
        HRGN Region;
        TzfSceneWatch Alive;
        HDC DC = nullptr;
        ~TCleanup()
        {
            if (Alive.Alive()) Host.FExposedRects.clear();
            if (DC) {
                if (Alive.Alive()) Host.FTargetDC = nullptr;
                ReleaseDC(Wnd, DC);
            }
            DeleteObject(Region);
        }
    } cleanup { *this, wnd, region, TzfSceneWatch(this) };
    const int kind = GetUpdateRgn(wnd, region, FALSE);
    // The region is taken (validated) below, whatever it holds.
    FAskedRects.clear();
    if (kind != SIMPLEREGION && kind != COMPLEXREGION) {
        // Nothing to draw: the platform validates what there is.
        DefWindowProcW(wnd, WM_PAINT, 0, 0);
        FFramePending = false;
        return;
    }
    // Only what is drawn now is validated, before drawing: a rectangle a
    // paint handler invalidates while this frame is drawn stays in the
    // update region and brings the next WM_PAINT.
    ValidateRgn(wnd, region);
    if (!KeepsBuffer()) {
        RegionRects(region, FRegionData, FUpdateRects);
    } else {
        // The buffer still holds the picture everywhere nothing went stale:
        // only the stale areas are drawn, and the region is copied.
        RegionRects(region, FRegionData, FExposedRects);
        if (FBufferStale) {
            FUpdateRects.assign(1, zfRect(0, 0, static_cast<float>(FWidth), static_cast<float>(FHeight)));
            FBufferStale = false;
        } else {
            FUpdateRects.assign(FStaleRects.begin(), FStaleRects.end());
        }
        FStaleRects.clear();
    }
    cleanup.DC = GetDC(wnd);
    FTargetDC = cleanup.DC;
    if (FUpdateRects.empty() && FCanvas) {
        FlushExposedRects();
        FFramePending = false;
        if (aniThread) aniThread->AnimationFrameDrawn();
        return;
    }
    Draw();
}

void TzfCustomScene::WMAddUpdateRect()
{
    // One Draw for the whole burst: the messages behind this one go. A peek
    // delivers the messages sent to the thread's windows meanwhile, and one
    // of them may free this host: a popup's window told it lost the
    // activation closes the popup, whose scene this may be. The watch
    // allocates nothing, like the frame's own.
    TzfSceneWatch self(this);
    MSG msg;
    const HWND wnd = Wnd(FHandle);
    while (PeekMessageW(&msg, wnd, WM_ADDUPDATERECT, WM_ADDUPDATERECT, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (!self.Alive()) return;
    }
    if (self.Alive()) Draw();
}
