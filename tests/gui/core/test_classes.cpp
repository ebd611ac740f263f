// test_classes.cpp - the test objects and their registration.

#include "tests/gui/core/test_classes.h"

#include "framework/filer.h"
#include "framework/form_text.h"
#include "tests/gui/core/test_registry.h"

// Builds the test classes' property tables, a sample object tree and the helpers that move trees
// between objects, bytes and text. EnsureTestClasses publishes the properties by name; it comes
// before MakeRichTree, which looks up a published method. A tree goes out through ToBinary or
// ToText, changes form through TextFromBinary or BinaryFromText, and comes back through ReadRoot.
// Shapes and the fake scene log the calls they get, so tests can compare order.
const TEnumInfo& TestKindNames()
{
    static const TEnumInfo info(u"TTestKind", std::vector<WideString>{u"tkNone", u"tkLine", u"tkCurve"});
    return info;
}

// Names stand in the order of the enum values, since position gives the match: tcBottomRight is 3
// and takes the fourth name.
const TEnumInfo& TestCornerNames()
{
    static const TEnumInfo info(u"TTestCorner",
                                std::vector<WideString>{u"tcTopLeft", u"tcTopRight", u"tcBottomLeft", u"tcBottomRight"});
    return info;
}

// The factory makes each item a TTestKey, which is what lets MakeRichTree cast the result of
// Keys()->Add() statically.
TTestShape::TTestShape(TComponent* AOwner)
    : TzfObject(AOwner),
      FKeys(std::make_unique<TCollection>(this, [](TCollection* c) -> TCollectionItem* { return new TTestKey(c); }))
{
}

void TTestShape::DefineProperties(TFiler& AFiler)
{
    AFiler.DefineBinaryProperty(
        u"Data",
        [this](TStream& AStream) {
            // The stream's size alone sets the length, so earlier contents are replaced and an
            // empty stream leaves Data empty.
            Data.resize(static_cast<size_t>(AStream.Size()));
            if (!Data.empty()) AStream.ReadBuffer(Data.data(), AStream.Size());
        },
        [this](TStream& AStream) { AStream.WriteBuffer(Data.data(), static_cast<std::int64_t>(Data.size())); },
        !Data.empty());
}

void TTestShape::Loaded()
{
    TzfObject::Loaded();
    Log.push_back("loaded");
}

void TTestShape::ChangeParent() { Log.push_back("parent"); }

void TTestShape::Notification(TComponent* AComponent, TOperation AOperation)
{
    TzfObject::Notification(AComponent, AOperation);
    // Keeps the pointer for comparing addresses; the component may be on its way to destruction,
    // so don't dereference it later.
    if (AOperation == TOperation::opRemove) Removed.push_back(AComponent);
}

void TFakeScene::AddObject(TzfObject* AObject)
{
    Calls.push_back("AddObject");
    Roots.push_back(AObject);
    AObject->SetNewScene(this);
}

void TFakeScene::RemoveObject(TzfObject* AObject)
{
    Calls.push_back("RemoveObject");
    // Drops every entry equal to AObject; an object that was never added changes nothing but the
    // Calls log.
    Roots.erase(std::remove(Roots.begin(), Roots.end(), AObject), Roots.end());
}

void EnsureTestClasses(const std::function<void(TClassRegistry&)>& AAddMore)
{
    EnsureRegisteredOnce([&AAddMore](TClassRegistry& r) {
        auto paint = r.AddClass<TTestPaint, TPersistent>(u"TTestPaint");
        paint.Property(u"Color", &TTestPaint::Color, &TTestPaint::SetColor);
        // The default must equal the initial FOpacity of 1, because a value left out of the stream
        // is whatever a new object starts with.
        paint.Property(u"Opacity", &TTestPaint::Opacity, &TTestPaint::SetOpacity).StoredUnlessDefault(1);
        paint.Property(u"Kind", &TTestPaint::Kind, &TTestPaint::SetKind, TestKindNames()).Default(TTestKind::tkNone);
        auto key = r.AddClass<TTestKey, TCollectionItem>(u"TTestKey");
        key.Property(u"Time", &TTestKey::Time, &TTestKey::SetTime);
        key.Property(u"Value", &TTestKey::Value, &TTestKey::SetValue);
        key.Property(u"Target", &TTestKey::Target, &TTestKey::SetTarget);
        auto s = r.AddClass<TTestShape, TzfObject>(u"TTestShape", u"Shapes");
        s.Property(u"Width", &TTestShape::Width, &TTestShape::SetWidth);
        s.Property(u"Opacity", &TTestShape::Opacity, &TTestShape::SetOpacity).StoredUnlessDefault(1);
        s.Property(u"Count", &TTestShape::Count, &TTestShape::SetCount).Default(0);
        s.Property(u"Big", &TTestShape::Big, &TTestShape::SetBig);
        s.Property(u"Caption", &TTestShape::Caption, &TTestShape::SetCaption);
        s.Property(u"Kind", &TTestShape::Kind, &TTestShape::SetKind, TestKindNames()).Default(TTestKind::tkNone);
        s.Property(u"Visible", &TTestShape::Visible, &TTestShape::SetVisible).Default(true);
        s.Property(u"Corners", &TTestShape::Corners, &TTestShape::SetCorners, TestCornerNames()).Default({});
        s.SubObject(u"Fill", &TTestShape::Fill);
        s.SubObject(u"Keys", &TTestShape::Keys);
        s.Property(u"Buddy", &TTestShape::Buddy, &TTestShape::SetBuddy);
        s.Event(u"OnClick", &TTestShape::OnClick);
        s.Method(u"ShapeClick", &TTestShape::ShapeClick);
        // Test-only stand-ins, named like the classes the tree code knows.
        r.AddClass<TTestEffect, TzfObject>(u"TTestEffect");
        // Find needs the classes added above, so the category lists come after them. TTestShape is
        // listed under two categories.
        RegisterZFObjects(u"Shapes", {r.Find<TTestShape>()});
        RegisterZFObjects(u"Effects", {r.Find<TTestEffect>()});
        RegisterZFObjects(u"alpha", {r.Find<TTestShape>()});
        // Runs last, so it can build on the classes above. The default argument gives an empty
        // function, and calling that would throw.
        if (AAddMore) AAddMore(r);
    });
}

