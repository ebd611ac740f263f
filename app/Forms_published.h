// Forms_published.h - the published face of the installer's two windows:
// the components their form resources bind by name and the handlers the
// resources name, with the one registration of each class.
//
// The face carries no behaviour and needs no platform, so the build's form
// converter (a host program) registers the faces themselves and checks the
// form texts against exactly the names the program binds; the program
// registers its window classes, which derive from the faces and override
// the handlers, under the same class names.
//
// [SECTION] The message box
// [SECTION] The wizard
#pragma once

#include "framework/class_registry.h"
#include "framework/forms.h"
#include "framework/timer.h"
#include "gui/controls/zf_controls.h"
#include "gui/controls/zf_effects.h"
#include "gui/controls/zf_layouts.h"
#include "gui/controls/zf_objects.h"
#include "gui/core/zf_scene.h"
#include "installer/General_module_published.h"

// ---------------------------------------------------------------- [SECTION] The message box

class TFormMessagePublished : public TForm {
public:
    using TForm::TForm;

    // Null until the form's resource is read and its components are bound by name, so code that
    // runs before that must not follow these pointers. The names are the resource's names too: a
    // member renamed here needs its string in the registration changed as well.
    TzfScene* zfSceneMainAndOnly = nullptr;
    TzfBackground* Root1 = nullptr;
    TzfBackground* BackgroundTop = nullptr;
    TzfText* TextWindowTitle = nullptr;
    TzfBackground* BackgroundBottom = nullptr;
    TzfButton* ButtonYes = nullptr;
    TzfButton* ButtonOk = nullptr;
    TzfButton* ButtonNo = nullptr;
    TzfRectangle* RectangleMain = nullptr;
    TzfImage* ImageIllustration = nullptr;
    TzfText* TextMessage = nullptr;
    TzfImage* ImageSpecimenQuestion = nullptr;
    TzfImage* ImageSpecimenWarning = nullptr;
    TzfResources* zfResources1 = nullptr;

    // The handlers are empty rather than pure virtual, so the face itself can be instantiated and
    // registered without the program's window class.
    virtual void ButtonYesClick(TObject*) {}
    virtual void ButtonNoClick(TObject*) {}
    virtual void ButtonOkClick(TObject*) {}
};

// T is the face itself or a window class derived from it; the member pointers below are taken from
// the face and fit either.
template <class T>
void RegisterFormMessageClass(TClassRegistry& ARegistry)
{
    using P = TFormMessagePublished;
    // The name is a literal, not taken from T, so a form text that names TFormMessage finds
    // whichever class was registered. The parent given is TForm even when T derives from the face,
    // so the face's members have to be registered here.
    auto c = ARegistry.AddClass<T, TForm>(u"TFormMessage");
    c.Field(u"zfSceneMainAndOnly", &P::zfSceneMainAndOnly);
    c.Field(u"Root1", &P::Root1);
    c.Field(u"BackgroundTop", &P::BackgroundTop);
    c.Field(u"TextWindowTitle", &P::TextWindowTitle);
    c.Field(u"BackgroundBottom", &P::BackgroundBottom);
    c.Field(u"ButtonYes", &P::ButtonYes);
    c.Field(u"ButtonOk", &P::ButtonOk);
    c.Field(u"ButtonNo", &P::ButtonNo);
    c.Field(u"RectangleMain", &P::RectangleMain);
    c.Field(u"ImageIllustration", &P::ImageIllustration);
    c.Field(u"TextMessage", &P::TextMessage);
    c.Field(u"ImageSpecimenQuestion", &P::ImageSpecimenQuestion);
    c.Field(u"ImageSpecimenWarning", &P::ImageSpecimenWarning);
    c.Field(u"zfResources1", &P::zfResources1);
    // A pointer to a virtual method calls the override of the object it is used on, so naming the
    // face's empty handler still reaches the window class's own.
    c.Method(u"ButtonYesClick", &P::ButtonYesClick);
    c.Method(u"ButtonNoClick", &P::ButtonNoClick);
    c.Method(u"ButtonOkClick", &P::ButtonOkClick);
}

// ---------------------------------------------------------------- [SECTION] The wizard

class TFormMainDbInstallPublished : public TForm {
public:
    using TForm::TForm;

