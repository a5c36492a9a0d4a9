// The shortest text that reads back as the same double, as std::to_chars writes it.
#include "app/number_forms.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#include <fmt/format.h>

#include "app/digit_writers.h"

namespace orvella::app {

namespace {

// The shortest round-trip digits of a value: Digits (Count digits, no trailing zeros) times
// 10^(Exponent - Count + 1), Exponent being the power of ten of the first digit.
struct ShortestDigits {
    std::uint64_t Digits = 0;
    int Count = 0;
    int Exponent = 0;
};

char* WriteShortestLayout(char* out, const ShortestDigits& shortest);

// Powers of ten that doubles hold exactly.
constexpr double ExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                       1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The number of decimal digits of n from 1: 1233 / 4096 is just above log10 2.
int DigitCount(std::uint64_t n) {
    const int guess = ((64 - std::countl_zero(n)) * 1233) >> 12;
    return guess + (n >= PowersOfTen[guess] ? 1 : 0);
}

// Removes the trailing zeros of 15 digits, halving the steps.
ShortestDigits WithoutTrailingZeros(std::uint64_t digits, int exponent) {
    int count = 15;
    for (const auto& [power, zeros] :
         {std::pair<std::uint64_t, int>{100000000, 8}, {10000, 4}, {100, 2}, {10, 1}}) {
        const std::uint64_t quotient = digits / power;
        const bool divisible = quotient * power == digits;
        digits = divisible ? quotient : digits;
        count -= divisible ? zeros : 0;
    }
    return {digits, count, exponent};
}

// The eight digits of x below 10^8 as the bytes of a word, the first digit in the lowest byte
// (their order in memory): two halves of four digits whose pairs are independent of each other.
std::uint64_t EightDigitsWord(std::uint32_t x) {
    const std::uint32_t high = x / 10000;
    const std::uint32_t low = x % 10000;
    std::uint16_t pairs[4];
    std::memcpy(&pairs[0], DigitPairs + 2 * (high / 100), 2);
    std::memcpy(&pairs[1], DigitPairs + 2 * (high % 100), 2);
    std::memcpy(&pairs[2], DigitPairs + 2 * (low / 100), 2);
    std::memcpy(&pairs[3], DigitPairs + 2 * (low % 100), 2);
    return std::uint64_t{pairs[0]} | std::uint64_t{pairs[1]} << 16 | std::uint64_t{pairs[2]} << 32 |
           std::uint64_t{pairs[3]} << 48;
}

// The lowest n bytes of a word set, n from 0 to 8.
std::uint64_t LowBytes(int n) {
    return n >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * n)) - 1;
}

constexpr std::uint64_t ZeroCharacters = 0x3030303030303030;  // "00000000"
constexpr std::uint64_t Points = 0x2e2e2e2e2e2e2e2e;          // "........"

// The number of '0' characters at the top of a word (the end of its text).
int TopZeroCharacters(std::uint64_t word) {
    const std::uint64_t differences = word ^ ZeroCharacters;
    return differences == 0 ? 8 : std::countl_zero(differences) / 8;
}

// Sixteen characters in two words with a point at byte at (0 to 15): byte j is before[j] ahead of
// the point and after[j] behind it, chosen with masks rather than branches.
std::array<std::uint64_t, 2> WithPoint(const std::array<std::uint64_t, 2>& before,
                                       const std::array<std::uint64_t, 2>& after, int at) {
    const std::array<std::uint64_t, 2> ahead = {LowBytes(std::min(at, 8)),
                                                LowBytes(std::max(at - 8, 0))};
    const std::array<std::uint64_t, 2> point = {at < 8 ? std::uint64_t{0xff} << 8 * at : 0,
                                                at >= 8 ? std::uint64_t{0xff} << 8 * (at - 8) : 0};
    std::array<std::uint64_t, 2> text{};
    for (std::size_t i = 0; i < 2; ++i)
        text[i] = (before[i] & ahead[i]) | (after[i] & ~ahead[i] & ~point[i]) | (Points & point[i]);
    return text;
}

// The 15 digits of digits (from 10^14 to 10^15) at out in the plain layout of std::to_chars, the
// first digit's power of ten being exponent, without trailing zeros; or nullptr where that layout
// is not the one to write (whole numbers, scientific). Calibrated values take this path: the
// digits are put together in two words and placed with masks, so that the digit count and the
// place of the point cost no branch.
char* WriteFifteenDigitsPlain(char* out, std::uint64_t digits, int exponent) {
    // "0" and the 15 digits: c[0..7] in a word, c[8..15] in b.
    const std::uint64_t a = EightDigitsWord(static_cast<std::uint32_t>(digits / 100000000));
    const std::uint64_t b = EightDigitsWord(static_cast<std::uint32_t>(digits % 100000000));
    // The digits alone, c[1..15], and a zero byte.
    const std::uint64_t first = a >> 8 | b << 56;
    const std::uint64_t second = b >> 8;
    const int lastZeros = TopZeroCharacters(second << 8 | 1);  // of c[9..15], at most 7
    const int zeros = lastZeros == 7 ? 7 + TopZeroCharacters(first) : lastZeros;
    const int count = 15 - zeros;
    if (exponent >= 0) {
        const int integerDigits = exponent + 1;
        if (count <= integerDigits)
            return nullptr;
        // Byte j of the text: c[j + 1] before the point, the point, c[j] after it.
        const auto text = WithPoint({first, second}, {a, b}, integerDigits);
        std::memcpy(out, text.data(), 16);
        return out + count + 1;
    }
    // "0.001234": plain up to three zeros after the point, at four only when it is as long as
    // the scientific form.
    if (exponent < -4 || (exponent == -4 && count == 1))
        return nullptr;
    const int leadingZeros = -exponent - 1;
    std::memcpy(out, "0.000000", 8);
    std::memcpy(out + 2 + leadingZeros, &first, 8);
    std::memcpy(out + 10 + leadingZeros, &second, 8);
    return out + 2 + leadingZeros + count;
}