std::unique_ptr<TTestShape> MakeRichTree()
{
    auto root = std::make_unique<TTestShape>(nullptr);
    root->SetName(u"Root");
    root->SetWidth(50);
    root->SetOpacity(0.3f);
    // Too large for 16 bits, as the next value is for 32, so wider integer forms are needed.
    root->SetCount(-70000);
    root->SetBig(-(std::int64_t(1) << 40));
    root->SetCaption(u"It's a \"test\"\tline");
    root->SetKind(TTestKind::tkCurve);
    root->SetVisible(false);
    root->SetCorners({TTestCorner::tcTopLeft, TTestCorner::tcBottomRight});
    root->Fill()->SetColor(u"#FF102030");
    root->Fill()->SetOpacity(0.001f);
    root->Fill()->SetKind(TTestKind::tkLine);
    root->SetResourceName(u"rootstyle");
    root->SetBindingName(u"binding");
    root->SetTag(300);
    for (int i = 0; i < 3; ++i) {
        auto* k = static_cast<TTestKey*>(root->Keys()->Add());
        k->SetTime(0.25f * i);
        // The keys get times 0, 0.25 and 0.5, with values v0, a non-ASCII text and v2.
        k->SetValue(i == 1 ? u"Zażółć gęślą jaźń" : u"v" + IntToStr(i));
    }
    // The cast wraps past 255: i = 36 gives 252, i = 37 gives 259 and is stored as 3.
    for (int i = 0; i < 40; ++i) root->Data.push_back(static_cast<std::uint8_t>(i * 7));
    auto* child = new TTestShape(root.get());
    child->SetName(u"Child");
    // 300 characters exceed what a one-byte length can count.
    child->SetCaption(WideString(300, u'x'));
    child->SetParent(root.get());
    // Owned by root but parented to child, so owner and parent differ here.
    auto* grandchild = new TTestShape(root.get());
    grandchild->SetName(u"Grandchild");
    grandchild->SetCaption(u"\u4E2D\u6587\u5B57");
    grandchild->SetWidth(-1.5f);
    grandchild->SetParent(child);
    child->SetBuddy(grandchild);
    // The method is found by its published name, and root is the object it will be called on.
    const TMethod click{root.get(), root->ClassInfo()->FindMethod(u"ShapeClick")};
    (void)SetPropValue(*grandchild, u"OnClick", click);
    return root;
}

std::vector<std::uint8_t> ToBinary(TzfObject& AObject)
{
    TMemoryStream s;
    AObject.SaveToBinStream(s);
    // Returned by value, so the bytes outlive the local stream.
    return s.Bytes();
}

std::string ToText(TzfObject& AObject)
{
    TMemoryStream s;
    AObject.SaveToStream(s);
    return TextOf(s);
}

std::unique_ptr<TMemoryStream> StreamOf(const std::vector<std::uint8_t>& ABytes)
{
    auto s = std::make_unique<TMemoryStream>();
    if (!ABytes.empty()) s->WriteBuffer(ABytes.data(), static_cast<std::int64_t>(ABytes.size()));
    // Writing leaves the position at the end; without the rewind a reader would start past the
    // data.
    s->SetPosition(0);
    return s;
}

// Bytes are taken over unconverted, so embedded zeros survive and a char of -61 becomes 195.
std::unique_ptr<TMemoryStream> StreamOf(const std::string& AText)
{
    return StreamOf(std::vector<std::uint8_t>(AText.begin(), AText.end()));
}

std::string TextOf(TMemoryStream& AStream)
{
    // Takes the whole buffer whatever the position, so callers need no rewind after writing.
    const auto& b = AStream.Bytes();
    return std::string(b.begin(), b.end());
}

void ReadRoot(TComponent& ARoot, const std::vector<std::uint8_t>& ABytes)
{
    // Declared before the reader, so it is destroyed after it.
    auto s = StreamOf(ABytes);
    TReader reader(*s);
    reader.ReadRootComponent(ARoot);
}

std::string TextFromBinary(const std::vector<std::uint8_t>& ABytes)
{
    auto in = StreamOf(ABytes);
    TMemoryStream out;
    ObjectBinaryToText(*in, out);
    return TextOf(out);
}

std::vector<std::uint8_t> BinaryFromText(const std::string& AText)
{
    auto in = StreamOf(AText);
    TMemoryStream out;
    ObjectTextToBinary(*in, out);
    return out.Bytes();
}
