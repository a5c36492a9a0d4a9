// The I-V curve's arithmetic: maxima, scales, grid positions, point pixels, the connecting-line
// rule and the texts.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/plots/iv_curve_math.h"

namespace orvella::ui {
namespace {

// The scales divide by one less than these sizes: XScale is 452 / maximum voltage and YScale is
// 244 / maximum current.
constexpr int Width = 453;
constexpr int Height = 245;

// Passing {} for either array leaves all eight of its values at 0.
IvCurve Curve(std::array<double, 8> currents, std::array<double, 8> voltages, double id = 0) {
    return {currents, voltages, id};
}

// Currents 100, 90, ..., 40, 0 uA against voltages 0, 100, ..., 700 mV.
IvCurve FallingCurve() {
    return Curve({100, 90, 80, 70, 60, 50, 40, 0}, {0, 100, 200, 300, 400, 500, 600, 700}, 5);
}

// Only exact halves go to the even neighbour, and this holds for negative values too. Anything
// else rounds to the nearer integer, so 64.57 gives 65 and 2.4999 gives 2.
TEST(RoundHalfEvenTest, ExactHalvesGoToTheEvenNeighbour) {
    const std::vector<std::pair<double, double>> cases = {{2.5, 2},    {3.5, 4},     {-2.5, -2},
                                                          {0.5, 0},    {1.5, 2},     {2.4999, 2},
                                                          {64.57, 65}, {999.6, 1000}};
    for (const auto& [value, rounded] : cases)
        EXPECT_EQ(RoundHalfEven(value), rounded) << value;
}

// The frame's values are read by index: eight currents from 131, eight voltages from 139, and the
// curve id from 128.
TEST(IvCurveOfTest, ReadsCurrentsVoltagesAndIdFromTheirValueIndices) {
    model::TelemetryFrame frame;
    for (int k = 0; k < 8; ++k) {
        frame.Values[131 + k] = 10.0 + k;
        frame.Values[139 + k] = 20.0 + k;
    }
    frame.Values[128] = 7;
    const IvCurve curve = IvCurveOf(frame);
    EXPECT_EQ(curve.CurrentsMicroAmps.front(), 10.0);
    EXPECT_EQ(curve.CurrentsMicroAmps.back(), 17.0);
    EXPECT_EQ(curve.VoltagesMilliVolts.front(), 20.0);
    EXPECT_EQ(curve.VoltagesMilliVolts.back(), 27.0);
    EXPECT_EQ(curve.CurveId, 7.0);
}

// The voltage 100 maps to 100 × 452 / 700 = 64.57, which rounds to 65. Pixel y is Height less the
// scaled current: 100 µA gives 245 − 244 = 1, 90 µA gives 245 − 219.6 → 25, and 0 gives 245.
TEST(IvScalesTest, FallingCurveExample) {
    const IvScales scales = ComputeIvScales(FallingCurve(), Width, Height);
    EXPECT_EQ(scales.MaxVoltage, 700);
    EXPECT_EQ(scales.MaxCurrent, 100);
    EXPECT_EQ(scales.XScale, 452.0 / 700);
    EXPECT_EQ(scales.YScale, 244.0 / 100);

    const auto points = IvPointPixels(FallingCurve(), scales, Height);
    EXPECT_EQ(points[0], (PixelPoint{0, 1}));
    EXPECT_EQ(points[1], (PixelPoint{65, 25}));
    EXPECT_EQ(points[7], (PixelPoint{452, 245}));  // the largest voltage lies at W - 1
    EXPECT_FALSE(JoinsPreviousPoint(1, points[0]));
    EXPECT_TRUE(JoinsPreviousPoint(2, points[1]));

    // Voltage grid lines come every 100 mV up to the maximum. Current lines come every 200 µA, so
    // a 100 µA maximum leaves only the line at 0.
    EXPECT_EQ(VoltageGridSteps(scales.MaxVoltage),
              (std::vector<int>{0, 100, 200, 300, 400, 500, 600, 700}));
    // 200 exceeds the current maximum: only the line at 0, just below the visible rows.
    EXPECT_EQ(CurrentGridSteps(scales.MaxCurrent), (std::vector<int>{0}));
}

// When every reading is negative, both maxima stay at 0.
TEST(IvScalesTest, MaximaStartAtZeroSoNegativeReadingsDoNotCount) {
    const IvScales scales = ComputeIvScales(
        Curve({-5, -1, -3, -2, -9, -4, -6, -7}, {-1, -2, -3, -4, -5, -6, -7, -8}), Width, Height);
    EXPECT_EQ(scales.MaxVoltage, 0);
    EXPECT_EQ(scales.MaxCurrent, 0);
}

// The maximum is rounded before lines are placed. 999.6 rounds to 1000, giving eleven lines from 0
// to 1000. 1049.9 rounds to 1050, and the next hundred would be 1100, so the last line stays at
// 1000.
TEST(IvGridTest, MaximumRoundedUpAddsTheLineAtTheNextHundred) {
    const std::vector<int> steps = VoltageGridSteps(999.6);
    ASSERT_EQ(steps.size(), 11U);
    EXPECT_EQ(steps.back(), 1000);
    // Lying beyond W - 1 is fine: the area clips it.
    const IvScales scales = ComputeIvScales(
        Curve({1, 1, 1, 1, 1, 1, 1, 1}, {999.6, 0, 0, 0, 0, 0, 0, 0}), Width, Height);
    EXPECT_GT(1000 * scales.XScale, Width - 1);

    EXPECT_EQ(VoltageGridSteps(1049.9).back(), 1000);
    EXPECT_EQ(CurrentGridSteps(399.5).back(), 400);  // 399.5 rounds half to even: 400
    EXPECT_EQ(CurrentGridSteps(398.5).back(), 200);  // 398.5 rounds to 398
}

// XScale and YScale are the exact expected scales, and AnyLine says whether any of the eight
// points gets a connecting line.
struct ZeroCase {
    const char* Name;
    IvCurve Input;
    double XScale;
    double YScale;
    std::vector<PixelPoint> FirstPoints;  // points 1 and 2
    bool AnyLine;
};

class IvZeroMaximumTest : public testing::TestWithParam<ZeroCase> {};

// Each point k, counted from 1, is tested on its own pixel, which is all that JoinsPreviousPoint
// is given.
TEST_P(IvZeroMaximumTest, ZeroMaximumLeavesItsScaleAtZero) {
    const ZeroCase& c = GetParam();
    const IvScales scales = ComputeIvScales(c.Input, Width, Height);
    EXPECT_EQ(scales.XScale, c.XScale);
    EXPECT_EQ(scales.YScale, c.YScale);
    const auto points = IvPointPixels(c.Input, scales, Height);
    EXPECT_EQ(points[0], c.FirstPoints[0]);
    EXPECT_EQ(points[1], c.FirstPoints[1]);
    bool anyLine = false;
    for (int k = 1; k <= 8; ++k)
        anyLine = anyLine || JoinsPreviousPoint(k, points[k - 1]);
    EXPECT_EQ(anyLine, c.AnyLine);
}

// A zero maximum leaves its scale at 0. In OnlyVoltageZero, YScale is 244 / 100 = 2.44, so 50 µA
// gives 245 − 122 = 123. In OnlyCurrentZero, 350 mV maps to 350 × 452 / 700 = 226.
INSTANTIATE_TEST_SUITE_P(
    Cases, IvZeroMaximumTest,
    testing::Values(
        // A type-1 frame: every point at (0, H), no lines.
        ZeroCase{"AllZero", Curve({}, {}), 0, 0, {{0, 245}, {0, 245}}, false},
        // Only the voltages 0: points on the left edge at their heights, no lines.
        ZeroCase{"OnlyVoltageZero",
                 Curve({100, 50, 0, 0, 0, 0, 0, 0}, {}),
                 0,
                 2.44,
                 {{0, 1}, {0, 123}},
                 false},
        // Only the currents 0: points at y = H at their voltages, joined below the visible rows.
        ZeroCase{"OnlyCurrentZero",
                 Curve({}, {0, 350, 700, 0, 0, 0, 0, 0}),
                 452.0 / 700,
                 0,
                 {{0, 245}, {226, 245}},
                 true}),
    [](const testing::TestParamInfo<ZeroCase>& info) { return std::string(info.param.Name); });

TEST(IvGridTest, AllZeroCurveStillHasTheLinesAtZero) {
    EXPECT_EQ(VoltageGridSteps(0), (std::vector<int>{0}));
    EXPECT_EQ(CurrentGridSteps(0), (std::vector<int>{0}));
}

// A point gets no line if it is the first point or has x 0 or y 0; any other point gets one.
TEST(JoinsPreviousPointTest, OnlyThePointItselfIsTested) {
    EXPECT_FALSE(JoinsPreviousPoint(1, {100, 100}));
    EXPECT_FALSE(JoinsPreviousPoint(3, {0, 100}));  // a point at x 0 gets no line towards it
    EXPECT_FALSE(JoinsPreviousPoint(3, {100, 0}));
    EXPECT_TRUE(JoinsPreviousPoint(4, {1, 1}));  // whatever the previous point was
}

// Currents arrive in µA and are shown in mA, with the given decimal separator and no trailing
// zeros, so 1000 reads "1mA" and 1400 with "," reads "1,4mA".
TEST(IvLabelsTest, GridLabelsInMillivoltsAndMilliamps) {
    EXPECT_EQ(VoltageGridLabel(0), "0mV");
    EXPECT_EQ(VoltageGridLabel(700), "700mV");
    const std::vector<std::pair<int, std::string>> currents = {
        {0, "0mA"}, {200, "0.2mA"}, {1000, "1mA"}, {1200, "1.2mA"}, {4800, "4.8mA"}};
    for (const auto& [microAmps, text] : currents)
        EXPECT_EQ(CurrentGridLabel(microAmps, "."), text);
    EXPECT_EQ(CurrentGridLabel(1400, ","), "1,4mA");
    EXPECT_EQ(IvCurveIdText(5, "."), "IV curve ID: 5");
}

TEST(IvListLinesTest, EighteenLinesPointsThenVoltageMaximumThenCurrentMaximum) {
    const IvCurve curve = Curve({123.45, 90, 80, 70, 60, 50, 40, 4812.12},
                                {250.06, 100, 200, 300, 400, 512.16, 0, 7});
    const auto lines = IvListLines(curve, ComputeIvScales(curve, Width, Height), ".");
    ASSERT_EQ(lines.size(), 18U);
    EXPECT_EQ(lines[0], "I1 : 123.45 µA");
    EXPECT_EQ(lines[1], "V1 : 250.06 mV");
    EXPECT_EQ(lines[2], "I2 : 90.00 µA");
    EXPECT_EQ(lines[15], "V8 : 7.00 mV");
    EXPECT_EQ(lines[16], "max v : 512.16 mV");
    EXPECT_EQ(lines[17], "max i : 4812.12 µA");

    // An all-zero curve still gives all eighteen lines, here written with a decimal comma.
    const auto zero =
        IvListLines(Curve({}, {}), ComputeIvScales(Curve({}, {}), Width, Height), ",");
    EXPECT_EQ(zero[0], "I1 : 0,00 µA");
    EXPECT_EQ(zero[16], "max v : 0,00 mV");
    EXPECT_EQ(zero[17], "max i : 0,00 µA");
}

}  // namespace
}  // namespace orvella::ui
