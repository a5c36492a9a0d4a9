#pragma once
// What a stretch of frames held for one parameter: how many frames carried it, the smallest and
// the largest value with the time of each, and their sum. Two aggregates of adjacent stretches
// combine into the aggregate of both, in any order and grouping, to the same bits: so a query
// that combines stored summaries gives exactly what the frames themselves give. That holds for
// the sum only because it is kept as a whole number of 2^-32 units (each value rounded to the
// nearest unit once, then added exactly), never as a running double.

#include <cmath>
#include <cstdint>

namespace orvella::archive {

__extension__ typedef __int128 Int128;

struct Aggregate {
    static constexpr int FractionBits = 32;
    static constexpr std::int64_t FractionMask = (std::int64_t{1} << FractionBits) - 1;

    std::int64_t Count = 0;
    double Min = 0;
    std::int64_t MinMs = 0;  // the earliest frame of the smallest value
    double Max = 0;
    std::int64_t MaxMs = 0;  // the earliest frame of the largest value
    // The sum is SumHigh * 2^32 + SumLow units of 2^-32; SumLow is 0 .. 2^32 - 1.
    std::int64_t SumHigh = 0;
    std::int64_t SumLow = 0;

    // A value of magnitude beyond 2^60 (no calibration gives one) counts as that bound in the
    // sum, which keeps the arithmetic defined.
    static Int128 Units(double value) {
        constexpr double Bound = 1152921504606846976.0;       // 2^60
        constexpr double Unit = 4294967296.0;                 // 2^FractionBits
        constexpr double Int64Bound = 9223372036854775808.0;  // 2^63
        const double clamped = value > Bound ? Bound : (value < -Bound ? -Bound : value);
        // Scaling by a power of two is exact, as ldexp is. Nearly every value fits 64 bits,
        // whose conversion is one instruction; a 128-bit one is a library call.
        const double units = std::nearbyint(clamped * Unit);
        if (units > -Int64Bound && units < Int64Bound)
            return static_cast<std::int64_t>(units);
        return static_cast<Int128>(units);
    }

    void AddUnits(Int128 units) {
        const Int128 low = static_cast<Int128>(SumLow) + (units & FractionMask);
        SumHigh += static_cast<std::int64_t>(units >> FractionBits) +
                   static_cast<std::int64_t>(low >> FractionBits);
        SumLow = static_cast<std::int64_t>(low & FractionMask);
    }

    void Add(double value, std::int64_t timeMs) {
        if (std::isnan(value))
            return;
        Take(value, timeMs, value, timeMs);
        ++Count;
        AddUnits(Units(value));
    }

    void Merge(const Aggregate& other) {
        if (other.Count == 0)
            return;
        Take(other.Min, other.MinMs, other.Max, other.MaxMs);
        Count += other.Count;
        const std::int64_t low = SumLow + other.SumLow;
        SumHigh += other.SumHigh + (low >> FractionBits);
        SumLow = low & FractionMask;
    }

    double Mean() const {
        if (Count == 0)
            return 0;
        const Int128 units = (static_cast<Int128>(SumHigh) << FractionBits) + SumLow;
        return std::ldexp(static_cast<double>(units), -FractionBits) / static_cast<double>(Count);
    }

    bool operator==(const Aggregate&) const = default;

private:
    void Take(double min, std::int64_t minMs, double max, std::int64_t maxMs) {
        if (Count == 0 || min < Min || (min == Min && minMs < MinMs)) {
            Min = min;
            MinMs = minMs;
        }
        if (Count == 0 || max > Max || (max == Max && maxMs < MaxMs)) {
            Max = max;
            MaxMs = maxMs;
        }
    }
};

}  // namespace orvella::archive
