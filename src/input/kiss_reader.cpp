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

}  // namespace

bool ApplyTimestampRecord(std::string& pendingTimestamp, std::span<const std::uint8_t> frame,
                          std::size_t length) {
    if (!StartsAsTimestampRecord(frame, length))
        return false;
    if (length == BinaryTimestampLength) {
        pendingTimestamp = FormatBinaryTimestamp(ReadBigEndian(frame.subspan(1, 8)));
        return true;
    }
    // The same rule gives the same time stamp when a recording writes it back as a record.
    const std::string_view text = AsText(frame).substr(1);
    if (const auto stamp = FindTimestamp(text)) {
        pendingTimestamp = FormatTimestamp(*stamp);
        return true;
    }
    // A station's own text without a date is taken as it is when it holds a year of this
    // millennium ("20") in the characters kept.
    const std::string_view kept = text.substr(0, MaxTimestampTextLength);
    if (kept.find("20") == std::string_view::npos)
        return false;
    pendingTimestamp.assign(kept);
    return true;
}

FrameOutcome HandleKissFrame(model::AppState& state, std::span<const std::uint8_t> frame,
                             std::size_t length, decode::FrameBits& bits) {
    ApplyTimestampRecord(state.PendingTimestamp, frame, length);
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
