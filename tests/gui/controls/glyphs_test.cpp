// The glyph, state, colour, corner and popup buttons under a fake scene host
// with their default styles: the glyph layout of bitmap and path buttons,
// BitmapSize while loading, the animated button's animation pictures and
// its click animations, the state button's picture on the recording canvas,
// the colour button's dialogs (the system's through the recording service,
// and the brush dialog's hook), the corner settings, and the popup button's
// menu through the recording menu service.
//
// [SECTION] Glyph layout
// [SECTION] Animated button
// [SECTION] State button
// [SECTION] Colour button
// [SECTION] Corner and popup buttons
// [SECTION] Text form

#include "framework/dialogs.h"
#include "framework/menus.h"
#include "gui/controls/zf_controls.h"
#include "gui/core/zf_ani.h"
#include "tests/gui/controls/controls_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// Each test adds a button to the fake scene, changes its properties or sends it mouse messages,
// and reads the outcome from the style parts found by name, from the recorded canvas calls or from
// the recording services. The pictures are of one colour each, so a single pixel tells which one a
// part or an animation holds. Tests that loop over rows delete their buttons at the end of a row,
// so the next row starts without them. ColorButtons builds on this fixture with a dialog service
// and event handlers that write to Log, where the order of the entries matters as much as their
// text.
class Glyphs : public TControlsFixture {
protected:
    // The styles' images are cloned through the image codec: the tests'
    // own stands in for the platform's.
    TUseTestClasses TestClasses;
    // Filled by the handlers that ColorButtons::Logged installs; the canvas calls are kept apart,
    // in Host.Recorder().Log.
    std::vector<std::string> Log;

    // A picture of the given size, every pixel AColor, which tells it
    // apart from the others a test makes.
    static std::unique_ptr<TzfBitmap> Picture(int ASize, TzfColor AColor)
    {
        auto bitmap = std::make_unique<TzfBitmap>(ASize, ASize);
        bitmap->Clear(AColor);
        return bitmap;
    }
    // A missing bitmap gives 0, which cannot be taken for a test picture because those all have an
    // alpha of FF.
    static TzfColor ColorOf(const TzfBitmap* ABitmap) { return ABitmap ? ABitmap->GetPixels(0, 0) : 0; }
    static TzfVisualObject* Part(TzfControl& AControl, const char16_t* AName)
    {
        // A name that is not found gives nullptr, so a test can assert on the part before it uses
        // it.
        TzfObject* part = AControl.FindResource(AName);
        return part ? part->GetVisual() : nullptr;
    }
};

// ---------------------------------------------------------------- [SECTION] Glyph layout

std::string BoundsTextOf(const TzfBounds& B)
{
    // One text for the four sides, so a failed comparison shows the whole padding and not just the
    // side that differs.
    return "(" + Num(B.Left()) + "," + Num(B.Top()) + "," + Num(B.Right()) + "," + Num(B.Bottom()) + ")";
}

// One layout value and what it must do to the glyph holder. The same row serves the bitmap button
// and the path button, whose holders differ in name and size only.
struct TLayoutCase {
    const char* Name;
    TzfButtonLayout Layout;
    TzfAlign Align;
    // Which dimension is compared with the glyph size: a glyph at the left or right fixes its
    // width, one at the top or bottom its height, a centred one both. A dimension whose flag is
    // false is not checked.
    bool SetsWidth, SetsHeight;
    // Left, top, right, bottom: the padding is 2 all round, the spacing 5
    // on the side towards the text.
    const char* Padding;
};

// The centre row departs from the padding rule above: with no single side facing the text, the
// spacing of 5 is expected on all four sides.
const TLayoutCase kLayouts[] = {
    {"left", TzfButtonLayout::zfGlyphLeft, TzfAlign::vaLeft, true, false, "(2,2,5,2)"},
    {"right", TzfButtonLayout::zfGlyphRight, TzfAlign::vaRight, true, false, "(5,2,2,2)"},
    {"top", TzfButtonLayout::zfGlyphTop, TzfAlign::vaTop, false, true, "(2,2,2,5)"},
    {"bottom", TzfButtonLayout::zfGlyphBottom, TzfAlign::vaBottom, false, true, "(2,5,2,2)"},
    {"centre", TzfButtonLayout::zfGlyphCenter, TzfAlign::vaCenter, true, true, "(5,5,5,5)"},
};

