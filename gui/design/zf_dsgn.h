// zf_dsgn.h - the brush designer: a form editing a brush's style, colour,
// gradient, bitmap and resource, shown modelessly for the inspector
// (SelectInDesign) or modally on a copy through TzfBrushDialog and the
// Show...Dialog helpers.
//
// The form reads its layout from the form resource TZFBRUSHDESIGN: one
// scene holding a HUD window with the list of an object's brushes, a tab
// per brush style and the dialog buttons. Edits in the designer go straight
// into the brush being edited; the dialog edits its own copy and hands it
// back only on OK.
//
// [SECTION] The designer form
// [SECTION] The dialog
// [SECTION] The entry points
#pragma once

#include "framework/class_registry.h"
#include "framework/forms.h"
#include "framework/text.h"
#include "gui/core/zf_scene_paint.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class TClassRegistry;
class TPersistent;
class IzfScene;
class TzfAngleButton;
class TzfBackground;
class TzfButton;
class TzfColorBox;
class TzfColorPicker;
class TzfColorQuad;
class TzfGradientEdit;
class TzfHudWindow;
class TzfImage;
class TzfLabel;
class TzfLayout;
class TzfListBox;
class TzfNumberBox;
class TzfPopupBox;
class TzfRectangle;
class TzfScene;
class TzfTabControl;
class TzfTabItem;
class TzfTextBox;

// Bits of the brush styles whose tabs a dialog shows: bit 0 none, 1 solid,
// 2 gradient, 3 bitmap, 4 resource. A visual brush never has a tab.
using TzfBrushStyles = std::uint32_t;
constexpr TzfBrushStyles kzfAllBrushStyles = 31;
constexpr TzfBrushStyles zfBrushStyleBit(TzfBrushStyle AStyle)
{
    return TzfBrushStyles(1) << static_cast<unsigned>(AStyle);
}

// ---------------------------------------------------------------- [SECTION] The designer form

class TzfBrushDesign : public TForm {
public:
    // Reads TZFBRUSHDESIGN; throws EFormError when it cannot.
    explicit TzfBrushDesign(TComponent* AOwner);
    ~TzfBrushDesign() override;

    // ---- the components of the form resource
    TzfScene* zfBrushDesigner = nullptr;
    TzfBackground* dsgnRoot = nullptr;
    TzfHudWindow* HudWindow1 = nullptr;
    TzfListBox* brushList = nullptr;
    TzfTabControl* brushTabControl = nullptr;
    TzfTabItem* tabNone = nullptr;
    TzfTabItem* tabSolid = nullptr;
    TzfTabItem* tabGradient = nullptr;
    TzfTabItem* tabBitmap = nullptr;
    TzfTabItem* tabRes = nullptr;
    TzfLayout* panerRes = nullptr;
    TzfListBox* resList = nullptr;
    TzfRectangle* panelGradient = nullptr;
    TzfColorQuad* gradQuad = nullptr;
    TzfColorPicker* gradPicker = nullptr;
    TzfLayout* gradCont = nullptr;
    TzfNumberBox* textGradR = nullptr;
    TzfNumberBox* textGradG = nullptr;
    TzfNumberBox* textGradB = nullptr;
    TzfNumberBox* textGradA = nullptr;
    TzfTextBox* textGradHex = nullptr;
    TzfColorBox* gradColorRect = nullptr;
    TzfGradientEdit* gradEditor = nullptr;
    TzfPopupBox* gradKind = nullptr;
    TzfAngleButton* gradAngle = nullptr;
    TzfLabel* gradAngleLabel = nullptr;
    TzfLayout* panelBitmap = nullptr;
    TzfImage* bitmapImage = nullptr;
    TzfButton* btnSelectBitmap = nullptr;
    TzfPopupBox* tileModeList = nullptr;
    TzfRectangle* panelSolid = nullptr;
    TzfColorQuad* solidQuad = nullptr;
    TzfColorPicker* solidPicker = nullptr;
    TzfLayout* solidCont = nullptr;
    TzfNumberBox* textSolidR = nullptr;
    TzfNumberBox* textSolidG = nullptr;
    TzfNumberBox* textSolidB = nullptr;
    TzfNumberBox* textSolidA = nullptr;
    TzfTextBox* textSolidHex = nullptr;
    TzfColorBox* solidColorRect = nullptr;
    TzfButton* btnCancel = nullptr;
    TzfButton* btnOK = nullptr;
    TzfLayout* makeResLayout = nullptr;
    TzfButton* btnMakeRes = nullptr;

