#pragma once
// Reading the ground station's time stamps back as times: the UTC instant of a frame for the
// chart's time axis, and the time of day for finding a frame by the clock.

#include <optional>
#include <string_view>

namespace orvella::app {

// Seconds since 1970-01-01 00:00:00 UTC of a time stamp as input::ParseTimestamp reads it, with
// the milliseconds as the fraction; nullopt for any other text (an empty stamp, a station's own
// free text) or an impossible date or time.
std::optional<double> TimestampSeconds(std::string_view timestamp);

// Seconds since midnight of a clock time typed by the user, "hh:mm" or "hh:mm:ss" (one or two
// digits each); nullopt when it is not such a time.
std::optional<int> ParseTimeOfDay(std::string_view text);

}  // namespace orvella::app
