// Form streams of objects: the binary format's tags and rules, cloning,
// creating by class name, the text form and its conversions, the splitter,
// and round trips of a tree with every value kind.

#include "framework/filer.h"
#include "framework/form_text.h"
#include "tests/gui/core/recording_canvas.h"
#include "tests/gui/core/test_classes.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The bytes that follow a property's name in a binary stream.
std::vector<std::uint8_t> ValueAfter(const std::vector<std::uint8_t>& ABytes, const std::string& AName, size_t ACount)
{
    // A name is stored as a length byte followed by its characters, so "Width" is searched for as
    // 5 and then the text. The length byte keeps the search from matching the tail of a longer
    // name such as "StrokeWidth". The first match in the stream wins.
    std::string key(1, static_cast<char>(AName.size()));
    key += AName;
    const std::string all(ABytes.begin(), ABytes.end());
    const size_t at = all.find(key);
    // An empty result means the property was not written, which the tests of omitted defaults rely
    // on.
    if (at == std::string::npos) return {};
    const size_t from = at + key.size();
    // The end is cut at the end of the stream, so the result can be shorter than ACount; check its
    // size before indexing into it.
    return std::vector<std::uint8_t>(ABytes.begin() + from, ABytes.begin() + std::min(ABytes.size(), from + ACount));
}

// Goes straight through ReadRoot, which lets a reading error out, where LoadFromBinStream skips a
// property it cannot read.
std::unique_ptr<TTestShape> ReadPlain(const std::vector<std::uint8_t>& ABytes)
{
    auto object = std::make_unique<TTestShape>(nullptr);
    ReadRoot(*object, ABytes);
    return object;
}

} // namespace

TEST(BinaryStream, TagsFollowTheKindOfEachValue)
{
    EnsureTestClasses();
    TTestShape shape(nullptr);
    shape.SetWidth(50);
    // -200 does not fit in a signed byte (-128 to 127), so the writer has to use two bytes:
    // 0xFF38, stored as 38 FF.
    shape.SetCount(-200);
    // 300 characters are more than a one-byte length can hold, which forces the long form with a
    // four-byte length: 300 is 0x012C, stored as 2C 01 00 00.
    shape.SetCaption(WideString(300, u'a'));
    const auto bytes = ToBinary(shape);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "TPF0");
    // Eleven bytes are the tag and the ten bytes of an Extended.
    const std::vector<std::uint8_t> width = ValueAfter(bytes, "Width", 11);
    ASSERT_EQ(width.size(), 11u);
    EXPECT_EQ(width[0], 5) << "every float is Extended";
    // 50 is 1.5625 times 2 to the 5th. The mantissa 110010 in binary, shifted to the top, gives
    // the high byte C8; the exponent is 16383 + 5 = 0x4004, stored as 04 40.
    EXPECT_EQ(std::vector<std::uint8_t>(width.begin() + 1, width.end()),
              (std::vector<std::uint8_t>{0, 0, 0, 0, 0, 0, 0, 0xC8, 0x04, 0x40}));
    EXPECT_EQ(ValueAfter(bytes, "Count", 3), (std::vector<std::uint8_t>{3, 0x38, 0xFF})) << "Int16, little-endian";
    EXPECT_EQ(ValueAfter(bytes, "Caption", 5), (std::vector<std::uint8_t>{12, 0x2C, 0x01, 0, 0})) << "LString";
    EXPECT_TRUE(ValueAfter(bytes, "Opacity", 1).empty()) << "1 is its declared default";
    EXPECT_TRUE(ValueAfter(bytes, "Visible", 1).empty());

    const struct {
        const char* name;
        WideString text;
        std::uint8_t tag;
    } texts[] = {
        {"short ASCII", u"abc", 6},
        {"Polish", u"Zażółć", 20},
        {"CJK", u"\u4E2D\u6587", 18},
    };
    // Outside ASCII the shorter encoding is expected: the Polish word takes 10 bytes in UTF-8
    // against 12 in UTF-16, the two CJK characters 6 against 4. The text is also read back, so a
    // right tag over wrong bytes still fails.
    for (const auto& c : texts) {
        SCOPED_TRACE(c.name);
        shape.SetCaption(c.text);
        EXPECT_EQ(ValueAfter(ToBinary(shape), "Caption", 1), std::vector<std::uint8_t>{c.tag});
        const auto copy = ReadPlain(ToBinary(shape));
        EXPECT_EQ(copy->Caption(), c.text);
    }
}

