// forms.h - forms, data modules and the application object.
//
// A form or data module class reads its layout from the program's form
// resource named after its registered class, upper-cased (TFormMessage
// reads "TFORMMESSAGE", RCDATA): its constructor calls
// InitInheritedComponent. The stream's components are created by class
// name through the class registry and owned by the form; the published
// fields the class registered are bound to the components of their names,
// and events to the form's published methods of theirs. A resource that is
// missing, broken, names an unknown class or property, or binds an event to
// a method the form does not have, fails with EFormError naming the
// component, and the constructor throws: nothing of the form is left.
//
// The application object runs the one message loop (Run) and every modal
// loop (ShowModal) over the same step, ProcessMessage, which also serves
// ProcessMessages, the pump that long steps call. Every loop dispatches the
// thread's window-less timer messages, and a quit request (WM_QUIT) is kept:
// it sets Terminated, which ends Run and every modal loop.
//
// [SECTION] Forms
// [SECTION] Data modules
// [SECTION] Dialogs
// [SECTION] The application
// [SECTION] Loading from resources
// [SECTION] Registration
#pragma once

#include "framework/controls.h"
#include "framework/exceptions.h"
#include "framework/streams.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TClassRegistry;

// A form resource that cannot be read into its form; the message names the
// form's class and the component that failed.
class EFormError : public Exception { using Exception::Exception; };
// A call the form's state does not allow (a visible form shown modally).
class EInvalidOperation : public Exception { using Exception::Exception; };

// ---------------------------------------------------------------- [SECTION] Forms

enum class TFormBorderStyle : std::uint8_t { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
// Where a form first shows: as designed, or centred on the screen's work
// area, on the main form, or on the form that owns it.
enum class TPosition : std::uint8_t { poDesigned, poScreenCenter, poMainFormCenter, poOwnerFormCenter };
enum class TFormStyle : std::uint8_t { fsNormal, fsStayOnTop };
enum class TCloseAction : std::uint8_t { caNone, caHide, caFree, caMinimize };

// The result of a modal form: 0 keeps the modal loop running.
using TModalResult = std::int32_t;
constexpr TModalResult mrNone = 0;
constexpr TModalResult mrOk = 1;
constexpr TModalResult mrCancel = 2;
constexpr TModalResult mrAbort = 3;
constexpr TModalResult mrRetry = 4;
constexpr TModalResult mrIgnore = 5;
constexpr TModalResult mrYes = 6;
constexpr TModalResult mrNo = 7;

using TCloseEvent = TEvent<TObject*, TCloseAction&>;
using TCloseQueryEvent = TEvent<TObject*, bool&>;

// The smallest window a form may be made: the user's sizing and every
// move or resize of the window by the program stop there. 0 sets no limit.
class TSizeConstraints : public TPersistent {
public:
    std::int32_t MinWidth() const { return FMinWidth; }
    void SetMinWidth(std::int32_t AValue) { FMinWidth = AValue > 0 ? AValue : 0; }
    std::int32_t MinHeight() const { return FMinHeight; }
    void SetMinHeight(std::int32_t AValue) { FMinHeight = AValue > 0 ? AValue : 0; }
    void Assign(TPersistent* ASource) override;

private:
    std::int32_t FMinWidth = 0;
    std::int32_t FMinHeight = 0;
};

class TCustomForm : public TWinControl {
public:
    // Hidden, 320 x 240, sizeable, placed as designed.
    explicit TCustomForm(TComponent* AOwner);
    ~TCustomForm() override;

    TFormBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TFormBorderStyle AValue);
    TPosition Position() const { return FPosition; }
    void SetPosition(TPosition AValue) { FPosition = AValue; }
    TSizeConstraints* Constraints() const { return FConstraints.get(); }
    void SetConstraints(TSizeConstraints* AValue) { FConstraints->Assign(AValue); }
    TFormStyle FormStyle() const { return FFormStyle; }
    // fsStayOnTop keeps the window above every window that is not.
    void SetFormStyle(TFormStyle AValue);
    // The layered extended style (per-pixel alpha through the platform's
    // layered-window update); kept when the window is made again.
    bool Layered() const { return FLayered; }
    void SetLayered(bool AValue);

    // The client size; before the window exists it decides the window's
    // size once the frame of the border style is known.
    void SetClientWidth(std::int32_t AValue);
    void SetClientHeight(std::int32_t AValue);
    TRect ClientRect() const override;

