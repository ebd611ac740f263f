// Message_form.h - TFormMessage, the installer's modal message box: a
// borderless form whose client area is one scene, asking a Yes/No question
// (the exit question) or showing a warning with an OK button (the fatal
// notice). The engine reaches it through IMessageBox and the global
// FormMessage, which the start-up routine sets once the box exists.
#pragma once

#include "app/Forms_published.h"
#include "installer/Dodbinstallishthings.h"

class TFormMessage : public TFormMessagePublished, public IMessageBox {
public:
    // Reads TFORMMESSAGE and captions the buttons from the text table.
    explicit TFormMessage(TComponent* AOwner);

    // Both show the box modally and return once it has closed; while the
    // box is open already they return at once, asking nothing.
    void ShowQuestion(WideStringView AMessage, WideStringView ACaption, bool AYesFocused) override;
    void ShowWarning(WideStringView AMessage, WideStringView ACaption) override;
    std::uint8_t Answer() const override { return FAnswer; }
    // Shown, or in its modal loop.
    bool IsOpen() const;

    void ButtonYesClick(TObject* ASender) override;
    void ButtonNoClick(TObject* ASender) override;
    void ButtonOkClick(TObject* ASender) override;

private:
    // The picture, the texts and the buttons of one kind of message, then
    // the modal loop.
    void ShowMessageKind(TzfImage* ASpecimen, WideStringView AMessage, WideStringView ACaption, bool AQuestion,
                         TzfButton* AActive);

    // 1 after Yes; only a question resets it.
    std::uint8_t FAnswer = 0;
};

void RegisterMessageForm(TClassRegistry& ARegistry);
