// forms.cpp - the platform-free side of forms, data modules and the
// application object: properties, closing, the exception display's choice,
// reading a form stream into its form, and registration. The windows and
// the loops are in forms_win.cpp (forms_posix.cpp natively).
//
// [SECTION] Forms
// [SECTION] Data modules
// [SECTION] The application
// [SECTION] Loading
// [SECTION] Registration

#include "framework/forms.h"

#include "framework/class_registry.h"
#include "framework/filer.h"
#include "framework/timer.h"

#include <exception>
#include <utility>

// The platform's side (forms_win.cpp, forms_posix.cpp).
WideString ModuleTitle();
void ShowExceptionBox(const WideString& ATitle, const WideString& AMessage);
void WriteDebugText(const WideString& AText);

// ---------------------------------------------------------------- [SECTION] Forms

TCustomForm::TCustomForm(TComponent* AOwner) : TWinControl(AOwner)
{
    FVisible = false;
    FWidth = 320;
    FHeight = 240;
}

TCustomForm::~TCustomForm()
{
    SetState(csDestroying, true);
    if (Application && Application->FMainForm == this) Application->FMainForm = nullptr;
    DestroyHandle();
    // The owned components go while the form is still whole: their
    // destructors may still reach it (a control leaving its parent).
    DestroyComponents();
}

void TCustomForm::SetClientWidth(std::int32_t AValue)
{
    if (HandleAllocated()) {
        SetBounds(FLeft, FTop, FWidth + AValue - ClientWidth(), FHeight);
        return;
    }
    FClientWidth = AValue;
    FWidth = AValue;
}

void TCustomForm::SetClientHeight(std::int32_t AValue)
{
    if (HandleAllocated()) {
        SetBounds(FLeft, FTop, FWidth, FHeight + AValue - ClientHeight());
        return;
    }
    FClientHeight = AValue;
    FHeight = AValue;
}

void TCustomForm::Close()
{
    if (FModal) {
        FModalResult = mrCancel;
        return;
    }
    if (!CloseQuery()) return;
    TCloseAction action = TCloseAction::caHide;
    TLiveness alive(this);
    DoClose(action);
    if (!alive.Alive() || action == TCloseAction::caNone) return;
    // Closing the main form ends the application, whatever the action.
    if (Application && Application->MainForm() == this) {
        Application->Terminate();
        return;
    }
    switch (action) {
    case TCloseAction::caHide: Hide(); break;
    case TCloseAction::caFree: Release(); break;
    case TCloseAction::caMinimize: Minimize(); break;
    case TCloseAction::caNone: break;
    }
}

bool TCustomForm::CloseQuery()
{
    bool canClose = true;
    OnCloseQuery(this, canClose);
    return canClose;
}

void TCustomForm::DoClose(TCloseAction& AAction) { OnClose(this, AAction); }

void TSizeConstraints::Assign(TPersistent* ASource)
{
    auto* source = dynamic_cast<TSizeConstraints*>(ASource);
    if (!source) AssignError(ASource);
    FMinWidth = source->FMinWidth;
    FMinHeight = source->FMinHeight;
}

void TCustomForm::CloseModal()
{
    TCloseAction action = TCloseAction::caNone;
    if (CloseQuery()) {
        action = TCloseAction::caHide;
        DoClose(action);
    }
    // A form that refuses to close keeps its loop running.
    if (action == TCloseAction::caNone) FModalResult = mrNone;
}

void TCustomForm::Loaded()
{
    // A form read as visible shows once it is whole (after OnCreate), not
    // while its components are still being told they are loaded.
    FShowWhenCreated = FVisible;
    FVisible = false;
    TWinControl::Loaded();
}

void TCustomForm::GetChildren(const TGetChildProc& AProc, TComponent* ARoot)
{
    TWinControl::GetChildren(AProc, ARoot);
    if (ARoot != this) return;
    for (int i = 0; i < ComponentCount(); ++i) {
        TComponent* c = Components(i);
        if (!c->HasParent()) AProc(c);
    }
}

// ---------------------------------------------------------------- [SECTION] Data modules

TDataModule::~TDataModule() { DoDestroy(); }

