// form_loading_test.cpp - forms read from binary form streams: components
// made by class name and owned by the form, published fields bound by name,
// events bound to published methods, controls aligned; and bad streams
// failing with the failing component named and nothing of the form left.

#include "framework/form_text.h"
#include "tests/framework/test_forms.h"
#include "tests/gui/core/recording_canvas.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Both tests build on this text: the first checks its names, sizes and events against the loaded
// form, the second cuts its binary form at each length. A rename here must be matched in the
// class's published fields and in the expectations below.
const char kGoodForm[] = "object FormFromStream: TFormFromStream\r\n"
                         "  BorderStyle = bsNone\r\n"
                         "  ClientWidth = 200\r\n"
                         "  ClientHeight = 120\r\n"
                         "  OnCreate = FormCreate\r\n"
                         "  object zfSceneMainAndOnly: TzfScene\r\n"
                         "    Align = alClient\r\n"
                         "    object Root1: TzfRectangle\r\n"
                         "      object Box: TzfRectangle\r\n"
                         "        Width = 60.0\r\n"
                         "      end\r\n"
                         "    end\r\n"
                         "  end\r\n"
                         "  object Ticker: TTimer\r\n"
                         "    Interval = 20\r\n"
                         "    OnTimer = TickerTimer\r\n"
                         "  end\r\n"
                         "end\r\n";

// The scenes of the forms draw on a recording canvas here.
void SetUpForms()
{
    EnsureTestForms();
    // Set only when no class is chosen yet, so a second call changes nothing and a canvas class
    // picked earlier stays in force.
    if (!DefaultCanvasClass) DefaultCanvasClass = zfCanvasClassOf<TRecordingCanvas>();
}

// Turns the text form into the binary form that the loader reads. The caller owns the result and
// must keep it alive while TFormFromStream::Source points to it.
std::unique_ptr<TMemoryStream> Binary(const std::string& AText)
{
    TMemoryStream text;
    text.WriteBuffer(AText.data(), static_cast<std::int64_t>(AText.size()));
    // Writing leaves the position at the end, so both streams are rewound: this one before the
    // conversion reads it, the binary one before a form does.
    text.SetPosition(0);
    auto binary = std::make_unique<TMemoryStream>();
    ObjectTextToBinary(text, *binary);
    binary->SetPosition(0);
    return binary;
}

// Makes a form from AStream; the error message when it throws.
WideString LoadFails(TStream& AStream)
{
    // The constructor has no stream parameter, so the stream goes in through this static pointer.
    // Both ways out below reset it, since it would otherwise outlast the stream it points to.
    TFormFromStream::Source = &AStream;
    try {
        // If the constructor throws, the smart pointer never receives the form, so taking it off
        // Application's list has to happen while the constructor unwinds. The callers check that
        // with their counts.
        std::unique_ptr<TFormFromStream> form(new TFormFromStream(Application));
        TFormFromStream::Source = nullptr;
        return u"";
    } catch (const EFormError& e) {
        TFormFromStream::Source = nullptr;
        return e.Message();
    }
}

} // namespace

TEST(FormLoading, AFormStreamMakesItsComponentsAndBindsFieldsAndEvents)
{
    SetUpForms();
    auto stream = Binary(kGoodForm);
    TFormFromStream::Source = stream.get();
    std::unique_ptr<TFormFromStream> form(new TFormFromStream(Application));
    TFormFromStream::Source = nullptr;

    ASSERT_NE(form->zfSceneMainAndOnly, nullptr);
    ASSERT_NE(form->Box, nullptr);
    ASSERT_NE(form->Ticker, nullptr);
    // Ownership is flat while parents follow the nesting: Box sits two levels down in the text,
    // yet its owner is the form and its parent is the scene's root, Root1.
    EXPECT_EQ(form->zfSceneMainAndOnly->Owner(), form.get());
    EXPECT_EQ(form->Box->Owner(), form.get());
    EXPECT_EQ(form->Box->Parent(), form->zfSceneMainAndOnly->GetRoot());
    EXPECT_EQ(form->zfSceneMainAndOnly->Parent(), form.get()) << "the scene is the form's control";
    EXPECT_EQ(form->Created, 1) << "OnCreate ran once, after loading";
    EXPECT_EQ(form->Ticker->Interval(), 20);
    // An assertion rather than an expectation, because the next line dereferences the method's
    // Code.
    ASSERT_TRUE(form->Ticker->OnTimer.Method());
    EXPECT_EQ(form->Ticker->OnTimer.Method().Code->Name, u"TickerTimer");
    EXPECT_EQ(form->Ticker->OnTimer.Method().Data, form.get());
    EXPECT_EQ(form->BorderStyle(), TFormBorderStyle::bsNone);
    EXPECT_FALSE(form->Visible()) << "a form shows when asked";
    // The scene fills the client area.
    EXPECT_EQ(form->zfSceneMainAndOnly->Width(), 200);
    // The stream gives the scene no size of its own; 200 by 120 comes from the form's ClientWidth
    // and ClientHeight through alClient.
    EXPECT_EQ(form->zfSceneMainAndOnly->Height(), 120);
    EXPECT_FALSE(form->HasState(csLoading));
    EXPECT_FALSE(form->zfSceneMainAndOnly->HasState(csLoading));

    // A form read as visible shows once it is created.
    std::string text = kGoodForm;
    // The first match is the form's own BorderStyle line, so Visible lands among the form's
    // properties, ahead of its children. If that line left kGoodForm, find would return npos and
    // insert would throw.
    text.insert(text.find("  BorderStyle"), "  Visible = True\r\n");
    auto visible = Binary(text);
    TFormFromStream::Source = visible.get();
    std::unique_ptr<TFormFromStream> second(new TFormFromStream(Application));
    TFormFromStream::Source = nullptr;
    EXPECT_TRUE(second->Visible());
}

