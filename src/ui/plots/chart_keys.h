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

// The smallest and largest finite key; nullopt when there is none.
std::optional<std::pair<double, double>> KeyBounds(std::span<const double> keys);

}  // namespace orvella::ui