    // Shows the form and brings it to the front.
    void Show();
    // Shows the form modally: every other window of the program is disabled
    // and the modal loop runs until ModalResult is set (or the application
    // is terminated, which gives mrCancel); then the form hides and the
    // result is returned.
    TModalResult ShowModal();
    TModalResult ModalResult() const { return FModalResult; }
    void SetModalResult(TModalResult AValue) { FModalResult = AValue; }
    bool Modal() const { return FModal; }
    // Asks OnCloseQuery, then OnClose with the action (hide; for the main
    // form, ending the application), and does what it says. A modal form
    // only sets ModalResult to mrCancel; its loop closes it.
    void Close();
    // OnCloseQuery's answer; true without a handler.
    virtual bool CloseQuery();
    // Frees the form once the messages now waiting are handled, so a
    // handler of the form may ask for it.
    void Release();
    void Minimize();
    bool Active() const { return FActive; }
    // The form that owns the dialogs asked while this one is active: this
    // one. A form that goes away by itself (a popup's window) names the
    // form it belongs to instead, so that no dialog goes with it.
    virtual TCustomForm* DialogOwner() { return this; }

    TNotifyEvent OnCreate;
    TNotifyEvent OnShow;
    TNotifyEvent OnHide;
    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;
    TCloseEvent OnClose;
    TCloseQueryEvent OnCloseQuery;

    std::intptr_t WndProc(std::uint32_t AMsg, std::uintptr_t AWParam, std::intptr_t ALParam) override;
    void SetVisible(bool AValue) override;
    void Loaded() override;
    // Non-visual components without a parent are written after the
    // controls.
    void GetChildren(const TGetChildProc& AProc, TComponent* ARoot) override;
    bool HasParent() const override { return false; }

protected:
    void CreateParams(TCreateParams& AParams) override;
    void CreateWnd() override;
    virtual void DoClose(TCloseAction& AAction);
    virtual void Activate() { OnActivate(this); }
    virtual void Deactivate() { OnDeactivate(this); }

private:
    friend class TApplication;
    friend void ReadFormStream(TComponent& AInstance, TStream& AStream);
    void PlaceOnFirstShow();
    void CloseModal();
    void WindowActivated(bool AActive);

    std::unique_ptr<TSizeConstraints> FConstraints = std::make_unique<TSizeConstraints>();
    TFormBorderStyle FBorderStyle = TFormBorderStyle::bsSizeable;
    TPosition FPosition = TPosition::poDesigned;
    TFormStyle FFormStyle = TFormStyle::fsNormal;
    bool FLayered = false;
    std::int32_t FClientWidth = -1;  // -1: not set, the window's size decides
    std::int32_t FClientHeight = -1;
    TModalResult FModalResult = mrNone;
    bool FModal = false;
    bool FActive = false;
    bool FPlaced = false;
    bool FShowWhenCreated = false; // read as visible: shown once created
    // The child window that had the keyboard focus when the form was last
    // deactivated: activation gives it back.
    TWindowHandle FFocusedChild = nullptr;
};

class TForm : public TCustomForm {
public:
    explicit TForm(TComponent* AOwner) : TCustomForm(AOwner) {}
};

// ---------------------------------------------------------------- [SECTION] Data modules

// A non-visual container of components, read from its form resource.
class TDataModule : public TComponent {
public:
    explicit TDataModule(TComponent* AOwner) : TComponent(AOwner) {}
    // Fires OnDestroy unless a descendant already did.
    ~TDataModule() override;
    void Loaded() override;

    TNotifyEvent OnCreate;
    TNotifyEvent OnDestroy;

protected:
    // Fires OnDestroy once. A descendant whose handlers use its own members
    // calls it first thing in its destructor: by the time this class's
    // destructor runs, the descendant's part is gone.
    void DoDestroy();

private:
    bool FDestroyFired = false;
};

// ---------------------------------------------------------------- [SECTION] Dialogs

// The window a dialog asked now is owned by: the active window, or, when
// that is a form handing its dialogs on (TCustomForm::DialogOwner), the
// form it names; the main form when no window of the program is active.
TWindowHandle DialogOwnerWindow();

// A modal question (a message box, a dialog, a message popup) while it is
// asked. The window active when it was asked is the one it was asked
// from: a popup whose window that is stays open while the question shows,
// as it stays while a list opened from it is used, and the activation
// goes back to it when the question ends and it can still take it.
class TModalQuestion {
public:
    TModalQuestion();
    ~TModalQuestion();
    TModalQuestion(const TModalQuestion&) = delete;
    TModalQuestion& operator=(const TModalQuestion&) = delete;

    TWindowHandle AskedFromWindow() const { return FAskedFrom; }
    // Whether a question shown now was asked from AWindow.
    static bool AskedFrom(TWindowHandle AWindow);

private:
    TWindowHandle FAskedFrom;
};

// ---------------------------------------------------------------- [SECTION] The application

// Shows an exception to the user. The default is the platform's message
// box with the application's title and the stop icon; tests put a recorder
// in its place.
using TShowExceptionFunction = std::function<void(const WideString& ATitle, const WideString& AMessage)>;
void SetShowExceptionFunction(TShowExceptionFunction AFunction);

using TExceptionEvent = TEvent<TObject*, const Exception&>;

class TApplication : public TComponent {
public:
    explicit TApplication(TComponent* AOwner);

