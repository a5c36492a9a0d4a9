/*
 * Converts between milliseconds since 1970 and the text forms the archive commands use.
 * ParseQueryTime tries a relative time first, then the stored timestamp form through the input
 * library, then ISO 8601, which IsoTime reads from fixed character positions. IsoMilliseconds
 * formats the other way and dates times before 1970 by shifting whole 400-year cycles.
 */
#include "archive/archive_time.h"

#include <charconv>
#include <cstdio>

#include "input/timestamp.h"

namespace orvella::archive {

namespace {

constexpr std::int64_t MsPerSecond = 1000;
// The calendar repeats every 400 years, 146097 days: a time before 1970 is shifted by whole
// cycles into the range that UnixSecondsToDate takes.
constexpr std::int64_t CycleSeconds = 146097LL * 86400;

std::optional<std::int64_t> Number(std::string_view text) {
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars accepts a leading '-', so the result may be negative; the end test rejects
    // trailing characters such as in '12x'.
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

std::optional<std::int64_t> RelativeTime(std::string_view text, std::int64_t nowMs) {
    if (text == "now")
        return nowMs;
    // Besides 'now', only '-' followed by digits and one unit letter is accepted, hence at least
    // three characters, as in '-7d'.
    if (text.size() < 3 || text.front() != '-')
        return std::nullopt;
    const auto count = Number(text.substr(1, text.size() - 2));
    // A negative count, as in '--5d', is refused; the upper bound keeps the product small: a
    // billion days is about 8.6e16 milliseconds, well inside int64.
    if (!count || *count < 0 || *count > 1000000000)
        return std::nullopt;
    switch (text.back()) {
        case 'd':
            return nowMs - *count * 86400000;
        case 'h':
            // With nowMs 100000000, '-24h' gives 100000000 - 24 * 3600000 = 13600000.
            return nowMs - *count * 3600000;
        case 'm':
            return nowMs - *count * 60000;
        case 's':
            return nowMs - *count * MsPerSecond;
        default:
            return std::nullopt;
    }
}

// Exactly count digits at text[at].
std::optional<int> Digits(std::string_view text, std::size_t at, std::size_t count) {
    if (at + count > text.size())
        return std::nullopt;
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// "YYYY-MM-DD", then optionally "T" or " " and "hh:mm", ":ss", ".fff", then optionally "Z".
std::optional<std::int64_t> IsoTime(std::string_view text) {
    if (!text.empty() && text.back() == 'Z')
        text.remove_suffix(1);
    // Positions are fixed: year at 0, month at 5, day at 8; the separator tests run only after
    // Digits has proved the text is at least ten characters long.
    const auto year = Digits(text, 0, 4);
    const auto month = Digits(text, 5, 2);
    const auto day = Digits(text, 8, 2);
    if (!year || !month || !day || text[4] != '-' || text[7] != '-')
        return std::nullopt;
    input::DateTime time{*year, *month, *day, 0, 0, 0};
    int milliseconds = 0;
    if (text.size() > 10) {
        const auto hour = Digits(text, 11, 2);
        const auto minute = Digits(text, 14, 2);
        // Hours and minutes need the text to reach position 16; seconds are optional and follow at
        // 16 as ':ss'.
        if ((text[10] != 'T' && text[10] != ' ') || !hour || !minute || text.size() < 16 ||
            text[13] != ':')
            return std::nullopt;
        time.Hour = *hour;
        time.Minute = *minute;
        std::size_t at = 16;
        if (text.size() > at) {
            const auto second = Digits(text, 17, 2);
            if (text[16] != ':' || !second)
                return std::nullopt;
            time.Second = *second;
            at = 19;
        }
        if (text.size() > at) {
            // A fraction is '.' and one to three digits, scaled to milliseconds: '.5' gives 500,
            // '.05' gives 50, '.005' gives 5.
            if (text[at] != '.' || text.size() == at + 1 || text.size() > at + 4)
                return std::nullopt;
            const std::size_t digits = text.size() - at - 1;
            const auto fraction = Digits(text, at + 1, digits);
            if (!fraction)
                return std::nullopt;
            milliseconds = *fraction * (digits == 1 ? 100 : digits == 2 ? 10 : 1);
        }
    }
    // When CivilSeconds gives nothing for the date and time, the whole text is refused.
    const auto seconds = input::CivilSeconds(time);
    if (!seconds)
        return std::nullopt;
    return *seconds * MsPerSecond + milliseconds;
}

}  // namespace

std::string IsoMilliseconds(std::int64_t ms) {
    // Floor division keeps the millisecond part in 0..999 before 1970: -1 ms gives second -1 and
    // millisecond 999.
    std::int64_t seconds = FloorDiv(ms, MsPerSecond);
    const std::int64_t millisecond = ms - seconds * MsPerSecond;
    std::int64_t cycles = 0;
    // UnixSecondsToDate takes unsigned seconds, so a negative time moves forward by whole cycles
    // and the year back by 400 per cycle: second -1 becomes CycleSeconds - 1, dated 2369-12-31
    // 23:59:59, printed as 1969-12-31T23:59:59.999Z.
    if (seconds < 0) {
        cycles = FloorDiv(seconds, CycleSeconds);
        seconds -= cycles * CycleSeconds;
    }
    const input::DateTime date = input::UnixSecondsToDate(static_cast<std::uint64_t>(seconds));
    char text[64];
    std::snprintf(text, sizeof text, "%04lld-%02d-%02dT%02d:%02d:%02d.%03lldZ",
                  static_cast<long long>(date.Year + cycles * 400), date.Month, date.Day, date.Hour,
                  date.Minute, date.Second, static_cast<long long>(millisecond));
    return text;
}

std::optional<std::int64_t> ParseQueryTime(std::string_view text, std::int64_t nowMs) {
    if (const auto relative = RelativeTime(text, nowMs))
        return relative;
    if (const auto stored = input::ParseTimestamp(text))
        return stored->Milliseconds;
    return IsoTime(text);
}

}  // namespace orvella::archive