TEST(BinaryStream, AFloatOfZeroIsWrittenSoACloneKeepsIt)
{
    EnsureTestClasses();
    TTestShape shape(nullptr);
    // Opacity's declared default is 1. If the writer left zeros out as empty values, the clone
    // would keep the 1 it was created with.
    shape.SetOpacity(0);
    std::unique_ptr<TzfObject> clone(shape.Clone(nullptr));
    EXPECT_EQ(static_cast<TTestShape*>(clone.get())->Opacity(), 0);
    // 0.001 has no exact binary form, but an Extended holds any single-precision value exactly, so
    // the comparison can ask for equality.
    shape.SetOpacity(0.001f);
    clone.reset(shape.Clone(nullptr));
    EXPECT_EQ(static_cast<TTestShape*>(clone.get())->Opacity(), 0.001f);
}

TEST(BinaryStream, CloneCopiesStoredDescendantsUnnamed)
{
    EnsureTestClasses();
    auto tree = MakeRichTree();
    auto* hidden = new TTestShape(tree.get());
    hidden->SetName(u"Hidden");
    hidden->SetParent(tree.get());
    // An unstored object is left out when its parent is written, and since Clone works through a
    // stream it is missing from the copy too.
    hidden->SetStored(false);
    TTestShape owner(nullptr);
    // The clone belongs to owner, which frees it; the raw pointer must not be deleted here.
    TzfObject* clone = tree->Clone(&owner);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->Owner(), &owner);
    EXPECT_EQ(tree->Name(), u"Root") << "the name is restored";
    EXPECT_EQ(clone->Name(), u"");
    ASSERT_EQ(clone->GetChildrenCount(), 1) << "the unstored child is not copied";
    TzfObject* child = clone->GetChild(0);
    EXPECT_EQ(child->Name(), u"");
    EXPECT_EQ(child->Owner(), clone) << "the reader makes the clone own what it reads";
    ASSERT_EQ(child->GetChildrenCount(), 1);
    EXPECT_EQ(static_cast<TTestShape*>(child->GetChild(0))->Caption(), u"\u4E2D\u6587\u5B57");
    auto* copy = static_cast<TTestShape*>(clone);
    EXPECT_EQ(copy->Keys()->Count(), 3);
    EXPECT_EQ(copy->Data, tree->Data);
    EXPECT_EQ(copy->Fill()->Color(), u"#FF102030");
    // Exactly one entry: the loaded notification reaches the copy once, not once per object or
    // property read.
    EXPECT_EQ(copy->Log, std::vector<std::string>{"loaded"});
}

