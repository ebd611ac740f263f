// recording_designer_test.cpp - the recording designer the design tests and
// the design demo stand on: names, selections, handlers, and scenes
// announcing themselves to the hook.

#include "gui/design/zf_design_recording.h"
#include "tests/gui/design/design_fixture.h"
#include "tests/gui/core/fake_scene.h"

#include <gtest/gtest.h>

TEST(RecordingDesigner, NumbersNamesPastOwnedAndGivenOnes)
{
    TComponent form(nullptr);
    auto* taken = new TComponent(&form);
    taken->SetName(u"zfButton1");
    TzfRecordingDesigner designer(&form);
    // The form already owns zfButton1, so the first free number is 2. The next call gives 3
    // although no component took zfButton2: a name once handed out counts as used.
    EXPECT_EQ(designer.UniqueName(&form, u"TzfButton"), u"zfButton2");
    EXPECT_EQ(designer.UniqueName(&form, u"TzfButton"), u"zfButton3");
    // Without the Tzf prefix the base stays whole, and the digit inside it is not taken for a
    // counter, so a 1 is appended.
    EXPECT_EQ(designer.UniqueName(&form, u"Button1Style"), u"Button1Style1");
    EXPECT_EQ(designer.Log().front(), "UniqueName TzfButton zfButton2");
}

TEST(RecordingDesigner, InstallsItselfAndPutsThePreviousHookBack)
{
    EXPECT_EQ(zfDesigner, nullptr);
    {
        // The nested scopes fix the order of destruction: inner goes first and must restore outer,
        // then outer restores the null checked at the start.
        TzfRecordingDesigner outer;
        {
            TzfRecordingDesigner inner;
            EXPECT_EQ(zfDesigner, &inner);
        }
        EXPECT_EQ(zfDesigner, &outer);
    }
    EXPECT_EQ(zfDesigner, nullptr);
}

TEST(RecordingDesigner, SelectionAndScenes)
{
    TzfRecordingDesigner designer;
    TzfObject a(nullptr), b(nullptr), c(nullptr);
    a.SetName(u"A");
    TzfObject* more[] = {&b};
    // The last argument is the length of the extra array; the log's +1 counts those extras, not A.
    designer.SelectObject(nullptr, &a, more, 1);
    EXPECT_TRUE(designer.IsSelected(nullptr, &a));
    EXPECT_TRUE(designer.IsSelected(nullptr, &b));
    EXPECT_FALSE(designer.IsSelected(nullptr, &c));
    EXPECT_EQ(designer.Log().back(), "SelectObject A +1");

    TFakeSceneHost scene;
    designer.AddScene(&scene);
    // A second add of the same scene leaves one entry, so a single removal empties the list, which
    // Scenes() then reports as null.
    designer.AddScene(&scene);
    ASSERT_NE(designer.Scenes(), nullptr);
    EXPECT_EQ(designer.Scenes()->size(), 1u);
    designer.RemoveScene(&scene);
    EXPECT_EQ(designer.Scenes(), nullptr);
}

TEST(DesignLibrary, StartsOnceAndRegistersItsUnits)
{
    EnsureDesignClasses();
    const TClassInfo* quad = ClassRegistry().FindClass(u"TzfColorQuad");
    ASSERT_NE(quad, nullptr);
    InitializeZfDesign();
    InitializeZfDesign();
    FinalizeZfDesign();
    FinalizeZfDesign();
}
