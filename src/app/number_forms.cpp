#include "app/number_forms.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>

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

// "00" to "99", so that two digits take one copy.
constexpr char DigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

char* WriteDigitPair(char* out, unsigned pair) {
    std::memcpy(out, DigitPairs + 2 * pair, 2);
    return out + 2;
}

constexpr std::uint64_t PowersOfTen[] = {1,
                                         10,
                                         100,
                                         1000,
                                         10000,
                                         100000,
                                         1000000,
                                         10000000,
                                         100000000,
                                         1000000000,
                                         10000000000,
                                         100000000000,
                                         1000000000000,
                                         10000000000000,
                                         100000000000000,
                                         1000000000000000};

// The decimal digits of n (below 10^16), without leading zeros.
inline char* WriteUnsigned(char* out, std::uint64_t n) {
    // Most whole parts of the exports have one or two digits.
    if (n < 10) {
        *out = static_cast<char>('0' + n);
        return out + 1;
    }
    if (n < 100)
        return WriteDigitPair(out, static_cast<unsigned>(n));
    int digits = 3;
    while (digits < 16 && n >= PowersOfTen[digits])
        ++digits;
    char* const end = out + digits;
    char* next = end;
    while (n >= 100) {
        next -= 2;
        WriteDigitPair(next, static_cast<unsigned>(n % 100));
        n /= 100;
    }
    if (n >= 10) {
        WriteDigitPair(next - 2, static_cast<unsigned>(n));
    } else {
        next[-1] = static_cast<char>('0' + n);
    }
    return end;
}

char* WriteText(char* out, std::string_view text) {
    if (text.size() == 1) {
        *out = text.front();
        return out + 1;
    }
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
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

char* WriteShortest(char* out, double value) {
    // Zeros and whole numbers whose last digit is not 0 are written in full by std::to_chars as
    // well, and these are most values of a frame; others, where a shorter exponent form may win,
    // go to it.
    if (value == 0.0)
        return WriteText(out, std::signbit(value) ? "-0" : "0");
    const double magnitude = std::fabs(value);
    if (magnitude < 1e15) {
        const auto whole = static_cast<std::uint64_t>(magnitude);
        if (static_cast<double>(whole) == magnitude && whole % 10 != 0) {
            if (value < 0)
                *out++ = '-';
            return WriteUnsigned(out, whole);
        }
    }
    return std::to_chars(out, out + MaxShortestLength, value).ptr;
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

namespace {}  // namespace

void AppendShortestRoundTrip(std::string& out, double value) {
    char text[MaxShortestLength];
    out.append(text, WriteShortest(text, value));
}

}  // namespace orvella::app
