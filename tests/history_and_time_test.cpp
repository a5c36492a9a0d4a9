// The frame-type carriage of each value, the reading of time stamps and clock times, the
// "Go to frame…" request and the series that the history chart plots.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/frame_time.h"
#include "app/go_to_frame.h"
#include "app/history_series.h"
#include "decode/frame_decoder.h"
#include "decode/frame_layouts.h"
#include "input/timestamp.h"
#include "model/parameter_indices.h"

namespace orvella {
namespace {

using model::ParameterCount;

constexpr int PayloadBytes = 204;

// A payload of one byte repeated, with the frame-type bit (bit 80: byte 10, lowest bit) set.
decode::FrameBits Payload(std::uint8_t fill, int frameType) {
    decode::FrameBits bits;
    for (int i = 0; i < PayloadBytes; ++i) {
        std::uint8_t byte = fill;
        // Index 9 is the tenth byte; the mask 0xFE clears its lowest bit and frameType (0 or 1) is
        // ORed in, so a fill of 0xFF with type 0 gives 0xFE there.
        if (i == 9)
            byte = static_cast<std::uint8_t>((byte & 0xFE) | frameType);
        bits.AppendByte(byte);
    }
    return bits;
}

// The carriage table against the decoder itself: a value the layout carries changes between an
// all-zero and an all-one payload of that type, one it does not carry stays 0 in both.
TEST(LayoutCarriage, AgreesWithWhatTheDecoderFills) {
    auto store = std::make_unique<model::FrameStore>();
    for (int type : {0, 1}) {
        // A new run for each type puts its all-zero frame in slot 1 and its all-one frame in slot
        // 2.
        store->BeginRun();
        decode::DecodeFrame(*store, Payload(0x00, type), "");
        decode::DecodeFrame(*store, Payload(0xFF, type), "");
        const model::TelemetryFrame& zeros = store->Slot(1);
        const model::TelemetryFrame& ones = store->Slot(2);
        int carried = 0;
        for (int index = 0; index < ParameterCount; ++index) {
            SCOPED_TRACE("type " + std::to_string(type) + ", index " + std::to_string(index));
            const bool differs = zeros.Values[index] != ones.Values[index];
            // Index 3 is exempt from the difference test because it holds the frame type, forced
            // equal in both payloads of a type; the last test reads it back as 0, 1, 0, 1.
            EXPECT_EQ(decode::LayoutCarries(type, index), differs || index == 3);
            // FrameCarries decides from the decoded frame alone, and must match the layout of the
            // type that frame was decoded with.
            EXPECT_EQ(decode::FrameCarries(ones, index), decode::LayoutCarries(type, index));
            carried += decode::LayoutCarries(type, index) ? 1 : 0;
        }
        EXPECT_EQ(carried, type == 0 ? 149 : 100);
    }
}

TEST(LayoutCarriage, OutOfRangeIsCarriedByNone) {
    // Types other than 0 and 1, and indices below 0 or from ParameterCount up, are carried by no
    // layout.
    for (const auto& [type, index] : {std::pair{-1, 0}, {2, 0}, {0, -1}, {1, ParameterCount}})
        EXPECT_FALSE(decode::LayoutCarries(type, index));
}

// One reading of a time stamp for the chart, "Go to frame" and the database: each of them gets
// the same instant from the same text, or none.
TEST(TimestampReading, ChartAndDatabaseAgree) {
    using input::ParsedTimestamp;
    struct Case {
        const char* Text;
        std::optional<ParsedTimestamp> Expected;
    };
    // The flag in ParsedTimestamp is true exactly when the text has a fraction of a second. Fewer
    // than three digits are padded (".12" is 120 ms), more are cut, and a dot with no digits is
    // refused. A trailing UTC or GMT is accepted and CET refused. Dates are checked against the
    // calendar: 29 February exists in 2000 but not in 2100 or 2023, times before 1970 give
    // negative milliseconds, and a five-digit year is read.
    const Case cases[] = {
        {"18.03.2021 12:54:56.123 UTC", ParsedTimestamp{1616072096123, true}},
        {"18.03.2021 12:54:56", ParsedTimestamp{1616072096000, false}},
        {"18.03.2021 12:54:56.123", ParsedTimestamp{1616072096123, true}},
        {"18.03.2021 12:54:56 GMT", ParsedTimestamp{1616072096000, false}},
        {"18.03.2021 12:54:56.12 UTC", ParsedTimestamp{1616072096120, true}},
        {"18.03.2021 12:54:56 UTC", ParsedTimestamp{1616072096000, false}},
        {"18.03.2021 10:14:07.2", ParsedTimestamp{1616062447200, true}},
        {"18.03.2021 12:54:56.1239 UTC", ParsedTimestamp{1616072096123, true}},  // not rounded
        {"01.01.1970 00:00:00.000 UTC", ParsedTimestamp{0, true}},
        {"31.12.1969 23:59:59.999 UTC", ParsedTimestamp{-1, true}},
        {"29.02.2000 23:59:59.000 UTC", ParsedTimestamp{951868799000, true}},
        {"01.03.2100 00:00:00.000 UTC", ParsedTimestamp{4107542400000, true}},
        {"01.01.10000 00:00:00.000 UTC", ParsedTimestamp{253402300800000, true}},
        {"29.02.2100 00:00:00.000 UTC", std::nullopt},
        {"29.02.2023 12:00:00.000 UTC", std::nullopt},
        {"18.03.2021 24:00:00.000 UTC", std::nullopt},
        {"18.03.2021 10:60:00.000 UTC", std::nullopt},
        {"18.03.2021 12:54:56 CET", std::nullopt},
        {"18.03.2021 12:54:56. UTC", std::nullopt},
        {"RX 18.03.2021 12:54:56.123 UTC", std::nullopt},
        {"18-03-2021 10:14:07.000 UTC", std::nullopt},
        {"18.03.2021 10:14", std::nullopt},
        {"1a.03.2021 10:14:07.000 UTC", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(input::ParseTimestamp(c.Text), c.Expected);
        const auto milliseconds = input::TimestampMilliseconds(c.Text);
        const auto seconds = app::TimestampSeconds(c.Text);
        // All three readers must agree on whether the text is a time at all before their values
        // are compared.
        ASSERT_EQ(milliseconds.has_value(), c.Expected.has_value());
        ASSERT_EQ(seconds.has_value(), c.Expected.has_value());
        if (!c.Expected)
            continue;
        EXPECT_EQ(*milliseconds, c.Expected->Milliseconds);
        // Seconds are the milliseconds divided by 1000, so 1616072096123 ms becomes 1616072096.123
        // s.
        EXPECT_DOUBLE_EQ(*seconds, static_cast<double>(c.Expected->Milliseconds) / 1000.0);
        // The stored form reads back as the same time, found in a record's text as well.
        const std::string stored = input::FormatTimestamp(*c.Expected);
        EXPECT_EQ(input::ParseTimestamp(stored), c.Expected) << stored;
        EXPECT_EQ(input::FindTimestamp("RX " + stored + ", pass 7"), c.Expected) << stored;
    }
}

TEST(ParseTimeOfDay, HoursMinutesAndSeconds) {
    struct Case {
        const char* Text;
        std::optional<int> Seconds;
    };
    // The result is seconds since midnight: "10:14" is 10·3600 + 14·60 = 36840 and "7:05" is 25200
    // + 300 = 25500. Hours take one or two digits and must be below 24, minutes and seconds below
    // 60; a third colon or a missing part is refused.
    const Case cases[] = {
        {"10:14", 36840},
        {"10:14:30", 36870},
        {"7:05", 25500},
        {"0:0:0", 0},
        {"23:59:59", 86399},
        {"24:00", std::nullopt},
        {"10:60", std::nullopt},
        {"10", std::nullopt},
        {"10:", std::nullopt},
        {":14", std::nullopt},
        {"10:14:30:1", std::nullopt},
        {"100:14", std::nullopt},
        {"1a:14", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(app::ParseTimeOfDay(c.Text), c.Seconds);
    }
}

class GoToFrameTest : public ::testing::Test {
protected:
    void Load(const std::vector<std::string>& stamps) {
        // Each Load starts a new run, so the store then holds exactly the given stamps in slots 1
        // to n.
        m_store->BeginRun();
        for (const std::string& stamp : stamps)
            m_store->Append(stamp);
    }
    std::unique_ptr<model::FrameStore> m_store = std::make_unique<model::FrameStore>();
};

TEST_F(GoToFrameTest, SlotsAndTimes) {
    Load({"18.03.2021 10:14:07.000 UTC", "", "18.03.2021 10:15:00.500 UTC",
          "18.03.2021 11:51:09.000 UTC", "18.03.2021 10:20:00.000 UTC"});
    struct Case {
        const char* Request;
        std::optional<int> Slot;
    };
    // A bare number is a slot, with surrounding spaces ignored, and must lie between 1 and the
    // count, here 5. A time gives the earliest frame at or after it: "10:14:08" passes slot 1 at
    // 10:14:07 and slot 2, which has no stamp, to reach slot 3 at 10:15:00.5. "11:51:09" meets
    // slot 4 exactly. A number too large for a slot is refused, not wrapped.
    const Case cases[] = {
        {"1", 1},
        {" 5 ", 5},
        {"0", std::nullopt},
        {"6", std::nullopt},
        {"10:14", 1},
        {"10:14:08", 3},
        {"10:15", 3},
        {"10:16", 5},  // the earliest frame after it in time, not in slot order
        {"11:51:09", 4},
        {"11:52", std::nullopt},
        {"abc", std::nullopt},
        {"", std::nullopt},
        {"99999999999", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Request);
        const app::GoToTarget target = app::FindFrame(c.Request, *m_store);
        EXPECT_EQ(target.Slot, c.Slot);
        // Problem is empty exactly when a slot was found.
        EXPECT_EQ(target.Problem.empty(), c.Slot.has_value());
    }
}

// One frame a minute from first, count of them.
std::vector<std::string> EveryMinute(int day, int hour, int minute, int count) {
    std::vector<std::string> stamps;
    for (int i = 0; i < count; ++i) {
        // Minutes are counted from the start of the given day and rolled over: day 13 at 23:50
        // with i = 10 gives total 1440, written as 14.12.2026 00:00.
        const int total = hour * 60 + minute + i;
        char stamp[40];
        std::snprintf(stamp, sizeof stamp, "%02d.12.2026 %02d:%02d:00.000 UTC",
                      day + total / (24 * 60), total / 60 % 24, total % 60);
        stamps.emplace_back(stamp);
    }
    return stamps;
}

TEST_F(GoToFrameTest, TimesAcrossMidnightAndDays) {
    // A pass from 23:50 to 00:19, and two passes of 10:00 to 10:59 two days apart.
    const std::vector<std::string> midnight = EveryMinute(13, 23, 50, 30);
    std::vector<std::string> twoDays = EveryMinute(13, 10, 0, 60);
    for (std::string& stamp : EveryMinute(15, 10, 0, 60))
        twoDays.push_back(std::move(stamp));
    struct Case {
        const std::vector<std::string>* Stamps;
        const char* Request;
        std::optional<int> Slot;
    };
    // The midnight pass puts 23:50 in slot 1 and each later minute in the next slot, so 00:05 is
    // 15 minutes later in slot 16 and 00:12 is slot 23. Dates are written as day.month. with the
    // closing dot, as day.month.year with four digits, or as year-month-day with a space before
    // the time; 31 April, a missing dot, a two-digit year and the T separator are refused. In the
    // two-day load the 15th starts at slot 61, so 15.12. 10:30 is slot 91, and 14.12. 12:00, a day
    // without frames, gives that first frame of the 15th.
    const Case cases[] = {
        {&midnight, "00:05", 16},
        {&midnight, "0:05:30", 17},
        {&midnight, "23:50", 1},
        {&midnight, "23:55:00", 6},
        {&midnight, "23:49", 1},  // just before the pass: its first frame
        {&midnight, "12:00", 1},  // before the pass on its date too
        {&midnight, "13.12. 00:05", 1},
        {&midnight, "14.12. 00:05", 16},
        {&midnight, "14.12.2026 00:05", 16},
        {&midnight, "2026-12-14 00:05", 16},
        {&midnight, "  2026-12-14   00:19:00 ", 30},
        {&midnight, "14.12.2026 00:12:00.000 UTC", 23},  // as the window shows a time stamp
        {&midnight, "14.12. 00:20", std::nullopt},
        {&midnight, "31.04. 00:05", std::nullopt},
        {&midnight, "14.12 00:05", std::nullopt},
        {&midnight, "14.12.26 00:05", std::nullopt},
        {&midnight, "2026-12-14T00:05", std::nullopt},
        {&twoDays, "10:30", 31},
        {&twoDays, "09:00", 1},
        {&twoDays, "11:00", std::nullopt},
        {&twoDays, "15.12. 10:30", 91},
        {&twoDays, "14.12. 12:00", 61},
        {&twoDays, "01.01. 00:00", std::nullopt},  // the next year: after every frame
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Request);
        // The cases switch between the two lists of stamps, so the store is loaded again for each
        // of them.
        Load(*c.Stamps);
        const app::GoToTarget target = app::FindFrame(c.Request, *m_store);
        EXPECT_EQ(target.Slot, c.Slot);
        EXPECT_EQ(target.Problem.empty(), c.Slot.has_value()) << target.Problem;
    }
}

TEST_F(GoToFrameTest, ProblemsSayWhy) {
    // Two frames without stamps: slot requests work but time requests cannot, and a slot out of
    // range names the range that exists.
    Load({"", ""});
    EXPECT_EQ(app::FindFrame("3", *m_store).Problem, "there is no frame 3: the frames are 1 to 2");
    EXPECT_EQ(app::FindFrame("10:14", *m_store).Problem, "the frames have no time stamps");
    // An empty store gives its own reason, whatever the request.
    Load({});
    EXPECT_EQ(app::FindFrame("1", *m_store).Problem, "no frames have been read");
}

TEST(HistorySeries, LeavesOutFramesWhoseLayoutDoesNotCarryTheValue) {
    auto store = std::make_unique<model::FrameStore>();
    store->BeginRun();
    for (int slot = 1; slot <= 4; ++slot) {
        model::TelemetryFrame* frame =
            store->Append(slot == 2 ? "" : "18.03.2021 10:14:07.000 UTC");
        frame->Values[model::FrameTypeIndex] = slot % 2 == 0 ? 1 : 0;  // type 0, 1, 0, 1
        frame->Values[46] = 4000 + slot;                               // #1 Voltage, type 0
        frame->Values[160] = slot;                                     // Struct Temp X+, type 1
    }
    // Index 46 is carried only by type 0, in slots 1 and 3, so slots 2 and 4 give NaN. Index 160
    // is the reverse, and index 3, the frame type, appears in every frame.
    const std::vector<double> voltage = app::HistoryValues(*store, 46);
    ASSERT_EQ(voltage.size(), 4u);
    EXPECT_EQ(voltage[0], 4001);
    EXPECT_TRUE(std::isnan(voltage[1]));
    EXPECT_EQ(voltage[2], 4003);
    EXPECT_TRUE(std::isnan(voltage[3]));
    const std::vector<double> temperature = app::HistoryValues(*store, 160);
    EXPECT_TRUE(std::isnan(temperature[0]));
    EXPECT_EQ(temperature[3], 4);
    EXPECT_EQ(app::HistoryValues(*store, 3), (std::vector<double>{0, 1, 0, 1}));
    const std::vector<double> instants = app::FrameInstants(*store);
    // FrameInstants gives seconds from each stamp: 10:14:07 on 18.03.2021 is 1616062447, the same
    // instant as in the time stamp cases. Slot 2 has an empty stamp and gives NaN.
    EXPECT_EQ(instants[0], 1616062447.0);
    EXPECT_TRUE(std::isnan(instants[1]));
}

}  // namespace
}  // namespace orvella
