// The pieces of station data in the core: the duplicate filter and the frame intake in front of
// the store or a frame sink, the time of a time stamp, and InfluxDB line protocol.

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <deque>
#include <limits>
#include <memory>
#include <random>
#include <set>
#include <string>

#include "app/influx_lines.h"
#include "app/number_forms.h"
#include "decode/frame_layouts.h"
#include "input/frame_intake.h"
#include "input/timestamp.h"
#include "model/parameter_catalogue.h"
#include "model/parameter_indices.h"
#include "test_support.h"

namespace orvella {
namespace {

decode::FrameBits PayloadBits(int bootCounter) {
    return test::BitsFromBytes(
        test::PayloadWithBootCounter(static_cast<std::uint16_t>(bootCounter)));
}

bool Seen(const model::DuplicateFilter& filter, const decode::FrameBits& bits) {
    return filter.Contains(model::DuplicateFilter::Prepare(bits.PackedBytes(), bits.BitLength()));
}

void Remember(model::DuplicateFilter& filter, const decode::FrameBits& bits) {
    filter.Remember(model::DuplicateFilter::Prepare(bits.PackedBytes(), bits.BitLength()));
}

TEST(DuplicateFilter, KnowsEqualPayloadsOnly) {
    model::DuplicateFilter filter(10);
    Remember(filter, PayloadBits(1));
    EXPECT_TRUE(Seen(filter, PayloadBits(1)));
    EXPECT_FALSE(Seen(filter, PayloadBits(2)));
    // A hex log line may be shorter: the same leading bytes with fewer bits are another frame.
    const test::Bytes payload = test::PayloadWithBootCounter(1);
    const decode::FrameBits shorter =
        test::BitsFromBytes(std::span<const std::uint8_t>(payload).first(200));
    EXPECT_FALSE(Seen(filter, shorter));
    // What lies beyond the 204 bytes the decoder reads makes no other frame.
    test::Bytes longer = payload;
    longer.push_back(0x55);
    EXPECT_TRUE(Seen(filter, test::BitsFromBytes(longer)));
}

TEST(DuplicateFilter, ForgetsTheOldestBeyondItsWindow) {
    model::DuplicateFilter filter(3);
    for (int n = 1; n <= 5; ++n)
        Remember(filter, PayloadBits(n));
    EXPECT_EQ(filter.Remembered(), 3U);
    for (int n = 1; n <= 5; ++n)
        EXPECT_EQ(Seen(filter, PayloadBits(n)), n >= 3) << n;
    Remember(filter, PayloadBits(1));  // takes the place of 3
    EXPECT_TRUE(Seen(filter, PayloadBits(1)));
    EXPECT_FALSE(Seen(filter, PayloadBits(3)));
    EXPECT_TRUE(Seen(filter, PayloadBits(4)));
}

// Many payloads whose hashes collide, in a window much smaller than the run: forgetting one must
// leave every other findable, which a lapse in freeing a place of the table would break.
TEST(DuplicateFilter, AgreesWithTheLatestWindowWhenHashesCollide) {
    constexpr std::size_t Window = 5;
    model::DuplicateFilter filter(Window);
    std::deque<int> latest;
    std::mt19937 random(7);
    auto payloadOf = [](int id) {
        model::DuplicateFilter::Payload payload;
        payload.Bytes[0] = static_cast<std::uint8_t>(id);
        payload.BitLength = 1632;
        payload.Hash = static_cast<std::uint64_t>(id % 3) * 8 + 7;  // three runs that meet
        return payload;
    };
    for (int step = 0; step < 5000; ++step) {
        const int id = static_cast<int>(random() % 12);
        const bool expected = std::find(latest.begin(), latest.end(), id) != latest.end();
        ASSERT_EQ(filter.Contains(payloadOf(id)), expected) << "step " << step;
        if (expected)
            continue;
        filter.Remember(payloadOf(id));
        latest.push_back(id);
        if (latest.size() > Window)
            latest.pop_front();
    }
}

class CollectingSink : public model::FrameSink {
public:
    void Take(const model::TelemetryFrame& frame) override { Frames.push_back(frame); }
    std::vector<model::TelemetryFrame> Frames;
};

TEST(FrameIntake, SinkTakesEveryFrameAsTheStoreWould) {
    auto streamed = std::make_unique<model::AppState>();
    auto stored = std::make_unique<model::AppState>();
    CollectingSink sink;
    streamed->Sink = &sink;
    for (int n = 1; n <= 3; ++n) {
        EXPECT_EQ(input::TakeFrame(*streamed, PayloadBits(n), "stamp"),
                  input::FrameOutcome::Stored);
        input::TakeFrame(*stored, PayloadBits(n), "stamp");
    }
    EXPECT_EQ(streamed->Store.FrameCount(), 0);
    ASSERT_EQ(sink.Frames.size(), 3U);
    for (int slot = 1; slot <= 3; ++slot) {
        EXPECT_EQ(sink.Frames[slot - 1].Values, stored->Store.Slot(slot).Values);
        EXPECT_EQ(sink.Frames[slot - 1].Timestamp, "stamp");
    }
}

TEST(FrameIntake, DuplicatesAreSkippedButAFrameLostToAFullStoreWasNotKept) {
    auto state = std::make_unique<model::AppState>();
    model::DuplicateFilter filter(model::FrameCapacity);
    state->Duplicates = &filter;
    EXPECT_EQ(input::TakeFrame(*state, PayloadBits(1), {}), input::FrameOutcome::Stored);
    EXPECT_EQ(input::TakeFrame(*state, PayloadBits(1), {}), input::FrameOutcome::Duplicate);
    for (int n = 2; n <= model::FrameCapacity; ++n)
        input::TakeFrame(*state, PayloadBits(n), {});
    EXPECT_EQ(input::TakeFrame(*state, PayloadBits(20000), {}), input::FrameOutcome::Dropped);
    EXPECT_EQ(input::TakeFrame(*state, PayloadBits(20000), {}), input::FrameOutcome::Dropped);
    EXPECT_EQ(state->Store.FrameCount(), model::FrameCapacity);
}

// Every binary time-stamp record's text reads back as its milliseconds.
TEST(TimestampTimes, ReadBackTheFormOfBinaryRecords) {
    for (std::uint64_t ms :
         {0ULL, 1616072096005ULL, 951782400000ULL, 4102444799999ULL, 253402300799999ULL})
        EXPECT_EQ(input::TimestampMilliseconds(input::FormatBinaryTimestamp(ms)),
                  static_cast<std::int64_t>(ms));
}

TEST(InfluxLines, EachTypeMeasuresItsLayoutAndTheFrameType) {
    for (int type : {0, 1}) {
        const auto parameters = app::MeasuredParameters(type);
        std::set<int> expected{model::FrameTypeIndex};
        if (type == 0) {
            for (const auto& field : decode::FrameType0Layout)
                expected.insert(field.ValueIndex);
        } else {
            for (const auto& field : decode::FrameType1Layout)
                expected.insert(field.ValueIndex);
        }
        EXPECT_EQ(std::set<int>(parameters.begin(), parameters.end()), expected);
        EXPECT_TRUE(std::is_sorted(parameters.begin(), parameters.end()));
    }
    // Every parameter is measured by one type or, the frame type, by both.
    EXPECT_EQ(app::MeasuredParameters(0).size() + app::MeasuredParameters(1).size(),
              static_cast<std::size_t>(model::ParameterCount) + 1);
}

TEST(InfluxLines, FieldKeysAreTrimmedEscapedAndUnique) {
    EXPECT_EQ(app::InfluxFieldKey("Solar  X+Z+ Curr   "), "Solar\\ \\ X+Z+\\ Curr");
    EXPECT_EQ(app::InfluxFieldKey("a,b=c"), "a\\,b\\=c");
    std::set<std::string> keys;
    bool sawMicro = false;
    for (const auto& entry : model::ParameterCatalogue) {
        const std::string key = app::InfluxFieldKey(entry.Name);
        EXPECT_FALSE(key.empty());
        EXPECT_LE(key.size(), app::MaxInfluxKeyLength);  // the room a line leaves for it
        EXPECT_NE(key.back(), ' ');
        sawMicro = sawMicro || key.find(
                                   "\xC2\xB5"
                                   "Controller\\ Temp") != std::string::npos;
        keys.insert(key);
    }
    EXPECT_EQ(keys.size(), static_cast<std::size_t>(model::ParameterCount));
    EXPECT_TRUE(sawMicro);
}

TEST(InfluxLines, OneLineOfTheFrameTypesFields) {
    model::TelemetryFrame frame;
    frame.Values.fill(7.0);  // the other type's values must not appear
    frame.Values[model::FrameTypeIndex] = 1;
    for (int parameter : app::MeasuredParameters(1))
        frame.Values[static_cast<std::size_t>(parameter)] = 0.1;
    frame.Values[model::FrameTypeIndex] = 1;
    frame.Values[static_cast<std::size_t>(app::MeasuredParameters(1).back())] =
        std::numeric_limits<double>::quiet_NaN();
    std::string line;
    app::AppendInfluxLine(line, frame, -1500);
    ASSERT_EQ(line.rfind("orvella,frame_type=1 ", 0), 0U) << line;
    EXPECT_EQ(line.substr(line.size() - 7), " -1500\n");
    EXPECT_EQ(line.find("=7"), std::string::npos);
    EXPECT_EQ(line.find("nan"), std::string::npos);
    const std::string fields = line.substr(21, line.size() - 21 - 7);
    std::size_t count = 0;
    for (std::size_t at = 0; (at = fields.find("=0.1", at)) != std::string::npos; ++at)
        ++count;
    EXPECT_EQ(count, app::MeasuredParameters(1).size() - 2);  // less the frame type and the NaN
    EXPECT_NE(fields.find("Frame\\ Type\\ ID=1"), std::string::npos) << fields;
}

}  // namespace
}  // namespace orvella