// Checks the glyph holder against the row: aligned, Size across where the
// layout sets it, padded, and the text padded all round.
void ExpectLaidOut(TzfVisualObject* AGlyph, TzfVisualObject* AText, const TLayoutCase& ARow, float ASize)
{
    // A failed ASSERT leaves only this helper, not the test that called it. It keeps the lines
    // below from following a null pointer, and the caller then goes on with its next check.
    ASSERT_NE(AGlyph, nullptr);
    ASSERT_NE(AText, nullptr);
    EXPECT_EQ(AGlyph->Align(), ARow.Align);
    if (ARow.SetsWidth) {
        EXPECT_EQ(AGlyph->Width(), ASize);
    }
    if (ARow.SetsHeight) {
        EXPECT_EQ(AGlyph->Height(), ASize);
    }
    EXPECT_EQ(BoundsTextOf(*AGlyph->Padding()), ARow.Padding);
    EXPECT_EQ(BoundsTextOf(*AText->Padding()), "(2,2,2,2)");
}

// Spacing and layout are set before the glyph, while the holder is still unaligned, so the button
// has to keep them and apply them when the glyph arrives.
TEST_F(Glyphs, BitmapAndPathButtonsLayTheirGlyphOut)
{
    const auto glyph = Picture(16, 0xFF3060C0u);
    for (const TLayoutCase& row : kLayouts) {
        SCOPED_TRACE(row.Name);
        auto* bitmap = Add<TzfBitmapButton>(10, 10, u"Open");
        bitmap->SetBitmapSpacing(5);
        bitmap->SetBitmapLayout(row.Layout);
        bitmap->SetBitmap(glyph.get());
        auto* image = dynamic_cast<TzfImage*>(Part(*bitmap, u"image"));
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->Bitmap()->Width(), 16) << "the image shows the button's bitmap";
        // 32 is the BitmapSize of a button that was never given one, not the picture's own 16. The
        // path button below sets its size, so 24 is expected there.
        ExpectLaidOut(image, Part(*bitmap, u"text"), row, 32);

        auto* path = Add<TzfPathButton>(80, 10, u"Open");
        path->SetPathSize(24);
        path->SetPathSpacing(5);
        path->SetPathLayout(row.Layout);
        path->Path()->SetData(u"M 0,0 L 10,0 L 5,8 Z");
        ExpectLaidOut(Part(*path, u"pathowner"), Part(*path, u"text"), row, 24);
        delete bitmap;
        delete path;
    }
}

// The alignment follows the glyph both ways: path data moves the holder to vaLeft, the layout of a
// button that was given none, and clearing the path takes it back to vaNone.
TEST_F(Glyphs, WithoutAGlyphTheHolderStaysUnaligned)
{
    auto* bitmap = Add<TzfBitmapButton>(10, 10, u"Open");
    TzfVisualObject* image = Part(*bitmap, u"image");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->Align(), TzfAlign::vaNone) << "the 1 x 1 bitmap is no glyph";
    EXPECT_EQ(BoundsTextOf(*image->Padding()), "(2,2,2,2)");
    const auto wide = std::make_unique<TzfBitmap>(16, 1);
    bitmap->SetBitmap(wide.get());
    EXPECT_EQ(image->Align(), TzfAlign::vaNone) << "one pixel high is no glyph either";

    auto* path = Add<TzfPathButton>(80, 10, u"Open");
    EXPECT_EQ(Part(*path, u"pathowner")->Align(), TzfAlign::vaNone);
    path->Path()->SetData(u"M 0,0 L 4,4");
    EXPECT_EQ(Part(*path, u"pathowner")->Align(), TzfAlign::vaLeft);
    path->Path()->Clear();
    EXPECT_EQ(Part(*path, u"pathowner")->Align(), TzfAlign::vaNone);
}

// Neither button is given a layout, so the glyph on top comes from the tool classes themselves. As
// that layout fixes the height, the unset BitmapSize of 32 shows up in Height() here.
TEST_F(Glyphs, ToolButtonsPutTheGlyphOnTopWithoutFocus)
{
    const auto glyph = Picture(16, 0xFF3060C0u);
    auto* tool = Add<TzfToolButton>(10, 10, u"Save");
    tool->SetBitmap(glyph.get());
    EXPECT_FALSE(tool->CanFocused());
    EXPECT_EQ(tool->BitmapLayout(), TzfButtonLayout::zfGlyphTop);
    EXPECT_EQ(Part(*tool, u"image")->Align(), TzfAlign::vaTop);
    EXPECT_EQ(Part(*tool, u"image")->Height(), 32);
    auto* toolPath = Add<TzfToolPathButton>(80, 10, u"Save");
    toolPath->Path()->SetData(u"M 0,0 L 4,4");
    EXPECT_FALSE(toolPath->CanFocused());
    EXPECT_EQ(Part(*toolPath, u"pathowner")->Align(), TzfAlign::vaTop);
}

