#include "model/frame_store.h"

#include <algorithm>
#include <cassert>

namespace orvella::model {

FrameStore::FrameStore() = default;

void FrameStore::BeginRun() {
    m_frameCount = 0;
    m_droppedFrames = 0;
}

TelemetryFrame* FrameStore::Append(std::string_view timestamp) {
    if (m_frameCount >= FrameCapacity) {
        ++m_droppedFrames;
        return nullptr;
    }
    if (!m_slots)
        m_slots = std::make_unique<TelemetryFrame[]>(FrameCapacity);
    TelemetryFrame& frame = m_slots[m_frameCount++];
    frame.Timestamp.assign(timestamp);
    frame.Values.fill(0.0);
    return &frame;
}

const TelemetryFrame& FrameStore::Slot(int slot) const {
    assert(slot >= 1 && slot <= FrameCapacity);
    // Before the first frame every slot holds what start-up put there: no time stamp, zeros.
    static const TelemetryFrame blank;
    if (!m_slots)
        return blank;
    return m_slots[std::clamp(slot, 1, FrameCapacity) - 1];
}

}  // namespace orvella::model
