#include "ui/frame_browser.h"

#include <QSignalBlocker>

#include "app/number_forms.h"
#include "app/value_format.h"
#include "model/parameter_indices.h"
#include "ui/plots/iv_curve.h"
#include "ui/plots/pressure_profile.h"

namespace orvella::ui {

FrameBrowser::FrameBrowser(const model::AppState& state, std::string decimalSign,
                           BrowserViews views, ParameterHistory& history)
    : m_state(state), m_decimalSign(std::move(decimalSign)), m_views(views), m_history(history) {}

void FrameBrowser::ShowSelectedFrame() {
    m_views.Text2.setText(CounterText());
    ShowFrame(ShownSlot());
    ShowPressureProfile();
    PlotIvCurve();
}

void FrameBrowser::ShowFrame(int slot) {
    const model::TelemetryFrame& frame = m_state.Store.Slot(slot);
    for (int index = 0; index < model::ParameterCount; ++index) {
        // A mode value without a name shows the empty text, never an earlier frame's text.
        std::optional<std::string> text =
            app::FormatParameterValue(index, frame.Values[index], m_decimalSign);
        m_views.Rows.SetValueText(index, text ? *text : std::string());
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