    // Nothing to prepare; kept for the order start-up routines follow.
    void Initialize() {}
    // The main form's window appears on the task bar itself (true), or
    // behind a hidden window of the application (false). Set it before
    // the first form's window is made.
    bool MainFormOnTaskBar() const { return FMainFormOnTaskBar; }
    void SetMainFormOnTaskBar(bool AValue) { FMainFormOnTaskBar = AValue; }
    const WideString& Title() const { return FTitle; }
    void SetTitle(const WideString& AValue) { FTitle = AValue; }

    // The first form created through CreateForm; closing it ends the
    // application.
    TCustomForm* MainForm() const { return FMainForm; }
    // A form or data module of class T owned by the application; the first
    // form becomes the main form. The constructor reads T's resource and
    // throws when it cannot: AReference is then left as it was.
    template <class T>
    void CreateForm(T*& AReference)
    {
        T* instance = new T(this);
        AReference = instance;
        if (!FMainForm)
            if (auto* form = dynamic_cast<TCustomForm*>(instance)) FMainForm = form;
    }

    // Shows the main form and runs the message loop until Terminated.
    void Run();
    // Handles the messages waiting now and returns once the queue is empty,
    // or after kMessagePassBudgetMs or kMessagePassMaxMessages, whichever
    // comes first, even when more keep coming: the animation tick and a
    // scene's repaint refill the queue while a slow frame is drawn, and a
    // long step that lets messages through between its pieces must never
    // wait on the screen. What is left is handled by the next pass. A quit
    // request among them sets Terminated and is put back for the loop that
    // owns it.
    void ProcessMessages();
    static constexpr unsigned kMessagePassBudgetMs = 50;
    static constexpr unsigned kMessagePassMaxMessages = 500;
    // Handles one message, waiting for one when none is there.
    void HandleMessage();
    // Asks every loop to end (a quit request).
    void Terminate();
    bool Terminated() const { return FTerminated; }

    // Shows the exception being handled (call it inside a catch block):
    // OnException when set, else ShowException. Anything that is not a
    // framework exception is shown as one with its text, or an empty one.
    void HandleException(TObject* ASender);
    void ShowException(const Exception& AException);
    // For a failure no request of the user's led to (a resource the library
    // reads of its own accord): written to the debug output at once, and
    // shown through ShowException while Run's loop runs, else as that loop
    // starts. A program that never runs the loop (a test, a tool) is never
    // held by a box nobody is there to close.
    void ShowExceptionInLoop(const Exception& AException);
    // The platform's message box, owned by DialogOwnerWindow and asked as a
    // TModalQuestion; the button the user pressed (IDOK...).
    int MessageBox(const WideString& AText, const WideString& ACaption, std::uint32_t AFlags);

    TExceptionEvent OnException;

    void Notification(TComponent* AComponent, TOperation AOperation) override;

private:
    friend class TCustomForm;
    // One message, when there is one; false when the queue was empty.
    bool ProcessMessage();
    // The owner window of forms other than the main one.
    TWindowHandle FormOwnerWindow();
    // Run's loop: shows what waited for it, and is marked as running.
    void RunLoop();

    bool FMainFormOnTaskBar = false;
    bool FTerminated = false;
    bool FQuitSeen = false; // a quit request came out of the queue
    int FQuitCode = 0;
    WideString FTitle;
    TCustomForm* FMainForm = nullptr;
    TWindowHandle FHiddenWindow = nullptr;
    bool FInRunLoop = false;
    std::vector<Exception> FWaitingForLoop; // ShowExceptionInLoop before Run
};

// The process's application object.
extern TApplication* Application;

// Calls Application->HandleException for the exception being handled, and
// swallows anything that escapes that too: for the catch blocks at the
// platform's callbacks (window and timer procedures).
void HandleCallbackException(TObject* ASender) noexcept;

// ---------------------------------------------------------------- [SECTION] Loading from resources

// Reads AInstance's form resource ("TFORMMESSAGE" for TFormMessage) into
// it; see the top of this file. Throws EFormError.
void InitInheritedComponent(TComponent& AInstance);
// While one lives, InitInheritedComponent reads nothing: a tool that makes
// an instance of a form class only to read another stream into it (the
// form converter's check) gets a bare instance.
class TBareForms {
public:
    TBareForms();
    ~TBareForms();
    TBareForms(const TBareForms&) = delete;
    TBareForms& operator=(const TBareForms&) = delete;
    static bool Active();
};
// Natively a program has no resources: a test names a folder whose
// "<class name>.bin" files (the build's converted form streams) stand in
// for them, and InitInheritedComponent reads those. Under Windows the
// program's resources are used and the folder is ignored.
void SetFormResourceFolder(const WideString& AFolder);
// The same from a binary form stream. On failure the components read so
// far are freed again and EFormError names the failing component.
void ReadFormStream(TComponent& AInstance, TStream& AStream);

// ---------------------------------------------------------------- [SECTION] Registration

// The forms, the data module and the timer with their published
// properties; called by RegisterFrameworkClasses.
void RegisterFrameworkForms(TClassRegistry& ARegistry);
