#pragma once
// The slots of each frame type in the run, for finding the most recent frame of a type at or
// before the frame shown. A live session shows a new frame up to 10 times a second, so the list
// grows with the run (each frame looked at once) and a look-up is a binary search, never a scan
// of the store.

#include <array>
#include <cstdint>
#include <vector>

#include "model/frame_store.h"

namespace orvella::ui {

class FrameTypeSlots {
public:
    // The most recent slot at or before slot whose frame is of frameType (0 or 1); 0 for none.
    int LastAtOrBefore(const model::FrameStore& store, int frameType, int slot);

private:
    // Takes in the frames appended since the last look-up; starts again for a new run.
    void CatchUp(const model::FrameStore& store);

    std::uint64_t m_run = 0;
    int m_slotsTaken = 0;
    std::array<std::vector<int>, 2> m_slotsOfType;
};

}  // namespace orvella::ui
