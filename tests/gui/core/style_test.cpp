// Styled controls and style sheets: where a control's look comes from (the
// scene's sheet, the default style, the live stored objects; its own style
// name, its class's, its parent class's; ASCII case ignored), when the
// default style is loaded, the style clone in the control and the parts a
// control binds to it, re-application when the style or the sheet changes
// at run time, and sheets read from damaged streams.
//
// [SECTION] A world of styles
// [SECTION] Lookup order
// [SECTION] The default style on first use
// [SECTION] The clone and its parts
// [SECTION] Changes at run time
// [SECTION] Data binding
// [SECTION] Damaged sheets
// [SECTION] Background
// [SECTION] The default style the build makes

#include "framework/filer.h"
#include "framework/forms.h"
#include "gui/controls/zf_controls.h"
#include "gui/controls/zf_layouts.h"
#include "gui/controls/zf_objects.h"
#include "gui/core/zf_ani.h"
#include "gui/core/zf_scene.h"
#include "tests/gui/core/recording_canvas.h"
#include "tests/gui/core/test_registry.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// A control that records its style hooks and binds two parts the way the
// controls do: found in ApplyStyle, dropped in FreeStyle.
class TzfTestBox : public TzfControl {
public:
    using TzfControl::TzfControl;
    std::vector<std::string> Log;
    TzfObject* TextPart = nullptr;
    TzfObject* BackgroundPart = nullptr;

protected:
    void ApplyStyle() override
    {
        TzfControl::ApplyStyle();
        TextPart = FindResource(u"text");
        BackgroundPart = FindResource(u"background");
        Log.push_back("apply");
    }
    void FreeStyle() override
    {
        // The parts still belong to the style being dropped.
        EXPECT_TRUE(!TextPart || IsInside(TextPart));
        TextPart = nullptr;
        BackgroundPart = nullptr;
        Log.push_back("free");
    }

private:
    bool IsInside(TzfObject* APart)
    {
        for (TzfObject* o = APart; o; o = o->Parent())
            if (o == StyleObject()) return true;
        return false;
    }
};

// Its subclass: its own class style is "TestBoxChildstyle", its parent's
// "TestBoxstyle".
class TzfTestBoxChild : public TzfTestBox {
public:
    using TzfTestBox::TzfTestBox;
};

void EnsureClasses()
{
    static TUseTestClasses classes;
    EnsureRegisteredOnce([](TClassRegistry& r) {
        // The default style's entries hold animations too.
        RegisterZfAni(r);
        RegisterZfShapes(r);
        RegisterZfLayouts(r);
        RegisterZfControls(r);
        r.AddClass<TzfTestBox, TzfControl>(u"TzfTestBox", u"Controls");
        r.AddClass<TzfTestBoxChild, TzfTestBox>(u"TzfTestBoxChild", u"Controls");
    });
}

// ---------------------------------------------------------------- [SECTION] A world of styles

// An entry "name:tag" is a rectangle with that ResourceName and Tag; "name:brush"
// a brush object; "outer:5/inner:6" a rectangle holding a nested entry.
using TEntries = std::vector<std::string>;

TzfObject* MakeEntry(const std::string& AEntry, TComponent* AOwner)
{
    const size_t slash = AEntry.find('/');
    const std::string head = AEntry.substr(0, slash);
    const size_t colon = head.find(':');
    const WideString name = Utf8ToWide(head.substr(0, colon));
    const std::string what = head.substr(colon + 1);
    TzfObject* object;
    if (what == "brush") {
        object = new TzfBrushObject(AOwner);
    } else {
        object = new TzfRectangle(AOwner);
        object->SetTag(std::stoi(what));
    }
    object->SetResourceName(name);
    if (slash != std::string::npos) MakeEntry(AEntry.substr(slash + 1), AOwner)->SetParent(object);
    return object;
}

// The entries under a background root, as a sheet or the default style holds
// them.
std::unique_ptr<TzfBackground> MakeRoot(const TEntries& AEntries)
{
    auto root = std::make_unique<TzfBackground>(nullptr);
    for (const std::string& e : AEntries) MakeEntry(e, nullptr)->SetParent(root.get());
    return root;
}

std::vector<std::uint8_t> BinaryOf(TzfObject& AObject)
{
    TMemoryStream out;
    AObject.SaveToBinStream(out);
    return out.Bytes();
}

// The default style comes from these bytes; counts the reads.
struct TDefaultStyleSource {
    std::vector<std::uint8_t> Bytes;
    bool Present = true;
    int Reads = 0;

    explicit TDefaultStyleSource(const TEntries& AEntries)
    {
        if (!AEntries.empty()) Bytes = BinaryOf(*MakeRoot(AEntries));
        else Present = false;
        FreeDefaultStyles();
        SetZfDefaultStyleSource([this](TMemoryStream& AStream) {
            ++Reads;
            if (!Present) return false;
            AStream.WriteBuffer(Bytes.data(), static_cast<std::int64_t>(Bytes.size()));
            return true;
        });
    }
    ~TDefaultStyleSource()
    {
        FreeDefaultStyles();
        SetZfDefaultStyleSource(nullptr);
    }
};