namespace orvella::app {
namespace {

std::string ToChars(double value) {
    char text[32];
    return {text, std::to_chars(text, text + sizeof text, value).ptr};
}

// The whole-number path writes exactly what std::to_chars writes: around every power of ten,
// where the fixed and the scientific forms change places, and for random magnitudes.
TEST(ShortestRoundTrip, SameTextAsToChars) {
    std::vector<double> values{
        0.0,  -0.0, 1e15, -1e15,    999999999999999.0, 1e15 - 0.5, 0.5, 4.503599627370497e15,
        1e21, 1e-7, 0.1,  28.282304};
    for (double power = 1; power < 1e16; power *= 10) {
        for (double near : {power - 1, power, power + 1, 2 * power, 12 * power, 123 * power,
                            1234 * power, 12345 * power}) {
            values.push_back(near);
            values.push_back(-near);
        }
    }
    std::mt19937_64 random(20261213);
    for (int i = 0; i < 200000; ++i) {
        const double magnitude = std::pow(10.0, static_cast<double>(random() % 17));
        const double value = std::trunc(static_cast<double>(random() % 1000000) / 1e6 * magnitude);
        values.push_back((random() & 1) ? value : -value);
        values.push_back(value + 0.25);
    }
    for (double value : values) {
        std::string text = "x";
        AppendShortestRoundTrip(text, value);
        ASSERT_EQ(text, std::string("x").append(ToChars(value))) << value;
    }
}

}  // namespace
}  // namespace orvella::app
