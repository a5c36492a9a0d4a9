#pragma once
// Time stamps as text. The readers store them as "DD.MM.YYYY hh:mm:ss.mmm UTC" (binary records,
// SatNOGS lines, text records that give milliseconds) or "DD.MM.YYYY hh:mm:ss UTC" (text records
// that give whole seconds), in UTC with no time zone or daylight-saving shift; the chart, "Go to
// frame" and the database read them back with ParseTimestamp, so that all of them agree.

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

// Seconds since 1970 (negative before) of a civil date and time, or nothing for an impossible one
// (31 April, 29 February of a common year, hour 24, a year below 0).
std::optional<std::int64_t> CivilSeconds(const DateTime& time);

// The remainder of milliseconds after division by 1000 as exactly three digits.
std::string MillisecondDigits(std::uint64_t milliseconds);

// The 27-character text for milliseconds since 1970; years past 9999 get more digits.
std::string FormatBinaryTimestamp(std::uint64_t milliseconds);

// The milliseconds that FormatBinaryTimestamp writes as text, or nullopt when text is not exactly
// such a text (a recording writes a time stamp back as a binary record whenever it can).
std::optional<std::uint64_t> ParseBinaryTimestamp(std::string_view text);

struct ParsedTimestamp {
    std::int64_t Milliseconds = 0;  // since 1970, negative before
    bool HasMilliseconds = false;   // whether the text gave a fraction of the second
    bool operator==(const ParsedTimestamp&) const = default;
};

// The one reading of a time-stamp text: "DD.MM.YYYY hh:mm:ss" (a year of four to nine digits),
// then optionally "." and the fraction of the second (".12" is 120 ms; digits past the third are
// cut, as the seconds of a binary record are), then optionally " UTC" or " GMT". Nothing for any
// other text or an impossible date or time.
std::optional<ParsedTimestamp> ParseTimestamp(std::string_view text);

// Milliseconds since 1970 of a time-stamp text, as ParseTimestamp reads it.
std::optional<std::int64_t> TimestampMilliseconds(std::string_view text);

// The first possible date and time in text, wherever it stands ("RX 18.03.2021 11:58:53 UTC",
// "AOS 18.03.2021 11:58:53.250, pass 12"), with its fraction when one follows; what follows
// otherwise does not matter, so that any text that begins with the date and time gives the same.
std::optional<ParsedTimestamp> FindTimestamp(std::string_view text);

// The stored form of a time stamp: "DD.MM.YYYY hh:mm:ss.mmm UTC" when it has milliseconds (as
// FormatBinaryTimestamp writes it), "DD.MM.YYYY hh:mm:ss UTC" when not. ParseTimestamp and
// FindTimestamp read it back as it was.
std::string FormatTimestamp(const ParsedTimestamp& stamp);

}  // namespace orvella::input