void TDataModule::DoDestroy()
{
    if (FDestroyFired) return;
    FDestroyFired = true;
    if (OnDestroy) OnDestroy(this);
}

void TDataModule::Loaded() { TComponent::Loaded(); }

// ---------------------------------------------------------------- [SECTION] The application

TApplication* Application = new TApplication(nullptr);

static TShowExceptionFunction& ShowExceptionFunction()
{
    static TShowExceptionFunction function;
    return function;
}

void SetShowExceptionFunction(TShowExceptionFunction AFunction) { ShowExceptionFunction() = std::move(AFunction); }

TApplication::TApplication(TComponent* AOwner) : TComponent(AOwner)
{
    FTitle = ModuleTitle();
    // The forms and data modules the application owns are the program's
    // top-level components: a second form of a class is read under a name
    // of its own, and streams may name components of other forms.
    SetFindGlobalComponent([this](WideStringView AName) -> TComponent* { return FindComponent(AName); });
}

void TApplication::Notification(TComponent* AComponent, TOperation AOperation)
{
    TComponent::Notification(AComponent, AOperation);
    if (AOperation == TOperation::opRemove && AComponent == FMainForm) FMainForm = nullptr;
}

void TApplication::HandleException(TObject* ASender)
{
    const std::exception_ptr current = std::current_exception();
    if (!current) return;
    try {
        std::rethrow_exception(current);
    } catch (const Exception& e) {
        if (OnException) OnException(ASender, e);
        else ShowException(e);
    } catch (const std::exception& e) {
        const Exception wrapped(Utf8ToWide(e.what()));
        if (OnException) OnException(ASender, wrapped);
        else ShowException(wrapped);
    } catch (...) {
        // Nothing to say about it: shown as an exception without a message.
        const Exception wrapped(u"");
        if (OnException) OnException(ASender, wrapped);
        else ShowException(wrapped);
    }
}

void TApplication::ShowException(const Exception& AException)
{
    WideString message = AException.Message();
    // The box says a sentence.
    if (!message.empty() && message.back() > u'.') message += u'.';
    if (ShowExceptionFunction()) ShowExceptionFunction()(FTitle, message);
    else ShowExceptionBox(FTitle, message);
}

void TApplication::ShowExceptionInLoop(const Exception& AException)
{
    WriteDebugText((FTitle.empty() ? WideString() : FTitle + u": ") + AException.Message());
    if (FInRunLoop) ShowException(AException);
    else FWaitingForLoop.push_back(AException);
}

void TApplication::RunLoop()
{
    struct TInLoop {
        bool& Flag;
        ~TInLoop() { Flag = false; }
    } inLoop { FInRunLoop };
    FInRunLoop = true;
    // Taken out first: what is shown may itself wait for the loop again.
    const std::vector<Exception> waiting = std::move(FWaitingForLoop);
    FWaitingForLoop.clear();
    for (const Exception& e : waiting) ShowException(e);
    while (!FTerminated) HandleMessage();
}

void HandleCallbackException(TObject* ASender) noexcept
{
    try {
        if (Application) Application->HandleException(ASender);
    } catch (...) {
        // The display itself failed; the platform's callback must still
        // return normally.
    }
}

// ---------------------------------------------------------------- [SECTION] Loading

static int BareFormsDepth = 0;

TBareForms::TBareForms() { ++BareFormsDepth; }

TBareForms::~TBareForms() { --BareFormsDepth; }

bool TBareForms::Active() { return BareFormsDepth > 0; }

void ReadFormStream(TComponent& AInstance, TStream& AStream)
{
    const int before = AInstance.ComponentCount();
    TReader reader(AStream);
    try {
        reader.ReadRootComponent(AInstance);
    } catch (const Exception& e) {
        // Nothing half-made stays: the components read so far go, and the
        // fields that may point at them are cleared.
        while (AInstance.ComponentCount() > before) delete AInstance.Components(AInstance.ComponentCount() - 1);
        if (const TClassInfo* info = AInstance.ClassInfo())
            for (const TFieldInfo* field : info->Fields()) (void)field->Set(AInstance, nullptr);
        const WideString form = AInstance.ClassName();
        WideString where = reader.ErrorComponent();
        if (where.empty() || where == form || where == AInstance.Name()) where = form;
        else where = form + u"." + where;
        throw EFormError(u"Error reading " + where + u": " + e.Message());
    }
    if (auto* form = dynamic_cast<TCustomForm*>(&AInstance)) {
        TLiveness alive(form);
        form->OnCreate(form);
        if (alive.Alive() && form->FShowWhenCreated) {
            form->FShowWhenCreated = false;
            form->Show();
        }
    } else if (auto* module = dynamic_cast<TDataModule*>(&AInstance)) module->OnCreate(module);
}

