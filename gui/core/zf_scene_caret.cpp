// zf_scene_caret.cpp - the text caret of a visual object: a thin rectangle
// child that the text editors move, resize, colour, show and hide, and
// that blinks through a float animation on its opacity when the scene host
// asks for animated carets.
//
// The rectangle is the controls library's shape, which the core reaches by
// its registered class name and its published brushes, as it reaches the
// other classes of later units. Without that class registered there is no
// caret, and every caret operation does nothing.

#include "gui/core/zf_scene_visual.h"

#include "gui/core/zf_ani.h"
#include "gui/core/zf_scene_intf.h"
#include "gui/core/zf_scene_paint.h"

#include <cmath>

namespace {

constexpr TzfColor kCaretColor = 0xFF0000FFu;

// The shape's brush published under AName; nullptr when it has none.
TzfBrush* BrushOf(TzfVisualObject& AShape, WideStringView AName)
{
    const auto value = GetPropValue(AShape, AName);
    TObject* const* object = value ? std::get_if<TObject*>(&*value) : nullptr;
    return object ? dynamic_cast<TzfBrush*>(*object) : nullptr;
}

// To a whole number, halves to the even neighbour, staying a float so that
// no value is out of any range.
float RoundToWhole(float AValue) { return std::nearbyint(AValue); }

} // namespace

void TzfVisualObject::CreateCaret()
{
    if (FCaret) return;
    const TClassInfo* shape = ClassRegistry().FindClass(u"TzfRectangle");
    if (!shape) return;
    TComponent* made = shape->Create(this);
    auto* caret = dynamic_cast<TzfVisualObject*>(made);
    if (!caret) {
        delete made;
        return;
    }
    caret->SetWidth(3);
    caret->SetHeight(20);
    caret->SetStored(false);
    caret->SetHitTest(false);
    caret->SetLocked(true);
    if (TzfBrush* fill = BrushOf(*caret, u"Fill")) {
        fill->SetStyle(TzfBrushStyle::zfBrushSolid);
        fill->SetSolidColor(kCaretColor);
    }
    if (TzfBrush* stroke = BrushOf(*caret, u"Stroke")) stroke->SetStyle(TzfBrushStyle::zfBrushNone);
    // Hidden before it joins, so that joining asks for no redraw.
    caret->SetVisible(false);
    caret->SetParent(this);
    FCaret = caret;

    IzfScene* scene = GetScene();
    if (!scene || !scene->GetAnimatedCaret()) return;
    auto* blink = new TzfFloatAnimation(this);
    blink->SetBindingName(u"caret");
    blink->SetPropertyName(u"Opacity");
    blink->SetStartValue(1);
    blink->SetStopValue(0);
    blink->SetDuration(0.1f);
    blink->SetAutoReverse(true);
    blink->SetLoop(true);
    blink->SetParent(caret);
    FCaretAnimation = blink;
}

void TzfVisualObject::ShowCaret()
{
    CreateCaret();
    if (!FCaret) return;
    FCaret->SetVisible(true);
    if (FCaretAnimation && !FCaretAnimation->Running()) {
        // A blink that ended while running back would start over from
        // its stop value: a caret just shown would be invisible.
        FCaretAnimation->SetInverse(false);
        FCaretAnimation->Start();
    }
}

// A blink running on a hidden caret ends by itself at the next tick of the
// animation timer.
void TzfVisualObject::HideCaret()
{
    if (FCaret) FCaret->SetVisible(false);
}

void TzfVisualObject::SetCaretPos(const TzfPoint& P)
{
    CreateCaret();
    if (FCaret) FCaret->Position()->SetPoint(zfPoint(RoundToWhole(P.x), RoundToWhole(P.y)));
}

void TzfVisualObject::SetCaretSize(const TzfPoint& P)
{
    CreateCaret();
    if (!FCaret) return;
    FCaret->SetWidth(P.x);
    FCaret->SetHeight(P.y);
}

void TzfVisualObject::SetCaretColor(TzfColor AColor)
{
    CreateCaret();
    if (!FCaret) return;
    if (TzfBrush* fill = BrushOf(*FCaret, u"Fill")) {
        fill->SetStyle(TzfBrushStyle::zfBrushSolid);
        fill->SetSolidColor(AColor);
    }
}
