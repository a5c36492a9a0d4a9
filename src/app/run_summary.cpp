#include "app/run_summary.h"

#include "decode/frame_layouts.h"

namespace orvella::app {

namespace {

void Take(ValueAt& at, double value, std::int64_t slot, const std::string& timestamp) {
    at.Value = value;
    at.Slot = slot;
    at.Timestamp = timestamp;
}

void TakeState(ParameterSummary& summary, LimitState state, double value, std::int64_t slot,
               const std::string& timestamp) {
    ++summary.FramesIn[static_cast<std::size_t>(state)];
    if (LimitSeverity(state) > LimitSeverity(summary.Worst))
        summary.Worst = state;
    if (state == LimitState::Green)
        return;
    if (!summary.FirstOffending)
        summary.FirstOffending = ValueAt{value, slot, timestamp};
    if (!summary.LastOffending)
        summary.LastOffending.emplace();
    Take(*summary.LastOffending, value, slot, timestamp);
}

}  // namespace

RunSummary::RunSummary(const LimitsTable* limits) : m_limits(limits) {}

void RunSummary::Add(std::int64_t slot, const model::TelemetryFrame& frame) {
    ++m_frames;
    for (int index = 0; index < model::ParameterCount; ++index) {
        if (!decode::FrameCarries(frame, index))
            continue;
        const double value = frame.Values[static_cast<std::size_t>(index)];
        ParameterSummary& summary = m_parameters[static_cast<std::size_t>(index)];
        if (summary.Frames == 0) {
            Take(summary.First, value, slot, frame.Timestamp);
            Take(summary.Min, value, slot, frame.Timestamp);
            Take(summary.Max, value, slot, frame.Timestamp);
        } else if (value < summary.Min.Value) {
            Take(summary.Min, value, slot, frame.Timestamp);
        } else if (value > summary.Max.Value) {
            Take(summary.Max, value, slot, frame.Timestamp);
        }
        Take(summary.Last, value, slot, frame.Timestamp);
        ++summary.Frames;
        summary.Sum += value;
        const ParameterLimits* limits = m_limits != nullptr ? m_limits->Of(index) : nullptr;
        if (limits != nullptr)
            TakeState(summary, JudgeValue(*limits, value), value, slot, frame.Timestamp);
    }
}

void RunSummary::Reset() {
    m_frames = 0;
    m_parameters.fill(ParameterSummary{});
}

const ParameterSummary& RunSummary::Of(int index) const {
    return m_parameters.at(static_cast<std::size_t>(index));
}

}  // namespace orvella::app
