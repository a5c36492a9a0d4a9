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

// request is a slot number ("25") or a time of day ("10:14", "10:14:30"), blanks around it
// allowed. A time goes to the first frame in slot order whose time stamp's time of day is at or
// after it.
GoToTarget FindFrame(std::string_view request, const model::FrameStore& store);

}  // namespace orvella::app
