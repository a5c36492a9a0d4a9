#include "app/frame_time.h"

#include <chrono>
#include <cstdint>

namespace orvella::app {

namespace {

constexpr int SecondsPerMinute = 60;
constexpr int SecondsPerHour = 3600;
constexpr int SecondsPerDay = 86400;

// Reads exactly count decimal digits at text[position].
std::optional<int> Digits(std::string_view text, std::size_t position, std::size_t count) {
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
    // "DD.MM.YYYY hh:mm:ss": the separators sit at fixed places.
    constexpr std::string_view Shape = "00.00.0000 00:00:00";
    if (timestamp.size() < Shape.size())
        return std::nullopt;
    for (std::size_t i = 0; i < Shape.size(); ++i) {
        if (Shape[i] != '0' && timestamp[i] != Shape[i])
            return std::nullopt;
    }
    const auto day = Digits(timestamp, 0, 2);
    const auto month = Digits(timestamp, 3, 2);
    const auto year = Digits(timestamp, 6, 4);
    const auto hours = Digits(timestamp, 11, 2);
    const auto minutes = Digits(timestamp, 14, 2);
    const auto seconds = Digits(timestamp, 17, 2);
    if (!day || !month || !year || !hours || !minutes || !seconds ||
        !IsClockTime(*hours, *minutes, *seconds))
        return std::nullopt;
    const std::chrono::year_month_day date{std::chrono::year{*year},
                                           std::chrono::month{static_cast<unsigned>(*month)},
                                           std::chrono::day{static_cast<unsigned>(*day)}};
    if (!date.ok())
        return std::nullopt;
    const std::int64_t days = std::chrono::sys_days{date}.time_since_epoch().count();
    double instant = static_cast<double>(days * SecondsPerDay + *hours * SecondsPerHour +
                                         *minutes * SecondsPerMinute + *seconds);
    if (timestamp.size() >= Shape.size() + 4 && timestamp[Shape.size()] == '.') {
        if (const auto milliseconds = Digits(timestamp, Shape.size() + 1, 3))
            instant += *milliseconds / 1000.0;
    }
    return instant;
}

std::optional<int> ParseTimeOfDay(std::string_view text) {
    int parts[3] = {0, 0, 0};
    int count = 0;
    for (;;) {
        const std::size_t colon = text.find(':');
        const std::string_view part = text.substr(0, colon);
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
    if (count < 2 || !IsClockTime(parts[0], parts[1], parts[2]))
        return std::nullopt;
    return parts[0] * SecondsPerHour + parts[1] * SecondsPerMinute + parts[2];
}

}  // namespace orvella::app
