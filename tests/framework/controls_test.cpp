// controls_test.cpp - the platform-free side of window controls: parents,
// alignment in the client area, visibility and streaming of children.

#include "framework/controls.h"
#include "tests/framework/test_forms.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

struct TChild {
    const char* name;
    TAlign align;
    std::int32_t width, height;
    bool visible;
    TRect want;
};

} // namespace

TEST(Controls, AlignedChildrenShareTheClientAreaInListOrder)
{
    EnsureTestForms();
    TWinControl parent(nullptr);
    parent.SetBounds(0, 0, 200, 100);
    // Sides take their own depth against the area left by those before
    // them; client children take what remains; hidden ones take nothing.
    const TChild children[] = {
        {"top", TAlign::alTop, 5, 10, true, Rect(0, 0, 200, 10)},
        {"bottom", TAlign::alBottom, 5, 20, true, Rect(0, 80, 200, 100)},
        {"hidden top", TAlign::alTop, 5, 15, false, Rect(0, 0, 5, 15)},
        {"left", TAlign::alLeft, 30, 5, true, Rect(0, 10, 30, 80)},
        {"right", TAlign::alRight, 40, 5, true, Rect(160, 10, 200, 80)},
        {"client", TAlign::alClient, 1, 1, true, Rect(30, 10, 160, 80)},
        {"placed", TAlign::alNone, 7, 8, true, Rect(3, 4, 10, 12)},
    };
    std::vector<std::unique_ptr<TControl>> made;
    for (const TChild& c : children) {
        made.push_back(std::make_unique<TControl>(nullptr));
        TControl& control = *made.back();
        control.SetVisible(c.visible);
        control.SetBounds(c.align == TAlign::alNone ? 3 : 0, c.align == TAlign::alNone ? 4 : 0, c.width, c.height);
        control.SetAlign(c.align);
        control.SetParent(&parent);
    }
    for (size_t i = 0; i < made.size(); ++i) {
        SCOPED_TRACE(children[i].name);
        EXPECT_EQ(made[i]->BoundsRect(), children[i].want);
        EXPECT_EQ(made[i]->Parent(), &parent);
    }

    // A new size lays them out again; showing the hidden one pushes the
    // others down.
    parent.SetBounds(0, 0, 300, 100);
    EXPECT_EQ(made[5]->BoundsRect(), Rect(30, 10, 260, 80));
    made[2]->SetVisible(true);
    EXPECT_EQ(made[2]->BoundsRect(), Rect(0, 10, 300, 25));
    EXPECT_EQ(made[3]->BoundsRect(), Rect(0, 25, 30, 80));

    // A child that goes leaves its place to the others.
    made[0].reset();
    EXPECT_EQ(parent.ControlCount(), 6);
    EXPECT_EQ(made[2]->BoundsRect(), Rect(0, 0, 300, 15));

    // A control cannot hold itself.
    TWinControl inner(nullptr);
    inner.SetParent(&parent);
    EXPECT_THROW(parent.SetParent(&inner), EComponentError);
    inner.SetParent(nullptr);
    EXPECT_EQ(parent.ControlCount(), 6);

    // A parent that goes lets go of its children, which stay alive.
    auto owner = std::make_unique<TWinControl>(nullptr);
    TControl orphan(nullptr);
    orphan.SetParent(owner.get());
    owner.reset();
    EXPECT_EQ(orphan.Parent(), nullptr);
}