    // ---- what is edited
    TzfBrush* Brush() const { return FBrush; }
    // Shows ABrush (not owned; nullptr edits nothing) on the tab of its
    // style and selects its row in the brush list.
    void SetBrush(TzfBrush* ABrush);
    TPersistent* Comp() const { return FComp; }
    IzfScene* Scene() const { return FScene; }
    // Lists APersistent's published brush properties and edits the first;
    // the form grows by the list's height on every call.
    void SetComp(TPersistent* APersistent);
    // A component name made from ABaseName: the design hook's while a form
    // is being designed, else ABaseName numbered by the form's Tag.
    WideString UniqueName(WideStringView ABaseName);

    // ---- the handlers the form resource binds
    void FormClose(TObject* ASender, TCloseAction& AAction);
    void FormCreate(TObject* ASender);
    void brushListChange(TObject* ASender);
    void brushTabControlChange(TObject* ASender);
    void solidQuadChange(TObject* ASender);
    void textSolidRChange(TObject* ASender);
    void textSolidHexChange(TObject* ASender);
    void gradQuadChange(TObject* ASender);
    void gradEditorChange(TObject* ASender);
    void textGradRChange(TObject* ASender);
    void textGradHexChange(TObject* ASender);
    void gradKindChange(TObject* ASender);
    void gradAngleChange(TObject* ASender);
    void btnSelectBitmapClick(TObject* ASender);
    void tileModeListChange(TObject* ASender);
    void resListChange(TObject* ASender);
    void btnMakeResClick(TObject* ASender);
    void btnOKClick(TObject* ASender);
    void btnCancelClick(TObject* ASender);

    // Set by the modal dialog before SetComp: the list then shows copies of
    // the object's brushes, which ApplyCopies writes back (on OK).
    void SetEditCopies(bool AValue) { FEditCopies = AValue; }
    void ApplyCopies();

    // Rebuilds the resource tab's list of the scene's brush objects.
    void RebuildResourceList();

    void Notification(TComponent* AComponent, TOperation AOperation) override;

private:
    // Follows AObject's removal when it is a component; stops following it.
    void Follow(TPersistent* AObject);
    void Unfollow(TPersistent* AObject);
    // Comp repaints when it is a visual object.
    void RepaintComp();

    TzfBrush* FBrush = nullptr;
    TPersistent* FComp = nullptr;
    IzfScene* FScene = nullptr;
    // The scene's own component, followed so that a freed scene is
    // forgotten: by the time its removal is told, it is no longer an
    // IzfScene to compare with.
    TComponent* FSceneComponent = nullptr;
    void SetScene(IzfScene* AScene);
    // Set while SetBrush shows a brush: the angle it shows is read from the
    // brush and must not be written back into it.
    bool FShowing = false;
    bool FEditCopies = false;
    // The listed brushes with the copies the list shows instead.
    std::vector<std::pair<TzfBrush*, std::unique_ptr<TzfBrush>>> FCopies;
    // How much taller the list made the form.
    std::int32_t FListHeight = 0;
};

// ---------------------------------------------------------------- [SECTION] The dialog

// A brush edited in a modal brush designer. Brush is the dialog's own: set
// it (a copy is taken), Execute, and read it back when Execute says OK.
class TzfBrushDialog : public TComponent {
public:
    explicit TzfBrushDialog(TComponent* AOwner);
    ~TzfBrushDialog() override;