TEST(BinaryStream, CreatingByClassNameAndItsFailures)
{
    EnsureTestClasses();
    auto tree = MakeRichTree();
    const auto bytes = ToBinary(*tree);
    auto s = StreamOf(bytes);
    // With no owner given, the caller has to free the result.
    std::unique_ptr<TzfObject> made(CreateObjectFromBinStream(nullptr, *s));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->ClassName(), u"TTestShape");
    EXPECT_EQ(made->GetChild(0)->Name(), u"") << "objects created while reading stay unnamed";

    // An unregistered root class gives nothing.
    std::string unknown(bytes.begin(), bytes.end());
    // The replacement is as long as the original, so the length byte before the class name stays
    // right and only the lookup of the class fails.
    unknown.replace(unknown.find("TTestShape"), 10, "TTestShapX");
    auto u = StreamOf(unknown);
    EXPECT_EQ(CreateObjectFromBinStream(nullptr, *u), nullptr);

    // An unknown child class is a broken record: nothing, and LoadFromBinStream raises.
    std::string child(bytes.begin(), bytes.end());
    // The root's class name starts at offset 5, after the four signature bytes and its length
    // byte. Searching from 10 passes it by and finds the class name of the first child.
    child.replace(child.find("TTestShape", 10), 10, "TTestShapX");
    auto c = StreamOf(child);
    TTestShape owner(nullptr);
    EXPECT_EQ(CreateObjectFromBinStream(&owner, *c), nullptr);
    // The caller gets null and has no pointer to the half-read root, so its owner is what keeps it
    // from leaking.
    EXPECT_EQ(owner.ComponentCount(), 1) << "the object made before the failure stays with its owner";
    TTestShape target(nullptr);
    // The first attempt has moved the other stream's position, so the same bytes need a new
    // stream.
    auto c2 = StreamOf(child);
    EXPECT_THROW(target.LoadFromBinStream(*c2), EClassNotFound);

    // Just the last signature character differs. Creating answers with null, while loading into an
    // existing object raises, and with a different exception than for an unknown class.
    auto wrong = StreamOf(std::string("TPF1") + std::string(bytes.begin() + 4, bytes.end()));
    EXPECT_EQ(CreateObjectFromBinStream(nullptr, *wrong), nullptr);
    TTestShape t2(nullptr);
    auto wrong2 = StreamOf(std::string("TPF1") + std::string(bytes.begin() + 4, bytes.end()));
    EXPECT_THROW(t2.LoadFromBinStream(*wrong2), EReadError);
}

TEST(BinaryStream, LoadingSkipsPropertiesItCannotRead)
{
    EnsureTestClasses();
    TTestShape shape(nullptr);
    shape.SetWidth(7);
    shape.SetCount(3);
    shape.SetCaption(u"kept");
    shape.SetKind(TTestKind::tkLine);
    auto bytes = ToBinary(shape);
    std::string s(bytes.begin(), bytes.end());
    // Both replacements keep the length of the text they replace. The length bytes stay valid, so
    // the record is still well formed and just the meaning of one name and one value is lost.
    s.replace(s.find("Width"), 5, "Wxdth");        // unknown name
    s.replace(s.find("tkLine"), 6, "tkLame");      // unknown enumeration value
    const auto broken = std::vector<std::uint8_t>(s.begin(), s.end());
    TTestShape target(nullptr);
    auto in = StreamOf(broken);
    target.LoadFromBinStream(*in);
    // Width and Kind keep what a new object starts with.
    EXPECT_EQ(target.Width(), 0);
    EXPECT_EQ(target.Kind(), TTestKind::tkNone);
    EXPECT_EQ(target.Count(), 3);
    // Caption is written after Width, so reading it correctly shows that the value of the unknown
    // property was stepped over whole.
    EXPECT_EQ(target.Caption(), u"kept");
    EXPECT_THROW(ReadPlain(broken), EReadError) << "the plain reader lets the error through";
}

