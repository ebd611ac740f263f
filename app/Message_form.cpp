// Message_form.cpp - the modal message box.

#include "app/Message_form.h"

TFormMessage::TFormMessage(TComponent* AOwner) : TFormMessagePublished(AOwner)
{
    InitInheritedComponent(*this);
    FAnswer = 0;
    ButtonOk->SetText(TextById(GeneralMod, 155));
    ButtonYes->SetText(TextById(GeneralMod, 153));
    ButtonNo->SetText(TextById(GeneralMod, 154));
}

void TFormMessage::ShowMessageKind(TzfImage* ASpecimen, WideStringView AMessage, WideStringView ACaption,
                                   bool AQuestion, TzfButton* AActive)
{
    ImageIllustration->SetBitmap(ASpecimen->Bitmap());
    ImageIllustration->SetVisible(true);
    TextMessage->SetText(WideString(AMessage));
    TextWindowTitle->SetText(WideString(ACaption));
    // The window's own caption names the box for the task bar and for
    // programs that look for it.
    SetCaption(WideString(ACaption));
    ButtonOk->SetVisible(!AQuestion);
    ButtonYes->SetVisible(AQuestion);
    ButtonNo->SetVisible(AQuestion);
    zfSceneMainAndOnly->SetActiveControl(AActive);
    ShowModal();
}

bool TFormMessage::IsOpen() const { return Modal() || Visible(); }

// A request that comes while the box is open (a second close request of the
// wizard from the task bar or "End task" while the exit question is shown)
// has its answer in the open box: it asks nothing more and leaves the
// answer alone.
void TFormMessage::ShowQuestion(WideStringView AMessage, WideStringView ACaption, bool AYesFocused)
{
    if (IsOpen()) return;
    FAnswer = 0;
    ShowMessageKind(ImageSpecimenQuestion, AMessage, ACaption, true, AYesFocused ? ButtonYes : ButtonNo);
}

void TFormMessage::ShowWarning(WideStringView AMessage, WideStringView ACaption)
{
    if (IsOpen()) return;
    ShowMessageKind(ImageSpecimenWarning, AMessage, ACaption, false, ButtonOk);
}

void TFormMessage::ButtonYesClick(TObject*)
{
    FAnswer = 1;
    Close();
}

void TFormMessage::ButtonNoClick(TObject*) { Close(); }

void TFormMessage::ButtonOkClick(TObject*) { Close(); }

void RegisterMessageForm(TClassRegistry& ARegistry) { RegisterFormMessageClass<TFormMessage>(ARegistry); }
