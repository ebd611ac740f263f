// Wizard_input.h - the wizard's one rule for the user's presses: a press is
// taken for the page the user sees, when the wizard can act on it.
//
// The wizard's own work lets messages through: entering a step, the search
// for the installations, the folder dialog and the check of the folder
// chosen there, the look for databases already in the target, the
// installation. A press handled in there would act on a page the work is
// about to change, or on a page that is not on the screen yet: it would
// enter a step inside another, read the target page while the confirmation
// page is prepared, or confirm a page nobody has seen. So:
//  - the way out (the cancel button; the close request and the exit
//    question do not come through here) is always taken;
//  - a press made before the page shown now was drawn never reaches it;
//  - a press made while the wizard works is held, and handed on once the
//    work has ended, when the page it was made on is still the one shown:
//    a short wait on a page the user sees loses no press, and a work that
//    moved on to another page drops the presses made for the old one.
// Platform-free; the window feeds it its messages and frames.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>

enum class TInputKind {
    Passive, // a pointer move, a focus change: nothing acts on it
    Press,   // a key, a character, a mouse button, the wheel
    WayOut,  // a click, or Space or Enter, on the cancel button
};

enum class TInputVerdict { Take, Hold, Drop };

// One press as the window received it.
struct THeldPress {
    std::uint32_t Message = 0;
    std::uintptr_t WParam = 0;
    std::intptr_t LParam = 0;
    int ForPage = -1; // the page it was made on
};

class TWizardInputGate {
public:
    // At most this many presses wait; a hand holding a key down through a
    // long installation adds nothing beyond.
    static constexpr std::size_t kMaxHeld = 64;

    // The wizard's work begins and ends; works nest.
    void BeginWork() { ++FWork; }
    // True when the outermost work ended with presses waiting to be handed
    // on (NextHeld).
    bool EndWork();
    bool Working() const { return FWork > 0; }

    // A frame showing APage was put on the screen at ATime (milliseconds of
    // the platform's tick count).
    void PageDrawn(int APage, std::uint32_t ATime);
    int DrawnPage() const { return FDrawnPage; }

    // A press of AKind made at ATime arrives while AShownPage is shown; a
    // held one is kept (APress with the page it was made for).
    TInputVerdict Arrive(TInputKind AKind, int AShownPage, std::uint32_t ATime, THeldPress APress);
    // The next held press to hand on while AShownPage is shown, those made
    // for another page dropped on the way; none while the wizard works.
    std::optional<THeldPress> NextHeld(int AShownPage);
    bool HasHeld() const { return !FHeld.empty(); }

private:
    int FWork = 0;
    int FDrawnPage = -1;
    std::uint32_t FDrawnAt = 0;
    std::deque<THeldPress> FHeld;
};