TEST_F(Glyphs, BitmapSizeWaitsForTheEndOfLoading)
{
    const auto glyph = Picture(16, 0xFF3060C0u);
    auto* button = Add<TzfBitmapButton>(10, 10, u"Open");
    button->SetBitmap(glyph.get());
    TzfVisualObject* image = Part(*button, u"image");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->Width(), 32);
    // The loading state is set by hand, without a stream, to reach the setter's behaviour while
    // loading.
    button->SetState(csLoading, true);
    button->SetBitmapSize(20);
    EXPECT_EQ(image->Width(), 32) << "not while loading";
    button->SetState(csLoading, false);
    // The test does not expect the end of loading to resize the holder by itself; a further call
    // does that. Its 24 differs from the 20 set while loading, so the check cannot pass on the
    // earlier value.
    button->SetBitmapSize(24);
    EXPECT_EQ(image->Width(), 24) << "once loaded";
}

// A path button has two named parts: "pathowner", which the layout tests align and pad, and
// "path", which carries the geometry and the paint. Every setter called on the button here must
// reach the second one.
TEST_F(Glyphs, PathPartTakesThePathAndItsPaint)
{
    auto* button = Add<TzfPathButton>(10, 10, u"Open");
    button->Path()->SetData(u"M 0,0 L 10,0 L 5,8 Z");
    button->PathFill()->SetColor(u"#FF00A000");
    button->PathStroke()->SetColor(u"#FF102030");
    button->SetStrokeThickness(2.5f);
    button->SetStrokeCap(TzfStrokeCap::zfCapRound);
    button->SetStrokeJoin(TzfStrokeJoin::zfJoinBevel);
    button->SetStrokeDash(TzfStrokeDash::zfDashDot);
    auto* path = dynamic_cast<TzfPath*>(button->FindResource(u"path"));
    ASSERT_NE(path, nullptr);
    // This compares the number of points only, not their coordinates.
    EXPECT_EQ(path->Data()->Count(), button->Path()->Count());
    EXPECT_EQ(path->Fill()->GetColor(), u"#FF00A000");
    EXPECT_EQ(path->Stroke()->GetColor(), u"#FF102030");
    EXPECT_EQ(path->StrokeThickness(), 2.5f);
    EXPECT_EQ(path->StrokeCap(), TzfStrokeCap::zfCapRound);
    EXPECT_EQ(path->StrokeJoin(), TzfStrokeJoin::zfJoinBevel);
    EXPECT_EQ(path->StrokeDash(), TzfStrokeDash::zfDashDot);
}

// ---------------------------------------------------------------- [SECTION] Animated button

struct TAnimRow {
    const char* Name;
    // StaysPressed and IsPressed together choose the hover pictures: with both true the hover runs
    // between c and x, otherwise between n and h.
    bool StaysPressed, IsPressed;
    // Start picture, stop picture and trigger of "animhoveron",
    // "animhoveroff", "animclickon", "animclickoff", pictures by letter:
    // n normal, h hovered, c clicked, x clicked and hovered.
    const char* Expected[4];
};

// The click animations of the plain row have an empty trigger, so their expected texts end in the
// separating space. Such a button starts them from the press and the release instead, which the
// next test follows.
TEST_F(Glyphs, AnimatedButtonGivesItsAnimationsTheirPictures)
{
    const TAnimRow rows[] = {
        {"stays pressed, pressed", true, true, {"cx IsMouseOver=true", "xc IsMouseOver=false", "hx IsPressed=true",
                                                "xh IsPressed=false"}},
        {"stays pressed, released", true, false, {"nh IsMouseOver=true", "hn IsMouseOver=false", "hx IsPressed=true",
                                                  "xh IsPressed=false"}},
        {"plain", false, false, {"nh IsMouseOver=true", "hn IsMouseOver=false", "hc ", "ch "}},
    };
    const auto normal = Picture(4, 0xFF0000FFu), hovered = Picture(4, 0xFF00FF00u), clicked = Picture(4, 0xFFFF0000u),
               clickedHovered = Picture(4, 0xFFFFFF00u);
    auto letter = [&](const TzfBitmap* B) {
        // A null or unknown picture becomes '?', so a wrong value shows up as a readable mismatch
        // in the text.
        const TzfColor c = ColorOf(B);
        return c == 0xFF0000FFu ? 'n' : c == 0xFF00FF00u ? 'h' : c == 0xFFFF0000u ? 'c' : c == 0xFFFFFF00u ? 'x' : '?';
    };
    for (const TAnimRow& row : rows) {
        SCOPED_TRACE(row.Name);
        auto* button = Add<TzfAnimatedButton>(10, 10);
        button->SetStaysPressed(row.StaysPressed);
        button->SetIsPressed(row.IsPressed);
        button->SetBitmap(normal.get());
        button->SetBitmapHovered(hovered.get());
        button->SetBitmapClicked(clicked.get());
        button->SetBitmapClickedHovered(clickedHovered.get());
        // The order must match the columns of TAnimRow::Expected, since one index walks through
        // both.
        TzfBitmapAnimation* anims[] = {button->AnimHoverOn(), button->AnimHoverOff(), button->AnimClickOn(),
                                       button->AnimClickOff()};
        for (int i = 0; i < 4; ++i) {
            ASSERT_NE(anims[i], nullptr);
            // The braces matter: they make a string of the two letters, while parentheses would
            // mean a count and a character. For the plain row and i = 2, start h, stop c and an
            // empty trigger give "hc ".
            const std::string got = std::string{letter(anims[i]->StartValue()), letter(anims[i]->StopValue())} + " " +
                                    WideToUtf8(anims[i]->Trigger());
            EXPECT_EQ(got, row.Expected[i]) << "animation " << i;
        }
        ASSERT_NE(button->ImagePart(), nullptr);
        // The resting picture is the clicked one only when both flags are set; a button that stays
        // pressed but is released still shows the normal one.
        EXPECT_EQ(letter(button->ImagePart()->Bitmap()), row.StaysPressed && row.IsPressed ? 'c' : 'n');
        delete button;
    }
}

