// The form converter: a tree with every value kind goes binary -> text ->
// binary and reads back as the same tree and the same bytes; unknown
// classes and properties fail; the binary form the build made with the
// host tool loads.

#include "framework/filer.h"
#include "gui/controls/zf_controls.h"
#include "gui/controls/zf_effects.h"
#include "gui/controls/zf_objects.h"
#include "gui/core/zf_ani.h"
#include "tests/gui/core/recording_canvas.h"
#include "tests/gui/core/test_classes.h"
#include "tests/support/test_support.h"
#include "tools/form_convert.h"

#include <gtest/gtest.h>

// The program's later units too, as the tool registers them.
static void EnsureClasses()
{
    // ConvertForm looks the form's classes up in a registry, ClassRegistry() by default, and one
    // that is not there fails the conversion, so each test calls this before it converts or loads
    // a form.
    EnsureTestClasses([](TClassRegistry& r) {
        RegisterZfAni(r);
        RegisterZfShapes(r);
        RegisterZfEffects(r);
        RegisterZfLayouts(r);
        RegisterZfControls(r);
    });
}

// A failed conversion is recorded with its error text but does not stop the test: ConvertForm
// leaves out untouched then, and the caller gets an empty vector.
static std::vector<std::uint8_t> Convert(TFormDirection ADirection, const std::vector<std::uint8_t>& AInput)
{
    auto in = StreamOf(AInput);
    TMemoryStream out;
    WideString error;
    EXPECT_TRUE(ConvertForm(ADirection, *in, out, error)) << WideToUtf8(error);
    return out.Bytes();
}

// The second binary is judged in two ways: by the text it converts to, and by reading it into a
// new object that is then written out again.
TEST(FormConverter, EveryValueKindRoundTripsToTheSameTreeAndBytes)
{
    EnsureClasses();
    auto tree = MakeRichTree();
    const auto binary = ToBinary(*tree);
    const auto text = Convert(TFormDirection::fdBinaryToText, binary);
    const auto back = Convert(TFormDirection::fdTextToBinary, text);
    EXPECT_EQ(Convert(TFormDirection::fdBinaryToText, back), text) << "the same records and tags";

    // Read again with names kept: the same tree, written as the same bytes.
    TTestShape again(nullptr);
    auto in = StreamOf(back);
    TReader reader(*in);
    reader.ReadRootComponent(again);
    EXPECT_EQ(ToBinary(again), binary);
    // Fatal, unlike the comparison before it, because the lines below use GetChild(0).
    ASSERT_EQ(again.GetChildrenCount(), 1);
    EXPECT_EQ(again.GetChild(0)->Name(), u"Child");
    // 300 characters are more than a one-byte length, at most 255, can count.
    EXPECT_EQ(static_cast<TTestShape*>(again.GetChild(0))->Caption(), WideString(300, u'x'));
    // 0.001 has no exact binary form, so this exact comparison holds only if the text keeps enough
    // digits to give the same float again.
    EXPECT_EQ(again.Fill()->Opacity(), 0.001f);
}

TEST(FormConverter, UnknownClassesAndPropertiesFailAndWriteNothing)
{
    EnsureClasses();
    const struct {
        const char* name;
        std::string text;
        const char16_t* error;
    } cases[] = {
        {"root class", "object X: TNope\r\nend\r\n", u"Class TNope not found on line 1"},
        {"child class", "object X: TTestShape\r\n  object Y: TNope\r\n  end\r\nend\r\n",
         u"Class TNope not found on line 2"},
        {"property", "object X: TTestShape\r\n  Widht = 5\r\nend\r\n", u"Property Widht does not exist on line 2"},
        {"sub-object property", "object X: TTestShape\r\n  Fill.Colour = 'red'\r\nend\r\n",
         u"Property Fill.Colour does not exist on line 2"},
        {"enumeration value", "object X: TTestShape\r\n  Kind = tkSpline\r\nend\r\n",
         u"Invalid property value on line 2"},
        // Past a nested object, a multi-line value and blank lines, the line
        // is still the one the bad name stands on.
        {"deep in the text",
         "object X: TTestShape\r\n  Width = 5\r\n  object Y: TTestShape\r\n    Keys = <\r\n      item\r\n"
         "        Time = 1\r\n      end>\r\n  end\r\n\r\n  object Z: TTestShape\r\n    Caption = 'ok'\r\n"
         "    Capton = 'typo'\r\n  end\r\nend\r\n",
         u"Property Capton does not exist on line 12"},
        {"malformed", "object X: TTestShape\r\n", u"'end' expected on line 2"},
    };
    for (const auto& c : cases) {
        // Names the case in a failure, since all of them fail on the same lines.
        SCOPED_TRACE(c.name);
        auto in = StreamOf(c.text);
        TMemoryStream out;
        WideString error;
        EXPECT_FALSE(ConvertForm(TFormDirection::fdTextToBinary, *in, out, error));
        EXPECT_EQ(error, c.error);
        // ConvertForm copies to its output only after the check has passed, so a refused form
        // leaves nothing behind, not even a part.
        EXPECT_EQ(out.Size(), 0);
    }
}

