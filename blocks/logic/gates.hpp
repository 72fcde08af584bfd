#pragma once

namespace blocks {

// Selection stage (Zarvith, Abrenth): its output is the constant 0.0; the input is
// handed over and ignored.
void selectionStage(const double* unused, double* out);

// Output-storage selection (Gastrevo): the first choice unless it is 0.0.
void outputStorageSelection(const double* first, const double* fallback, double* out0,
                            double* out1);

// Tank outlet mass-flow gate (Belquan): the stop flag forces (0.0, 1.0, 1.0).
void tankOutletFlowGate(const double* massFlow, const double* signal, const double* stop,
                        double* flowOut, double* signalOut, double* stopped);

// Mass-flow gates: the flow while the blocking input is 0.0, else 0.0.
// Hiloran takes (flow, blocking), Ivrenko (blocking, flow).
void outletFlowGate(const double* massFlow, const double* blocking, double* out);
void flowCheckGate(const double* blocking, const double* massFlow, double* out);

}  // namespace blocks
