#pragma once
// Parameter selection and its history chart: a click on a selector button makes its parameter
// the selected one, names it above the chart, highlights its value cell and draws its value in
// every frame of the load run, one chart row per frame labelled with the frame's time of day.
// The chart marks the shown frame with a cursor, tells the value under the mouse and can place
// the frames at their reception times (remembered across runs of the program).

#include <QAction>
#include <QCheckBox>
#include <QString>
#include <string>
#include <vector>

#include "app/limits.h"
#include "model/app_state.h"
#include "ui/frame_box.h"
#include "ui/parameter_rows.h"
#include "ui/plots/chart_adapter.h"

namespace orvella::ui {

class ParameterHistory {
public:
    ParameterHistory(const model::AppState& state, ParameterRows& rows, FrameBox& frame1,
                     ChartAdapter& chart1, QCheckBox& check1, std::string decimalSign,
                     QString preferencesFile = {});

    void SelectParameter(int index);
    // Redraws the history chart of index from slots 1..FrameCount.
    void PlotParameterHistory(int index);
    // Check1 was clicked: the same history in the other style.
    void ReplotSelected() { PlotParameterHistory(m_selectedParameter); }
    // Frames were added to the run: the selected history again, keeping the part of it the user
    // zoomed into; while the browser follows the newest frame, that part slides along with it.
    void GrowSelected(bool followingNewest) {
        m_chart1.KeepUserView(followingNewest);
        PlotParameterHistory(m_selectedParameter);
    }
    // Moves the chart's cursor to the frame shown.
    void ShowCursorAt(int slot);

    int SelectedParameter() const { return m_selectedParameter; }
    // The limits the chart draws; the table must outlive the history.
    void UseLimits(const app::LimitsTable* limits) { m_limits = limits; }
    bool TimeAxis() const { return m_timeAxis->isChecked(); }

    // "Name (unit)", the name with its trailing blanks; the name alone without a unit.
    static QString CaptionFor(const QString& name, const QString& unit);

private:
    QString RowToolTip(int row) const;
    // The title and file name the chart carries when saved or copied.
    void NameTheChart(const std::vector<int>& indexes);
    void SetTimeAxis(bool on);

    const model::AppState& m_state;
    ParameterRows& m_rows;
    FrameBox& m_frame1;
    ChartAdapter& m_chart1;
    QCheckBox& m_check1;
    std::string m_decimalSign;
    QString m_preferencesFile;  // where the time axis choice is remembered
    QAction* m_timeAxis;
    int m_selectedParameter = 0;
    int m_cursorSlot = 0;
    const app::LimitsTable* m_limits = nullptr;
};

}  // namespace orvella::ui
