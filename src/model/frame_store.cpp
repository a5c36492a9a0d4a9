/*
 * Fills a fixed table of frames allocated once in huge pages: BeginRun resets the count, each
 * append hands out the next slot and constructs it in place the first time it is reached, and Slot
 * reads any slot, answering never-written ones with a blank frame.
 */
#include "model/frame_store.h"

#include <algorithm>
#include <cassert>
#include <new>

namespace orvella::model {

FrameStore::FrameStore()
    : m_slots(
          static_cast<TelemetryFrame*>(AllocateHugePages(FrameCapacity * sizeof(TelemetryFrame)))) {
}

FrameStore::~FrameStore() {
    // Only the first m_slotsInUse slots hold constructed frames; the rest were never constructed
    // and must not be destroyed.
    std::destroy_n(m_slots.get(), m_slotsInUse);
}

void FrameStore::BeginRun() {
    m_frameCount = 0;
    ++m_runNumber;
}

TelemetryFrame* FrameStore::AppendToOverwrite(std::string_view timestamp) {
    if (m_frameCount >= FrameCapacity)
        return nullptr;
    TelemetryFrame* frame = m_slots.get() + m_frameCount++;
    if (m_frameCount > m_slotsInUse) {
        // Slots are written in order, so the next new slot is always the first untouched one.
        ::new (static_cast<void*>(frame)) TelemetryFrame(TelemetryFrame::ValuesUnwritten{});
        m_slotsInUse = m_frameCount;
    }
    frame->Timestamp.assign(timestamp);
    return frame;
}

TelemetryFrame* FrameStore::Append(std::string_view timestamp) {
    TelemetryFrame* frame = AppendToOverwrite(timestamp);
    if (frame != nullptr)
        frame->Values.fill(0.0);
    return frame;
}

const TelemetryFrame& FrameStore::Slot(int slot) const {
    assert(slot >= 1 && slot <= FrameCapacity);
    const int index = std::clamp(slot, 1, FrameCapacity) - 1;
    return index < m_slotsInUse ? m_slots.get()[index] : m_blank;
}

}  // namespace orvella::model