// A scene host whose queue of rectangles a test can fill.
class TOpenScene : public TzfScene {
public:
    using TzfScene::TzfScene;
    using TzfCustomScene::SetUpdateRects;
    // How often a sheet told the scene to re-apply its styles.
    void UpdateResource() override
    {
        ++Told;
        TzfScene::UpdateResource();
    }
    int Told = 0;
};

// A scene with a sheet that holds ASheet, a second sheet on no scene holding
// ALive, and a control of AClass under the scene's root.
struct TWorld {
    TDefaultStyleSource Default;
    std::unique_ptr<TOpenScene> Scene = std::make_unique<TOpenScene>(nullptr);
    std::unique_ptr<TzfResources> Sheet = std::make_unique<TzfResources>(nullptr);
    std::unique_ptr<TzfResources> Loose = std::make_unique<TzfResources>(nullptr);
    TzfBackground* Root = nullptr;
    TzfTestBox* Box = nullptr;

    TWorld(const TEntries& ASheet, const TEntries& ADefault, const TEntries& ALive, bool AChildClass = false)
        : Default(ADefault)
    {
        if (!ASheet.empty()) ReadInto(*Sheet, ASheet);
        if (!ALive.empty()) ReadInto(*Loose, ALive);
        Scene->SetStyle(Sheet.get());
        Root = new TzfBackground(nullptr);
        Scene->AddObject(Root); // the scene frees its roots
        Box = AChildClass ? new TzfTestBoxChild(Root) : new TzfTestBox(Root);
        Box->SetParent(Root);
    }
    ~TWorld() { Scene.reset(); }

    static void ReadInto(TzfResources& ASheet, const TEntries& AEntries)
    {
        auto bytes = BinaryOf(*MakeRoot(AEntries));
        TMemoryStream in;
        in.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
        in.SetPosition(0);
        ASheet.ReadResources(in);
    }
};

} // namespace

// ---------------------------------------------------------------- [SECTION] Lookup order

