#include "input/kiss_reader.h"

#include <algorithm>
#include <string_view>

#include "input/byte_source.h"
#include "input/chunk_reader.h"
#include "input/timestamp.h"
#include "model/parameter_indices.h"

namespace orvella::input {

namespace {

constexpr std::size_t BinaryTimestampLength = 9;
// A text record's time stamp is the 27 characters that end with its first "UTC".
constexpr std::size_t TextTimestampLength = 27;
// Other texts are kept up to this length: every frame after the record copies its time stamp, so
// a crafted record of kilobytes would otherwise multiply into gigabytes of store and exports.
constexpr std::size_t MaxTimestampTextLength = 64;

std::string_view AsText(std::span<const std::uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

std::uint64_t ReadBigEndian(std::span<const std::uint8_t> bytes) {
    std::uint64_t value = 0;
    for (std::uint8_t b : bytes)
        value = (value << 8) | b;
    return value;
}

// Sets the pending time stamp from a record whose first byte is 0x09.
void HandleTimestampRecord(model::AppState& state, std::span<const std::uint8_t> frame,
                           std::size_t length) {
    if (length == BinaryTimestampLength) {
        state.PendingTimestamp = FormatBinaryTimestamp(ReadBigEndian(frame.subspan(1, 8)));
        return;
    }
    const std::string_view text = AsText(frame);
    const std::size_t utc = text.find("UTC");
    if (utc != std::string_view::npos && utc + 3 >= TextTimestampLength) {
        state.PendingTimestamp.assign(
            text.substr(utc + 3 - TextTimestampLength, TextTimestampLength));
        return;
    }
    // A shorter record, such as a date and time without milliseconds, is taken whole when it
    // holds a year of this millennium ("20"): its text from the second byte on, cut to length.
    if (text.find("20") != std::string_view::npos)
        state.PendingTimestamp.assign(text.substr(1, MaxTimestampTextLength));
}

}  // namespace

FrameOutcome HandleKissFrame(model::AppState& state, std::span<const std::uint8_t> frame,
                             std::size_t length, decode::FrameBits& bits) {
    if (length == 0)
        return FrameOutcome::Ignored;
    if (frame[0] == TimestampRecordKind)
        HandleTimestampRecord(state, frame, length);
    if (length != TelemetryFrameLength)
        return FrameOutcome::Ignored;
    bits.Clear();
    bits.AppendBytes(frame.subspan(PayloadOffset));
    return TakeFrame(state, bits, state.PendingTimestamp);
}

ReadResult LoadKissFile(model::AppState& state, const std::string& path, LoadObserver& observer) {
    ReadResult result;
    decode::FrameBits bits;     // reused for every frame of the file
    long long framesFound = 0;  // of any kind: a file without any is no KISS capture
    std::uint64_t bytesRead = 0;
    KissDeframer deframer([&](std::span<const std::uint8_t> frame, std::size_t length) {
        ++framesFound;
        const FrameOutcome outcome = HandleKissFrame(state, frame, length, bits);
        result.FramesStored += outcome == FrameOutcome::Stored ? 1 : 0;
        result.FramesDropped += outcome == FrameOutcome::Dropped ? 1 : 0;
        result.FramesDuplicate += outcome == FrameOutcome::Duplicate ? 1 : 0;
    });
    // Bytes collected when the file ends form a last frame.
    result.Error = ReadInChunks(
        path, observer, model::KissDefaultParameter,
        [&](std::span<const std::uint8_t> chunk) {
            bytesRead += chunk.size();
            deframer.Push(chunk);
        },
        [&] { deframer.Finish(); });
    if (framesFound == 0 && bytesRead > 0)
        result.Warning = "no KISS frame found in " + InputName(path);
    return result;
}

}  // namespace orvella::input
