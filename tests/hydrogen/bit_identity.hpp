#pragma once
// Helpers of the bit-for-bit comparisons.
#include <bit>
#include <cstdint>

inline bool sameBits(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// Fixed-seed xorshift: the same pseudo-random states on every run.
class StateSampler {
public:
    explicit StateSampler(std::uint64_t seed) : state_(seed) {}
    double uniform(double lo, double hi) {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 7;
        state_ ^= state_ << 17;
        return lo + (hi - lo) * static_cast<double>(state_ >> 11) * 0x1.0p-53;
    }

private:
    std::uint64_t state_;
};