TEST(StyleLookup, OrderOfPlacesAndNames)
{
    EnsureClasses();
    struct TCase {
        const char* name;
        bool childClass;
        const char16_t* resource;
        TEntries sheet, defaults, live;
        int tag; // 0: no style
        const char16_t* resourceName; // the clone's ResourceName
        bool loaded = false; // the default style is loaded before the lookup
    };
    const TCase cases[] = {
        {"own name: the sheet before the default style", false, u"mine", {"mine:1"}, {"mine:2"}, {"mine:3"}, 1, u""},
        {"own name: the loaded default style before the live objects", false, u"mine", {}, {"mine:2"}, {"mine:3"},
         2, u"", true},
        {"own name: a default style not loaded yet is not searched for it", false, u"mine", {}, {"mine:2"},
         {"mine:3"}, 3, u""},
        {"own name: a live stored object of a sheet no scene uses", false, u"mine", {"testboxstyle:1"},
         {"testboxstyle:2"}, {"mine:3"}, 3, u""},
        {"class name in the sheet before the default style", false, u"", {"testboxstyle:1"}, {"testboxstyle:2"},
         {}, 1, u"testboxstyle"},
        {"class name in the default style", false, u"", {"other:1"}, {"testboxstyle:2"}, {}, 2, u"testboxstyle"},
        {"an unknown own name falls back on the class name", false, u"nowhere", {}, {"testboxstyle:2"}, {}, 2,
         u"testboxstyle"},
        {"class names are not searched among live objects", false, u"", {}, {"other:2"}, {"testboxstyle:3"}, 0,
         u""},
        {"the parent class's name in the default style", true, u"", {}, {"testboxstyle:2"}, {}, 2,
         u"testboxstyle"},
        {"the parent class's name is not searched in the sheet", true, u"", {"testboxstyle:1"}, {"other:2"}, {}, 0,
         u""},
        {"the own class before the parent class", true, u"", {}, {"testboxstyle:2", "testboxchildstyle:4"}, {}, 4,
         u"testboxchildstyle"},
        {"the class in the sheet before the parent class in the default style", true, u"",
         {"testboxchildstyle:1"}, {"testboxstyle:2"}, {}, 1, u"testboxchildstyle"},
        {"ASCII case is ignored in own names", false, u"MiNe", {"mInE:1"}, {}, {}, 1, u""},
        {"ASCII case is ignored in class names", false, u"", {}, {"TESTBOXSTYLE:2"}, {}, 2, u"TESTBOXSTYLE"},
        {"letters outside A to Z must match exactly", false, u"\u00e4", {"\xc3\x84:1"}, {}, {}, 0, u""},
        {"a nested entry before a later top-level one", false, u"", {},
         {"outer:5/testboxstyle:6", "testboxstyle:7"}, {}, 6, u"testboxstyle"},
        {"a brush named like the style is skipped", false, u"mine", {"mine:brush"}, {"mine:2"}, {}, 2, u"mine"},
        {"nothing anywhere", false, u"mine", {}, {"other:2"}, {}, 0, u""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TWorld world(c.sheet, c.defaults, c.live, c.childClass);
        if (c.loaded) LoadDefaultStyles();
        world.Box->SetResource(c.resource);
        TzfVisualObject* style = world.Box->StyleObject();
        if (c.tag == 0) {
            EXPECT_EQ(style, nullptr);
            continue;
        }
        ASSERT_NE(style, nullptr);
        EXPECT_EQ(style->Tag(), c.tag);
        EXPECT_EQ(style->ResourceName(), c.resourceName);
    }
}

TEST(StyleLookup, WithoutASceneOnlyTheDefaultStyleAndLiveObjectsServe)
{
    EnsureClasses();
    TDefaultStyleSource source({"testboxstyle:2"});
    TzfResources loose(nullptr);
    TWorld::ReadInto(loose, {"mine:3"});
    TzfTestBox box(nullptr);
    box.ApplyResource();
    ASSERT_NE(box.StyleObject(), nullptr);
    EXPECT_EQ(box.StyleObject()->Tag(), 2);
    box.SetResource(u"MINE");
    ASSERT_NE(box.StyleObject(), nullptr);
    EXPECT_EQ(box.StyleObject()->Tag(), 3);
}

// ---------------------------------------------------------------- [SECTION] The default style on first use

TEST(StyleLookup, TheDefaultStyleLoadsWhenALookupFirstNeedsIt)
{
    EnsureClasses();
    TWorld world({"mine:1"}, {"testboxstyle:2"}, {});
    EXPECT_EQ(world.Default.Reads, 0) << "making a control loads nothing";
    world.Box->SetResource(u"mine");
    EXPECT_EQ(world.Default.Reads, 0) << "found by its own name in the sheet: the default style is not needed";
    EXPECT_EQ(DefaultStyles, nullptr);

    world.Box->SetResource(u"");
    EXPECT_EQ(world.Default.Reads, 1);
    ASSERT_NE(DefaultStyles, nullptr);
    world.Box->SetResource(u"");
    EXPECT_EQ(world.Default.Reads, 1) << "loaded once";
}

TEST(StyleLookup, AMissingDefaultStyleIsTriedAgainAtEveryLookup)
{
    EnsureClasses();
    TWorld world({}, {}, {});
    world.Box->ApplyResource();
    EXPECT_EQ(world.Box->StyleObject(), nullptr);
    EXPECT_EQ(world.Default.Reads, 1);
    EXPECT_FALSE(world.Box->NeedStyleLookup());

    // A failed lookup is not repeated by painting...
    world.Box->BeforePaint();
    world.Box->BeforePaint();
    EXPECT_EQ(world.Default.Reads, 1);
    EXPECT_TRUE(world.Box->Log.empty()) << "nothing found: no ApplyStyle";

    // ...but the next lookup tries the resource again, and finds it now.
    world.Default.Bytes = BinaryOf(*MakeRoot({"testboxstyle:2"}));
    world.Default.Present = true;
    world.Box->SetResource(u"");
    EXPECT_EQ(world.Default.Reads, 2);
    ASSERT_NE(world.Box->StyleObject(), nullptr);
    EXPECT_EQ(world.Box->StyleObject()->Tag(), 2);
}

// Damaged, it is said once and not read again at every lookup; a new
// source is read afresh. Outside the program's loop (here: no loop at all)
// it goes to the debug output only: a box there would hold the program with
// nobody to close it.
TEST(StyleLookup, ADamagedDefaultStyleIsReportedOnceAndNotReadAgain)
{
    EnsureClasses();
    std::vector<std::string> shown;
    SetShowExceptionFunction([&](const WideString&, const WideString& AMessage) { shown.push_back(WideToUtf8(AMessage)); });
    TWorld world({}, {"testboxstyle:2"}, {});
    world.Default.Bytes.resize(world.Default.Bytes.size() / 2);
    testing::internal::CaptureStderr();
    world.Box->ApplyResource();
    EXPECT_EQ(world.Box->StyleObject(), nullptr);
    EXPECT_EQ(DefaultStyles, nullptr);
    for (int i = 0; i < 3; ++i) {
        world.Box->SetResource(u"");
        EXPECT_EQ(LoadDefaultStyles(), nullptr);
    }
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(world.Default.Reads, 1);
    EXPECT_TRUE(shown.empty()) << "no box outside the loop: " << shown[0];
    const std::string report = "The default style cannot be read (";
    const size_t at = said.find(report);
    EXPECT_NE(at, std::string::npos) << said;
    EXPECT_EQ(said.find(report, at + 1), std::string::npos) << "once: " << said;

    world.Default.Bytes = BinaryOf(*MakeRoot({"testboxstyle:2"}));
    SetZfDefaultStyleSource([&](TMemoryStream& AStream) {
        ++world.Default.Reads;
        AStream.WriteBuffer(world.Default.Bytes.data(), static_cast<std::int64_t>(world.Default.Bytes.size()));
        return true;
    });
    world.Box->SetResource(u"");
    EXPECT_EQ(world.Default.Reads, 2);
    ASSERT_NE(world.Box->StyleObject(), nullptr);
    EXPECT_EQ(world.Box->StyleObject()->Tag(), 2);
    SetShowExceptionFunction(nullptr);
}

// ---------------------------------------------------------------- [SECTION] The clone and its parts

TEST(StyleApplication, TheCloneIsTheFirstChildUnstoredLockedAndFillsTheControl)
{
    EnsureClasses();
    TWorld world({"testboxstyle:1/text:9"}, {}, {});
    auto* own = new TzfRectangle(world.Root);
    own->SetParent(world.Box); // a child the control had before
    world.Box->SetBounds(0, 0, 120, 40);
    world.Box->ApplyResource();

    TzfVisualObject* style = world.Box->StyleObject();
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(world.Box->GetChild(0), style);
    EXPECT_EQ(world.Box->GetChild(1), own);
    EXPECT_EQ(style->Align(), TzfAlign::vaContents);
    EXPECT_FALSE(style->Stored());
    EXPECT_TRUE(style->Locked());
    ASSERT_EQ(style->GetChildrenCount(), 1);
    EXPECT_FALSE(style->GetChild(0)->Stored());
    EXPECT_TRUE(style->GetChild(0)->GetVisual()->Locked());
    EXPECT_EQ(style->Width(), 120);
    EXPECT_EQ(style->Height(), 40);
    EXPECT_EQ(style->Owner(), world.Box);

    // The control streamed holds its own child and no style.
    TMemoryStream text;
    world.Box->SaveToStream(text);
    const std::string written(text.Bytes().begin(), text.Bytes().end());
    EXPECT_EQ(written.find("testboxstyle"), std::string::npos) << written;
    EXPECT_NE(written.find("TzfRectangle"), std::string::npos) << written;
}

TEST(StyleApplication, PartsAreBoundOnApplyAndDroppedOnFree)
{
    EnsureClasses();
    TWorld world({"testboxstyle:1/text:11", "boxed:2/text:12"}, {}, {});
    TzfTestBox& box = *world.Box;
    box.ApplyResource();
    ASSERT_NE(box.TextPart, nullptr);
    EXPECT_EQ(box.TextPart->Tag(), 11);
    EXPECT_EQ(box.TextPart->Parent(), box.StyleObject());
    EXPECT_EQ(box.BackgroundPart, nullptr) << "a part the style lacks is null";
    EXPECT_EQ(box.FindResource(u"testboxstyle"), box.StyleObject()) << "the style object's own name, among the children";
    EXPECT_EQ(box.FindResource(u""), nullptr);

    box.SetResource(u"boxed");
    EXPECT_EQ(box.Log, (std::vector<std::string>{"apply", "free", "apply"}));
    ASSERT_NE(box.TextPart, nullptr);
    EXPECT_EQ(box.TextPart->Tag(), 12);
    EXPECT_EQ(box.StyleObject()->Tag(), 2);
    EXPECT_EQ(box.GetChildrenCount(), 1) << "the old clone is freed";

    // The same name again looks again and replaces the clone.
    box.SetResource(u"boxed");
    EXPECT_EQ(box.Log.size(), 5u);
    EXPECT_EQ(box.GetChildrenCount(), 1);
}

TEST(StyleApplication, LoadingDefersTheStyleUntilPaintOrFocus)
{
    EnsureClasses();
    TWorld world({"testboxstyle:1"}, {}, {});
    world.Box->SetState(csLoading, true);
    world.Box->SetResource(u"");
    EXPECT_EQ(world.Box->StyleObject(), nullptr) << "a control being loaded looks nothing up";
    world.Box->Loaded();
    EXPECT_EQ(world.Box->StyleObject(), nullptr);
    world.Box->SetCanFocused(true);
    world.Box->SetFocus();
    ASSERT_NE(world.Box->StyleObject(), nullptr) << "taking the focus applies it";
    EXPECT_EQ(world.Box->Log, (std::vector<std::string>{"apply"}));
}

// Styling a control that is being loaded holds the scene's updates off only
// while the style goes in: afterwards the switch is as it was, on or off,
// whether a style was found or not. A scene left with updates off would
// never draw again.
TEST(StyleApplication, StylingALoadingControlLeavesTheUpdateSwitchAsItWas)
{
    EnsureClasses();
    for (const bool found : {true, false})
        for (const bool offBefore : {false, true}) {
            SCOPED_TRACE(std::string(found ? "a style found" : "no style found") +
                         (offBefore ? ", updates off before" : ", updates on before"));
            TWorld world(found ? TEntries{"testboxstyle:1"} : TEntries{}, {}, {});
            world.Scene->SetDisableUpdate(offBefore);
            world.Box->SetState(csLoading, true);
            ASSERT_TRUE(world.Box->NeedStyleLookup());
            world.Box->ApplyResource();
            EXPECT_EQ(world.Box->StyleObject() != nullptr, found);
            EXPECT_EQ(world.Scene->GetDisableUpdate(), offBefore);
            world.Box->SetState(csLoading, false);
        }
}

TEST(StyleApplication, AStyleFirstAppliedWhilePaintedIntoAnotherCanvasIsDrawnThere)
{
    EnsureClasses();
    TWorld world({"testboxstyle:1"}, {}, {});
    world.Box->SetBounds(0, 0, 60, 30);
    auto& sceneCanvas = static_cast<TRecordingCanvas&>(*world.Scene->GetCanvas());
    sceneCanvas.Log.clear();
    TRecordingCanvas picture(120, 60);
    world.Box->PaintTo(picture, zfRect(0, 0, 120, 60), nullptr);
    ASSERT_NE(world.Box->StyleObject(), nullptr);
    int fills = 0;
    for (const auto& line : picture.Log) fills += line.rfind("FillRect", 0) == 0;
    EXPECT_EQ(fills, 1) << "the style's rectangle, in the picture";
    for (const auto& line : sceneCanvas.Log) EXPECT_NE(line.rfind("FillRect", 0), 0u) << line;
    EXPECT_FALSE(world.Box->StyleObject()->InPaintTo()) << "afterwards the clone is an ordinary child";
    EXPECT_EQ(world.Box->StyleObject()->TempCanvas(), nullptr);
}

// ---------------------------------------------------------------- [SECTION] Changes at run time

TEST(StyleChanges, ASheetChangedAtRunTimeIsReappliedOnce)
{
    EnsureClasses();
    TWorld world({"testboxstyle:1"}, {}, {});
    TzfTestBox& box = *world.Box;
    box.BeforePaint();
    ASSERT_EQ(box.Log.size(), 1u);

    // New text in the sheet: the scene re-applies its styles, once.
    TzfWideStringList lines;
    lines.SetTextStr(u"object S: TzfBackground\r\n  object B: TzfRectangle\r\n    ResourceName = 'testboxstyle'\r\n"
                     u"    Tag = 7\r\n  end\r\nend\r\n");
    world.Sheet->SetResource(&lines);
    EXPECT_EQ(box.Log, (std::vector<std::string>{"apply", "free", "apply"}));
    ASSERT_NE(box.StyleObject(), nullptr);
    EXPECT_EQ(box.StyleObject()->Tag(), 7);
    box.BeforePaint();
    box.BeforePaint();
    EXPECT_EQ(box.Log.size(), 3u) << "painting afterwards looks nothing up";

    // Another sheet on the scene: once more.
    TzfResources other(nullptr);
    TWorld::ReadInto(other, {"testboxstyle:8"});
    world.Scene->SetStyle(&other);
    EXPECT_EQ(box.Log.size(), 5u);
    EXPECT_EQ(box.StyleObject()->Tag(), 8);
    EXPECT_EQ(world.Sheet->SceneUpdaters().size(), 0u) << "the scene left the first sheet";
    ASSERT_EQ(other.SceneUpdaters().size(), 1u);

    // No text: the sheet is empty, the scene is still told, and the control
    // keeps the style it has when nothing is found.
    const int told = world.Scene->Told;
    lines.Clear();
    other.SetResource(&lines);
    EXPECT_EQ(other.StyleRoot(), nullptr);
    EXPECT_EQ(world.Scene->Told, told + 1) << "the scene was told";
    ASSERT_NE(box.StyleObject(), nullptr);
    EXPECT_EQ(box.StyleObject()->Tag(), 8);
}

TEST(StyleChanges, TwoScenesOnOneSheetReapplyInTheOrderTheyAttached)
{
    EnsureClasses();
    TWorld first({"testboxstyle:1"}, {}, {});
    TzfScene second(nullptr);
    auto* root = new TzfBackground(nullptr);
    second.AddObject(root);
    auto* box = new TzfTestBox(root);
    box->SetParent(root);
    second.SetStyle(first.Sheet.get());
    first.Box->ApplyResource();
    box->ApplyResource();

    first.Box->Log.clear();
    box->Log.clear();
    TWorld::ReadInto(*first.Sheet, {"testboxstyle:2"});
    EXPECT_EQ(first.Box->Log, (std::vector<std::string>{"free", "apply"}));
    EXPECT_EQ(box->Log, (std::vector<std::string>{"free", "apply"}));
    ASSERT_EQ(first.Sheet->SceneUpdaters().size(), 2u);
    EXPECT_EQ(first.Sheet->SceneUpdaters()[0], static_cast<IzfScene*>(first.Scene.get()));
    EXPECT_EQ(first.Sheet->SceneUpdaters()[1], static_cast<IzfScene*>(&second));
}

TEST(StyleChanges, AFreedSheetOrSceneLeavesNoDanglingLink)
{
    EnsureClasses();
    TWorld world({"testboxstyle:1"}, {}, {});
    world.Box->ApplyResource();
    {
        TzfScene other(nullptr);
        other.SetStyle(world.Sheet.get());
        EXPECT_EQ(world.Sheet->SceneUpdaters().size(), 2u);
    }
    EXPECT_EQ(world.Sheet->SceneUpdaters().size(), 1u) << "a freed scene leaves the sheet";
    world.Sheet.reset();
    EXPECT_EQ(world.Scene->GetStyle(), nullptr) << "a freed sheet leaves the scene";
    EXPECT_NE(world.Box->StyleObject(), nullptr);
}

// ---------------------------------------------------------------- [SECTION] Data binding

TEST(StyleBinding, DataFlowsToBoundControlsAndLinksGoWithEitherSide)
{
    EnsureClasses();
    struct TReceiver : TzfControl {
        using TzfControl::TzfControl;
        std::vector<WideString> Got;
        void SetData(const Variant& AValue) override { Got.push_back(VarToStr(AValue)); }
    };
    auto source = std::make_unique<TzfControl>(nullptr);
    source->SetName(u"Source");
    auto a = std::make_unique<TReceiver>(nullptr);
    auto* b = new TReceiver(nullptr);
    a->SetBindingSource(source.get());
    b->SetBindingSource(source.get());
    // Each new bound control makes the source hand its data to all of them.
    EXPECT_EQ(a->Got, (std::vector<WideString>{u"Source", u"Source"}));
    EXPECT_EQ(b->Got, (std::vector<WideString>{u"Source"}));
    source->ToBindingObjects();
    EXPECT_EQ(a->Got.size(), 3u);
    EXPECT_EQ(b->Got.size(), 2u);

    delete b;
    EXPECT_EQ(source->BindingObjectCount(), 1) << "a freed bound control leaves the list";
    source.reset();
    EXPECT_EQ(a->BindingSource(), nullptr) << "a freed source leaves its bound controls";
}

// ---------------------------------------------------------------- [SECTION] Damaged sheets

TEST(StyleSheets, AStreamDamagedAtEveryOffsetLoadsNothingOrPartAndCrashesNothing)
{
    EnsureClasses();
    // A sheet component with its tree in "ResourcesBin", written as a form
    // writes it.
    TzfResources sheet(nullptr);
    TWorld::ReadInto(sheet, {"testboxstyle:1/text:2", "grad:brush", "panelstyle:3/content:4/background:5"});
    TMemoryStream written;
    TWriter(written).WriteDescendent(sheet);
    const std::vector<std::uint8_t> whole = written.Bytes();
    std::vector<TzfObject*> all;
    sheet.StyleRoot()->AddObjectsToList(all);
    const size_t complete = all.size();

    TzfScene scene(nullptr);
    auto* root = new TzfBackground(nullptr);
    scene.AddObject(root);
    auto* box = new TzfTestBox(root);
    box->SetParent(root);

    auto readBack = [&](const std::vector<std::uint8_t>& ABytes) {
        TzfResources copy(nullptr);
        scene.SetStyle(&copy);
        TMemoryStream in;
        if (!ABytes.empty()) in.WriteBuffer(ABytes.data(), static_cast<std::int64_t>(ABytes.size()));
        in.SetPosition(0);
        TReader reader(in);
        reader.OnError = &TzfObject::ReaderError;
        try {
            reader.ReadRootComponent(copy);
        } catch (const Exception&) {
            // A form that cannot be read at all; the sheet keeps what it got.
        }
        size_t count = 0;
        if (copy.StyleRoot()) {
            std::vector<TzfObject*> objects;
            copy.StyleRoot()->AddObjectsToList(objects);
            count = objects.size();
        }
        box->SetResource(u""); // the scene's controls use whatever was read
        scene.SetStyle(nullptr);
        return count;
    };
    ASSERT_EQ(readBack(whole), complete);
    for (size_t cut = 0; cut < whole.size(); ++cut) {
        SCOPED_TRACE("cut at " + std::to_string(cut));
        EXPECT_LE(readBack(std::vector<std::uint8_t>(whole.begin(), whole.begin() + static_cast<long>(cut))),
                  complete);
        std::vector<std::uint8_t> damaged = whole;
        damaged[cut] ^= 0xA5;
        EXPECT_LE(readBack(damaged), complete + 8) << "a damaged count never makes more than a few objects";
    }
}

TEST(StyleSheets, TextFormFillStringsAndBinaryFileRoundTrip)
{
    EnsureClasses();
    TzfResources sheet(nullptr);
    TWorld::ReadInto(sheet, {"testboxstyle:1/text:2"});
    EXPECT_EQ(sheet.Resource()->Count(), 0) << "a binary read fills no text";
    sheet.FillStrings();
    EXPECT_GT(sheet.Resource()->Count(), 0);
    ASSERT_NE(sheet.StyleRoot(), nullptr);
    ASSERT_NE(sheet.StyleRoot()->FindResource(u"text"), nullptr);
    EXPECT_EQ(sheet.StyleRoot()->FindResource(u"text")->Tag(), 2);

    TzfWideStringList broken;
    broken.SetTextStr(u"object S: TzfBackground\r\n  object B: TzfNoSuchShape\r\n  end\r\nend\r\n");
    sheet.SetResource(&broken);
    EXPECT_EQ(sheet.StyleRoot(), nullptr) << "a text that cannot be read leaves no tree";
}

TEST(StyleSheets, AFileNamedBesideTheProgramOrAsGivenFillsTheSheetAndAMissingOneIsIgnored)
{
    EnsureClasses();
    const WideString name = u"style_test_sheet.txt";
    TzfWideStringList text;
    text.SetTextStr(u"object S: TzfBackground\r\n  object B: TzfRectangle\r\n    ResourceName = 'filed'\r\n"
                    u"  end\r\nend\r\n");
    text.SaveToFile(TestProgramFolder() + name);

    TzfResources sheet(nullptr);
    sheet.SetFileName(TestProgramFolder() + name);
    ASSERT_NE(sheet.StyleRoot(), nullptr);
    EXPECT_NE(sheet.StyleRoot()->FindResource(u"filed"), nullptr);

    sheet.SetFileName(u"no_such_sheet.txt");
    ASSERT_NE(sheet.StyleRoot(), nullptr) << "a missing file leaves the sheet as it was";

    // While loading, the file waits for Loaded, and then wins over what
    // the form carried.
    TzfResources loading(nullptr);
    loading.SetState(csLoading, true);
    loading.SetFileName(TestProgramFolder() + name);
    EXPECT_EQ(loading.StyleRoot(), nullptr);
    loading.Loaded();
    EXPECT_NE(loading.StyleRoot(), nullptr);
}

// ---------------------------------------------------------------- [SECTION] Background

TEST(StyleBackground, ASolidFillHidesTheStyleAndNoFillShowsIt)
{
    EnsureClasses();
    TWorld world({"backgroundstyle:1"}, {}, {});
    TzfBackground& root = *world.Root;
    root.SetBounds(0, 0, 100, 80);
    root.ApplyResource();
    ASSERT_NE(root.StyleObject(), nullptr) << "its look by class: backgroundstyle";
    EXPECT_EQ(root.StyleObject()->Tag(), 1);

    auto& canvas = static_cast<TRecordingCanvas&>(*world.Scene->GetCanvas());
    world.Scene->SetUpdateRects({zfRect(0, 0, 100, 80)});
    auto paint = [&] {
        canvas.Log.clear();
        root.Paint();
        root.PaintChildren();
        return canvas.Log;
    };
    const auto styled = paint();
    ASSERT_FALSE(styled.empty()) << "the style's rectangle is drawn";

    TzfBrush solid(TzfBrushStyle::zfBrushSolid, 0xFF336699u);
    root.SetFill(&solid);
    const auto filled = paint();
    ASSERT_FALSE(filled.empty());
    EXPECT_NE(filled, styled);
    EXPECT_TRUE(root.StyleObject()->Visible()) << "hidden only while the children paint";
    int fills = 0;
    for (const auto& line : filled) fills += line.rfind("FillRect", 0) == 0;
    EXPECT_EQ(fills, 1) << "the fill alone, no style rectangle";
}

// ---------------------------------------------------------------- [SECTION] The default style the build makes

// The default style the build made, loaded afresh; natively there are no
// resources and the converted file stands in.
static TzfObject* LoadBuiltDefaultStyle()
{
    EnsureClasses();
    FreeDefaultStyles();
#ifndef _WIN32
    SetZfDefaultStyleSource([](TMemoryStream& AStream) {
        AStream.LoadFromFile(Utf8ToWide(DBINST_DEFAULT_STYLE_BIN));
        return true;
    });
#endif
    return LoadDefaultStyles();
}

TEST(DefaultStyle, TheBuiltResourceHoldsItsRootAndEntries)
{
    TzfObject* root = LoadBuiltDefaultStyle();
    ASSERT_NE(root, nullptr);
    auto* background = dynamic_cast<TzfBackground*>(root);
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->Fill()->Style(), TzfBrushStyle::zfBrushSolid);
    EXPECT_EQ(background->Fill()->GetColor(), u"#FF2B2B2B");
    // All 113 entries in resource order; "droptargetstyle" occurs twice.
    const std::vector<WideString> expected = {
        u"thumbbarstyle", u"scrollbarvtrackstyle", u"scrollbarhtrackstyle", u"scrollbarleftbutton",
        u"scrollbarrightbutton", u"scrollbartopbutton", u"scrollbarbottombutton", u"hthumbstyle", u"vthumbstyle",
        u"trackstyle", u"trackbarstyle", u"scrollbarstyle", u"smallscrollbarhtrackstyle",
        u"smallscrollbarvtrackstyle", u"smallscrollbarstyle", u"scrollboxstyle", u"framedscrollboxstyle",
        u"messagepopupstyle", u"toolbuttonstyle", u"toolpathbuttonstyle", u"backgroundstyle", u"panelstyle",
        u"statusbarstyle", u"toolbarstyle", u"expandercheckboxstyle", u"expanderstyle", u"groupboxstyle",
        u"imagecontrolstyle", u"buttonstyle", u"popupbuttonstyle", u"roundbuttonstyle", u"circlebuttonstyle",
        u"colorbuttonstyle", u"cornerbuttonstyle", u"bitmapbuttonstyle", u"pathbuttonstyle", u"speedbuttonstyle",
        u"anglebuttonstyle", u"splitterstyle", u"textboxstyle", u"roundtextboxstyle", u"spinboxstyle",
        u"popupboxstyle", u"memostyle", u"numberboxstyle", u"labelstyle", u"valuelabelstyle", u"listboxstyle",
        u"listboxitemstyle", u"imagelistboxitemstyle", u"tabitemstyle", u"checkboxstyle", u"pathcheckboxstyle",
        u"radiobuttonstyle", u"progressbarstyle", u"sizegripstyle", u"combolistboxstyle", u"comboboxstyle",
        u"CloseButtonStyle", u"expanderbuttonstyle", u"treeviewstyle", u"treeviewitemstyle",
        u"treeviewexpanderbuttonstyle", u"gridstyle", u"tabcontrolstyle", u"droptargetstyle", u"hudtrackbarstyle",
        u"hudnumberboxstyle", u"hudtextboxstyle", u"hudroundtextboxstyle", u"hudspinboxstyle", u"hudmemostyle",
        u"hudscrollbarstyle", u"hudwindowstyle", u"hudSizeGripStyle", u"hudCloseButtonStyle", u"hudlabelstyle",
        u"hudbuttonstyle", u"hudroundbuttonstyle", u"hudcirclebuttonstyle", u"hudcornerbuttonstyle",
        u"hudcheckboxstyle", u"hudradiobuttonstyle", u"hudgroupboxstyle", u"hudpopupboxstyle",
        u"hudanglebuttonstyle", u"hudthumbbarstyle", u"hudscrollbarvtrackstyle", u"hudscrollbarhtrackstyle",
        u"hudscrollbarleftbutton", u"hudscrollbarrightbutton", u"hudscrollbartopbutton", u"hudscrollbarbottombutton",
        u"grad", u"hudhthumbstyle", u"hudvthumbstyle", u"hudcomboboxstyle", u"hudcombolistboxstyle",
        u"hudtrackstyle", u"hudtabcontrolstyle", u"hudtabitemstyle", u"hudstatusbarstyle", u"hudpanelstyle",
        u"hudlistboxstyle", u"hudlistboxitemstyle", u"droptargetstyle", u"iconconfirmation", u"iconinformation",
        u"iconwarning", u"iconerror", u"iphonebuttonstyle", u"animatedbuttonstyle", u"propertyitemstyle"};
    ASSERT_EQ(expected.size(), 113u);
    std::vector<WideString> names;
    for (int i = 0; i < root->GetChildrenCount(); ++i) names.push_back(root->GetChild(i)->ResourceName());
    EXPECT_EQ(names, expected);
    EXPECT_NE(dynamic_cast<TzfBrushObject*>(root->FindResource(u"grad")), nullptr);

    TzfBackground control(nullptr);
    control.ApplyResource();
    EXPECT_NE(control.StyleObject(), nullptr) << "a background finds backgroundstyle by its class";
    FreeDefaultStyles();
    SetZfDefaultStyleSource(nullptr);
}

