#pragma once
// The two files a ground station writes: the KISS capture of everything it received, with its
// time-stamp records, and the hex log of the telemetry frames, one per line.

#include <array>
#include <cstdint>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

#include "make_samples/downlink.h"
#include "make_samples/random.h"

namespace orvella::make_samples {

inline constexpr std::size_t Ax25HeaderLength = 16;
using Ax25Header = std::array<std::uint8_t, Ax25HeaderLength>;

// A UI frame's header: destination and source call signs, each padded with blanks to six
// characters, every character shifted left one bit as AX.25 writes addresses, each followed by
// the SSID byte 00; then the control field 03 and the protocol identifier F0 (no layer 3).
constexpr Ax25Header MakeAx25Header(std::string_view destination, std::string_view source) {
    Ax25Header header{};
    std::size_t at = 0;
    for (const std::string_view call : {destination, source}) {
        for (std::size_t i = 0; i < 6; ++i) {
            const char c = i < call.size() ? call[i] : ' ';
            header[at++] = static_cast<std::uint8_t>(static_cast<std::uint8_t>(c) << 1);
        }
        header[at++] = 0x00;
    }
    header[at++] = 0x03;
    header[at] = 0xF0;
    return header;
}

inline constexpr Ax25Header TelemetryHeader = MakeAx25Header("TLM", "ORVELA");
inline constexpr Ax25Header BeaconHeader = MakeAx25Header("BEACON", "ORVELA");

class KissCaptureWriter {
public:
    explicit KissCaptureWriter(std::ostream& out) : m_out(out) {}

    // The frame's time-stamp record and the frame itself; at the start of a pass the spacecraft's
    // beacon before them.
    void Write(const ReceivedFrame& frame);

    std::uint64_t BytesWritten() const { return m_bytesWritten; }

private:
    // FEND, the bytes with every FEND and FESC escaped, FEND.
    void WriteKissFrame(std::span<const std::uint8_t> bytes);

    std::ostream& m_out;
    std::string m_buffer;
    std::uint64_t m_bytesWritten = 0;
};

class HexLogWriter {
public:
    HexLogWriter(std::ostream& out, std::uint64_t seed) : m_out(out), m_random(seed) {}

    // One line, CR LF. Most lines carry the "RAWFRAME:" label and the AX.25 header; some are
    // written with a blank between the bytes, and some after a receiver reset behind
    // "RST(0BITS):" without the header.
    void Write(const ReceivedFrame& frame);

private:
    std::ostream& m_out;
    SampleRandom m_random;
    std::string m_line;
};

}  // namespace orvella::make_samples