    TzfScene* zfSceneMainAndOnly = nullptr;
    TzfBackground* Root1 = nullptr;
    TzfBackground* BackgroundTop = nullptr;
    TzfText* TextWindowTitle = nullptr;
    TzfImage* ImageTopBanner = nullptr;
    TzfBackground* BackgroundBottom = nullptr;
    // One button serves all steps: Next, Install and, on the last page, close. GoToStep changes
    // its text, and hides it once the install page is up.
    TzfButton* ButtonMkay = nullptr;
    // KindOfInput looks for this very object under the pointer or the focus: while visible and
    // enabled, its presses count as the way out and not as ordinary ones. The final page hides it.
    TzfButton* ButtonExit = nullptr;
    // The page control; its five tab items own the pages, in step order.
    TzfTabControl* TabControlMain = nullptr;
    // ShownPage numbers the items 0 to 4 in this order, and GoToStep's cases use the same numbers:
    // TabItem03VerifyPath is page 2 and is shown by step 2.
    TzfTabItem* TabItem01Welcome = nullptr;
    TzfTabItem* TabItem02ChoosePath = nullptr;
    TzfTabItem* TabItem03VerifyPath = nullptr;
    TzfTabItem* TabItem04InstallDbs = nullptr;
    TzfTabItem* TabItem05Final = nullptr;
    TzfGroupBox* GroupBoxWelcome = nullptr;
    TzfGroupBox* GroupBoxChoosePath = nullptr;
    TzfGroupBox* GroupBoxVerifyPath = nullptr;
    TzfGroupBox* GroupBoxInstallDbs = nullptr;
    TzfGroupBox* GroupBoxFinal = nullptr;
    TzfImage* ImageWelcome = nullptr;
    TzfImage* ImageInstallation = nullptr;
    TzfImage* ImageFinished = nullptr;
    // welcome
    TzfText* TextWelcomeHead = nullptr;
    // FillTexts fills the six rows by index through WelcomeRows, and a row's Visible flag hides it
    // when it is not needed.
    TzfText* TextWelcomeDb01 = nullptr;
    TzfText* TextWelcomeDb02 = nullptr;
    TzfText* TextWelcomeDb03 = nullptr;
    TzfText* TextWelcomeDb04 = nullptr;
    TzfText* TextWelcomeDb05 = nullptr;
    TzfText* TextWelcomeDb06 = nullptr;
    TzfText* TextWelcomeFoot01 = nullptr;
    // The text is set once; the running check changes only its colour and weight, bold in the
    // warning colour while the CAD program runs.
    TzfText* TextWelcomeFoot02 = nullptr;
    // target
    TzfRadioButton* RadioButtonChoosePathMainOne = nullptr;
    // Shown with the tree only for two or more targets. With three, the first is on the main radio
    // button and the other two are tree items.
    TzfRadioButton* RadioButtonChoosePathRemainingOnes = nullptr;
    TzfTreeView* TreeViewPaths = nullptr;
    TzfRadioButton* RadioButtonChoosePathChooseManually = nullptr;
    // May show the path shortened in its middle to fit the width, or a placeholder text. The full
    // folder is in FManualPath, so never read the path back from here.
    TzfText* TextChoosePathChooseManuallyPath = nullptr;
    TzfButton* ButtonChoosePathChooseManuallyBrowse = nullptr;
    TzfText* TextChoosePathChooseManuallyWarning = nullptr;
    // overwrite
    TzfText* TextVerifyPathHeader = nullptr;
    // Name and date rows belong together by number: OverwriteRows pairs Dbname01 with Dbdates01,
    // and so on, and both get the same entry's texts.
    TzfText* TextVerifyPathDbname01 = nullptr;
    TzfText* TextVerifyPathDbname02 = nullptr;
    TzfText* TextVerifyPathDbname03 = nullptr;
    TzfText* TextVerifyPathDbname04 = nullptr;
    TzfText* TextVerifyPathDbdates01 = nullptr;
    TzfText* TextVerifyPathDbdates02 = nullptr;
    TzfText* TextVerifyPathDbdates03 = nullptr;
    TzfText* TextVerifyPathDbdates04 = nullptr;
    TzfText* TextVerifyPathFoota = nullptr;
    // installation
    TzfProgressBar* ProgressBarInstallMainProcess = nullptr;
    // The engine reaches the bars through TzfProgressBarView, which holds a new value until the
    // next message pass, so a bar can lag behind the value last reported.
    TzfProgressBar* ProgressBarInstallSubProcess = nullptr;
    TzfText* TextInstallMainActivity = nullptr;
    TzfText* TextInstallSubActivity = nullptr;
    TzfText* TextInstallDiskSpaceInfo = nullptr;
    // final
    TzfText* TextFinalMessage = nullptr;
    // Hidden on the final page when the installation failed.
    TzfImage* Image2 = nullptr;
    // Hidden: the picture the final page shows after a failed installation.
    TzfImage* ImageSpecimenFailed = nullptr;

