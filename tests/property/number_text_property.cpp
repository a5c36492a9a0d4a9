// The exports' number texts written the fast way against the forms they replaced, on every raw
// value of every field after its calibration, random magnitudes, and values a few units in the
// last place from every rounding boundary of the two-decimal text:
// - WriteTwoDecimals against the two-decimal form as it was written before it wrote at a pointer
//   (kept below as it was);
// - WriteShortest against std::to_chars, whose texts it writes itself; here also on decimals of
//   every length from 1 to 17 digits at every magnitude with their neighbours (the digit counts
//   and layouts where its paths part), powers of two and ten, and their neighbours.
//
// number-text-property          a bounded run (ctest; a few million values)
// number-text-property --full   the whole comparison (hundreds of millions; see bench/README.md)
//
// Exits 1 on the first difference, naming the value.

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <string_view>

#include "app/number_forms.h"
#include "decode/frame_layouts.h"

namespace {

// The two-decimal form as it was, unchanged but for its names.
namespace previous {

constexpr int SignificantDigits = 15;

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

void AppendTwoDecimals(std::string& out, double value, std::string_view decimalSign) {
    if (!std::isfinite(value)) {
        out += std::isnan(value) ? "NaN" : (value < 0 ? "-Inf" : "Inf");
        return;
    }
    if (AppendTwoDecimalsFromThousandths(out, value, decimalSign))
        return;
    const DecimalDigits decimal = ToDecimalDigits(value);
    const int integerDigits = decimal.Exponent + 1;
    const int kept = integerDigits + 2;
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

}  // namespace previous

class Comparison {
public:
    // Compares both forms of value; false after the first difference.
    bool Check(double value) {
        ++m_values;
        // A sign of two bytes, as some locales have, shows text written over or left out.
        for (std::string_view sign : {std::string_view(","), std::string_view("\xd9\xab")}) {
            m_expected.clear();
            previous::AppendTwoDecimals(m_expected, value, sign);
            const char* end = orvella::app::WriteTwoDecimals(m_text, value, sign);
            if (std::string_view(m_text, static_cast<std::size_t>(end - m_text)) != m_expected)
                return Fail("two decimals", value, m_expected, end);
        }
        const char* expectedEnd = std::to_chars(m_shortest, m_shortest + 32, value).ptr;
        const char* end = orvella::app::WriteShortest(m_text, value);
        const std::string_view expected(m_shortest,
                                        static_cast<std::size_t>(expectedEnd - m_shortest));
        if (std::string_view(m_text, static_cast<std::size_t>(end - m_text)) != expected)
            return Fail("shortest", value, std::string(expected), end);
        return true;
    }

    std::uint64_t Values() const { return m_values; }

private:
    bool Fail(const char* form, double value, const std::string& expected, const char* end) {
        std::fprintf(stderr, "%s of %a (%.17g): expected \"%s\", written \"%.*s\"\n", form, value,
                     value, expected.c_str(), static_cast<int>(end - m_text), m_text);
        return false;
    }

