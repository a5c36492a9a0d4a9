/*
 * Accumulates per-parameter statistics one frame at a time and hands out finished copies. The
 * constructor lists once which indices each of the two layouts carries, so Add, choosing the
 * layout from the frame-type value, visits only those. Add leaves the time stamps of Last and of a
 * still-open LastOffending unset; Of fills them in on its copy from the latest frame of that
 * layout.
 */
#include "app/run_summary.h"

#include "decode/frame_layouts.h"
#include "model/parameter_indices.h"

namespace orvella::app {

namespace {

void Take(ValueAt& at, double value, std::int64_t slot, const std::string& timestamp) {
    at.Value = value;
    at.Slot = slot;
    at.Timestamp = timestamp;
}

// An index carried by layout 0 maps to 0, even if layout 1 carries it too; any other index maps to
// 1.
int LayoutOf(int index) {
    return decode::LayoutCarries(0, index) ? 0 : 1;
}

}  // namespace

// Index lists are built once, in ascending order, so Add does not ask the layout per parameter per
// frame.
RunSummary::RunSummary(const LimitsTable* limits) : m_limits(limits) {
    for (int layout = 0; layout < 2; ++layout) {
        for (int index = 0; index < model::ParameterCount; ++index) {
            if (decode::LayoutCarries(layout, index))
                m_indicesOfLayout[static_cast<std::size_t>(layout)].push_back(
                    static_cast<std::uint8_t>(index));
        }
    }
}

const RunSummary::LatestFrame& RunSummary::LatestCarrying(int index) const {
    if (index == model::FrameTypeIndex)
        return m_latest;
    return m_latestOfLayout[static_cast<std::size_t>(LayoutOf(index))];
}

void RunSummary::Add(std::int64_t slot, const model::TelemetryFrame& frame) {
    ++m_frames;
    // The frame type is a single bit: 0 or 1.
    const std::size_t layout = frame.Values[model::FrameTypeIndex] != 0.0 ? 1 : 0;
    for (const int index : m_indicesOfLayout[layout]) {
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
        summary.Last.Value = value;
        summary.Last.Slot = slot;
        ++summary.Frames;
        summary.Sum += value;
        const ParameterLimits* limits = m_limits != nullptr ? m_limits->Of(index) : nullptr;
        if (limits == nullptr)
            continue;
        const LimitState state = JudgeValue(*limits, value);
        ++summary.FramesIn[static_cast<std::size_t>(state)];
        if (LimitSeverity(state) > LimitSeverity(summary.Worst))
            summary.Worst = state;
        bool& open = m_offendingOpen[static_cast<std::size_t>(index)];
        if (state == LimitState::Green) {
            // The last frame outside green was the one before this: keep its time stamp now.
            if (open)
                summary.LastOffending->Timestamp = LatestCarrying(index).Timestamp;
            open = false;
            continue;
        }
        if (!summary.FirstOffending)
            summary.FirstOffending = ValueAt{value, slot, frame.Timestamp};
        if (!summary.LastOffending)
            summary.LastOffending.emplace();
        summary.LastOffending->Value = value;
        summary.LastOffending->Slot = slot;
        open = true;
    }
    // These updates come after the loop, so while it runs LatestCarrying still gives the previous
    // frame, whose stamp closes an offending stretch.
    m_latestOfLayout[layout].Slot = slot;
    m_latestOfLayout[layout].Timestamp = frame.Timestamp;
    m_latest.Slot = slot;
    m_latest.Timestamp = frame.Timestamp;
}

void RunSummary::Reset() {
    m_frames = 0;
    // The layout index lists and the limits table stay as they are.
    m_parameters.fill(ParameterSummary{});
    m_offendingOpen.fill(false);
    m_latestOfLayout.fill(LatestFrame{});
    m_latest = LatestFrame{};
}

ParameterSummary RunSummary::Of(int index) const {
    // at throws std::out_of_range for an index outside the table.
    ParameterSummary summary = m_parameters.at(static_cast<std::size_t>(index));
    if (summary.Frames > 0)
        summary.Last.Timestamp = LatestCarrying(index).Timestamp;
    if (m_offendingOpen[static_cast<std::size_t>(index)])
        summary.LastOffending->Timestamp = LatestCarrying(index).Timestamp;
    return summary;
}

}  // namespace orvella::app
