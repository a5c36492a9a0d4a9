#include "input/timestamp.h"

#include <charconv>
#include <cstring>
#include <limits>

namespace orvella::input {

namespace {

constexpr std::int64_t SecondsPerDay = 86400;
// The years of every binary record (up to 584554049) have at most nine digits; a year of ten
// digits would overflow the milliseconds.
constexpr std::size_t MinYearDigits = 4;
constexpr std::size_t MaxYearDigits = 9;

// a divided by b, rounded towards minus infinity.
std::int64_t FloorDivide(std::int64_t a, std::int64_t b) {
    return a / b - (a % b != 0 && (a < 0) != (b < 0) ? 1 : 0);
}

// The date and time seconds after 1970 (negative before), in eras of 400 years.
DateTime DateOfSeconds(std::int64_t seconds) {
    const std::int64_t days = FloorDivide(seconds, SecondsPerDay);
    const auto secondOfDay = static_cast<int>(seconds - days * SecondsPerDay);
    const std::int64_t z = days + 719468;
    const std::int64_t era = FloorDivide(z, 146097);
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

// Days since 1970-01-01 of a civil date (proleptic Gregorian), the inverse of DateOfSeconds.
std::int64_t DaysFromCivil(std::int64_t year, int month, int day) {
    year -= month <= 2 ? 1 : 0;
    const std::int64_t era = FloorDivide(year, 400);
    const std::int64_t yearOfEra = year - era * 400;
    const std::int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

bool IsLeapYear(std::int64_t year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(std::int64_t year, int month) {
    constexpr int Days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : Days[month - 1];
}

// n from 0 to 99 as two digits. Time stamps are formed for every frame received live and every
// time-stamp record read, where snprintf cost more than the rest of the frame's handling.
char* WriteTwoDigits(char* out, int n) {
    out[0] = static_cast<char>('0' + n / 10);
    out[1] = static_cast<char>('0' + n % 10);
    return out + 2;
}

char* WriteMillisecondDigits(char* out, int millisecond) {
    *out = static_cast<char>('0' + millisecond / 100);
    return WriteTwoDigits(out + 1, millisecond % 100);
}

// "DD.MM.YYYY hh:mm:ss" into out, which has room for 64 characters; returns its end.
char* WriteDateTime(char* out, const DateTime& t) {
    char* p = WriteTwoDigits(out, t.Day);
    *p++ = '.';
    p = WriteTwoDigits(p, t.Month);
    *p++ = '.';
    if (t.Year < 10000) {  // at least four digits, as "%04lld" writes
        p = WriteTwoDigits(p, static_cast<int>(t.Year / 100));
        p = WriteTwoDigits(p, static_cast<int>(t.Year % 100));
    } else {
        p = std::to_chars(p, p + 24, t.Year).ptr;
    }
    *p++ = ' ';
    p = WriteTwoDigits(p, t.Hour);
    *p++ = ':';
    p = WriteTwoDigits(p, t.Minute);
    *p++ = ':';
    return WriteTwoDigits(p, t.Second);
}

std::string StampText(std::int64_t seconds, std::optional<int> millisecond) {
    char text[64];
    char* p = WriteDateTime(text, DateOfSeconds(seconds));
    if (millisecond) {
        *p++ = '.';
        p = WriteMillisecondDigits(p, *millisecond);
    }
    std::memcpy(p, " UTC", 4);
    return std::string(text, p + 4);
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Whether text at has the shape of pattern, where "d" stands for a digit.
bool HasShape(std::string_view text, std::size_t at, std::string_view pattern) {
    if (at > text.size() || text.size() - at < pattern.size())
        return false;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = text[at + i];
        if (pattern[i] == 'd' ? !IsDigit(c) : c != pattern[i])
            return false;
    }
    return true;
}

std::int64_t DigitsValue(std::string_view text, std::size_t at, std::size_t count) {
    std::int64_t value = 0;
    for (std::size_t i = at; i < at + count; ++i)
        value = value * 10 + (text[i] - '0');
    return value;
}

// A date and time read from the start of a text, and where it ends.
struct StampParts {
    std::int64_t Seconds = 0;
    int Millisecond = 0;
    bool HasMilliseconds = false;
    std::size_t End = 0;
};

// The fraction of the second at text[at] ("." and digits), if there is one; the first three
// digits give the milliseconds.
void ReadFraction(std::string_view text, StampParts& parts) {
    std::size_t at = parts.End;
    if (!HasShape(text, at, ".d"))
        return;
    parts.HasMilliseconds = true;
    int scale = 100;
    for (++at; at < text.size() && IsDigit(text[at]); ++at) {
        parts.Millisecond += (text[at] - '0') * scale;
        scale /= 10;
    }
    parts.End = at;
}

// "DD.MM.YYYY hh:mm:ss[.fraction]" at the start of text, a possible date and time.
std::optional<StampParts> ReadStamp(std::string_view text) {
    if (!HasShape(text, 0, "dd.dd."))
        return std::nullopt;
    std::size_t yearEnd = 6;
    while (yearEnd < text.size() && IsDigit(text[yearEnd]) && yearEnd - 6 <= MaxYearDigits)
        ++yearEnd;
    const std::size_t yearDigits = yearEnd - 6;
    if (yearDigits < MinYearDigits || yearDigits > MaxYearDigits ||
        !HasShape(text, yearEnd, " dd:dd:dd"))
        return std::nullopt;
    const DateTime time{DigitsValue(text, 6, yearDigits),
                        static_cast<int>(DigitsValue(text, 3, 2)),
                        static_cast<int>(DigitsValue(text, 0, 2)),
                        static_cast<int>(DigitsValue(text, yearEnd + 1, 2)),
                        static_cast<int>(DigitsValue(text, yearEnd + 4, 2)),
                        static_cast<int>(DigitsValue(text, yearEnd + 7, 2))};
    const auto seconds = CivilSeconds(time);
    if (!seconds)
        return std::nullopt;
    StampParts parts;
    parts.Seconds = *seconds;
    parts.End = yearEnd + 9;
    ReadFraction(text, parts);
    return parts;
}

// The milliseconds of parts, when they fit into 64 bits with any fraction (so that a fraction
// cut off never decides whether a text is a time).
std::optional<ParsedTimestamp> InMilliseconds(const StampParts& parts) {
    constexpr std::int64_t Limit = (std::numeric_limits<std::int64_t>::max() - 999) / 1000;
    if (parts.Seconds > Limit || parts.Seconds < -Limit)
        return std::nullopt;
    return ParsedTimestamp{parts.Seconds * 1000 + parts.Millisecond, parts.HasMilliseconds};
}

}  // namespace

DateTime UnixSecondsToDate(std::uint64_t seconds) {
    return DateOfSeconds(static_cast<std::int64_t>(seconds));
}

std::optional<std::int64_t> CivilSeconds(const DateTime& time) {
    if (time.Year < 0 || time.Month < 1 || time.Month > 12 || time.Day < 1 ||
        time.Day > DaysInMonth(time.Year, time.Month) || time.Hour < 0 || time.Hour > 23 ||
        time.Minute < 0 || time.Minute > 59 || time.Second < 0 || time.Second > 59) {
        return std::nullopt;
    }
    return DaysFromCivil(time.Year, time.Month, time.Day) * SecondsPerDay + time.Hour * 3600 +
           time.Minute * 60 + time.Second;
}

std::string MillisecondDigits(std::uint64_t milliseconds) {
    char text[3];
    return std::string(text, WriteMillisecondDigits(text, static_cast<int>(milliseconds % 1000)));
}

std::string FormatBinaryTimestamp(std::uint64_t milliseconds) {
    return StampText(static_cast<std::int64_t>(milliseconds / 1000),
                     static_cast<int>(milliseconds % 1000));
}

std::string FormatTimestamp(const ParsedTimestamp& stamp) {
    const std::int64_t seconds = FloorDivide(stamp.Milliseconds, 1000);
    if (!stamp.HasMilliseconds)
        return StampText(seconds, std::nullopt);
    return StampText(seconds, static_cast<int>(stamp.Milliseconds - seconds * 1000));
}

std::optional<std::uint64_t> ParseBinaryTimestamp(std::string_view text) {
    const auto parts = ReadStamp(text);
    if (!parts || !parts->HasMilliseconds || text.substr(parts->End) != " UTC" ||
        parts->Seconds < 0)
        return std::nullopt;
    const auto seconds = static_cast<std::uint64_t>(parts->Seconds);
    const auto millisecond = static_cast<std::uint64_t>(parts->Millisecond);
    if (seconds > (std::numeric_limits<std::uint64_t>::max() - millisecond) / 1000)
        return std::nullopt;
    // Only the exact text of a binary record is taken: three digits of milliseconds.
    const std::uint64_t milliseconds = seconds * 1000 + millisecond;
    if (FormatBinaryTimestamp(milliseconds) != text)
        return std::nullopt;
    return milliseconds;
}

std::optional<ParsedTimestamp> ParseTimestamp(std::string_view text) {
    const auto parts = ReadStamp(text);
    if (!parts)
        return std::nullopt;
    const std::string_view zone = text.substr(parts->End);
    if (!zone.empty() && zone != " UTC" && zone != " GMT")
        return std::nullopt;
    return InMilliseconds(*parts);
}

std::optional<std::int64_t> TimestampMilliseconds(std::string_view text) {
    const auto stamp = ParseTimestamp(text);
    if (!stamp)
        return std::nullopt;
    return stamp->Milliseconds;
}

std::optional<ParsedTimestamp> FindTimestamp(std::string_view text) {
    // Every date begins two digits before a ".".
    for (std::size_t at = text.find('.'); at != std::string_view::npos;
         at = text.find('.', at + 1)) {
        if (at < 2)
            continue;
        if (const auto parts = ReadStamp(text.substr(at - 2))) {
            if (auto stamp = InMilliseconds(*parts))
                return stamp;
        }
    }
    return std::nullopt;
}

}  // namespace orvella::input
