/*
 * Converts time texts to seconds. TimestampSeconds reads a station stamp through
 * input::ParseTimestamp and scales its milliseconds to seconds. ParseTimeOfDay splits typed text
 * at colons, reads each part with Digits and checks the parts against a 24-hour clock.
 */
#include "app/frame_time.h"

#include "input/timestamp.h"

namespace orvella::app {

namespace {

constexpr int SecondsPerMinute = 60;
constexpr int SecondsPerHour = 3600;

// Reads exactly count decimal digits at text[position].
std::optional<int> Digits(std::string_view text, std::size_t position, std::size_t count) {
    // Text too short for count digits yields nullopt instead of reading past its end.
    if (position + count > text.size())
        return std::nullopt;
    int value = 0;
    for (std::size_t i = position; i < position + count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

bool IsClockTime(int hours, int minutes, int seconds) {
    return hours < 24 && minutes < 60 && seconds < 60;
}

}  // namespace

std::optional<double> TimestampSeconds(std::string_view timestamp) {
    const auto stamp = input::ParseTimestamp(timestamp);
    if (!stamp)
        return std::nullopt;
    return static_cast<double>(stamp->Milliseconds) / 1000.0;
}

std::optional<int> ParseTimeOfDay(std::string_view text) {
    int parts[3] = {0, 0, 0};
    int count = 0;
    for (;;) {
        const std::size_t colon = text.find(':');
        const std::string_view part = text.substr(0, colon);
        // A fourth part ("1:2:3:4") or an empty part ("10::5", "10:") ends the parse with nullopt.
        if (count == 3 || part.empty() || part.size() > 2)
            return std::nullopt;
        const auto value = Digits(part, 0, part.size());
        if (!value)
            return std::nullopt;
        parts[count++] = *value;
        if (colon == std::string_view::npos)
            break;
        text.remove_prefix(colon + 1);
    }
    // An absent seconds part stays 0, so "9:05" gives 9*3600 + 5*60 = 32700. A lone "9" has count
    // 1 and is rejected.
    if (count < 2 || !IsClockTime(parts[0], parts[1], parts[2]))
        return std::nullopt;
    return parts[0] * SecondsPerHour + parts[1] * SecondsPerMinute + parts[2];
}

}  // namespace orvella::app
