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

void TFormMessage::ShowQuestion(WideStringView AMessage, WideStringView ACaption, bool AYesFocused)
{
    FAnswer = 0;
    ShowMessageKind(ImageSpecimenQuestion, AMessage, ACaption, true, AYesFocused ? ButtonYes : ButtonNo);
}

void TFormMessage::ShowWarning(WideStringView AMessage, WideStringView ACaption)
{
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
