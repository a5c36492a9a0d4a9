#pragma once
// The four text forms of a value. decimalSign is the user's regional decimal sign ("." or ",");
// no form groups thousands.

#include <cstddef>
#include <string>
#include <string_view>

namespace orvella::app {

// Rounded to the nearest 32-bit integer, exact halves to the even neighbour.
int RoundToInt32(double value);

// "12346": the value rounded as RoundToInt32.
std::string WholeNumberText(double value);

// "0.00": the value's 15-significant-digit decimal form rounded to two places, halves away from
// zero. A result of zero has no minus sign.
std::string TwoDecimalsText(double value, std::string_view decimalSign);
// The same, appended to out.
void AppendTwoDecimals(std::string& out, double value, std::string_view decimalSign);

// The longest two-decimal text without its decimal sign: a minus, the 309 integer digits of the
// largest double and two decimals.
inline constexpr std::size_t MaxTwoDecimalsLength = 312;
// The same written at out, which has room for MaxTwoDecimalsLength + decimalSign.size()
// characters; returns the end of the text (the exports' path).
inline char* WriteTwoDecimals(char* out, double value, std::string_view decimalSign);
// WriteTwoDecimals of a value other than zero.
char* WriteTwoDecimalsNonZero(char* out, double value, std::string_view decimalSign);

// The longest text of WriteShortest: std::to_chars needs at most 24 characters for a double.
inline constexpr std::size_t MaxShortestLength = 24;
// The room WriteShortest needs at out: it writes zeros in a fixed block, a few bytes beyond the
// text's end.
inline constexpr std::size_t ShortestRoom = 32;
// The shortest text that reads back as the same double, exactly as std::to_chars(value) writes it
// ("0.1", "-0", "1e+22"), at out with ShortestRoom bytes of room; returns the end.
char* WriteShortest(char* out, double value);
// The same appended to out: the exact value for machines (JSON lines, database points).
void AppendShortestRoundTrip(std::string& out, double value);

// "A0": the value rounded as RoundToInt32 in upper-case hexadecimal without leading zeros.
std::string HexadecimalText(double value);

// "1025.64": at most 15 significant digits, no trailing zeros, no decimal sign when whole;
// very large or small values as "1.5E-07".
std::string GeneralNumberText(double value, std::string_view decimalSign);

// Every frame holds zeros at the other frame type's values, half of what the exports write: they
// take no call.
inline char* WriteTwoDecimals(char* out, double value, std::string_view decimalSign) {
    if (value != 0.0)
        return WriteTwoDecimalsNonZero(out, value, decimalSign);
    *out = '0';
    for (char c : decimalSign)
        *++out = c;
    out[1] = '0';
    out[2] = '0';
    return out + 3;
}

}  // namespace orvella::app
