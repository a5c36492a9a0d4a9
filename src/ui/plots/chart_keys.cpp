/*
 * Turns rows placed at keys into what a chart draws: the bar extent in each pixel column, the row
 * nearest a key, the width of one row's slot, a line broken at long pauses, round UTC tick steps
 * and their positions, statistics over the view and the key bounds. Every function is free and
 * keeps no state. Rows are matched to keys by index and returned counted from 1. Most functions
 * skip a row whose key or value is not finite instead of treating it as zero. BreakLineAtGaps
 * relies on LineGapThreshold, which relies on RowSlotWidth, so the gap rule follows the median
 * spacing of the points.
 */
#include "ui/plots/chart_keys.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace orvella::ui {

std::vector<std::optional<ColumnExtent>> ReduceKeyedBars(std::span<const double> keys,
                                                         std::span<const double> values,
                                                         double base, double lower, double upper,
                                                         int pixelColumns) {
    // One slot per pixel column, all nullopt at first; a negative pixelColumns gives none, and an
    // empty or inverted key range returns the slots all empty.
    std::vector<std::optional<ColumnExtent>> columns(
        static_cast<std::size_t>(std::max(0, pixelColumns)));
    if (columns.empty() || !(upper > lower))
        return columns;
    // Example: lower 0 and upper 10 over 100 columns give 10 columns per key, so key 3.25 lands in
    // column 32; a key exactly at upper gives column 100, which the range check below drops.
    const double columnsPerKey = pixelColumns / (upper - lower);
    const std::size_t rows = std::min(keys.size(), values.size());
    // Every row is visited, so the keys need not be sorted; keys and values are paired only up to
    // the shorter span.
    for (std::size_t i = 0; i < rows; ++i) {
        if (!std::isfinite(keys[i]) || !std::isfinite(values[i]))
            continue;
        const double column = std::floor((keys[i] - lower) * columnsPerKey);
        if (!(column >= 0 && column < pixelColumns))
            continue;
        WidenColumn(columns[static_cast<std::size_t>(column)], base, values[i]);
    }
    return columns;
}

int NearestRow(std::span<const double> keys, std::span<const double> values, double key) {
    int nearest = 0;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < keys.size(); ++i) {
        // An empty values span lets the key alone decide; otherwise a row with no measurement is
        // never chosen, so a click over a gap goes to the nearest measured row.
        if (!std::isfinite(keys[i]) || (!values.empty() && !std::isfinite(values[i])))
            continue;
        const double distance = std::abs(keys[i] - key);
        // Strict less-than keeps the lower row on a tie: key 2.5 between rows at 2 and 3 gives the
        // row at 2.
        if (distance < bestDistance) {
            bestDistance = distance;
            nearest = static_cast<int>(i) + 1;
        }
    }
    return nearest;
}

double RowSlotWidth(std::span<const double> keys) {
    std::vector<double> sorted;
    sorted.reserve(keys.size());
    for (const double key : keys) {
        if (std::isfinite(key))
            sorted.push_back(key);
    }
    std::sort(sorted.begin(), sorted.end());
    std::vector<double> gaps;
    for (std::size_t i = 1; i < sorted.size(); ++i) {
        // Equal keys add no zero gap, so duplicate keys do not shrink the slot.
        if (sorted[i] > sorted[i - 1])
            gaps.push_back(sorted[i] - sorted[i - 1]);
    }
    if (gaps.empty())
        return 1.0;
    // For an even count this takes the upper median: keys 0, 1, 2, 3, 100 give gaps 1, 1, 1, 97,
    // and index 2 picks 1, so one long pause does not widen the slot.
    const auto middle = gaps.begin() + static_cast<std::ptrdiff_t>(gaps.size() / 2);
    std::nth_element(gaps.begin(), middle, gaps.end());
    return *middle;
}

double LineGapThreshold(std::span<const double> pointKeys) {
    return GapSpacings * RowSlotWidth(pointKeys);
}

