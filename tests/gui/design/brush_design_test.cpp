// brush_design_test.cpp - the brush designer read from its converted form:
// editing every kind of brush through the form's own controls and
// handlers, the list of an object's brushes, the resource tab, and the
// dialog that edits a copy and hands it back only on OK.
//
// [SECTION] The form
// [SECTION] Brush styles and solid colour
// [SECTION] Gradient
// [SECTION] Bitmap
// [SECTION] The list of an object's brushes
// [SECTION] Resources
// [SECTION] The dialog

#include "gui/design/zf_dsgn.h"

#include "framework/dialogs.h"
#include "gui/controls/zf_objects.h"
#include "gui/design/zf_colors.h"
#include "gui/design/zf_design_recording.h"
#include "tests/gui/core/recording_canvas.h"
#include "tests/gui/design/design_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// Colours are compared as UTF-8 text rather than as numbers, so a failing test prints something
// readable. The text is alpha first, then red, green and blue, two hexadecimal digits each:
// 0x80C86432 becomes "#80C86432".
std::string Hex(TzfColor AColor) { return WideToUtf8(zfColorToStr(AColor)); }

// Gives each test a fresh form and takes it down in a fixed order. TestClasses is declared before
// Form, so it is in place when SetUp builds the form and is still there when the form goes.
class TBrushDesignTest : public TDesignFixture {
protected:
    // The form's scene and pictures draw on the recording canvas.
    TUseTestClasses TestClasses;
    // Created with a null owner, so this pointer alone decides when the form dies. It must be let
    // go before the base fixture is torn down.
    std::unique_ptr<TzfBrushDesign> Form;

    void SetUp() override
    {
        // The base runs first because the form is built on what it sets up; TearDown undoes the
        // two in reverse.
        TDesignFixture::SetUp();
        Form = std::make_unique<TzfBrushDesign>(nullptr);
    }
    void TearDown() override
    {
        // The form goes first, while the objects it may still be showing exist. Then a shared form
        // that a test left open is deleted, which does nothing when the pointer is null. Clearing
        // the runner matters because the runners capture locals of the test by reference and must
        // not outlive it.
        Form.reset();
        delete zfDesign;
        SetBrushDesignModalRunner(nullptr);
        TDesignFixture::TearDown();
    }

    // Picks the tab as a click on it would.
    void ChooseTab(TzfTabItem* ATab) { Form->brushTabControl->SetItemIndex(ATab->Index()); }
    // Types a value into a number box and commits it, as the box's
    // OnChange does on leaving it.
    static void Type(TzfNumberBox* ABox, float AValue, TzfBrushDesign& AForm, void (TzfBrushDesign::*AHandler)(TObject*))
    {
        // The handler is a parameter because the four boxes of a colour share one:
        // textSolidRChange serves R, G, B and A of the solid colour, textGradRChange those of the
        // gradient stop. It is called directly, with the box as its sender.
        ABox->SetValue(AValue);
        (AForm.*AHandler)(ABox);
    }
    // A rectangle under the fixture's root, with its fill and stroke.
    TzfRectangle* AddRectangle()
    {
        // The host goes to the constructor and the root is set as parent separately. A test may
        // delete the rectangle itself to see how the form reacts.
        auto* r = new TzfRectangle(&Host);
        r->SetParent(Root);
        return r;
    }
};

// ---------------------------------------------------------------- [SECTION] The form

TEST_F(TBrushDesignTest, FormReadsEveryComponentOfItsResource)
{
    const TClassInfo* info = ClassRegistry().ClassOf(*Form);
    ASSERT_NE(info, nullptr);
    // Walks the registered fields of the form class and looks each one up by name among the form's
    // components, so a control that is registered but absent from the resource fails here under
    // its own name.
    for (const TFieldInfo* field : info->Fields()) {
        SCOPED_TRACE(WideToUtf8(field->Name));
        EXPECT_NE(Form->FindComponent(field->Name), nullptr);
    }
    EXPECT_EQ(Form->Caption(), u"Brush Designer");
    EXPECT_EQ(Form->ClientRect().Right, 328);
    // 362 is the height without a list of brushes. The tests further down add the list's height to
    // it, for example 362 + 4 for a list without rows.
    EXPECT_EQ(Form->ClientRect().Bottom, 362);
    EXPECT_EQ(Form->Constraints()->MinWidth(), 285);
    EXPECT_EQ(Form->Constraints()->MinHeight(), 315);
    // The links between the colour controls come from the resource.
    EXPECT_EQ(Form->solidPicker->ColorQuad(), Form->solidQuad);
    EXPECT_EQ(Form->solidQuad->ColorBox(), Form->solidColorRect);
    EXPECT_EQ(Form->gradPicker->ColorQuad(), Form->gradQuad);
    EXPECT_EQ(Form->gradQuad->ColorBox(), Form->gradColorRect);
    EXPECT_EQ(Form->gradEditor->ColorPicker(), Form->gradPicker);
    EXPECT_FLOAT_EQ(Form->gradQuad->Alpha(), 1.0f);
    EXPECT_FLOAT_EQ(Form->gradAngle->Value(), -90);
    // The tab stored in the resource, before a brush has been shown. SetBrush later picks the tab
    // that fits the style of its brush.
    EXPECT_EQ(Form->brushTabControl->ItemIndex(), 1);
    // OK and Cancel start hidden because the form also works without being modal. The dialog makes
    // both visible, as its own test checks.
    EXPECT_FALSE(Form->btnOK->Visible());
    EXPECT_FALSE(Form->btnCancel->Visible());
    EXPECT_EQ(Form->gradKind->Items()->GetCount(), 2);
    EXPECT_EQ(Form->tileModeList->Items()->GetCount(), 3);
    struct StyleCase { TzfControl* control; const char16_t* style; };
    const StyleCase styles[] = {
        {Form->brushList, u"hudlistboxstyle"},    {Form->resList, u"hudlistboxstyle"},
        {Form->textSolidR, u"hudnumberboxstyle"}, {Form->textGradA, u"hudnumberboxstyle"},
        {Form->textSolidHex, u"hudtextboxstyle"}, {Form->gradKind, u"hudpopupboxstyle"},
        {Form->gradAngle, u"hudanglebuttonstyle"}, {Form->gradAngleLabel, u"hudlabelstyle"},
        {Form->btnSelectBitmap, u"hudbuttonstyle"},
    };
    for (const auto& c : styles) {
        SCOPED_TRACE(WideToUtf8(c.control->Name()));
        EXPECT_EQ(c.control->Resource(), c.style);
    }
}