TEST(FormConverter, TheFormTheBuildConvertedLoads)
{
    EnsureClasses();
    TFileStream file(TestProgramFolder() + u"sample_form.bin", TFileMode::fmOpenRead);
    // The root's class comes from the stream, not from the test, so it has to be registered; the
    // test owns the object.
    std::unique_ptr<TzfObject> form(CreateObjectFromBinStream(nullptr, file));
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->Tag(), 7);
    EXPECT_EQ(form->ResourceName(), u"samplestyle");
    ASSERT_EQ(form->GetChildrenCount(), 1);
    EXPECT_EQ(form->GetChild(0)->ResourceName(), u"Zażółć");
    EXPECT_EQ(form->GetChild(0)->BindingName(), u"text");
}

TEST(FormConverter, AFormWithASceneConvertsWithoutACanvasBothWaysByteForByte)
{
    EnsureClasses();
    // No drawing back-end and no codec, as in the host tool.
    ASSERT_EQ(DefaultCanvasClass, nullptr);
    TFileStream file(TestProgramFolder() + u"scene_form.txt", TFileMode::fmOpenRead);
    const std::vector<std::uint8_t> text = file.ReadBytes(file.Size());
    const auto binary = Convert(TFormDirection::fdTextToBinary, text);
    // Convert returns an empty vector after a failure, and the steps below need a real form.
    ASSERT_FALSE(binary.empty());
    // Compared byte for byte, so scene_form.txt has to be laid out exactly as the converter writes
    // text, line breaks and number formats included.
    EXPECT_EQ(Convert(TFormDirection::fdBinaryToText, binary), text) << "the text comes back as written";
    EXPECT_EQ(Convert(TFormDirection::fdTextToBinary, Convert(TFormDirection::fdBinaryToText, binary)), binary)
        << "and the binary byte for byte";
    EXPECT_EQ(DefaultCanvasClass, nullptr) << "the check put back what it found";
    EXPECT_EQ(DefaultFilterClass, nullptr);

    // What the text says is what the objects hold.
    TUseTestClasses useTestClasses;
    auto in = StreamOf(binary);
    // Declared after useTestClasses, so the scene is destroyed before it.
    TzfScene scene(nullptr);
    TReader(*in).ReadRootComponent(scene);
    // The cast gives null both for a missing name and for a component of another class, so the
    // assertion covers both.
    auto* rectangle = dynamic_cast<TzfRectangle*>(scene.FindComponent(u"Panel"));
    ASSERT_NE(rectangle, nullptr);
    EXPECT_EQ(rectangle->CursorValue(), -21) << "crHandPoint";
    EXPECT_EQ(rectangle->Opacity(), 0.001f);
    EXPECT_EQ(rectangle->StrokeThickness(), 0.3f);
    EXPECT_EQ(rectangle->xRadius(), 0.0001f);
    auto* install = dynamic_cast<TzfControl*>(scene.FindComponent(u"Install"));
    ASSERT_NE(install, nullptr);
    EXPECT_EQ(install->CursorValue(), -22) << "crSizeAll";
    EXPECT_EQ(install->ResourceName(), u"buttonstyle");
    EXPECT_EQ(install->Hint(), u"Zainstaluj bazę");
    EXPECT_EQ(dynamic_cast<TzfControl*>(scene.FindComponent(u"Grip"))->CursorValue(), -50) << "a cursor without a name";
}
