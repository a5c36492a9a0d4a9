#pragma once
// The plenum pressure profile of the shown frame: a numbered list and a chart of 60 rows.

#include <QListWidget>
#include <QString>
#include <string_view>
#include <vector>

#include "model/telemetry_frame.h"
#include "ui/plots/chart_adapter.h"

namespace orvella::ui {

// The 60 lines "P<k> : <general number text> mbar" of a frame's plenum pressures (values 68..127).
std::vector<QString> PressureLines(const model::TelemetryFrame& frame,
                                   std::string_view decimalSign);

// list1 gets the 60 lines; chart2 gets 60 rows, cell (k,1) = pressure k as general number text,
// row label k.
void ShowPressureProfile(const model::TelemetryFrame& frame, QListWidget& list1,
                         ChartAdapter& chart2, std::string_view decimalSign);

}  // namespace orvella::ui
