// paint_probe.cpp - the painting probes and their registration.

#include "tests/gui/core/paint_probe.h"

#include "gui/controls/zf_effects.h"
#include "gui/controls/zf_objects.h"
#include "gui/core/zf_ani.h"
#include "tests/gui/core/test_registry.h"

// Test doubles that record what painting did to them. The probe counts each Paint but writes its
// line and keeps the matrix only when its canvas is a recording one; the effect keeps the
// arguments of its latest processing. Tests register through EnsurePaintClasses first, then filter
// the canvas log with LinesOf.
void TPaintProbe::Paint()
{
    ++Painted;
    if (auto* canvas = dynamic_cast<TRecordingCanvas*>(GetCanvas())) {
        canvas->Log.push_back("Paint " + WideToUtf8(Name()) + " " + Num(GetAbsoluteOpacity()));
        MatrixAtPaint = canvas->Matrix();
    }
    if (OnPainted) OnPainted();
}

TzfRect TCountingEffect::GetRect(const TzfRect& R)
{
    // With Grow 5, (0,0,100,50) becomes (-5,-5,105,55).
    return zfRect(R.left - Grow, R.top - Grow, R.right + Grow, R.bottom + Grow);
}

void TCountingEffect::ProcessEffect(TzfCanvas&, TzfBitmap& ABitmap, float AData)
{
    ++Processed;
    LastData = AData;
    LastWidth = ABitmap.Width();
    LastHeight = ABitmap.Height();
}

void EnsurePaintClasses()
{
    static TUseTestClasses classes;
    EnsureRegisteredOnce([](TClassRegistry& r) {
        RegisterZfAni(r);
        RegisterZfShapes(r);
        RegisterZfEffects(r);
        r.AddClass<TPaintProbe, TzfVisualObject>(u"TPaintProbe");
        r.AddClass<TCountingEffect, TzfEffect>(u"TCountingEffect");
    });
}

std::vector<std::string> LinesOf(const std::vector<std::string>& ALog, std::initializer_list<const char*> APrefixes)
{
    std::vector<std::string> found;
    for (const std::string& line : ALog)
        for (const char* prefix : APrefixes)
            if (line.rfind(prefix, 0) == 0) {
                found.push_back(line);
                // Stops at the first match, so a line that fits two prefixes is listed once.
                break;
            }
    return found;
}
