// test_classes.h - objects with a property of every kind, a content
// container and a fake scene host, registered once per test program.
#pragma once

#include "framework/class_registry.h"
#include "gui/core/zf_scene.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

enum class TTestKind : std::uint8_t { tkNone, tkLine, tkCurve };
enum class TTestCorner : std::uint8_t { tcTopLeft, tcTopRight, tcBottomLeft, tcBottomRight };

const TEnumInfo& TestKindNames();
const TEnumInfo& TestCornerNames();

class TTestPaint : public TPersistent {
public:
    const WideString& Color() const { return FColor; }
    void SetColor(const WideString& AValue) { FColor = AValue; }
    float Opacity() const { return FOpacity; }
    void SetOpacity(float AValue) { FOpacity = AValue; }
    TTestKind Kind() const { return FKind; }
    void SetKind(TTestKind AValue) { FKind = AValue; }

private:
    WideString FColor;
    float FOpacity = 1;
    TTestKind FKind = TTestKind::tkNone;
};

class TTestKey : public TCollectionItem {
public:
    using TCollectionItem::TCollectionItem;
    float Time() const { return FTime; }
    void SetTime(float AValue) { FTime = AValue; }
    const WideString& Value() const { return FValue; }
    void SetValue(const WideString& AValue) { FValue = AValue; }
    TzfObject* Target() const { return FTarget; }
    void SetTarget(TzfObject* AValue) { FTarget = AValue; }

private:
    float FTime = 0;
    WideString FValue;
    TzfObject* FTarget = nullptr;
};

class TTestShape : public TzfObject {
public:
    explicit TTestShape(TComponent* AOwner);

    float Width() const { return FWidth; }
    void SetWidth(float AValue) { FWidth = AValue; }
    float Opacity() const { return FOpacity; }
    void SetOpacity(float AValue) { FOpacity = AValue; }
    std::int32_t Count() const { return FCount; }
    void SetCount(std::int32_t AValue) { FCount = AValue; }
    std::int64_t Big() const { return FBig; }
    void SetBig(std::int64_t AValue) { FBig = AValue; }
    const WideString& Caption() const { return FCaption; }
    void SetCaption(const WideString& AValue) { FCaption = AValue; }
    TTestKind Kind() const { return FKind; }
    void SetKind(TTestKind AValue) { FKind = AValue; }
    bool Visible() const { return FVisible; }
    void SetVisible(bool AValue) { FVisible = AValue; }
    TSet<TTestCorner> Corners() const { return FCorners; }
    void SetCorners(TSet<TTestCorner> AValue) { FCorners = AValue; }
    TTestPaint* Fill() const { return FFill.get(); }
    TCollection* Keys() const { return FKeys.get(); }
    TTestShape* Buddy() const { return FBuddy; }
    void SetBuddy(TTestShape* AValue) { FBuddy = AValue; }

    TNotifyEvent OnClick;
    void ShapeClick(TObject*) { ++Clicks; }
    int Clicks = 0;

    // A custom binary property "Data", written when not empty.
    std::vector<std::uint8_t> Data;
    void DefineProperties(TFiler& AFiler) override;

    std::vector<std::string> Log; // hooks seen: "loaded", "parent"
    void Loaded() override;
    void ChangeParent() override;
    void Notification(TComponent* AComponent, TOperation AOperation) override;
    std::vector<TComponent*> Removed;

private:
    float FWidth = 0;
    float FOpacity = 1;
    std::int32_t FCount = 0;
    std::int64_t FBig = 0;
    WideString FCaption;
    TTestKind FKind = TTestKind::tkNone;
    bool FVisible = true;
    TSet<TTestCorner> FCorners;
    std::unique_ptr<TTestPaint> FFill = std::make_unique<TTestPaint>();
    std::unique_ptr<TCollection> FKeys;
    TTestShape* FBuddy = nullptr;
};

