/*
 * Tests DecodeFrame against an independent reading of the two frame layouts, in which bit 80 picks
 * the type and each layout is a table of runs of equal fields. ReferenceDecode walks a table with
 * ForEachField and reads each raw number with ReferenceRaw. The tests then compare the decoder
 * with it on fixed frames, random frames, short and over-long frames, and frames with single bits
 * flipped. DecoderTest::Decode begins a new run for every frame, so each decoded record is the
 * only one in the store and is read from slot 1.
 */
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "decode/frame_decoder.h"
#include "model/parameter_indices.h"
#include "test_support.h"

namespace orvella::decode {
namespace {

using model::ParameterCount;
using Values = std::array<double, ParameterCount>;

// ---------------------------------------------------------------------------------------------
// An independent reading of the two layouts, written straight from the field tables: runs of
// fields of one width and one formula, the raw number read from the bit text character by
// character.

using Formula = double (*)(double raw);

// Count fields of Width bits. Field k goes to index FirstIndex + k*IndexStep and starts at the
// 1-based bit FirstBit + k*(BitStep, or Width when BitStep is 0). Example: the first battery run
// {43, 4, 433, 8, ..., 5, 40} writes indices 43, 48, 53, 58 from bits 433, 473, 513, 553.
struct ReferenceRun {
    int FirstIndex;
    int Count;
    int FirstBit;
    int Width;
    Formula Value;
    int IndexStep = 1;
    int BitStep = 0;  // 0: the fields follow one another
};

// clang-format off
const std::vector<ReferenceRun> Type0Reference = {
    {0,   1,    1, 32, [](double r) { return r * 0.1; }},
    {1,   1,   33, 16, [](double r) { return r; }},
    {2,   1,   49, 31, [](double r) { return r; }},
    {4,   2,   81, 12, [](double r) { return r * 3.226; }},
    {6,   2,  105, 12, [](double r) { return r * r * 0.000239; }},
    {8,   2,  129, 12, [](double r) { return r * 0.395; }},
    {10,  1,  153, 12, [](double r) { return r * 0.322 - 50; }},
    {11,  1,  165, 12, [](double r) { return r * 0.0161; }},
    {12,  1,  177,  8, [](double r) { return r; }},
    {13,  1,  185,  8, [](double r) { return r * 0.3922 - 23.2; }},
    {14,  1,  193, 12, [](double r) { return r * 0.4884; }},
    {15,  1,  205, 12, [](double r) { return r * 0.0034; }},
    {16,  1,  217,  8, [](double r) { return r * 0.1176; }},
    {17,  1,  225,  8, [](double r) { return r; }},
    {18,  8,  233,  8, [](double r) { return r * 2; }},
    {26,  8,  297,  8, [](double r) { return r * 0.1; }},
    {34,  1,  361,  8, [](double r) { return 0.0011 * (r * r) + 0.7281 * r - 98.6; }},
    {35,  1,  369,  8, [](double r) { return 0.0011 * (r * r) + 0.7281 * r - 101.3; }},
    {36,  1,  377,  8, [](double r) { return 0.0011 * (r * r) + 0.7281 * r - 100.2; }},
    {37,  1,  385,  8, [](double r) { return 0.0011 * (r * r) + 0.7281 * r - 99.6; }},
    {38,  1,  393,  8, [](double r) { return 0.0011 * (r * r) + 0.7281 * r - 98.5; }},
    {39,  1,  401,  8, [](double r) { return 0.0011 * (r * r) + 0.7281 * r - 100.9; }},
    {40,  1,  409,  8, [](double r) { return 0.0011 * (r * r) + 0.7281 * r - 98.83; }},
    {41,  1,  417,  8, [](double r) { return 0.0011 * (r * r) + 0.7281 * r - 101.4; }},
    {42,  1,  425,  8, [](double r) { return r * 0.3922 - 22; }},
    // the four batteries, 40 bits and 5 values apart
    {43,  4,  433,  8, [](double r) { return r - 0.4761 + 100; }, 5, 40},
    {44,  4,  441,  8, [](double r) { return r * 19.6078; }, 5, 40},
    {45,  4,  449,  8, [](double r) { return r * 12.0784; }, 5, 40},
    {46,  4,  457,  8, [](double r) { return r * 16.8627; }, 5, 40},
    {47,  4,  465,  8, [](double r) { return 0.0017 * (r * r) - 0.7353 * r + 60.7; }, 5, 40},
    {63,  1,  593,  8, [](double r) { return r * 4.3294; }},
    {64,  1,  601,  8, [](double r) { return r * 11.7647; }},
    {65,  1,  609,  8, [](double r) { return r * 19.6078; }},
    {66,  2,  617,  8, [](double r) { return r * 0.4902 - 40; }},
    {68, 60,  633, 12, [](double r) { return r * 1.4652; }},
    {128, 1, 1353,  4, [](double r) { return r; }},
    {129, 2, 1359,  1, [](double r) { return r; }},
    {131, 8, 1361, 16, [](double r) { return r * 0.09766; }},
    {139, 8, 1489, 16, [](double r) { return r * 0.01563; }},
    {147, 1, 1617,  8, [](double r) { return r * 0.8328 - 46.34; }},
    {148, 1, 1625,  8, [](double r) { return r * 0.8328 - 39.74; }},
};

// Neither table writes index 3; ReferenceDecode stores the type there. The first type-1 run starts
// at bit 81, so bits 1..79 mean nothing in this layout.
const std::vector<ReferenceRun> Type1Reference = {
    {149, 2,   81, 12, [](double r) { return r * 3.226; }},
    {151, 2,  105, 12, [](double r) { return r * r * 0.000239; }},
    {153, 2,  129, 12, [](double r) { return r * 0.395; }},
    {155, 1,  153, 12, [](double r) { return r * 0.322 - 50; }},
    {156, 1,  165, 12, [](double r) { return r * 0.0161; }},
    {157, 1,  177,  8, [](double r) { return r * 1.646 - 319.6; }},
    {158, 1,  185, 24, [](double r) { return r; }},
    {159, 4,  209,  8, [](double r) { return r * 0.5 - 30; }},
    {163, 2,  243,  1, [](double r) { return r; }},
    {165, 1,  245,  2, [](double r) { return r; }},
    {166, 2,  247,  1, [](double r) { return r; }},
    {168, 1,  249,  4, [](double r) { return r; }},
    {169, 9,  253, 12, [](double r) { return r * 0.1515 - 310.3; }},
    {178, 3,  361, 12, [](double r) { return r * 0.0293 - 60; }},
    {181, 24, 401, 16, [](double r) { return r * 0.0313; }},
    {205, 3,  785, 16, [](double r) { return r - 32768; }},
    {208, 3,  833, 12, [](double r) { return r - 2048; }},
    {211, 2,  869,  1, [](double r) { return r; }},
    {213, 1,  873, 32, [](double r) { return r; }},
    {214, 4,  905, 12, [](double r) { return r * 0.00049 - 1; }},
    {218, 3,  953,  8, [](double r) { return r * 0.00784 - 1; }},
    {221, 3,  977, 12, [](double r) { return r * 0.08791; }},
    {224, 3, 1013, 12, [](double r) { return r * 0.08791 - 180; }},
    {227, 4, 1049, 16, [](double r) { return r * 1.525e-7; }},
    {231, 3, 1113, 16, [](double r) { return r * 1.526e-11; }},
    {234, 1, 1161,  8, [](double r) { return r; }},
    {235, 6, 1169,  8, [](double r) { return r * 0.25 - 15; }},
    {241, 4, 1217,  1, [](double r) { return r; }},
    {245, 3, 1225,  8, [](double r) { return r * 0.2549; }},
};
// clang-format on

// The field read most significant bit first; of a field that runs past the end only the bits up
// to the end, as a number of their own; a 32-bit field as a signed number.
std::int32_t ReferenceRaw(std::string_view bitText, int firstBit, int width) {
    // Bits are shifted in most significant first; for widths below 32 the result stays below 2^31
    // and so is positive after the cast.
    std::uint32_t raw = 0;
    for (int k = 0; k < width; ++k) {
        const std::size_t position = static_cast<std::size_t>(firstBit + k);
        // position is 1-based, so reading stops once it passes the last character. A field cut
        // short therefore reads as a narrower number: with 40 bits, bits 33..48 give only bits
        // 33..40, at most 255.
        if (position > bitText.size())
            break;
        raw = (raw << 1) | (bitText[position - 1] == '1' ? 1U : 0U);
    }
    // Only a full 32-bit field can set the top bit, so 32 ones read as -1.
    return static_cast<std::int32_t>(raw);
}

template <typename Visit>
void ForEachField(const std::vector<ReferenceRun>& runs, Visit visit) {
    for (const ReferenceRun& run : runs) {
        for (int k = 0; k < run.Count; ++k) {
            // BitStep 0 packs the fields end to end, one Width apart.
            const int bitStep = run.BitStep == 0 ? run.Width : run.BitStep;
            visit(run.FirstIndex + k * run.IndexStep, run.FirstBit + k * bitStep, run.Width,
                  run.Value);
        }
    }
}

Values ReferenceDecode(std::string_view bitText) {
    // Zero-initialised, so every index the chosen table does not write stays 0, the type-0 indices
    // of a type-1 frame among them.
    Values values{};
    // The type is the single bit 80, so a frame shorter than 80 bits reads as type 0.
    const int type = ReferenceRaw(bitText, 80, 1);
    values[model::FrameTypeIndex] = type;
    ForEachField(type == 0 ? Type0Reference : Type1Reference,
                 [&](int index, int firstBit, int width, Formula value) {
                     values[static_cast<std::size_t>(index)] =
                         value(static_cast<double>(ReferenceRaw(bitText, firstBit, width)));
                 });
    return values;
}

// ---------------------------------------------------------------------------------------------

std::string RandomBitText(std::mt19937& random, std::size_t length) {
    // Each character comes from the parity of one generator draw; with the fixture's fixed seed
    // every run of the tests sees the same frames.
    std::string text(length, '0');
    for (char& c : text)
        c = random() % 2 == 0 ? '0' : '1';
    return text;
}

// Positions here, as in the tables, are 1-based.
std::string WithBit(std::string text, std::size_t position, char bit) {
    text[position - 1] = bit;
    return text;
}

std::string Flipped(std::string text, std::size_t position) {
    text[position - 1] = text[position - 1] == '1' ? '0' : '1';
    return text;
}

class DecoderTest : public ::testing::Test {
protected:
    // Decodes bitText as the only frame of a new run and gives its values.
    Values Decode(std::string_view bitText) {
        // A new run before each frame keeps the record in slot 1 and the frame count at 1,
        // whatever earlier calls decoded.
        m_store->BeginRun();
        EXPECT_TRUE(DecodeFrame(*m_store, test::BitsFromText(bitText), ""));
        return m_store->Slot(1).Values;
    }

