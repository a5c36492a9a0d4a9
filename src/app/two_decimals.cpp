// The two-decimal form of the exports and the window: fast from the value's thousandths, the
// digit-by-digit way where that is not certain.
#include "app/number_forms.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>

#include "app/digit_writers.h"

namespace orvella::app {

namespace {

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

// Half a step of 15 significant digits, times 1000, for a number of thousandths with n digits:
// a value of n digits of thousandths has its first digit at 10^(n - 4), so 15 digits go down to
// 10^(n - 18) and half a step is 5 * 10^(n - 19), times 1000 5 * 10^(n - 16).
constexpr double HalfStepThousandths[] = {0,    5e-15, 5e-14, 5e-13, 5e-12, 5e-11, 5e-10, 5e-9,
                                          5e-8, 5e-7,  5e-6,  5e-5,  5e-4,  5e-3,  5e-2,  5e-1};

// floor(D * 1000), D being the 15-digit form of a value whose thousandths t (the rounded product)
// lie within 1e-14 of themselves of the whole number n, or nothing where that is not certain.
// D is n / 1000 itself when the value lies less than half a step of 15 digits from it, or from
// above; otherwise D lies below n / 1000 and its thousandths round down to n - 1. The product t
// differs from value * 1000 by at most 1.2e-16 of itself, and the decision is left to the digits
// wherever that or a relative 1e-9 could change it, and where n / 1000 is a power of ten (where
// the step changes).
std::optional<std::uint64_t> WholeThousandthsNearWhole(double thousandths, std::uint64_t n) {
    int digits = 1;
    while (digits < 15 && n >= PowersOfTen[digits])
        ++digits;
    if (n == PowersOfTen[digits - 1] || n >= PowersOfTen[15])
        return std::nullopt;
    const double above = thousandths - static_cast<double>(n);  // exact: both lie close
    const double rounding = thousandths * 1.2e-16;
    const double halfStep = HalfStepThousandths[digits];
    if (above - rounding >= 0.0 || rounding - above < halfStep * (1 - 1e-9))
        return n;
    if (-(above + rounding) > halfStep * (1 + 1e-9))
        return n - 1;
    return std::nullopt;
}

// The two-decimal text computed from value * 1000 in floating point, for the values where that is
// exact: the 15-digit form D differs from value by at most 5e-15 of it, and the product by 1.1e-16
// of it, so where the product lies farther than 1e-14 of itself from a whole number, D * 1000 has
// the same whole part; where the product is whole, D is that whole number of thousandths; nearer
// than that, WholeThousandthsNearWhole decides. The third decimal then rounds half away from
// zero. Returns nullptr, writing nothing, for values too large or too near a boundary, which take
// the digit-by-digit path.
char* WriteTwoDecimalsFromThousandths(char* out, double value, std::string_view decimalSign) {
    const double magnitude = std::fabs(value);
    if (!(magnitude < 1e11))
        return nullptr;
    const double thousandths = magnitude * 1000.0;
    // Truncation is the floor of a value that is not negative, and below 1e14 both it and its
    // conversion back are exact (std::floor is a library call on the baseline x86-64).
    std::uint64_t count = static_cast<std::uint64_t>(thousandths);
    const double fraction = thousandths - static_cast<double>(count);  // exact
    const double margin = thousandths * 1e-14;
    if (fraction != 0 && (fraction <= margin || 1.0 - fraction <= margin)) {
        // Calibrated values with three decimals or fewer, a few units in the last place off.
        const auto decided =
            WholeThousandthsNearWhole(thousandths, fraction < 0.5 ? count : count + 1);
        if (!decided)
            return nullptr;
        count = *decided;
    }
    const std::uint64_t hundredths = (count + 5) / 10;  // the third decimal rounds half up
    if (std::signbit(value) && hundredths != 0)
        *out++ = '-';
    out = WriteUnsigned(out, hundredths / 100);
    out = WriteText(out, decimalSign);
    return WriteDigitPair(out, static_cast<unsigned>(hundredths % 100));
}

// The two-decimal text the long way, from the 15 significant digits: for the values that the
// thousandths cannot give exactly.
char* WriteTwoDecimalsFromDigits(char* out, double value, std::string_view decimalSign) {
    const DecimalDigits decimal = ToDecimalDigits(value);
    // Digits that stay: those before the decimal sign and two after it.
    const int integerDigits = decimal.Exponent + 1;
    const int kept = integerDigits + 2;
    // Kept digits, most significant first, after at least three zeros: one place in front for a
    // carry, and enough for one digit before the sign and two after it however small the value.
    constexpr int Padding = 3;
    char digits[Padding + MaxTwoDecimalsLength];
    std::memset(digits, '0', Padding);
    int count = Padding;
    for (int i = 0; i < kept; ++i)
        digits[count++] = i < SignificantDigits ? decimal.Digits[i] : '0';
    if (kept >= 0 && kept < SignificantDigits && decimal.Digits[kept] >= '5') {
        int i = count - 1;
        while (digits[i] == '9')
            digits[i--] = '0';
        ++digits[i];
    }
    int first = 0;
    while (first < count - 3 && digits[first] == '0')
        ++first;
    bool allZero = true;
    for (int i = first; i < count; ++i)
        allZero = allZero && digits[i] == '0';
    if (decimal.Negative && !allZero)
        *out++ = '-';
    const auto integerCount = static_cast<std::size_t>(count - 2 - first);
    std::memcpy(out, digits + first, integerCount);
    out = WriteText(out + integerCount, decimalSign);
    std::memcpy(out, digits + count - 2, 2);
    return out + 2;
}

}  // namespace

char* WriteTwoDecimalsNonZero(char* out, double value, std::string_view decimalSign) {
    if (!std::isfinite(value))
        return WriteText(out, std::isnan(value) ? "NaN" : (value < 0 ? "-Inf" : "Inf"));
    // Nearly every value takes the fast path; the digit-by-digit one defines the result.
    if (char* end = WriteTwoDecimalsFromThousandths(out, value, decimalSign))
        return end;
    return WriteTwoDecimalsFromDigits(out, value, decimalSign);
}

void AppendTwoDecimals(std::string& out, double value, std::string_view decimalSign) {
    const std::size_t before = out.size();
    out.resize(before + MaxTwoDecimalsLength + decimalSign.size());
    char* end = WriteTwoDecimals(out.data() + before, value, decimalSign);
    out.resize(static_cast<std::size_t>(end - out.data()));
}

std::string TwoDecimalsText(double value, std::string_view decimalSign) {
    std::string text;
    AppendTwoDecimals(text, value, decimalSign);
    return text;
}

}  // namespace orvella::app
