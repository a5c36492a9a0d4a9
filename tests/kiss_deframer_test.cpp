// The push deframer must cut a stream into the same frames whatever chunks it arrives in: a TCP
// or serial source splits it anywhere, between FESC and its partner too.

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "input/kiss_deframer.h"
#include "test_support.h"

namespace orvella::input {
namespace {

using test::Bytes;

struct DeframedFrame {
    Bytes Kept;
    std::size_t Length;
    bool operator==(const DeframedFrame&) const = default;
};

using Frames = std::vector<DeframedFrame>;

// Feeds stream in chunks whose sizes chunkSize() chooses, then ends it.
template <typename ChunkSize>
Frames Deframe(const Bytes& stream, ChunkSize chunkSize) {
    Frames frames;
    KissDeframer deframer([&](std::span<const std::uint8_t> frame, std::size_t length) {
        frames.push_back({Bytes(frame.begin(), frame.end()), length});
    });
    for (std::size_t pos = 0; pos < stream.size();) {
        const std::size_t size = std::min(chunkSize(), stream.size() - pos);
        deframer.Push(std::span(stream).subspan(pos, size));
        pos += size;
    }
    deframer.Finish();
    return frames;
}

Frames DeframeWhole(const Bytes& stream) {
    return Deframe(stream, [&] { return std::max<std::size_t>(stream.size(), 1); });
}

Bytes ReadBytes(const std::filesystem::path& path) {
    const std::string text = test::ReadFile(path.string());
    return Bytes(text.begin(), text.end());
}

// Every KISS capture the test suite keeps as a file.
std::vector<std::filesystem::path> CaptureFiles() {
    std::vector<std::filesystem::path> files;
    for (const char* folder : {ORVELLA_FIXTURES, ORVELLA_SAMPLES, ORVELLA_FUZZ_CORPUS "/kiss"}) {
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            if (entry.path().extension() == ".kss")
                files.push_back(entry.path());
        }
    }
    return files;
}

Bytes Telemetry(std::uint16_t bootCounter) {
    return test::TelemetryFrameBytes(test::PayloadWithBootCounter(bootCounter));
}

// Streams built to put the framing's special cases next to one another.
std::vector<std::pair<std::string, Bytes>> BuiltStreams() {
    std::mt19937 random(8);
    Bytes specials;  // mostly FEND, FESC and their partners, which every rule needs
    const std::uint8_t alphabet[] = {0xC0, 0xDB, 0xDC, 0xDD, 0x00, 0x41, 0x09};
    for (int i = 0; i < 20000; ++i)
        specials.push_back(alphabet[random() % std::size(alphabet)]);
    Bytes oversized(MaxKissFrameLength + 5000, 0x55);
    oversized[100] = 0xC0;  // escaped inside the frame
    oversized[MaxKissFrameLength + 10] = 0xDB;
    Bytes fescLast = Telemetry(3);
    fescLast.back() = 0xDB;
    return {
        {"telemetry with escapes, stamps, stray and empty frames",
         test::KissStream()
             .Raw(Bytes{0x41, 0xDB})
             .Frame(test::BinaryTimestampRecord(1616072096123))
             .Frame(Telemetry(0x01C0))
             .Raw(Bytes{0x55})
             .Frame(Telemetry(0xDBDC))
             .Fend()
             .Fend()
             .Frame(test::TextRecord("18.03.2021 12:54:56.123 UTC"))
             .Fend()
             .Raw(fescLast)
             .Fend()
             .Raw(Telemetry(4))
             .Get()},
        {"frame longer than the bound",
         test::KissStream().Frame(oversized).Frame(Telemetry(1)).Get()},
        {"no FEND at all", Bytes(100000, 0x41)},
        {"dense special bytes", specials},
    };
}

TEST(KissDeframer, RandomChunksGiveTheFramesOfTheWholeStream) {
    std::vector<std::pair<std::string, Bytes>> streams = BuiltStreams();
    for (const auto& file : CaptureFiles())
        streams.emplace_back(file.filename().string(), ReadBytes(file));
    ASSERT_GE(streams.size(), 8u);
    std::mt19937 random(2026);
    for (const auto& [name, stream] : streams) {
        const Frames whole = DeframeWhole(stream);
        for (std::size_t largest : {1u, 2u, 3u, 17u, 300u, 70000u}) {
            std::uniform_int_distribution<std::size_t> size(1, largest);
            EXPECT_EQ(Deframe(stream, [&] { return size(random); }), whole)
                << name << ", chunks of 1 to " << largest << " bytes";
        }
    }
}

TEST(KissDeframer, FramingRules) {
    const Bytes stream = test::KissStream()
                             .Raw(Bytes{0x01, 0x02})  // before the first FEND: no frame
                             .Fend()
                             .Raw(Bytes{0x10, 0xDB, 0xDC, 0xDB, 0xDD, 0xDB, 0x41, 0xDB, 0xDB, 0xDC})
                             .Fend()
                             .Fend()  // empty
                             .Raw(Bytes{0x20, 0xDB})
                             .Fend()
                             .Raw(Bytes{0x30})  // ends with the stream
                             .Get();
    EXPECT_EQ(
        DeframeWhole(stream),
        (Frames{{{0x10, 0xC0, 0xDB, 0xDB, 0x41, 0xDB, 0xC0}, 7}, {{0x20, 0xDB}, 2}, {{0x30}, 1}}));
}

TEST(KissDeframer, LongFrameIsCutAtTheBoundButMeasuredWhole) {
    const Bytes frame(MaxKissFrameLength * 3 + 1, 0x41);
    const Frames frames = DeframeWhole(test::KissStream().Frame(frame).Get());
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].Length, frame.size());
    EXPECT_EQ(frames[0].Kept.size(), MaxKissFrameLength);
}

TEST(KissDeframer, DiscardDropsTheCutFrameAndWaitsForTheNextFend) {
    Frames frames;
    KissDeframer deframer([&](std::span<const std::uint8_t> frame, std::size_t length) {
        frames.push_back({Bytes(frame.begin(), frame.end()), length});
    });
    deframer.Push(Bytes{0xC0, 0x01, 0x02, 0xDB});  // connection lost in the middle of a frame
    deframer.Discard();
    deframer.Push(Bytes{0x03, 0x04, 0xC0, 0x05, 0xC0});  // the new connection's first bytes
    deframer.Finish();
    EXPECT_EQ(frames, (Frames{{{0x05}, 1}}));
}

}  // namespace
}  // namespace orvella::input