TEST_F(Glyphs, AnimatedButtonRunsItsClickAnimations)
{
    const auto normal = Picture(4, 0xFF0000FFu), hovered = Picture(4, 0xFF00FF00u), clicked = Picture(4, 0xFFFF0000u),
               clickedHovered = Picture(4, 0xFFFFFF00u);
    auto* button = Add<TzfAnimatedButton>(10, 10);
    button->SetBitmap(normal.get());
    button->SetBitmapHovered(hovered.get());
    button->SetBitmapClicked(clicked.get());
    button->SetBitmapClickedHovered(clickedHovered.get());
    // The order of the messages counts: the move starts the hover animation, so that the press has
    // a running one to stop, and the release then does the same to the animation the press
    // started.
    Host.SendMouseMove({}, Inside(*button));
    EXPECT_TRUE(button->AnimHoverOn()->Running()) << "the hover trigger";
    Host.SendMouseDown(TMouseButton::mbLeft, {}, Inside(*button));
    EXPECT_TRUE(button->AnimClickOn()->Running()) << "a press starts the click";
    EXPECT_FALSE(button->AnimHoverOn()->Running()) << "and stops the others where they are";
    Host.SendMouseUp(TMouseButton::mbLeft, {}, Inside(*button));
    EXPECT_TRUE(button->AnimClickOff()->Running()) << "the release starts its own";
    EXPECT_FALSE(button->AnimClickOn()->Running());

    // With StaysPressed a press toggles which pictures the hover uses.
    Advance(1000);
    button->SetStaysPressed(true);
    button->SetResource(u"");
    EXPECT_EQ(ColorOf(button->AnimHoverOn()->StartValue()), 0xFF0000FFu);
    Host.SendMouseDown(TMouseButton::mbLeft, {}, Inside(*button));
    EXPECT_TRUE(button->IsPressed());
    EXPECT_EQ(ColorOf(button->AnimHoverOn()->StartValue()), 0xFFFF0000u);
    EXPECT_EQ(ColorOf(button->AnimHoverOn()->StopValue()), 0xFFFFFF00u);
    // The toggle belongs to the press and not to the release: IsPressed was already true before
    // this line, and it is the second press that turns it off and gives the hover its normal
    // pictures back.
    Host.SendMouseUp(TMouseButton::mbLeft, {}, Inside(*button));
    Host.SendMouseDown(TMouseButton::mbLeft, {}, Inside(*button));
    EXPECT_FALSE(button->IsPressed());
    EXPECT_EQ(ColorOf(button->AnimHoverOn()->StartValue()), 0xFF0000FFu);
}

// ---------------------------------------------------------------- [SECTION] State button

TEST_F(Glyphs, StateButtonFitsItsPicture)
{
    struct TRow {
        const char* Name;
        int Size;
        // The recorded call: the first rectangle is the area taken from the picture, the second
        // where it lands in the button. The last word is true in the rows drawn at their own size
        // and false in the one that is scaled.
        const char* Drawn;
    };
    // The button is 64 x 64. A picture of 32 leaves (64 - 32) / 2 = 16 on each side and so covers
    // 16 to 48, while one of 128 is shrunk to the full 0 to 64.
    const TRow rows[] = {
        {"smaller: its own size, centred", 32, "DrawBitmap (0,0,32,32) (16,16,48,48) 1 true"},
        {"larger: fitted", 128, "DrawBitmap (0,0,128,128) (0,0,64,64) 1 false"},
        {"as large", 64, "DrawBitmap (0,0,64,64) (0,0,64,64) 1 true"},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        auto* button = Add<TzfBitmapStateButton>(0, 0);
        const auto picture = Picture(row.Size, 0xFF808080u);
        button->SetBitmap(picture.get());
        Host.Recorder().Log.clear();
        button->Paint();
        // Comparing the whole list also proves that one paint draws the picture exactly once.
        EXPECT_EQ(Host.Recorder().Calls("DrawBitmap"), std::vector<std::string>{row.Drawn});
        delete button;
    }
}

