#pragma once
// How the window shows a single value, and the elapsed-time text "since boot".

#include <optional>
#include <string>
#include <string_view>

namespace orvella::app {

// The display text of value at parameter index (0..247), or no text for a mode value that has
// no name (ADCS Mode, OBC Op Mode).
std::optional<std::string> FormatParameterValue(int index, double value,
                                                std::string_view decimalSign);

// Days, "d ", then hh:mm:ss; the day count rounds down, so -1 gives "-1d 23:59:59".
std::string FormatUptime(int seconds, std::string_view decimalSign);

}  // namespace orvella::app