    std::string m_expected;
    char m_text[orvella::app::MaxTwoDecimalsLength + 16];
    char m_shortest[32];
    std::uint64_t m_values = 0;
};

struct Extent {
    std::int64_t RawsPerField;      // every raw value up to this many per field, then samples
    std::int64_t SampledRaws;       // random raw values of each wider field
    std::int64_t RandomMagnitudes;  // random values of random magnitude
    std::int64_t Boundaries;        // half-hundredth boundaries, each with 8 neighbours
    std::int64_t ShortDecimals;     // decimals of 1 to 17 digits, each with 8 neighbours
};

template <std::size_t N>
bool CheckLayout(const std::array<orvella::decode::LayoutField, N>& layout, const Extent& extent,
                 std::mt19937_64& random, Comparison& comparison) {
    for (const orvella::decode::LayoutField& field : layout) {
        const std::int64_t raws = std::int64_t{1} << field.Width;
        auto check = [&](std::int64_t raw) {
            // 32-bit fields are read as signed numbers.
            const auto signedRaw = static_cast<std::int32_t>(static_cast<std::uint32_t>(raw));
            return comparison.Check(field.Calib.Apply(signedRaw));
        };
        const std::int64_t every = std::min(raws, extent.RawsPerField);
        for (std::int64_t raw = 0; raw < every; ++raw) {
            if (!check(raw))
                return false;
        }
        if (every == raws)
            continue;
        for (std::int64_t k = 0; k < extent.SampledRaws; ++k) {
            if (!check(static_cast<std::int64_t>(random() % static_cast<std::uint64_t>(raws))))
                return false;
        }
        if (!check(raws - 1) || !check(raws / 2) || !check(raws / 2 - 1))
            return false;
    }
    return true;
}

bool CheckRandomMagnitudes(const Extent& extent, std::mt19937_64& random, Comparison& comparison) {
    for (std::int64_t k = 0; k < extent.RandomMagnitudes; ++k) {
        const double magnitude = std::pow(10.0, static_cast<double>(random() % 40) - 20);
        const double value = std::uniform_real_distribution<double>(-magnitude, magnitude)(random);
        std::uint64_t bits = random();
        double anyDouble = 0;
        std::memcpy(&anyDouble, &bits, sizeof anyDouble);
        const double whole = static_cast<double>(static_cast<std::int64_t>(random() >> 12)) *
                             (random() % 2 == 0 ? 1 : -1);
        if (!comparison.Check(value) || !comparison.Check(anyDouble) ||
            !comparison.Check(std::round(value)) || !comparison.Check(whole))
            return false;
    }
    return true;
}

// A value and its neighbours four units in the last place to either side.
bool CheckWithNeighbours(double value, Comparison& comparison) {
    double below = value;
    double above = value;
    if (!comparison.Check(value))
        return false;
    for (int ulps = 0; ulps < 4; ++ulps) {
        below = std::nextafter(below, -std::numeric_limits<double>::infinity());
        above = std::nextafter(above, std::numeric_limits<double>::infinity());
        if (!comparison.Check(below) || !comparison.Check(above))
            return false;
    }
    return true;
}

// (n + 0.5) / 100 rounds away from zero in the two-decimal text; its neighbours a few units in the
// last place away fall to either side, and the thousandths near it test the fast path's margin.
bool CheckBoundaries(const Extent& extent, std::mt19937_64& random, Comparison& comparison) {
    for (std::int64_t k = 0; k < extent.Boundaries; ++k) {
        // Every boundary near zero, then boundaries of every magnitude up to 1e13.
        const std::int64_t n =
            k < extent.Boundaries / 2
                ? k - extent.Boundaries / 4
                : static_cast<std::int64_t>(random() % (std::uint64_t{1} << (random() % 51))) *
                      (random() % 2 == 0 ? 1 : -1);
        const double boundary = (static_cast<double>(n) + 0.5) / 100;
        if (!CheckWithNeighbours(boundary, comparison))
            return false;
    }
    return true;
}

// Every power of two and of ten a double holds, and their neighbours: where the interval of
// read-back is lopsided and where the first digit's power changes.
bool CheckPowers(Comparison& comparison) {
    for (int exponent = -1074; exponent <= 1023; ++exponent) {
        if (!CheckWithNeighbours(std::ldexp(1.0, exponent), comparison))
            return false;
    }
    for (int exponent = -323; exponent <= 308; ++exponent) {
        char text[16];
        std::snprintf(text, sizeof text, "1e%d", exponent);
        if (!CheckWithNeighbours(std::strtod(text, nullptr), comparison))
            return false;
    }
    return true;
}

// Decimals of 1 to 17 random digits at random powers of ten from 1e-12 to 1e22, as a text reads
// them, and their neighbours: every digit count at every place of the point, plain and
// scientific.
bool CheckShortDecimals(const Extent& extent, std::mt19937_64& random, Comparison& comparison) {
    for (std::int64_t k = 0; k < extent.ShortDecimals; ++k) {
        const int digits = 1 + static_cast<int>(random() % 17);
        char text[32];
        for (int i = 0; i < digits; ++i)
            text[i] = static_cast<char>('0' + (i == 0 ? 1 + random() % 9 : random() % 10));
        const int exponent = static_cast<int>(random() % 35) - 12 - digits + 1;
        std::snprintf(text + digits, sizeof text - static_cast<std::size_t>(digits), "e%d",
                      exponent);
        if (!CheckWithNeighbours(std::strtod(text, nullptr), comparison))
            return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const bool full = argc > 1 && std::string_view(argv[1]) == "--full";
    const Extent extent = full ? Extent{std::int64_t{1} << 24, std::int64_t{1} << 24, 25'000'000,
                                        20'000'000, 20'000'000}
                               : Extent{std::int64_t{1} << 12, 4096, 100'000, 100'000, 100'000};
    const auto start = std::chrono::steady_clock::now();
    std::mt19937_64 random(20261213);
    Comparison comparison;
    const bool same = CheckLayout(orvella::decode::FrameType0Layout, extent, random, comparison) &&
                      CheckLayout(orvella::decode::FrameType1Layout, extent, random, comparison) &&
                      comparison.Check(0.0) && comparison.Check(-0.0) &&
                      comparison.Check(std::numeric_limits<double>::max()) &&
                      comparison.Check(-std::numeric_limits<double>::denorm_min()) &&
                      comparison.Check(std::numeric_limits<double>::infinity()) &&
                      comparison.Check(std::numeric_limits<double>::quiet_NaN()) &&
                      CheckRandomMagnitudes(extent, random, comparison) &&
                      CheckBoundaries(extent, random, comparison) && CheckPowers(comparison) &&
                      CheckShortDecimals(extent, random, comparison);
    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
    std::printf("%s: %llu values compared in %.1f s\n", same ? "same texts" : "DIFFERENT",
                static_cast<unsigned long long>(comparison.Values()), seconds.count());
    return same ? 0 : 1;
}
