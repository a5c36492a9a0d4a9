/*
 * Drives the frame browser from the scroll bar's position. ShowSelectedFrame updates the counter,
 * then either clears every view when the store holds no frames, or shows the slot's values,
 * limits, elapsed time, chart cursor and time stamp, and then the pressure profile and I-V curve.
 * The two plots fall back to the latest earlier frame of the type that carries them, found through
 * m_typeSlots, and are then greyed with a note naming that frame. StepFrames and GoToSlot do
 * nothing while the bar is disabled, and OnFileLoaded enables it.
 */
#include "ui/frame_browser.h"

#include <QSignalBlocker>

#include "app/number_forms.h"
#include "app/text_encoding.h"
#include "app/value_format.h"
#include "decode/frame_layouts.h"
#include "model/parameter_indices.h"
#include "ui/history_chart.h"
#include "ui/plots/iv_curve.h"
#include "ui/plots/pressure_profile.h"
#include "ui/window_layout.h"

namespace orvella::ui {

namespace {

// The page of each parameter's row; -1 for a row on no page.
std::array<int, model::ParameterCount> TabsOfParameters() {
    // Every row starts on no page, and each frame's cells then give their rows that frame's tab. A
    // row listed by two frames takes the later frame's tab, and cells outside 0..ParameterCount-1
    // are skipped.
    std::array<int, model::ParameterCount> tabs;
    tabs.fill(-1);
    for (const FrameSpec& frame : Frames) {
        for (const int cell : frame.Cells) {
            if (cell >= 0 && cell < model::ParameterCount)
                tabs[static_cast<std::size_t>(cell)] = frame.Tab;
        }
    }
    return tabs;
}

// The frame type whose layout carries index.
int CarryingType(int index) {
    // Type 0 when its layout carries index, otherwise type 1, without checking type 1's layout.
    return decode::LayoutCarries(0, index) ? 0 : 1;
}

// Text drawn in the usual colour, or greyed as a value that was not measured in the frame shown.
void SetTextGreyed(QWidget& widget, bool greyed) {
    const QColor grey = ParameterRows::UnmeasuredTextColor;
    // Reads the greying from the Text colour, so a widget already in the wanted state is left
    // untouched and its palette is not set again.
    if ((widget.palette().color(QPalette::Text) == grey) == greyed)
        return;
    if (!greyed) {
        widget.setPalette(QPalette());  // the window's colours again
        return;
    }
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Text, grey);
    palette.setColor(QPalette::WindowText, grey);
    widget.setPalette(palette);
}

void SetNote(QLabel& label, const QString& note) {
    if (label.text() != note)
        label.setText(note);
}

QColor WorstColor(int severity) {
    // Severity 2 and above gives red and 1 gives yellow. 0 gives the invalid colour that
    // ShowNoFrame also passes to clear a page's mark.
    if (severity >= 2)
        return LimitColor(app::LimitState::RedLow);
    return severity == 1 ? LimitColor(app::LimitState::YellowLow) : QColor();
}

}  // namespace

FrameBrowser::FrameBrowser(const model::AppState& state, std::string decimalSign,
                           BrowserViews views, ParameterHistory& history)
    : m_state(state), m_decimalSign(std::move(decimalSign)), m_views(views), m_history(history) {}

void FrameBrowser::ShowSelectedFrame() {
    // The counter is set before the empty-store check so that "no frames" shows too.
    m_views.Text2.setText(CounterText());
    if (m_state.Store.FrameCount() == 0) {
        // The slots still hold an earlier run's frames; a run without frames shows none of them.
        ShowNoFrame();
        return;
    }
    ShowFrame(ShownSlot());
    ShowPressureProfile();
    PlotIvCurve();
}

void FrameBrowser::ShowFrameTime(const std::string& timestamp) {
    const QString text = QString::fromStdString(app::Cp1252ToUtf8(timestamp));
    if (m_views.FrameTime.text() != text)
        m_views.FrameTime.setText(text);
}

