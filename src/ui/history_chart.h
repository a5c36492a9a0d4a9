#pragma once
// The history chart of one parameter drawn from the frames of a load run: one row per frame in
// slot order, labelled with the frame's time of day, empty where the frame's layout does not
// measure the parameter; its limits as dashed lines, the rows beyond them yellow or red. Shared by
// the window and `orvella-decode plot`.

#include <QString>
#include <QStringList>
#include <optional>
#include <string>
#include <vector>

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

// A second parameter's history over the same rows, on its own axis at the right; after
// DrawHistory, which removes any earlier one.
void DrawSecondHistory(ChartAdapter& chart, const model::FrameStore& store, int index,
                       const QString& legend);

// The time of day of a time stamp: its characters 12 to 19, fewer when it is shorter.
QString TimeOfDayLabel(const std::string& timestamp);

// The title of a chart that stands alone (saved, copied, or drawn by `orvella-decode plot`): the
// parameters' captions ("Name (unit)") on the first line; the input file's name, the time range
// of the frames in UTC and their count on the second. A chart zoomed into some rows (slots) gives
// their time range and "120 of 368 frames".
QString HistoryTitle(const QStringList& captions, const model::FrameStore& store,
                     const QString& inputPath, const std::optional<std::vector<int>>& rows = {});

// The name a saved chart is offered under, without extension: the input file's base name and the
// parameters' names, "orvella-pass_#1_Voltage"; blanks become "_" and characters that a file name
// cannot hold
// (/ \ : * ? " < > | and control characters) "-".
QString ChartFileName(const QString& inputPath, const QStringList& parameterNames);

// The label of a frame's row: its time of day, or for a frame without a time stamp (every frame
// of a hex log) its number, "#12", so that such a run's axis is not bare.
QString RowLabelOf(const model::FrameStore& store, int slot);

}  // namespace orvella::ui
