#pragma once
// The time-stamp text of binary time-stamp records: "DD.MM.YYYY hh:mm:ss.mmm UTC", no time zone
// or daylight-saving shift.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvella::input {

struct DateTime {
    std::int64_t Year;
    int Month;
    int Day;
    int Hour;
    int Minute;
    int Second;
};

// The date and time that lie seconds after 1970-01-01 00:00:00 (proleptic Gregorian calendar).
DateTime UnixSecondsToDate(std::uint64_t seconds);

// The remainder of milliseconds after division by 1000 as exactly three digits.
std::string MillisecondDigits(std::uint64_t milliseconds);

// The 27-character text for milliseconds since 1970; years past 9999 get more digits.
std::string FormatBinaryTimestamp(std::uint64_t milliseconds);

// The milliseconds that FormatBinaryTimestamp writes as text, or nullopt when text is not exactly
// such a text (a recording writes a time stamp back as a binary record whenever it can).
std::optional<std::uint64_t> ParseBinaryTimestamp(std::string_view text);

// Milliseconds since 1970 (negative before) of a time stamp "DD.MM.YYYY hh:mm:ss.mmm UTC" or
// "DD.MM.YYYY hh:mm:ss UTC", the forms the readers give; nothing for any other text or an
// impossible date.
std::optional<std::int64_t> TimestampMilliseconds(std::string_view text);

}  // namespace orvella::input
