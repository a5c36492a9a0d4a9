#include "ui/frame_browser.h"

#include <QSignalBlocker>

#include "app/number_forms.h"
#include "app/text_encoding.h"
#include "app/value_format.h"
#include "decode/frame_layouts.h"
#include "model/parameter_indices.h"
#include "ui/plots/iv_curve.h"
#include "ui/plots/pressure_profile.h"

namespace orvella::ui {

FrameBrowser::FrameBrowser(const model::AppState& state, std::string decimalSign,
                           BrowserViews views, ParameterHistory& history)
    : m_state(state), m_decimalSign(std::move(decimalSign)), m_views(views), m_history(history) {}

void FrameBrowser::ShowSelectedFrame() {
    m_views.Text2.setText(CounterText());
    if (m_state.Store.FrameCount() == 0) {
        // The slots still hold an earlier run's frames; a run without frames shows none of them.
        ShowNoFrame();
        return;
    }
    ShowFrame(ShownSlot());
    ShowPressureProfile();
    PlotIvCurve();
    m_history.ShowCursorAt(ShownSlot());
    ShowFrameTime(SelectedFrame().Timestamp);
}

void FrameBrowser::ShowFrameTime(const std::string& timestamp) {
    const QString text = QString::fromStdString(app::Cp1252ToUtf8(timestamp));
    if (m_views.FrameTime.text() != text)
        m_views.FrameTime.setText(text);
}

void FrameBrowser::ShowNoFrame() {
    m_views.Rows.ClearValues();
    m_views.Text3.clear();
    m_views.Propulsion.List1->clear();
    m_views.Propulsion.MSChart2->SetRowCount(0);
    const IvCurvePageControls& iv = m_views.IvCurve;
    iv.List2->clear();
    for (DrawingArea* area : {iv.Picture1, iv.Picture3, iv.Picture4})
        area->Clear();
    m_history.ShowCursorAt(0);
    ShowFrameTime({});
}

void FrameBrowser::StepFrames(int frames) {
    QScrollBar& bar = m_views.HScroll1;
    if (bar.isEnabled())
        bar.setValue(std::clamp(bar.value() + frames, bar.minimum(), bar.maximum()));
}

void FrameBrowser::GoToSlot(int slot) {
    QScrollBar& bar = m_views.HScroll1;
    if (bar.isEnabled())
        bar.setValue(std::clamp(slot, bar.minimum(), bar.maximum()));
}

void FrameBrowser::ShowFrame(int slot) {
    const model::TelemetryFrame& frame = m_state.Store.Slot(slot);
    for (int index = 0; index < model::ParameterCount; ++index) {
        // A mode value without a name shows the empty text, never an earlier frame's text.
        std::optional<std::string> text =
            app::FormatParameterValue(index, frame.Values[index], m_decimalSign);
        m_views.Rows.SetValueText(index, text ? *text : std::string());
        m_views.Rows.SetValueMeasured(index, decode::FrameCarries(frame, index));
    }
    const std::string uptime =
        app::FormatUptime(app::RoundToInt32(frame.Values[model::ElapsedTimeIndex]), m_decimalSign);
    m_views.Text3.setText(QString::fromStdString(uptime));
}

void FrameBrowser::ShowCounter() {
    m_views.Text2.setText(CounterText());
}

void FrameBrowser::ShowPressureProfile() {
    ui::ShowPressureProfile(SelectedFrame(), *m_views.Propulsion.List1,
                            *m_views.Propulsion.MSChart2, m_decimalSign);
}

void FrameBrowser::PlotIvCurve() {
    const IvCurvePageControls& iv = m_views.IvCurve;
    ui::PlotIvCurve(SelectedFrame(), *iv.List2, *iv.Picture1, *iv.Picture3, *iv.Picture4,
                    m_decimalSign);
}

void FrameBrowser::OnFileLoaded(int defaultParameter) {
    QScrollBar& bar = m_views.HScroll1;
    bar.setEnabled(true);
    m_views.Text2.setText(CounterText());
    {
        // The position stays where the user left it while it lies inside the new range; the
        // frame is shown once, below, not again from the bar's change signal.
        const QSignalBlocker quiet(bar);
        bar.setRange(1, std::max(1, m_state.Store.FrameCount()));
    }
    m_history.SelectParameter(defaultParameter);
    ShowSelectedFrame();
}

const model::TelemetryFrame& FrameBrowser::SelectedFrame() const {
    return m_state.Store.Slot(ShownSlot());
}

QString FrameBrowser::CounterText() const {
    return QStringLiteral("#%1 / %2").arg(ShownSlot()).arg(m_state.Store.FrameCount());
}

}  // namespace orvella::ui
