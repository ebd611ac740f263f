// zf_canvas_gdip_load.cpp - loading, starting and stopping GDI+.
//
// [SECTION] Seams
// [SECTION] Loading
// [SECTION] Start and stop
#include "gui/gdiplus/zf_canvas_gdip.h"
#include "gui/gdiplus/zf_canvas_gdip_internal.h"

#include "framework/paths.h"
#include "framework/win.h"

#include <objbase.h>
#include <wincodec.h>

namespace {

// Unit state. GDI+ is started once per process, on the GUI thread.
struct TGdipState {
    HMODULE Module = nullptr;
    TGdipEntryPoints Entries;
    bool Started = false;
    ULONG_PTR StartupToken = 0;
    TGpStartupOutput StartupOutput{};
    bool Hooked = false;
    ULONG_PTR HookToken = 0;
    std::uint32_t RunNumber = 1;
};

TGdipState& State()
{
    static TGdipState state;
    return state;
}

void ResolveEntryPoints(HMODULE AModule, TGdipEntryPoints& AEntries)
{
#define ZF_GDIP_RESOLVE(name, result, params) \
    AEntries.name = reinterpret_cast<result(WINAPI*) params>(reinterpret_cast<void*>(GetProcAddress(AModule, #name)));
    ZF_GDIP_FUNCTIONS(ZF_GDIP_RESOLVE)
#undef ZF_GDIP_RESOLVE
}

// A library of the system folder by name. Without the system folder there
// is no safe place to load from: an empty path loads nothing, rather than
// letting the search order pick a copy.
WideString SystemLibraryPath(const WideString& AName)
{
    wchar_t buf[MAX_PATH];
    const UINT n = GetSystemDirectoryW(buf, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return WideString();
    return IncludeTrailingPathDelimiter(FromWin(buf, n)) + AName;
}

// A 1 x 1 transparent PNG: enough to make the codecs' library find, load
// and run its PNG decoder once.
const BYTE kTinyPng[] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44,
    0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0x1F, 0x15, 0xC4, 0x89, 0x00,
    0x00, 0x00, 0x0B, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0x60, 0x00, 0x02, 0x00, 0x00, 0x05, 0x00, 0x01, 0x7A,
    0x5E, 0xAB, 0x3F, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};

} // namespace

// ---------------------------------------------------------------- [SECTION] Seams

TGdipEntryPoints& GdipEntryPoints() { return State().Entries; }

TGdipCounters& GdipCounters()
{
    static TGdipCounters counters;
    return counters;
}

WideString GdipSystemLibraryPath() { return SystemLibraryPath(u"gdiplus.dll"); }

TGdipLibraryPathFunction GdipLibraryPathFunction = GdipSystemLibraryPath;

std::uint32_t GdipRunNumber() { return State().RunNumber; }

TGpStatus GdipMissingEntryStatus()
{
    return State().Started ? TGpStatus::NotImplemented : TGpStatus::GdiplusNotInitialized;
}

// ---------------------------------------------------------------- [SECTION] Loading

bool LoadGDIPLibrary()
{
    TGdipState& state = State();
    if (state.Module) return true;
    const WideString path = GdipLibraryPathFunction();
    if (path.empty()) return false;
    // The library's own dependencies are searched from its folder first.
    state.Module = LoadLibraryExW(WinStr(path), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!state.Module) return false;
    ResolveEntryPoints(state.Module, state.Entries);
    return true;
}

void WarmGdipPictureCodecs()
{
    const WideString path = SystemLibraryPath(u"windowscodecs.dll");
    if (path.empty()) return;
    // Never freed: GDI+ loads the same library for the first picture, and
    // a library freed here would only be loaded again.
    const HMODULE codecs = LoadLibraryExW(WinStr(path), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!codecs) return;
    using TCreateFactory = HRESULT(WINAPI*)(UINT, IWICImagingFactory**);
    const auto create = reinterpret_cast<TCreateFactory>(
        reinterpret_cast<void*>(GetProcAddress(codecs, "WICCreateImagingFactory_Proxy")));
    IWICImagingFactory* factory = nullptr;
    if (!create || FAILED(create(WINCODEC_SDK_VERSION, &factory)) || !factory) return;
    IWICStream* stream = nullptr;
    IWICBitmapDecoder* decoder = nullptr;
    IWICBitmapFrameDecode* frame = nullptr;
    if (SUCCEEDED(factory->CreateStream(&stream))
        && SUCCEEDED(stream->InitializeFromMemory(const_cast<BYTE*>(kTinyPng), sizeof kTinyPng))
        && SUCCEEDED(factory->CreateDecoderFromStream(stream, nullptr, WICDecodeMetadataCacheOnDemand, &decoder))
        && SUCCEEDED(decoder->GetFrame(0, &frame))) {
        BYTE pixel[4];
        frame->CopyPixels(nullptr, 4, sizeof pixel, pixel);
    }
    if (frame) frame->Release();
    if (decoder) decoder->Release();
    if (stream) stream->Release();
    factory->Release();
}

void FreeGDIPLibrary()
{
    TGdipState& state = State();
    if (!state.Module) return;
    FreeLibrary(state.Module);
    state.Module = nullptr;
    state.Entries = TGdipEntryPoints{};
}

bool GDIPLoaded() { return State().Module != nullptr; }
bool GDIPStarted() { return State().Started; }

// ---------------------------------------------------------------- [SECTION] Start and stop

TGdipStartResult InitGDIP()
{
    TGdipState& state = State();
    if (state.Started) return TGdipStartResult::zfGdipAlreadyStarted;
    if (!LoadGDIPLibrary()) return TGdipStartResult::zfGdipLibraryMissing;
    if (!state.Entries.GdiplusStartup || !state.Entries.GdiplusShutdown) {
        FreeGDIPLibrary();
        return TGdipStartResult::zfGdipEntryMissing;
    }

    // Version 1, no debug callback, no background thread of GDI+'s own (its
    // work then runs on this GUI thread through the notification hook), the
    // external codecs allowed.
    TGpStartupInput input{};
    input.GdiplusVersion = 1;
    input.DebugEventCallback = nullptr;
    input.SuppressBackgroundThread = -1;
    input.SuppressExternalCodecs = FALSE;
    state.StartupOutput = TGpStartupOutput{};
    state.StartupToken = 0;
    if (state.Entries.GdiplusStartup(&state.StartupToken, &input, &state.StartupOutput) != TGpStatus::Ok) {
        FreeGDIPLibrary();
        return TGdipStartResult::zfGdipStartupFailed;
    }
    state.Started = true;
    // A shared family asked for while GDI+ was not running holds nothing.
    FreeGenericSansSerif();

    // A start-up that hands out no hook leaves GDI+ without background work,
    // which drawing does not need; only a hook that was set is removed later.
    state.Hooked = false;
    state.HookToken = 0;
    if (state.StartupOutput.NotificationHook)
        state.Hooked = state.StartupOutput.NotificationHook(&state.HookToken) == TGpStatus::Ok;
    return TGdipStartResult::zfGdipStarted;
}

void FreeGDIP()
{
    TGdipState& state = State();
    if (!state.Module) return;
    if (state.Started) {
        FreeGenericSansSerif();
        if (state.Hooked && state.StartupOutput.NotificationUnhook)
            state.StartupOutput.NotificationUnhook(state.HookToken);
        state.Entries.GdiplusShutdown(state.StartupToken);
    }
    state.Hooked = false;
    state.Started = false;
    ++state.RunNumber;
    FreeGDIPLibrary();
}