TEST_F(Glyphs, StateButtonShowsTheHotAndDownPictures)
{
    auto* button = Add<TzfBitmapStateButton>(0, 0);
    // The recorder notes rectangles, not colours, so the three sizes tell the pictures apart.
    // Centred in 64 pixels, 8 lands at 28 to 36, 16 at 24 to 40 and 32 at 16 to 48.
    const auto normal = Picture(8, 0xFF0000FFu), hot = Picture(16, 0xFF00FF00u), down = Picture(32, 0xFFFF0000u);
    button->SetBitmap(normal.get());
    button->SetBitmapHot(hot.get());
    button->SetBitmapDown(down.get());
    // The log is emptied before each paint, so the answer belongs to the current state. A paint
    // without a picture gives an empty text, which fails the comparison without reading from an
    // empty list.
    auto drawn = [&] {
        Host.Recorder().Log.clear();
        button->Paint();
        const auto calls = Host.Recorder().Calls("DrawBitmap");
        return calls.empty() ? std::string() : calls.front();
    };
    EXPECT_EQ(drawn(), "DrawBitmap (0,0,8,8) (28,28,36,36) 1 true");
    // Emptied first, so that an update rectangle found afterwards can only come from the mouse
    // message.
    Host.UpdateRects.clear();
    Host.SendMouseMove({}, Inside(*button));
    EXPECT_FALSE(Host.UpdateRects.empty()) << "entering repaints";
    EXPECT_EQ(drawn(), "DrawBitmap (0,0,16,16) (24,24,40,40) 1 true");
    Host.UpdateRects.clear();
    Host.SendMouseDown(TMouseButton::mbLeft, {}, Inside(*button));
    EXPECT_FALSE(Host.UpdateRects.empty()) << "the pressed trigger repaints";
    EXPECT_EQ(drawn(), "DrawBitmap (0,0,32,32) (16,16,48,48) 1 true");
    // Both steps are needed to get back to the normal picture: the release ends the pressed state,
    // and the move outside ends the hover.
    Host.SendMouseUp(TMouseButton::mbLeft, {}, Inside(*button));
    Host.SendMouseMove({}, Outside(*button));
    EXPECT_EQ(drawn(), "DrawBitmap (0,0,8,8) (28,28,36,36) 1 true");
}

// ---------------------------------------------------------------- [SECTION] Colour button

class ColorButtons : public Glyphs {
protected:
    // Answers in place of the system's dialogs: Requests lists what was asked for, and AnswerColor
    // plays the user by changing the dialog's colour and returning whether it was confirmed.
    TRecordingDialogService Dialogs;

    // Makes a button whose three events write to Log as they happen. A plain SetColor is logged
    // too, so tests that look at a click clear Log after setting the first colour.
    TzfColorButton* Logged(bool AStandard)
    {
        auto* button = Add<TzfColorButton>(10, 20);
        button->SetUseStandardDialog(AStandard);
        // The colour is read when the event fires, so the entry proves that the new value is
        // already in place by then.
        button->OnChange = TNotifyEvent([this, button](TObject*) { Log.push_back("change " + Color(*button)); });
        button->OnDialogShowing = TzfDialogShowingEvent([this](TObject*, TObject* ADialog) {
            // The cast also gives nullptr for a null dialog, which is what the brush hook test
            // passes; both cases are logged as "showing another dialog".
            auto* dialog = dynamic_cast<TColorDialog*>(ADialog);
            Log.push_back(dialog ? "showing " + Hex(dialog->Color) : "showing another dialog");
        });
        button->OnDialogClosing = TNotifyEvent([this](TObject*) { Log.push_back("closing"); });
        return button;
    }
    static std::string Color(const TzfColorButton& AButton) { return WideToUtf8(AButton.Color()); }
    static std::string Hex(TColor AColor)
    {
        // Room for eight digits and the terminating zero. The leading zeros are kept, so
        // 0x00332211 becomes "00332211".
        char text[16];
        std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(AColor));
        return text;
    }
};

