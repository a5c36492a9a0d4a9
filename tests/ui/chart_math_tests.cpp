// The chart's arithmetic: category spacing, pen widths, label thinning and the per-pixel-column
// reduction of dense bars.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/plots/chart_math.h"

namespace orvella::ui {
namespace {

struct SpacingCase {
    int Rows;
    std::optional<int> Expected;
};

class CategorySpacingTest : public testing::TestWithParam<SpacingCase> {};

// Rows up to 100 give no fixed spacing; above that the spacing is rows / 50 rounded half to even,
// so 101 gives 2.02 → 2, 125 gives 2.5 → 2, 175 gives 3.5 → 4 and 10000 gives 200.
TEST_P(CategorySpacingTest, AutomaticUpTo100RowsThenRowsOver50HalvesToEven) {
    EXPECT_EQ(CategorySpacing(GetParam().Rows), GetParam().Expected);
}

// The naming lambda turns each case into a test name such as "125Rows", so a failure shows the row
// count that broke.
INSTANTIATE_TEST_SUITE_P(Rows, CategorySpacingTest,
                         testing::Values(SpacingCase{0, std::nullopt}, SpacingCase{1, std::nullopt},
                                         SpacingCase{100, std::nullopt},
                                         SpacingCase{101, 2},  // 2.02
                                         SpacingCase{125, 2},  // 2.5, half to even
                                         SpacingCase{175, 4},  // 3.5, half to even
                                         SpacingCase{149, 3},  // 2.98
                                         SpacingCase{10000, 200}),
                         [](const testing::TestParamInfo<SpacingCase>& info) {
                             return std::to_string(info.param.Rows) + "Rows";
                         });

// The pen width is chart units / 15 rounded up, never below 1: 15 gives exactly 1, 16 gives 1.07 →
// 2, 31 gives 2.07 → 3, and 0 still gives 1.
TEST(PixelPenWidthTest, FifteenChartUnitsMakeOnePixelRoundedUpAtLeastOne) {
    const std::vector<std::pair<int, int>> cases = {{0, 1},  {2, 1},  {15, 1},
                                                    {16, 2}, {30, 2}, {31, 3}};
    for (const auto& [chartUnits, pixels] : cases) {
        EXPECT_EQ(PixelPenWidth(chartUnits), pixels) << chartUnits;
    }
}

// One LegibleStep case: the asked step in rows, the pixels each row takes, the least pixel gap
// between marks, and the step expected back.
struct StepCase {
    const char* Name;
    int BaseStep;
    double PixelsPerRow;
    double MinPixels;
    int Expected;
};

class LegibleStepTest : public testing::TestWithParam<StepCase> {};

// The step grows from the asked one through 1, 2 and 5 times a power of ten until step ×
// PixelsPerRow reaches MinPixels. With 200 rows asked at 0.07 pixels a row, 60 pixels need about
// 857 rows, so 200 and 400 are too close and 1000 is chosen. A step of 0 is taken as 1, and a
// width of 0 returns the asked step unchanged.
TEST_P(LegibleStepTest, SmallestOneTwoFiveMultipleThatKeepsMarksApart) {
    const StepCase c = GetParam();
    EXPECT_EQ(LegibleStep(c.BaseStep, c.PixelsPerRow, c.MinPixels), c.Expected);
}

// Marks at least 60 pixels apart unless said otherwise.
INSTANTIATE_TEST_SUITE_P(
    Cases, LegibleStepTest,
    testing::Values(StepCase{"ThreeRowsWouldDoFiveIsTheNextNiceStep", 1, 20.0, 60.0, 5},
                    StepCase{"ExactlyWideEnough", 1, 60.0, 60.0, 1},
                    StepCase{"TenThousandRowsOn700Pixels", 200, 0.07, 60.0, 1000},
                    StepCase{"ZoomedInTheAskedSpacingFits", 200, 0.3, 60.0, 200},
                    StepCase{"NeverFinerThanAsked", 200, 50.0, 60.0, 200},
                    StepCase{"SpacingBelowOneCountsAsOne", 0, 1.0, 5.0, 5},
                    StepCase{"NoWidthKnownYet", 3, 0.0, 60.0, 3}),
    [](const testing::TestParamInfo<StepCase>& info) { return std::string(info.param.Name); });

// The second field counts the unlabelled ticks between two labels: labels every 1000 rows with
// ticks every 200 leave 4, and equal steps leave 0. In the automatic case the result, 10, is not a
// multiple of the asked 7.
TEST(ChooseCategoryTicksTest, FixedSpacingKeepsTicksAtTheAskedRowsBetweenThinnedLabels) {
    // 10000 rows on 700 pixels: labels every 1000 rows, ticks still every 200.
    EXPECT_EQ(ChooseCategoryTicks(false, 200, 200, 0.07, 60), (CategoryTicks{1000, 4}));
    // Enough room: a label and a tick every 200 rows.
    EXPECT_EQ(ChooseCategoryTicks(false, 200, 200, 1.0, 60), (CategoryTicks{200, 0}));
    // Automatic: only as many labels as fit.
    EXPECT_EQ(ChooseCategoryTicks(true, 7, 7, 10.0, 60), (CategoryTicks{10, 0}));
}

// Labels fall on rows 1, 1 + step, 1 + 2·step and so on, kept only inside the visible key range
// and the row count. From 1 in steps of 200, row 9801 is the 50th label. Only 401 and 601 lie
// within 250 to 800, and 1, 3 and 5 stop at the fifth row even though the range runs on to 100.
TEST(LabelledRowsTest, RowsOneStepApartFromRowOneWithinTheVisibleRange) {
    const std::vector<int> all = LabelledRows(10000, 200, 0.5, 10000.5);
    ASSERT_EQ(all.size(), 50U);
    EXPECT_EQ(all.front(), 1);
    EXPECT_EQ(all.back(), 9801);

    EXPECT_EQ(LabelledRows(10000, 200, 250, 800), (std::vector<int>{401, 601}));
    EXPECT_EQ(LabelledRows(5, 2, -10, 100), (std::vector<int>{1, 3, 5}));
    EXPECT_TRUE(LabelledRows(0, 1, 0.5, 1.5).empty());
}

// With 10000 rows on 700 columns, each column spans about 14 rows and keeps their lowest and
// highest value together with the base.
TEST(ReduceBarsTest, OneFramesSpikeAmongTenThousandSurvives) {
    std::vector<double> values(10000, 1.0);
    values[6789] = 250.0;  // row 6790
    values[1234] = -80.0;  // row 1235, below the base
    const auto columns = ReduceBarsToPixelColumns(values, 0.0, 0.5, 10000.5, 700);
    ASSERT_EQ(columns.size(), 700U);

    // A row's column is (row − 0.5) × 700 / 10000, truncated: row 6790 gives 475.3, so it lands in
    // column 475.
    const auto spikeColumn = static_cast<std::size_t>((6790 - 0.5) * 700 / 10000);
    ASSERT_TRUE(columns[spikeColumn]);
    EXPECT_EQ(*columns[spikeColumn], (ColumnExtent{0.0, 250.0}));
    const auto dipColumn = static_cast<std::size_t>((1235 - 0.5) * 700 / 10000);
    ASSERT_TRUE(columns[dipColumn]);
    // The dip's column also holds rows of value 1, so its extent runs from −80 up to 1, and the
    // base 0 falls inside it.
    EXPECT_EQ(*columns[dipColumn], (ColumnExtent{-80.0, 1.0}));
    // Every other column: bars from the base to 1.
    for (std::size_t c = 0; c < columns.size(); ++c) {
        if (c == spikeColumn || c == dipColumn)
            continue;
        ASSERT_TRUE(columns[c]) << c;
        EXPECT_EQ(*columns[c], (ColumnExtent{0.0, 1.0})) << c;
    }
}

// With 2 rows spread over 4 columns, row 2 maps to (2 − 1.5) × 4 / 2 = 1 and row 3 to (3 − 1.5) ×
// 2 = 3, so columns 0 and 2 stay empty. Rows 1 and 4 lie outside the range and are not drawn.
TEST(ReduceBarsTest, OnlyTheVisibleRowsCountAndColumnsWithoutRowsStayEmpty) {
    const std::vector<double> values = {5, 9, 2, 7};
    // Rows 2 and 3 in view on 4 columns: a row every second column.
    const auto columns = ReduceBarsToPixelColumns(values, 0.0, 1.5, 3.5, 4);
    ASSERT_EQ(columns.size(), 4U);
    EXPECT_FALSE(columns[0]);
    EXPECT_EQ(columns[1], (ColumnExtent{0.0, 9.0}));
    EXPECT_FALSE(columns[2]);
    EXPECT_EQ(columns[3], (ColumnExtent{0.0, 2.0}));
}

// Zero columns give an empty result. A key range of zero width still gives all ten columns, but
// none of them holds a bar.
TEST(ReduceBarsTest, NothingToDrawWithoutWidthOrRange) {
    const std::vector<double> values = {1, 2, 3};
    EXPECT_TRUE(ReduceBarsToPixelColumns(values, 0.0, 0.5, 3.5, 0).empty());
    for (const auto& column : ReduceBarsToPixelColumns(values, 0.0, 2.0, 2.0, 10)) {
        EXPECT_FALSE(column);
    }
}

}  // namespace
}  // namespace orvella::ui
