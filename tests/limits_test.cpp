/*
 * Unit tests of the limit checks. JudgeValue places a value among up to four optional limits, and
 * LimitsOrderProblem rejects limits out of order. ParseLimits reads comma or semicolon spreadsheet
 * text into a LimitsTable and lists each bad row with its line. EditedLimitsFileText writes a
 * changed table back into the original text. LimitsMonitor turns each frame's states into events
 * once a state persists, and RunSummary gathers per-parameter statistics over the frames that
 * carry each parameter. The Frame helper sets only the frame type, one value and the time stamp.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/limits.h"
#include "app/run_summary.h"
#include "model/parameter_indices.h"
#include "test_support.h"

namespace orvella::app {
namespace {

constexpr int Voltage1 = 46;        // "#1 Voltage", carried by frames of type 0
constexpr int StructTempX = 159;    // "Struct Temp X-", carried by frames of type 1
constexpr int ControllerTemp = 67;  // "µController Temp"

// Strictly ordered: red_low 3000 < yellow_low 3400 < yellow_high 4200 < red_high 4300, with
// persistence left at its default.
ParameterLimits BatteryLimits() {
    ParameterLimits limits;
    limits.RedLow = 3000;
    limits.YellowLow = 3400;
    limits.YellowHigh = 4200;
    limits.RedHigh = 4300;
    return limits;
}

// All other values stay as TelemetryFrame default-constructs them; the type decides which
// parameters the frame carries.
model::TelemetryFrame Frame(int type, int index, double value, std::string timestamp = "t") {
    model::TelemetryFrame frame;
    frame.Values[model::FrameTypeIndex] = type;
    frame.Values[static_cast<std::size_t>(index)] = value;
    frame.Timestamp = std::move(timestamp);
    return frame;
}

// A value equal to a limit stays on the inner side: 3000 is yellow-low, not red-low, and 4300 is
// yellow-high. A missing limit never triggers, so highOnly gives green even for -1e300, and
// redLowOnly goes from green straight to red-low.
TEST(LimitsJudge, ValuesAtInsideAndOutsideEachLimit) {
    const ParameterLimits both = BatteryLimits();
    ParameterLimits highOnly;
    highOnly.YellowHigh = 4200;
    ParameterLimits redLowOnly;
    redLowOnly.RedLow = -10;
    const struct {
        const ParameterLimits& Limits;
        double Value;
        LimitState Expected;
    } cases[] = {
        {both, 2999.999, LimitState::RedLow},      {both, 3000, LimitState::YellowLow},
        {both, 3399.999, LimitState::YellowLow},   {both, 3400, LimitState::Green},
        {both, 4200, LimitState::Green},           {both, 4200.001, LimitState::YellowHigh},
        {both, 4300, LimitState::YellowHigh},      {both, 4300.0001, LimitState::RedHigh},
        {highOnly, -1e300, LimitState::Green},     {highOnly, 4200.0000001, LimitState::YellowHigh},
        {highOnly, 1e300, LimitState::YellowHigh}, {redLowOnly, -10, LimitState::Green},
        {redLowOnly, -10.004, LimitState::RedLow}, {redLowOnly, 1e9, LimitState::Green},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(JudgeValue(c.Limits, c.Value), c.Expected) << c.Value;
        // CrossedLimit has a value exactly when the state is not green, and gives the limit of
        // that state: 4300 for red-high and 3400 for yellow-low.
        EXPECT_EQ(CrossedLimit(c.Limits, c.Expected).has_value(), c.Expected != LimitState::Green);
    }
    EXPECT_EQ(CrossedLimit(both, LimitState::RedHigh), 4300);
    EXPECT_EQ(CrossedLimit(both, LimitState::YellowLow), 3400);
}

// Equal neighbouring limits are allowed. Any limit above a higher one is a problem, even with the
// yellow limits between them missing, and so is a persistence of 0.
TEST(LimitsJudge, OrderProblems) {
    const auto with = [](auto change) {
        ParameterLimits limits = BatteryLimits();
        change(limits);
        return LimitsOrderProblem(limits);
    };
    EXPECT_EQ(with([](ParameterLimits&) {}), std::nullopt);
    EXPECT_EQ(with([](ParameterLimits& l) { l.RedLow = l.YellowLow; }), std::nullopt);
    EXPECT_NE(with([](ParameterLimits& l) { l.RedLow = 3401; }), std::nullopt);
    EXPECT_NE(with([](ParameterLimits& l) { l.RedHigh = 4199; }), std::nullopt);
    EXPECT_NE(with([](ParameterLimits& l) { l.YellowLow = 4200; }), std::nullopt);
    EXPECT_NE(with([](ParameterLimits& l) {
                  l.YellowLow.reset();
                  l.YellowHigh.reset();
                  l.RedLow = 5000;
              }),
              std::nullopt);
    EXPECT_NE(with([](ParameterLimits& l) { l.Persistence = 0; }), std::nullopt);
}

// Names are matched in any case, with blanks trimmed and each run of blanks treated as one. A
// plain index from 0 to 247 is accepted, but blanks are never added where the catalogue has them.
TEST(LimitsFile, NamesInAnyCaseWithRunsOfBlanksOrIndices) {
    EXPECT_EQ(FindParameter("#1 voltage"), Voltage1);
    EXPECT_EQ(FindParameter("  #1   VOLTAGE   "), Voltage1);
    EXPECT_EQ(FindParameter("Solar X+Z+ Curr"), 18);  // the catalogue has two blanks
    EXPECT_EQ(FindParameter("46"), Voltage1);
    EXPECT_EQ(FindParameter("0"), 0);
    EXPECT_EQ(FindParameter("247"), 247);
    EXPECT_EQ(FindParameter("248"), std::nullopt);
    EXPECT_EQ(FindParameter("-1"), std::nullopt);
    EXPECT_EQ(FindParameter("#1Voltage"), std::nullopt);
    EXPECT_EQ(FindParameter(""), std::nullopt);
    EXPECT_EQ(ParameterJsonName(18), "Solar  X+Z+ Curr");
    EXPECT_EQ(ParameterJsonName(Voltage1), "#1 Voltage");
}

// Both texts must read alike. The semicolon file has a UTF-8 BOM, CRLF ends, a header in other
// case, a quoted name, a decimal comma, 1E+02 and an index in place of a name. Rows of only
// separators and rows starting with "#" are skipped, and an empty persistence becomes 1.
TEST(LimitsFile, BothSpreadsheetConventionsReadAlike) {
    const std::string comma =
        "parameter,red_low,yellow_low,yellow_high,red_high,persistence\n"
        "# batteries\n"
        "#1 Voltage,3000,3400.5,4200,4300,3\n"
        ",,,,,\n"
        "Struct Temp X-,,-20,,1e2,\n";
    const std::string semicolon =
        "\xEF\xBB\xBFParameter;Red_Low;Yellow_Low;Yellow_High;Red_High;Persistence\r\n"
        "# batteries;;;;;\r\n"
        "\"#1 Voltage\";3000;3400,5;4200;4300;3\r\n"
        ";;;;;\r\n"
        "159;;-20;;1E+02;\r\n";
    for (const std::string& bytes : {comma, semicolon}) {
        const LimitsFile file = ParseLimits(bytes);
        EXPECT_TRUE(file.Problems.empty()) << file.Problems.front().Reason;
        ASSERT_NE(file.Table.Of(Voltage1), nullptr);
        EXPECT_EQ(file.Table.Of(Voltage1)->YellowLow, 3400.5);
        EXPECT_EQ(file.Table.Of(Voltage1)->RedHigh, 4300);
        EXPECT_EQ(file.Table.Of(Voltage1)->Persistence, 3);
        ASSERT_NE(file.Table.Of(StructTempX), nullptr);
        EXPECT_EQ(file.Table.Of(StructTempX)->RedLow, std::nullopt);
        EXPECT_EQ(file.Table.Of(StructTempX)->YellowLow, -20);
        EXPECT_EQ(file.Table.Of(StructTempX)->RedHigh, 100);
        EXPECT_EQ(file.Table.Of(StructTempX)->Persistence, 1);
        EXPECT_EQ(file.Table.Of(0), nullptr);
    }
}

// Header columns are matched by name in any order, and missing columns leave their limits empty.
// \xB5 is the micro sign in Windows-1252; the literal is split because "c" is a hex digit.
TEST(LimitsFile, HeaderInAnotherOrderAndWindows1252Names) {
    const LimitsFile file = ParseLimits(
        "parameter,red_high,persistence,yellow_low\n"
        "\xB5"
        "controller temp,80,2,-5\n");
    ASSERT_TRUE(file.Problems.empty()) << file.Problems.front().Reason;
    const ParameterLimits* limits = file.Table.Of(ControllerTemp);
    ASSERT_NE(limits, nullptr);
    EXPECT_EQ(limits->RedHigh, 80);
    EXPECT_EQ(limits->YellowLow, -5);
    EXPECT_EQ(limits->YellowHigh, std::nullopt);
    EXPECT_EQ(limits->Persistence, 2);
    // Without a header the columns stand in their usual order.
    EXPECT_EQ(ParseLimits("46,1,2,3,4,5\n").Table.Of(Voltage1)->RedHigh, 4);
}

TEST(LimitsFile, EveryBadRowIsReportedWithItsLineAndTheOthersCount) {
    const std::string bytes =
        "parameter,red_low,yellow_low,yellow_high,red_high,persistence\n"
        "# a comment, with a comma\n"
        "Main Bus Volt,3,3.2,,,\n"   // 3: good
        "No Such Thing,1,2,3,4,\n"   // 4
        "#1 Voltage,,,1000mA,,\n"    // 5
        "#2 Voltage,4000,3000,,,\n"  // 6
        "#1 Temp,,,50,,0\n"          // 7
        "Main Bus Volt,1,,,,\n"      // 8: given again
        "15,1,,,,\n"                 // 9: again by index
        "#1 Voltage,3000,,,,\n"      // 10: 5 was its first
        "#3 Voltage,1,,,,,7\n"       // 11: a cell too many
        "#4 Voltage,,,,4300,1.5\n"   // 12
        "#1 Temp\n"                  // 13: no limits, given
        "\n"
        "#4 Temp,,,,45,\n";  // 15: good
    const LimitsFile file = ParseLimits(bytes);
    std::vector<int> lines;
    for (const LimitsProblem& problem : file.Problems)
        lines.push_back(problem.Line);
    EXPECT_THAT(lines, ::testing::ElementsAre(4, 5, 6, 7, 8, 9, 10, 11, 12, 13));
    EXPECT_THAT(file.Problems[0].Reason, ::testing::HasSubstr("No Such Thing"));
    EXPECT_THAT(file.Problems[1].Reason, ::testing::HasSubstr("\"1000mA\" is not a number"));
    EXPECT_THAT(file.Problems[2].Reason, ::testing::HasSubstr("red_low 4000 is above"));
    EXPECT_THAT(file.Problems[4].Reason, ::testing::HasSubstr("given already at line 3"));
    EXPECT_THAT(file.Problems[5].Reason, ::testing::HasSubstr("given already at line 3"));
    EXPECT_NE(file.Table.Of(15), nullptr);
    EXPECT_EQ(file.Table.Of(15)->YellowLow, 3.2);
    EXPECT_NE(file.Table.Of(62), nullptr);
    EXPECT_EQ(file.Table.Of(Voltage1), nullptr);
}

// In a semicolon file "3.300" is rejected with a message about the decimal comma, while "3300" on
// the next line is read.
TEST(LimitsFile, SemicolonFilesTakeOnlyDecimalCommas) {
    const LimitsFile file = ParseLimits("Main Bus Volt;3.300;;;;\n#1 Voltage;3300;;;;\n");
    ASSERT_EQ(file.Problems.size(), 1u);
    EXPECT_EQ(file.Problems[0].Line, 1);
    EXPECT_THAT(file.Problems[0].Reason, ::testing::HasSubstr("decimal comma"));
}

TEST(LimitsFile, UnreadableFileIsAProblemNotAnEmptyTable) {
    test::TempDir dir;
    const LimitsFile file = LoadLimits(dir.File("missing.csv"));
    ASSERT_EQ(file.Problems.size(), 1u);
    EXPECT_EQ(file.Problems[0].Line, 0);
}

// Values such as 3400.1 and 0.1 must come back exactly, so the written text has to keep enough
// digits for them.
TEST(LimitsFile, TextReadsBackAsTheSameTable) {
    LimitsTable table;
    ParameterLimits limits = BatteryLimits();
    limits.YellowLow = 3400.1;
    limits.Persistence = 4;
    table.Set(Voltage1, limits);
    ParameterLimits high;
    high.RedHigh = 0.1;
    table.Set(18, high);
    const LimitsFile file = ParseLimits(LimitsFileText(table));
    ASSERT_TRUE(file.Problems.empty());
    EXPECT_EQ(file.Table.Of(Voltage1)->YellowLow, 3400.1);
    EXPECT_EQ(file.Table.Of(Voltage1)->Persistence, 4);
    EXPECT_EQ(file.Table.Of(18)->RedHigh, 0.1);
    EXPECT_EQ(file.Table.Of(18)->YellowHigh, std::nullopt);
}

// The editor writes back only the cells it changed: the file's comments, blank lines, row order,
// separator, decimal sign and empty persistence cells stay.
struct EditCase {
    const char* Name;
    std::string Original;
    int Index;
    ParameterLimits Edited;  // no side: the parameter's limits removed
    std::string Expected;
};

// The arguments follow the field order of ParameterLimits: RedLow, YellowLow, YellowHigh, RedHigh,
// Persistence.
ParameterLimits Limits(std::optional<double> redLow, std::optional<double> yellowLow,
                       std::optional<double> yellowHigh, std::optional<double> redHigh,
                       int persistence = 1) {
    return {redLow, yellowLow, yellowHigh, redHigh, persistence};
}

// A removed parameter keeps its row with empty limit cells and its persistence of 3. A new
// parameter is appended with its catalogue name and persistence 1. A decimal comma and a missing
// final line end are kept as they were.
TEST(LimitsFile, EditChangesOnlyTheCellsEdited) {
    const std::string file =
        "# Test limits: not the spacecraft's real limits\n"
        "parameter,red_low,yellow_low,yellow_high,red_high,persistence\n"
        "\n"
        "#1 Voltage,3000,3400,4200,4300,\n"
        "# temperatures\n"
        "Struct Temp X-,-40,-30,60,70,3\n";
    const std::string german =
        "\xEF\xBB\xBFparameter;red_low;yellow_low;yellow_high;red_high;persistence\r\n"
        "#1 Voltage;3000;3400,5;4200;4300;\r\n";
    const std::vector<EditCase> cases = {
        {"one limit", file, Voltage1, Limits(3000, 3500, 4200, 4300),
         "# Test limits: not the spacecraft's real limits\n"
         "parameter,red_low,yellow_low,yellow_high,red_high,persistence\n"
         "\n"
         "#1 Voltage,3000,3500,4200,4300,\n"
         "# temperatures\n"
         "Struct Temp X-,-40,-30,60,70,3\n"},
        {"persistence", file, StructTempX, Limits(-40, -30, 60, 70, 5),
         "# Test limits: not the spacecraft's real limits\n"
         "parameter,red_low,yellow_low,yellow_high,red_high,persistence\n"
         "\n"
         "#1 Voltage,3000,3400,4200,4300,\n"
         "# temperatures\n"
         "Struct Temp X-,-40,-30,60,70,5\n"},
        {"removed", file, StructTempX, ParameterLimits{},
         "# Test limits: not the spacecraft's real limits\n"
         "parameter,red_low,yellow_low,yellow_high,red_high,persistence\n"
         "\n"
         "#1 Voltage,3000,3400,4200,4300,\n"
         "# temperatures\n"
         "Struct Temp X-,,,,,3\n"},
        {"new row", file, 18, Limits(std::nullopt, std::nullopt, std::nullopt, 0.5),
         file + std::string(ParameterJsonName(18)) + ",,,,0.5,1\n"},
        {"decimal comma", german, Voltage1, Limits(3000, 3400.5, 4200.25, 4300),
         "\xEF\xBB\xBFparameter;red_low;yellow_low;yellow_high;red_high;persistence\r\n"
         "#1 Voltage;3000;3400,5;4200,25;4300;\r\n"},
        {"no line end at the end", "#1 Voltage,1,2,3,4", Voltage1, Limits(1, 2, 3, 5),
         "#1 Voltage,1,2,3,5"},
    };
    // Each result must read back without problems and give the same parameters with limits, and
    // the same yellow-high values.
    for (const EditCase& edit : cases) {
        LimitsTable table = ParseLimits(edit.Original).Table;
        table.Set(edit.Index, edit.Edited);
        const std::string written = EditedLimitsFileText(edit.Original, table);
        EXPECT_EQ(written, edit.Expected) << edit.Name;
        const LimitsFile reread = ParseLimits(written);
        EXPECT_TRUE(reread.Problems.empty()) << edit.Name;
        for (int index = 0; index < model::ParameterCount; ++index) {
            const ParameterLimits* want = table.Of(index);
            const ParameterLimits* got = reread.Table.Of(index);
            ASSERT_EQ(want == nullptr, got == nullptr) << edit.Name << " " << index;
            if (want) {
                EXPECT_EQ(want->YellowHigh, got->YellowHigh) << edit.Name;
            }
        }
    }
}

// Indices come back in ascending order whatever the order of Set, and setting an index twice lists
// it once. Setting empty limits removes an index just as Clear does.
TEST(LimitsFile, TableKeepsTheIndicesWithLimitsInOrder) {
    LimitsTable table;
    EXPECT_TRUE(table.Empty());
    table.Set(Voltage1, BatteryLimits());
    table.Set(15, BatteryLimits());
    table.Set(Voltage1, BatteryLimits());
    table.Set(200, BatteryLimits());
    EXPECT_THAT(table.Indices(), ::testing::ElementsAre(15, Voltage1, 200));
    table.Set(15, ParameterLimits{});  // no side: no limits
    table.Clear(200);
    EXPECT_THAT(table.Indices(), ::testing::ElementsAre(Voltage1));
    EXPECT_EQ(table.Of(15), nullptr);
    table.Clear(Voltage1);
    EXPECT_TRUE(table.Empty());
}

// Keys are written in a fixed order, the name is the catalogue's (with its two blanks for index
// 18), and a missing limit is written as null. Each event ends with a line end.
TEST(LimitsEvents, JsonKeysInOrder) {
    LimitEvent event{17,   "18.03.2021 10:21:41.042 UTC", Voltage1, 3398.2, LimitState::RedLow,
                     3400, LimitState::YellowLow};
    std::string out;
    AppendLimitEventJson(out, event);
    EXPECT_EQ(out,
              "{\"slot\":17,\"timestamp\":\"18.03.2021 10:21:41.042 UTC\",\"parameter\":"
              "\"#1 Voltage\",\"index\":46,\"value\":3398.2,\"state\":\"red-low\","
              "\"limit\":3400,\"previous\":\"yellow-low\"}\n");
    event.State = LimitState::Green;
    event.Limit.reset();
    event.Index = 18;
    out.clear();
    AppendLimitEventJson(out, event);
    EXPECT_THAT(out, ::testing::HasSubstr("\"parameter\":\"Solar  X+Z+ Curr\","));
    EXPECT_THAT(out, ::testing::HasSubstr("\"limit\":null,"));
}

// The states of Voltage1 frame by frame: 'G' green, 'y' yellow-low, 'r' red-low, '-' a frame
// of the other layout; the slots of the events.
std::vector<std::pair<std::int64_t, LimitState>> EventsOf(std::string_view states,
                                                          int persistence) {
    LimitsTable table;
    ParameterLimits limits = BatteryLimits();
    limits.Persistence = persistence;
    table.Set(Voltage1, limits);
    table.Set(StructTempX, limits);  // never carried by type 0, always 0 in type 1: red
    LimitsMonitor monitor(table);
    std::vector<LimitEvent> events;
    std::int64_t slot = 0;
    for (char c : states) {
        ++slot;
        const double value = c == 'G' ? 3500 : c == 'y' ? 3300 : 2000;
        if (c == '-')
            monitor.Judge(slot, Frame(1, StructTempX, 3500), events);
        else
            monitor.Judge(slot, Frame(0, Voltage1, value), events);
    }
    std::vector<std::pair<std::int64_t, LimitState>> slots;
    for (const LimitEvent& event : events) {
        EXPECT_EQ(event.Index, Voltage1);
        slots.emplace_back(event.Slot, event.State);
    }
    return slots;
}

// With persistence 3, "y-y-yG" reports yellow at slot 5: the frames of the other layout neither
// count nor break the run of yellows at slots 1, 3 and 5. The single green at slot 6 is too short
// for an event.
TEST(LimitsEvents, PersistenceCountsOnlyFramesThatCarryTheParameter) {
    using P = std::vector<std::pair<std::int64_t, LimitState>>;
    const auto Y = LimitState::YellowLow, R = LimitState::RedLow, G = LimitState::Green;
    // With persistence 1 each change is reported at once, and the second yellow at slot 3 repeats
    // the reported state, so it gives no event.
    EXPECT_EQ(EventsOf("GyyrG", 1), (P{{2, Y}, {4, R}, {5, G}}));
    EXPECT_EQ(EventsOf("y-y-yG", 3), (P{{5, Y}}));
    // A different state or the reported one starts the count again.
    EXPECT_EQ(EventsOf("yyryyGyyy", 3), (P{{9, Y}}));
    EXPECT_EQ(EventsOf("yyy-GG-G", 3), (P{{3, Y}, {8, G}}));
    // After yellow is reported, the yellows at 5 and 6 break the green run, so the greens at 7 and
    // 8 are only two and give no event.
    EXPECT_EQ(EventsOf("yyyGyyGG", 3), (P{{3, Y}}));
}

// Events of one frame come in ascending index order, 15 before 46, whatever the order of Set.
// Reset returns every reported state to green, so the same frame raises both events again.
TEST(LimitsEvents, EventsOfOneFrameInIndexOrderAndResetMakesAllGreen) {
    LimitsTable table;
    table.Set(Voltage1, BatteryLimits());
    table.Set(15, BatteryLimits());
    LimitsMonitor monitor(table);
    model::TelemetryFrame frame = Frame(0, Voltage1, 5000, "ts");
    frame.Values[15] = 3300;
    std::vector<LimitEvent> events;
    monitor.Judge(3, frame, events);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].Index, 15);
    EXPECT_EQ(events[0].Previous, LimitState::Green);
    EXPECT_EQ(events[1].Index, Voltage1);
    EXPECT_EQ(events[1].State, LimitState::RedHigh);
    EXPECT_EQ(events[1].Limit, 4300);
    EXPECT_EQ(events[1].Timestamp, "ts");
    EXPECT_EQ(monitor.Reported(Voltage1), LimitState::RedHigh);
    monitor.Reset();
    EXPECT_EQ(monitor.Reported(Voltage1), LimitState::Green);
    events.clear();
    monitor.Judge(4, frame, events);
    EXPECT_EQ(events.size(), 2u);
}

// Only frames that carry the parameter count, so Voltage1 has 4 of the 5 frames. The equal minimum
// at slots 3 and 5 keeps slot 3, and red-low outranks yellow-high as the worst state. The frame
// type is carried by every frame.
TEST(RunSummaryTest, MinMaxMeanAndStatesOfTheFramesThatCarryIt) {
    LimitsTable table;
    table.Set(Voltage1, BatteryLimits());
    RunSummary summary(&table);
    summary.Add(1, Frame(0, Voltage1, 3500, "a"));
    summary.Add(2, Frame(1, StructTempX, 7, "b"));
    summary.Add(3, Frame(0, Voltage1, 2900, "c"));
    summary.Add(4, Frame(0, Voltage1, 4250, "d"));
    summary.Add(5, Frame(0, Voltage1, 2900, "e"));
    const ParameterSummary& voltage = summary.Of(Voltage1);
    EXPECT_EQ(summary.FrameCount(), 5);
    EXPECT_EQ(voltage.Frames, 4);
    EXPECT_EQ(voltage.Min.Value, 2900);
    EXPECT_EQ(voltage.Min.Slot, 3);
    EXPECT_EQ(voltage.Min.Timestamp, "c");
    EXPECT_EQ(voltage.Max.Slot, 4);
    EXPECT_EQ(voltage.First.Value, 3500);
    EXPECT_EQ(voltage.Last.Slot, 5);
    EXPECT_DOUBLE_EQ(voltage.Mean(), (3500 + 2900 + 4250 + 2900) / 4.0);
    EXPECT_EQ(voltage.FramesIn[static_cast<int>(LimitState::Green)], 1);
    EXPECT_EQ(voltage.FramesIn[static_cast<int>(LimitState::RedLow)], 2);
    EXPECT_EQ(voltage.FramesIn[static_cast<int>(LimitState::YellowHigh)], 1);
    EXPECT_EQ(voltage.Worst, LimitState::RedLow);
    EXPECT_EQ(voltage.FirstOffending->Slot, 3);
    EXPECT_EQ(voltage.LastOffending->Timestamp, "e");
    EXPECT_EQ(summary.Of(StructTempX).Frames, 1);
    // A parameter with no limits is counted but gets no per-state counts.
    EXPECT_EQ(summary.Of(StructTempX).FramesIn[0], 0);  // no limits, no states
    EXPECT_EQ(summary.Of(model::FrameTypeIndex).Frames, 5);
    // A green frame after the last one outside green, then a frame of the other layout.
    summary.Add(6, Frame(0, Voltage1, 3500, "f"));
    summary.Add(7, Frame(1, StructTempX, 8, "g"));
    const ParameterSummary after = summary.Of(Voltage1);
    EXPECT_EQ(after.LastOffending->Slot, 5);
    EXPECT_EQ(after.LastOffending->Timestamp, "e");
    EXPECT_EQ(after.Last.Slot, 6);
    EXPECT_EQ(after.Last.Timestamp, "f");
    EXPECT_EQ(summary.Of(model::FrameTypeIndex).Last.Timestamp, "g");
    EXPECT_EQ(summary.Of(StructTempX).Last.Timestamp, "g");
    // Reset clears the counts and the offending frames.
    summary.Reset();
    EXPECT_EQ(summary.Of(Voltage1).Frames, 0);
    EXPECT_FALSE(summary.Of(Voltage1).LastOffending.has_value());
}

}  // namespace
}  // namespace orvella::app