// The button's text has the order alpha, red, green, blue, while a TColor has red in its lowest
// byte. #FF112233 is therefore shown as 0x00332211, and the answer 0x004080C0 comes back as
// #FFC08040. A TColor has no place for the alpha, so the result is opaque.
TEST_F(ColorButtons, TheSystemDialogSeesRedAndBlueExchanged)
{
    struct TRow {
        const char* Name;
        const char16_t* Color;
        TColor Shown;
        // Whether the dialog answers Answer or what it was shown.
        bool Changes;
        // Read only when Changes is true; the 0 in the other rows is a filler, not black.
        TColor Answer;
        const char* After;
    };
    // Even an unchanged answer is written back as a number: "Red" is shown as 0x000000FF and ends
    // as #FFFF0000, and the alpha of 80 in the second row becomes FF.
    const TRow rows[] = {
        {"confirmed unchanged", u"#FF112233", 0x00332211, false, 0, "#FF112233"},
        {"alpha dropped, then #FF", u"#80112233", 0x00332211, false, 0, "#FF112233"},
        {"a new colour", u"#FF112233", 0x00332211, true, 0x004080C0, "#FFC08040"},
        {"a colour name", u"Red", 0x000000FF, false, 0, "#FFFF0000"},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        Log.clear();
        Dialogs.Requests.clear();
        auto* button = Logged(true);
        button->SetColor(row.Color);
        // SetColor has just logged a "change" of its own, which would otherwise stand before the
        // dialog's entries.
        Log.clear();
        Dialogs.AnswerColor = [&](TColorDialog& D) {
            if (row.Changes) D.Color = row.Answer;
            return true;
        };
        button->Click();
        ASSERT_EQ(Dialogs.Requests.size(), 1u);
        EXPECT_EQ(Dialogs.Requests[0].Kind, TRecordingDialogService::TKind::Color);
        // Confirming reports a change even where the colour stayed the same, and the change comes
        // before the closing.
        EXPECT_EQ(Log, (std::vector<std::string>{"showing " + Hex(row.Shown), "change " + std::string(row.After),
                                                 "closing"}));
        EXPECT_EQ(Color(*button), row.After);
        delete button;
    }
}

TEST_F(ColorButtons, ACancelledDialogKeepsTheColourAndStillCloses)
{
    auto* button = Logged(true);
    button->SetColor(u"#FF112233");
    Log.clear();
    // The dialog's colour is altered before it reports the cancel, so a button that took the
    // colour without looking at the answer would be caught.
    Dialogs.AnswerColor = [](TColorDialog& D) {
        D.Color = 0x00FFFFFF;
        return false;
    };
    button->Click();
    EXPECT_EQ(Log, (std::vector<std::string>{"showing 00332211", "closing"}));
    EXPECT_EQ(Color(*button), "#FF112233");
}

// The setter does not compare with the old value: setting the same green twice gives two events.
// Loading holds back the event only; the colour still reaches the fill.
TEST_F(ColorButtons, SetColorFiresEveryTimeAndShowsInTheFill)
{
    auto* button = Logged(true);
    ASSERT_NE(button->FillPart(), nullptr);
    EXPECT_EQ(button->FillPart()->Fill()->GetColor(), u"#FF000000") << "the style shows the first colour";
    button->SetColor(u"#FF00FF00");
    button->SetColor(u"#FF00FF00");
    EXPECT_EQ(Log, (std::vector<std::string>{"change #FF00FF00", "change #FF00FF00"}));
    EXPECT_EQ(button->FillPart()->Fill()->GetColor(), u"#FF00FF00");
    button->SetState(csLoading, true);
    button->SetColor(u"#FF0000FF");
    button->SetState(csLoading, false);
    EXPECT_EQ(Log.size(), 2u) << "not while loading";
    EXPECT_EQ(button->FillPart()->Fill()->GetColor(), u"#FF0000FF");

    // A style without "fill": the colour is kept and still reported.
    button->SetResource(u"labelstyle");
    EXPECT_EQ(button->FillPart(), nullptr);
    button->SetColor(u"#FFABCDEF");
    EXPECT_EQ(Color(*button), "#FFABCDEF");
    EXPECT_EQ(Log.back(), "change #FFABCDEF");
}