TEST(TextForm, WritesTheDocumentedLayout)
{
    EnsureTestClasses();
    TTestShape shape(nullptr);
    // The root's name must not reach the text: its header is expected as "object TTestShape",
    // while the child's header carries "Kid".
    shape.SetName(u"Dropped");
    shape.SetWidth(50);
    // A quote ends the quoted run and is written as its character code, giving 'It'#39's'.
    shape.SetCaption(u"It's");
    shape.SetKind(TTestKind::tkLine);
    shape.SetCorners({TTestCorner::tcTopLeft, TTestCorner::tcBottomRight});
    shape.Fill()->SetColor(u"#FF102030");
    auto* key = static_cast<TTestKey*>(shape.Keys()->Add());
    key->SetTime(0.25f);
    key->SetValue(u"a");
    shape.Data = {1, 2, 0xFF};
    // Owned by shape as well as parented to it, so it needs no delete.
    auto* kid = new TTestShape(&shape);
    kid->SetName(u"Kid");
    kid->SetVisible(false);
    kid->SetParent(&shape);
    // Properties at their default are left out, but an empty collection is not: the child writes
    // "Keys = <>" though nothing was added to it.
    const std::string want =
        "object TTestShape\r\n"
        "  Width = 50.000000000000000000\r\n"
        "  Caption = 'It'#39's'\r\n"
        "  Kind = tkLine\r\n"
        "  Corners = [tcTopLeft, tcBottomRight]\r\n"
        "  Fill.Color = '#FF102030'\r\n"
        "  Keys = <\r\n"
        "    item\r\n"
        "      Time = 0.250000000000000000\r\n"
        "      Value = 'a'\r\n"
        "    end>\r\n"
        "  Data = {0102FF}\r\n"
        "  object Kid: TTestShape\r\n"
        "    Visible = False\r\n"
        "    Keys = <>\r\n"
        "  end\r\n"
        "end\r\n";
    EXPECT_EQ(ToText(shape), want);
    EXPECT_EQ(shape.Name(), u"Dropped");

    TMemoryStream noNames;
    shape.SaveToStreamNoNames(noNames);
    // The two leading spaces make this match the child's header; the root's header stands at the
    // start of a line and would match without them even if the child's name had been kept.
    EXPECT_NE(TextOf(noNames).find("  object TTestShape\r\n"), std::string::npos);
    EXPECT_EQ(kid->Name(), u"Kid") << "names come back after writing";
}

TEST(TextForm, TextsFloatsAndBinaryData)
{
    EnsureTestClasses();
    TTestShape shape(nullptr);
    // The single nearest to 0.3 is 0.300000011920928955. Sixteen significant digits round it to
    // 0.3000000119209290, and zeros fill it up to 18 decimals.
    shape.SetOpacity(0.3f);
    // Long text is cut into pieces of 64 characters joined by plus signs: 130 gives 64, 64 and 2.
    // The first piece then starts on a line of its own.
    shape.SetCaption(WideString(130, u'x'));
    std::string text = ToText(shape);
    EXPECT_NE(text.find("Opacity = 0.300000011920929000\r\n"), std::string::npos);
    const std::string x64(64, 'x');
    EXPECT_NE(text.find("Caption = \r\n    '" + x64 + "' +\r\n    '" + x64 + "' +\r\n    'xx'\r\n"), std::string::npos)
        << text;

    // The character ż is U+017C, decimal 380. It and the control character become codes that
    // follow each other directly, with no empty quotes between them.
    shape.SetCaption(u"Zaż\x01");
    text = ToText(shape);
    EXPECT_NE(text.find("Caption = 'Za'#380#1\r\n"), std::string::npos) << text;

    shape.SetCaption(u"");
    shape.Data.assign(31, 0xAB);
    text = ToText(shape);
    std::string hex31;
    for (int i = 0; i < 31; ++i) hex31 += "AB";
    EXPECT_NE(text.find("Data = {" + hex31 + "}\r\n"), std::string::npos) << "31 bytes stay on one line";
    // One line takes 32 bytes. With 33 the data moves below the property name, and the last byte
    // stands alone before the closing brace.
    shape.Data.assign(33, 0xCD);
    text = ToText(shape);
    std::string hex32;
    for (int i = 0; i < 32; ++i) hex32 += "CD";
    EXPECT_NE(text.find("Data = {\r\n    " + hex32 + "\r\n    CD}\r\n"), std::string::npos) << text;
}