    // Runs every 250 ms from step 0 and is stopped on entering step 1; left running, it would keep
    // setting the forward button by the CAD program's state instead of by the chosen target.
    TTimer* TimerCheckRunningStuff = nullptr;
    // Step 3 sets its interval and handler when the install page goes up, and stops it and clears
    // the handler when the installation is done.
    TTimer* TimerDiskSpaceInfo = nullptr;
    TzfResources* zfResources1 = nullptr;
    TzfResources* zfResources2 = nullptr;
    TzfResources* zfResources3 = nullptr;

    virtual void FormActivate(TObject*) {}
    // The flag is the answer to the caller, and this empty body leaves it as it came. The wizard's
    // override ends the process on the final page and elsewhere sets it from the exit question.
    virtual void FormCloseQuery(TObject*, bool&) {}
    virtual void ButtonMkayClick(TObject*) {}
    virtual void ButtonExitClick(TObject*) {}
    // Step 0 also calls this directly, with the form as sender, so that the page is right before
    // the first tick; an override must not take the sender for the timer.
    virtual void TimerCheckRunningStuffTimer(TObject*) {}
    virtual void TimerDiskSpaceInfoTimer(TObject*) {}
    // Comes for a button being unchecked too; the override acts only on a sender that is checked,
    // so a switch between two buttons is handled once.
    virtual void RadioButtonChoosePathChange(TObject*) {}
    virtual void TreeViewPathsClick(TObject*) {}
    // The override checks one item and unchecks the others, which would raise this event again, so
    // it detaches the event while it works.
    virtual void TreeViewPathsChangeCheck(TObject*) {}
    // Also called by the radio button handler, when the manual choice is checked with no folder
    // chosen yet and the main target is on offer.
    virtual void ButtonChoosePathChooseManuallyBrowseClick(TObject*) {}
};

