/*
 * Keeps which parameter the history chart shows, and an optional second one, and redraws the chart
 * whenever the selection, the style check box, the time axis or the frames change. SelectParameter
 * and AddParameter update the selectors and Frame1's caption and then call PlotParameterHistory,
 * which draws the selected series, overlays the second one and puts the remembered cursor back.
 * The chart calls back into this class for its export title, file name and row tool tips. Its
 * ViewChanged signal starts a single-shot timer whose timeout computes the statistics of the
 * visible range. The time-axis choice is read from the preferences file at construction and
 * written on every toggle.
 */
#include "ui/parameter_history.h"

#include <QFile>

#include "app/text_encoding.h"
#include "app/value_format.h"
#include "decode/frame_layouts.h"
#include "ui/history_chart.h"
#include "ui/preferences.h"
#include "ui/qt_text.h"

namespace orvella::ui {

namespace {

// The preferences key of the time-axis choice; a missing key reads as off.
const QString TimeAxisKey = QStringLiteral("history/timeAxis");
// The statistics follow zooming and new frames at most this often.
constexpr int StatisticsDelayMs = 150;
// Pixels left free between the statistics label's right edge and Frame1's right border.
constexpr int StatisticsRightMargin = 10;
}  // namespace

// The action, label and timer are parented to chart1 or frame1, so Qt deletes them with those
// widgets. The connections use chart1 as their context, so they are dropped when the chart is
// destroyed.
ParameterHistory::ParameterHistory(const model::AppState& state, ParameterRows& rows,
                                   FrameBox& frame1, ChartAdapter& chart1, QCheckBox& check1,
                                   std::string decimalSign, QString preferencesFile)
    : m_state(state),
      m_rows(rows),
      m_frame1(frame1),
      m_chart1(chart1),
      m_check1(check1),
      m_decimalSign(std::move(decimalSign)),
      m_preferencesFile(std::move(preferencesFile)),
      m_timeAxis(new QAction(QStringLiteral("Time Axis (UTC)"), &chart1)),
      m_statistics(new QLabel(&frame1)),
      m_statisticsDue(new QTimer(&chart1)) {
    m_statistics->setObjectName(QStringLiteral("HistoryStatistics"));
    m_statistics->setAutoFillBackground(true);
    m_statistics->setContentsMargins(2, 0, 2, 0);
    m_statistics->hide();
    m_statisticsDue->setSingleShot(true);
    m_statisticsDue->setInterval(StatisticsDelayMs);
    QObject::connect(m_statisticsDue, &QTimer::timeout, &chart1, [this] { ShowStatistics(); });
    // A running timer is not restarted. During a continuous zoom the statistics therefore refresh
    // every 150 ms instead of waiting until the zoom stops.
    QObject::connect(&chart1, &ChartAdapter::ViewChanged, m_statisticsDue, [this] {
        if (!m_statisticsDue->isActive())
            m_statisticsDue->start();
    });
    m_timeAxis->setObjectName(QStringLiteral("TimeAxis"));
    m_timeAxis->setCheckable(true);
    // Set before the toggled connection below exists, so the stored choice neither writes the
    // preferences back nor redraws here.
    m_timeAxis->setChecked(OpenPreferences(m_preferencesFile)->value(TimeAxisKey, false).toBool());
    m_timeAxis->setToolTip(
        QStringLiteral("Place the frames at their reception times; frames without a time "
                       "stamp keep the row axis"));
    QObject::connect(m_timeAxis, &QAction::toggled, &chart1, [this](bool on) { SetTimeAxis(on); });
    m_chart1.AddMenuAction(m_timeAxis);
    m_chart1.SetExportTitle([this] { return ExportTitle(); });
    m_chart1.SetDefaultFileName([this] { return ExportFileName(); });
    m_chart1.SetRowToolTip([this](int row) { return RowToolTip(row); });
    // Frame1's caption names the parameter already; a legend would only cover data.
    m_chart1.SetLegendShown(false);
}

void ParameterHistory::SelectParameter(int index) {
    // A plain selection always drops the second series.
    m_selectedParameter = index;
    m_secondParameter.reset();
    ShowCaption();
    m_rows.MarkSelected(index);
    PlotParameterHistory(index);
}

void ParameterHistory::AddParameter(int index) {
    // Ctrl+click on the selected parameter itself acts as a plain click and removes any second
    // series.
    if (index == m_selectedParameter) {
        SelectParameter(index);
        return;
    }
    // Only a different earlier second selector is switched off. Afterwards exactly two selectors
    // are on: the new second and the selected one.
    if (m_secondParameter && *m_secondParameter != index)
        m_rows.Selector(*m_secondParameter).setChecked(false);
    m_secondParameter = index;
    m_rows.Selector(index).setChecked(true);
    m_rows.Selector(m_selectedParameter).setChecked(true);
    ShowCaption();
    PlotParameterHistory(m_selectedParameter);
}

// With a second parameter the caption reads like "A (mV) and B", where B has no unit.
void ParameterHistory::ShowCaption() {
    QString caption = CaptionFor(WithoutTrailingBlanks(m_rows.Name(m_selectedParameter)),
                                 m_rows.Unit(m_selectedParameter));
    if (m_secondParameter) {
        caption = CaptionFor(WithoutTrailingBlanks(m_rows.Name(m_selectedParameter)),
                             m_rows.Unit(m_selectedParameter)) +
                  QStringLiteral(" and ") +
                  CaptionFor(WithoutTrailingBlanks(m_rows.Name(*m_secondParameter)),
                             m_rows.Unit(*m_secondParameter));
    }
    m_frame1.SetCaption(caption);
}

void ParameterHistory::PlotParameterHistory(int index) {
    // Check1 chooses the drawing style, the time axis chooses placement by reception time, and the
    // limits of index come from the table only once UseLimits has given one.
    DrawHistory(
        m_chart1, m_state.Store, index, WithoutTrailingBlanks(m_rows.Name(index)),
        {m_check1.isChecked(), m_timeAxis->isChecked(), m_limits ? m_limits->Of(index) : nullptr});
    // The second series is overlaid only when it differs from the parameter just drawn.
    if (m_secondParameter && *m_secondParameter != index) {
        DrawSecondHistory(m_chart1, m_state.Store, *m_secondParameter,
                          WithoutTrailingBlanks(m_rows.Name(*m_secondParameter)));
    }

    // Reapplies the remembered slot, so the cursor stays on the shown frame after every redraw.
    ShowCursorAt(m_cursorSlot);
}

std::vector<int> ParameterHistory::ShownParameters() const {
    std::vector<int> shown{m_selectedParameter};
    if (m_secondParameter)
        shown.push_back(*m_secondParameter);
    return shown;
}

QString ParameterHistory::ExportTitle() const {
    QStringList captions;
    for (const int index : ShownParameters())
        captions << CaptionFor(WithoutTrailingBlanks(m_rows.Name(index)), m_rows.Unit(index));
    return HistoryTitle(captions, m_state.Store,
                        QFile::decodeName(m_state.CurrentInputPath.c_str()), m_chart1.ZoomedRows());
}

QString ParameterHistory::ExportFileName() const {
    QStringList names;
    for (const int index : ShownParameters())
        names << WithoutTrailingBlanks(m_rows.Name(index));
    return ChartFileName(QFile::decodeName(m_state.CurrentInputPath.c_str()), names);
}

void ParameterHistory::ShowCursorAt(int slot) {
    m_cursorSlot = slot;
    // The slot is stored even when it is out of range, so a later redraw after more frames arrive
    // can still show it. Slot 0, or any slot above FrameCount, clears the cursor with row 0 and an
    // empty label.
    if (slot < 1 || slot > m_state.Store.FrameCount()) {
        m_chart1.SetCursorRow(0, {});
        return;
    }
    m_chart1.SetCursorRow(slot, RowLabelOf(m_state.Store, slot));
}

void ParameterHistory::SetTimeAxis(bool on) {
    // Written at once, so the next start of the program reads the new choice.
    OpenPreferences(m_preferencesFile)->setValue(TimeAxisKey, on);
    PlotParameterHistory(m_selectedParameter);
}

QString ParameterHistory::ValueText(int index, double value) const {
    // When the formatter gives no text, only the unit remains after trimming; with no unit either,
    // the result is empty.
    const auto text = app::FormatParameterValue(index, value, m_decimalSign);
    return (QString::fromStdString(text.value_or("")) + QLatin1Char(' ') + m_rows.Unit(index))
        .trimmed();
}

QString ParameterHistory::ValueText(int index, const model::TelemetryFrame& frame) const {
    // A frame whose layout lacks the parameter gets a sentence instead of a number.
    if (!decode::FrameCarries(frame, index))
        return QStringLiteral("not measured in frames of this type");
    return ValueText(index, frame.Values[index]);
}

QString ParameterHistory::RowToolTip(int row) const {
    // Rows are 1-based frame slots, the same numbering as the cursor; a row outside them gets no
    // tip.
    if (row < 1 || row > m_state.Store.FrameCount())
        return {};
    const model::TelemetryFrame& frame = m_state.Store.Slot(row);
    QString value = ValueText(m_selectedParameter, frame);
    if (m_secondParameter) {
        // With two series, each value is prefixed by its parameter's name so the two lines can be
        // told apart.
        value = WithoutTrailingBlanks(m_rows.Name(m_selectedParameter)) + QStringLiteral(": ") +
                value + QLatin1Char('\n') + WithoutTrailingBlanks(m_rows.Name(*m_secondParameter)) +
                QStringLiteral(": ") + ValueText(*m_secondParameter, frame);
    }
    const QString stamp = QString::fromStdString(app::Cp1252ToUtf8(frame.Timestamp));
    // The result looks like "Frame #12", then the time stamp line, then the value; the stamp line
    // is left out when the frame carries no time stamp.
    return QStringLiteral("Frame #%1\n%2%3")
        .arg(row)
        .arg(stamp.isEmpty() ? QString() : stamp + QLatin1Char('\n'), value);
}

void ParameterHistory::ShowStatistics() {
    // Series 0 is the selected parameter. A count of zero, meaning no frame in view measures it,
    // hides the label.
    const ViewStatistics statistics = m_chart1.StatisticsOfView(0);
    if (statistics.Count == 0) {
        m_statistics->hide();
        return;
    }
    QString text = StatisticsText(m_selectedParameter, statistics);
    QString tip = StatisticsToolTip(m_selectedParameter, statistics);
    if (m_secondParameter) {
        const ViewStatistics second = m_chart1.StatisticsOfView(1);
        // When the second series has no values in view, the label keeps the first parameter's long
        // form and its tool tip alone.
        if (second.Count > 0) {
            // Two in the caption's row: each in the short form, so that the caption stays whole.
            text = StatisticsText(m_selectedParameter, statistics, true) + QStringLiteral("; ") +
                   StatisticsText(*m_secondParameter, second, true);
            tip += QStringLiteral("\n\n") + StatisticsToolTip(*m_secondParameter, second);
        }
    }
    m_statistics->setText(text);
    m_statistics->setToolTip(tip);
    // The size is adjusted first, so that the right-aligned position computed from the label's
    // width is correct.
    m_statistics->adjustSize();
    m_statistics->move(m_frame1.width() - m_statistics->width() - StatisticsRightMargin, 0);
    m_statistics->show();
}

// "min 3398 · max 4201 · mean 3702 mV", short "3398–4201, mean 3702 mV": the mean written as the
// values are.
QString ParameterHistory::StatisticsText(int index, const ViewStatistics& statistics,
                                         bool brief) const {
    // Min, max and mean all pass through the parameter's own formatter, so the mean shows the same
    // digits and decimal sign as the values.
    const auto format = [&](double value) {
        return QString::fromStdString(
            app::FormatParameterValue(index, value, m_decimalSign).value_or(""));
    };
    const QString unit = m_rows.Unit(index);
    // The unit follows after a space only when the parameter has one.
    return (brief ? QStringLiteral("%1\u2013%2, mean %3%4")
                  : QStringLiteral("min %1 \u00b7 max %2 \u00b7 mean %3%4"))
        .arg(format(statistics.Min), format(statistics.Max), format(statistics.Mean),
             unit.isEmpty() ? QString() : QLatin1Char(' ') + unit);
}

QString ParameterHistory::StatisticsToolTip(int index, const ViewStatistics& statistics) const {
    // Gives "#7, <stamp>", or just "#7" when the frame has no time stamp.
    const auto frameText = [this](int slot) {
        const QString stamp =
            QString::fromStdString(app::Cp1252ToUtf8(m_state.Store.Slot(slot).Timestamp));
        return QStringLiteral("#%1").arg(slot) +
               (stamp.isEmpty() ? QString() : QStringLiteral(", ") + stamp);
    };
    return QStringLiteral(
               "%1 in the %2 frames in view that measure it\nminimum %3 in frame %4\nmaximum %5 in "
               "frame %6\nmean %7")
        .arg(WithoutTrailingBlanks(m_rows.Name(index)))
        .arg(statistics.Count)
        .arg(ValueText(index, statistics.Min), frameText(statistics.MinRow),
             ValueText(index, statistics.Max), frameText(statistics.MaxRow),
             ValueText(index, statistics.Mean));
}

QString ParameterHistory::CaptionFor(const QString& name, const QString& unit) {
    if (unit.isEmpty())
        return name;
    return name + QStringLiteral(" (") + unit + QLatin1Char(')');
}

}  // namespace orvella::ui