// The content container of styles, which the tree code looks through.
using TTestContent = TzfContent;

// An effect child, as later effects answer it.
class TTestEffect : public TzfObject {
public:
    using TzfObject::TzfObject;
    TzfEffectState State;

protected:
    TzfEffectState EffectState() const override { return State; }
};

// A scene host that records what the tree asks of it.
class TFakeScene : public TComponent, public IzfScene {
public:
    TFakeScene() : TComponent(nullptr) {}
    std::vector<std::string> Calls;
    std::vector<TzfObject*> Roots;

    void AddObject(TzfObject* AObject) override;
    void RemoveObject(TzfObject* AObject) override;
    void BeginUpdate() override {}
    void EndUpdate() override {}
    void EndUpdateWOInvalidate() override {}
    void BeginDrag() override {}
    void BeginResize() override {}
    void AddUpdateRect(const TzfRect&) override { Calls.push_back("AddUpdateRect"); }
    void InsertObject(WideStringView) override {}
    TzfControl* GetActiveControl() override { return nullptr; }
    bool GetDisableUpdate() override { return false; }
    void SetDisableUpdate(bool) override {}
    bool GetDesignTime() override { return false; }
    TzfCanvas* GetCanvas() override { return nullptr; }
    TzfObject* GetRoot() override { return Roots.empty() ? nullptr : Roots[0]; }
    TComponent* GetOwner() override { return nullptr; }
    TComponent* GetComponent() override { return this; }
    TzfResources* GetStyle() override { return nullptr; }
    void SetStyle(TzfResources*) override {}
    bool GetTransparency() override { return false; }
    void UpdateResource() override {}
    void Notification(TComponent*, TOperation AOperation) override
    {
        Calls.push_back(AOperation == TOperation::opRemove ? "Notification remove" : "Notification insert");
    }
    TzfVisualObject* GetSelected() override { return nullptr; }
    TzfVisualObject* GetDesignPlaceObject() override { return nullptr; }
    int GetUpdateRectsCount() override { return 0; }
    TzfRect GetUpdateRect(int) override { return {}; }
    void SetCaptured(TzfVisualObject*) override {}
    TzfVisualObject* GetCaptured() override { return nullptr; }
    void SetFocused(TzfVisualObject*) override {}
    TzfVisualObject* GetFocused() override { return nullptr; }
    void SetDesignRoot(TzfVisualObject*) override {}
    TzfPoint GetMousePos() override { return {}; }
    TzfPoint LocalToScreen(const TzfPoint& P) override { return P; }
    void BeginVCLDrag(TObject*) override {}
    void DoDesignSelect(TObject*) override {}
    bool GetAnimatedCaret() override { return false; }
};

// Registers the framework's, this unit's and the test classes once, then
// what AAddMore adds (later units: the animations, the shapes). Only the
// first call of a program registers, so every call of one program passes
// the same AAddMore.
void EnsureTestClasses(const std::function<void(TClassRegistry&)>& AAddMore = nullptr);

// A tree with every value kind: root (named "Root") with a named child
// holding a grandchild, collection keys, binary data and a reference.
std::unique_ptr<TTestShape> MakeRichTree();

std::vector<std::uint8_t> ToBinary(TzfObject& AObject);
std::string ToText(TzfObject& AObject);
std::unique_ptr<TMemoryStream> StreamOf(const std::vector<std::uint8_t>& ABytes);
std::unique_ptr<TMemoryStream> StreamOf(const std::string& AText);
std::string TextOf(TMemoryStream& AStream);
// Reads ABytes, a binary form, into ARoot with a plain reader, which lets
// read errors through.
void ReadRoot(TComponent& ARoot, const std::vector<std::uint8_t>& ABytes);
// The two form conversions, from and to bytes and texts.
std::string TextFromBinary(const std::vector<std::uint8_t>& ABytes);
std::vector<std::uint8_t> BinaryFromText(const std::string& AText);