TEST(TextForm, ConversionsKeepRecordsAndTags)
{
    EnsureTestClasses();
    auto tree = MakeRichTree();
    const auto binary = ToBinary(*tree);
    const std::string text = TextFromBinary(binary);
    EXPECT_NE(text.substr(0, 3), "\xEF\xBB\xBF") << "all names are ASCII: no byte-order mark";
    // Floats pass through 16 significant digits: the records and tags come
    // back the same, and every single-precision value reads back exactly.
    const auto again = BinaryFromText(text);
    // Sizes are compared here, not bytes: the digits cut off in the text can change the low bits
    // of an Extended.
    EXPECT_EQ(again.size(), binary.size());
    EXPECT_EQ(TextFromBinary(again), text);
    // Reading into an object rounds each Extended back to single precision, which removes that
    // difference; after this the bytes have to match.
    EXPECT_EQ(ToBinary(*ReadPlain(again)), binary);

    // A name outside ASCII brings the byte-order mark.
    const std::string named = TextFromBinary(BinaryFromText("\xEF\xBB\xBFobject \xC5\xBB: T\r\nend\r\n"));
    EXPECT_EQ(named, "\xEF\xBB\xBFobject \xC5\xBB: T\r\nend\r\n");

    // A Double comes back as an Extended; Single, Currency and Date survive
    // with their suffixes.
    const std::string values = "object TTestShape\r\n  A = (1.5s 2.5c 3d 1E300 -7 $10 70000 5000000000)\r\nend\r\n";
    const std::string valuesText = TextFromBinary(BinaryFromText(values));
    EXPECT_NE(valuesText.find("A = (\r\n    1.5s\r\n    2.5c\r\n    3d\r\n    1.000000000000000E+300\r\n    -7\r\n    16\r\n"
                         "    70000\r\n    5000000000)"),
              std::string::npos)
        << valuesText;
    // Parsing the rewritten text has to give the same bytes as the first text, so a second pass
    // changes nothing more.
    EXPECT_EQ(BinaryFromText(valuesText), BinaryFromText(values));
}

TEST(TextForm, ReferencesResolveAfterTheWholeStreamAndNeverIntoFreedItems)
{
    EnsureTestClasses();
    // Keys is given twice on purpose. The item of the first list has a reference to B waiting when
    // the second list replaces it; that entry must go with the item, or resolving B at the end
    // would write into freed memory.
    const std::string text = "object A: TTestShape\r\n"
                             "  Keys = <\r\n"
                             "    item\r\n"
                             "      Target = B\r\n"
                             "    end>\r\n"
                             "  Keys = <\r\n"
                             "    item\r\n"
                             "      Target = B\r\n"
                             "    end\r\n"
                             "    item\r\n"
                             "      Target = Nobody\r\n"
                             "    end>\r\n"
                             "  object B: TTestShape\r\n"
                             "  end\r\n"
                             "end\r\n";
    TTestShape a(nullptr);
    auto in = StreamOf(text);
    a.LoadFromStream(*in);
    ASSERT_EQ(a.Keys()->Count(), 2) << "the second list replaced the first";
    // Items(0) is from the second list, whose reference was also read before B existed.
    EXPECT_EQ(static_cast<TTestKey*>(a.Keys()->Items(0))->Target(), a.GetChild(0)) << "B came later in the stream";
    EXPECT_EQ(static_cast<TTestKey*>(a.Keys()->Items(1))->Target(), nullptr) << "an unknown name stays unset";
}

TEST(TextForm, TheParserNamesTheLineOfAnError)
{
    const struct {
        const char* name;
        std::string text;
        std::string message;
    } cases[] = {
        {"unterminated text", "object T\r\n  A = 'abc\r\nend\r\n", "Invalid string constant on line 2"},
        {"missing value", "object T\r\n  A = \r\n  = 5\r\nend\r\n", "Invalid property value on line 3"},
        {"no end", "object T\r\n  A = 1\r\n", "'end' expected on line 3"},
        {"UTF-16", "\xFF\xFEo\0b\0", "ANSI or UTF8 encoding expected"},
        {"odd hexadecimal", "object T\r\n  A = {ABC}\r\nend\r\n", "Invalid binary value on line 2"},
        // A line ends at CR LF, LF or a lone CR, as FormTextLines splits it.
        {"LF line ends", "object T\n  A = \n  = 5\nend\n", "Invalid property value on line 3"},
        {"CR line ends", "object T\r  A = \r  = 5\rend\r", "Invalid property value on line 3"},
        {"CR line ends in binary data", "object T\r  A = {AB\rCD\rE}\rend\r", "Invalid binary value on line 4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            BinaryFromText(c.text);
            // Reached if nothing was thrown; without it a text accepted by mistake would pass
            // unnoticed.
            ADD_FAILURE() << "no error";
        } catch (const EParserError& e) {
            EXPECT_EQ(WideToUtf8(e.Message()), c.message);
        }
    }
}

