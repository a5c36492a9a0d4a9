#include "model/frame_store.h"

#include <algorithm>
#include <cassert>

namespace orvella::model {

FrameStore::FrameStore() : m_slots(std::make_unique<TelemetryFrame[]>(FrameCapacity)) {}

void FrameStore::BeginRun() {
    m_frameCount = 0;
}

TelemetryFrame* FrameStore::Append(std::string_view timestamp) {
    if (m_frameCount >= FrameCapacity)
        return nullptr;
    TelemetryFrame& frame = m_slots[m_frameCount++];
    frame.Timestamp.assign(timestamp);
    frame.Values.fill(0.0);
    return &frame;
}

const TelemetryFrame& FrameStore::Slot(int slot) const {
    assert(slot >= 1 && slot <= FrameCapacity);
    return m_slots[std::clamp(slot, 1, FrameCapacity) - 1];
}

}  // namespace orvella::model