// Drives the tabs, boxes, lists and buttons while no brush is set. The handlers have to test for
// the null brush before writing to it; a missing test would show up here as a crash, and a
// resource made from nothing as a row in the list.
TEST_F(TBrushDesignTest, HandlersDoNothingWithoutABrush)
{
    ASSERT_EQ(Form->Brush(), nullptr);
    ChooseTab(Form->tabGradient);
    Form->textSolidHex->SetText(u"#FF102030");
    Form->textSolidHexChange(nullptr);
    Form->gradKind->SetItemIndex(1);
    Form->gradAngle->SetValue(45);
    Form->tileModeList->SetItemIndex(2);
    Form->btnMakeResClick(nullptr);
    Form->btnSelectBitmapClick(nullptr);
    EXPECT_EQ(Form->Brush(), nullptr);
    EXPECT_EQ(Form->resList->GetCount(), 0);
}

// ---------------------------------------------------------------- [SECTION] Brush styles and solid colour

TEST_F(TBrushDesignTest, EachTabGivesTheBrushItsStyle)
{
    TzfBrush brush(TzfBrushStyle::zfBrushSolid, 0xFF336699u);
    Form->SetBrush(&brush);
    EXPECT_EQ(Form->brushTabControl->ItemIndex(), Form->tabSolid->Index());
    struct TabCase { TzfTabItem* tab; TzfBrushStyle style; bool makeRes; };
    // The brush starts out solid, so the Solid tab comes last: that way each choice moves to a
    // different tab and its handler has a real change to act on.
    const TabCase cases[] = {
        {Form->tabNone, TzfBrushStyle::zfBrushNone, false},
        {Form->tabGradient, TzfBrushStyle::zfBrushGradient, true},
        {Form->tabBitmap, TzfBrushStyle::zfBrushBitmap, true},
        {Form->tabRes, TzfBrushStyle::zfBrushResource, false},
        {Form->tabSolid, TzfBrushStyle::zfBrushSolid, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(WideToUtf8(c.tab->GetText()));
        ChooseTab(c.tab);
        EXPECT_EQ(brush.Style(), c.style);
        // The button for making a resource is offered for solid, gradient and bitmap brushes. It
        // is hidden for a brush of style none and for one that already takes its look from a
        // resource.
        EXPECT_EQ(Form->btnMakeRes->Visible(), c.makeRes);
    }
    // Showing a brush of style none picks the None tab.
    TzfBrush none(TzfBrushStyle::zfBrushNone, 0);
    Form->SetBrush(&none);
    EXPECT_EQ(Form->brushTabControl->ItemIndex(), Form->tabNone->Index());
    // Picking a tab writes a style, so showing a brush could alter it. The style is read back to
    // see that it did not.
    EXPECT_EQ(none.Style(), TzfBrushStyle::zfBrushNone);
}

TEST_F(TBrushDesignTest, SolidColourFromTheBoxesAndTheHexText)
{
    TzfBrush brush(TzfBrushStyle::zfBrushSolid, 0xFF808080u);
    Form->SetBrush(&brush);
    // The boxes give the whole colour, alpha included; the colour goes on to
    // the picker and the square, which show it again.
    Type(Form->textSolidR, 200, *Form, &TzfBrushDesign::textSolidRChange);
    Type(Form->textSolidG, 100, *Form, &TzfBrushDesign::textSolidRChange);
    Type(Form->textSolidB, 50, *Form, &TzfBrushDesign::textSolidRChange);
    Type(Form->textSolidA, 128, *Form, &TzfBrushDesign::textSolidRChange);
    // In hexadecimal 200 is C8, 100 is 64, 50 is 32 and 128 is 80; with alpha in front that gives
    // #80C86432.
    EXPECT_EQ(Hex(brush.Color()), "#80C86432");
    EXPECT_EQ(Form->textSolidHex->GetText(), u"#80C86432");
    // The square holds alpha as a fraction of one while the box counts to 255, so 128 becomes
    // about 0.50196.
    EXPECT_NEAR(Form->solidQuad->Alpha(), 128 / 255.0, 1e-6);
    EXPECT_EQ(Hex(Form->solidColorRect->Color()), "#80C86432");

    Form->textSolidHex->SetText(u"#FF0000FF");
    // Called by hand, as Type does for the number boxes. The checks below then see the text travel
    // the other way, into the brush and back out to the boxes.
    Form->textSolidHexChange(Form->textSolidHex);
    EXPECT_EQ(Hex(brush.Color()), "#FF0000FF");
    EXPECT_FLOAT_EQ(Form->textSolidB->Value(), 255);
    EXPECT_FLOAT_EQ(Form->textSolidR->Value(), 0);
}

TEST_F(TBrushDesignTest, SolidColourFromTheSquareKeepsTheBrushAlpha)
{
    // The alpha 0x40 is 64. It differs from both 0 and 255, so losing it or forcing the colour
    // opaque would be noticed.
    TzfBrush brush(TzfBrushStyle::zfBrushSolid, 0x40FFFFFFu);
    Form->SetBrush(&brush);
    // Pure red: hue 0, full saturation, half lightness.
    Form->solidQuad->SetHue(0);
    Form->solidQuad->SetSat(1);
    // At lightness 1 each hue and saturation gives white, so the first two steps do not show in
    // the colour. Dropping the lightness to one half is what turns the white into pure red.
    Form->solidQuad->SetLum(0.5f);
    EXPECT_EQ(Hex(brush.Color()), "#40FF0000");
    EXPECT_FLOAT_EQ(Form->textSolidR->Value(), 255);
    EXPECT_FLOAT_EQ(Form->textSolidG->Value(), 0);
    EXPECT_FLOAT_EQ(Form->textSolidA->Value(), 64);
    EXPECT_EQ(Form->textSolidHex->GetText(), u"#40FF0000");
}

// ---------------------------------------------------------------- [SECTION] Gradient

struct AngleCase {
    const char* name;
    float angle;
    // The ends are relative to the painted area, from 0 to 1 on both axes, with y growing
    // downwards: the 90 degree line starts at y = 1 and runs up to y = 0.
    float startX, startY, stopX, stopY;
};
// Start (0.5 - cos a k, 0.5 + sin a k), stop (0.5 + cos a k, 0.5 - sin a k),
// k half the secant that reaches a corner (at most 1.42), else 1/2.
const AngleCase kAngles[] = {
    {"45 degrees reaches the corners", 45, 0, 1, 1, 0},
    {"0 degrees runs left to right", 0, 0, 0.5f, 1, 0.5f},
    {"-90 degrees runs top to bottom", -90, 0.5f, 0, 0.5f, 1},
    {"90 degrees runs bottom to top", 90, 0.5f, 1, 0.5f, 0},
    {"180 degrees runs right to left", 180, 1, 0.5f, 0, 0.5f},
    // cos 30 = 0.866: secant 1.1547 stretches; sin 30 = 0.5: secant 2 does not.
    {"30 degrees is stretched by its secant", 30, 0, 0.788675f, 1, 0.211325f},
    // cos 80: secant 5.76 is out of range; sin 80: secant 1.0154 stretches.
    {"80 degrees takes the sine's secant", 80, 0.411838f, 1, 0.588162f, 0},
};

// Checks the ends the angle button writes. For 45 degrees the secant is 1.4142, just inside the
// limit, so k is 0.7071 and cos a k is 0.5: the line runs from (0, 1) to (1, 0). For 30 degrees k
// is 0.57735, which puts cos a k at 0.5 and sin a k at 0.288675, hence the 0.788675 in the table.
TEST_F(TBrushDesignTest, AngleButtonSetsTheLineThroughTheCentre)
{
    TzfBrush brush(TzfBrushStyle::zfBrushGradient, 0xFF000000u);
    Form->SetBrush(&brush);
    EXPECT_EQ(Form->brushTabControl->ItemIndex(), Form->tabGradient->Index());
    for (const auto& c : kAngles) {
        SCOPED_TRACE(c.name);
        // Moves the button to another angle first, so that setting the wanted one is a real
        // change. For the case of 0 degrees that other angle has to be something else, here 5.
        Form->gradAngle->SetValue(c.angle == 0 ? 5 : 0);
        Form->gradAngle->SetValue(c.angle);
        const TzfGradient* g = brush.Gradient();
        // The table is rounded to six decimals and the ends come from sines and cosines, so they
        // are compared within a tolerance.
        EXPECT_NEAR(g->StartPosition()->X(), c.startX, 1e-5);
        EXPECT_NEAR(g->StartPosition()->Y(), c.startY, 1e-5);
        EXPECT_NEAR(g->StopPosition()->X(), c.stopX, 1e-5);
        EXPECT_NEAR(g->StopPosition()->Y(), c.stopY, 1e-5);
        // The label shows whole degrees with the sign kept, so -90 reads "-90".
        EXPECT_EQ(Form->gradAngleLabel->GetText(), IntToStr(static_cast<std::int64_t>(c.angle)));
    }
}

// Guards against a loop: showing a gradient moves the angle button, and a moved button writes a
// new line into the brush. The ends must come out as they went in, even for a line the button
// could not have made.
TEST_F(TBrushDesignTest, ShowingAGradientReadsItsAngleAndLeavesItAsItWas)
{
    struct ReadCase {
        const char* name;
        float startX, startY, stopX, stopY;
        // The angle the button has before the brush is shown, and the one it must have afterwards.
        // They differ in each case but the vertical one, where an unchanged value is the point.
        float before, shown;
    };
    const ReadCase cases[] = {
        {"left to right reads 0", 0, 0.5f, 1, 0.5f, 45, 0},
        {"the 45 degree diagonal", 0, 1, 1, 0, 0, 45},
        {"right to left reads -180", 1, 0.5f, 0, 0.5f, 0, -180},
        {"a vertical gradient leaves the button", 0, 0, 0, 1, 45, 45},
        // Not a line the button can make: shown at its nearest 5 degrees,
        // and not rewritten by showing it.
        {"a short line keeps its ends", 0.2f, 0.5f, 0.8f, 0.4f, 0, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TzfBrush other(TzfBrushStyle::zfBrushGradient, 0);
        Form->SetBrush(&other);
        Form->gradAngle->SetValue(c.before);
        TzfBrush brush(TzfBrushStyle::zfBrushGradient, 0);
        brush.Gradient()->StartPosition()->SetPoint(zfPoint(c.startX, c.startY));
        brush.Gradient()->StopPosition()->SetPoint(zfPoint(c.stopX, c.stopY));
        Form->SetBrush(&brush);
        // For the short line the run is 0.6 and the rise 0.1, an angle of about 9.46 degrees,
        // shown as 10. For the vertical line the run is 0, and the button keeps its 45.
        EXPECT_FLOAT_EQ(Form->gradAngle->Value(), c.shown);
        EXPECT_FLOAT_EQ(brush.Gradient()->StartPosition()->X(), c.startX);
        EXPECT_FLOAT_EQ(brush.Gradient()->StartPosition()->Y(), c.startY);
        EXPECT_FLOAT_EQ(brush.Gradient()->StopPosition()->X(), c.stopX);
        EXPECT_FLOAT_EQ(brush.Gradient()->StopPosition()->Y(), c.stopY);
        // Both brushes live in the loop body and die at its end, while the form stays for the next
        // case, so it has to let go of them here.
        Form->SetBrush(nullptr);
    }
}

TEST_F(TBrushDesignTest, GradientKindAndStops)
{
    TzfBrush brush(TzfBrushStyle::zfBrushGradient, 0);
    // A new gradient already has two stops, so they are recoloured in place and none is added. The
    // second is half transparent, to tell a kept alpha from a default one.
    brush.Gradient()->Points()->GetPoint(0)->SetColorValue(0xFF102030u);
    brush.Gradient()->Points()->GetPoint(1)->SetColorValue(0x80FFFFFFu);
    Form->SetBrush(&brush);
    // The editor shows a copy of the brush's stops.
    ASSERT_EQ(Form->gradEditor->Gradient()->Points()->Count(), 2);
    // Since the editor works on its own gradient, what is done there has to be carried over to the
    // brush; the end of this test follows such a change.
    EXPECT_NE(Form->gradEditor->Gradient(), brush.Gradient());

    Form->gradKind->SetItemIndex(1);
    EXPECT_EQ(brush.Gradient()->Style(), TzfGradientStyle::zfRadialGradient);
    // Row 0 is linear and row 1 radial. The angle button belongs to the linear kind, so it goes
    // with the one and comes back with the other.
    EXPECT_FALSE(Form->gradAngle->Visible());
    Form->gradKind->SetItemIndex(0);
    EXPECT_EQ(brush.Gradient()->Style(), TzfGradientStyle::zfLinearGradient);
    EXPECT_TRUE(Form->gradAngle->Visible());

    // The current stop (the first) from the boxes, alpha included.
    Form->gradEditor->SetCurrentPoint(0);
    Type(Form->textGradR, 255, *Form, &TzfBrushDesign::textGradRChange);
    Type(Form->textGradG, 0, *Form, &TzfBrushDesign::textGradRChange);
    Type(Form->textGradB, 0, *Form, &TzfBrushDesign::textGradRChange);
    Type(Form->textGradA, 255, *Form, &TzfBrushDesign::textGradRChange);
    EXPECT_EQ(Hex(brush.Gradient()->Points()->GetPoint(0)->ColorValue()), "#FFFF0000");
    // The second stop is read as well, to show that the typing stayed with the first.
    EXPECT_EQ(Hex(brush.Gradient()->Points()->GetPoint(1)->ColorValue()), "#80FFFFFF");

    // The second stop from the hex text keeps its own alpha through the
    // square, which knows no alpha of its own.
    Form->gradEditor->SetCurrentPoint(1);
    Form->textGradHex->SetText(u"#800000FF");
    Form->textGradHexChange(Form->textGradHex);
    EXPECT_EQ(Hex(brush.Gradient()->Points()->GetPoint(1)->ColorValue()), "#800000FF");
    EXPECT_EQ(Form->textGradHex->GetText(), u"#800000FF");

    // A stop the editor moves reaches the brush through its change.
    Form->gradEditor->Gradient()->Points()->GetPoint(1)->SetOffset(0.75f);
    // The move was made on the editor's own gradient, so the change is announced by hand, as a
    // drag in the editor would do it.
    Form->gradEditor->DoChanged(Form->gradEditor);
    EXPECT_FLOAT_EQ(brush.Gradient()->Points()->GetPoint(1)->Offset(), 0.75f);
}

// ---------------------------------------------------------------- [SECTION] Bitmap

TEST_F(TBrushDesignTest, BitmapTabShowsThePictureAndSetsTheWrapMode)
{
    TzfBrush brush(TzfBrushStyle::zfBrushBitmap, 0);
    // Width and height differ, so swapping them on the way to the form would be caught.
    TzfBitmap picture(7, 5);
    brush.Bitmap()->SetBitmap(&picture);
    brush.Bitmap()->SetWrapMode(TzfWrapMode::zfWrapTileOriginal);
    Form->SetBrush(&brush);
    EXPECT_EQ(Form->brushTabControl->ItemIndex(), Form->tabBitmap->Index());
    // Row 1 stands for zfWrapTileOriginal.
    EXPECT_EQ(Form->tileModeList->ItemIndex(), 1);
    ASSERT_NE(Form->bitmapImage->Bitmap(), nullptr);
    EXPECT_EQ(Form->bitmapImage->Bitmap()->Width(), 7);
    EXPECT_EQ(Form->bitmapImage->Bitmap()->Height(), 5);
    // The brush begins with the mode that stands last here, so each step picks a different row.
    const TzfWrapMode modes[] = {TzfWrapMode::zfWrapTileStretch, TzfWrapMode::zfWrapTile,
                                 TzfWrapMode::zfWrapTileOriginal};
    for (TzfWrapMode mode : modes) {
        // The row number is the numeric value of the mode. The rows in the resource and the
        // enumeration must therefore keep the same order; moving an entry in one of them alone
        // would set the wrong mode.
        Form->tileModeList->SetItemIndex(static_cast<int>(mode));
        EXPECT_EQ(brush.Bitmap()->WrapMode(), mode);
    }
}

// ---------------------------------------------------------------- [SECTION] The list of an object's brushes

TEST_F(TBrushDesignTest, ObjectWithoutBrushesGivesAnEmptyListOfHeightFour)
{
    auto* layout = new TzfLayout(&Host);
    layout->SetParent(Root);
    Form->SetComp(layout);
    EXPECT_EQ(Form->brushList->GetCount(), 0);
    EXPECT_FLOAT_EQ(Form->brushList->Height(), 4);
    EXPECT_EQ(Form->Brush(), nullptr);
    EXPECT_EQ(Form->Scene(), &Host);
    // The form grows by the height of the list, which without rows is still 4.
    EXPECT_EQ(Form->ClientRect().Bottom, 362 + 4);
}

TEST_F(TBrushDesignTest, AFreedSceneIsForgottenWhetherEditedOrOnlyLinked)
{
    // The scene itself edited, then freed.
    auto* scene = new TFakeSceneHost(100, 100);
    // Here the scene is both the object edited and the scene linked to, so freeing it has to clear
    // both pointers.
    Form->SetComp(scene);
    EXPECT_EQ(Form->Scene(), scene);
    delete scene;
    EXPECT_EQ(Form->Scene(), nullptr);
    EXPECT_EQ(Form->Comp(), nullptr);

    // An object of a scene edited, then another that is in none: the scene
    // link stays, and goes when that scene is freed.
    auto* other = new TFakeSceneHost(100, 100);
    auto* layout = new TzfLayout(other);
    other->AddObject(layout);
    Form->SetComp(layout);
    EXPECT_EQ(Form->Scene(), other);
    TComponent loose(nullptr);
    // The form no longer edits anything of that scene yet still points to it. It therefore has to
    // watch the scene itself, since watching the edited object would not tell it when the scene
    // goes.
    Form->SetComp(&loose);
    EXPECT_EQ(Form->Scene(), other);
    delete other;
    EXPECT_EQ(Form->Scene(), nullptr);
    // The component is a local of this test, while the form lives on until TearDown.
    Form->SetComp(nullptr);
}

TEST_F(TBrushDesignTest, ObjectsBrushesAreListedInDeclarationOrder)
{
    TzfRectangle* rect = AddRectangle();
    Form->SetComp(rect);
    ASSERT_EQ(Form->brushList->GetCount(), 2);
    // A row leads to its brush through LinkObject, and outside the modal dialog that is the live
    // brush of the object, not a copy.
    EXPECT_EQ(Form->brushList->ItemByIndex(0)->LinkObject, rect->Fill());
    EXPECT_EQ(Form->brushList->ItemByIndex(1)->LinkObject, rect->Stroke());
    // Each row adds 23 to the bare height of 4, so two rows give 50.
    EXPECT_FLOAT_EQ(Form->brushList->Height(), 4 + 2 * 23);
    EXPECT_EQ(Form->brushList->ItemIndex(), 0);
    // Setting an object this way also selects its first row, so there is a brush to edit at once.
    // SelectInDesign with an object alone leaves the brush empty instead.
    EXPECT_EQ(Form->Brush(), rect->Fill());

    // Choosing a row edits that brush.
    Form->brushList->SetItemIndex(1);
    EXPECT_EQ(Form->Brush(), rect->Stroke());
    Form->textSolidHex->SetText(u"#FF00FF00");
    // The handler is content with a null sender: it reads the text box and writes to the current
    // brush, here the stroke.
    Form->textSolidHexChange(nullptr);
    EXPECT_EQ(Hex(rect->Stroke()->Color()), "#FF00FF00");

    // When the object goes, nothing of it stays reachable.
    delete rect;
    EXPECT_EQ(Form->Comp(), nullptr);
    EXPECT_EQ(Form->Brush(), nullptr);
    EXPECT_EQ(Form->brushList->GetCount(), 0);
}

// The shared form is as tall as its list needs: each new list takes the
// place of the one before, so the form does not grow at every use.
TEST_F(TBrushDesignTest, SelectInDesignSharesOneFormAsTallAsItsList)
{
    // The shared form must not exist yet, so that the first call below is seen to create it.
    ASSERT_EQ(zfDesign, nullptr);
    TzfRectangle* first = AddRectangle();
    TzfRectangle* second = AddRectangle();
    SelectInDesign(first, nullptr);
    ASSERT_NE(zfDesign, nullptr);
    TzfBrushDesign* shared = zfDesign;
    EXPECT_TRUE(shared->Visible());
    EXPECT_EQ(shared->Comp(), first);
    EXPECT_EQ(shared->Brush(), nullptr);
    const int height = shared->ClientRect().Bottom;
    // The 50 is the list of a rectangle: 4 plus two rows of 23.
    EXPECT_EQ(height, 362 + 50);

    // The brush comes first and the component it belongs to second. The component fills the list,
    // and the brush decides which row is selected.
    SelectInDesign(second->Stroke(), second);
    EXPECT_EQ(zfDesign, shared);
    EXPECT_EQ(shared->Comp(), second);
    EXPECT_EQ(shared->Brush(), second->Stroke());
    EXPECT_EQ(shared->brushList->ItemIndex(), 1);
    EXPECT_EQ(shared->ClientRect().Bottom, height);
    SelectInDesign(second->Fill(), second);
    EXPECT_EQ(shared->ClientRect().Bottom, height);

    SelectInDesign(nullptr, nullptr);
    EXPECT_EQ(shared->Comp(), nullptr);
    EXPECT_EQ(shared->Brush(), nullptr);
    // With nothing selected the list shrinks back to 4 and the form with it, so the height follows
    // the current list in both directions.
    EXPECT_EQ(shared->ClientRect().Bottom, 362 + 4);

    // Closing frees the shared form; a modal designer closing does not
    // touch it.
    TCloseAction action = TCloseAction::caHide;
    // The fixture's own form is not the shared one, so closing it leaves the shared pointer alone.
    Form->FormClose(Form.get(), action);
    EXPECT_EQ(zfDesign, shared);
    shared->FormClose(shared, action);
    EXPECT_EQ(action, TCloseAction::caFree);
    EXPECT_EQ(zfDesign, nullptr);
    // The handler was called directly, so nobody acts on the answer caFree and the test has to
    // delete the form. The shared pointer is already null by then, so TearDown does not delete it
    // a second time.
    delete shared;
}

// ---------------------------------------------------------------- [SECTION] Resources

class TBrushResourceTest : public TBrushDesignTest {
protected:
    // Stands in for the form that owns the scene. The brush objects are created with it as owner,
    // and the resource tab finds them through the host's SceneOwner.
    TComponent SceneOwner{nullptr};
    TzfRectangle* Rect = nullptr;
    TzfBrushObject* Red = nullptr;
    TzfBrushObject* Blue = nullptr;

    void SetUp() override
    {
        TBrushDesignTest::SetUp();
        Host.SceneOwner = &SceneOwner;
        // Red is made before blue, and the list is expected in that order. The rectangle is shown
        // last, when the resources are already there to be found.
        Red = AddResource(u"red", 0xFFFF0000u);
        Blue = AddResource(u"blue", 0xFF0000FFu);
        Rect = AddRectangle();
        Form->SetComp(Rect);
    }
    void TearDown() override
    {
        // The form goes first, while the host still names its owner. Then the link is cut, because
        // SceneOwner is a member of this fixture. The base resets the form again, which does
        // nothing on an empty pointer.
        Form.reset();
        Host.SceneOwner = nullptr;
        TBrushDesignTest::TearDown();
    }
    TzfBrushObject* AddResource(const WideString& AName, TzfColor AColor)
    {
        auto* object = new TzfBrushObject(&SceneOwner);
        object->SetParent(Root);
        // Sets the resource name and leaves the component name alone. The test of refused names
        // relies on that and gives one of these objects a component name itself.
        object->SetResourceName(AName);
        object->Brush()->SetSolidColor(AColor);
        return object;
    }
    std::vector<WideString> ListedNames() const
    {
        std::vector<WideString> names;
        for (int i = 0; i < Form->resList->GetCount(); ++i) {
            auto* object = dynamic_cast<TzfBrushObject*>(Form->resList->ItemByIndex(i)->LinkObject);
            // A row linked to something else is listed as "?", so it fails the comparison of names
            // and does not end in a null pointer.
            names.push_back(object ? object->ResourceName() : u"?");
        }
        return names;
    }
};

TEST_F(TBrushResourceTest, ResourceTabListsTheScenesBrushObjects)
{
    ChooseTab(Form->tabRes);
    EXPECT_EQ(Rect->Fill()->Style(), TzfBrushStyle::zfBrushResource);
    EXPECT_EQ(ListedNames(), (std::vector<WideString>{u"red", u"blue"}));
    // The style has switched to resource, but the brush is not linked to one yet, so no row may be
    // selected.
    EXPECT_EQ(Form->resList->ItemIndex(), -1);

    Form->resList->SetItemIndex(1);
    EXPECT_EQ(Rect->Fill()->Style(), TzfBrushStyle::zfBrushResource);
    EXPECT_EQ(Rect->Fill()->Resource()->Resource(), Blue);
    // GetSolidColor looks through the link and gives the colour of the resource.
    EXPECT_EQ(Hex(Rect->Fill()->GetSolidColor()), "#FF0000FF");

    // Showing the brush again selects its resource and changes nothing.
    Blue->Brush()->SetSolidColor(0xFF000080u);
    // Showing the stroke in between makes the second call a real change of brush.
    Form->SetBrush(Rect->Stroke());
    Form->SetBrush(Rect->Fill());
    EXPECT_EQ(Form->resList->ItemIndex(), 1);
    // The brush keeps the blue it had before, while GetSolidColor on the next line follows the
    // link and gives the darker one. Had showing the brush applied the row again, its own colour
    // would have been the first to tell.
    EXPECT_EQ(Hex(Rect->Fill()->Color()), "#FF0000FF");
    EXPECT_EQ(Hex(Rect->Fill()->GetSolidColor()), "#FF000080");
}

TEST_F(TBrushResourceTest, MakeResourceAsksForANameAndCopiesTheBrush)
{
    TRecordingDialogService dialogs;
    // Plays the user: the text arrives by reference holding the proposed name, is overwritten, and
    // true stands for OK.
    dialogs.AnswerQuery = [](WideString& AText) {
        AText = u"Accent";
        return true;
    };
    Rect->Fill()->SetSolidColor(0xFF123456u);
    Form->btnMakeResClick(nullptr);
    ASSERT_EQ(dialogs.Requests.size(), 1u);
    EXPECT_EQ(dialogs.Requests[0].Caption, u"New TzfBrushObject");
    EXPECT_EQ(dialogs.Requests[0].Prompt, u"Enter resource name:");
    EXPECT_EQ(dialogs.Requests[0].Value, u"Brush1");
    // The answer becomes the component name as well as the resource name, which is why it has to
    // be a valid and unused component name.
    auto* made = dynamic_cast<TzfBrushObject*>(SceneOwner.FindComponent(u"Accent"));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->ResourceName(), u"Accent");
    EXPECT_EQ(made->Parent(), Root);
    EXPECT_EQ(Hex(made->Brush()->Color()), "#FF123456");
    EXPECT_EQ(ListedNames(), (std::vector<WideString>{u"red", u"blue", u"Accent"}));

    // The next proposal counts on; a cancelled query makes nothing.
    dialogs.AnswerQuery = [](WideString&) { return false; };
    Form->btnMakeResClick(nullptr);
    // The first proposal used up number 1 although the user typed another name, so the next one is
    // Brush2.
    EXPECT_EQ(dialogs.Requests.back().Value, u"Brush2");
    EXPECT_EQ(ListedNames().size(), 3u);
}

TEST_F(TBrushResourceTest, RefusedResourceNameLeavesNothingBehind)
{
    TRecordingDialogService dialogs;
    // None of these is an identifier: the first has spaces, the second a hyphen and the third
    // begins with a digit.
    const WideString refused[] = {u"not a name", u"red-brush", u"1st"};
    for (const WideString& name : refused) {
        SCOPED_TRACE(WideToUtf8(name));
        dialogs.AnswerQuery = [name](WideString& AText) {
            AText = name;
            return true;
        };
        // Counted before the click, because the name can be refused after the object has been
        // created. The exception must not leave a nameless object under the root.
        const int children = Root->GetChildrenCount();
        EXPECT_THROW(Form->btnMakeResClick(nullptr), EComponentError);
        EXPECT_EQ(Root->GetChildrenCount(), children);
    }
    // A name the owner already has is refused the same way.
    Red->SetName(u"Taken");
    dialogs.AnswerQuery = [](WideString& AText) {
        AText = u"Taken";
        return true;
    };
    const int children = Root->GetChildrenCount();
    EXPECT_THROW(Form->btnMakeResClick(nullptr), EComponentError);
    EXPECT_EQ(Root->GetChildrenCount(), children);
}

TEST_F(TBrushResourceTest, UniqueNameAsksTheDesignerOfTheObjectsForm)
{
    TForm designed(nullptr);
    auto* rect = new TzfRectangle(&designed);
    rect->SetParent(Root);
    // The designer is tied to the form that owns the rectangle, and UniqueName is expected to
    // reach it by way of the edited object.
    TzfRecordingDesigner designer(&designed);
    Form->SetComp(rect);
    EXPECT_EQ(Form->UniqueName(u"Brush"), u"Brush1");
    ASSERT_FALSE(designer.Log().empty());
    EXPECT_EQ(designer.Log().back(), "UniqueName Brush Brush1");
    // The name came from the designer, so the brush form has nothing of its own to count.
    EXPECT_EQ(Form->Tag(), 0);
    // Without a designed form the form's own count numbers the names.
    Form->SetComp(Rect);
    EXPECT_EQ(Form->UniqueName(u"Brush"), u"Brush1");
    // The same question asked twice gives two names, so the count moves on with the asking,
    // whether or not the first name was used.
    EXPECT_EQ(Form->UniqueName(u"Brush"), u"Brush2");
    // The form lets go first. Then the rectangle is deleted while the form that owns it and its
    // parent are both still there.
    Form->SetComp(nullptr);
    delete rect;
}

// ---------------------------------------------------------------- [SECTION] The dialog

// Answers a modal designer: AEdit changes what it shows, then OK or Cancel
// is pressed.
TzfBrushDesignModalRunner Answer(std::function<void(TzfBrushDesign&)> AEdit, bool AOk)
{
    // The runner takes the place of the modal loop: it edits the form, presses a button through
    // its handler and returns the ModalResult that the handler set. The edit is moved into the
    // runner, but what it captured by reference still belongs to the test.
    return [AEdit = std::move(AEdit), AOk](TzfBrushDesign& AForm) {
        if (AEdit) AEdit(AForm);
        if (AOk) AForm.btnOKClick(AForm.btnOK);
        else AForm.btnCancelClick(AForm.btnCancel);
        return AForm.ModalResult();
    };
}

void TypeHex(TzfBrushDesign& AForm, const char16_t* AText)
{
    // Takes the form as a parameter because a dialog runs on a form of its own, not on the one in
    // the fixture.
    AForm.textSolidHex->SetText(AText);
    AForm.textSolidHexChange(AForm.textSolidHex);
}

TEST_F(TBrushDesignTest, DialogPublishesItsSettingsInOrderWithTheirDefaults)
{
    TzfBrushDialog dialog(nullptr);
    std::vector<std::string> names;
    // Name and Tag are left out as they come with each component. The rest is compared as one
    // list, so a setting that is missing, added or out of order fails.
    for (const TPropInfo* p : ClassRegistry().ClassOf(dialog)->Properties())
        if (p->Name != u"Name" && p->Name != u"Tag") names.push_back(WideToUtf8(p->Name));
    EXPECT_EQ(names, (std::vector<std::string>{"ShowStyles", "ShowBrushList", "ShowMakeResource", "TxtTitle",
                                               "TxtNone", "TxtSolid", "TxtGradient", "TxtResource",
                                               "TxtMakeResource", "TxtOk", "TxtCancel", "DialogWidth",
                                               "DialogHeight", "DialogLeft", "DialogTop"}));
    // 31 is 1 + 2 + 4 + 8 + 16, one bit for each of the five styles.
    EXPECT_EQ(dialog.ShowStyles(), 31u);
    EXPECT_TRUE(dialog.ShowBrushList());
    EXPECT_FALSE(dialog.ShowMakeResource());
    EXPECT_EQ(dialog.Brush()->Style(), TzfBrushStyle::zfBrushSolid);
    EXPECT_EQ(Hex(dialog.Brush()->Color()), "#FF808080");
    EXPECT_EQ(dialog.TxtMakeResource(), u"Make a resource");
    EXPECT_EQ(dialog.DialogWidth(), 330);
    EXPECT_EQ(dialog.DialogHeight(), 360);
}

TEST_F(TBrushDesignTest, DialogSetsUpItsFormFromItsSettings)
{
    TzfBrushDialog dialog(nullptr);
    dialog.Brush()->SetStyle(TzfBrushStyle::zfBrushGradient);
    // One bit for each tab to be offered. The tabs whose bits are missing are expected to be
    // hidden further down.
    dialog.SetShowStyles(zfBrushStyleBit(TzfBrushStyle::zfBrushSolid) | zfBrushStyleBit(TzfBrushStyle::zfBrushGradient));
    dialog.SetShowMakeResource(true);
    dialog.SetTxtTitle(u"Pinsel");
    dialog.SetTxtOk(u"Gut");
    dialog.SetDialogLeft(40);
    dialog.SetDialogTop(50);
    // The expectations sit inside the runner, so a dialog that did not call it would pass
    // unnoticed without this flag.
    bool ran = false;
    SetBrushDesignModalRunner(Answer(
        [&](TzfBrushDesign& AForm) {
            ran = true;
            EXPECT_EQ(AForm.HudWindow1->GetText(), u"Pinsel");
            EXPECT_EQ(AForm.btnOK->GetText(), u"Gut");
            EXPECT_EQ(AForm.btnCancel->GetText(), u"Cancel");
            EXPECT_TRUE(AForm.btnOK->Visible());
            EXPECT_TRUE(AForm.btnCancel->Visible());
            // ShowBrushList is true by default, but no component was given, so there are no
            // brushes to list.
            EXPECT_FALSE(AForm.brushList->Visible());
            EXPECT_TRUE(AForm.makeResLayout->Visible());
            EXPECT_FALSE(AForm.tabNone->Visible());
            EXPECT_TRUE(AForm.tabSolid->Visible());
            EXPECT_TRUE(AForm.tabGradient->Visible());
            EXPECT_FALSE(AForm.tabBitmap->Visible());
            EXPECT_FALSE(AForm.tabRes->Visible());
            EXPECT_EQ(AForm.brushTabControl->ItemIndex(), AForm.tabGradient->Index());
            EXPECT_EQ(AForm.ClientRect().Right, 330);
            // The height is exactly DialogHeight: the hidden list adds nothing to it.
            EXPECT_EQ(AForm.ClientRect().Bottom, 360);
            EXPECT_EQ(AForm.Left(), 40);
            EXPECT_EQ(AForm.Top(), 50);
            // Without a component the form edits the dialog's own brush directly. Keeping a
            // caller's brush out of reach until OK is up to functions such as ShowBrushDialog.
            EXPECT_EQ(AForm.Brush(), dialog.Brush());
        },
        false));
    EXPECT_FALSE(dialog.Execute());
    EXPECT_TRUE(ran);
}

TEST_F(TBrushDesignTest, BrushDialogWritesBackOnlyOnOk)
{
    TzfBrush brush(TzfBrushStyle::zfBrushSolid, 0xFF336699u);
    SetBrushDesignModalRunner(Answer([](TzfBrushDesign& AForm) { TypeHex(AForm, u"#FFAA0000"); }, false));
    ShowBrushDialog(&brush, kzfAllBrushStyles, true);
    EXPECT_EQ(Hex(brush.Color()), "#FF336699");
    EXPECT_EQ(brush.Style(), TzfBrushStyle::zfBrushSolid);

    SetBrushDesignModalRunner(Answer(
        [](TzfBrushDesign& AForm) {
            TypeHex(AForm, u"#FFAA0000");
            // Changes the style after the colour, so that OK has to bring back both.
            AForm.brushTabControl->SetItemIndex(AForm.tabGradient->Index());
        },
        true));
    ShowBrushDialog(&brush, kzfAllBrushStyles, true);
    EXPECT_EQ(Hex(brush.Color()), "#FFAA0000");
    EXPECT_EQ(brush.Style(), TzfBrushStyle::zfBrushGradient);
}

// With Component set, the rows are the component's brushes, but the modal
// dialog edits copies of them: Cancel leaves the component as it was, OK
// writes them back. The list highlights the row of the brush shown, none
// while the dialog's own brush is shown: choosing a row must not edit the
// live brush, nor may "Fill" stay highlighted over the dialog's brush.
TEST_F(TBrushDesignTest, DialogWithAComponentEditsCopiesOfItsBrushesUntilOk)
{
    TzfRectangle* rect = AddRectangle();
    // Gives the stroke a known colour to compare with before and after.
    rect->Stroke()->SetColor(u"#FF000000");
    // Cancel runs first because OK turns the stroke red, and the check inside the runner needs it
    // still black.
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        TzfBrushDialog dialog(nullptr);
        dialog.Component = rect;
        SetBrushDesignModalRunner(Answer(
            [&](TzfBrushDesign& AForm) {
                EXPECT_EQ(AForm.brushList->GetCount(), 2);
                EXPECT_EQ(AForm.Brush(), dialog.Brush());
                EXPECT_EQ(AForm.brushList->ItemIndex(), -1) << "no row stands for the dialog's brush";
                AForm.brushList->SetItemIndex(1);
                // A failing ASSERT leaves the edit alone; the runner still presses its button and
                // the dialog ends normally.
                ASSERT_NE(AForm.Brush(), dialog.Brush());
                EXPECT_NE(AForm.Brush(), rect->Stroke());
                TypeHex(AForm, u"#FFFF0000");
                EXPECT_EQ(Hex(rect->Stroke()->Color()), "#FF000000") << "the live stroke waits for OK";
            },
            ok));
        EXPECT_EQ(dialog.Execute(), ok);
        EXPECT_EQ(Hex(rect->Stroke()->Color()), ok ? "#FFFF0000" : "#FF000000");
    }
}

