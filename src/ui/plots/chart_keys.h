#pragma once
// The arithmetic of a chart whose rows sit at keys of their own (row numbers, or reception times
// on a time axis), free of any toolkit. A row without a finite value or key has no bar and no
// point.

#include <optional>
#include <span>
#include <vector>

#include "ui/plots/chart_math.h"

namespace orvella::ui {

// Bars from base to values[i] at keys[i], with the visible key range [lower, upper] spread over
// pixelColumns columns: each column's extent, or nullopt for a column without a measured row.
std::vector<std::optional<ColumnExtent>> ReduceKeyedBars(std::span<const double> keys,
                                                         std::span<const double> values,
                                                         double base, double lower, double upper,
                                                         int pixelColumns);

// The row (counted from 1) whose key lies nearest to key, among rows with a finite key and, when
// values is not empty, a finite value; 0 when there is none.
int NearestRow(std::span<const double> keys, std::span<const double> values, double key);

// The room one row takes on the key axis: the median gap between neighbouring distinct keys, so
// that a pause between two passes does not widen every bar; 1 without two distinct keys.
double RowSlotWidth(std::span<const double> keys);

// A line joins two neighbouring points only when they lie closer than this: ten times the median
// spacing of the points, so that the pause between two passes stays empty, as it does with bars.
double LineGapThreshold(std::span<const double> pointKeys);
inline constexpr double GapSpacings = 10;

// The points of a line with a break (a NaN value, halfway) wherever two neighbours lie farther
// apart than LineGapThreshold; keys ascending. Both vectors grow by one per break.
void BreakLineAtGaps(std::vector<double>& keys, std::vector<double>& values);

// Round steps for time labels, in seconds: whole seconds, minutes, hours or days, never less than
// a second, so that two labels of hh:mm:ss never read alike. The smallest step that keeps labels
// labelPixels wide apart on an axis of axisPixels showing span seconds.
double TimeTickStep(double span, double axisPixels, double labelPixels);
// The multiples of step (counted from 1970-01-01 00:00 UTC) within [lower, upper].
std::vector<double> TimeTicks(double lower, double upper, double step);

// The least, greatest and mean value of the rows whose key lies in [lower, upper], with the rows
// (counted from 1) of the least and greatest; Count 0 when no measured row lies there.
struct ViewStatistics {
    int Count = 0;
    double Min = 0;
    double Max = 0;
    double Mean = 0;
    int MinRow = 0;
    int MaxRow = 0;
};
ViewStatistics StatisticsInView(std::span<const double> keys, std::span<const double> values,
                                double lower, double upper);

// The smallest and largest finite key; nullopt when there is none.
std::optional<std::pair<double, double>> KeyBounds(std::span<const double> keys);

}  // namespace orvella::ui
