#include "app/number_forms.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

namespace orvella::app {

namespace {

constexpr int SignificantDigits = 15;

// The value's decimal form with 15 significant digits: digits d1..d15 and the exponent of d1.
struct DecimalDigits {
    bool Negative = false;
    char Digits[SignificantDigits]{};
    int Exponent = 0;
};

DecimalDigits ToDecimalDigits(double value) {
    char text[40];
    const auto result = std::to_chars(text, text + sizeof text, value,
                                      std::chars_format::scientific, SignificantDigits - 1);
    DecimalDigits decimal;
    const char* p = text;
    if (*p == '-') {
        decimal.Negative = true;
        ++p;
    }
    int count = 0;
    for (; p < result.ptr && *p != 'e'; ++p) {
        if (*p != '.')
            decimal.Digits[count++] = *p;
    }
    int exponent = 0;
    std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), result.ptr, exponent);
    decimal.Exponent = exponent;
    return decimal;
}

// The two-decimal text computed from value * 1000 in floating point, for the values where that is
// exact: the 15-digit form D differs from value by at most 5e-15 of it, and the product by 1.1e-16
// of it, so where the product lies farther than 1e-14 of itself from a whole number, D * 1000 has
// the same whole part; where the product is whole, D is that whole number of thousandths. The
// third decimal then rounds half away from zero. Returns false, appending nothing, for values
// too large or too near a boundary, which take the digit-by-digit path.
bool AppendTwoDecimalsFromThousandths(std::string& out, double value,
                                      std::string_view decimalSign) {
    const double magnitude = std::fabs(value);
    if (!(magnitude < 1e11))
        return false;
    const double thousandths = magnitude * 1000.0;
    const double whole = std::floor(thousandths);
    const double fraction = thousandths - whole;  // exact
    const double margin = thousandths * 1e-14;
    if (fraction != 0 && (fraction <= margin || 1.0 - fraction <= margin))
        return false;
    const auto count = static_cast<std::uint64_t>(whole);
    const std::uint64_t hundredths = count / 10 + (count % 10 >= 5 ? 1 : 0);
    if (std::signbit(value) && hundredths != 0)
        out += '-';
    char text[24];
    const auto end = std::to_chars(text, text + sizeof text, hundredths / 100).ptr;
    out.append(text, end);
    out += decimalSign;
    const auto cents = static_cast<int>(hundredths % 100);
    out += static_cast<char>('0' + cents / 10);
    out += static_cast<char>('0' + cents % 10);
    return true;
}

}  // namespace

int RoundToInt32(double value) {
    if (std::isnan(value))
        return 0;
    const double rounded = std::nearbyint(value);
    if (rounded <= std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    if (rounded >= std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    return static_cast<int>(rounded);
}

std::string WholeNumberText(double value) {
    return std::to_string(RoundToInt32(value));
}

void AppendTwoDecimals(std::string& out, double value, std::string_view decimalSign) {
    if (!std::isfinite(value)) {
        out += std::isnan(value) ? "NaN" : (value < 0 ? "-Inf" : "Inf");
        return;
    }
    // Nearly every value takes the fast path; the digit-by-digit one below defines the result.
    if (AppendTwoDecimalsFromThousandths(out, value, decimalSign))
        return;
    const DecimalDigits decimal = ToDecimalDigits(value);
    // Digits that stay: those before the decimal sign and two after it.
    const int integerDigits = decimal.Exponent + 1;
    const int kept = integerDigits + 2;
    // Kept digits, most significant first; one more place in front for a carry.
    char digits[SignificantDigits + 400];
    int count = 0;
    digits[count++] = '0';
    for (int i = 0; i < kept; ++i)
        digits[count++] = i < SignificantDigits ? decimal.Digits[i] : '0';
    if (kept >= 0 && kept < SignificantDigits && decimal.Digits[kept] >= '5') {
        int i = count - 1;
        while (digits[i] == '9')
            digits[i--] = '0';
        ++digits[i];
    }
    // Pad on the left so that there are at least three digits: one before the sign and two after.
    const int missing = 3 - count;
    const char* begin = digits;
    std::string padded;
    if (missing > 0) {
        padded.assign(static_cast<std::size_t>(missing), '0');
        padded.append(digits, static_cast<std::size_t>(count));
        begin = padded.data();
        count = 3;
    }
    int first = 0;
    while (first < count - 3 && begin[first] == '0')
        ++first;
    bool allZero = true;
    for (int i = first; i < count; ++i)
        allZero = allZero && begin[i] == '0';
    if (decimal.Negative && !allZero)
        out += '-';
    out.append(begin + first, static_cast<std::size_t>(count - 2 - first));
    out += decimalSign;
    out.append(begin + count - 2, 2);
}

std::string TwoDecimalsText(double value, std::string_view decimalSign) {
    std::string text;
    AppendTwoDecimals(text, value, decimalSign);
    return text;
}

std::string HexadecimalText(double value) {
    char text[16];
    const auto pattern = static_cast<std::uint32_t>(RoundToInt32(value));
    const auto result = std::to_chars(text, text + sizeof text, pattern, 16);
    std::string hex(text, result.ptr);
    for (char& c : hex) {
        if (c >= 'a' && c <= 'f')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return hex;
}

std::string GeneralNumberText(double value, std::string_view decimalSign) {
    if (value == 0.0)
        value = 0.0;  // no "-0"
    char text[40];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::general,
                                      SignificantDigits);
    std::string general;
    for (const char* p = text; p < result.ptr; ++p) {
        if (*p == '.') {
            general += decimalSign;
        } else {
            general += *p == 'e' ? 'E' : *p;
        }
    }
    return general;
}

namespace {

// A whole number below 10^15 is exact, and its shortest round-trip digits are its own digits
// without trailing zeros. std::to_chars writes it in fixed form unless the scientific form is
// shorter ("1e+06"; fixed wins a tie). Telemetry is full of such values (counters, status words,
// the other frame type's zeros); this writes them the same way without the search for the
// shortest digits. Returns false, appending nothing, for every other value.
bool AppendWholeNumber(std::string& out, double value) {
    if (!(std::fabs(value) < 1e15) || value != std::trunc(value))
        return false;
    if (value == 0) {
        out += std::signbit(value) ? "-0" : "0";
        return true;
    }
    const auto magnitude = static_cast<std::uint64_t>(std::fabs(value));
    int digits = 0;
    for (std::uint64_t rest = magnitude; rest != 0; rest /= 10)
        ++digits;
    int trailingZeros = 0;
    for (std::uint64_t rest = magnitude; rest % 10 == 0; rest /= 10)
        ++trailingZeros;
    const int significant = digits - trailingZeros;
    // d[.ddd]e+XX: the exponent is below 15, so two digits.
    const int scientificLength = significant + (significant > 1 ? 1 : 0) + 4;
    if (scientificLength < digits)
        return false;
    char text[24];
    const auto result = std::to_chars(text, text + sizeof text, static_cast<long long>(value));
    out.append(text, result.ptr);
    return true;
}

}  // namespace

void AppendShortestRoundTrip(std::string& out, double value) {
    if (AppendWholeNumber(out, value))
        return;
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    out.append(text, result.ptr);
}

}  // namespace orvella::app
