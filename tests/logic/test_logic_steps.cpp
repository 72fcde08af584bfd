// The control-logic steps called directly, on the same case tables that the
// plug-in tests drive through the host.

#include <gtest/gtest.h>

#include "blocks/logic/flags.hpp"
#include "blocks/logic/gates.hpp"
#include "blocks/logic/phase.hpp"
#include "blocks/logic/ramp.hpp"
#include "blocks/logic/reset.hpp"
#include "blocks/logic/switchover.hpp"
#include "blocks/logic/timer.hpp"
#include "blocks/logic/timers_own_state.hpp"
#include "logic_cases.hpp"

namespace {

using namespace logic_cases;

// Wraps a step as the frame calls it: every port present, outputs primed with a
// marker so that an output the step forgets to write shows.
template <typename Call>
Stepper direct(std::size_t inputs, std::size_t outputs, Call call) {
    // Captures by value, so the Stepper keeps the call and both counts after direct returns. Each
    // call also checks that a case row has as many inputs as the step expects.
    return [=](const Values& in) {
        EXPECT_EQ(in.size(), inputs);
        // Outputs start at -12345.0, so an output the step never writes keeps that value and fails
        // the comparison.
        Values out(outputs, -12345.0);
        call(in.data(), out.data());
        return out;
    };
}

// Inputs and outputs map one to one, in order, onto the step's eleven input and six output
// pointers.
const Stepper phase = direct(11, 6, [](const double* u, double* y) {
    blocks::phaseSelection(&u[0], &u[1], &u[2], &u[3], &u[4], &u[5], &u[6], &u[7], &u[8], &u[9], &u[10],
                           &y[0], &y[1], &y[2], &y[3], &y[4], &y[5]);
});

TEST(LogicSteps, PhaseSelection) {
    checkCases(phase, phaseCases());
    checkRuns(phase, phaseRuns());
}

TEST(LogicSteps, TargetPressureRamp) {
    const Stepper ramp = direct(10, 4, [](const double* u, double* y) {
        blocks::Selmarn(&u[0], &u[1], &u[2], &u[3], &u[4], &u[5], &u[6], &u[7], &u[8], &u[9], &y[0], &y[1],
                        &y[2], &y[3]);
    });
    checkCases(ramp, rampCases());
    checkRuns(ramp, rampRuns());
}

TEST(LogicSteps, SwitchOverStages) {
    checkCases(direct(11, 3,
                      [](const double* u, double* y) {
                          // The table has eleven columns like the plug-in's frame, but the step is
                          // given only columns 0, 1, 4, 7, 8 and 10; the others are ignored here.
                          blocks::Quenmar(&u[0], &u[1], &u[4], &u[7], &u[8], &u[10], &y[0], &y[1], &y[2]);
                      }),
               switchOverGateCases());
    // Column 0 of the three is not passed to the step.
    checkCases(direct(3, 1, [](const double* u, double* y) { blocks::Tirvallo1(&u[1], &u[2], &y[0]); }),
               switchOverStage1Cases());
    const Stepper stage2 = direct(8, 1, [](const double* u, double* y) {
        // Column 3 is skipped, so only seven of the eight columns reach the step.
        blocks::Tirvallo2(&u[0], &u[1], &u[2], &u[4], &u[5], &u[6], &u[7], &y[0]);
    });
    checkCases(stage2, switchOverStage2Cases());
    checkRuns(stage2, switchOverStage2Runs());
    const Stepper stage3 = direct(7, 3, [](const double* u, double* y) {
        blocks::Tirvallo3(&u[0], &u[1], &u[2], &u[3], &u[4], &u[5], &u[6], &y[0], &y[1], &y[2]);
    });
    checkCases(stage3, switchOverStage3Cases());
    checkRuns(stage3, switchOverStage3Runs());
}

TEST(LogicSteps, DeadTimeTimer) {
    const Stepper timer = direct(9, 5, [](const double* u, double* y) {
        blocks::Nexilo(&u[0], &u[1], &u[2], &u[3], &u[4], &u[5], &u[6], &u[7], &u[8], &y[0], &y[1], &y[2],
                       &y[3], &y[4]);
    });
    checkCases(timer, deadTimeCases());
    checkRuns(timer, deadTimeRuns());
}

TEST(LogicSteps, ResetTriggerAndOverride) {
    const Stepper trigger = direct(6, 3, [](const double* u, double* y) {
        blocks::Varnesk(&u[0], &u[1], &u[2], &u[3], &u[4], &u[5], &y[0], &y[1], &y[2]);
    });
    checkCases(trigger, resetTriggerCases());
    checkRuns(trigger, resetTriggerRuns());
    checkCases(direct(2, 2, [](const double* u, double* y) { blocks::Fulmira(&u[0], &u[1], &y[0], &y[1]); }),
               tankResetOverrideCases());
}

TEST(LogicSteps, SelectionStagesAndGates) {
    // Of six columns, only column 1 reaches the step.
    checkCases(direct(6, 1, [](const double* u, double* y) { blocks::selectionStage(&u[1], &y[0]); }),
               selectionStageCases());
    checkCases(direct(2, 2, [](const double* u, double* y) { blocks::Gastrevo(&u[0], &u[1], &y[0], &y[1]); }),
               outputStorageCases());
    checkCases(direct(3, 3,
                      [](const double* u, double* y) {
                          blocks::Belquan(&u[0], &u[1], &u[2], &y[0], &y[1], &y[2]);
                      }),
               tankOutletGateCases());
    checkCases(direct(2, 1, [](const double* u, double* y) { blocks::Hiloran(&u[0], &u[1], &y[0]); }),
               outletGateCases());
    checkCases(direct(2, 1, [](const double* u, double* y) { blocks::Ivrenko(&u[0], &u[1], &y[0]); }),
               checkGateCases());
}

TEST(LogicSteps, InequalityFlagsAndLocks) {
    const Stepper flag = direct(2, 2, [](const double* u, double* y) {
        blocks::inequalityFlag(&u[0], &u[1], &y[0], &y[1]);
    });
    checkCases(flag, inequalityFlagCases());
    checkRuns(flag, inequalityFlagRuns());
    checkCases(direct(2, 1, [](const double* u, double* y) { blocks::lock(&u[0], &u[1], &y[0]); }), lockCases());
}

// The stored states come in after the inputs; the next values the step leaves for
// the update go out after the outputs. rtb starts with a marker, so that a next
// value the step forgets, or a read of a stale one, shows.
TEST(LogicSteps, BlocksWithOwnStates) {
    // Same marker as direct, so a slot the step leaves untouched fails the comparison the same
    // way.
    constexpr double marker = -12345.0;
    // Ulmoris: the update stores output 1.
    const Stepper gate = direct(8, 3, [](const double* u, double* y) {
        // The stored state comes from column 7 into a writable copy that the step may change.
        double rtdw[1] = {u[7]};
        blocks::Ulmoris(&u[2], &u[4], &u[5], &y[0], &y[1], rtdw);
        // Output 1 is copied to the third output as the value the update would store.
        y[2] = y[1];
    });
    checkCases(gate, compressorGateCases());
    checkRuns(gate, compressorGateRuns());

    const Stepper latchTimer = direct(6, 4, [](const double* u, double* y) {
        const double rtdw[2] = {u[4], u[5]};
        // rtb is where the step leaves the next states. Both slots are appended after the outputs,
        // so a slot left at the marker fails.
        double rtb[2] = {marker, marker};
        blocks::Wendrel(&u[0], &u[1], &u[2], &u[3], &y[0], &y[1], rtb, rtdw);
        y[2] = rtb[0];
        y[3] = rtb[1];
    });
    checkCases(latchTimer, resetLatchTimerCases());
    checkRuns(latchTimer, resetLatchTimerRuns());

    const Stepper resetTimer = direct(6, 2, [](const double* u, double* y) {
        // Column 5 is the stored state; the five columns before it are the step's inputs.
        const double rtdw[1] = {u[5]};
        double rtb[1] = {marker};
        blocks::Xantiro(&u[0], &u[1], &u[2], &u[3], &u[4], &y[0], rtb, rtdw);
        y[1] = rtb[0];
    });
    checkCases(resetTimer, tankResetTimerCases());
    checkRuns(resetTimer, tankResetTimerRuns());

    // Yselmo at a hit of its slow rate: the held copy is the stored latch.
    checkCases(direct(5, 2,
                      [](const double* u, double* y) {
                          // rtb[0] holds the stored latch from column 4, while rtb[1] starts at
                          // the marker and is checked as the held copy.
                          double rtb[2] = {u[4], marker};
                          // Column 3 is passed by value as the time, ahead of the three input
                          // pointers.
                          blocks::Yselmo(u[3], &u[0], &u[1], &u[2], &y[0], rtb);
                          y[1] = rtb[1];
                      }),
               fuellingTriggerCases());
}

}  // namespace