// The shortest text of a positive value from 1e-8 to 2^53 when its shortest digits are 15 or
// fewer (about two thirds of the calibrated values; the rest need 16 or 17), or nullptr. The value
// times a power of ten, rounded to 15 whole digits m, is within one of the nearest 15-digit
// decimal; m / 10^s is then exactly rounded (both are exact doubles, one division), so comparing it
// with the value tells whether m reads back. A step of 15 digits is wider than the value's interval
// of read-back, so at most one 15-digit decimal lies in it: if m reads back, it is that one, and
// its digits without trailing zeros are the shortest and the nearest, which is what std::to_chars
// writes; if it does not, no decimal of 15 digits or fewer reads back. Powers of two are left out:
// their interval is narrower below than above.
char* WriteFifteenDigitShortest(char* out, double magnitude) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &magnitude, sizeof bits);
    if ((bits & ((std::uint64_t{1} << 52) - 1)) == 0)
        return nullptr;
    // floor(log10 2^e), which is the first digit's exponent or one less.
    const int binaryExponent = static_cast<int>(bits >> 52) - 1023;
    int scale = 14 - ((binaryExponent * 78913) >> 18);
    if (scale < 1 || scale > 22)
        return nullptr;
    // Both products at once: the estimate is one too low where the first reaches 10^15.
    const double estimated = magnitude * ExactPowersOfTen[scale];
    const double lower = magnitude * ExactPowersOfTen[scale - 1];
    const bool tooLow = estimated >= 1e15;
    scale -= tooLow ? 1 : 0;
    // Adding 2^52 rounds to a whole number (below 2^52 every whole number is exact, and the last
    // bits of the sum are it), without a conversion to an integer and back.
    constexpr double RoundingBias = 0x1p52;
    const double rounded = (tooLow ? lower : estimated) + RoundingBias;
    const double wholeDigits = rounded - RoundingBias;
    if (wholeDigits / ExactPowersOfTen[scale] != magnitude)
        return nullptr;
    std::uint64_t roundedBits = 0;
    std::memcpy(&roundedBits, &rounded, sizeof roundedBits);
    const std::uint64_t digits = roundedBits - 0x4330000000000000;  // the bits of 2^52
    const int exponent = 14 - scale;
    if (digits < PowersOfTen[15]) {
        if (char* end = WriteFifteenDigitsPlain(out, digits, exponent))
            return end;
        return WriteShortestLayout(out, WithoutTrailingZeros(digits, exponent));
    }
    return WriteShortestLayout(out, {1, 1, exponent + 1});  // rounded up to a power of ten
}

// The shortest digits the long way: libfmt's Dragonbox finds the shortest decimal that reads back
// and, of several, the nearest, as std::to_chars does, in about half its time. It is not part of
// libfmt's documented interface, so the version is pinned here and the layout is ours.
static_assert(FMT_VERSION >= 90000 && FMT_VERSION < 100000, "check dragonbox::to_decimal");
ShortestDigits DragonboxShortest(double magnitude) {
    const auto decimal = fmt::detail::dragonbox::to_decimal(magnitude);
    std::uint64_t digits = decimal.significand;
    int exponent = decimal.exponent;
    while (digits % 10 == 0) {
        digits /= 10;
        ++exponent;
    }
    const int count = DigitCount(digits);
    return {digits, count, exponent + count - 1};
}

