#include "input/timestamp.h"

#include <algorithm>
#include <charconv>
#include <cstring>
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

namespace {

// n from 0 to 99 as two digits. Time stamps are formed for every frame received live and every
// time-stamp record read, where snprintf cost more than the rest of the frame's handling.
char* WriteTwoDigits(char* out, int n) {
    out[0] = static_cast<char>('0' + n / 10);
    out[1] = static_cast<char>('0' + n % 10);
    return out + 2;
}

char* WriteMillisecondDigits(char* out, std::uint64_t milliseconds) {
    const auto part = static_cast<int>(milliseconds % 1000);
    *out = static_cast<char>('0' + part / 100);
    return WriteTwoDigits(out + 1, part % 100);
}

}  // namespace

std::string MillisecondDigits(std::uint64_t milliseconds) {
    char text[3];
    return std::string(text, WriteMillisecondDigits(text, milliseconds));
}

std::string FormatBinaryTimestamp(std::uint64_t milliseconds) {
    const DateTime t = UnixSecondsToDate(milliseconds / 1000);
    char text[64];
    char* p = WriteTwoDigits(text, t.Day);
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
    p = WriteTwoDigits(p, t.Second);
    *p++ = '.';
    p = WriteMillisecondDigits(p, milliseconds);
    std::memcpy(p, " UTC", 4);
    return std::string(text, p + 4);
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

bool IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month) {
    constexpr int Days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : Days[month - 1];
}

// "d" marks a digit; every other character stands for itself.
constexpr std::string_view WithMilliseconds = "dd.dd.dddd dd:dd:dd.ddd UTC";
constexpr std::string_view WholeSeconds = "dd.dd.dddd dd:dd:dd UTC";

bool Matches(std::string_view text, std::string_view pattern) {
    if (text.size() != pattern.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool fits =
            pattern[i] == 'd' ? (text[i] >= '0' && text[i] <= '9') : text[i] == pattern[i];
        if (!fits)
            return false;
    }
    return true;
}

int MatchedDigits(std::string_view text, std::size_t at, std::size_t count) {
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i)
        value = value * 10 + (text[i] - '0');
    return value;
}

}  // namespace

std::optional<std::int64_t> TimestampMilliseconds(std::string_view text) {
    const bool withMilliseconds = Matches(text, WithMilliseconds);
    if (!withMilliseconds && !Matches(text, WholeSeconds))
        return std::nullopt;
    const int day = MatchedDigits(text, 0, 2);
    const int month = MatchedDigits(text, 3, 2);
    const int year = MatchedDigits(text, 6, 4);
    const int hour = MatchedDigits(text, 11, 2);
    const int minute = MatchedDigits(text, 14, 2);
    const int second = MatchedDigits(text, 17, 2);
    const int millisecond = withMilliseconds ? MatchedDigits(text, 20, 3) : 0;
    if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) || hour > 23 ||
        minute > 59 || second > 59) {
        return std::nullopt;
    }
    const std::int64_t seconds =
        DaysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
    return seconds * 1000 + millisecond;
}

std::optional<std::uint64_t> ParseBinaryTimestamp(std::string_view text) {
    const auto milliseconds = TimestampMilliseconds(text);
    if (!milliseconds || *milliseconds < 0)
        return std::nullopt;
    // Only the exact text of a binary record is taken (with its milliseconds, from 1970 on).
    const auto unsignedMilliseconds = static_cast<std::uint64_t>(*milliseconds);
    if (FormatBinaryTimestamp(unsignedMilliseconds) != text)
        return std::nullopt;
    return unsignedMilliseconds;
}

}  // namespace orvella::input
