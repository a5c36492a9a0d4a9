/*
 * Tests the number texts: two decimals, whole numbers, hexadecimal and the general 15-digit form.
 * It also tests FormatParameterValue, which picks one of these forms or a word by parameter index,
 * and FormatUptime. Each suite is a table of value, decimal separator and expected text. The
 * two-decimal form is also checked against a slow decimal reference on about half a million
 * generated values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <random>
#include <string>

#include "app/number_forms.h"
#include "app/value_format.h"

namespace orvella::app {
namespace {

struct FormCase {
    double Value;
    // The decimal separator, "." or ",", placed where the point goes; it is not a plus or minus
    // sign.
    std::string Sign;
    std::string Expected;
};

void PrintTo(const FormCase& c, std::ostream* os) {
    *os << c.Value << " with '" << c.Sign << "' -> " << c.Expected;
}

class TwoDecimals : public ::testing::TestWithParam<FormCase> {};

// The appended form must add exactly the same text after existing content, leaving "x;" in front.
TEST_P(TwoDecimals, RoundsTheFifteenDigitFormHalfAwayFromZero) {
    const FormCase& c = GetParam();
    EXPECT_EQ(TwoDecimalsText(c.Value, c.Sign), c.Expected);
    std::string appended = "x;";
    AppendTwoDecimals(appended, c.Value, c.Sign);
    EXPECT_EQ(appended, "x;" + c.Expected);
}

// 2.675, 1.005 and 8.345 lie just below their halves in binary, but their 15-digit forms end in 5
// and round up. 99.995 carries to 100.00. A negative value that rounds to zero prints "0.00" with
// no minus, and 1e15 still prints without an exponent.
INSTANTIATE_TEST_SUITE_P(
    NumberForms, TwoDecimals,
    ::testing::Values(
        FormCase{0.125, ".", "0.13"}, FormCase{2.675, ".", "2.68"}, FormCase{1.005, ".", "1.01"},
        FormCase{8.345, ".", "8.35"}, FormCase{-1.5, ".", "-1.50"}, FormCase{0.001, ".", "0.00"},
        FormCase{-23.2, ".", "-23.20"}, FormCase{1234567.891, ".", "1234567.89"},
        FormCase{0, ".", "0.00"}, FormCase{17, ".", "17.00"}, FormCase{2.5, ",", "2,50"},
        FormCase{-1.5, ",", "-1,50"}, FormCase{0.005, ".", "0.01"}, FormCase{-0.005, ".", "-0.01"},
        FormCase{0.0049, ".", "0.00"}, FormCase{99.995, ".", "100.00"},
        FormCase{-99.995, ".", "-100.00"}, FormCase{9.999, ".", "10.00"},
        FormCase{354.5239, ".", "354.52"}, FormCase{99.5239, ".", "99.52"},
        FormCase{-0.001, ".", "0.00"}, FormCase{1.525e-7, ".", "0.00"},
        FormCase{2147483647, ".", "2147483647.00"}, FormCase{1e15, ".", "1000000000000000.00"},
        FormCase{123456789012.345, ".", "123456789012.35"}));

// The two-decimal text the long way: the value printed with 15 significant digits, then that
// decimal number rounded to hundredths, halves away from zero. For magnitudes below 1e15.
std::string ReferenceTwoDecimals(double value, std::string_view sign) {
    // "%.14e" prints one digit, a point, 14 digits and an exponent, which is 15 significant
    // digits. For example, 2.675 prints as 2.67500000000000e+00.
    char printed[32];
    std::snprintf(printed, sizeof printed, "%.14e", std::fabs(value));
    std::uint64_t digits = 0;  // the 15 significant digits as one number
    const char* p = printed;
    // Reads every character before 'e' except the point, so 2.675 gives digits 267500000000000.
    for (; *p != 'e'; ++p) {
        if (*p != '.')
            digits = digits * 10 + static_cast<std::uint64_t>(*p - '0');
    }
    // atoi reads the exponent's sign too, so "e-03" gives -3.
    const int exponent = std::atoi(p + 1);
    // value = digits * 10^(exponent - 14); hundredths = digits * 10^(exponent - 12), rounded
    std::uint64_t hundredths = 0;
    // An exponent of 12 or more means hundredths are digits times a power of ten, with nothing to
    // round. Values below 1e15 keep this under 1e17, inside uint64.
    if (exponent >= 12) {
        hundredths = digits;
        for (int k = 12; k < exponent; ++k)
            hundredths *= 10;
    } else if (12 - exponent <= 15) {
        // Divides by 10^(12-exponent) and adds one when the remainder is at least half, so halves
        // go away from zero. For 2.675: exponent 0, divisor 1e12, quotient 267, remainder 5e11,
        // and 5e11*2 >= 1e12 gives 268. Exponents below -3 skip both branches and keep 0.
        std::uint64_t divisor = 1;
        for (int k = exponent; k < 12; ++k)
            divisor *= 10;
        hundredths = digits / divisor + (digits % divisor * 2 >= divisor ? 1 : 0);
    }
    // A minus is added only when the rounded result is not zero, so -0.001 and -0.0 give "0.00".
    std::string text = std::signbit(value) && hundredths != 0 ? "-" : "";
    // Writes the integer part, the separator, then the tens and units digits of the hundredths, so
    // 268 becomes "2", ",", "6", "8".
    text += std::to_string(hundredths / 100) + std::string(sign);
    text += static_cast<char>('0' + hundredths % 100 / 10);
    text += static_cast<char>('0' + hundredths % 10);
    return text;
}

// Values the exports meet: calibrated raws, decimal fractions, exact halves and their binary
// neighbours, and plain random magnitudes.
TEST(TwoDecimalsProperty, AgreesWithTheDecimalReference) {
    // A fixed seed makes every run check the same values, so a failure repeats.
    std::mt19937_64 random(2675);
    std::vector<double> values;
    // Each factor is multiplied by raws 0..4095, and each product is also shifted by -50.5 to get
    // negatives. The 30 factors give 245760 values.
    for (double k :
         {0.1,    3.226,   0.000239, 0.395,   0.322,  0.0161,  0.3922,  0.4884,  0.0034,  0.1176,
          0.7281, 19.6078, 12.0784,  16.8627, 4.3294, 11.7647, 0.4902,  1.4652,  0.09766, 0.01563,
          0.8328, 1.646,   0.1515,   0.0293,  0.0313, 0.00049, 0.00784, 0.08791, 0.25,    0.2549}) {
        for (int raw = 0; raw < 4096; ++raw) {
            values.push_back(raw * k);
            values.push_back(raw * k - 50.5);
        }
    }
    // n/1000 gives three-decimal values. half equals n/100 + 0.005 and sits on a rounding
    // boundary, and its two nextafter neighbours lie on either side of it. magnitude runs from
    // 10^-11 to 10^14, under the reference's 1e15 bound.
    for (int round = 0; round < 50000; ++round) {
        const auto n = static_cast<std::int64_t>(random() % 2000000000) - 1000000000;
        const double half = (static_cast<double>(n) + 0.5) / 100;
        values.push_back(static_cast<double>(n) / 1000);
        values.push_back(half);
        values.push_back(std::nextafter(half, 0.0));
        values.push_back(std::nextafter(half, 1e300));
        const double magnitude = std::pow(10.0, static_cast<double>(random() % 26) - 11);
        values.push_back(std::uniform_real_distribution<double>(-magnitude, magnitude)(random));
    }
    // ASSERT stops at the first mismatch. Hexfloat prints the value's exact bits so the case can
    // be reproduced.
    for (double value : values) {
        ASSERT_EQ(TwoDecimalsText(value, ","), ReferenceTwoDecimals(value, ","))
            << std::hexfloat << value << std::defaultfloat << " = " << value;
    }
}

class WholeNumber : public ::testing::TestWithParam<FormCase> {};

TEST_P(WholeNumber, RoundsHalvesToEven) {
    EXPECT_EQ(WholeNumberText(GetParam().Value), GetParam().Expected);
}

// Halves go to the even neighbour: 2.5→2, 3.5→4, 12344.5→12344, 12345.5→12346. -0.5 prints "0"
// without a minus, and the int32 extremes print in full.
INSTANTIATE_TEST_SUITE_P(NumberForms, WholeNumber,
                         ::testing::Values(FormCase{2.5, "", "2"}, FormCase{3.5, "", "4"},
                                           FormCase{-2.5, "", "-2"}, FormCase{1.5, "", "2"},
                                           FormCase{-0.5, "", "0"}, FormCase{12345.5, "", "12346"},
                                           FormCase{12344.5, "", "12344"},
                                           FormCase{0.4999, "", "0"}, FormCase{-1, "", "-1"},
                                           FormCase{2147483647, "", "2147483647"},
                                           FormCase{-2147483648.0, "", "-2147483648"}));

class Hexadecimal : public ::testing::TestWithParam<FormCase> {};

TEST_P(Hexadecimal, UpperCaseWithoutLeadingZeros) {
    EXPECT_EQ(HexadecimalText(GetParam().Value), GetParam().Expected);
}

// 2.5→"2" and 15.5→"10" (16) both fit rounding halves to even before printing. -1 prints as 32-bit
// two's complement.
INSTANTIATE_TEST_SUITE_P(NumberForms, Hexadecimal,
                         ::testing::Values(FormCase{5, "", "5"}, FormCase{160, "", "A0"},
                                           FormCase{0, "", "0"}, FormCase{255, "", "FF"},
                                           FormCase{2.5, "", "2"}, FormCase{15.5, "", "10"},
                                           FormCase{-1, "", "FFFFFFFF"}));

class GeneralNumber : public ::testing::TestWithParam<FormCase> {};

TEST_P(GeneralNumber, FifteenDigitsWithoutTrailingZeros) {
    EXPECT_EQ(GeneralNumberText(GetParam().Value, GetParam().Sign), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(
    NumberForms, GeneralNumber,
    ::testing::Values(FormCase{1025.64, ".", "1025.64"}, FormCase{3, ".", "3"},
                      FormCase{0.2, ".", "0.2"}, FormCase{7 * 1.4652, ".", "10.2564"},
                      FormCase{4.3956, ".", "4.3956"}, FormCase{-98.6, ".", "-98.6"},
                      FormCase{0, ".", "0"}, FormCase{-0.0, ".", "0"},
                      FormCase{-24855, ".", "-24855"}, FormCase{2147483647, ".", "2147483647"},
                      FormCase{0.2, ",", "0,2"}, FormCase{1025.64, ",", "1025,64"},
                      FormCase{0.1 + 0.2, ".", "0.3"},
                      FormCase{123456789012345, ".", "123456789012345"},
                      FormCase{1.5e-7, ".", "1.5E-07"}, FormCase{1e15, ".", "1E+15"}));

struct DisplayCase {
    int Index;
    double Value;
    // nullopt where the rule has no text for the value.
    std::optional<std::string> Expected;
    // Defaults to "." so most cases can leave it out.
    std::string Sign = ".";
};

void PrintTo(const DisplayCase& c, std::ostream* os) {
    *os << "index " << c.Index << " value " << c.Value << " -> "
        << c.Expected.value_or("(no text)");
}

class DisplayRules : public ::testing::TestWithParam<DisplayCase> {};

TEST_P(DisplayRules, GiveTheTextOfTheParametersRule) {
    const DisplayCase& c = GetParam();
    EXPECT_EQ(FormatParameterValue(c.Index, c.Value, c.Sign), c.Expected);
}

// Indices 0–3 and 213 give whole numbers, and 12 and 17 give hexadecimal behind "&h". The flag
// indices give words, and 0.5 on 129 reads as not set. 168 and 234 name only listed modes and give
// nothing otherwise. Other indices give two decimals, even for whole values such as 3 → "3.00".
INSTANTIATE_TEST_SUITE_P(
    ValueFormat, DisplayRules,
    ::testing::Values(
        // whole numbers
        DisplayCase{0, 12345.5, "12346"}, DisplayCase{0, 12344.5, "12344"},
        DisplayCase{0, -0.1, "0"}, DisplayCase{1, 65535, "65535"},
        DisplayCase{2, 2147483647, "2147483647"}, DisplayCase{3, 1, "1"},
        DisplayCase{213, -1, "-1"}, DisplayCase{0, 12345.5, "12346", ","},
        // status words
        DisplayCase{12, 5, "&h5"}, DisplayCase{12, 255, "&hFF"}, DisplayCase{12, 0, "&h0"},
        DisplayCase{17, 160, "&hA0"},
        // flags, set means OK
        DisplayCase{129, 0, "FAIL"}, DisplayCase{129, 1, "OK"}, DisplayCase{130, 0, "FAIL"},
        DisplayCase{130, 1, "OK"}, DisplayCase{167, 0, "FAIL"}, DisplayCase{167, 1, "OK"},
        DisplayCase{129, 0.5, "FAIL"},
        // flags, set means a fault
        DisplayCase{163, 0, "OK"}, DisplayCase{163, 1, "FAIL"}, DisplayCase{164, 0, "OK"},
        DisplayCase{164, 1, "FAIL"}, DisplayCase{166, 0, "OK"}, DisplayCase{166, 1, "FAIL"},
        DisplayCase{244, 0, "OK"}, DisplayCase{244, 1, "RESET"}, DisplayCase{211, 0, "LOAD"},
        DisplayCase{211, 1, "UNLOAD"}, DisplayCase{212, 0, "ECL"}, DisplayCase{212, 1, "SUN"},
        // ADCS mode
        DisplayCase{168, 1, "DETUMB"}, DisplayCase{168, 2, "COARSE"}, DisplayCase{168, 4, "FINE"},
        DisplayCase{168, 8, "GROUND"}, DisplayCase{168, 13, "THRUST"},
        DisplayCase{168, 14, "MANUAL"}, DisplayCase{168, 0, std::nullopt},
        DisplayCase{168, 3, std::nullopt}, DisplayCase{168, 15, std::nullopt},
        // OBC mode
        DisplayCase{234, 4, "MAIN"}, DisplayCase{234, 8, "IDLE"}, DisplayCase{234, 16, "DEPL"},
        DisplayCase{234, 128, "ECL"}, DisplayCase{234, 0, std::nullopt},
        DisplayCase{234, 1, std::nullopt}, DisplayCase{234, 255, std::nullopt},
        // everything else: two decimals
        DisplayCase{34, 0.125, "0.13"}, DisplayCase{4, 2.675, "2.68"},
        DisplayCase{13, -23.2, "-23.20"}, DisplayCase{247, 0, "0.00"},
        DisplayCase{13, -23.2, "-23,20", ","}, DisplayCase{165, 3, "3.00"},
        DisplayCase{158, 16777215, "16777215.00"}, DisplayCase{128, 15, "15.00"}));

struct UptimeCase {
    // An int, so the cases reach both int32 extremes.
    int Seconds;
    std::string Expected;
};

void PrintTo(const UptimeCase& c, std::ostream* os) {
    *os << c.Seconds;
}

class Uptime : public ::testing::TestWithParam<UptimeCase> {};

TEST_P(Uptime, DaysRoundDownAndTheClockHasTwoDigitFields) {
    EXPECT_EQ(FormatUptime(GetParam().Seconds, "."), GetParam().Expected);
}

// Days are floored, and the clock is the non-negative remainder: -1 gives -1d and 86399 s, or
// 23:59:59. For -2147483648, 2147483648/86400 is 24855.1, so the day count is -24856. The
// remainder is -2147483648 + 24856*86400 = 74752 s, which is 20:45:52. The value is written
// -2147483647 - 1 because the literal 2147483648 does not fit in int.
INSTANTIATE_TEST_SUITE_P(
    ValueFormat, Uptime,
    ::testing::Values(UptimeCase{0, "0d 00:00:00"}, UptimeCase{3725, "0d 01:02:05"},
                      UptimeCase{90061, "1d 01:01:01"}, UptimeCase{12346, "0d 03:25:46"},
                      UptimeCase{86399, "0d 23:59:59"}, UptimeCase{86400, "1d 00:00:00"},
                      UptimeCase{2147483647, "24855d 03:14:07"}, UptimeCase{-1, "-1d 23:59:59"},
                      UptimeCase{-86400, "-1d 00:00:00"}, UptimeCase{-86401, "-2d 23:59:59"},
                      UptimeCase{-2147483647 - 1, "-24856d 20:45:52"}));

}  // namespace
}  // namespace orvella::app
