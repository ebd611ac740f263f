// paint_probe.h - test objects for painting, effects, hit testing and the
// caret: a visual object that writes what it paints into the log of the
// recording canvas it paints on, an effect that counts its processing, and
// the registration these programs share (the core with its animations,
// the shapes and the test objects).
#pragma once

#include "tests/gui/core/fake_scene.h"
#include "tests/gui/core/recording_canvas.h"

#include <functional>
#include <string>

// Paints one line "Paint <Name> <absolute opacity>" into the log of the
// canvas it is painted on, and remembers that canvas's matrix.
class TPaintProbe : public TzfVisualObject {
public:
    explicit TPaintProbe(TComponent* AOwner) : TzfVisualObject(AOwner) {}

    // Run inside Paint, after the line is written.
    std::function<void()> OnPainted;
    TzfMatrix MatrixAtPaint = ZeroMatrix;
    int Painted = 0;

    void Paint() override;
};

// Covers its object grown by Grow on every side, with the object's picture
// placed Grow in from the corner; counts ProcessEffect and what it got.
class TCountingEffect : public TzfEffect {
public:
    explicit TCountingEffect(TComponent* AOwner, float AGrow = 5) : TzfEffect(AOwner), Grow(AGrow) {}

    float Grow;
    int Processed = 0;
    float LastData = 0;
    std::int32_t LastWidth = 0;
    std::int32_t LastHeight = 0;

    void MakeDisablePaint(bool AValue) { SetDisablePaint(AValue); }
    void MakeAfterPaint(bool AValue) { SetAfterPaint(AValue); }

    TzfRect GetRect(const TzfRect& R) override;
    TzfPoint GetOffset() override { return zfPoint(Grow, Grow); }
    void ProcessEffect(TzfCanvas& ACanvas, TzfBitmap& ABitmap, float AData) override;
};

// Registers the framework's classes, the core with its animations, the
// shapes and the probes once, and installs the test canvas and codec
// classes for the program's life.
void EnsurePaintClasses();

// The log lines that start with one of the prefixes, in order.
std::vector<std::string> LinesOf(const std::vector<std::string>& ALog, std::initializer_list<const char*> APrefixes);
