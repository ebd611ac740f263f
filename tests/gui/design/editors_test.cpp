// editors_test.cpp - the bitmap editor and the path designer natively, on
// the build's converted forms: what a bitmap hands in enables, the view's
// scale with the crop frame, the crop and resize arithmetic, loading,
// saving and pasting through the recording dialogs and the memory
// clipboard, and path text typed into the designer's live preview.
//
// [SECTION] Bitmap editor
// [SECTION] Path designer

#include "framework/clipboard.h"
#include "framework/dialogs.h"
#include "framework/graphics.h"
#include "gui/design/zf_design_mode.h"
#include "gui/design/zf_dsgn_bmp.h"
#include "gui/design/zf_dsgn_path.h"
#include "gui/design/zf_selection.h"
#include "tests/gui/core/recording_canvas.h"
#include "tests/gui/design/design_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

// ---------------------------------------------------------------- [SECTION] Bitmap editor

namespace {

// Each pixel tells where it came from: opaque, red x, green y.
TzfColor Marker(std::int32_t X, std::int32_t Y) { return 0xFF000000u | (TzfColor(X & 0xFF) << 16) | (TzfColor(Y & 0xFF) << 8); }

std::unique_ptr<TzfBitmap> MarkedBitmap(std::int32_t AWidth, std::int32_t AHeight)
{
    auto b = std::make_unique<TzfBitmap>(AWidth, AHeight);
    for (std::int32_t y = 0; y < AHeight; ++y)
        for (std::int32_t x = 0; x < AWidth; ++x) b->SetPixels(x, y, Marker(x, y));
    return b;
}

class BitmapEditorTest : public TDesignFixture {
protected:
    TUseTestClasses Classes; // the recording canvas draws bitmaps, the test codec stores them
    TRecordingDialogService Dialogs;
    TMemoryClipboard Memory;
    std::unique_ptr<TzfBitmapEditor> Editor;

    void SetUp() override
    {
        TDesignFixture::SetUp();
        // Waiting for an animation steps the clock.
        SetZfProcessMessages([this] { Advance(10); });
        Editor = std::make_unique<TzfBitmapEditor>(nullptr);
    }
    void TearDown() override
    {
        Editor.reset();
        SetZfProcessMessages(nullptr);
        TDesignFixture::TearDown();
    }

    void Open(std::int32_t AWidth, std::int32_t AHeight)
    {
        const auto b = MarkedBitmap(AWidth, AHeight);
        Editor->AssignFromBitmap(b.get());
    }
    bool Editing() const { return Editor->editControl->Enabled(); }
};

} // namespace

TEST_F(BitmapEditorTest, TheFormIsReadWithItsParts)
{
    EXPECT_EQ(Editor->Caption(), u"Bitmap Editor");
    EXPECT_EQ(Editor->ClientWidth(), 600);
    EXPECT_EQ(Editor->ClientHeight(), 508);
    EXPECT_EQ(Editor->labelScale->GetText(), u"Scale: 100%");
    EXPECT_FALSE(Editing());
    EXPECT_FALSE(Editor->resizeLayout->Visible());
    EXPECT_FALSE(Editor->btnPaste->Visible());
    EXPECT_EQ(Editor->WorkBitmap().Width(), 1);
    ASSERT_NE(Editor->SaveDialog1, nullptr);
    EXPECT_EQ(Editor->SaveDialog1->DefaultExt, u"png");
    EXPECT_EQ(Editor->SaveDialog1->Filter, u"PNG Image|*.png|JPEG Image|*.jpeg|BMP Image|*.bmp");
}

