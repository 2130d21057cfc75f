#pragma once
// Stored numbers come from a file anyone can edit: the game counts with them only through these, so
// a value out of range, a fraction, a NaN or an infinity becomes "none" rather than a cast or a sum
// that overflows.
#include <limits>
#include <optional>

namespace engine {

// The whole number `v` holds when it is one from `lo` to `hi` (-0 counts as 0); none otherwise.
constexpr std::optional<int> WholeNumberIn(float v, int lo, int hi) {
    // Compared as doubles, which hold every int and every float exactly; a NaN fails both.
    const double d = static_cast<double>(v);
    if (!(d >= static_cast<double>(lo) && d <= static_cast<double>(hi))) return std::nullopt;
    const int whole = static_cast<int>(v);
    if (static_cast<double>(whole) != d) return std::nullopt;
    return whole;
}

// `v` when it lies from `lo` to `hi`; none otherwise.
constexpr std::optional<int> IntIn(int v, int lo, int hi) {
    if (v < lo || v > hi) return std::nullopt;
    return v;
}

// A running count moved on by `by` (0 or more): past the largest int it starts again from 0, which
// keeps its parity (the largest int is odd, the true next count even) and never overflows.
constexpr int CountOn(int count, int by) {
    if (by <= 0) return count;
    constexpr int kMax = std::numeric_limits<int>::max();
    if (count > kMax - by) return by - (kMax - count) - 1;
    return count + by;
}

}  // namespace engine
