#include "ui/plots/chart_keys.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace orvella::ui {

std::vector<std::optional<ColumnExtent>> ReduceKeyedBars(std::span<const double> keys,
                                                         std::span<const double> values,
                                                         double base, double lower, double upper,
                                                         int pixelColumns) {
    std::vector<std::optional<ColumnExtent>> columns(
        static_cast<std::size_t>(std::max(0, pixelColumns)));
    if (columns.empty() || !(upper > lower))
        return columns;
    const double columnsPerKey = pixelColumns / (upper - lower);
    const std::size_t rows = std::min(keys.size(), values.size());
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
        if (!std::isfinite(keys[i]) || (!values.empty() && !std::isfinite(values[i])))
            continue;
        const double distance = std::abs(keys[i] - key);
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
        if (sorted[i] > sorted[i - 1])
            gaps.push_back(sorted[i] - sorted[i - 1]);
    }
    if (gaps.empty())
        return 1.0;
    const auto middle = gaps.begin() + static_cast<std::ptrdiff_t>(gaps.size() / 2);
    std::nth_element(gaps.begin(), middle, gaps.end());
    return *middle;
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
