#include "input/kiss_reader.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "input/byte_source.h"
#include "input/timestamp.h"

namespace orvella::input {

namespace {

constexpr std::size_t BinaryTimestampLength = 9;
// A text record's time stamp is the 27 characters that end with its first "UTC".
constexpr std::size_t TextTimestampLength = 27;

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
    // holds a year of this millennium ("20"): its text from the second byte on.
    if (text.find("20") != std::string_view::npos)
        state.PendingTimestamp.assign(text.substr(1));
}

// Collects the unescaped bytes of the frame being read.
class FrameCollector {
public:
    FrameCollector() { m_frame.reserve(256); }

    void Add(std::uint8_t byte) {
        if (m_escapePending) {
            m_escapePending = false;
            if (byte == Tfend)
                return Push(Fend);
            if (byte == Tfesc)
                return Push(Fesc);
            Push(Fesc);  // an FESC followed by another byte stands for itself
        }
        if (byte == Fesc) {
            m_escapePending = true;
        } else {
            Push(byte);
        }
    }

    // Completes the frame: an FESC standing last stands for itself.
    void Finish() {
        if (m_escapePending)
            Push(Fesc);
        m_escapePending = false;
    }

    std::span<const std::uint8_t> Bytes() const { return m_frame; }
    std::size_t Length() const { return m_length; }
    bool Empty() const { return m_length == 0 && !m_escapePending; }

    void Reset() {
        m_frame.clear();
        m_length = 0;
        m_escapePending = false;
    }

private:
    void Push(std::uint8_t byte) {
        if (m_frame.size() < MaxKissFrameLength)
            m_frame.push_back(byte);
        ++m_length;
    }

    std::vector<std::uint8_t> m_frame;
    std::size_t m_length = 0;
    bool m_escapePending = false;
};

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
    observer.SetBusy(true);
    ByteSource source;
    if (auto error = source.Open(path)) {
        observer.SetBusy(false);
        result.Error = std::move(error);
        return result;
    }
    FrameCollector collector;
    decode::FrameBits bits;       // reused for every frame of the file
    bool framingStarted = false;  // bytes before the first FEND belong to no frame
    std::uint64_t reportedRefills = 0;
    auto completeFrame = [&] {
        collector.Finish();
        const FrameOutcome outcome =
            HandleKissFrame(state, collector.Bytes(), collector.Length(), bits);
        result.FramesStored += outcome == FrameOutcome::Stored ? 1 : 0;
        result.FramesDropped += outcome == FrameOutcome::Dropped ? 1 : 0;
        result.FramesDuplicate += outcome == FrameOutcome::Duplicate ? 1 : 0;
        collector.Reset();
    };
    for (int next = source.Next(); next >= 0; next = source.Next()) {
        const auto byte = static_cast<std::uint8_t>(next);
        if (byte == Fend) {
            // Every FEND ends the frame being collected and starts the next one.
            if (framingStarted && !collector.Empty())
                completeFrame();
            framingStarted = true;
        } else if (framingStarted) {
            collector.Add(byte);
        }
        if (source.RefillCount() != reportedRefills) {
            reportedRefills = source.RefillCount();
            observer.Progress(source.BytesRead(), source.TotalBytes());
        }
    }
    // Bytes collected when the file ends form a last frame.
    if (!collector.Empty())
        completeFrame();
    observer.Progress(source.BytesRead(), source.TotalBytes());
    if (source.Error())
        result.Error = source.Error();
    observer.SetBusy(false);
    observer.FileLoaded(KissDefaultParameter);
    return result;
}

}  // namespace orvella::input
