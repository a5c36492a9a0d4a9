#pragma once
// The current-voltage curve of the shown frame: its points and maxima as list lines, the curve
// over a grey grid in picture1, and the axis labels in picture3 (voltages) and picture4
// (currents).

#include <QListWidget>
#include <string_view>

#include "model/telemetry_frame.h"
#include "ui/plots/drawing_area.h"

namespace orvella::ui {

// A curve that was not measured in the frame shown (an earlier frame's) is drawn grey.
void PlotIvCurve(const model::TelemetryFrame& frame, QListWidget& list2, DrawingArea& picture1,
                 DrawingArea& picture3, DrawingArea& picture4, std::string_view decimalSign,
                 bool measured = true);

}  // namespace orvella::ui