    // ---- published, in order
    TzfBrushStyles ShowStyles() const { return FShowStyles; }
    void SetShowStyles(TzfBrushStyles AValue) { FShowStyles = AValue; }
    // The same bits as the published set.
    TSet<TzfBrushStyle> ShowStyleSet() const { return TSet<TzfBrushStyle>::FromBits(FShowStyles); }
    void SetShowStyleSet(TSet<TzfBrushStyle> AValue) { FShowStyles = static_cast<TzfBrushStyles>(AValue.Bits()); }
    bool ShowBrushList() const { return FShowBrushList; }
    void SetShowBrushList(bool AValue) { FShowBrushList = AValue; }
    bool ShowMakeResource() const { return FShowMakeResource; }
    void SetShowMakeResource(bool AValue) { FShowMakeResource = AValue; }
    const WideString& TxtTitle() const { return FTxtTitle; }
    void SetTxtTitle(const WideString& AValue) { FTxtTitle = AValue; }
    const WideString& TxtNone() const { return FTxtNone; }
    void SetTxtNone(const WideString& AValue) { FTxtNone = AValue; }
    const WideString& TxtSolid() const { return FTxtSolid; }
    void SetTxtSolid(const WideString& AValue) { FTxtSolid = AValue; }
    const WideString& TxtGradient() const { return FTxtGradient; }
    void SetTxtGradient(const WideString& AValue) { FTxtGradient = AValue; }
    const WideString& TxtResource() const { return FTxtResource; }
    void SetTxtResource(const WideString& AValue) { FTxtResource = AValue; }
    const WideString& TxtMakeResource() const { return FTxtMakeResource; }
    void SetTxtMakeResource(const WideString& AValue) { FTxtMakeResource = AValue; }
    const WideString& TxtOk() const { return FTxtOk; }
    void SetTxtOk(const WideString& AValue) { FTxtOk = AValue; }
    const WideString& TxtCancel() const { return FTxtCancel; }
    void SetTxtCancel(const WideString& AValue) { FTxtCancel = AValue; }
    std::int32_t DialogWidth() const { return FDialogWidth; }
    void SetDialogWidth(std::int32_t AValue) { FDialogWidth = AValue; }
    std::int32_t DialogHeight() const { return FDialogHeight; }
    void SetDialogHeight(std::int32_t AValue) { FDialogHeight = AValue; }
    std::int32_t DialogLeft() const { return FDialogLeft; }
    void SetDialogLeft(std::int32_t AValue) { FDialogLeft = AValue; }
    std::int32_t DialogTop() const { return FDialogTop; }
    void SetDialogTop(std::int32_t AValue) { FDialogTop = AValue; }

    // The dialog's own brush, solid #FF808080 at first.
    TzfBrush* Brush() const { return FBrush.get(); }
    // Copies ABrush into the dialog's own.
    void SetBrush(TzfBrush* ABrush);
    // An object whose brush properties the dialog lists; not owned.
    TPersistent* Component = nullptr;

    // Shows a new designer modally on Brush; true when it closed with OK.
    bool Execute();

private:
    TzfBrushStyles FShowStyles = kzfAllBrushStyles;
    bool FShowBrushList = true;
    bool FShowMakeResource = false;
    WideString FTxtTitle = u"Brush Designer";
    WideString FTxtNone = u"None";
    WideString FTxtSolid = u"Solid";
    WideString FTxtGradient = u"Gradient";
    WideString FTxtResource = u"Resource";
    WideString FTxtMakeResource = u"Make a resource";
    WideString FTxtOk = u"OK";
    WideString FTxtCancel = u"Cancel";
    std::int32_t FDialogWidth = 330;
    std::int32_t FDialogHeight = 360;
    std::int32_t FDialogLeft = 0;
    std::int32_t FDialogTop = 0;
    std::unique_ptr<TzfBrush> FBrush;
};

// How Execute shows its designer: ShowModal unless a test puts a runner in
// its place (natively there is no window system to show a form on). The
// runner answers the form's modal result. Returns the runner it replaces;
// an empty one restores ShowModal.
using TzfBrushDesignModalRunner = std::function<TModalResult(TzfBrushDesign& AForm)>;
TzfBrushDesignModalRunner SetBrushDesignModalRunner(TzfBrushDesignModalRunner ARunner);

// ---------------------------------------------------------------- [SECTION] The entry points

// The shared modeless designer; nullptr while none is open.
extern TzfBrushDesign* zfDesign;

// Shows the shared designer for AObject: a TzfBrush (of APersistent), an
// object whose brush properties it lists, or nothing.
void SelectInDesign(TPersistent* AObject, TPersistent* APersistent);
// Edits ABrush in a modal dialog; ABrush changes only on OK.
void ShowBrushDialog(TzfBrush* ABrush, TzfBrushStyles AStyles, bool AShowBrushList);
// Edits AGradient in a modal dialog showing only the gradient tab.
void ShowGradientDialog(TzfGradient* AGradient);
// Edits a colour text; the chosen colour text on OK, else an empty text.
WideString ShowColorDialog(const WideString& AColor);

// The designer form and the dialog component.
void RegisterZfDsgn(TClassRegistry& ARegistry);
// The colour button's brush dialog: installed by the library's start-up
// (AOn), taken out at its end.
void InstallZfBrushDialogHook(bool AOn);
