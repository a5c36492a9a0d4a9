// The sample generator encodes what it means to, and the bundled samples look like the downlink of
// a real orbit and read the same through both readers.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include "decode/frame_decoder.h"
#include "decode/frame_layouts.h"
#include "input/load_run.h"
#include "make_samples/payload_encoder.h"
#include "make_samples/sample_files.h"
#include "model/app_state.h"
#include "model/parameter_indices.h"

namespace orvella::make_samples {
namespace {

// Number of telemetry frames that the bundled KISS capture and the bundled hex log must each hold.
constexpr int SampleFrames = 368;

std::string SamplePath(std::string_view name) {
    // ORVELLA_SAMPLES must be defined at compile time as the folder holding the bundled samples.
    return std::string(ORVELLA_SAMPLES) + "/" + std::string(name);
}

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A missing file yields an empty string, so the later find checks fail instead of crashing.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::unique_ptr<model::AppState> Load(const std::string& path, input::InputFormat format) {
    auto state = std::make_unique<model::AppState>();
    input::LoadObserver quiet;
    const input::LoadRunResult run = input::LoadRun(*state, {{path, format}}, quiet);
    // An incomplete load is flagged as a failure, but the state is still returned so later checks
    // report what was read.
    EXPECT_TRUE(run.Complete()) << path;
    return state;
}

std::vector<const model::TelemetryFrame*> FramesOfType(const model::FrameStore& store, int type) {
    std::vector<const model::TelemetryFrame*> frames;
    // Slots run from 1 to FrameCount inclusive, and the stored frame-type value selects the
    // frames.
    for (int slot = 1; slot <= store.FrameCount(); ++slot) {
        if (store.Slot(slot).Values[model::FrameTypeIndex] == type)
            frames.push_back(&store.Slot(slot));
    }
    return frames;
}

template <std::size_t N>
std::vector<decode::LayoutField> Fields(const std::array<decode::LayoutField, N>& layout) {
    return {layout.begin(), layout.end()};
}

std::vector<decode::LayoutField> AllFields() {
    // Type-0 fields come first, so FieldOf resolves a value index found in both layouts to its
    // type-0 field.
    std::vector<decode::LayoutField> fields = Fields(decode::FrameType0Layout);
    for (const decode::LayoutField& field : decode::FrameType1Layout)
        fields.push_back(field);
    return fields;
}

decode::LayoutField FieldOf(int valueIndex) {
    for (const decode::LayoutField& field : AllFields()) {
        if (field.ValueIndex == valueIndex)
            return field;
    }
    // An unknown index gives a value-initialized field, so callers should pass only indices a
    // layout holds.
    return {};
}

// Whether a smaller raw number shows about the same value, on a parabola that turns inside the
// field's range (the battery temperatures beyond their lowest point). The encoder keeps to the
// branch of the smaller numbers.
bool OnTheParabolasSecondBranch(const decode::LayoutField& field, std::int64_t raw) {
    if (field.Calib.Form != decode::CalibrationForm::Quadratic)
        return false;
    // If the vertex is not a whole number, the mirror of a far-branch raw is not whole either, so
    // the smaller branch may hold no raw showing exactly that value. For example, with a vertex of
    // 50.3, raw 60 mirrors to 40.6. A vertex at or below 0 leaves the whole field on one branch.
    const double vertex = -field.Calib.B / (2.0 * field.Calib.A);
    return vertex > 0 && static_cast<double>(raw) > vertex;
}

// Every value a field can show is encoded as a raw number that shows exactly that value, at both
// ends of the field's range and in its middle.
TEST(SampleEncoder, EveryShowableValueEncodesToItself) {
    for (const decode::LayoutField& field : AllFields()) {
        const std::int64_t largest =
            field.Width == 32 ? 0x7FFFFFFF : (std::int64_t{1} << field.Width) - 1;
        for (const std::int64_t raw :
             {std::int64_t{0}, std::int64_t{1}, largest / 2, largest - 1, largest}) {
            if (OnTheParabolasSecondBranch(field, raw))
                continue;
            const double shown = field.Calib.Apply(static_cast<std::int32_t>(raw));
            const double again =
                field.Calib.Apply(static_cast<std::int32_t>(RawForValue(field, shown)));
            // Shown values are compared rather than raws, because two raws may show the same
            // value, and the equality must be exact.
            EXPECT_EQ(again, shown) << "value " << int{field.ValueIndex} << ", raw " << raw;
        }
    }
}

TEST(SampleEncoder, ValuesBeyondAFieldsRangeTakeItsNearestEnd) {
    const decode::LayoutField solarCurrent = FieldOf(18);  // 8 bits, raw * 2
    // Raw 0 shows 0 and raw 255 shows 510, so -40 and 9999 fall outside the range and clamp to its
    // ends.
    EXPECT_EQ(RawForValue(solarCurrent, -40.0), 0U);
    EXPECT_EQ(RawForValue(solarCurrent, 9999.0), 255U);
}

// A payload decodes field by field to the encoded numbers; type-1 payloads carry the header too.
TEST(SampleEncoder, PayloadDecodesToTheEncodedFields) {
    for (const int type : {0, 1}) {
        FrameValues wanted{};
        for (std::size_t i = 0; i < wanted.size(); ++i)
            wanted[i] = 0.37 * static_cast<double>(i * i % 97);
        // The header values and the type are set last, and EncodePayload takes the frame type from
        // index 3.
        wanted[0] = 357120.5;
        wanted[1] = 17;
        wanted[2] = 1203377;
        wanted[3] = type;
        const Payload payload = EncodePayload(wanted);
        decode::FrameBits bits;
        bits.AppendBytes(payload);
        model::FrameStore store;
        // Decoding into an empty store puts the frame into slot 1.
        ASSERT_TRUE(decode::DecodeFrame(store, bits, ""));
        const model::TelemetryFrame& frame = store.Slot(1);
        EXPECT_EQ(frame.Values[model::FrameTypeIndex], type);
        for (const decode::LayoutField& field :
             type == 0 ? Fields(decode::FrameType0Layout) : Fields(decode::FrameType1Layout)) {
            // The expected value is recomputed through RawForValue and Apply, so the check holds
            // where a wanted value lies between showable values or beyond a field's range.
            const std::uint32_t raw = RawForValue(field, wanted[field.ValueIndex]);
            EXPECT_EQ(frame.Values[field.ValueIndex],
                      field.Calib.Apply(static_cast<std::int32_t>(raw)))
                << "type " << type << ", value " << int{field.ValueIndex};
        }
        // The header is read straight from the bits because a type-1 decode does not store it. The
        // 16-bit boot counter starts at bit 33 and the 31-bit frame counter at bit 49, ending at
        // bit 79.
        EXPECT_EQ(bits.ExtractField(33, 16), 17) << "boot counter of a type-" << type << " payload";
        EXPECT_EQ(bits.ExtractField(49, 31), 1203377)
            << "frame counter of a type-" << type << " payload";
    }
}

struct CaptureCase {
    const char* Name;
    bool HexLog;
    input::InputFormat Format;
};

class GeneratedCapture : public testing::TestWithParam<CaptureCase> {};

// make-samples --frames N writes exactly N telemetry frames, and a reader stores all of them.
TEST_P(GeneratedCapture, HoldsTheFramesAskedFor) {
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() /
        ("orvella-generated-" + std::to_string(::getpid()) + GetParam().Name);
    DownlinkSettings settings;
    settings.TelemetryFrames = 450;  // more than one pass
    // A returned reason means failure, and the test stops before loading.
    ASSERT_FALSE(WriteCaptureFile(path, settings, GetParam().HexLog));
    const auto state = Load(path.string(), GetParam().Format);
    // The file is removed before the count is checked, so a failed expectation does not leave it
    // behind.
    std::filesystem::remove(path);
    EXPECT_EQ(state->Store.FrameCount(), 450);
}

INSTANTIATE_TEST_SUITE_P(Formats, GeneratedCapture,
                         testing::Values(CaptureCase{"kss", false, input::InputFormat::Kiss},
                                         CaptureCase{"log", true, input::InputFormat::Log}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(BundledSamples, HexLogReadsLikeTheKissCaptureWithoutTimeStamps) {
    const auto kiss = Load(SamplePath(KissSampleName), input::InputFormat::Kiss);
    const auto log = Load(SamplePath(LogSampleName), input::InputFormat::Log);
    ASSERT_EQ(kiss->Store.FrameCount(), SampleFrames);
    // Both counts are asserted so the slot loop cannot read past either store.
    ASSERT_EQ(log->Store.FrameCount(), SampleFrames);
    for (int slot = 1; slot <= SampleFrames; ++slot) {
        EXPECT_EQ(log->Store.Slot(slot).Values, kiss->Store.Slot(slot).Values) << "slot " << slot;
        // The hex log carries no time stamps, so every one of its slots must have an empty
        // timestamp.
        EXPECT_EQ(log->Store.Slot(slot).Timestamp, "") << "slot " << slot;
    }
}

TEST(BundledSamples, ShowTheFramingAndLineFormsTheReadersMeet) {
    const std::string kiss = ReadBytes(SamplePath(KissSampleName));
    // DB DC and DB DD are the KISS escapes for FEND and FESC, so the capture must hold payload
    // bytes that need escaping.
    EXPECT_NE(kiss.find("\xDB\xDC"), std::string::npos) << "an escaped FEND";
    EXPECT_NE(kiss.find("\xDB\xDD"), std::string::npos) << "an escaped FESC";
    EXPECT_NE(kiss.find("\x09RX "), std::string::npos) << "a text time-stamp record";
    const std::string log = ReadBytes(SamplePath(LogSampleName));
    EXPECT_NE(log.find("\r\nRST(0BITS):"), std::string::npos);
    // This line start is fixed byte for byte, so any change to the bytes leading a frame shows up
    // here.
    EXPECT_NE(log.find("\r\nRAWFRAME:A8 98 9A 40 40 40 00 9E A4 AC 8A 98 82 00 03 F0 "),
              std::string::npos);
    EXPECT_EQ(log.rfind("\r\n"), log.size() - 2) << "the last line ends with CR LF";
}

// The counters rise, the time stamps run forward, the I-V curves fall, the pressures form smooth
// profiles, the power system follows the eclipses and every named mode occurs.
TEST(BundledSamples, LookLikeTwoOrbitsOfARealSpacecraft) {
    const auto state = Load(SamplePath(KissSampleName), input::InputFormat::Kiss);
    const auto type0 = FramesOfType(state->Store, 0);
    const auto type1 = FramesOfType(state->Store, 1);
    // More than 150 frames of each type gives the ordering and mode checks enough frames to cover.
    ASSERT_GT(type0.size(), 150U);
    ASSERT_GT(type1.size(), 150U);
    for (std::size_t i = 1; i < type0.size(); ++i) {
        // Values 0 and 2 must rise strictly, checked among type-0 frames only.
        EXPECT_GT(type0[i]->Values[0], type0[i - 1]->Values[0]) << "elapsed time";
        EXPECT_GT(type0[i]->Values[2], type0[i - 1]->Values[2]) << "frame counter";
    }
    // "DD.MM.YYYY hh:mm:ss.mmm UTC": within one day the time of day orders the frames.
    for (int slot = 2; slot <= state->Store.FrameCount(); ++slot) {
        const std::string& earlier = state->Store.Slot(slot - 1).Timestamp;
        const std::string& later = state->Store.Slot(slot).Timestamp;
        // The date is 10 characters, then a space, 12 for the time, a space and UTC, which makes
        // 27. The fixed width lets a plain string comparison order times of day, and the strict
        // comparison rules out two frames sharing one time.
        ASSERT_EQ(later.size(), 27U);
        EXPECT_EQ(later.substr(0, 11), "18.03.2021 ");
        EXPECT_LT(earlier.substr(11), later.substr(11)) << "slot " << slot;
    }
    int sunlit = 0;
    int shadowed = 0;
    for (const model::TelemetryFrame* frame : type0) {
        const auto& v = frame->Values;
        for (int k = 1; k < 8; ++k)
            EXPECT_LE(v[131 + k], v[130 + k]) << "I-V current falls as the voltage rises";
        for (int k = 1; k < 60; ++k)
            EXPECT_LT(std::abs(v[68 + k] - v[67 + k]), 200.0) << "pressure profile step";
        // A frame counts as sunlit when values 18 to 25 sum to more than 100.
        const bool inSun = std::accumulate(v.begin() + 18, v.begin() + 26, 0.0) > 100.0;
        (inSun ? sunlit : shadowed) += 1;
        for (int battery = 0; battery < 4; ++battery) {
            // Each battery's charge and discharge values sit 5 apart per battery, starting at 44
            // and 45. Charge must be positive, and discharge zero, exactly in sunlit frames.
            const double charge = v[44 + 5 * battery];
            const double discharge = v[45 + 5 * battery];
            EXPECT_EQ(inSun, charge > 0) << "charging in the sun";
            EXPECT_EQ(inSun, discharge == 0) << "discharging in the shadow";
        }
    }
    // Integer division applies here. With 35 of 95 minutes in shadow, shadowed frames come to
    // roughly 37 percent, well above a third of the sunlit ones.
    EXPECT_GT(shadowed, sunlit / 3) << "35 of 95 minutes in the shadow";
    EXPECT_GT(sunlit, shadowed);
    std::vector<double> adcsModes;
    std::vector<double> obcModes;
    for (const model::TelemetryFrame* frame : type1) {
        // Values 168 and 234 hold the two mode fields of type-1 frames. Each listed mode must
        // appear in at least one frame.
        adcsModes.push_back(frame->Values[168]);
        obcModes.push_back(frame->Values[234]);
    }
    for (const double mode : {1, 2, 4, 8})
        EXPECT_NE(std::count(adcsModes.begin(), adcsModes.end(), mode), 0);
    for (const double mode : {4, 8, 16, 128})
        EXPECT_NE(std::count(obcModes.begin(), obcModes.end(), mode), 0);
}

}  // namespace
}  // namespace orvella::make_samples
