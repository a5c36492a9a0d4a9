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
// A text record without a date and time is kept up to this length: every frame after the record
// copies its time stamp, so a crafted record of kilobytes would otherwise multiply into gigabytes
// of store and exports.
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
    // The same rule gives the same time stamp when a recording writes it back as a record, so
    // a frame received live and read from its recording carry the same time.
    const std::string_view text = AsText(frame).substr(1);
    if (const auto stamp = FindTimestamp(text)) {
        state.PendingTimestamp = FormatTimestamp(*stamp);
        return;
    }
    // A station's own text without a date is taken as it is when it holds a year of this
    // millennium ("20") in the characters kept.
    const std::string_view kept = text.substr(0, MaxTimestampTextLength);
    if (kept.find("20") != std::string_view::npos)
        state.PendingTimestamp.assign(kept);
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

ReadResult LoadKissFile(model::AppState& state, const std::string& path, LoadObserver& observer,
                        const ReadAhead& ahead) {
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
        [&] { deframer.Finish(); }, ahead);
    if (framesFound == 0 && bytesRead > 0)
        result.Warning = "no KISS frame found in " + InputName(path);
    return result;
}

}  // namespace orvella::input
