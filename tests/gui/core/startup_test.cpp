// startup_test.cpp - the scene unit's start-up and shut-down, in a program
// of their own: they change what the whole process has registered and
// holds, so the steps run in order as one life.

#include "gui/core/zf_scene.h"

#include "framework/class_registry.h"
#include "framework/streams.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Takes the scene unit through one whole life in a single test: start-up, a repeated start-up,
// loading a form stream, the matching shut-downs, a surplus shut-down and a fresh start. The
// blocks share the process-wide class registry, object list, default styles and animation timer,
// so each relies on the state the one before it left and they cannot be reordered or run alone.
// Two helpers serve the test: one counts the object list's entries in a category, the other writes
// a minimal style for the default-style source.
std::size_t ListedIn(const char16_t* ACategory)
{
    std::size_t n = 0;
    for (const TzfObjectListEntry& e : ObjectList())
        if (e.Category == ACategory) ++n;
    return n;
}

// A default style of one object, so that the style can be loaded and freed.
bool OneObjectStyle(TMemoryStream& AOut)
{
    TzfObject root(nullptr);
    root.SetResourceName(u"teststyle");
    root.SaveToBinStream(AOut);
    return true;
}

TEST(SceneStartUp, OneLifeFromStartUpToShutDown)
{
    ASSERT_EQ(ClassRegistry().FindClass(u"TzfObject"), nullptr) << "nothing is registered before the start-up";
    InitializeZfScene();
    ClassRegistry().Freeze();

    {
        SCOPED_TRACE("every class of the unit is registered");
        for (const char16_t* name :
             { u"TzfBitmap", u"TzfPathData", u"TzfBrush", u"TzfBounds", u"TzfPosition", u"TzfGradient",
                 u"TzfGradientPoints", u"TzfGradientPoint", u"TzfVisual", u"TzfResources", u"TzfObject",
                 u"TzfContent", u"TzfControl", u"TzfBrushObject", u"TzfPathObject", u"TzfBitmapObject",
                 u"TzfCustomScene", u"TzfScene", u"TzfFrame", u"TzfPopup", u"TzfMessagePopup" })
            EXPECT_NE(ClassRegistry().FindClass(name), nullptr) << WideToUtf8(name);
        EXPECT_EQ(ListedIn(u"Resources"), 3u);
        EXPECT_EQ(ListedIn(u"Layout"), 1u);
        EXPECT_EQ(ListedIn(u"Popup"), 2u);
    }

    // The baseline for the rest of the test: a start-up that registered its objects twice would
    // raise the count, and a restart has to reach the same number again.
    const std::size_t listed = ObjectList().size();
    {
        SCOPED_TRACE("a second start-up does nothing");
        InitializeZfScene();
        EXPECT_EQ(ObjectList().size(), listed);
    }

    {
        SCOPED_TRACE("a form stream naming TzfBrushObject loads after the start-up alone");
        const std::string text = "object Grad: TzfBrushObject\n"
                                 "  ResourceName = 'grad'\n"
                                 "  Brush.Style = zfBrushSolid\n"
                                 "  Brush.Color = '#FF102030'\n"
                                 "end\n";
        TMemoryStream stream;
        stream.Write(text.data(), static_cast<std::int64_t>(text.size()));
        // Writing left the position at the end of the stream; without this the reader would find
        // nothing.
        stream.SetPosition(0);
        std::unique_ptr<TzfObject> loaded(CreateObjectFromStream(nullptr, stream));
        auto* brush = dynamic_cast<TzfBrushObject*>(loaded.get());
        ASSERT_NE(brush, nullptr);
        EXPECT_EQ(brush->ResourceName(), u"grad");
        EXPECT_EQ(brush->Brush()->Color(), 0xFF102030u);
    }

    // What the shut-down frees: the default style, the animation timer, the
    // lists.
    SetZfDefaultStyleSource(OneObjectStyle);
    ASSERT_NE(LoadDefaultStyles(), nullptr);
    // No delete follows in this test: the unit takes the timer over, and the last shut-down has to
    // free it and clear the pointer.
    aniThread = new TzfAniThread();
    {
        SCOPED_TRACE("the shut-down that matches the second start-up does nothing");
        // Two start-ups have run, so one is still outstanding after this call and everything must
        // stay in place.
        FinalizeZfScene();
        EXPECT_NE(DefaultStyles, nullptr);
        EXPECT_NE(aniThread, nullptr);
        EXPECT_EQ(ObjectList().size(), listed);
    }
    {
        SCOPED_TRACE("the last shut-down frees what the unit holds");
        FinalizeZfScene();
        EXPECT_EQ(DefaultStyles, nullptr);
        EXPECT_EQ(aniThread, nullptr);
        EXPECT_TRUE(ObjectList().empty());
        EXPECT_TRUE(ResourceList().empty());
        EXPECT_TRUE(SceneList().empty());
        EXPECT_EQ(LangStrings(), nullptr);
    }
    {
        SCOPED_TRACE("a shut-down too many does nothing, and the next start-up still runs");
        // The surplus call must not be counted: at a count of -1 the next start-up would reach
        // only 0 and register nothing.
        FinalizeZfScene();
        InitializeZfScene();
        EXPECT_EQ(ObjectList().size(), listed);
        EXPECT_NE(ClassRegistry().FindClass(u"TzfPopup"), nullptr);
        FinalizeZfScene();
        EXPECT_TRUE(ObjectList().empty());
    }
    // The source is process-wide, so it is taken back before the test ends.
    SetZfDefaultStyleSource(nullptr);
}

} // namespace