// A bitmap one pixel wide counts as empty; anything wider can be edited.
TEST_F(BitmapEditorTest, WhatIsHandedInDecidesWhetherEditingIsOn)
{
    struct Case { const char* name; std::int32_t w, h; bool editing; };
    const Case cases[] = {{"one pixel wide", 1, 50, false}, {"two pixels wide", 2, 1, true}, {"a picture", 400, 300, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Editor = std::make_unique<TzfBitmapEditor>(nullptr);
        Open(c.w, c.h);
        EXPECT_EQ(Editing(), c.editing);
        EXPECT_EQ(Editor->WorkBitmap().Width(), c.w);
        EXPECT_EQ(zfRectToString(Editor->SourceRect()), zfRectToString(zfRect(0, 0, float(c.w), float(c.h))));
        EXPECT_FLOAT_EQ(Editor->Preview->Width(), float(c.w));
        EXPECT_FLOAT_EQ(Editor->Preview->Height(), float(c.h));
    }
    // No bitmap changes nothing.
    Editor->AssignFromBitmap(nullptr);
    EXPECT_EQ(Editor->WorkBitmap().Width(), 400);
}

TEST_F(BitmapEditorTest, TheScaleResizesThePreviewTheLabelAndTheCropFrame)
{
    Open(400, 300);
    Editor->cropButtonClick(nullptr);
    TzfSelection* frame = Editor->CropFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(Editor->cropButton->GetText(), u"Full");
    const float s0 = Editor->ViewScale();
    const TzfRect before = zfRect(frame->Position()->X(), frame->Position()->Y(), frame->Width(), frame->Height());
    // Placed at a tenth of the bitmap, four fifths of it in size.
    EXPECT_FLOAT_EQ(before.right, 0.8f * 400 * s0);

    Editor->SetViewScale(0.5f);
    EXPECT_EQ(Editor->labelScale->GetText(), u"Scale: 50%");
    EXPECT_FLOAT_EQ(Editor->Preview->Width(), 200);
    EXPECT_FLOAT_EQ(Editor->Preview->Height(), 150);
    const float k = 0.5f / s0;
    EXPECT_NEAR(frame->Position()->X(), before.left * k, 1e-3);
    EXPECT_NEAR(frame->Position()->Y(), before.top * k, 1e-3);
    EXPECT_NEAR(frame->Width(), before.right * k, 1e-3);
    EXPECT_NEAR(frame->Height(), before.bottom * k, 1e-3);

    // 1:1, and a double click on the track, go back to 100 %.
    Editor->btnOriginalClick(nullptr);
    EXPECT_EQ(Editor->labelScale->GetText(), u"Scale: 100%");
    Editor->SetViewScale(0.25f);
    Editor->trackScaleMouseDown(nullptr, TMouseButton::mbLeft, TShiftState{TShiftStateFlag::ssDouble}, 0, 0);
    EXPECT_FLOAT_EQ(Editor->ViewScale(), 1);

    // Crop again ends the crop.
    Editor->cropButtonClick(nullptr);
    EXPECT_EQ(Editor->CropFrame(), nullptr);
    EXPECT_EQ(Editor->cropButton->GetText(), u"Crop");
}

// The crop frame in view pixels, divided by the scale, is the part handed
// back; a frame reaching past the bitmap is limited to it.
TEST_F(BitmapEditorTest, CropHandsBackThePartUnderTheFrame)
{
    struct Case { const char* name; float scale; TzfRect frame; std::int32_t left, top, w, h; };
    const Case cases[] = {
        {"at 1:1", 1, {10, 5, 60, 35}, 10, 5, 60, 35},
        {"at 2:1", 2, {20, 10, 100, 60}, 10, 5, 50, 30},
        {"at 1:2, fractions cut", 0.5f, {5.2f, 2.6f, 20.4f, 10.8f}, 10, 5, 40, 21},
        {"past the right and bottom edges", 2, {150, 100, 60, 70}, 75, 50, 25, 30},
        // A frame pushed off the picture crops at its edge, never the
        // whole picture.
        {"pushed off the picture", 1, {150, 100, 60, 70}, 99, 79, 1, 1},
        {"pushed off to the top left", 1, {-90, -70, 100, 80}, 0, 0, 10, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Editor = std::make_unique<TzfBitmapEditor>(nullptr);
        Open(100, 80);
        Editor->cropButtonClick(nullptr);
        Editor->SetViewScale(c.scale);
        // The frame may reach past the preview: the limit holds all the same.
        Editor->CropFrame()->SetParentBounds(false);
        Editor->CropFrame()->SetBounds(c.frame.left, c.frame.top, c.frame.right, c.frame.bottom);
        TzfBitmap out(1, 1);
        Editor->AssignToBitmap(out);
        ASSERT_EQ(out.Width(), c.w);
        ASSERT_EQ(out.Height(), c.h);
        EXPECT_EQ(out.GetPixels(0, 0), Marker(c.left, c.top));
        EXPECT_EQ(out.GetPixels(c.w - 1, c.h - 1), Marker(c.left + c.w - 1, c.top + c.h - 1));
    }
}

TEST_F(BitmapEditorTest, WithoutACropTheWholeBitmapGoesBackAndClearEmptiesIt)
{
    Open(30, 20);
    TzfBitmap out(1, 1);
    Editor->AssignToBitmap(out);
    EXPECT_EQ(out.Width(), 30);
    EXPECT_EQ(out.GetPixels(29, 19), Marker(29, 19));

    Editor->cropButtonClick(nullptr);
    Editor->SetViewScale(2);
    Editor->Button3Click(nullptr);
    EXPECT_EQ(Editor->CropFrame(), nullptr);
    EXPECT_FALSE(Editing());
    EXPECT_TRUE(Editor->btnOk->Enabled());
    EXPECT_FLOAT_EQ(Editor->ViewScale(), 1);
    Editor->AssignToBitmap(out);
    EXPECT_EQ(out.Width(), 1);
    EXPECT_EQ(out.Height(), 1);
}

TEST_F(BitmapEditorTest, ResizeKeepsTheAspectAndStretchesTheBitmap)
{
    Open(400, 300);
    Editor->btnResizeClick(nullptr);
    EXPECT_TRUE(Editor->resizeLayout->Visible());
    EXPECT_FLOAT_EQ(Editor->newWidth->Value(), 400);
    EXPECT_FLOAT_EQ(Editor->newHeight->Value(), 300);

    struct Case { const char* name; bool width; float typed; float proposed; };
    const Case cases[] = {
        {"width 200 proposes height 150", true, 200, 150},
        {"height 60 proposes width 80", false, 60, 80},
        {"width 3 rounds height 2.25 to 2", true, 3, 2},
        {"height 1 rounds width 1.33 to 1", false, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TzfNumberBox* typed = c.width ? Editor->newWidth : Editor->newHeight;
        TzfNumberBox* other = c.width ? Editor->newHeight : Editor->newWidth;
        typed->SetValue(c.typed);
        if (c.width) Editor->newWidthChange(typed);
        else Editor->newHeightChange(typed);
        EXPECT_FLOAT_EQ(other->Value(), c.proposed);
    }

    Editor->newWidth->SetValue(200);
    Editor->newWidthChange(Editor->newWidth);
    Editor->Button4Click(nullptr);
    EXPECT_FALSE(Editor->resizeLayout->Visible());
    EXPECT_EQ(Editor->WorkBitmap().Width(), 200);
    EXPECT_EQ(Editor->WorkBitmap().Height(), 150);
    // Stretched: the pixel at (100, 75) comes from about (200, 150).
    const TzfColor mid = Editor->WorkBitmap().GetPixels(100, 75);
    EXPECT_NEAR(int((mid >> 16) & 0xFF), 200, 2);
    EXPECT_NEAR(int((mid >> 8) & 0xFF), 150, 2);
    EXPECT_FLOAT_EQ(Editor->Preview->Width(), 200);

    // Cancel only puts the panel away.
    Editor->btnResizeClick(nullptr);
    Editor->newWidth->SetValue(50);
    Editor->Button5Click(nullptr);
    EXPECT_FALSE(Editor->resizeLayout->Visible());
    EXPECT_EQ(Editor->WorkBitmap().Width(), 200);
}

TEST_F(BitmapEditorTest, LoadSaveAndPasteGoThroughTheDialogsAndTheClipboard)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "zf_bitmap_editor_test";
    std::filesystem::create_directories(folder);
    const WideString file = Utf8ToWide((folder / "picture.zraw").string());
    MarkedBitmap(12, 8)->SaveToFile(file, WideString());

    // Load: the filter names the codec's types; Cancel changes nothing.
    WideString filter;
    Dialogs.AnswerOpen = [&](TOpenDialog& ADialog) {
        filter = ADialog.Filter;
        return false;
    };
    Editor->Button1Click(nullptr);
    ASSERT_EQ(Dialogs.Requests.size(), 1u);
    EXPECT_EQ(filter, u"Images|*.zraw");
    EXPECT_EQ(Editor->WorkBitmap().Width(), 1);
    Dialogs.AnswerOpen = [&](TOpenDialog& ADialog) {
        ADialog.FileName = file;
        return true;
    };
    Editor->Button1Click(nullptr);
    EXPECT_EQ(Editor->FileName(), file);
    EXPECT_EQ(Editor->WorkBitmap().Width(), 12);
    EXPECT_TRUE(Editing());
    EXPECT_FLOAT_EQ(Editor->Preview->Width(), 12);

    // Save proposes the loaded file and writes where the dialog says.
    const WideString copy = Utf8ToWide((folder / "copy.zraw").string());
    Dialogs.AnswerOpen = [&](TOpenDialog& ADialog) {
        EXPECT_EQ(ADialog.FileName, file);
        ADialog.FileName = copy;
        return true;
    };
    Editor->btnSaveClick(nullptr);
    TzfBitmap saved(1, 1);
    saved.LoadFromFile(copy);
    EXPECT_EQ(saved.Width(), 12);
    EXPECT_EQ(saved.GetPixels(11, 7), Marker(11, 7));
    // A save that fails says so.
    std::vector<WideString> messages;
    SetDesignMessageFunction([&](const WideString& AText) { messages.push_back(AText); });
    const WideString nowhere = Utf8ToWide((folder / "missing" / "copy.zraw").string());
    Dialogs.AnswerOpen = [&](TOpenDialog& ADialog) {
        ADialog.FileName = nowhere;
        return true;
    };
    Editor->btnSaveClick(nullptr);
    SetDesignMessageFunction(nullptr);
    ASSERT_EQ(messages.size(), 1u);
    const WideString expected = u"The picture could not be saved to " + nowhere + u".";
    EXPECT_EQ(messages[0].substr(0, expected.size()), expected);

    // A file that is no picture says so and changes nothing: neither the
    // picture nor the name Save proposes. Keeping the old picture under the
    // new file's name would offer to overwrite that file.
    const WideString notAPicture = Utf8ToWide((folder / "notes.zraw").string());
    {
        std::ofstream(WideToUtf8(notAPicture)) << "no picture here";
    }
    messages.clear();
    SetDesignMessageFunction([&](const WideString& AText) { messages.push_back(AText); });
    Dialogs.AnswerOpen = [&](TOpenDialog& ADialog) {
        ADialog.FileName = notAPicture;
        return true;
    };
    Editor->Button1Click(nullptr);
    SetDesignMessageFunction(nullptr);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find(notAPicture), WideString::npos);
    EXPECT_EQ(Editor->FileName(), file);
    EXPECT_EQ(Editor->WorkBitmap().Width(), 12);

    // Paste: nothing without a picture; a picture is shown whole.
    Editor->btnPasteClick(nullptr);
    EXPECT_EQ(Editor->WorkBitmap().Width(), 12);
    TBitmap picture;
    picture.SetPixelFormat(TPixelFormat::pf32bit);
    picture.SetSize(5, 4);
    Memory.SetBitmap(picture);
    Editor->btnPasteClick(nullptr);
    EXPECT_EQ(Editor->WorkBitmap().Width(), 5);
    EXPECT_FLOAT_EQ(Editor->Preview->Width(), 5);
    std::filesystem::remove_all(folder);
}

// ---------------------------------------------------------------- [SECTION] Path designer

namespace {

class PathDesignerTest : public TDesignFixture {
protected:
    TUseTestClasses Classes; // the scene's canvas
    TMemoryClipboard Memory;
    std::unique_ptr<TzfPathDataDesigner> Designer;

    void SetUp() override
    {
        TDesignFixture::SetUp();
        Designer = std::make_unique<TzfPathDataDesigner>(nullptr);
    }
    std::string Previewed() const { return Designer->previewPath->Data()->GetPathString(); }
    void Type(const std::u16string& AText)
    {
        for (WideChar c : AText) {
            TKeyCode key = 0;
            WideChar ch = c;
            Designer->PathData->KeyDown(key, ch, TShiftState{});
        }
    }
};

} // namespace

TEST_F(PathDesignerTest, TheFormIsReadWithItsParts)
{
    EXPECT_EQ(Designer->Caption(), u"Path Designer");
    EXPECT_EQ(Designer->ClientWidth(), 682);
    EXPECT_EQ(Designer->ClientHeight(), 493);
    EXPECT_EQ(Designer->zfScene1->ActiveControl(), Designer->PathData);
    EXPECT_FALSE(Designer->PathData->WordWrap());
    EXPECT_FLOAT_EQ(Designer->previewLayout->Width(), 183);
    EXPECT_FLOAT_EQ(Designer->previewPath->Height(), 210);
}

TEST_F(PathDesignerTest, ThePreviewFollowsEveryKeystroke)
{
    Designer->PathData->SetText(u"M 0,0 L 10,0");
    EXPECT_EQ(Previewed(), "M 0,0 L 10,0 ");
    Designer->PathData->GoToTextEnd();
    Type(u" L 10,10");
    EXPECT_EQ(Previewed(), "M 0,0 L 10,0 L 10,10 ");
    Type(u" Z");
    EXPECT_EQ(Previewed(), "M 0,0 L 10,0 L 10,10 Z ");
    // A character path text cannot hold spoils only what follows it.
    Designer->PathData->SetText(u"M 1,1 L 2,2 \u00e9 L 3,3");
    EXPECT_EQ(Previewed(), "M 1,1 L 2,2 ");
    // A hidden preview is left as it is.
    Designer->previewLayout->SetVisible(false);
    Designer->PathData->SetText(u"M 5,5 L 6,6");
    EXPECT_EQ(Previewed(), "M 1,1 L 2,2 ");
}

TEST_F(PathDesignerTest, PasteReplacesTheWholeText)
{
    Designer->PathData->SetText(u"M 0,0 L 10,0");
    Memory.SetText(u"M 2,2 C 3,3 4,4 5,5");
    Designer->Button1Click(nullptr);
    EXPECT_EQ(Designer->PathData->GetText(), u"M 2,2 C 3,3 4,4 5,5");
    EXPECT_EQ(Previewed(), "M 2,2 C 3,3 4,4 5,5 ");
}

TEST_F(PathDesignerTest, OkAndCancelSetTheModalResult)
{
    Designer->Button2Click(nullptr);
    EXPECT_EQ(Designer->ModalResult(), mrOk);
    Designer->Button3Click(nullptr);
    EXPECT_EQ(Designer->ModalResult(), mrCancel);
}