TEST(TextForm, LinesEndAtCrLfLfAndALoneCr)
{
    EXPECT_EQ(FormTextLines("a\r\nb\nc\rd"), (std::vector<std::string>{"a", "b", "c", "d"}));
    // CR LF counts as one line end, but LF CR as two. After "a" the lone CR ends the line and the
    // CR LF behind it ends an empty one; after "b" the LF ends the line and the CR an empty one.
    // The final CR LF adds no further line.
    EXPECT_EQ(FormTextLines("a\r\r\nb\n\rc\r\n"), (std::vector<std::string>{"a", "", "b", "", "c"}));
    EXPECT_EQ(FormTextLines(""), std::vector<std::string>{});
}

TEST(TextForm, TreesRoundTripThroughTextAndKeepTheirNames)
{
    EnsureTestClasses();
    auto tree = MakeRichTree();
    const auto binary = ToBinary(*tree);
    const std::string text = ToText(*tree);
    EXPECT_NE(text.find("object Child: TTestShape"), std::string::npos);
    EXPECT_NE(text.find("Buddy = Grandchild"), std::string::npos);
    EXPECT_NE(text.find("OnClick = ShapeClick"), std::string::npos);

    TTestShape loaded(nullptr);
    // The target's own name has to survive loading, while the children take theirs from the text.
    loaded.SetName(u"Mine");
    auto in = StreamOf(text);
    loaded.LoadFromStream(*in);
    EXPECT_EQ(loaded.Name(), u"Mine");
    ASSERT_EQ(loaded.GetChildrenCount(), 1);
    auto* child = static_cast<TTestShape*>(loaded.GetChild(0));
    EXPECT_EQ(child->Name(), u"Child");
    // Buddy is a property of the child and names an object nested inside it, so it is read before
    // that object exists and is resolved later.
    EXPECT_EQ(child->Buddy(), child->GetChild(0));
    // The event is fired on the grandchild, but the method name was looked up on the root being
    // loaded, so the root counts the click.
    static_cast<TTestShape*>(child->GetChild(0))->OnClick(nullptr);
    EXPECT_EQ(loaded.Clicks, 1);
    // The roots are named differently, Root and Mine, and the bytes still agree because a root's
    // name is not written.
    EXPECT_EQ(ToBinary(loaded), binary) << "the same tree, byte for byte";

    auto bad = StreamOf(std::string("object TTestShape\r\n  Nope = 1\r\nend\r\n"));
    // The strict load raises on the unknown property; LoadObjectFromStream below skips it, reads
    // Count and returns the object it was given.
    EXPECT_THROW(loaded.LoadFromStream(*bad), EReadError);
    EXPECT_EQ(loaded.Name(), u"Mine");
    auto lenient = StreamOf(std::string("object TTestShape\r\n  Nope = 1\r\n  Count = 4\r\nend\r\n"));
    EXPECT_EQ(LoadObjectFromStream(&loaded, *lenient), &loaded);
    EXPECT_EQ(loaded.Count(), 4);
    auto broken = StreamOf(std::string("object TTestShape\r\n"));
    // Leniency covers properties, not syntax: a missing "end" still gives null.
    EXPECT_EQ(LoadObjectFromStream(&loaded, *broken), nullptr);
}

