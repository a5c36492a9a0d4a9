#pragma once
// The arithmetic behind the chart, free of any toolkit: the category-axis spacing, the pen width,
// and the reduction of rows that are narrower than a pixel to one extent per pixel column.

#include <optional>
#include <span>
#include <vector>

namespace orvella::ui {

// Rows per axis label and tick for R rows: nullopt (automatic) for R <= 100, else R/50 rounded,
// halves to even (101->2, 125->2, 175->4, 10000->200).
std::optional<int> CategorySpacing(int rowCount);

// The chart's pen widths come in the unit of the old chart component (2 for thin bar outlines,
// 30 for a thick line); 15 of them make one screen pixel, rounded up, at least 1.
int PixelPenWidth(int chartPenWidth);

// The rows from one axis mark to the next: the smallest of baseStep x 1, 2, 5, 10, 20, 50, ...
// that keeps the marks at least minPixels apart when one row takes pixelsPerRow.
int LegibleStep(int baseStep, double pixelsPerRow, double minPixels);

struct CategoryTicks {
    int LabelStep = 1;         // rows from one label to the next
    int SubTicksPerLabel = 0;  // tick marks between two labels
    bool operator==(const CategoryTicks&) const = default;
};

// Labels and ticks every divisionsPerLabel / divisionsPerTick rows (or a spacing of our choice
// when automatic), thinned to a multiple where labels labelPixels wide would overlap.
CategoryTicks ChooseCategoryTicks(bool automatic, int divisionsPerLabel, int divisionsPerTick,
                                  double pixelsPerRow, double labelPixels);

// The rows 1, 1 + step, 1 + 2 step, ... (at most rowCount) that lie within [lower, upper].
std::vector<int> LabelledRows(int rowCount, int step, double lower, double upper);

// What the bars of one pixel column cover, from base to each value of its rows.
struct ColumnExtent {
    double Low = 0;
    double High = 0;
    bool operator==(const ColumnExtent&) const = default;
};

// Widens a pixel column's extent to hold the bar from base to value.
void WidenColumn(std::optional<ColumnExtent>& extent, double base, double value);

// Bars of values[i] at category position i + 1, each from base to its value, with the visible
// category range [lower, upper] spread over pixelColumns columns: each column's extent, or
// nullopt for a column without a row. No value that lies in view is lost, however many rows
// share a column.
std::vector<std::optional<ColumnExtent>> ReduceBarsToPixelColumns(std::span<const double> values,
                                                                  double base, double lower,
                                                                  double upper, int pixelColumns);

}  // namespace orvella::ui
