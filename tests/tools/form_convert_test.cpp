// The form converter: a tree with every value kind goes binary -> text ->
// binary and reads back as the same tree and the same bytes; unknown
// classes and properties fail; the binary form the build made with the
// host tool loads.

#include "framework/filer.h"
#include "tests/gui/core/test_classes.h"
#include "tests/support/test_support.h"
#include "tools/form_convert.h"

#include <gtest/gtest.h>

static std::vector<std::uint8_t> Convert(TFormDirection ADirection, const std::vector<std::uint8_t>& AInput)
{
    auto in = StreamOf(AInput);
    TMemoryStream out;
    WideString error;
    EXPECT_TRUE(ConvertForm(ADirection, *in, out, error)) << WideToUtf8(error);
    return out.Bytes();
}

TEST(FormConverter, EveryValueKindRoundTripsToTheSameTreeAndBytes)
{
    EnsureTestClasses();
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
    ASSERT_EQ(again.GetChildrenCount(), 1);
    EXPECT_EQ(again.GetChild(0)->Name(), u"Child");
    EXPECT_EQ(static_cast<TTestShape*>(again.GetChild(0))->Caption(), WideString(300, u'x'));
    EXPECT_EQ(again.Fill()->Opacity(), 0.001f);
}

TEST(FormConverter, UnknownClassesAndPropertiesFailAndWriteNothing)
{
    EnsureTestClasses();
    const struct {
        const char* name;
        std::string text;
        const char16_t* error;
    } cases[] = {
        {"root class", "object X: TNope\r\nend\r\n", u"Class TNope not found"},
        {"child class", "object X: TTestShape\r\n  object Y: TNope\r\n  end\r\nend\r\n", u"Class TNope not found"},
        {"property", "object X: TTestShape\r\n  Widht = 5\r\nend\r\n", u"Property Widht does not exist"},
        {"sub-object property", "object X: TTestShape\r\n  Fill.Colour = 'red'\r\nend\r\n",
         u"Property Fill.Colour does not exist"},
        {"enumeration value", "object X: TTestShape\r\n  Kind = tkSpline\r\nend\r\n", u"Invalid property value"},
        {"malformed", "object X: TTestShape\r\n", u"'end' expected on line 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto in = StreamOf(c.text);
        TMemoryStream out;
        WideString error;
        EXPECT_FALSE(ConvertForm(TFormDirection::fdTextToBinary, *in, out, error));
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(out.Size(), 0);
    }
}

TEST(FormConverter, TheFormTheBuildConvertedLoads)
{
    EnsureTestClasses();
    TFileStream file(TestProgramFolder() + u"sample_form.bin", TFileMode::fmOpenRead);
    std::unique_ptr<TzfObject> form(CreateObjectFromBinStream(nullptr, file));
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->Tag(), 7);
    EXPECT_EQ(form->ResourceName(), u"samplestyle");
    ASSERT_EQ(form->GetChildrenCount(), 1);
    EXPECT_EQ(form->GetChild(0)->ResourceName(), u"Zażółć");
    EXPECT_EQ(form->GetChild(0)->BindingName(), u"text");
}