// Every style part and every control's copy of its style is a clone: each
// entry of the default style comes back from one with every float, the
// parts that start at 0 included (a track bar's focus frame at Opacity 0
// coming back at 1 would show on every unfocused track bar).
static void TreeFloats(TzfObject& AObject, const WideString& APath, std::map<WideString, double>& AOut)
{
    for (const auto& [path, value] : PublishedFloats(AObject)) AOut[APath + path] = value;
    for (int i = 0; i < AObject.GetChildrenCount(); ++i)
        TreeFloats(*AObject.GetChild(i), APath + u"/" + IntToStr(i) + u"/", AOut);
}

TEST(DefaultStyle, EveryEntryClonesWithItsFloatsTheZerosIncluded)
{
    TzfObject* root = LoadBuiltDefaultStyle();
    ASSERT_NE(root, nullptr);
    int zeros = 0;
    for (int i = 0; i < root->GetChildrenCount(); ++i) {
        TzfObject* entry = root->GetChild(i);
        SCOPED_TRACE(WideToUtf8(entry->ResourceName()));
        std::map<WideString, double> original, copied;
        TreeFloats(*entry, u"", original);
        std::unique_ptr<TzfObject> clone(entry->Clone(nullptr));
        TreeFloats(*clone, u"", copied);
        EXPECT_EQ(copied, original);
        for (const auto& [path, value] : original) zeros += value == 0;
    }
    EXPECT_GT(zeros, 0) << "the style has parts that start at 0";
    // The track bar styles' focus frames (the groove, then the frame) are
    // hidden until focused.
    for (const char16_t* name : {u"trackbarstyle", u"hudtrackbarstyle"}) {
        SCOPED_TRACE(WideToUtf8(name));
        TzfObject* style = root->FindResource(name);
        ASSERT_NE(style, nullptr);
        std::unique_ptr<TzfObject> clone(style->Clone(nullptr));
        ASSERT_GE(clone->GetChildrenCount(), 2);
        auto* frame = dynamic_cast<TzfVisualObject*>(clone->GetChild(1));
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->Opacity(), 0);
    }
    FreeDefaultStyles();
    SetZfDefaultStyleSource(nullptr);
}
