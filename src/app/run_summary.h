#pragma once
// Per parameter, what a load run's frames held: how many frames carried it, its smallest and
// largest value with the frame of each, its mean, its first and last value, and with limits the
// frames in each state, the worst state and the first and last frame outside green. The summary
// command writes it; the window's limits monitor shows it. Frames are taken one at a time, so a
// summary of an archive of any size costs the same memory.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/limits.h"
#include "model/telemetry_frame.h"

namespace orvella::app {

// A value and the frame it was seen in.
struct ValueAt {
    double Value = 0;
    std::int64_t Slot = 0;
    std::string Timestamp;  // as the frame holds it (Windows-1252)
};

struct ParameterSummary {
    std::int64_t Frames = 0;  // frames whose layout carries the parameter
    ValueAt Min;              // the first frame of the smallest value
    ValueAt Max;              // the first frame of the largest value
    ValueAt First;
    ValueAt Last;
    double Sum = 0;  // of the values, for the mean
    // With limits only: frames per state, indexed by LimitState.
    std::array<std::int64_t, 5> FramesIn{};
    LimitState Worst = LimitState::Green;   // the worst state seen; of equal ones the first
    std::optional<ValueAt> FirstOffending;  // the first and last frame outside green
    std::optional<ValueAt> LastOffending;

    // The mean of the values; 0 without frames.
    double Mean() const { return Frames > 0 ? Sum / static_cast<double>(Frames) : 0.0; }
};

class RunSummary {
public:
    // limits may be nullptr: no states are counted. The table must outlive the summary.
    explicit RunSummary(const LimitsTable* limits = nullptr);

    // Takes frame, numbered slot, into every parameter its layout carries.
    void Add(std::int64_t slot, const model::TelemetryFrame& frame);
    // Every parameter as before the first frame.
    void Reset();

    // The summary of parameter index with all its time stamps.
    ParameterSummary Of(int index) const;
    std::int64_t FrameCount() const { return m_frames; }
    const LimitsTable* Limits() const { return m_limits; }

private:
    struct LatestFrame {
        std::int64_t Slot = 0;
        std::string Timestamp;
    };
    // The last frame taken that carries parameter index.
    const LatestFrame& LatestCarrying(int index) const;

    const LimitsTable* m_limits;
    std::int64_t m_frames = 0;
    // Last and an open LastOffending are the latest frame carrying the parameter, whose time
    // stamp is kept once per layout: copying it into every parameter of every frame cost more
    // than all the rest of Add.
    std::array<ParameterSummary, model::ParameterCount> m_parameters{};
    std::array<bool, model::ParameterCount> m_offendingOpen{};
    std::array<LatestFrame, 2> m_latestOfLayout;
    LatestFrame m_latest;
    std::array<std::vector<std::uint8_t>, 2> m_indicesOfLayout;
};

}  // namespace orvella::app
