#pragma once
// The four text forms of a value. decimalSign is the user's regional decimal sign ("." or ",");
// no form groups thousands.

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
// The same, appended to out (the CSV writer's fast path).
void AppendTwoDecimals(std::string& out, double value, std::string_view decimalSign);

// The shortest text that reads back as the same double ("0.1", "357120", "1e+21"), appended to
// out: the exact value for machines (JSON lines, database points).
void AppendShortestRoundTrip(std::string& out, double value);

// "A0": the value rounded as RoundToInt32 in upper-case hexadecimal without leading zeros.
std::string HexadecimalText(double value);

// "1025.64": at most 15 significant digits, no trailing zeros, no decimal sign when whole;
// very large or small values as "1.5E-07".
std::string GeneralNumberText(double value, std::string_view decimalSign);

}  // namespace orvella::app
