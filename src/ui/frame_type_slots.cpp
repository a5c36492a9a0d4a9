/*
 * Keeps, for each of the two frame types, the ascending list of slots whose frame has that type.
 * Each look-up first lets CatchUp append the frames added since the last call, then
 * binary-searches that list.
 */
#include "ui/frame_type_slots.h"

#include <algorithm>

#include "model/parameter_indices.h"

namespace orvella::ui {

int FrameTypeSlots::LastAtOrBefore(const model::FrameStore& store, int frameType, int slot) {
    if (frameType < 0 || frameType > 1)
        return 0;
    CatchUp(store);
    const std::vector<int>& slots = m_slotsOfType[static_cast<std::size_t>(frameType)];
    // upper_bound finds the first slot above slot, so the one before it is the answer: with slots
    // {2, 5, 9} and slot 7 it returns 5, and with slot 1 it returns 0.
    const auto after = std::upper_bound(slots.begin(), slots.end(), slot);
    return after == slots.begin() ? 0 : *std::prev(after);
}

void FrameTypeSlots::CatchUp(const model::FrameStore& store) {
    // A new run number or a store that shrank means the lists no longer match the store, so they
    // are rebuilt from slot 1.
    if (store.RunNumber() != m_run || store.FrameCount() < m_slotsTaken) {
        m_run = store.RunNumber();
        m_slotsTaken = 0;
        for (std::vector<int>& slots : m_slotsOfType)
            slots.clear();
    }
    for (int slot = m_slotsTaken + 1; slot <= store.FrameCount(); ++slot) {
        // The type is a single bit, so the value is 0 or 1.
        const bool typeOne = store.Slot(slot).Values[model::FrameTypeIndex] != 0.0;
        m_slotsOfType[typeOne ? 1 : 0].push_back(slot);
    }
    m_slotsTaken = store.FrameCount();
}

}  // namespace orvella::ui
