#pragma once
// The frame browser: the scroll bar HScroll1 chooses the slot shown; its frame's 248 values
// appear in the value cells in their display forms, the elapsed time in Text3, the counter
// "#slot / count" in Text2, and the pressure profile and I-V curve are drawn for it.

#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <string>

#include "model/app_state.h"
#include "ui/frame_type_slots.h"
#include "ui/parameter_history.h"
#include "ui/parameter_rows.h"
#include "ui/run_limits.h"
#include "ui/tab_pages.h"

namespace orvella::ui {

struct BrowserViews {
    QScrollBar& HScroll1;
    QLineEdit& Text2;
    QLineEdit& Text3;
    QLabel& Label3;
    ParameterRows& Rows;
    PropulsionPageControls Propulsion;
    IvCurvePageControls IvCurve;
    QLabel& FrameTime;
    RunLimits& Limits;
    TabControl& Tabs;
};

class FrameBrowser {
public:
    FrameBrowser(const model::AppState& state, std::string decimalSign, BrowserViews views,
                 ParameterHistory& history);

    // Shows the frame at the position of HScroll1 (the bar's change event).
    void ShowSelectedFrame();
    // Shows slot in every per-frame element but the two plots (which a live session draws only
    // while their page is on top): the value cells, Text3, the chart's cursor and the frame's
    // time. A value without a display text empties its cell, a value that the frame's layout
    // does not carry is greyed, and one beyond its limits is coloured and marked, as is its
    // page's tab.
    void ShowFrame(int slot);
    // Text2 alone, when frames arrive while another frame is shown.
    void ShowCounter();
    // Moves the browser by frames (negative: back), or to slot, within the frames read.
    void StepFrames(int frames);
    void GoToSlot(int slot);
    // The pressure profile and the I-V curve of the frame shown; for a frame of the type that
    // does not carry them, those of the most recent frame at or before it that does, greyed and
    // named beside the page's button, or nothing and a note when there is none.
    void ShowPressureProfile();
    void PlotIvCurve();
    // A reader finished a file: open the browser over the frames so far, select the default
    // parameter and show the frame at the bar's position.
    void OnFileLoaded(int defaultParameter);

    int ShownSlot() const { return m_views.HScroll1.value(); }

private:
    // Empties the cells, lists and plots after a run that read no frame.
    void ShowNoFrame();
    // The frame's whole time stamp beside the status text; nothing for a frame without one.
    void ShowFrameTime(const std::string& timestamp);
    const model::TelemetryFrame& SelectedFrame() const;
    // The frame whose values of index the page of index shows for the frame shown (0: none);
    // note gets what the page says of it, empty for the frame shown.
    int SourceSlot(int index, QString& note);
    // The elapsed time greyed, with its label, in a frame that does not carry it.
    void ShowUptimeMeasured(bool measured);
    QString CounterText() const;
    // Colours the cells of slot's values beyond their limits and marks the pages that hold them.
    void ShowLimits(int slot);

    const model::AppState& m_state;
    std::string m_decimalSign;
    BrowserViews m_views;
    ParameterHistory& m_history;
    FrameTypeSlots m_typeSlots;
};

}  // namespace orvella::ui
