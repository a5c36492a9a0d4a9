#pragma once
// The KISS framing of captures and live streams as one push machine: bytes go in, in chunks of any
// size, and complete unescaped frames come out. Every FEND ends the frame being collected and
// starts the next; bytes before the first FEND belong to no frame; empty frames are dropped;
// FESC TFEND and FESC TFESC stand for FEND and FESC, an FESC before any other byte (or standing
// last) for itself. Of a longer frame the first MaxKissFrameLength bytes are kept and the rest
// only counted, so memory stays bounded whatever a source sends.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace orvella::input {

inline constexpr std::uint8_t Fend = 0xC0;
inline constexpr std::uint8_t Fesc = 0xDB;
inline constexpr std::uint8_t Tfend = 0xDC;
inline constexpr std::uint8_t Tfesc = 0xDD;

// Bytes of one frame kept; a longer frame (never telemetry) is measured but cut there, which
// bounds the time-stamp texts taken from it.
inline constexpr std::size_t MaxKissFrameLength = std::size_t{1} << 16;

class KissDeframer {
public:
    // frame holds the first MaxKissFrameLength unescaped bytes, length counts all of them. The
    // frame's bytes are valid during the call only.
    using FrameHandler =
        std::function<void(std::span<const std::uint8_t> frame, std::size_t length)>;

    explicit KissDeframer(FrameHandler onFrame);

    // Deframes the next bytes of the stream; completed frames go to the handler before it returns.
    void Push(std::span<const std::uint8_t> bytes);
    // The stream ended: the bytes collected since the last FEND form a last frame (as at the end
    // of a capture file). The deframer then starts afresh.
    void Finish();
    // The stream broke off (a connection lost): the frame being collected is dropped, and the
    // next bytes are a new stream whose bytes before its first FEND belong to no frame.
    void Discard();

private:
    std::size_t TakeRun(const std::uint8_t* begin, const std::uint8_t* end);
    void Append(std::uint8_t byte);
    void EndFrame();

    FrameHandler m_onFrame;
    std::vector<std::uint8_t> m_frame;
    std::size_t m_length = 0;
    bool m_started = false;  // a FEND was seen: bytes now belong to a frame
    bool m_escapePending = false;
};

}  // namespace orvella::input