TEST_F(ColorButtons, TheBrushHookIsAskedWhenInstalled)
{
    // Moves the scene away from the screen's corner, so that scene and screen coordinates cannot
    // be confused. The expected place below works out to x = 100 + 10 - 10 = 100 and y = 200 + 20
    // + 22 - 10 = 232.
    Host.ScreenOrigin = zfPoint(100, 200);
    struct TAsked {
        TzfColorButton* Button;
        std::string Color;
        TPoint Place;
    };
    std::vector<TAsked> asked;
    // The hook reads this by reference, so the test can switch from confirming to cancelling
    // without installing it again.
    bool confirm = true;
    // Taken out again however the test ends.
    struct THookGuard {
        // Also runs when an ASSERT leaves the test early. The hook refers to local variables of
        // this test, so it must not outlive them; the guard is declared after them and is
        // therefore destroyed first.
        ~THookGuard() { SetColorButtonBrushHook(nullptr); }
    } guard;
    SetColorButtonBrushHook([&](TzfColorButton& AButton, const WideString& AColor, TPoint APlace) {
        asked.push_back({&AButton, WideToUtf8(AColor), APlace});
        // The hook raises this event itself, with no dialog to hand over. The "change" and
        // "closing" entries come from the button once the hook has returned.
        AButton.OnDialogShowing(&AButton, nullptr);
        return TzfColorButtonAnswer{confirm, u"#FF445566"};
    });
    auto* button = Logged(false);
    button->SetColor(u"#FF112233");
    Log.clear();
    button->Click();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].Button, button);
    EXPECT_EQ(asked[0].Color, "#FF112233");
    // The button's local point (-10, Height - 10) on the screen.
    EXPECT_EQ(asked[0].Place, (TPoint{100 + 10 - 10, 200 + 20 + 22 - 10}));
    EXPECT_TRUE(Dialogs.Requests.empty()) << "no system dialog";
    EXPECT_EQ(Log, (std::vector<std::string>{"showing another dialog", "change #FF445566", "closing"}));

    confirm = false;
    Log.clear();
    button->Click();
    // The hook still returns #FF445566, which the button already has, so the missing "change"
    // entry is what shows that the answer was refused.
    EXPECT_EQ(Log, (std::vector<std::string>{"showing another dialog", "closing"}));
    EXPECT_EQ(Color(*button), "#FF445566");

    // UseStandardDialog always takes the system's dialog.
    button->SetUseStandardDialog(true);
    button->Click();
    // The two hook calls are those of the earlier clicks; this one went to the dialog service
    // instead.
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_EQ(Dialogs.Requests.size(), 1u);

    // Without the hook the system's dialog stands in for the brush dialog.
    SetColorButtonBrushHook(nullptr);
    button->SetUseStandardDialog(false);
    button->Click();
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_EQ(Dialogs.Requests.size(), 2u);
}

TEST_F(ColorButtons, AHandlerMayFreeTheButtonOnTheWay)
{
    auto* button = Logged(true);
    // Replaces the logging handler. The button that holds this handler is gone after the delete,
    // so the handler must do nothing more, and Click must notice the loss before it goes on to the
    // dialog.
    button->OnDialogShowing = TzfDialogShowingEvent([button](TObject*, TObject*) { delete button; });
    Dialogs.AnswerColor = [](TColorDialog&) { return true; };
    button->Click();
    EXPECT_TRUE(Dialogs.Requests.empty()) << "nothing shown for a freed button";
}

// ---------------------------------------------------------------- [SECTION] Corner and popup buttons

TEST_F(Glyphs, CornerButtonsHandTheirCornersToTheBackground)
{
    for (bool hud : {false, true}) {
        SCOPED_TRACE(hud ? "hud" : "plain");
        // Both kinds are handled through the TzfCornerButton pointer, so the same checks run on
        // each.
        TzfCornerButton* button = hud ? Add<TzfHudCornerButton>(10, 10, u"Tab") : Add<TzfCornerButton>(10, 10, u"Tab");
        // Looked up once and read again after the setters, so the corner values have to reach the
        // existing part rather than a rebuilt one.
        auto* background = dynamic_cast<TzfRectangle*>(button->FindResource(u"Background"));
        ASSERT_NE(background, nullptr);
        EXPECT_EQ(background->xRadius(), 3);
        button->SetxRadius(6);
        button->SetyRadius(4);
        button->SetCorners(TzfCorners{TzfCorner::zfCornerTopLeft, TzfCorner::zfCornerTopRight});
        button->SetCornerType(TzfCornerType::zfCornerBevel);
        EXPECT_EQ(background->xRadius(), 6);
        EXPECT_EQ(background->yRadius(), 4);
        EXPECT_EQ(background->Corners(), (TzfCorners{TzfCorner::zfCornerTopLeft, TzfCorner::zfCornerTopRight}));
        EXPECT_EQ(background->CornerType(), TzfCornerType::zfCornerBevel);
        delete button;
    }
}

