#pragma once
// Limits: a yellow and a red range per parameter, read from a "limits.csv" that a radio amateur
// edits in a spreadsheet. A value outside a range is yellow or red; a change of a parameter's
// state, once it has held for the parameter's persistence, is an event. The window, the command
// line and the station's database all judge values through this one table and monitor.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/telemetry_frame.h"

namespace orvella::app {

enum class LimitState : std::uint8_t { Green, YellowLow, YellowHigh, RedLow, RedHigh };

// "green", "yellow-low", "yellow-high", "red-low", "red-high".
std::string_view LimitStateName(LimitState state);
// 0 green, 1 yellow, 2 red: the worse state has the higher number.
int LimitSeverity(LimitState state);

struct ParameterLimits {
    std::optional<double> RedLow;
    std::optional<double> YellowLow;
    std::optional<double> YellowHigh;
    std::optional<double> RedHigh;
    int Persistence = 1;  // frames that carry the parameter a new state must hold before it counts

    bool Any() const { return RedLow || YellowLow || YellowHigh || RedHigh; }
};

// The state of value: red is checked before yellow, a value equal to a limit is inside it.
LimitState JudgeValue(const ParameterLimits& limits, double value);
// The limit a state lies beyond; nothing for green.
std::optional<double> CrossedLimit(const ParameterLimits& limits, LimitState state);
// Why limits are out of order (red_low <= yellow_low, yellow_high <= red_high, every low limit
// below every high limit, persistence 1 or more), or nothing.
std::optional<std::string> LimitsOrderProblem(const ParameterLimits& limits);

// The parameter a limits file names: its catalogue name (any case, trailing blanks trimmed, a
// run of blanks matching a run of blanks) or its index 0-247.
std::optional<int> FindParameter(std::string_view nameOrIndex);
// The catalogue name of parameter index with its trailing blanks trimmed, inner blanks kept: the
// name events and summaries give.
std::string_view ParameterJsonName(int index);

class LimitsTable {
public:
    // The limits of parameter index, or nullptr when it has none.
    const ParameterLimits* Of(int index) const;
    void Set(int index, const ParameterLimits& limits);  // limits without any side clears them
    void Clear(int index);
    bool Empty() const;
    // The parameters that have limits, in index order: what a frame is judged on, so that a
    // table of a few rows costs a few comparisons per frame.
    const std::vector<std::uint8_t>& Indices() const { return m_indices; }

private:
    std::array<std::optional<ParameterLimits>, model::ParameterCount> m_limits;
    std::vector<std::uint8_t> m_indices;
};

struct LimitsProblem {
    int Line = 0;  // counting every line of the file from 1
    std::string Reason;
};

struct LimitsFile {
    LimitsTable Table;                    // the good rows
    std::vector<LimitsProblem> Problems;  // the bad rows, in file order
};

// The rows of a limits file's bytes: UTF-8 with or without BOM, or Windows-1252; CR LF or LF;
// ',' with decimal points or ';' with decimal commas.
LimitsFile ParseLimits(std::string_view bytes);
// Reads the file at path; a file that cannot be read is one problem at line 0.
LimitsFile LoadLimits(const std::string& path);
// The table as a limits file (UTF-8, ',' and decimal points, a header row, LF).
std::string LimitsFileText(const LimitsTable& table);
// The limits file original (its bytes) with the limits of edited: only the cells whose value
// changed are written anew, in the file's separator and decimal sign; comments, blank lines, the
// order of the rows and the cells left alone stay as they were (an empty persistence stays empty
// while it is 1). A parameter without a row gets one at the end. Returned in UTF-8 (with the
// file's byte order mark, if it had one).
std::string EditedLimitsFileText(std::string_view original, const LimitsTable& edited);

// A change of a parameter's state, as the frame that confirmed it shows it.
struct LimitEvent {
    std::int64_t Slot = 0;
    std::string Timestamp;  // as the frame holds it (Windows-1252)
    int Index = 0;
    double Value = 0;
    LimitState State = LimitState::Green;
    std::optional<double> Limit;  // the limit crossed; nothing on a return to green
    LimitState Previous = LimitState::Green;
};

// {"slot":17,"timestamp":"...","parameter":"#1 Voltage","index":46,"value":3398.2,
// "state":"red-low","limit":3400,"previous":"yellow-low"} and "\n".
void AppendLimitEventJson(std::string& out, const LimitEvent& event);

// Follows the states of one load run, frame by frame, and reports their changes.
class LimitsMonitor {
public:
    explicit LimitsMonitor(const LimitsTable& table);

    // Judges frame, numbered slot; appends its events, in index order, to events.
    void Judge(std::int64_t slot, const model::TelemetryFrame& frame,
               std::vector<LimitEvent>& events);
    // A new load run: every parameter green, no run of frames counted.
    void Reset();
    // The last reported state of parameter index.
    LimitState Reported(int index) const;

private:
    struct Follow {
        LimitState Reported = LimitState::Green;
        LimitState Candidate = LimitState::Green;
        int Seen = 0;  // consecutive frames in Candidate
    };
    // The table's indices split by the layout that carries them, made anew when they change.
    void FollowTableIndices();

    const LimitsTable& m_table;
    std::array<Follow, model::ParameterCount> m_follow{};
    std::vector<std::uint8_t> m_tableIndices;
    std::array<std::vector<std::uint8_t>, 2> m_indicesOfLayout;
};

}  // namespace orvella::app
