/*
 * Tests the bit-text helpers and FrameBits against fixed tables and one random property. Each
 * table is a value-parameterized suite made of a case struct, a PrintTo, a fixture and one TEST_P.
 * Outcome turns the InvalidArgument error into nullopt, so a throwing case and a returning case
 * compare through one EXPECT_EQ. FrameBits is built from hex digits and bytes and read back with
 * ToText and ExtractField, whose 1-based start and short-field rules the tables pin down. The
 * property test then checks ExtractField against BinaryTextToInt on the same text.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "bit_text_reference.h"
#include "decode/frame_bits.h"
#include "test_support.h"

namespace orvella::decode {
namespace {

using test::BitsFromText;

// nullopt stands for the invalid-argument error.
template <typename Operation>
std::optional<std::int32_t> Outcome(Operation operation) {
    // Only InvalidArgument is caught; any other exception escapes and fails the test, so a case
    // expecting nullopt cannot pass on a different error.
    try {
        return operation();
    } catch (const InvalidArgument&) {
        return std::nullopt;
    }
}

struct BinaryTextCase {
    std::string Text;
    std::optional<std::int32_t> Expected;
};

// gtest finds this PrintTo through argument-dependent lookup and uses it to name the parameter in
// failure messages, instead of dumping the struct's bytes.
void PrintTo(const BinaryTextCase& c, std::ostream* os) {
    *os << ::testing::PrintToString(c.Text);
}

class BinaryTextToIntCases : public ::testing::TestWithParam<BinaryTextCase> {};

TEST_P(BinaryTextToIntCases, ReadsTheTextOrFails) {
    const BinaryTextCase& c = GetParam();
    EXPECT_EQ(Outcome([&] { return BinaryTextToInt(c.Text); }), c.Expected) << c.Text;
}

// The text is read as a 32-bit two's-complement number: 32 ones give -1, and a one followed by 31
// zeros gives INT_MIN. Leading zeros beyond 32 places are dropped, but a one beyond them overflows
// and throws.
INSTANTIATE_TEST_SUITE_P(
    BitText, BinaryTextToIntCases,
    ::testing::Values(BinaryTextCase{"", 0}, BinaryTextCase{"0101", 5}, BinaryTextCase{"1", 1},
                      BinaryTextCase{"012", std::nullopt}, BinaryTextCase{"1 1", std::nullopt},
                      BinaryTextCase{std::string(32, '1'), -1},
                      BinaryTextCase{"1" + std::string(31, '0'), INT_MIN},
                      BinaryTextCase{"0" + std::string(31, '1'), INT_MAX},
                      // zeros further left than 32 places are allowed, a one is not
                      BinaryTextCase{"0" + std::string(32, '1'), -1},
                      BinaryTextCase{std::string(40, '0') + "11", 3},
                      BinaryTextCase{"1" + std::string(32, '0'), std::nullopt}));

struct BitMaskCase {
    int N;
    std::optional<std::int32_t> Expected;
};

void PrintTo(const BitMaskCase& c, std::ostream* os) {
    *os << c.N;
}

class BitMaskCases : public ::testing::TestWithParam<BitMaskCase> {};

TEST_P(BitMaskCases, GivesTheWeightOrFails) {
    const BitMaskCase& c = GetParam();
    EXPECT_EQ(Outcome([&] { return BitMask(c.N); }), c.Expected) << c.N;
}

// BitMask(n) is 2 to the n in 32 bits: 30 gives 1073741824, and 31 sets only the sign bit, giving
// INT_MIN. 32 and negative n throw.
INSTANTIATE_TEST_SUITE_P(BitText, BitMaskCases,
                         ::testing::Values(BitMaskCase{0, 1}, BitMaskCase{1, 2},
                                           BitMaskCase{30, 1073741824}, BitMaskCase{31, INT_MIN},
                                           BitMaskCase{32, std::nullopt},
                                           BitMaskCase{-1, std::nullopt}));

// Every failing bit operation raises the invalid-argument error, number 5, and nothing else.
TEST(BitText, FailuresRaiseTheInvalidArgumentErrorFive) {
    // std::function lets lambdas of different types share one vector, so a single loop checks the
    // error of each.
    const std::vector<std::function<std::int32_t()>> failures = {
        [] { return BitMask(32); },
        [] { return BitMask(-1); },
        [] { return BinaryTextToInt("10201"); },
        [] { return BinaryTextToInt("1" + std::string(32, '0')); },
    };
    for (const auto& failure : failures) {
        try {
            failure();
            // Reached only when the call returns instead of throwing; the loop then goes on to the
            // next failure.
            ADD_FAILURE() << "no error";
        } catch (const InvalidArgument& error) {
            EXPECT_EQ(error.Number, 5);
            EXPECT_STREQ(error.what(), "invalid argument (5)");
        }
    }
}

struct IntToBinaryCase {
    std::int32_t Value;
    int Bits;
    std::string Expected;
    int BitsAfter;
};

void PrintTo(const IntToBinaryCase& c, std::ostream* os) {
    *os << c.Value << " in " << c.Bits << " bits";
}

class IntToBinaryTextCases : public ::testing::TestWithParam<IntToBinaryCase> {};

TEST_P(IntToBinaryTextCases, WritesTheBitsAndWidensByBytes) {
    const IntToBinaryCase& c = GetParam();
    int bits = c.Bits;
    EXPECT_EQ(IntToBinaryText(c.Value, bits), c.Expected);
    EXPECT_EQ(bits, c.BitsAfter);
}

// bits is in and out: the width grows by whole bytes until the value fits. 16 needs 5 bits, so 4+8
// gives 12; 4096 needs 13, so 12 is too few and 20 it is. Negative values keep the given width and
// show their low bits: -6 in 8 bits is 11111010.
INSTANTIATE_TEST_SUITE_P(
    BitText, IntToBinaryTextCases,
    ::testing::Values(IntToBinaryCase{5, 4, "0101", 4}, IntToBinaryCase{0, 4, "0000", 4},
                      IntToBinaryCase{15, 4, "1111", 4}, IntToBinaryCase{16, 4, "000000010000", 12},
                      IntToBinaryCase{4096, 4, "00000001000000000000", 20},
                      IntToBinaryCase{-1, 4, "1111", 4}, IntToBinaryCase{-6, 8, "11111010", 8}));

struct HexTextCase {
    std::string Text;
    std::int32_t Expected;
};

void PrintTo(const HexTextCase& c, std::ostream* os) {
    *os << ::testing::PrintToString(c.Text);
}

class HexTextToIntCases : public ::testing::TestWithParam<HexTextCase> {};

TEST_P(HexTextToIntCases, ReadsLeadingDigitsAfterAPrefix) {
    const HexTextCase& c = GetParam();
    EXPECT_EQ(HexTextToInt(c.Text), c.Expected) << "\"" << c.Text << "\"";
}

// An optional 0x, 0X, &h or &H prefix is skipped, then leading hex digits are read up to the first
// other character. No digits gives 0 rather than an error, so "1G" is 1 and "0xG" is 0.
INSTANTIATE_TEST_SUITE_P(
    BitText, HexTextToIntCases,
    ::testing::Values(HexTextCase{"F", 15}, HexTextCase{"f", 15}, HexTextCase{"0", 0},
                      HexTextCase{"9", 9}, HexTextCase{"A", 10}, HexTextCase{"G", 0},
                      HexTextCase{"", 0}, HexTextCase{":", 0}, HexTextCase{"\t", 0},
                      HexTextCase{"\n", 0}, HexTextCase{"(", 0}, HexTextCase{"0x1A", 26},
                      HexTextCase{"0X1a", 26}, HexTextCase{"&h1A", 26}, HexTextCase{"&H1A", 26},
                      HexTextCase{"1A", 26}, HexTextCase{"1G", 1}, HexTextCase{"0x", 0},
                      HexTextCase{"&h", 0}, HexTextCase{"0xG", 0}));

struct ByteToHexCase {
    std::uint8_t Byte;
    std::string Expected;
};

void PrintTo(const ByteToHexCase& c, std::ostream* os) {
    *os << static_cast<int>(c.Byte);
}

class ByteToHexCases : public ::testing::TestWithParam<ByteToHexCase> {};

TEST_P(ByteToHexCases, TwoUpperCaseDigits) {
    EXPECT_EQ(ByteToHex(GetParam().Byte), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(BitText, ByteToHexCases,
                         ::testing::Values(ByteToHexCase{0, "00"}, ByteToHexCase{10, "0A"},
                                           ByteToHexCase{192, "C0"}, ByteToHexCase{255, "FF"}));

// The readers build the bits one hexadecimal digit at a time.
TEST(FrameBitsBuilding, HexDigitsGiveTheirFourBitsEachAndOthersGiveZeros) {
    // Five hex digits give 20 bits; ':' and 'G' add four zeros each, so 7 characters give 28 bits.
    FrameBits bits;
    for (char c : std::string("C00Aa:G"))
        bits.AppendHexDigit(c);
    EXPECT_EQ(bits.BitLength(), 28u);
    EXPECT_EQ(bits.ToText(), "1100000000001010101000000000");
}

TEST(FrameBitsBuilding, BytesGiveTheirEightBitsMostSignificantFirst) {
    FrameBits bits;
    bits.AppendHexDigit('F');
    // After 'F' the byte starts at bit 5, off a byte boundary, so its bits must be split across
    // two stored bytes.
    bits.AppendByte(0xC0);  // after half a byte
    bits.AppendBytes(std::vector<std::uint8_t>{0x0A, 0x81});
    EXPECT_EQ(bits.ToText(),
              "1111"
              "11000000"
              "00001010"
              "10000001");
}

TEST(FrameBitsBuilding, ClearForgetsTheEarlierFrame) {
    FrameBits bits;
    bits.AppendBytes(std::vector<std::uint8_t>(300, 0xFF));
    bits.Clear();
    EXPECT_EQ(bits.BitLength(), 0u);
    // On empty bits a field reads as 0, even at width 32.
    EXPECT_EQ(bits.ExtractField(1, 32), 0);
    bits.AppendHexDigit('0');
    // Only four bits exist now, so the 0xFF bytes left from before Clear must not be read.
    EXPECT_EQ(bits.ExtractField(1, 32), 0);  // reads "0000", not the old ones after it
}

struct ExtractCase {
    std::string Bits;
    std::size_t Start;
    int Width;
    std::int32_t Expected;
};

void PrintTo(const ExtractCase& c, std::ostream* os) {
    *os << c.Bits.size() << " bits, " << c.Width << " from " << c.Start;
}

class ExtractFieldCases : public ::testing::TestWithParam<ExtractCase> {};

TEST_P(ExtractFieldCases, ReadsTheFieldOrWhatExistsOfIt) {
    const ExtractCase& c = GetParam();
    EXPECT_EQ(BitsFromText(c.Bits).ExtractField(c.Start, c.Width), c.Expected)
        << c.Bits << " from " << c.Start << " width " << c.Width;
}

// Start is 1-based, and a start past the end gives 0. In the last case, 17 bits from position 4 of
// the 24 are 1 1010 1100 0011 0101.
INSTANTIATE_TEST_SUITE_P(
    FrameBits, ExtractFieldCases,
    ::testing::Values(ExtractCase{"", 80, 1, 0}, ExtractCase{"", 1, 32, 0},
                      ExtractCase{"00001111", 1, 8, 15}, ExtractCase{"00001111", 5, 4, 15},
                      // only four bits exist from position 5
                      ExtractCase{"00001111", 5, 8, 15}, ExtractCase{"00001111", 8, 1, 1},
                      ExtractCase{"00001111", 9, 1, 0}, ExtractCase{"00001111", 100, 12, 0},
                      // the bits up to the end are a number of their own: 101 is 5, not 160
                      ExtractCase{"00000101", 6, 8, 5},
                      ExtractCase{std::string(32, '1'), 1, 32, -1},
                      ExtractCase{"1" + std::string(31, '0'), 1, 32, INT_MIN},
                      ExtractCase{"0" + std::string(31, '1'), 1, 32, INT_MAX},
                      ExtractCase{"0000" + std::string(32, '1') + "0000", 5, 32, -1},
                      ExtractCase{std::string(32, '1'), 2, 31, INT_MAX},
                      // a field that crosses several bytes at an odd offset
                      ExtractCase{"0001"
                                  "1010"
                                  "1100"
                                  "0011"
                                  "0101"
                                  "1111",
                                  4, 17, 0b11010110000110101}));

// The packed extraction must agree with the text reference for every bit string, start and width.
TEST(FrameBitsProperty, ExtractFieldEqualsTheTextReference) {
    // A fixed seed makes a failing round repeatable.
    std::mt19937 random(20210318);
    // Cleared each round rather than made anew.
    FrameBits bits;  // reused, as the readers reuse theirs, so stale bytes would show
    for (int round = 0; round < 3000; ++round) {
        // Lengths are multiples of four, from 0 to 2080 bits, since the bits are built one hex
        // digit at a time.
        const std::size_t length = 4 * std::uniform_int_distribution<std::size_t>(0, 520)(random);
        std::string text(length, '0');
        for (char& c : text)
            c = random() % 2 == 0 ? '0' : '1';
        bits.Clear();
        for (std::size_t i = 0; i < length; i += 4) {
            // Each 4-character slice reads as 0 to 15 and picks its digit, and ToText then
            // confirms the bits equal the text.
            bits.AppendHexDigit(
                "0123456789ABCDEF"[BinaryTextToInt(std::string_view(text).substr(i, 4))]);
        }
        ASSERT_EQ(bits.ToText(), text);
        for (int probe = 0; probe < 20; ++probe) {
            // Starts run up to 40 past the end so that fields beyond the bits are probed too.
            const std::size_t start =
                std::uniform_int_distribution<std::size_t>(1, length + 40)(random);
            const int width = std::uniform_int_distribution<int>(1, 32)(random);
            // substr clips at the end of the text, so a field running past the end becomes shorter
            // text that BinaryTextToInt reads as its own number, the rule ExtractField keeps. A
            // start of length+1 also yields empty text and 0.
            const std::string_view field = start > length
                                               ? std::string_view()
                                               : std::string_view(text).substr(start - 1, width);
            ASSERT_EQ(bits.ExtractField(start, width), BinaryTextToInt(field))
                << "length " << length << " start " << start << " width " << width;
        }
    }
}

}  // namespace
}  // namespace orvella::decode
