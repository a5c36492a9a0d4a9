/*
 * Chooses how a category axis of numbered rows is labelled and ticked, and reduces bars to pixel
 * columns. The row count picks an automatic label spacing. LegibleStep grows a step through
 * multiples of 1, 2 and 5 until labels fit, ChooseCategoryTicks pairs a label step with a sub-tick
 * count, and LabelledRows lists the labelled rows in view. WidenColumn merges each bar's span from
 * base to value into its column's extent; the reducers here and in the keyed variant use it, so
 * that many rows collapse to one extent per pixel column.
 */
#include "ui/plots/chart_math.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace orvella::ui {

namespace {

// Up to 100 rows no spacing is imposed; beyond that, the spacing aims at about 50 labels across
// the axis.
constexpr int AutomaticUpToRows = 100;
constexpr int LabelsAcrossAxis = 50;
constexpr int ChartUnitsPerPixel = 15;
constexpr double MinTickPixels = 4;
// Sub-ticks beyond this are not distinguishable and only cost drawing time.
constexpr int MostSubTicks = 50;
// Caps a step at 10^9 rows, inside the int range the step is returned in.
constexpr long long LargestStep = 1'000'000'000;

}  // namespace

std::optional<int> CategorySpacing(int rowCount) {
    if (rowCount <= AutomaticUpToRows)
        return std::nullopt;
    // Example: 1000 rows give 20; 101 rows give 2.02, which rounds to 2.
    return static_cast<int>(std::nearbyint(rowCount / static_cast<double>(LabelsAcrossAxis)));
}

int PixelPenWidth(int chartPenWidth) {
    // Divides by 15 rounding up, with at least one pixel: 15 gives 1, 16 gives 2, and zero or a
    // negative width gives 1.
    return std::max(1, (chartPenWidth + ChartUnitsPerPixel - 1) / ChartUnitsPerPixel);
}

int LegibleStep(int baseStep, double pixelsPerRow, double minPixels) {
    // long long keeps base times decade times 5 from overflowing int.
    const long long base = std::max(1, baseStep);
    if (!(pixelsPerRow > 0))
        return static_cast<int>(base);
    constexpr std::array<int, 3> Multipliers = {1, 2, 5};
    // Tries base times 1, 2, 5, 10, 20, 50 and so on. Example: base 1, 3 pixels per row, 40 pixels
    // needed: 1, 2, 5 and 10 give 3, 6, 15 and 30 pixels, so 20 (60 pixels) is chosen.
    for (long long decade = 1; base * decade <= LargestStep; decade *= 10) {
        for (const int multiplier : Multipliers) {
            const long long step = base * decade * multiplier;
            if (step * pixelsPerRow >= minPixels)
                return static_cast<int>(std::min(step, LargestStep));
        }
    }
    // When no step fits, the largest step is used.
    return static_cast<int>(std::min(base * LargestStep, LargestStep));
}

CategoryTicks ChooseCategoryTicks(bool automatic, int divisionsPerLabel, int divisionsPerTick,
                                  double pixelsPerRow, double labelPixels) {
    if (automatic)
        return {LegibleStep(1, pixelsPerRow, labelPixels), 0};
    const int labelStep = LegibleStep(divisionsPerLabel, pixelsPerRow, labelPixels);
    const int tickStep = LegibleStep(divisionsPerTick, pixelsPerRow, MinTickPixels);
    // Sub-ticks appear only when the tick step is smaller than the label step and divides it:
    // labels every 10 rows with ticks every 2 give 4 sub-ticks between labels, while ticks every 3
    // give none.
    if (tickStep >= labelStep || labelStep % tickStep != 0)
        return {labelStep, 0};
    return {labelStep, std::min(labelStep / tickStep - 1, MostSubTicks)};
}

std::vector<int> LabelledRows(int rowCount, int step, double lower, double upper) {
    std::vector<int> rows;
    if (rowCount < 1 || step < 1 || !(upper >= lower))
        return rows;
    // Labels stay on rows 1 + k·step, so they do not shift while panning: 100 rows, step 5 and
    // view 12.3 to 40 give 16, 21, 26, 31 and 36.
    const double first = std::max(1.0, std::ceil((lower - 1) / step) * step + 1);
    const double last = std::min(static_cast<double>(rowCount), upper);
    for (double row = first; row <= last; row += step)
        rows.push_back(static_cast<int>(row));
    return rows;
}

void WidenColumn(std::optional<ColumnExtent>& extent, double base, double value) {
    const double low = std::min(base, value);
    const double high = std::max(base, value);
    if (extent) {
        extent->Low = std::min(extent->Low, low);
        extent->High = std::max(extent->High, high);
    } else {
        extent = ColumnExtent{low, high};
    }
}

std::vector<std::optional<ColumnExtent>> ReduceBarsToPixelColumns(std::span<const double> values,
                                                                  double base, double lower,
                                                                  double upper, int pixelColumns) {
    std::vector<std::optional<ColumnExtent>> columns(
        static_cast<std::size_t>(std::max(0, pixelColumns)));
    if (columns.empty() || !(upper > lower))
        return columns;
    const double columnsPerRow = pixelColumns / (upper - lower);
    // Skips the rows left of the view; the row at index i sits at key i + 1.
    const auto firstRow = static_cast<std::size_t>(
        std::clamp(std::floor(lower) - 1, 0.0, static_cast<double>(values.size())));
    for (std::size_t i = firstRow; i < values.size(); ++i) {
        const double key = static_cast<double>(i + 1);
        // Keys rise with the index, so the first row past upper ends the loop.
        if (key > upper)
            break;
        // Example: a view from 0.5 to 10.5 over 200 columns gives 20 columns per row, so row 1
        // lands in column 10.
        const double column = std::floor((key - lower) * columnsPerRow);
        if (column < 0 || column >= pixelColumns)
            continue;
        WidenColumn(columns[static_cast<std::size_t>(column)], base, values[i]);
    }
    return columns;
}

}  // namespace orvella::ui
