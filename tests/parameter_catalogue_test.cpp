/*
 * Checks the parameter catalogue against fixed expectations: which indices carry each name length
 * and each unit text, how many distinct units there are, how trailing blanks are kept, a few exact
 * entries, and where the named index constants point. Indices expands the inclusive ranges of a
 * case into a set. Each parameterized test then walks all ParameterCount entries and expects
 * membership in that set to agree with the property. An entry that gains or loses the property
 * therefore fails at its own index. Lengths count UTF-8 characters, not bytes.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "model/parameter_catalogue.h"
#include "model/parameter_indices.h"

namespace orvella::model {
namespace {

using IndexRanges = std::vector<std::pair<int, int>>;  // inclusive ranges of indices

// Characters of a UTF-8 text: every byte that does not continue a character.
int CharacterCount(std::string_view utf8) {
    // A byte is counted unless its top two bits are 10, the UTF-8 continuation pattern. For
    // example, "°C" is the bytes C2 B0 43: C2 and 43 count and B0 does not, giving 2.
    int count = 0;
    for (char c : utf8)
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    return count;
}

// Each range is inclusive at both ends, so {211, 211} yields one index and a range with first >
// last yields none. Overlapping ranges collapse into the set.
std::set<int> Indices(const IndexRanges& ranges) {
    std::set<int> indices;
    for (auto [first, last] : ranges) {
        for (int i = first; i <= last; ++i)
            indices.insert(i);
    }
    return indices;
}

struct NameLengthCase {
    // Measured in characters as CharacterCount gives them, not bytes.
    int Length;
    IndexRanges Ranges;
};

void PrintTo(const NameLengthCase& c, std::ostream* os) {
    *os << "length " << c.Length;
}

class NameLengths : public ::testing::TestWithParam<NameLengthCase> {};

TEST_P(NameLengths, NamesOfTheseIndicesHaveThisManyCharacters) {
    const NameLengthCase& c = GetParam();
    const std::set<int> indices = Indices(c.Ranges);
    for (int i = 0; i < ParameterCount; ++i) {
        const int length = CharacterCount(ParameterCatalogue[static_cast<std::size_t>(i)].Name);
        // Comparing the two booleans checks both directions. Every listed index must have this
        // length, and no unlisted index may have it.
        EXPECT_EQ(length == c.Length, indices.contains(i))
            << "index " << i << " \"" << ParameterCatalogue[static_cast<std::size_t>(i)].Name
            << "\"";
    }
}

// Together the seven cases cover every index from 0 to 247 exactly once, and each case owns its
// indices exclusively. Moving one name to another length means editing two cases.
INSTANTIATE_TEST_SUITE_P(
    Catalogue, NameLengths,
    ::testing::Values(
        NameLengthCase{17, {{0, 17}, {129, 166}, {168, 171}}},
        NameLengthCase{16, {{18, 128}, {172, 180}, {231, 233}, {241, 244}}},
        NameLengthCase{15, {{181, 204}, {208, 210}}},
        NameLengthCase{
            14,
            {{205, 207}, {211, 211}, {213, 217}, {221, 223}, {227, 230}, {235, 240}, {245, 247}}},
        NameLengthCase{13, {{218, 220}, {224, 226}}}, NameLengthCase{12, {{212, 212}}},
        NameLengthCase{11, {{167, 167}, {234, 234}}}));

struct UnitCase {
    // Compared byte for byte, so a unit with a trailing blank or a different encoding of the same
    // sign counts as another unit.
    std::string Unit;
    IndexRanges Ranges;
};

// Ranges must not be empty, because front() on an empty vector is undefined.
void PrintTo(const UnitCase& c, std::ostream* os) {
    *os << "unit of index " << c.Ranges.front().first;
}

class Units : public ::testing::TestWithParam<UnitCase> {};

TEST_P(Units, TheseIndicesAndNoOthersHaveThisUnit) {
    const UnitCase& c = GetParam();
    const std::set<int> indices = Indices(c.Ranges);
    for (int i = 0; i < ParameterCount; ++i) {
        EXPECT_EQ(ParameterCatalogue[static_cast<std::size_t>(i)].Unit == c.Unit,
                  indices.contains(i))
            << "index " << i;
    }
}

// There are sixteen cases with sixteen different texts, which matches the distinct count checked
// below. The empty text is a unit like any other here.
INSTANTIATE_TEST_SUITE_P(
    Catalogue, Units,
    ::testing::Values(UnitCase{"",
                               {{1, 3},
                                {12, 12},
                                {17, 17},
                                {128, 130},
                                {158, 158},
                                {163, 168},
                                {211, 212},
                                {214, 220},
                                {227, 234},
                                {241, 244}}},
                      UnitCase{"s", {{0, 0}, {213, 213}}},
                      UnitCase{"mV",
                               {{4, 5},
                                {26, 33},
                                {46, 46},
                                {51, 51},
                                {56, 56},
                                {61, 61},
                                {65, 65},
                                {139, 146},
                                {149, 150},
                                {181, 204}}},
                      UnitCase{"mW", {{6, 7}, {151, 152}}},
                      UnitCase{"mA",
                               {{8, 9},
                                {14, 14},
                                {18, 25},
                                {44, 45},
                                {49, 50},
                                {54, 55},
                                {59, 60},
                                {63, 64},
                                {153, 154},
                                {245, 247}}},
                      UnitCase{"\u00B0C",
                               {{10, 10},
                                {13, 13},
                                {34, 42},
                                {47, 47},
                                {52, 52},
                                {57, 57},
                                {62, 62},
                                {66, 67},
                                {147, 148},
                                {155, 155},
                                {157, 157},
                                {159, 162},
                                {235, 240}}},
                      UnitCase{"V", {{11, 11}, {15, 16}, {156, 156}}},
                      UnitCase{"%", {{43, 43}, {48, 48}, {53, 53}, {58, 58}}},
                      UnitCase{"mbar", {{68, 127}}}, UnitCase{"\u00B5A", {{131, 138}}},
                      UnitCase{"\u00B5T", {{169, 177}}}, UnitCase{"mA\u00B7m2", {{178, 180}}},
                      UnitCase{"rpm", {{205, 207}}}, UnitCase{"rpm/s", {{208, 210}}},
                      UnitCase{"\u00B0", {{221, 223}}}, UnitCase{"\u00B0/s", {{224, 226}}}));

TEST(Catalogue, UnitsAreSixteenTextsNeverEndingInABlank) {
    std::set<std::string_view> distinct;
    for (const CatalogueEntry& entry : ParameterCatalogue) {
        distinct.insert(entry.Unit);
        // Five characters allows "rpm/s" and also "mA·m2", which is six bytes because the middle
        // dot takes two.
        EXPECT_LE(CharacterCount(entry.Unit), 5);
        EXPECT_FALSE(entry.Unit.ends_with(' ')) << entry.Unit;
    }
    // Counts distinct texts, so a unit spelled two ways raises the count even if every entry keeps
    // its range.
    EXPECT_EQ(distinct.size(), 16u);
}

TEST(Catalogue, TrailingBlanksAreKept) {
    int withoutTrailingBlank = 0;
    std::size_t longestRun = 0;
    for (const CatalogueEntry& entry : ParameterCatalogue) {
        // For a name that is empty or all blanks this is npos, and the unsigned arithmetic below
        // wraps so that run becomes the whole size. For "Elapsed Time     " the last non-blank is
        // at 11 and the size is 17, so run is 5.
        const std::size_t lastNonBlank = entry.Name.find_last_not_of(' ');
        const std::size_t run = entry.Name.size() - lastNonBlank - 1;
        withoutTrailingBlank += run == 0 ? 1 : 0;
        longestRun = std::max(longestRun, run);
    }
    EXPECT_EQ(withoutTrailingBlank, 116);
    EXPECT_EQ(longestRun, 9u);
}

TEST(Catalogue, SolarNamesHoldTwoBlanksAfterSolar) {
    // Indices 18 to 41 run from the first Solar current through the Solar voltages, and every one
    // of them has two blanks after "Solar".
    for (int i = 18; i <= 41; ++i) {
        EXPECT_TRUE(ParameterCatalogue[static_cast<std::size_t>(i)].Name.starts_with("Solar  "))
            << i;
    }
}

// Only the degree sign, the micro sign (not the Greek mu) and the middle dot lie outside ASCII.
TEST(Catalogue, OnlyThreeCharactersOutsideAscii) {
    std::set<std::string> nonAscii;
    auto collect = [&](std::string_view text) {
        for (std::size_t i = 0; i < text.size(); ++i) {
            // Every non-ASCII character is taken as exactly two bytes and the second is skipped. A
            // three-byte character would enter the set as a split fragment and fail the
            // comparison.
            if (static_cast<unsigned char>(text[i]) >= 0x80) {
                nonAscii.insert(std::string(text.substr(i, 2)));
                ++i;
            }
        }
    };
    for (const CatalogueEntry& entry : ParameterCatalogue) {
        collect(entry.Name);
        collect(entry.Unit);
    }
    EXPECT_EQ(nonAscii, (std::set<std::string>{"\u00B0", "\u00B5", "\u00B7"}));
}

struct SpotCase {
    int Index;
    std::string_view Name;
    std::string_view Unit;
};

void PrintTo(const SpotCase& c, std::ostream* os) {
    *os << "index " << c.Index;
}

class CatalogueSpots : public ::testing::TestWithParam<SpotCase> {};

TEST_P(CatalogueSpots, EntryReadsExactly) {
    const SpotCase& c = GetParam();
    // Names are compared with their trailing blanks. Index 213 is "ADCS Time" followed by five
    // blanks, 14 characters, inside the 14-character range 213–217.
    EXPECT_EQ(ParameterCatalogue[static_cast<std::size_t>(c.Index)].Name, c.Name);
    EXPECT_EQ(ParameterCatalogue[static_cast<std::size_t>(c.Index)].Unit, c.Unit);
}

INSTANTIATE_TEST_SUITE_P(
    Catalogue, CatalogueSpots,
    ::testing::Values(SpotCase{0, "Elapsed Time     ", "s"}, SpotCase{3, "Frame Type ID    ", ""},
                      SpotCase{18, "Solar  X+Z+ Curr", "mA"},
                      SpotCase{67, "\u00B5Controller Temp", "\u00B0C"},
                      SpotCase{128, "I-V curve ID    ", ""}, SpotCase{167, "ADCS Status", ""},
                      SpotCase{178, "Mag X Cmd Dipole", "mA\u00B7m2"},
                      SpotCase{212, "Sun Presence", ""}, SpotCase{213, "ADCS Time     ", "s"},
                      SpotCase{234, "OBC Op Mode", ""}, SpotCase{247, "Magquer Z Curr", "mA"}));

// The indices that code names must point at the parameters their names promise: a slip here
// plots or exports the wrong value without any other sign.
struct NamedIndexCase {
    // Used only as the printed case name, so it may be a description rather than a constant.
    const char* Constant;
    int Index;
    std::string_view Name;
};

void PrintTo(const NamedIndexCase& c, std::ostream* os) {
    *os << c.Constant;
}

class NamedIndexCases : public ::testing::TestWithParam<NamedIndexCase> {};

TEST_P(NamedIndexCases, PointsAtTheParameterOfItsName) {
    // at() makes a constant outside the catalogue throw, which fails this case instead of reading
    // past the array.
    EXPECT_EQ(ParameterCatalogue.at(static_cast<std::size_t>(GetParam().Index)).Name,
              GetParam().Name);
}

// The "last" cases add the count minus one to the first index, so a wrong count or start shows up
// at the far end. Sixty pressures from "Plenum Press 1" must end at "Plenum Press 60 ", and eight
// I-V points must end at "Curr 8" and "Volt 8".
INSTANTIATE_TEST_SUITE_P(
    ParameterIndices, NamedIndexCases,
    ::testing::Values(
        NamedIndexCase{"ElapsedTimeIndex", ElapsedTimeIndex, "Elapsed Time     "},
        NamedIndexCase{"FrameTypeIndex", FrameTypeIndex, "Frame Type ID    "},
        NamedIndexCase{"SolarVoltageYzIndex", SolarVoltageYzIndex, "Solar  Y-Z- Volt"},
        NamedIndexCase{"FirstPressureIndex", FirstPressureIndex, "Plenum Press 1  "},
        NamedIndexCase{"last pressure", FirstPressureIndex + PressureCount - 1, "Plenum Press 60 "},
        NamedIndexCase{"IvCurveIdIndex", IvCurveIdIndex, "I-V curve ID    "},
        NamedIndexCase{"FirstIvCurrentIndex", FirstIvCurrentIndex, "I-V Curve: Curr 1"},
        NamedIndexCase{"last current", FirstIvCurrentIndex + IvPointCount - 1, "I-V Curve: Curr 8"},
        NamedIndexCase{"FirstIvVoltageIndex", FirstIvVoltageIndex, "I-V Curve: Volt 1"},
        NamedIndexCase{"last voltage", FirstIvVoltageIndex + IvPointCount - 1,
                       "I-V Curve: Volt 8"}));

}  // namespace
}  // namespace orvella::model