TEST(TextForm, SplittingCutsNestedObjectsOut)
{
    const std::string text = "object A: TzfLayout\r\n"
                             "  Width = 5\r\n"
                             "  object B: TzfRectangle\r\n"
                             "  end\r\n"
                             "end\r\n";
    auto in = StreamOf(text);
    TMemoryStream main;
    std::vector<std::unique_ptr<TMemoryStream>> pieces;
    // The splitter works on text alone, so these classes need not be registered. The main stream
    // keeps the object's own properties, and a nested object goes to a stream of its own.
    SplitObjectsInStream(*in, main, pieces);
    EXPECT_EQ(TextOf(main), "object A: TzfLayout\r\n  Width = 5\r\nend\r\n");
    ASSERT_EQ(pieces.size(), 1u);
    // The piece loses its name but keeps the indentation it had, hence the two spaces before
    // "end".
    EXPECT_EQ(TextOf(*pieces[0]), "object TzfRectangle\r\n  end\r\n");

    // Collection items close with "end" too; they do not end an object.
    const std::string items = "object A: T\r\n"
                              "  Keys = <\r\n"
                              "    item\r\n"
                              "      Time = 1\r\n"
                              "    end\r\n"
                              "    item\r\n"
                              "    end>\r\n"
                              "  object B: T\r\n"
                              "    Keys = <\r\n"
                              "      item\r\n"
                              "      end>\r\n"
                              "  end\r\n"
                              "  object C: T\r\n"
                              "  end\r\n"
                              "end\r\n";
    auto in2 = StreamOf(items);
    TMemoryStream main2;
    std::vector<std::unique_ptr<TMemoryStream>> pieces2;
    // Here "end" closes items as well as objects. If item blocks were not counted, the "end" after
    // "Time = 1" would be taken for the end of A, and everything behind it would be cut wrongly.
    SplitObjectsInStream(*in2, main2, pieces2);
    EXPECT_EQ(TextOf(main2), "object A: T\r\n  Keys = <\r\n    item\r\n      Time = 1\r\n    end\r\n    item\r\n    end>\r\nend\r\n");
    ASSERT_EQ(pieces2.size(), 2u);
    // The lists inside a piece are copied whole, and the pieces come in the order of the text, B
    // before C.
    EXPECT_EQ(TextOf(*pieces2[0]), "object T\r\n    Keys = <\r\n      item\r\n      end>\r\n  end\r\n");
    EXPECT_EQ(TextOf(*pieces2[1]), "object T\r\n  end\r\n");

    // A property named Item opens no item block.
    auto in3 = StreamOf(std::string("object A: T\r\n  Item = 1\r\n  object B: T\r\n  end\r\n"
                                    "  object C: T\r\n  end\r\nend\r\n"));
    TMemoryStream main3;
    std::vector<std::unique_ptr<TMemoryStream>> pieces3;
    SplitObjectsInStream(*in3, main3, pieces3);
    EXPECT_EQ(TextOf(main3), "object A: T\r\n  Item = 1\r\nend\r\n");
    // Had "Item = 1" been taken for the start of a block, it would have claimed an "end" belonging
    // to an object and the pieces would not pair up.
    EXPECT_EQ(pieces3.size(), 2u);
}

