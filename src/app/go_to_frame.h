#pragma once
// "Go to frame…": the frame a user's request names, either a slot number or a clock time.

#include <optional>
#include <string>
#include <string_view>

#include "model/frame_store.h"

namespace orvella::app {

struct GoToTarget {
    std::optional<int> Slot;  // the frame to show
    std::string Problem;      // why there is none, for the user
};

// request, blanks around it allowed, is one of
// - a slot number ("25");
// - a time of day ("00:05", "10:14:30"): the first frame at or after that time on the first day,
//   counted from the first frame's date, that has such a frame. The first frame's date counts
//   only when the time is not before its first frame, so "00:05" on a pass from 23:50 to 00:19
//   goes to 00:05 of the next day; a time just before the first frame (which no later day's
//   frames follow sooner) goes to the first frame;
// - a date and time ("13.12. 00:05", "13.12.2026 00:05", "2026-12-13 00:05:30", or a time stamp
//   as the window shows it): the first frame at or after that instant. A date without a year is
//   in the year of the first frame, or the next year when that date lies before the first frame's.
// "First" means earliest in time; frames of the same time go in slot order.
GoToTarget FindFrame(std::string_view request, const model::FrameStore& store);

}  // namespace orvella::app