TEST_F(TBrushDesignTest, GradientDialogShowsOnlyTheGradientTab)
{
    TzfGradient gradient;
    gradient.Points()->GetPoint(1)->SetColorValue(0xFF00FF00u);
    // Both passes make the same edit, so the button pressed at the end is the one difference
    // between them.
    auto editStop = [](TzfBrushDesign& AForm) {
        EXPECT_TRUE(AForm.tabGradient->Visible());
        for (TzfTabItem* other : {AForm.tabNone, AForm.tabSolid, AForm.tabBitmap, AForm.tabRes})
            EXPECT_FALSE(other->Visible());
        EXPECT_FALSE(AForm.brushList->Visible());
        EXPECT_EQ(AForm.brushTabControl->ItemIndex(), AForm.tabGradient->Index());
        AForm.gradKind->SetItemIndex(1);
    };
    SetBrushDesignModalRunner(Answer(editStop, false));
    ShowGradientDialog(&gradient);
    EXPECT_EQ(gradient.Style(), TzfGradientStyle::zfLinearGradient);
    EXPECT_EQ(Hex(gradient.Points()->GetPoint(1)->ColorValue()), "#FF00FF00");

    SetBrushDesignModalRunner(Answer(editStop, true));
    ShowGradientDialog(&gradient);
    EXPECT_EQ(gradient.Style(), TzfGradientStyle::zfRadialGradient);
    // The stop was not edited. It is read again because OK writes back the whole gradient, and the
    // stops have to survive that.
    EXPECT_EQ(Hex(gradient.Points()->GetPoint(1)->ColorValue()), "#FF00FF00");
}