TEST(FormLoading, BadFormsFailNamingTheComponentAndLeaveNothing)
{
    SetUpForms();
    // The head leaves the form's object open, so each case must close it with its own final "end".
    const std::string head = "object FormFromStream: TFormFromStream\r\n";
    // The expected messages start from the form's class name, not its object name, and add just
    // the failing component: Box is reported as TFormFromStream.Box, without the scene and Root1
    // around it. A fault in the form itself has no second part.
    const struct {
        const char* name;
        std::string text;
        const char16_t* error;
    } cases[] = {
        {"unknown class", head + "  object Mystery: TNoSuchClass\r\n  end\r\nend\r\n",
         u"Error reading TFormFromStream.Mystery: Class TNoSuchClass not found"},
        {"unknown property of a child",
         head + "  object zfSceneMainAndOnly: TzfScene\r\n    object Root1: TzfRectangle\r\n      object Box: "
                "TzfRectangle\r\n        Widht = 5\r\n      end\r\n    end\r\n  end\r\nend\r\n",
         u"Error reading TFormFromStream.Box: Property Widht does not exist"},
        {"unknown property of the form", head + "  Colour = 5\r\nend\r\n",
         u"Error reading TFormFromStream: Property Colour does not exist"},
        {"event of the form bound to a missing method", head + "  OnCreate = FormCreat\r\nend\r\n",
         u"Error reading TFormFromStream: Method FormCreat of OnCreate does not exist"},
        {"event of a child bound to a missing method",
         head + "  object Ticker: TTimer\r\n    OnTimer = Tick\r\n  end\r\nend\r\n",
         u"Error reading TFormFromStream.Ticker: Method Tick of OnTimer does not exist"},
        {"field of another class", head + "  object Ticker: TzfScene\r\n  end\r\nend\r\n",
         u"Error reading TFormFromStream.Ticker: Field Ticker cannot hold a TzfScene"},
        {"bad value after good children",
         head + "  object zfSceneMainAndOnly: TzfScene\r\n    Align = alClient\r\n  end\r\n"
                "  object Ticker: TTimer\r\n    Interval = 'often'\r\n  end\r\nend\r\n",
         u"Error reading TFormFromStream.Ticker: Invalid property value"},
    };
    // Taken after the setup and before the first load, as Application may already own components.
    // The later checks compare with these starting counts, not with zero.
    const int owned = Application->ComponentCount();
    const int scenes = zfSceneCount;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto stream = Binary(c.text);
        EXPECT_EQ(LoadFails(*stream), c.error);
        EXPECT_EQ(Application->ComponentCount(), owned) << "no half-made form stays with its owner";
        EXPECT_EQ(zfSceneCount, scenes) << "no scene of it stays alive";
    }

    // A resource cut short anywhere fails the same way, naming the form or
    // the component it was in.
    auto good = Binary(kGoodForm);
    const std::int64_t size = good->Size();
    // Runs from an empty stream to one byte short of the whole; the full size is left out because
    // that stream loads. Each byte added to kGoodForm therefore costs one more load.
    for (std::int64_t cut = 0; cut < size; ++cut) {
        SCOPED_TRACE(cut);
        TMemoryStream part;
        // Copies from the start of the buffer, so the position of the good stream plays no part
        // and it can serve every round.
        part.WriteBuffer(good->Memory(), cut);
        part.SetPosition(0);
        const WideString error = LoadFails(part);
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test. It accepts both "TFormFromStream:" and "TFormFromStream.Box:", as the
        // component reached depends on the cut.
        EXPECT_EQ(error.rfind(u"Error reading TFormFromStream", 0), 0u) << WideToUtf8(error);
        EXPECT_EQ(Application->ComponentCount(), owned);
        EXPECT_EQ(zfSceneCount, scenes);
    }
}