    std::unique_ptr<model::FrameStore> m_store = std::make_unique<model::FrameStore>();
    std::mt19937 m_random{1248};
};

// Reports the first index at which two records differ.
::testing::AssertionResult SameValues(const Values& actual, const Values& expected) {
    for (int i = 0; i < ParameterCount; ++i) {
        const auto index = static_cast<std::size_t>(i);
        // Exact comparison, as the decoder must agree with the reference to the last bit and not
        // just to a tolerance.
        if (actual[index] != expected[index]) {
            return ::testing::AssertionFailure()
                   << "value " << i << " is " << actual[index] << ", expected " << expected[index];
        }
    }
    return ::testing::AssertionSuccess();
}

struct ExpectedValue {
    int Index;
    double Value;
};

// Compares the listed values (to the decimal the tables give them) and expects 0 everywhere else.
void ExpectValues(const Values& values, const std::vector<ExpectedValue>& expected) {
    // A value listed twice takes its last entry; indices not listed are expected to be exactly 0.
    Values all{};
    std::array<bool, ParameterCount> listed{};
    for (const ExpectedValue& e : expected) {
        all[static_cast<std::size_t>(e.Index)] = e.Value;
        listed[static_cast<std::size_t>(e.Index)] = true;
    }
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (listed[i]) {
            // EXPECT_DOUBLE_EQ allows a few units in the last place, since the listed constants
            // are decimals typed from the tables.
            EXPECT_DOUBLE_EQ(values[i], all[i]) << "value " << i;
        } else {
            EXPECT_EQ(values[i], 0.0) << "value " << i;
        }
    }
}

std::vector<ExpectedValue> Repeated(std::initializer_list<int> indices, double value) {
    std::vector<ExpectedValue> expected;
    for (int i : indices)
        expected.push_back({i, value});
    return expected;
}

// Both ends included: Range(159, 162, -30) gives four entries.
std::vector<ExpectedValue> Range(int first, int last, double value) {
    std::vector<ExpectedValue> expected;
    for (int i = first; i <= last; ++i)
        expected.push_back({i, value});
    return expected;
}

std::vector<ExpectedValue> Joined(std::initializer_list<std::vector<ExpectedValue>> parts) {
    std::vector<ExpectedValue> joined;
    for (const auto& part : parts)
        joined.insert(joined.end(), part.begin(), part.end());
    return joined;
}

// The type-0 values of a frame whose every field reads 0: the constant terms.
const std::vector<ExpectedValue> Type0OfZeros = Joined({
    {{10, -50},
     {13, -23.2},
     {34, -98.6},
     {35, -101.3},
     {36, -100.2},
     {37, -99.6},
     {38, -98.5},
     {39, -100.9},
     {40, -98.83},
     {41, -101.4},
     {42, -22},
     {147, -46.34},
     {148, -39.74}},
    Repeated({43, 48, 53, 58}, 99.5239),
    Repeated({47, 52, 57, 62}, 60.7),
    Repeated({66, 67}, -40),
});

// The type-1 values of a frame whose every field reads 0.
const std::vector<ExpectedValue> Type1OfZeros = Joined({
    {{3, 1}, {155, -50}, {157, -319.6}},
    Range(159, 162, -30),
    Range(169, 177, -310.3),
    Range(178, 180, -60),
    Range(205, 207, -32768),
    Range(208, 210, -2048),
    Range(214, 220, -1),
    Range(224, 226, -180),
    Range(235, 240, -15),
});

// Proves the two tables together cover every index once, so none is written by both layouts or by
// neither; index 3 is left to the type.
TEST_F(DecoderTest, ReferenceTablesWriteEveryValueButTheTypeOnce) {
    std::array<int, ParameterCount> writers{};
    auto count = [&](int index, int, int, Formula) { ++writers[static_cast<std::size_t>(index)]; };
    ForEachField(Type0Reference, count);
    ForEachField(Type1Reference, count);
    for (int i = 0; i < ParameterCount; ++i) {
        EXPECT_EQ(writers[static_cast<std::size_t>(i)], i == 3 ? 0 : 1) << "value " << i;
    }
}

TEST_F(DecoderTest, AllZeroFrameGivesTheConstantTerms) {
    // 1632 bits is the full frame length the tests use throughout.
    ExpectValues(Decode(std::string(1632, '0')), Type0OfZeros);
}

// Even no bits at all produce a record, counted as a frame, which reads as a type-0 frame of
// zeros.
TEST_F(DecoderTest, EmptyBitsGiveTheRecordOfAnAllZeroFrame) {
    const Values empty = Decode("");
    EXPECT_EQ(m_store->FrameCount(), 1);
    EXPECT_TRUE(SameValues(empty, Decode(std::string(1632, '0'))));
}

// Short frames still decode: a field beyond the end reads 0 and is calibrated like any other.
TEST_F(DecoderTest, ShortFrameReadsZeroBeyondItsEnd) {
    // Bits 1..32 are all ones, a signed -1, so 0.1 * -1 = -0.1. Index 2 starts at bit 49 and reads
    // 0, and index 34 keeps its constant -98.6.
    const Values values = Decode(std::string(40, '1'));  // elapsed time and half the boot counter
    EXPECT_DOUBLE_EQ(values[0], -0.1);
    EXPECT_EQ(values[1], 255);  // the eight boot counter bits that exist, as a number of their own
    EXPECT_EQ(values[2], 0);
    EXPECT_DOUBLE_EQ(values[34], -98.6);
}

TEST_F(DecoderTest, AllOnesBesideTheTypeBitGiveTheLargestType0Raws) {
    const Values values = Decode(WithBit(std::string(1632, '1'), 80, '0'));
    EXPECT_DOUBLE_EQ(values[0], -0.1);
    EXPECT_EQ(values[1], 65535);
    EXPECT_EQ(values[2], 2147483647);
    EXPECT_EQ(values[model::FrameTypeIndex], 0);
    // Raw 255 for each field: 255 * 2 = 510 for index 18, and 255 - 0.4761 + 100 = 354.5239 for
    // the first battery.
    EXPECT_EQ(values[18], 510);
    EXPECT_DOUBLE_EQ(values[43], 354.5239);
    // Four bits give 15 and a 1-bit field gives 1; the type-1 indices from 149 on stay 0.
    EXPECT_EQ(values[128], 15);
    EXPECT_EQ(values[129], 1);
    for (int i = 149; i < ParameterCount; ++i)
        EXPECT_EQ(values[static_cast<std::size_t>(i)], 0) << i;
}

TEST_F(DecoderTest, AllOnesGiveTheLargestType1Raws) {
    const Values values = Decode(std::string(1632, '1'));
    EXPECT_EQ(values[model::FrameTypeIndex], 1);
    // 24 ones give 2^24 - 1. Fields 205..207 give 65535 - 32768, fields 208..210 give 4095 - 2048,
    // and the 32-bit field 213 is signed.
    EXPECT_EQ(values[158], 16777215);
    EXPECT_EQ(values[165], 3);
    EXPECT_EQ(values[168], 15);
    for (int i : {205, 206, 207})
        EXPECT_EQ(values[static_cast<std::size_t>(i)], 32767);
    for (int i : {208, 209, 210})
        EXPECT_EQ(values[static_cast<std::size_t>(i)], 2047);
    EXPECT_EQ(values[213], -1);
    for (int i = 0; i <= 148; ++i) {
        EXPECT_EQ(values[static_cast<std::size_t>(i)], i == 3 ? 1 : 0) << i;
    }
}

TEST_F(DecoderTest, OnlyTheTypeBitSetGivesTheType1ConstantTerms) {
    ExpectValues(Decode(WithBit(std::string(1632, '0'), 80, '1')), Type1OfZeros);
}

TEST_F(DecoderTest, EightyBitsEndingInOneGiveAType1RecordOfZeroFields) {
    // Bit 80 is the last bit present, so it sets type 1, and every type-1 field, starting at bit
    // 81 or later, reads 0.
    ExpectValues(Decode(std::string(79, '0') + "1"), Type1OfZeros);
}

TEST_F(DecoderTest, ThirtyTwoBitFieldsReadSigned) {
    const std::string ones32(32, '1');
    EXPECT_DOUBLE_EQ(Decode(ones32 + std::string(1600, '0'))[0], -0.1);
    std::string type1 = WithBit(std::string(1632, '0'), 80, '1');
    // Offset 872 in the string is bit 873, the first bit of the 32-bit field at index 213.
    type1.replace(872, 32, ones32);  // bits 873..904
    EXPECT_EQ(Decode(type1)[213], -1);
}

// The last type-1 run, three 8-bit fields from bit 1225, ends at bit 1248. Bits appended after it,
// 384 or 4000 of them, must change no value.
TEST_F(DecoderTest, Type1FrameOfExactly1248BitsReadsEveryFieldFromItsOwnBits) {
    for (int round = 0; round < 20; ++round) {
        const std::string frame = WithBit(RandomBitText(m_random, 1248), 80, '1');
        const Values exact = Decode(frame);
        EXPECT_TRUE(SameValues(exact, ReferenceDecode(frame)));
        EXPECT_TRUE(SameValues(Decode(frame + RandomBitText(m_random, 384)), exact));
        EXPECT_TRUE(SameValues(Decode(frame + RandomBitText(m_random, 4000)), exact));
    }
}

// Bits 81..176 hold the same eight fields in both layouts, indices 4..11 in type 0 and 149..156 in
// type 1, with the same formulas, so the decoded values must match pair by pair.
TEST_F(DecoderTest, ItrxBlockReadsLikeThePtrxBlock) {
    for (int round = 0; round < 50; ++round) {
        const std::string transceiver = RandomBitText(m_random, 96);  // bits 81..176
        // 79 + 1 + 96 + 1456 = 1632 bits, with the type bit at 80 and the shared block right after
        // it.
        const std::string type0 = std::string(79, '0') + "0" + transceiver + std::string(1456, '0');
        const std::string type1 = std::string(79, '0') + "1" + transceiver + std::string(1456, '0');
        const Values ptrx = Decode(type0);
        const Values itrx = Decode(type1);
        for (int k = 0; k < 8; ++k) {
            EXPECT_EQ(itrx[static_cast<std::size_t>(149 + k)],
                      ptrx[static_cast<std::size_t>(4 + k)]);
        }
    }
}

// Bits that no field of the frame's type reads never change a value; every other bit changes one.
struct UnusedBitsCase {
    char Type;
    // The gaps follow from the tables. For type 0, index 128 ends at bit 1356 and index 129 starts
    // at 1359. For type 1, e.g. the run at 209 ends at 240 and the next starts at 243, and the
    // last field ends at 1248.
    std::vector<std::pair<int, int>> Unused;  // inclusive ranges of bit positions
};

void PrintTo(const UnusedBitsCase& c, std::ostream* os) {
    *os << "type " << c.Type;
}

class UnusedBits : public DecoderTest, public ::testing::WithParamInterface<UnusedBitsCase> {};

TEST_P(UnusedBits, OnlyTheUnusedBitsLeaveEveryValueAlone) {
    const UnusedBitsCase& c = GetParam();
    auto isUnused = [&](int position) {
        for (auto [first, last] : c.Unused) {
            if (position >= first && position <= last)
                return true;
        }
        return false;
    };
    for (int round = 0; round < 3; ++round) {
        const std::string frame = WithBit(RandomBitText(m_random, 1632), 80, c.Type);
        const Values original = Decode(frame);
        for (int position = 1; position <= 1632; ++position) {
            // Flipping bit 80 switches the layout and so would change many values at once.
            if (position == 80)
                continue;
            const bool unchanged = SameValues(Decode(Flipped(frame, position)), original);
            // ASSERT stops at the first bit that disagrees, which keeps a broken layout from
            // flooding the output with 1632 failures.
            ASSERT_EQ(unchanged, isUnused(position)) << "bit " << position;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, UnusedBits,
    ::testing::Values(
        UnusedBitsCase{'0', {{1357, 1358}}},
        UnusedBitsCase{'1',
                       {{1, 79}, {241, 242}, {397, 400}, {871, 872}, {1221, 1224}, {1249, 1632}}}));

// Every value agrees to the last bit with the reference reading of the tables.
TEST_F(DecoderTest, RandomFramesAgreeBitForBitWithTheReference) {
    // Random frames of full length, so both types come up.
    for (int round = 0; round < 600; ++round) {
        const std::string frame = RandomBitText(m_random, 1632);
        ASSERT_TRUE(SameValues(Decode(frame), ReferenceDecode(frame))) << "frame " << frame;
    }
}

TEST_F(DecoderTest, RandomShortAndLongFramesAgreeWithTheReference) {
    for (int round = 0; round < 600; ++round) {
        // Lengths are multiples of 4 from 0 to 1800 bits. They include frames shorter than the
        // type bit, frames that cut fields short, and frames longer than either layout.
        const std::size_t length = 4 * std::uniform_int_distribution<std::size_t>(0, 450)(m_random);
        const std::string frame = RandomBitText(m_random, length);
        ASSERT_TRUE(SameValues(Decode(frame), ReferenceDecode(frame))) << "frame " << frame;
    }
}

TEST_F(DecoderTest, TimestampIsCopiedIntoTheRecord) {
    m_store->BeginRun();
    // The timestamp is free text; the record must hold it exactly as given.
    ASSERT_TRUE(DecodeFrame(*m_store, test::BitsFromText(""), "18.03.2021 12:54:56.123 UTC"));
    EXPECT_EQ(m_store->Slot(1).Timestamp, "18.03.2021 12:54:56.123 UTC");
}

TEST_F(DecoderTest, FrameAfterTheTenThousandthIsDropped) {
    const FrameBits bits = test::BitsFromText(std::string(32, '1'));
    m_store->BeginRun();
    for (int i = 0; i < model::FrameCapacity; ++i)
        ASSERT_TRUE(DecodeFrame(*m_store, bits, ""));
    // The frame beyond capacity is refused. The count stays at capacity, and the last slot keeps
    // the last accepted record, not the refused one's empty values.
    EXPECT_FALSE(DecodeFrame(*m_store, test::BitsFromText(""), "dropped"));
    EXPECT_EQ(m_store->FrameCount(), model::FrameCapacity);
    EXPECT_DOUBLE_EQ(m_store->Slot(model::FrameCapacity).Values[0], -0.1);
}

TEST_F(DecoderTest, SlotRefilledByTheOtherTypeKeepsNothingOfTheEarlierRecord) {
    // After a new run, slot 1 is filled again by a type-0 frame. None of the type-1 values the
    // earlier record set may remain in it.
    Decode(std::string(1632, '1'));  // a type-1 record in slot 1
    const Values type0 = Decode(WithBit(std::string(1632, '1'), 80, '0'));
    for (int i = 149; i < ParameterCount; ++i)
        EXPECT_EQ(type0[static_cast<std::size_t>(i)], 0) << i;
}

}  // namespace
}  // namespace orvella::decode
