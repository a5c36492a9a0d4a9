// The arithmetic of rows at keys of their own (row numbers or reception times): rows without a
// measurement, the nearest row to a click, and the room a row takes on a time axis.

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace orvella::ui