TEST_F(TBrushDesignTest, ColorDialogAnswersTheColourOrNothing)
{
    SetBrushDesignModalRunner(Answer(
        [](TzfBrushDesign& AForm) {
            EXPECT_TRUE(AForm.tabSolid->Visible());
            EXPECT_FALSE(AForm.tabGradient->Visible());
            // The text handed in is parsed into the dialog's brush and shown again, so it has to
            // come out unchanged, alpha included.
            EXPECT_EQ(AForm.textSolidHex->GetText(), u"#FF336699");
            TypeHex(AForm, u"#7F010203");
        },
        true));
    EXPECT_EQ(ShowColorDialog(u"#FF336699"), u"#7F010203");
    SetBrushDesignModalRunner(Answer([](TzfBrushDesign& AForm) { TypeHex(AForm, u"#7F010203"); }, false));
    EXPECT_EQ(ShowColorDialog(u"#FF336699"), u"");
}

TEST_F(TBrushDesignTest, ColourButtonOpensTheDialogWhileTheHookIsInstalled)
{
    // Installs the hook that leads the button to the brush dialog. FinalizeZfDesign below removes
    // it again, also for the tests that come after this one.
    InitializeZfDesign();
    auto* button = Add<TzfColorButton>(10, 10);
    button->SetColor(u"#FF112233");
    // What the button hands on before showing: the dialog, its brush the
    // button's colour.
    WideString shownColor;
    button->OnDialogShowing = TzfDialogShowingEvent([&](TObject*, TObject* ADialog) {
        if (auto* dialog = dynamic_cast<TzfBrushDialog*>(ADialog)) shownColor = dialog->Brush()->GetColor();
    });
    TzfBrushStyles styles = 0;
    WideString proposed;
    SetBrushDesignModalRunner(Answer(
        [&](TzfBrushDesign& AForm) {
            proposed = AForm.textSolidHex->GetText();
            // Gathers the visible tabs in the same bits the dialog uses, 2 for solid and 4 for
            // gradient. The 2 expected below means that a colour button offers no gradient.
            styles = (AForm.tabSolid->Visible() ? 2u : 0u) | (AForm.tabGradient->Visible() ? 4u : 0u);
            TypeHex(AForm, u"#FF445566");
        },
        true));
    button->Click();
    EXPECT_EQ(shownColor, u"#FF112233");
    EXPECT_EQ(proposed, u"#FF112233");
    EXPECT_EQ(styles, 2u);
    EXPECT_EQ(button->Color(), u"#FF445566");

    SetBrushDesignModalRunner(Answer([](TzfBrushDesign& AForm) { TypeHex(AForm, u"#FF000000"); }, false));
    button->Click();
    // Still the colour accepted the first time: Cancel leaves the button as it was.
    EXPECT_EQ(button->Color(), u"#FF445566");

    // Without the hook the system's colour dialog is asked.
    FinalizeZfDesign();
    // Created after the two clicks above, so the single request counted below is the one made
    // without the hook.
    TRecordingDialogService dialogs;
    dialogs.AnswerColor = [](TColorDialog&) { return false; };
    button->Click();
    ASSERT_EQ(dialogs.Requests.size(), 1u);
    EXPECT_EQ(dialogs.Requests[0].Kind, TRecordingDialogService::TKind::Color);
}

} // namespace
