#pragma once
// The history chart of one parameter drawn from the frames of a load run: one row per frame in
// slot order, labelled with the frame's time of day, empty where the frame's layout does not
// measure the parameter; its limits as dashed lines, the rows beyond them yellow or red. Shared by
// the window and `orvella-decode plot`.

#include <QString>
#include <string>

#include "app/limits.h"
#include "model/frame_store.h"
#include "ui/plots/chart_adapter.h"

namespace orvella::ui {

struct HistoryStyle {
    bool Bars = true;
    // Rows at their reception times, when every frame has a time stamp.
    bool TimeAxis = false;
    // The parameter's limits: drawn as dashed lines, and the rows beyond them coloured.
    const app::ParameterLimits* Limits = nullptr;
};

void DrawHistory(ChartAdapter& chart, const model::FrameStore& store, int index,
                 const QString& legend, HistoryStyle style);

// The time of day of a time stamp: its characters 12 to 19, fewer when it is shorter.
QString TimeOfDayLabel(const std::string& timestamp);

}  // namespace orvella::ui
