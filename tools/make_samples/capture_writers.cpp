/*
 * Writes the sample generator's two capture files from received frames. KissCaptureWriter turns
 * each frame into KISS frames: a time-stamp record, then a UI frame with the telemetry header. The
 * first frame of a pass is preceded by its own time stamp and a beacon UI frame. HexLogWriter
 * writes one hex line per frame and picks the line's form from its own random source seeded at
 * construction.
 */
#include "make_samples/capture_writers.h"

#include <vector>

#include "input/kiss_reader.h"
#include "input/timestamp.h"

namespace orvella::make_samples {

namespace {

constexpr std::uint8_t KissDataFrame = 0x00;  // command byte: data frame on port 0

void AppendHex(std::string& out, std::uint8_t byte) {
    static constexpr char Digits[] = "0123456789ABCDEF";
    out += Digits[byte >> 4];
    out += Digits[byte & 0x0F];
}

// The kind byte, then the milliseconds in eight bytes with the most significant first (shifts 56,
// 48, … 0), nine bytes in all.
std::vector<std::uint8_t> BinaryTimestampRecord(std::uint64_t milliseconds) {
    std::vector<std::uint8_t> record;
    record.push_back(input::TimestampRecordKind);
    for (int shift = 56; shift >= 0; shift -= 8)
        record.push_back(static_cast<std::uint8_t>(milliseconds >> shift));
    return record;
}

std::vector<std::uint8_t> TextTimestampRecord(std::uint64_t milliseconds) {
    std::vector<std::uint8_t> record;
    record.push_back(input::TimestampRecordKind);
    // The same kind byte followed by "RX " and the formatted time; iterating the std::string adds
    // no terminating zero.
    for (const char c : "RX " + input::FormatBinaryTimestamp(milliseconds))
        record.push_back(static_cast<std::uint8_t>(c));
    return record;
}

std::vector<std::uint8_t> UiFrame(const Ax25Header& header,
                                  std::span<const std::uint8_t> information) {
    std::vector<std::uint8_t> frame;
    frame.reserve(1 + header.size() + information.size());
    frame.push_back(KissDataFrame);
    for (const std::uint8_t byte : header)
        frame.push_back(byte);
    for (const std::uint8_t byte : information)
        frame.push_back(byte);
    return frame;
}

std::vector<std::uint8_t> Beacon(int pass) {
    // Passes count from zero, so pass 0 announces "PASS 1".
    const std::string text = "ORVELLA BEACON: HELLO FROM ORBIT, PASS " + std::to_string(pass + 1);
    return UiFrame(BeaconHeader, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

}  // namespace

void KissCaptureWriter::WriteKissFrame(std::span<const std::uint8_t> bytes) {
    // The buffer is reused between calls, so it is cleared first. FEND becomes FESC TFEND and FESC
    // becomes FESC TFESC, so FEND appears only at the two ends. The byte count includes the
    // escapes and both FENDs.
    m_buffer.clear();
    m_buffer += static_cast<char>(input::Fend);
    for (const std::uint8_t byte : bytes) {
        if (byte == input::Fend) {
            m_buffer += static_cast<char>(input::Fesc);
            m_buffer += static_cast<char>(input::Tfend);
        } else if (byte == input::Fesc) {
            m_buffer += static_cast<char>(input::Fesc);
            m_buffer += static_cast<char>(input::Tfesc);
        } else {
            m_buffer += static_cast<char>(byte);
        }
    }
    m_buffer += static_cast<char>(input::Fend);
    m_out.write(m_buffer.data(), static_cast<std::streamsize>(m_buffer.size()));
    m_bytesWritten += m_buffer.size();
}

void KissCaptureWriter::Write(const ReceivedFrame& frame) {
    if (frame.FirstOfPass) {
        // The beacon gets its own time stamp 1500 ms before the frame's, so it comes first in time
        // as well as in the file.
        WriteKissFrame(BinaryTimestampRecord(frame.ReceivedMs - 1500));
        WriteKissFrame(Beacon(frame.Pass));
    }
    WriteKissFrame(frame.Stamp == StampForm::Binary ? BinaryTimestampRecord(frame.ReceivedMs)
                                                    : TextTimestampRecord(frame.ReceivedMs));
    WriteKissFrame(UiFrame(TelemetryHeader, frame.Bytes));
}

void HexLogWriter::Write(const ReceivedFrame& frame) {
    const double style = m_random.Uniform();
    m_line.clear();
    // One draw picks the form: below 0.06 gives the reset line of payload bytes only, 0.06 up to
    // 0.14 gives the spaced line, and anything else gives the plain line.
    if (style < 0.06) {
        m_line += "RST(0BITS):";
        for (const std::uint8_t byte : frame.Bytes)
            AppendHex(m_line, byte);
    } else {
        const bool spaced = style < 0.14;
        m_line += "RAWFRAME:";
        for (const std::uint8_t byte : TelemetryHeader) {
            AppendHex(m_line, byte);
            if (spaced)
                m_line += ' ';
        }
        for (const std::uint8_t byte : frame.Bytes) {
            AppendHex(m_line, byte);
            if (spaced)
                m_line += ' ';
        }
        // Removes the blank after the last byte. The 16 header bytes always leave at least one, so
        // the line ends in a hex digit before CR LF.
        if (spaced)
            m_line.pop_back();
    }
    m_line += "\r\n";
    m_out.write(m_line.data(), static_cast<std::streamsize>(m_line.size()));
}

}  // namespace orvella::make_samples
