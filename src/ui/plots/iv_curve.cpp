#include "ui/plots/iv_curve.h"

namespace orvella::ui {

void PlotIvCurve(const model::TelemetryFrame&, QListWidget&, DrawingArea&, DrawingArea&,
                 DrawingArea&, std::string_view) {}

}  // namespace orvella::ui
