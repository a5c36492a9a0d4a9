#pragma once
// The arithmetic of the I-V curve drawing, free of any toolkit: maxima, scales, grid positions,
// point coordinates, the connecting-line rule and the texts.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "model/parameter_indices.h"
#include "model/telemetry_frame.h"

namespace orvella::ui {

using model::IvPointCount;

// Exact halves go to the even neighbour (2.5 -> 2, 3.5 -> 4), as the drawing areas place
// coordinates on pixels.
double RoundHalfEven(double value);

struct IvCurve {
    std::array<double, IvPointCount> CurrentsMicroAmps{};   // I(1..8), values 131..138
    std::array<double, IvPointCount> VoltagesMilliVolts{};  // V(1..8), values 139..146
    double CurveId = 0;                                     // value 128
};

IvCurve IvCurveOf(const model::TelemetryFrame& frame);

struct IvScales {
    double MaxVoltage = 0;  // at least 0: the search starts at 0
    double MaxCurrent = 0;
    double XScale = 0;  // pixels per mV; 0 when MaxVoltage is 0
    double YScale = 0;  // pixels per uA; 0 when MaxCurrent is 0
};

// width and height: the inner size of the curve's drawing area.
IvScales ComputeIvScales(const IvCurve& curve, int width, int height);

// The m of the voltage grid lines: multiples of 100 from 0 up to MaxVoltage rounded.
std::vector<int> VoltageGridSteps(double maxVoltage);
// The m of the current grid lines: multiples of 200 from 0 up to MaxCurrent rounded.
std::vector<int> CurrentGridSteps(double maxCurrent);

struct PixelPoint {
    double X = 0;
    double Y = 0;
    bool operator==(const PixelPoint&) const = default;
};

// Each point on whole pixels: x = V * XScale, y = height - YScale * I, halves to even.
std::array<PixelPoint, IvPointCount> IvPointPixels(const IvCurve& curve, const IvScales& scales,
                                                   int height);

// Point k (1-based) is joined to point k-1 only when k >= 2 and it lies at x >= 1 and y >= 1;
// a point at x 0 gets no line towards it, but the line from it to the next point is drawn.
bool JoinsPreviousPoint(int k, PixelPoint point);

// "0mV", "100mV", ...
std::string VoltageGridLabel(int milliVolts);
// "0mA", "0.2mA", "1mA", ...: the current in mA as general number text.
std::string CurrentGridLabel(int microAmps, std::string_view decimalSign);

// The 18 lines of the point list (UTF-8): "I1 : 123.45 µA", "V1 : 250.06 mV", ... "V8 : ...",
// then "max v : ... mV" and "max i : ... µA".
std::vector<std::string> IvListLines(const IvCurve& curve, const IvScales& scales,
                                     std::string_view decimalSign);

// "IV curve ID: 5"
std::string IvCurveIdText(double curveId, std::string_view decimalSign);

}  // namespace orvella::ui
