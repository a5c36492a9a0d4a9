/*
 * Turns a frame's I-V values into what the curve drawing needs, without any toolkit. IvCurveOf
 * copies the currents, voltages and curve id from fixed value indices; ComputeIvScales takes
 * maxima and pixels per unit from that curve. The grid steps, point pixels and list texts all
 * derive from the curve and those scales, so the scales must be computed first. Pixel coordinates
 * are rounded half to even through RoundHalfEven.
 */
#include "ui/plots/iv_curve_math.h"

#include <algorithm>
#include <cmath>

#include "app/number_forms.h"

namespace orvella::ui {

namespace {

constexpr int VoltageGridSpacing = 100;  // mV
constexpr int CurrentGridSpacing = 200;  // uA
// Decoded currents and voltages stay far below this; the bound only keeps a corrupt value from
// asking for billions of grid lines.
constexpr double LargestGridMaximum = 1e7;

// The largest value, but at least 0.
double MaximumFromZero(const std::array<double, IvPointCount>& values) {
    // Starting at 0 makes all-negative values give maximum 0; a NaN compares false and is passed
    // over.
    double maximum = 0;
    for (const double value : values) {
        if (value > maximum)
            maximum = value;
    }
    return maximum;
}

double PixelsPerUnit(int pixels, double maximum) {
    // Using pixels - 1 maps the maximum onto the last pixel rather than one past the edge: width
    // 401, maximum 800 mV gives 0.5, so 800 mV lands at x 400. A maximum of 0 yields scale 0
    // instead of dividing by zero.
    return maximum == 0 ? 0.0 : static_cast<double>(pixels - 1) / maximum;
}

std::vector<int> GridSteps(double maximum, int spacing) {
    std::vector<int> steps;
    // Rounding first lets a maximum of 399.6 still get the line at 400; maximum 450 with spacing
    // 100 gives 0, 100, 200, 300, 400.
    const double last = std::min(RoundHalfEven(maximum), LargestGridMaximum);
    for (int m = 0; m <= last; m += spacing)
        steps.push_back(m);
    return steps;
}

}  // namespace

double RoundHalfEven(double value) {
    // std::nearbyint follows the current rounding mode, which by default is to nearest with halves
    // to even.
    return std::nearbyint(value);
}

IvCurve IvCurveOf(const model::TelemetryFrame& frame) {
    IvCurve curve;
    for (int k = 0; k < IvPointCount; ++k) {
        // Point k takes the k-th value after each first index, so currents and voltages must each
        // occupy IvPointCount consecutive values.
        curve.CurrentsMicroAmps[k] = frame.Values[model::FirstIvCurrentIndex + k];
        curve.VoltagesMilliVolts[k] = frame.Values[model::FirstIvVoltageIndex + k];
    }
    curve.CurveId = frame.Values[model::IvCurveIdIndex];
    return curve;
}

IvScales ComputeIvScales(const IvCurve& curve, int width, int height) {
    IvScales scales;
    scales.MaxVoltage = MaximumFromZero(curve.VoltagesMilliVolts);
    scales.MaxCurrent = MaximumFromZero(curve.CurrentsMicroAmps);
    scales.XScale = PixelsPerUnit(width, scales.MaxVoltage);
    scales.YScale = PixelsPerUnit(height, scales.MaxCurrent);
    return scales;
}

std::vector<int> VoltageGridSteps(double maxVoltage) {
    return GridSteps(maxVoltage, VoltageGridSpacing);
}

std::vector<int> CurrentGridSteps(double maxCurrent) {
    return GridSteps(maxCurrent, CurrentGridSpacing);
}

std::array<PixelPoint, IvPointCount> IvPointPixels(const IvCurve& curve, const IvScales& scales,
                                                   int height) {
    std::array<PixelPoint, IvPointCount> points;
    for (int k = 0; k < IvPointCount; ++k) {
        const double x = curve.VoltagesMilliVolts[k] * scales.XScale;
        // Height 300, YScale 0.25, I 400 uA gives y 200.
        const double y = height - scales.YScale * curve.CurrentsMicroAmps[k];
        points[k] = {RoundHalfEven(x), RoundHalfEven(y)};
    }
    return points;
}

bool JoinsPreviousPoint(int k, PixelPoint point) {
    return k >= 2 && point.X >= 1 && point.Y >= 1;
}

std::string VoltageGridLabel(int milliVolts) {
    return std::to_string(milliVolts) + "mV";
}

std::string CurrentGridLabel(int microAmps, std::string_view decimalSign) {
    // Dividing by 1000 turns uA into mA: 200 becomes 0.2.
    return app::GeneralNumberText(microAmps / 1000.0, decimalSign) + "mA";
}

std::vector<std::string> IvListLines(const IvCurve& curve, const IvScales& scales,
                                     std::string_view decimalSign) {
    const auto twoDecimals = [decimalSign](double value) {
        return app::TwoDecimalsText(value, decimalSign);
    };
    std::vector<std::string> lines;
    for (int k = 0; k < IvPointCount; ++k) {
        const std::string number = std::to_string(k + 1);
        lines.push_back("I" + number + " : " + twoDecimals(curve.CurrentsMicroAmps[k]) + " µA");
        lines.push_back("V" + number + " : " + twoDecimals(curve.VoltagesMilliVolts[k]) + " mV");
    }
    // The maxima shown are the scale maxima, which never fall below 0, not the raw largest values.
    lines.push_back("max v : " + twoDecimals(scales.MaxVoltage) + " mV");
    lines.push_back("max i : " + twoDecimals(scales.MaxCurrent) + " µA");
    return lines;
}

std::string IvCurveIdText(double curveId, std::string_view decimalSign) {
    return "IV curve ID: " + app::GeneralNumberText(curveId, decimalSign);
}

}  // namespace orvella::ui