TEST(TextForm, CreatingFromTextWithAnOwnerAddsEachPieceAsAChild)
{
    EnsureTestClasses();
    const std::string text = "object A: TTestShape\r\n"
                             "  Count = 2\r\n"
                             "  object B: TTestShape\r\n"
                             "    Keys = <\r\n"
                             "      item\r\n"
                             "        Time = 1\r\n"
                             "      end>\r\n"
                             "    object C: TTestShape\r\n"
                             "    end\r\n"
                             "  end\r\n"
                             "end\r\n";
    TTestShape owner(nullptr);
    auto in = StreamOf(text);
    // The object returned belongs to owner, so it is not wrapped in a smart pointer as the
    // ownerless one below is.
    TzfObject* a = CreateObjectFromStream(&owner, *in);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Owner(), &owner);
    EXPECT_EQ(static_cast<TTestShape*>(a)->Count(), 2);
    ASSERT_EQ(a->GetChildrenCount(), 1);
    TzfObject* b = a->GetChild(0);
    // Names in the text are dropped on creation, with an owner or without.
    EXPECT_EQ(b->Name(), u"");
    EXPECT_EQ(static_cast<TTestShape*>(b)->Keys()->Count(), 1);
    ASSERT_EQ(b->GetChildrenCount(), 1);

    auto whole = StreamOf(text);
    std::unique_ptr<TzfObject> alone(CreateObjectFromStream(nullptr, *whole));
    ASSERT_NE(alone, nullptr);
    EXPECT_EQ(alone->GetChild(0)->GetChild(0)->Name(), u"");

    auto unknown = StreamOf(std::string("object X: TNope\r\nend\r\n"));
    EXPECT_EQ(CreateObjectFromStream(&owner, *unknown), nullptr);

    // Cloning children from text: they move here, unstored.
    TTestShape host(nullptr);
    // It has a parent but no owner. After the call below just its address is compared; the pointer
    // must not be followed, since the call replaces the host's children.
    auto old = new TTestShape(nullptr);
    old->SetParent(&host);
    auto clone = StreamOf(text);
    host.CloneChildFromStream(*clone);
    ASSERT_EQ(host.GetChildrenCount(), 1);
    EXPECT_NE(host.GetChild(0), old);
    // Unstored children are left out when the host is saved, and the flag has to reach the nested
    // levels too.
    EXPECT_FALSE(host.GetChild(0)->Stored());
    EXPECT_FALSE(host.GetChild(0)->GetChild(0)->Stored());
}

// Every registered class: a fresh instance reads back its declared
// defaults, every enumeration has a table, names are unique across a class
// and its bases, and writing each writable property's value back leaves the
// streamed form unchanged.
TEST(Registry, EveryClassHonoursItsDeclarations)
{
    EnsureTestClasses();
    TUseTestClasses codec; // bitmap resources store their pixels through it
    EXPECT_TRUE(ClassRegistry().Frozen());
    for (const auto& info : ClassRegistry().Classes()) {
        if (!info->IsComponent()) continue;
        SCOPED_TRACE(WideToUtf8(info->Name()));
        std::unique_ptr<TComponent> object(info->Create(nullptr));
        std::vector<WideString> names;
        for (const TPropInfo* p : info->Properties()) {
            SCOPED_TRACE(WideToUtf8(p->Name));
            // Names are compared without regard to case. The check runs before the name is added,
            // so a property does not find itself.
            EXPECT_EQ(std::count_if(names.begin(), names.end(), [&](const WideString& n) { return SameText(n, p->Name); }), 0);
            names.push_back(p->Name);
            if (p->Kind == TPropKind::pkEnum || p->Kind == TPropKind::pkSet) {
                ASSERT_NE(p->Enum, nullptr);
            }
            // The writer leaves out a value equal to the declared default. If a new object started
            // with something else, that value would be lost: with a declared 1 and a start of 0, a
            // stored 1 would not be written and would read back as 0.
            if (p->Default) {
                EXPECT_TRUE(p->Get(*object) == *p->Default);
            }
        }
        auto* zf = dynamic_cast<TzfObject*>(object.get());
        if (!zf) continue;
        const auto before = ToBinary(*zf);
        // Events are passed over. A setter that alters its own value, or disturbs another property
        // on the way, shows up as a difference in the bytes compared afterwards.
        for (const TPropInfo* p : info->Properties())
            if (!p->ReadOnly && p->Kind != TPropKind::pkEvent) (void)p->Set(*zf, p->Get(*zf));
        EXPECT_EQ(ToBinary(*zf), before);
    }
}