void FrameBrowser::ShowNoFrame() {
    m_views.Rows.ClearValues();
    for (int tab = 0; tab < m_views.Tabs.PageCount(); ++tab)
        m_views.Tabs.SetPageMark(tab, {}, {});
    m_views.Text3.clear();
    // Passing true removes the greying and tooltip that the last frame shown may have left on the
    // elapsed time.
    ShowUptimeMeasured(true);
    m_views.Propulsion.List1->clear();
    m_views.Propulsion.MSChart2->SetRowCount(0);
    const IvCurvePageControls& iv = m_views.IvCurve;
    iv.List2->clear();
    for (DrawingArea* area : {iv.Picture1, iv.Picture3, iv.Picture4})
        area->Clear();
    SetNote(*m_views.Propulsion.Source, {});
    SetNote(*iv.Source, {});
    m_history.ShowCursorAt(0);
    ShowFrameTime({});
}

void FrameBrowser::StepFrames(int frames) {
    QScrollBar& bar = m_views.HScroll1;
    // A disabled bar ignores steps. Otherwise the target is clamped: position 3 stepped by -10
    // with minimum 1 gives 1.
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
        // A value that the frame's layout does not carry still gets its text, but its row is
        // marked as not measured.
        m_views.Rows.SetValueMeasured(index, decode::FrameCarries(frame, index));
    }
    const std::string uptime =
        app::FormatUptime(app::RoundToInt32(frame.Values[model::ElapsedTimeIndex]), m_decimalSign);
    m_views.Text3.setText(QString::fromStdString(uptime));
    ShowUptimeMeasured(decode::FrameCarries(frame, model::ElapsedTimeIndex));
    ShowLimits(slot);
    m_history.ShowCursorAt(slot);
    ShowFrameTime(frame.Timestamp);
}

void FrameBrowser::ShowLimits(int slot) {
    RunLimits& limits = m_views.Limits;
    // The limits are judged up to the store's current end before StateOf is asked about slot.
    limits.JudgeUpTo(m_state.Store);
    // Computed on the first call only and reused by every later one.
    static const std::array<int, model::ParameterCount> tabOf = TabsOfParameters();
    std::vector<int> worst(static_cast<std::size_t>(m_views.Tabs.PageCount()), 0);
    std::vector<int> counts(worst.size(), 0);
    for (int index = 0; index < model::ParameterCount; ++index) {
        const app::LimitState state = limits.StateOf(slot, index);
        // A value within limits clears its cell's mark and description and adds to no page's
        // count.
        if (state == app::LimitState::Green) {
            m_views.Rows.SetValueLimit(index, state, {});
            continue;
        }
        m_views.Rows.SetValueLimit(
            index, state,
            LimitDescription(*limits.Table().Of(index), state, m_views.Rows.Unit(index)));
        // A row on no page has tab -1, which the cast turns into the largest size_t, so the check
        // below keeps it out of every page's count.
        const auto tab = static_cast<std::size_t>(tabOf[static_cast<std::size_t>(index)]);
        if (tab < worst.size()) {
            worst[tab] = std::max(worst[tab], app::LimitSeverity(state));
            ++counts[tab];
        }
    }
    // Every page is marked again, so a page whose values are now within limits loses its earlier
    // colour and note. Three values beyond their limits give "3 values beyond their limits".
    for (std::size_t tab = 0; tab < worst.size(); ++tab) {
        QString note;
        if (counts[tab] == 1)
            note = QStringLiteral("1 value beyond its limits");
        else if (counts[tab] > 1)
            note = QStringLiteral("%1 values beyond their limits").arg(counts[tab]);
        m_views.Tabs.SetPageMark(static_cast<int>(tab), WorstColor(worst[tab]), note);
    }
}

void FrameBrowser::ShowCounter() {
    m_views.Text2.setText(CounterText());
}

void FrameBrowser::ShowUptimeMeasured(bool measured) {
    SetTextGreyed(m_views.Text3, !measured);
    SetTextGreyed(m_views.Label3, !measured);
    const QString description =
        measured ? QString() : ParameterRows::NotMeasuredText(model::ElapsedTimeIndex);
    if (m_views.Text3.toolTip() != description) {
        m_views.Text3.setToolTip(description);
        m_views.Text3.setAccessibleDescription(description);
    }
}

