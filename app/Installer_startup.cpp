// Installer_startup.cpp - the installer's start-up.

#include "app/Installer_startup.h"

#include "app/Maindbinstall_form.h"
#include "app/Message_form.h"
#include "framework/class_registry.h"
#include "gui/controls/zf_library.h"
#include "framework/win.h"
#include "gui/gdiplus/zf_canvas_gdip.h"

#include <objbase.h>
#include <wincodec.h>

void RegisterInstallerClasses(TClassRegistry& ARegistry)
{
    RegisterGeneralModClass<TGeneralMod>(ARegistry);
    RegisterMainDbInstallForm(ARegistry);
    RegisterMessageForm(ARegistry);
}

bool StartInstallerLibraries()
{
    // Tests start the libraries once per process; the program once anyway.
    static bool started = false;
    if (!started) InitializeZfLibrary(RegisterInstallerClasses);
    started = true;
    return InitializeZfCanvasGdip() == TGdipStartResult::zfGdipStarted;
}

// ---------------------------------------------------------------- warming up

namespace {

// A 1 x 1 transparent PNG: enough to make the codecs' library find, load
// and run its PNG decoder once.
const BYTE kTinyPng[] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44,
    0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0x1F, 0x15, 0xC4, 0x89, 0x00,
    0x00, 0x00, 0x0B, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0x60, 0x00, 0x02, 0x00, 0x00, 0x05, 0x00, 0x01, 0x7A,
    0x5E, 0xAB, 0x3F, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};

// Decodes kTinyPng through the system's imaging codecs, the library GDI+
// hands its pictures to. Every failure just ends the warming: the first
// paint then pays for the codecs itself, as it would without this.
void WarmPictureCodecs()
{
    wchar_t path[MAX_PATH];
    const UINT n = GetSystemDirectoryW(path, MAX_PATH);
    const wchar_t name[] = L"\\windowscodecs.dll";
    if (n == 0 || n + sizeof name / sizeof name[0] > MAX_PATH) return;
    lstrcpyW(path + n, name);
    // Never freed: GDI+ loads the same library for the first picture, and
    // a library freed here would only be loaded again.
    const HMODULE codecs = LoadLibraryExW(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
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

// Set by the main thread once its forms are read.
HANDLE gFormsRead = nullptr;

DWORD WINAPI WarmUp(void*)
{
    // The display driver starts with the process's first device context,
    // which the main thread's form read would otherwise open.
    HDC screen = GetDC(nullptr);
    if (screen) ReleaseDC(nullptr, screen);
    // DLL loads take the loader lock, which the form read needs too: loaded
    // beside it the codecs only held it up. While the window is made and
    // shown they are ready before the first paint asks for them.
    if (WaitForSingleObject(gFormsRead, INFINITE) == WAIT_OBJECT_0) WarmPictureCodecs();
    return 0;
}

} // namespace

void StartWarmUp()
{
    gFormsRead = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!gFormsRead) return;
    // Detached: the process's end does not wait for it (it may wait for
    // ever when start-up fails), and a thread that cannot be made only
    // leaves the work to the main thread.
    const HANDLE thread = CreateThread(nullptr, 0, WarmUp, nullptr, 0, nullptr);
    if (thread) CloseHandle(thread);
}

static void FormsRead()
{
    if (gFormsRead) SetEvent(gFormsRead);
}

// Not the progress blocks' names: one name space holds mutexes and file
// mappings alike.
static const wchar_t kSingleRunMutex[] = L"CAD_DbInstall_OneCopyAtATime";

bool ClaimSingleRun()
{
    // Deliberately never closed: the handle keeps the claim until the
    // process ends.
    const HANDLE mutex = CreateMutexW(nullptr, FALSE, kSingleRunMutex);
    return mutex && GetLastError() != ERROR_ALREADY_EXISTS;
}

int RefuseSecondCopy()
{
    try {
        Application->Initialize();
        Application->CreateForm(GeneralMod);
        ShowNotice(TextById(GeneralMod, 274));
    } catch (...) {
        Application->HandleException(nullptr);
    }
    return kExitFatal;
}

int RunInstaller()
{
    try {
        Application->Initialize();
        Application->SetMainFormOnTaskBar(true);
        Application->CreateForm(GeneralMod);
        TFormMainDbInstall* wizard = nullptr;
        Application->CreateForm(wizard);
        TFormMessage* message = nullptr;
        Application->CreateForm(message);
        FormMessage = message;
        FormsRead();
        Application->Run();
    } catch (...) {
        // Shown as the framework shows any exception; then the process ends
        // with the fatal-error code, never as a good run.
        Application->HandleException(nullptr);
        return kExitFatal;
    }
    return kExitFinished;
}
