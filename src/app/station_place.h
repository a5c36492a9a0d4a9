#pragma once
// A receiving station as it names itself to the networks it feeds: its name, which goes into
// topic levels and form fields, and its place.

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace orvella::app {

// Whether name may name a station: letters, digits, '-' and '_' only.
bool IsStationName(std::string_view name);

// "LAT,LON" in decimal degrees, negative for south and west, as "49.73145N" and "8.95564W" (the
// digits as given); nothing for any other text or a place out of range.
std::optional<std::pair<std::string, std::string>> ParseLocator(std::string_view text);

}  // namespace orvella::app
