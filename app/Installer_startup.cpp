// Installer_startup.cpp - the installer's start-up.
//
// [SECTION] Warming up

#include "app/Installer_startup.h"

#include "app/Maindbinstall_form.h"
#include "app/Message_form.h"
#include "framework/class_registry.h"
#include "framework/paths.h"
#include "gui/controls/zf_library.h"
#include "framework/win.h"
#include "gui/gdiplus/zf_canvas_gdip.h"
#include "installer/Myfileop_class.h"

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

// ---------------------------------------------------------------- [SECTION] Warming up

namespace {

// Set by the main thread once its forms are read.
HANDLE gFormsRead = nullptr;

DWORD WINAPI WarmUp(void*)
{
    // The display driver starts with the process's first device context,
    // which the main thread's form read would otherwise open.
    HDC screen = GetDC(nullptr);
    if (screen) ReleaseDC(nullptr, screen);
    // The codecs wait until the forms are read: DLL loads take the loader
    // lock, which the form read needs too, so loading them beside it would
    // hold it up. Loaded while the window is made and shown, they are ready
    // before the first paint asks for them.
    if (WaitForSingleObject(gFormsRead, INFINITE) == WAIT_OBJECT_0) WarmGdipPictureCodecs();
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
    // The claim is the mutex's ownership, not its existence: a refused copy
    // holds a handle too while its notice is open, and that must not keep
    // later copies out once the running one has gone. The main thread owns
    // it until the process ends; the system lets go of it for a process
    // that ends without doing so (a crash, a kill), and the next copy is
    // then told it was abandoned, which leaves it free all the same.
    const HANDLE mutex = CreateMutexW(nullptr, FALSE, kSingleRunMutex);
    if (!mutex) return false;
    const DWORD claim = WaitForSingleObject(mutex, 0);
    // Deliberately never closed once owned.
    if (claim == WAIT_OBJECT_0 || claim == WAIT_ABANDONED) return true;
    CloseHandle(mutex);
    return false;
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

// The catalogue copies the databases' descriptions into the work folder
// while the wizard is built: a start-up that fails after that takes the
// folder away like every other way out. Only the copy holding the claim
// gets here, so the folder is its own.
static void LeaveNoWorkFolder()
{
    try {
        MyFileOp files(false);
        const WideString temp = TFormMainDbInstall::EngineEnvironment.TempFolder;
        if (!temp.empty()) files.Shell->TempPath = IncludeTrailingPathDelimiter(temp);
        // Silent: the start-up may have failed for want of a display.
        files.RemoveFolder(ExcludeTrailingPathDelimiter(files.GetWorkFolder()), true);
    } catch (...) {
        // What cannot be removed stays; the exception is shown all the same.
    }
}

int RunInstaller(void (*AAfterForms)())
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
        if (AAfterForms) AAfterForms();
        Application->Run();
    } catch (...) {
        // Shown as the framework shows any exception; then the process ends
        // with the fatal-error code, never as a good run.
        LeaveNoWorkFolder();
        Application->HandleException(nullptr);
        return kExitFatal;
    }
    return kExitFinished;
}