int FrameBrowser::SourceSlot(int index, QString& note) {
    note.clear();
    // The frame shown supplies the values itself when its layout carries index, and the note then
    // stays empty.
    if (decode::FrameCarries(SelectedFrame(), index))
        return ShownSlot();
    const int type = CarryingType(index);
    // A result of slot 0 means no frame of that type lies at or before the shown one.
    const int slot = m_typeSlots.LastAtOrBefore(m_state.Store, type, ShownSlot());
    if (slot == 0) {
        note = QStringLiteral("not in frames of type %1").arg(type);
        return 0;
    }
    const QString time = TimeOfDayLabel(m_state.Store.Slot(slot).Timestamp);
    // Values taken from slot 12 read "from #12", with the frame's time of day added when
    // TimeOfDayLabel gives one.
    note = time.isEmpty() ? QStringLiteral("from #%1").arg(slot)
                          : QStringLiteral("from #%1, %2").arg(slot).arg(time);
    return slot;
}

void FrameBrowser::ShowPressureProfile() {
    const PropulsionPageControls& page = m_views.Propulsion;
    QString note;
    const int slot = SourceSlot(model::FirstPressureIndex, note);
    SetNote(*page.Source, note);
    if (slot == 0) {
        page.List1->clear();
        page.MSChart2->SetRowCount(0);
        return;
    }
    ui::ShowPressureProfile(m_state.Store.Slot(slot), *page.List1, *page.MSChart2, m_decimalSign);
    // Values taken from an earlier frame are greyed, both in the list and in every chart row.
    const bool greyed = slot != ShownSlot();
    SetTextGreyed(*page.List1, greyed);
    const QColor rowColour = greyed ? ParameterRows::UnmeasuredTextColor : QColor();
    // Row 1's colour stands for all rows, since they are set to one colour together; a match skips
    // recolouring them.
    if (page.MSChart2->RowColour(1) != rowColour)
        page.MSChart2->SetRowColours(std::vector<QColor>(model::PressureCount, rowColour));
}

void FrameBrowser::PlotIvCurve() {
    const IvCurvePageControls& iv = m_views.IvCurve;
    QString note;
    const int slot = SourceSlot(model::FirstIvCurrentIndex, note);
    SetNote(*iv.Source, note);
    if (slot == 0) {
        iv.List2->clear();
        for (DrawingArea* area : {iv.Picture1, iv.Picture3, iv.Picture4})
            area->Clear();
        return;
    }
    // Greyed when the curve comes from an earlier frame than the one shown.
    const bool greyed = slot != ShownSlot();
    SetTextGreyed(*iv.List2, greyed);
    ui::PlotIvCurve(m_state.Store.Slot(slot), *iv.List2, *iv.Picture1, *iv.Picture3, *iv.Picture4,
                    m_decimalSign, !greyed);
}

void FrameBrowser::OnFileLoaded(int defaultParameter) {
    QScrollBar& bar = m_views.HScroll1;
    bar.setEnabled(true);
    m_views.Text2.setText(CounterText());
    {
        // The position stays where the user left it while it lies inside the new range; the
        // frame is shown once, below, not again from the bar's change signal.
        const QSignalBlocker quiet(bar);
        // The maximum is at least 1, so an empty store still gives a valid range. Qt clamps the
        // position into the new range: position 50 with 30 frames moves to 30.
        bar.setRange(1, std::max(1, m_state.Store.FrameCount()));
    }
    m_history.SelectParameter(defaultParameter);
    ShowSelectedFrame();
}

const model::TelemetryFrame& FrameBrowser::SelectedFrame() const {
    return m_state.Store.Slot(ShownSlot());
}

QString FrameBrowser::CounterText() const {
    if (m_state.Store.FrameCount() == 0)
        return QStringLiteral("no frames");
    // Slot 5 of 120 frames reads "#5 / 120".
    return QStringLiteral("#%1 / %2").arg(ShownSlot()).arg(m_state.Store.FrameCount());
}

}  // namespace orvella::ui