template <class T>
void RegisterFormMainDbInstallClass(TClassRegistry& ARegistry)
{
    using P = TFormMainDbInstallPublished;
    // As for the message box, the name is fixed and the face's members are listed here, whichever
    // class T is.
    auto c = ARegistry.AddClass<T, TForm>(u"TFormMainDbInstall");
    c.Field(u"zfSceneMainAndOnly", &P::zfSceneMainAndOnly);
    c.Field(u"Root1", &P::Root1);
    c.Field(u"BackgroundTop", &P::BackgroundTop);
    c.Field(u"TextWindowTitle", &P::TextWindowTitle);
    c.Field(u"ImageTopBanner", &P::ImageTopBanner);
    c.Field(u"BackgroundBottom", &P::BackgroundBottom);
    c.Field(u"ButtonMkay", &P::ButtonMkay);
    c.Field(u"ButtonExit", &P::ButtonExit);
    c.Field(u"TabControlMain", &P::TabControlMain);
    c.Field(u"TabItem01Welcome", &P::TabItem01Welcome);
    c.Field(u"TabItem02ChoosePath", &P::TabItem02ChoosePath);
    c.Field(u"TabItem03VerifyPath", &P::TabItem03VerifyPath);
    c.Field(u"TabItem04InstallDbs", &P::TabItem04InstallDbs);
    c.Field(u"TabItem05Final", &P::TabItem05Final);
    c.Field(u"GroupBoxWelcome", &P::GroupBoxWelcome);
    c.Field(u"GroupBoxChoosePath", &P::GroupBoxChoosePath);
    c.Field(u"GroupBoxVerifyPath", &P::GroupBoxVerifyPath);
    c.Field(u"GroupBoxInstallDbs", &P::GroupBoxInstallDbs);
    c.Field(u"GroupBoxFinal", &P::GroupBoxFinal);
    c.Field(u"ImageWelcome", &P::ImageWelcome);
    c.Field(u"ImageInstallation", &P::ImageInstallation);
    c.Field(u"ImageFinished", &P::ImageFinished);
    // The wizard's constructor uses the page texts without a null check right after its form is
    // read, so a field dropped from this list would leave a null pointer there.
    c.Field(u"TextWelcomeHead", &P::TextWelcomeHead);
    c.Field(u"TextWelcomeDb01", &P::TextWelcomeDb01);
    c.Field(u"TextWelcomeDb02", &P::TextWelcomeDb02);
    c.Field(u"TextWelcomeDb03", &P::TextWelcomeDb03);
    c.Field(u"TextWelcomeDb04", &P::TextWelcomeDb04);
    c.Field(u"TextWelcomeDb05", &P::TextWelcomeDb05);
    c.Field(u"TextWelcomeDb06", &P::TextWelcomeDb06);
    c.Field(u"TextWelcomeFoot01", &P::TextWelcomeFoot01);
    c.Field(u"TextWelcomeFoot02", &P::TextWelcomeFoot02);
    c.Field(u"RadioButtonChoosePathMainOne", &P::RadioButtonChoosePathMainOne);
    c.Field(u"RadioButtonChoosePathRemainingOnes", &P::RadioButtonChoosePathRemainingOnes);
    c.Field(u"TreeViewPaths", &P::TreeViewPaths);
    c.Field(u"RadioButtonChoosePathChooseManually", &P::RadioButtonChoosePathChooseManually);
    c.Field(u"TextChoosePathChooseManuallyPath", &P::TextChoosePathChooseManuallyPath);
    c.Field(u"ButtonChoosePathChooseManuallyBrowse", &P::ButtonChoosePathChooseManuallyBrowse);
    c.Field(u"TextChoosePathChooseManuallyWarning", &P::TextChoosePathChooseManuallyWarning);
    c.Field(u"TextVerifyPathHeader", &P::TextVerifyPathHeader);
    c.Field(u"TextVerifyPathDbname01", &P::TextVerifyPathDbname01);
    c.Field(u"TextVerifyPathDbname02", &P::TextVerifyPathDbname02);
    c.Field(u"TextVerifyPathDbname03", &P::TextVerifyPathDbname03);
    c.Field(u"TextVerifyPathDbname04", &P::TextVerifyPathDbname04);
    c.Field(u"TextVerifyPathDbdates01", &P::TextVerifyPathDbdates01);
    c.Field(u"TextVerifyPathDbdates02", &P::TextVerifyPathDbdates02);
    c.Field(u"TextVerifyPathDbdates03", &P::TextVerifyPathDbdates03);
    c.Field(u"TextVerifyPathDbdates04", &P::TextVerifyPathDbdates04);
    c.Field(u"TextVerifyPathFoota", &P::TextVerifyPathFoota);
    c.Field(u"ProgressBarInstallMainProcess", &P::ProgressBarInstallMainProcess);
    c.Field(u"ProgressBarInstallSubProcess", &P::ProgressBarInstallSubProcess);
    c.Field(u"TextInstallMainActivity", &P::TextInstallMainActivity);
    c.Field(u"TextInstallSubActivity", &P::TextInstallSubActivity);
    c.Field(u"TextInstallDiskSpaceInfo", &P::TextInstallDiskSpaceInfo);
    c.Field(u"TextFinalMessage", &P::TextFinalMessage);
    c.Field(u"Image2", &P::Image2);
    c.Field(u"ImageSpecimenFailed", &P::ImageSpecimenFailed);
    c.Field(u"TimerCheckRunningStuff", &P::TimerCheckRunningStuff);
    c.Field(u"TimerDiskSpaceInfo", &P::TimerDiskSpaceInfo);
    c.Field(u"zfResources1", &P::zfResources1);
    c.Field(u"zfResources2", &P::zfResources2);
    c.Field(u"zfResources3", &P::zfResources3);
    c.Method(u"FormActivate", &P::FormActivate);
    // The one handler here with a second parameter, the bool reference by which it answers.
    c.Method(u"FormCloseQuery", &P::FormCloseQuery);
    c.Method(u"ButtonMkayClick", &P::ButtonMkayClick);
    c.Method(u"ButtonExitClick", &P::ButtonExitClick);
    c.Method(u"TimerCheckRunningStuffTimer", &P::TimerCheckRunningStuffTimer);
    c.Method(u"TimerDiskSpaceInfoTimer", &P::TimerDiskSpaceInfoTimer);
    c.Method(u"RadioButtonChoosePathChange", &P::RadioButtonChoosePathChange);
    c.Method(u"TreeViewPathsClick", &P::TreeViewPathsClick);
    c.Method(u"TreeViewPathsChangeCheck", &P::TreeViewPathsChangeCheck);
    c.Method(u"ButtonChoosePathChooseManuallyBrowseClick", &P::ButtonChoosePathChooseManuallyBrowseClick);
}

// The faces themselves under the program's class names: the form
// converter's registration.
void RegisterPublishedForms(TClassRegistry& ARegistry);
