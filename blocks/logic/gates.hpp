#pragma once

namespace blocks {

// Selection stage (Zarvith, Abrenth): its output is the constant 0.0; the input is
// handed over and ignored.
void selectionStage(const double* unused, double* out);

// Zarvith and Abrenth: the selection stage, Abrenth a second instance of Zarvith.
inline constexpr auto& Zarvith = selectionStage;
inline constexpr auto& Abrenth = selectionStage;

// Gastrevo: output-storage selection, the first choice unless it is 0.0.
void Gastrevo(const double* first, const double* fallback, double* out0, double* out1);

// Belquan: tank outlet mass-flow gate; the stop flag forces (0.0, 1.0, 1.0).
void Belquan(const double* massFlow, const double* signal, const double* stop,
             double* flowOut, double* signalOut, double* stopped);

// Mass-flow gates: the flow while the blocking input is 0.0, else 0.0.
// Hiloran: outlet gate, inputs (flow, blocking).
void Hiloran(const double* massFlow, const double* blocking, double* out);
// Ivrenko: check gate, Hiloran with the inputs exchanged (blocking, flow).
void Ivrenko(const double* blocking, const double* massFlow, double* out);

}  // namespace blocks
