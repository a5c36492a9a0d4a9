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

const QString TimeAxisKey = QStringLiteral("history/timeAxis");

}  // namespace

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
      m_timeAxis(new QAction(QStringLiteral("Time Axis (UTC)"), &chart1)) {
    m_timeAxis->setObjectName(QStringLiteral("TimeAxis"));
    m_timeAxis->setCheckable(true);
    m_timeAxis->setChecked(OpenPreferences(m_preferencesFile)->value(TimeAxisKey, false).toBool());
    m_timeAxis->setToolTip(
        QStringLiteral("Place the frames at their reception times; frames without a time "
                       "stamp keep the row axis"));
    QObject::connect(m_timeAxis, &QAction::toggled, &chart1, [this](bool on) { SetTimeAxis(on); });
    m_chart1.AddMenuAction(m_timeAxis);
    m_chart1.SetRowToolTip([this](int row) { return RowToolTip(row); });
    // Frame1's caption names the parameter already; a legend would only cover data.
    m_chart1.SetLegendShown(false);
}

void ParameterHistory::SelectParameter(int index) {
    m_selectedParameter = index;
    m_frame1.SetCaption(CaptionFor(m_rows.Name(index), m_rows.Unit(index)));
    m_rows.MarkSelected(index);
    PlotParameterHistory(index);
}

void ParameterHistory::PlotParameterHistory(int index) {
    DrawHistory(
        m_chart1, m_state.Store, index, WithoutTrailingBlanks(m_rows.Name(index)),
        {m_check1.isChecked(), m_timeAxis->isChecked(), m_limits ? m_limits->Of(index) : nullptr});
    NameTheChart({index});
    ShowCursorAt(m_cursorSlot);
}

void ParameterHistory::NameTheChart(const std::vector<int>& indexes) {
    QStringList captions;
    QStringList names;
    for (const int index : indexes) {
        captions << CaptionFor(WithoutTrailingBlanks(m_rows.Name(index)), m_rows.Unit(index));
        names << WithoutTrailingBlanks(m_rows.Name(index));
    }
    const QString input = QFile::decodeName(m_state.CurrentInputPath.c_str());
    m_chart1.SetExportTitle(HistoryTitle(captions, m_state.Store, input));
    m_chart1.SetDefaultFileName(ChartFileName(input, names));
}

void ParameterHistory::ShowCursorAt(int slot) {
    m_cursorSlot = slot;
    if (slot < 1 || slot > m_state.Store.FrameCount()) {
        m_chart1.SetCursorRow(0, {});
        return;
    }
    m_chart1.SetCursorRow(slot, RowLabelOf(m_state.Store, slot));
}

void ParameterHistory::SetTimeAxis(bool on) {
    OpenPreferences(m_preferencesFile)->setValue(TimeAxisKey, on);
    PlotParameterHistory(m_selectedParameter);
}

QString ParameterHistory::RowToolTip(int row) const {
    if (row < 1 || row > m_state.Store.FrameCount())
        return {};
    const model::TelemetryFrame& frame = m_state.Store.Slot(row);
    const int index = m_selectedParameter;
    QString value = QStringLiteral("not measured in frames of this type");
    if (decode::FrameCarries(frame, index)) {
        const auto text = app::FormatParameterValue(index, frame.Values[index], m_decimalSign);
        value = QString::fromStdString(text.value_or("")) + QLatin1Char(' ') + m_rows.Unit(index);
    }
    const QString stamp = QString::fromStdString(app::Cp1252ToUtf8(frame.Timestamp));
    return QStringLiteral("Frame #%1\n%2%3")
        .arg(row)
        .arg(stamp.isEmpty() ? QString() : stamp + QLatin1Char('\n'), value.trimmed());
}

QString ParameterHistory::CaptionFor(const QString& name, const QString& unit) {
    if (unit.isEmpty())
        return name;
    return name + QStringLiteral(" (") + unit + QLatin1Char(')');
}

}  // namespace orvella::ui
