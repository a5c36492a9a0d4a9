#include "input/timestamp.h"

#include <cstdio>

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

}  // namespace orvella::input
