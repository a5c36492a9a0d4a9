#pragma once
// The limits the window judges its values by, and the states of the frames of the run: each
// frame is judged once, when the window first needs it, so that showing a frame or drawing a
// chart only looks its states up. Parameters without limits cost nothing.

#include <QColor>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/limits.h"
#include "model/frame_store.h"

namespace orvella::ui {

// What the run showed of one parameter that left green.
struct ParameterExcursion {
    int Index = 0;
    app::LimitState Worst = app::LimitState::Green;
    int Frames = 0;     // frames whose value was not green
    int FirstSlot = 0;  // the first of them
    int LastSlot = 0;   // the last of them
};

class RunLimits {
public:
    // The limits and where they came from; the run is judged again.
    void SetLimits(app::LimitsFile file, std::string path);
    const app::LimitsTable& Table() const { return m_file.Table; }
    const std::vector<app::LimitsProblem>& Problems() const { return m_file.Problems; }
    const std::string& Path() const { return m_path; }

    // A new run: nothing judged yet.
    void Restart();
    // Judges the frames of store not judged yet; runs the change callback when there were any.
    void JudgeUpTo(const model::FrameStore& store);
    int JudgedFrames() const { return m_judged; }

    // Green for a slot not judged, a value the frame does not carry or a parameter without limits.
    app::LimitState StateOf(int slot, int index) const;
    // The parameters that left green, in index order.
    std::vector<ParameterExcursion> Excursions() const;

    // Runs after frames were judged or the run or the limits changed.
    void OnChanged(std::function<void()> changed) { m_changed = std::move(changed); }

private:
    void Judge(int slot, const model::TelemetryFrame& frame);

    // A parameter with limits that a layout carries, and its place in a row of m_states.
    struct Limited {
        int Index = 0;
        int Column = 0;
        const app::ParameterLimits* Limits = nullptr;
    };

    app::LimitsFile m_file;
    std::string m_path;
    // Parameters with limits, and per judged frame one state for each of them.
    std::vector<int> m_limited;
    std::vector<int> m_column;                      // per parameter its place in m_limited, or -1
    std::array<std::vector<Limited>, 2> m_carried;  // per frame type
    std::vector<app::LimitState> m_states;
    std::vector<ParameterExcursion> m_excursions;  // per parameter
    int m_judged = 0;
    std::function<void()> m_changed;
};

// The cell background of a state: none (invalid) for green.
QColor LimitColor(app::LimitState state);
// "▲" above a high limit, "▼" below a low one, nothing for green.
QString LimitMark(app::LimitState state);
// "below red low 3400 mV", "above yellow high 12.5 V"; empty for green.
QString LimitDescription(const app::ParameterLimits& limits, app::LimitState state,
                         const QString& unit);

}  // namespace orvella::ui