void BreakLineAtGaps(std::vector<double>& keys, std::vector<double>& values) {
    if (keys.size() < 2)
        return;
    // Example: keys 0, 1, 2, 50 have a median gap of 1 and so a threshold of 10; a NaN point is
    // inserted at key 26, between 2 and 50.
    const double threshold = LineGapThreshold(keys);
    std::vector<double> brokenKeys;
    std::vector<double> brokenValues;
    brokenKeys.reserve(keys.size());
    brokenValues.reserve(values.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (i > 0 && keys[i] - keys[i - 1] > threshold) {
            // The break sits halfway, so the keys stay ascending.
            brokenKeys.push_back((keys[i] + keys[i - 1]) / 2);
            brokenValues.push_back(std::numeric_limits<double>::quiet_NaN());
        }
        brokenKeys.push_back(keys[i]);
        brokenValues.push_back(values[i]);
    }
    keys = std::move(brokenKeys);
    values = std::move(brokenValues);
}

double TimeTickStep(double span, double axisPixels, double labelPixels) {
    constexpr std::array<double, 20> Steps = {1,     2,     5,     10,    15,     30,    60,
                                              120,   300,   600,   900,   1800,   3600,  7200,
                                              10800, 21600, 43200, 86400, 172800, 604800};
    // Without a positive span or axis width, the smallest step is returned.
    if (!(span > 0) || !(axisPixels > 0))
        return Steps.front();
    const double pixelsPerSecond = axisPixels / span;
    for (const double step : Steps) {
        // Example: an hour over 600 pixels is 1/6 pixel per second; with labels 60 pixels wide,
        // 300 s gives only 50 pixels, so 600 s (ten minutes) is chosen.
        if (step * pixelsPerSecond >= labelPixels)
            return step;
    }
    // Beyond a week: whole weeks.
    return Steps.back() * std::ceil(labelPixels / (Steps.back() * pixelsPerSecond));
}

std::vector<double> TimeTicks(double lower, double upper, double step) {
    std::vector<double> ticks;
    if (!(step > 0) || !(upper >= lower) || !std::isfinite(lower) || !std::isfinite(upper))
        return ticks;
    // Starts at the first multiple of step at or above lower: lower 125 with step 60 gives 180,
    // 240 and so on, up to and including upper.
    for (double tick = std::ceil(lower / step) * step; tick <= upper; tick += step)
        ticks.push_back(tick);
    return ticks;
}

ViewStatistics StatisticsInView(std::span<const double> keys, std::span<const double> values,
                                double lower, double upper) {
    ViewStatistics statistics;
    double sum = 0;
    const std::size_t rows = std::min(keys.size(), values.size());
    for (std::size_t i = 0; i < rows; ++i) {
        const double value = values[i];
        // The range includes both ends; a NaN key fails the comparison and is skipped like a
        // missing value.
        if (!std::isfinite(value) || !(keys[i] >= lower && keys[i] <= upper))
            continue;
        const int row = static_cast<int>(i) + 1;
        // Strict comparisons keep the first row that reaches the least or greatest value, so
        // MinRow and MaxRow name the earliest such row.
        if (statistics.Count == 0 || value < statistics.Min) {
            statistics.Min = value;
            statistics.MinRow = row;
        }
        if (statistics.Count == 0 || value > statistics.Max) {
            statistics.Max = value;
            statistics.MaxRow = row;
        }
        sum += value;
        ++statistics.Count;
    }
    // With no measured row, Mean stays 0 alongside Count 0, and no division by zero takes place.
    if (statistics.Count > 0)
        statistics.Mean = sum / statistics.Count;
    return statistics;
}

std::optional<std::pair<double, double>> KeyBounds(std::span<const double> keys) {
    std::optional<std::pair<double, double>> bounds;
    for (const double key : keys) {
        if (!std::isfinite(key))
            continue;
        if (!bounds) {
            bounds = std::pair{key, key};
        } else {
            bounds->first = std::min(bounds->first, key);
            bounds->second = std::max(bounds->second, key);
        }
    }
    return bounds;
}

}  // namespace orvella::ui
