#include "input/timestamp.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

namespace orvella::input {

DateTime UnixSecondsToDate(std::uint64_t seconds) {
    const auto days = static_cast<std::int64_t>(seconds / 86400);
    const auto secondOfDay = static_cast<int>(seconds % 86400);
    // Civil date from a day count (days since 1970-01-01), in eras of 400 years.
    const std::int64_t z = days + 719468;
    const std::int64_t era = z / 146097;
    const std::int64_t dayOfEra = z - era * 146097;
    const std::int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t monthIndex = (5 * dayOfYear + 2) / 153;
    const auto day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    const auto month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    const std::int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    return {year, month, day, secondOfDay / 3600, secondOfDay % 3600 / 60, secondOfDay % 60};
}

std::string MillisecondDigits(std::uint64_t milliseconds) {
    char text[4];
    std::snprintf(text, sizeof text, "%03u", static_cast<unsigned>(milliseconds % 1000));
    return text;
}

std::string FormatBinaryTimestamp(std::uint64_t milliseconds) {
    const DateTime t = UnixSecondsToDate(milliseconds / 1000);
    char text[64];
    std::snprintf(text, sizeof text, "%02d.%02d.%04lld %02d:%02d:%02d.", t.Day, t.Month,
                  static_cast<long long>(t.Year), t.Hour, t.Minute, t.Second);
    return text + MillisecondDigits(milliseconds) + " UTC";
}

namespace {

// Days since 1970-01-01 of a civil date (proleptic Gregorian), the inverse of UnixSecondsToDate.
std::int64_t DaysFromCivil(std::int64_t year, int month, int day) {
    year -= month <= 2 ? 1 : 0;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t yearOfEra = year - era * 400;
    const std::int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

// The number written by the digits at text[pos, pos + count), or -1 if one is not a digit.
std::int64_t Digits(std::string_view text, std::size_t pos, std::size_t count) {
    std::int64_t value = 0;
    for (char c : text.substr(pos, count)) {
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

}  // namespace

std::optional<std::uint64_t> ParseBinaryTimestamp(std::string_view text) {
    constexpr std::string_view Shape = "DD.MM.YYYY hh:mm:ss.mmm UTC";
    if (text.size() != Shape.size())
        return std::nullopt;
    const std::int64_t day = Digits(text, 0, 2);
    const std::int64_t month = Digits(text, 3, 2);
    const std::int64_t year = Digits(text, 6, 4);
    const std::int64_t hour = Digits(text, 11, 2);
    const std::int64_t minute = Digits(text, 14, 2);
    const std::int64_t second = Digits(text, 17, 2);
    const std::int64_t millisecond = Digits(text, 20, 3);
    if (std::min({day, month, year, hour, minute, second, millisecond}) < 0 || month < 1 ||
        month > 12 || year < 1970)
        return std::nullopt;
    const std::int64_t days = DaysFromCivil(year, static_cast<int>(month), static_cast<int>(day));
    if (days < 0)
        return std::nullopt;
    const auto milliseconds = static_cast<std::uint64_t>(
        ((days * 24 + hour) * 60 + minute) * 60 * 1000 + second * 1000 + millisecond);
    // Only a text that reads back exactly is taken: "31.02." or "25:00" are not such texts.
    if (FormatBinaryTimestamp(milliseconds) != text)
        return std::nullopt;
    return milliseconds;
}

}  // namespace orvella::input