TEST_F(Glyphs, PopupButtonOpensItsMenuAtItsBottomLeftCorner)
{
    TRecordingMenuService menus;
    Host.ScreenOrigin = zfPoint(100, 200);
    // The menu has no owner, so the test deletes it itself, further down and on purpose before the
    // button. The item is created with the menu as its owner.
    auto* menu = new TPopupMenu(nullptr);
    auto* item = new TMenuItem(menu);
    item->SetCaption(u"Copy");
    menu->Items()->Add(item);
    // The fraction tells truncating from rounding: 10.6 becomes 10 and gives 110 on the screen,
    // where rounding would give 111. The height of 22 puts the bottom edge at 42.
    auto* button = Add<TzfPopupButton>(10.6f, 20, u"More");
    int clicks = 0;
    button->OnClick = TNotifyEvent([&](TObject*) { ++clicks; });
    button->SetPopupMenu(menu);
    Host.SendMouseDown(TMouseButton::mbLeft, {}, Inside(*button));
    Host.SendMouseUp(TMouseButton::mbLeft, {}, Inside(*button));
    // The menu opens in addition to the click event and does not replace it.
    EXPECT_EQ(clicks, 1);
    ASSERT_EQ(menus.Shown.size(), 1u);
    EXPECT_EQ(menus.Shown[0].Menu, menu);
    // (10.6, 42) truncated by the host, then moved by its origin.
    EXPECT_EQ(menus.Shown[0].X, 110);
    EXPECT_EQ(menus.Shown[0].Y, 242);
    ASSERT_EQ(menus.Shown[0].Items.size(), 1u);
    EXPECT_EQ(menus.Shown[0].Items[0].Caption, u"Copy");

    // The button still refers to the menu at this point. It has to drop the pointer now, or the
    // click below would use a freed object.
    delete menu;
    EXPECT_EQ(button->PopupMenu(), nullptr) << "a freed menu is forgotten";
    button->Click();
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(menus.Shown.size(), 1u) << "nothing opens";
}

TEST_F(Glyphs, PopupButtonOutsideASceneOpensNothing)
{
    TRecordingMenuService menus;
    TPopupMenu menu(nullptr);
    // Without an owner or a parent the button has no scene to turn its corner into a screen
    // position. It is declared after the menu, so it is destroyed while the menu still exists.
    TzfPopupButton button(nullptr);
    button.SetPopupMenu(&menu);
    button.Click();
    EXPECT_TRUE(menus.Shown.empty());
}

} // namespace

// ---------------------------------------------------------------- [SECTION] Text form

namespace {

// Each object sets only a few properties; the test also reads some that are left out, to see that
// the defaults survive loading.
const char* const kButtons = R"(object Root: TzfLayout
  Width = 300
  Height = 200
  object Swatch: TzfColorButton
    Color = '#FF112233'
    UseStandardDialog = True
  end
  object Glyph: TzfPathButton
    Path.Data = 'M 0,0 L 10,0 L 5,8 Z'
    PathLayout = zfGlyphBottom
    PathStrokeThickness = 2
  end
  object Corner: TzfCornerButton
    xRadius = 5
    Corners = [zfCornerTopLeft]
  end
  object Tool: TzfToolButton
    BitmapSize = 24
  end
end
)";

} // namespace

// Loads the text, checks the values, then saves, loads and saves again. The two saved texts are
// compared with each other and not with kButtons, which need not be laid out as the writer would
// do it.
TEST_F(Glyphs, TheButtonsReloadAsTheyWereSaved)
{
    TzfLayout root(nullptr);
    TMemoryStream in;
    // The length leaves out the terminating zero, so the stream holds the text alone.
    in.Write(kButtons, std::int64_t(std::char_traits<char>::length(kButtons)));
    // Writing left the position at the end, where loading would find nothing to read.
    in.SetPosition(0);
    root.LoadFromStream(in);
    auto* swatch = dynamic_cast<TzfColorButton*>(root.FindComponent(u"Swatch"));
    auto* glyph = dynamic_cast<TzfPathButton*>(root.FindComponent(u"Glyph"));
    auto* corner = dynamic_cast<TzfCornerButton*>(root.FindComponent(u"Corner"));
    auto* tool = dynamic_cast<TzfToolButton*>(root.FindComponent(u"Tool"));
    ASSERT_TRUE(swatch && glyph && corner && tool);
    EXPECT_EQ(swatch->Color(), u"#FF112233");
    EXPECT_TRUE(swatch->UseStandardDialog());
    // The closing Z counts as well: one move, two lines and the close make 4.
    EXPECT_EQ(glyph->Path()->Count(), 4);
    EXPECT_EQ(glyph->PathLayout(), TzfButtonLayout::zfGlyphBottom);
    EXPECT_EQ(glyph->PathStrokeThickness(), 2);
    EXPECT_EQ(corner->xRadius(), 5);
    // Only xRadius is in the text, so this is the default and shows that the two radii are set
    // independently.
    EXPECT_EQ(corner->yRadius(), 3);
    EXPECT_EQ(corner->Corners(), TzfCorners{TzfCorner::zfCornerTopLeft});
    EXPECT_EQ(tool->BitmapSize(), 24);
    EXPECT_EQ(tool->BitmapLayout(), TzfButtonLayout::zfGlyphTop);

    const std::string saved = SavedText(root);
    EXPECT_NE(saved.find("UseStandardDialog = True"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("PathFill"), std::string::npos) << "default paints are not written";
    TzfLayout again(nullptr);
    TMemoryStream in2;
    in2.Write(saved.data(), std::int64_t(saved.size()));
    in2.SetPosition(0);
    again.LoadFromStream(in2);
    EXPECT_EQ(SavedText(again), saved);
}
