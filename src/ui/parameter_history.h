#pragma once
// Parameter selection and its history chart: a click on a selector button makes its parameter
// the selected one, names it above the chart, highlights its value cell and draws its value in
// every frame of the load run, one chart row per frame labelled with the frame's time of day.
// The chart marks the shown frame with a cursor, tells the value under the mouse and can place
// the frames at their reception times (remembered across runs of the program).

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QString>
#include <QTimer>
#include <optional>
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

    // A plain click: the one parameter of the chart.
    void SelectParameter(int index);
    // Ctrl+click: index joins the selected parameter as the chart's second series, replacing an
    // earlier second one; the selected parameter itself goes back to one.
    void AddParameter(int index);
    std::optional<int> SecondParameter() const { return m_secondParameter; }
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

    // "Name (unit)"; the name alone without a unit.
    static QString CaptionFor(const QString& name, const QString& unit);

private:
    QString RowToolTip(int row) const;
    QString ValueText(int index, const model::TelemetryFrame& frame) const;
    QString ValueText(int index, double value) const;
    // Least, greatest and mean value in view of each parameter drawn beside Frame1's caption, the
    // frames of the least and greatest in its tool tip. Counted at most a few times a second, not
    // for every frame.
    void ShowStatistics();
    QString StatisticsToolTip(int index, const ViewStatistics& statistics) const;
    QString StatisticsText(int index, const ViewStatistics& statistics, bool brief = false) const;
    void ShowCaption();
    // The parameters drawn, the selected one first; and the title and file name that the chart
    // carries when saved or copied.
    std::vector<int> ShownParameters() const;
    QString ExportTitle() const;
    QString ExportFileName() const;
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
    std::optional<int> m_secondParameter;
    QLabel* m_statistics;
    QTimer* m_statisticsDue;
    int m_cursorSlot = 0;
    const app::LimitsTable* m_limits = nullptr;
};

}  // namespace orvella::ui
