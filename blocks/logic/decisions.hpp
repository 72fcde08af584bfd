#pragma once

// Small decisions that many logic blocks share. Flags are exact doubles:
// a NaN flag equals neither 0.0 nor 1.0, and -0.0 counts as 0.0.
namespace blocks::logic {

constexpr bool isSet(double flag) { return flag == 1.0; }
constexpr bool isClear(double flag) { return flag == 0.0; }

constexpr double asFlag(bool on) { return on ? 1.0 : 0.0; }

// The value, or 0.0 while it is blocked.
constexpr double passUnless(bool blocked, double value) { return blocked ? 0.0 : value; }

// The value while the gate is open, else 0.0.
constexpr double passWhile(bool open, double value) { return open ? value : 0.0; }

// 1.0 while forced, else the value.
constexpr double forceOneIf(bool forced, double value) { return forced ? 1.0 : value; }

}  // namespace blocks::logic
