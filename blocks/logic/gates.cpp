/*
 * Gate steps built on the shared flag decisions: a selection stage that always writes 0.0, a
 * first-or-fallback choice written to two outputs, a stop-forced outlet gate, and a plain blocking
 * gate that Ivrenko reaches by reordering its arguments for Hiloran.
 */
#include "blocks/logic/gates.hpp"

#include "blocks/logic/decisions.hpp"

namespace blocks {

using namespace logic;

void selectionStage(const double* /*unused*/, double* out) { *out = 0.0; }

void Gastrevo(const double* first, const double* fallback, double* out0, double* out1) {
    const double u0 = *first;
    // A NaN first choice is not clear, so it passes through; -0.0 counts as clear and takes the
    // fallback.
    const double v = isClear(u0) ? *fallback : u0;
    *out0 = v;
    *out1 = v;
}

void Belquan(const double* massFlow, const double* signal, const double* stop,
             double* flowOut, double* signalOut, double* stopped) {
    const bool forced = isSet(*stop);
    const double flow = *massFlow;
    const double s = *signal;
    const double indicator = asFlag(forced);
    *stopped = indicator;
    *signalOut = forceOneIf(forced, s);
    *flowOut = passWhile(isClear(indicator), flow);
}

void Hiloran(const double* massFlow, const double* blocking, double* out) {
    *out = passWhile(isClear(*blocking), *massFlow);
}

void Ivrenko(const double* blocking, const double* massFlow, double* out) {
    Hiloran(massFlow, blocking, out);
}

}  // namespace blocks