// Dragonbox's digits in the plain layout when they are 16 or 17 (as they are for nearly every
// value that the 15-digit path leaves), or nullptr where another layout is the one to write. 16
// digits are made 17 with a zero that the text then leaves out; the first digit is written alone
// and the other 16 placed with masks, as in WriteFifteenDigitsPlain.
char* WriteLongDigitsPlain(char* out, const ShortestDigits& shortest) {
    const int count = shortest.Count;
    const int exponent = shortest.Exponent;
    if (count < 16 || count <= exponent + 1 || exponent < -4)
        return nullptr;
    const std::uint64_t all = count == 17 ? shortest.Digits : shortest.Digits * 10;
    const auto first = static_cast<char>('0' + all / PowersOfTen[16]);
    const std::uint64_t rest = all % PowersOfTen[16];
    // d1..d8 and d9..d16.
    const std::uint64_t a = EightDigitsWord(static_cast<std::uint32_t>(rest / 100000000));
    const std::uint64_t b = EightDigitsWord(static_cast<std::uint32_t>(rest % 100000000));
    if (exponent < 0) {
        const int leadingZeros = -exponent - 1;
        std::memcpy(out, "0.000000", 8);
        out[2 + leadingZeros] = first;
        std::memcpy(out + 3 + leadingZeros, &a, 8);
        std::memcpy(out + 11 + leadingZeros, &b, 8);
        return out + 2 + leadingZeros + count;
    }
    // From out + 1, byte p: d(p + 1) before the point (exponent digits after the first), the
    // point, then d(p).
    const auto text =
        WithPoint({a, b}, {a << 8 | static_cast<unsigned char>(first), b << 8 | a >> 56}, exponent);
    out[0] = first;
    std::memcpy(out + 1, text.data(), 16);
    out[17] = static_cast<char>(b >> 56);
    return out + count + 1;
}

// The eight digits of x below 10^8 at out, leading zeros included.
void WriteEightDigits(char* out, std::uint32_t x) {
    const std::uint64_t digits = EightDigitsWord(x);
    std::memcpy(out, &digits, 8);
}

// The last count digits of n, written backwards so that they end at end; returns n without them.
std::uint64_t WriteLastDigits(char* end, std::uint64_t n, int count) {
    for (; count >= 8; count -= 8) {
        end -= 8;
        WriteEightDigits(end, static_cast<std::uint32_t>(n % 100000000));
        n /= 100000000;
    }
    for (; count >= 2; count -= 2) {
        end -= 2;
        WriteDigitPair(end, static_cast<unsigned>(n % 100));
        n /= 100;
    }
    if (count == 1) {
        end[-1] = static_cast<char>('0' + n % 10);
        n /= 10;
    }
    return n;
}

// The count digits of n with a point after the first integerDigits of them ("3.14", "1025.5").
char* WriteDigitsWithPoint(char* out, std::uint64_t n, int count, int integerDigits) {
    char* const end = out + count + 1;
    const int fractionDigits = count - integerDigits;
    n = WriteLastDigits(end, n, fractionDigits);
    out[integerDigits] = '.';
    WriteLastDigits(out + integerDigits, n, integerDigits);
    return end;
}

// std::to_chars' layout: plain ("0.001", "123.45", "100") or scientific ("1e-05", "1.5e+17"),
// whichever is shorter, plain when both are as long. Written without a variable-length copy.
char* WriteShortestLayout(char* out, const ShortestDigits& shortest) {
    const int count = shortest.Count;
    const int exponent = shortest.Exponent;
    const int exponentDigits = exponent >= 100 || exponent <= -100 ? 3 : 2;
    const int scientificLength = count + (count > 1 ? 1 : 0) + 2 + exponentDigits;
    const int plainLength = exponent < 0
                                ? count + 1 - exponent
                                : std::max(count, exponent + 1) + (count > exponent + 1 ? 1 : 0);
    if (plainLength <= scientificLength) {
        if (exponent < 0) {
            const int zeros = -exponent - 1;  // at most 3
            std::memcpy(out, "0.000000", 8);
            char* const end = out + 2 + zeros + count;
            WriteLastDigits(end, shortest.Digits, count);
            return end;
        }
        if (count <= exponent + 1) {
            WriteLastDigits(out + count, shortest.Digits, count);
            std::memcpy(out + count, "00000000", 8);  // at most 5 zeros
            return out + exponent + 1;
        }
        return WriteDigitsWithPoint(out, shortest.Digits, count, exponent + 1);
    }
    char* end = out + 1;
    if (count > 1) {
        end = WriteDigitsWithPoint(out, shortest.Digits, count, 1);
    } else {
        *out = static_cast<char>('0' + shortest.Digits);
    }
    *end++ = 'e';
    *end++ = exponent < 0 ? '-' : '+';
    const int power = exponent < 0 ? -exponent : exponent;
    if (power >= 100)
        *end++ = static_cast<char>('0' + power / 100);
    return WriteDigitPair(end, static_cast<unsigned>(power % 100));
}

}  // namespace

char* WriteShortest(char* out, double value) {
    // Zeros and whole numbers whose last digit is not 0 are written in full in either layout, and
    // these are most values of a frame.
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
    // Above 2^53 a fixed layout may spell out the exact whole number rather than the shortest
    // digits padded with zeros; no telemetry value comes near, so std::to_chars decides there.
    if (!(magnitude < 0x1p53))
        return std::to_chars(out, out + MaxShortestLength, value).ptr;
    if (value < 0)
        *out++ = '-';
    if (char* end = WriteFifteenDigitShortest(out, magnitude))
        return end;
    const ShortestDigits digits = DragonboxShortest(magnitude);
    if (char* end = WriteLongDigitsPlain(out, digits))
        return end;
    return WriteShortestLayout(out, digits);
}

void AppendShortestRoundTrip(std::string& out, double value) {
    char text[ShortestRoom];
    out.append(text, WriteShortest(text, value));
}

}  // namespace orvella::app
