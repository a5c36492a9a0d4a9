/*
 * Fills the point list and redraws one frame's I-V curve across three drawing areas: the curve
 * area with its grid, and the voltage and current label strips. PlotIvCurve clears all three,
 * derives the curve and its scales from the frame through the toolkit-free math, then draws the
 * voltage grid, the current grid, the points and finally the curve id. Each label is placed by
 * setting a point in the background colour, which only moves that area's drawing position, and
 * then printing there. Every Print therefore depends on the SetPoint or SetCurrentX just before
 * it.
 */
#include "ui/plots/iv_curve.h"

#include "ui/plots/iv_curve_math.h"
#include "ui/qt_text.h"

namespace orvella::ui {

namespace {

constexpr std::uint32_t GridBgr = 0xC0C0C0;
constexpr std::uint32_t CurveBgr = 0xFF0000;
constexpr std::uint32_t EarlierCurveBgr = 0xA8A8A8;
// Points in the background colour only move the drawing position for the next text.
constexpr std::uint32_t PositioningBgr = 0xF0F0F0;
constexpr double DiscRadius = 2;
constexpr double VoltageLabelOffsetX = 2;
constexpr double VoltageLabelY = 1;
constexpr double CurrentLabelAnchorX = 25;
constexpr double CurrentLabelX = 1;
constexpr double IdTextX = 350;
constexpr double IdTextY = 20;

// Clear fills the background and resets the drawing position to (0,0); DrawingArea only records
// the auto-redraw flag.
void ClearAndKeep(DrawingArea& area) {
    area.Clear();
    area.SetAutoRedraw(true);
}

void DrawVoltageGrid(const IvScales& scales, DrawingArea& curveArea, DrawingArea& voltageAxis) {
    const double height = curveArea.InnerHeight();
    // When every voltage is 0 or below, MaxVoltage is 0 and only step 0 is drawn, at x 0, since
    // XScale is then 0.
    for (const int m : VoltageGridSteps(scales.MaxVoltage)) {
        const double x = m * scales.XScale;
        curveArea.DrawLine(x, 0, x, height, ColorFromBgr(GridBgr));
        voltageAxis.SetPoint(x + VoltageLabelOffsetX, VoltageLabelY, ColorFromBgr(PositioningBgr));
        voltageAxis.Print(FromUtf8(VoltageGridLabel(m)));
    }
}

void DrawCurrentGrid(const IvScales& scales, DrawingArea& curveArea, DrawingArea& currentAxis,
                     std::string_view decimalSign) {
    const double width = curveArea.InnerWidth();
    const double height = curveArea.InnerHeight();
    const double axisHeight = currentAxis.InnerHeight();
    for (const int m : CurrentGridSteps(scales.MaxCurrent)) {
        // Pixel y grows downward, so current is counted up from the bottom edge: height 200,
        // YScale 0.5, m 200 gives y 100.
        const double y = height - scales.YScale * m;
        curveArea.DrawLine(0, y, width, y, ColorFromBgr(GridBgr));
        // The strip uses its own height, so its labels line up with the curve area's lines only
        // while both inner heights match.
        currentAxis.SetPoint(CurrentLabelAnchorX, axisHeight - scales.YScale * m,
                             ColorFromBgr(PositioningBgr));
        // The anchor only fixes y; x is then reset so every current label starts at the same left
        // margin.
        currentAxis.SetCurrentX(CurrentLabelX);
        currentAxis.Print(FromUtf8(CurrentGridLabel(m, decimalSign)));
    }
}

// Each disc with its number, then the line from the previous point over both.
void DrawPoints(const IvCurve& curve, const IvScales& scales, DrawingArea& curveArea,
                std::uint32_t curveBgr) {
    const auto points = IvPointPixels(curve, scales, curveArea.InnerHeight());
    curveArea.SetFillColor(ColorFromBgr(curveBgr));
    // k is 1-based to match the printed number and JoinsPreviousPoint's rule; points[k - 1] is
    // point k.
    for (int k = 1; k <= IvPointCount; ++k) {
        const PixelPoint point = points[k - 1];
        curveArea.DrawFilledCircle(point.X, point.Y, DiscRadius, ColorFromBgr(curveBgr));
        // DrawFilledCircle left the position at the disc's centre, so the number's top-left corner
        // sits there.
        curveArea.Print(QStringLiteral(" %1 ").arg(k));
        if (JoinsPreviousPoint(k, point)) {
            const PixelPoint previous = points[k - 2];
            curveArea.DrawLine(previous.X, previous.Y, point.X, point.Y, ColorFromBgr(curveBgr));
        }
    }
}

}  // namespace

void PlotIvCurve(const model::TelemetryFrame& frame, QListWidget& list2, DrawingArea& picture1,
                 DrawingArea& picture3, DrawingArea& picture4, std::string_view decimalSign,
                 bool measured) {
    // The areas keep their drawing, so without clearing, the previous frame's curve and labels
    // would stay under the new ones.
    list2.clear();
    ClearAndKeep(picture1);
    ClearAndKeep(picture3);
    ClearAndKeep(picture4);

    const IvCurve curve = IvCurveOf(frame);
    // Only picture1's size sets the scales; the label strips reuse XScale and YScale for their
    // positions.
    const IvScales scales = ComputeIvScales(curve, picture1.InnerWidth(), picture1.InnerHeight());
    for (const std::string& line : IvListLines(curve, scales, decimalSign)) {
        list2.addItem(FromUtf8(line));
    }

    DrawVoltageGrid(scales, picture1, picture3);
    DrawCurrentGrid(scales, picture1, picture4, decimalSign);
    DrawPoints(curve, scales, picture1, measured ? CurveBgr : EarlierCurveBgr);

    // Drawn last, so the id text lies over the grid and the curve.
    picture1.SetPoint(IdTextX, IdTextY, ColorFromBgr(PositioningBgr));
    picture1.Print(FromUtf8(IvCurveIdText(curve.CurveId, decimalSign)));
}

}  // namespace orvella::ui
