/*
 * Checks station names character by character and splits a "LAT,LON" locator at its first comma.
 * Degrees turns each half into its digits followed by a hemisphere letter, and it rejects a half
 * over 90 or 180 degrees.
 */
#include "app/station_place.h"

#include <algorithm>
#include <charconv>

namespace orvella::app {

namespace {

// Decimal degrees ("-8.95564") as the digits given and the hemisphere's letter, or nothing.
std::optional<std::string> Degrees(std::string_view text, double limit, char positive,
                                   char negative) {
    const bool south = !text.empty() && text.front() == '-';
    if (south)
        text.remove_prefix(1);
    double value = 0;
    const char* const end = text.data() + text.size();
    // from_chars alone would accept exponent forms such as "1e2" and a second minus sign. The
    // plainDigits test that follows lets only digits and dots through, so those are rejected.
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    const bool plainDigits = !text.empty() && text.front() != '+' && text.front() != '.' &&
                             text.find_first_not_of("0123456789.") == std::string_view::npos;
    if (error != std::errc() || stop != end || !plainDigits || value > limit)
        return std::nullopt;
    // The sign is dropped and its letter appended, so "-8.95564" read as a longitude gives
    // "8.95564W".
    return std::string(text) + (south ? negative : positive);
}

}  // namespace

bool IsStationName(std::string_view name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '-' || c == '_';
    });
}

std::optional<std::pair<std::string, std::string>> ParseLocator(std::string_view text) {
    // Only the first comma splits the text; any later comma ends up in the longitude half and
    // fails its digit check.
    const std::size_t comma = text.find(',');
    if (comma == std::string::npos)
        return std::nullopt;
    auto latitude = Degrees(text.substr(0, comma), 90, 'N', 'S');
    auto longitude = Degrees(text.substr(comma + 1), 180, 'E', 'W');
    if (!latitude || !longitude)
        return std::nullopt;
    return std::pair{std::move(*latitude), std::move(*longitude)};
}

}  // namespace orvella::app