// ---------------------------------------------------------------- [SECTION] Registration

static const TEnumInfo& BorderStyleInfo()
{
    using B = TFormBorderStyle;
    static const TEnumInfo info = TEnumInfo::Of<B>(u"TFormBorderStyle",
        { FW_ENUM_ENTRY(B, bsNone), FW_ENUM_ENTRY(B, bsSingle), FW_ENUM_ENTRY(B, bsSizeable),
            FW_ENUM_ENTRY(B, bsDialog), FW_ENUM_ENTRY(B, bsToolWindow), FW_ENUM_ENTRY(B, bsSizeToolWin) });
    return info;
}

static const TEnumInfo& PositionInfo()
{
    static const TEnumInfo info = TEnumInfo::Of<TPosition>(u"TPosition",
        { FW_ENUM_ENTRY(TPosition, poDesigned), FW_ENUM_ENTRY(TPosition, poScreenCenter),
            FW_ENUM_ENTRY(TPosition, poMainFormCenter), FW_ENUM_ENTRY(TPosition, poOwnerFormCenter) });
    return info;
}

static const TEnumInfo& FormStyleInfo()
{
    static const TEnumInfo info = TEnumInfo::Of<TFormStyle>(u"TFormStyle",
        { FW_ENUM_ENTRY(TFormStyle, fsNormal), FW_ENUM_ENTRY(TFormStyle, fsStayOnTop) });
    return info;
}

void RegisterFrameworkForms(TClassRegistry& ARegistry)
{
    using F = TCustomForm;
    using C = TSizeConstraints;
    auto c = ARegistry.AddClass<C, TPersistent>(u"TSizeConstraints");
    c.Property(u"MinWidth", &C::MinWidth, &C::SetMinWidth).Default(0);
    c.Property(u"MinHeight", &C::MinHeight, &C::SetMinHeight).Default(0);
    auto f = ARegistry.AddClass<TCustomForm, TWinControl>(u"TCustomForm");
    // Forms are hidden until shown.
    f.Property(u"Visible", &TControl::Visible, &TControl::SetVisible).Default(false);
    f.Property(u"BorderStyle", &F::BorderStyle, &F::SetBorderStyle, BorderStyleInfo())
        .Default(TFormBorderStyle::bsSizeable);
    f.Property(u"Caption", &F::Caption, &F::SetCaption);
    f.SubObject(u"Constraints", &F::Constraints, &F::SetConstraints);
    f.Property(u"ClientWidth", &F::ClientWidth, &F::SetClientWidth);
    f.Property(u"ClientHeight", &F::ClientHeight, &F::SetClientHeight);
    f.Property(u"FormStyle", &F::FormStyle, &F::SetFormStyle, FormStyleInfo()).Default(TFormStyle::fsNormal);
    f.Property(u"Position", &F::Position, &F::SetPosition, PositionInfo()).Default(TPosition::poDesigned);
    f.Event(u"OnCreate", &F::OnCreate);
    f.Event(u"OnShow", &F::OnShow);
    f.Event(u"OnHide", &F::OnHide);
    f.Event(u"OnActivate", &F::OnActivate);
    f.Event(u"OnDeactivate", &F::OnDeactivate);
    f.Event(u"OnClose", &F::OnClose);
    f.Event(u"OnCloseQuery", &F::OnCloseQuery);
    ARegistry.AddClass<TForm, TCustomForm>(u"TForm");
    auto d = ARegistry.AddClass<TDataModule, TComponent>(u"TDataModule");
    d.Event(u"OnCreate", &TDataModule::OnCreate);
    d.Event(u"OnDestroy", &TDataModule::OnDestroy);
    RegisterFrameworkTimer(ARegistry);
}
