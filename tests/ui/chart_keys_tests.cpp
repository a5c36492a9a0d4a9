// The arithmetic of rows at keys of their own (row numbers or reception times): rows without a
// measurement, the nearest row to a click, and the room a row takes on a time axis.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "ui/plots/chart_keys.h"

namespace orvella::ui {
namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

TEST(ReduceKeyedBars, UnmeasuredRowsLeaveTheirColumnsEmpty) {
    const std::vector<double> keys{1, 2, 3, 4};
    const std::vector<double> values{5, NaN, -2, NaN};
    // One pixel column per row over [0.5, 4.5].
    const auto columns = ReduceKeyedBars(keys, values, 0.0, 0.5, 4.5, 4);
    ASSERT_EQ(columns.size(), 4u);
    EXPECT_EQ(columns[0], (ColumnExtent{0, 5}));
    EXPECT_FALSE(columns[1].has_value());
    EXPECT_EQ(columns[2], (ColumnExtent{-2, 0}));
    EXPECT_FALSE(columns[3].has_value());
}

TEST(ReduceKeyedBars, RowsSharingAColumnKeepTheirWholeExtent) {
    // Reception times: two rows within one column, one far off (another pass), one without a time.
    const std::vector<double> keys{1000, 1010, 5000, NaN};
    const std::vector<double> values{3, 8, 1, 100};
    const auto columns = ReduceKeyedBars(keys, values, 0.0, 990, 5010, 4);
    EXPECT_EQ(columns[0], (ColumnExtent{0, 8}));
    EXPECT_FALSE(columns[1].has_value());
    EXPECT_FALSE(columns[2].has_value());
    EXPECT_EQ(columns[3], (ColumnExtent{0, 1}));
}

TEST(NearestRow, SkipsRowsWithoutKeyOrValue) {
    const std::vector<double> keys{10, 20, NaN, 40};
    const std::vector<double> values{1, NaN, 3, 4};
    struct Case {
        double Key;
        int AnyValue;  // row nearest among all rows with a key
        int Measured;  // among rows with a value too
    };
    for (const Case& c : {Case{9, 1, 1}, Case{21, 2, 1}, Case{29, 2, 4}, Case{100, 4, 4}}) {
        SCOPED_TRACE(c.Key);
        EXPECT_EQ(NearestRow(keys, {}, c.Key), c.AnyValue);
        EXPECT_EQ(NearestRow(keys, values, c.Key), c.Measured);
    }
    EXPECT_EQ(NearestRow({}, {}, 5), 0);
}

TEST(RowSlotWidth, ThePauseBetweenPassesDoesNotWidenTheRows) {
    struct Case {
        std::vector<double> Keys;
        double Width;
    };
    const Case cases[] = {
        {{0, 30, 60, 90, 5400, 5430, 5460}, 30},
        {{60, 0, 30}, 30},  // not in time order
        {{5, 5, NaN}, 1},   // no two distinct keys
        {{}, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RowSlotWidth(c.Keys), c.Width);
}

TEST(KeyBounds, FiniteKeysOnly) {
    EXPECT_EQ(KeyBounds(std::vector<double>{NaN, 7, -3, NaN}), (std::pair{-3.0, 7.0}));
    EXPECT_FALSE(KeyBounds(std::vector<double>{NaN}).has_value());
}

TEST(BreakLineAtGaps, ThePauseBetweenPassesIsNotJoined) {
    struct Case {
        const char* Name;
        std::vector<double> Keys;
        std::vector<double> BrokenKeys;  // NaN where the line breaks
    };
    const Case cases[] = {
        {"two passes", {0, 10, 20, 30, 5000, 5010, 5020}, {0, 10, 20, 30, 2515, 5000, 5010, 5020}},
        {"a gap of ten spacings is still joined", {0, 10, 20, 120, 130}, {0, 10, 20, 120, 130}},
        {"just over ten spacings", {0, 10, 20, 121, 131}, {0, 10, 20, 70.5, 121, 131}},
        {"one point", {5}, {5}},
        {"none", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<double> keys = c.Keys;
        std::vector<double> values(keys.size(), 1.0);
        BreakLineAtGaps(keys, values);
        EXPECT_EQ(keys, c.BrokenKeys);
        ASSERT_EQ(values.size(), keys.size());
        for (std::size_t i = 0; i < keys.size(); ++i) {
            const bool isBreak = std::find(c.Keys.begin(), c.Keys.end(), keys[i]) == c.Keys.end();
            EXPECT_EQ(std::isnan(values[i]), isBreak) << "at key " << keys[i];
        }
    }
}

TEST(TimeTickStep, RoundStepsThatKeepLabelsApart) {
    struct Case {
        double Span;
        double AxisPixels;
        double Step;
    };
    // Labels 60 pixels wide.
    const Case cases[] = {
        {0.5, 800, 1},                     // zoomed below a second: still whole seconds
        {10, 800, 1},                      // 80 pixels a second
        {60, 800, 5},                      // 13 pixels a second
        {600, 800, 60},                    // 1.3 pixels a second
        {5400, 800, 600},                  // a pass and its pause
        {86400, 800, 7200},                // a day
        {30 * 86400.0, 800, 7 * 86400.0},  // a month: weeks
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Span);
        const double step = TimeTickStep(c.Span, c.AxisPixels, 60);
        EXPECT_EQ(step, c.Step);
        EXPECT_GE(step * c.AxisPixels / c.Span, c.Span < 1 ? 0 : 60);
    }
}

TEST(TimeTicks, WholeMultiplesOfTheStepInRange) {
    EXPECT_EQ(TimeTicks(59.5, 181, 60), (std::vector<double>{60, 120, 180}));
    EXPECT_EQ(TimeTicks(10.2, 10.8, 1), std::vector<double>{});
    EXPECT_EQ(TimeTicks(3599, 3600, 3600), std::vector<double>{3600});
    EXPECT_EQ(TimeTicks(NaN, 10, 1), std::vector<double>{});
}

TEST(StatisticsInView, OnlyMeasuredRowsInTheRange) {
    const std::vector<double> keys{1, 2, 3, 4, 5, NaN};
    const std::vector<double> values{9, NaN, -4, 2, 7, -100};
    const ViewStatistics all = StatisticsInView(keys, values, 0.5, 5.5);
    EXPECT_EQ(all.Count, 4);
    EXPECT_EQ(all.Min, -4);
    EXPECT_EQ(all.MinRow, 3);
    EXPECT_EQ(all.Max, 9);
    EXPECT_EQ(all.MaxRow, 1);
    EXPECT_DOUBLE_EQ(all.Mean, 3.5);
    const ViewStatistics zoomed = StatisticsInView(keys, values, 3.5, 5.5);
    EXPECT_EQ(zoomed.Count, 2);
    EXPECT_EQ(zoomed.MinRow, 4);
    EXPECT_EQ(zoomed.MaxRow, 5);
    EXPECT_DOUBLE_EQ(zoomed.Mean, 4.5);
    EXPECT_EQ(StatisticsInView(keys, values, 1.5, 2.5).Count, 0);
}

}  // namespace
}  // namespace orvella::ui
