// controls_fixture.h - the styled controls under a fake scene host with the
// default style the build converted, on a stepped clock that drives the
// native timers.
#pragma once

#include "framework/forms.h"
#include "framework/streams.h"
#include "gui/controls/zf_controls.h"
#include "gui/controls/zf_layouts.h"
#include "gui/controls/zf_listbox.h"
#include "gui/controls/zf_memo.h"
#include "gui/controls/zf_textbox.h"
#include "gui/core/zf_ani.h"
#include "gui/core/zf_scene.h"
#include "tests/gui/core/fake_scene.h"
#include "tests/gui/core/test_registry.h"
#include "tests/support/allocation_counter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>

// A component with a published handler, as a form has.
class THandlerOwner : public TComponent {
public:
    using TComponent::TComponent;
    int Calls = 0;
    void Handle(TObject*) { ++Calls; }
    // The handler packed as data binding carries it.
    Variant Packed() { return EventToVariant(TMethod{this, ClassInfo()->FindMethod(u"Handle")}); }
};

// The styles of the rows of a list or a tree below AParent, as each row's
// first paint looks its own up, for every row whether in sight or not.
inline void StyleRows(TzfObject& AParent)
{
    for (int i = 0; i < AParent.GetChildrenCount(); ++i) {
        TzfObject* child = AParent.GetChild(i);
        if (auto* item = dynamic_cast<TzfListBoxItem*>(child)) item->ApplyResource();
        if (auto* row = dynamic_cast<TzfTreeViewItem*>(child)) row->ApplyResource();
        StyleRows(*child);
    }
}

// AObject in the text form of a form stream.
inline std::string SavedText(TzfObject& AObject)
{
    TMemoryStream out;
    AObject.SaveToStream(out);
    const auto& bytes = out.Bytes();
    return std::string(bytes.begin(), bytes.end());
}

// A form that refuses to close and counts the requests, as the owner of a
// scene whose close buttons are pressed.
class TCountingForm : public TForm {
public:
    int Queries = 0;
    TCountingForm() : TForm(nullptr)
    {
        OnCloseQuery = TCloseQueryEvent([this](TObject*, bool& ACanClose) {
            ++Queries;
            ACanClose = false;
        });
    }
};

class TControlsFixture : public ::testing::Test {
public:
    static constexpr std::uint32_t kStart = 100000;
    static inline std::uint32_t Clock = kStart;

    static void EnsureClasses()
    {
        EnsureRegisteredOnce([](TClassRegistry& r) {
            RegisterZfAni(r);
            RegisterZfShapes(r);
            RegisterZfLayouts(r);
            RegisterZfControls(r);
            RegisterZfTextBox(r);
            RegisterZfListBox(r);
            RegisterZfMemo(r);
            r.AddClass<THandlerOwner, TComponent>(u"THandlerOwner").Method(u"Handle", &THandlerOwner::Handle);
        });
    }
    // The default style the build made: natively from the converted file,
    // under Windows from the program's resource.
    static TzfObject* UseDefaultStyle()
    {
#ifndef _WIN32
        SetZfDefaultStyleSource([](TMemoryStream& AStream) {
            AStream.LoadFromFile(Utf8ToWide(DBINST_DEFAULT_STYLE_BIN));
            return true;
        });
#endif
        return LoadDefaultStyles();
    }

protected:
    TFakeSceneHost Host{600, 400};
    // The heap blocks AWork makes, less the texts the fake host logs that
    // are too long to be kept in place. Only a program with the allocation
    // counter among its sources calls it.
    template <class TWork>
    std::uint64_t HeapBlocksOf(const TWork& AWork)
    {
        const std::uint64_t start = gAllocations;
        const size_t logged = Host.Calls.size();
        gCountAllocations = true;
        AWork();
        gCountAllocations = false;
        std::uint64_t host = 0;
        for (size_t i = logged; i < Host.Calls.size(); ++i) host += Host.Calls[i].size() > 15 ? 1 : 0;
        return gAllocations - start - host;
    }
    TzfVisualObject* Root = nullptr;
    std::uint32_t Mark = kStart;

    void SetUp() override
    {
        EnsureClasses();
        Clock = kStart;
        Mark = kStart;
        SetZfTickSource([] { return Clock; });
        ASSERT_NE(UseDefaultStyle(), nullptr);
        Root = new TzfVisualObject(&Host);
        Host.AddObject(Root);
        Root->SetBounds(0, 0, 600, 400);
    }
    void TearDown() override
    {
        ResetLang();
        SetZfTickSource(nullptr);
    }

    // A control under Root at (X, Y) with its style applied.
    template <class T>
    T* Add(float X, float Y, const WideString& AText = u"")
    {
        auto* control = new T(&Host);
        control->SetParent(Root);
        control->SetBounds(X, Y, control->Width(), control->Height());
        if constexpr (std::is_base_of_v<TzfTextControl, T>) {
            if (!AText.empty()) control->SetText(AText);
        }
        control->ApplyResource();
        return control;
    }
    static TzfPoint Inside(TzfVisualObject& A) { return A.LocalToAbsolute(zfPoint(A.Width() / 2, A.Height() / 2)); }
    static TzfPoint Outside(TzfVisualObject& A) { return A.LocalToAbsolute(zfPoint(A.Width() + 30, A.Height() + 30)); }

    // Steps the clock in 10 ms steps, firing the timers that are due.
    void Advance(int AMs)
    {
        for (int t = 0; t < AMs; t += 10) {
            Clock += 10;
            zfProcessTimers();
        }
    }
    static TzfObject* LoadText(const std::string& AText)
    {
        TMemoryStream stream;
        stream.Write(AText.data(), std::int64_t(AText.size()));
        stream.SetPosition(0);
        return CreateObjectFromStream(nullptr, stream);
    }
    static void UseTranslation(std::initializer_list<std::pair<const char16_t*, const char16_t*>> APairs)
    {
        TzfWideStringList lines;
        for (const auto& p : APairs) lines.Add(WideString(p.first) + u"=" + p.second);
        LoadLangFromStrings(&lines);
    }
};
