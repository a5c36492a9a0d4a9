#include "model/frame_store.h"

#include <algorithm>
#include <cassert>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace orvella::model {

namespace {

// The store takes about 20 MB. In pages of 4 kB the system would take one fault for each of its
// 5000 pages when a full run writes them, which on a virtual machine cost more than decoding the
// frames; in huge pages of 2 MB it takes ten.
constexpr std::size_t HugePageSize = std::size_t{2} << 20;
constexpr std::size_t SlotBytes =
    (FrameCapacity * sizeof(TelemetryFrame) + HugePageSize - 1) / HugePageSize * HugePageSize;

TelemetryFrame* AllocateSlots() {
    void* memory = ::operator new (SlotBytes, std::align_val_t{HugePageSize});
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    // Only advice: where huge pages are not available the memory stays in small pages.
    ::madvise(memory, SlotBytes, MADV_HUGEPAGE);
#endif
    return static_cast<TelemetryFrame*>(memory);
}

}  // namespace

void FrameStore::ReleaseMemory::operator()(TelemetryFrame* slots) const {
    ::operator delete (slots, std::align_val_t{HugePageSize});
}

FrameStore::FrameStore() : m_slots(AllocateSlots()) {}

FrameStore::~FrameStore() {
    std::destroy_n(m_slots.get(), m_slotsInUse);
}

void FrameStore::BeginRun() {
    m_frameCount = 0;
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
