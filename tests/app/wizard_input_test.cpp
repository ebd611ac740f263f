// The wizard's rule for presses, away from any window: which press reaches
// the page, which waits for the work, which is dropped.

#include "app/Wizard_input.h"

#include <gtest/gtest.h>

namespace {

THeldPress Press(std::uint32_t AMessage) { return THeldPress { AMessage, 0, 0, -1 }; }

} // namespace

TEST(WizardInputGate, APressReachesOnlyAPageDrawnBeforeIt)
{
    struct Case {
        const char* name;
        int drawnPage;        // -1: nothing drawn yet
        std::uint32_t drawnAt;
        int shownPage;
        std::uint32_t pressedAt;
        TInputKind kind;
        TInputVerdict verdict;
    };
    const Case cases[] = {
        {"before the first frame", -1, 0, 0, 100, TInputKind::Press, TInputVerdict::Drop},
        {"on the page drawn", 0, 100, 0, 150, TInputKind::Press, TInputVerdict::Take},
        {"in the tick of the frame", 0, 100, 0, 100, TInputKind::Press, TInputVerdict::Take},
        {"made before the frame, handled after", 1, 100, 1, 99, TInputKind::Press, TInputVerdict::Drop},
        {"the next page shown, not drawn yet", 0, 100, 1, 150, TInputKind::Press, TInputVerdict::Drop},
        {"the tick count wrapped", 0, 0xFFFFFFF0u, 0, 5, TInputKind::Press, TInputVerdict::Take},
        {"the way out, before any frame", -1, 0, 0, 100, TInputKind::WayOut, TInputVerdict::Take},
        {"a pointer move, before any frame", -1, 0, 0, 100, TInputKind::Passive, TInputVerdict::Take},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TWizardInputGate gate;
        if (c.drawnPage >= 0) gate.PageDrawn(c.drawnPage, c.drawnAt);
        EXPECT_EQ(gate.Arrive(c.kind, c.shownPage, c.pressedAt, Press(1)), c.verdict);
        EXPECT_FALSE(gate.HasHeld());
    }
}

TEST(WizardInputGate, PressesWaitForTheWorkAndReachOnlyThePageTheyWereMadeOn)
{
    // Two presses during the search behind the welcome page: both wait; the
    // first goes on, and once it has brought the target page the second is
    // dropped.
    TWizardInputGate gate;
    gate.PageDrawn(0, 10);
    gate.BeginWork();
    EXPECT_EQ(gate.Arrive(TInputKind::Press, 0, 20, Press(1)), TInputVerdict::Hold);
    EXPECT_EQ(gate.Arrive(TInputKind::WayOut, 0, 21, Press(9)), TInputVerdict::Take) << "the way out never waits";
    EXPECT_EQ(gate.Arrive(TInputKind::Press, 0, 22, Press(2)), TInputVerdict::Hold);
    EXPECT_FALSE(gate.NextHeld(0)) << "nothing is handed on while the wizard works";
    gate.BeginWork(); // a work inside the work
    EXPECT_FALSE(gate.EndWork()) << "the outer work still runs";
    EXPECT_TRUE(gate.EndWork()) << "presses wait";
    const auto first = gate.NextHeld(0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Message, 1u);
    // The first press entered step 1: the target page is shown.
    EXPECT_FALSE(gate.NextHeld(1)) << "the second press was made on the welcome page";
    EXPECT_FALSE(gate.HasHeld());

    // A press while some wait keeps its place behind them.
    gate.PageDrawn(1, 30);
    gate.BeginWork();
    EXPECT_EQ(gate.Arrive(TInputKind::Press, 1, 40, Press(3)), TInputVerdict::Hold);
    EXPECT_TRUE(gate.EndWork());
    EXPECT_EQ(gate.Arrive(TInputKind::Press, 1, 41, Press(4)), TInputVerdict::Hold);
    EXPECT_EQ(gate.NextHeld(1)->Message, 3u);
    EXPECT_EQ(gate.NextHeld(1)->Message, 4u);
    EXPECT_EQ(gate.Arrive(TInputKind::Press, 1, 42, Press(5)), TInputVerdict::Take);

    // However long the work, only so many presses wait.
    gate.BeginWork();
    for (std::size_t i = 0; i < TWizardInputGate::kMaxHeld; ++i)
        EXPECT_EQ(gate.Arrive(TInputKind::Press, 1, 50, Press(6)), TInputVerdict::Hold);
    EXPECT_EQ(gate.Arrive(TInputKind::Press, 1, 50, Press(7)), TInputVerdict::Drop);
}
