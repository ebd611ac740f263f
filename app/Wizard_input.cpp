// Wizard_input.cpp - the wizard's rule for the user's presses.

#include "app/Wizard_input.h"

bool TWizardInputGate::EndWork()
{
    if (FWork > 0) --FWork;
    return FWork == 0 && !FHeld.empty();
}

void TWizardInputGate::PageDrawn(int APage, std::uint32_t ATime)
{
    // The first frame of a page is when the user can first see it; later
    // frames of the same page change nothing of that.
    if (APage == FDrawnPage) return;
    FDrawnPage = APage;
    FDrawnAt = ATime;
}

TInputVerdict TWizardInputGate::Arrive(TInputKind AKind, int AShownPage, std::uint32_t ATime, THeldPress APress)
{
    if (AKind != TInputKind::Press) return TInputVerdict::Take;
    // Made on the page shown now only when that page was on the screen
    // before the press: a press queued behind the one that switched pages
    // comes before the new page's frame, and one made in the tick of the
    // frame counts as seen. The tick count wraps: the difference decides.
    const bool seen = FDrawnPage >= 0 && FDrawnPage == AShownPage
        && static_cast<std::int32_t>(ATime - FDrawnAt) >= 0;
    if (!seen) return TInputVerdict::Drop;
    // Presses keep their order: while some wait, a later one waits behind
    // them.
    if (FWork == 0 && FHeld.empty()) return TInputVerdict::Take;
    if (FHeld.size() >= kMaxHeld) return TInputVerdict::Drop;
    APress.ForPage = AShownPage;
    FHeld.push_back(APress);
    return TInputVerdict::Hold;
}

std::optional<THeldPress> TWizardInputGate::NextHeld(int AShownPage)
{
    while (FWork == 0 && !FHeld.empty()) {
        const THeldPress press = FHeld.front();
        FHeld.pop_front();
        if (press.ForPage == AShownPage) return press;
    }
    return std::nullopt;
}
