/*
 * Builds the inputs the core tests feed to the readers, and gives them throwaway files: a uniquely
 * named temporary folder that deletes itself, read-back of files and streams, bit sequences from
 * 0/1 text or bytes, and made-up telemetry. The frames are built in layers. PayloadWithBootCounter
 * makes a 204-byte payload marked by its counter, and TelemetryFrameBytes puts 17 leading bytes in
 * front of it. KissStream then wraps each frame in FEND bytes with its content escaped, while
 * HexLogOfBootCounters writes the same payloads as lines of hex text. A KISS capture and a hex log
 * of one counter range therefore hold the same payloads.
 */
#include "test_support.h"

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <stdexcept>

#include "bit_text_reference.h"

namespace orvella::test {

namespace {

constexpr std::uint8_t Fend = 0xC0;
constexpr std::uint8_t Fesc = 0xDB;

// The name joins the process id and a random number. create_directory returns false when the name
// already exists, so the loop draws a new number until it makes a folder no one else holds.
std::filesystem::path UniqueTempFolder() {
    std::random_device seed;
    const auto base = std::filesystem::temp_directory_path();
    for (;;) {
        const auto candidate =
            base / ("orvella-test-" + std::to_string(::getpid()) + "-" + std::to_string(seed()));
        if (std::filesystem::create_directory(candidate))
            return candidate;
    }
}

}  // namespace

TempDir::TempDir() : m_path(UniqueTempFolder()) {}

TempDir::~TempDir() {
    std::error_code ignored;
    // Owner permissions are added back first, so a folder a test made read-only can still be
    // emptied. The error_code overloads keep the destructor from throwing.
    std::filesystem::permissions(m_path, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(m_path, ignored);
}

std::string TempDir::File(std::string_view name) const {
    return (m_path / name).string();
}

std::vector<std::string> TempDir::FileNames() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(m_path)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

void WriteFile(const std::string& path, std::string_view content) {
    std::ofstream file(path, std::ios::binary);
    file.write(content.data(), static_cast<std::streamsize>(content.size()));
    // The stream state is checked only after the write, so both a failed open and a short write
    // throw.
    if (!file)
        throw std::runtime_error("cannot write test file " + path);
}

void WriteFile(const std::string& path, const Bytes& content) {
    WriteFile(path,
              std::string_view(reinterpret_cast<const char*>(content.data()), content.size()));
}

std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::string StreamText(std::FILE* stream) {
    // Flushing and rewinding first makes the read start at byte 0 and include everything still
    // buffered, whatever the stream's position was.
    std::fflush(stream);
    std::rewind(stream);
    std::string text;
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, stream)) > 0;) {
        text.append(buffer, got);
    }
    return text;
}

decode::FrameBits BitsFromText(std::string_view zeroOneText) {
    // Each group of four characters becomes one hex digit; for example, "10100011" gives the
    // digits A and 3.
    if (zeroOneText.size() % 4 != 0)
        throw std::invalid_argument("bit text not in whole digits");
    decode::FrameBits bits;
    for (std::size_t i = 0; i < zeroOneText.size(); i += 4) {
        const std::int32_t nibble = decode::BinaryTextToInt(zeroOneText.substr(i, 4));
        bits.AppendHexDigit("0123456789ABCDEF"[nibble]);
    }
    return bits;
}

decode::FrameBits BitsFromBytes(std::span<const std::uint8_t> bytes) {
    decode::FrameBits bits;
    bits.AppendBytes(bytes);
    return bits;
}

std::string HexText(std::span<const std::uint8_t> bytes) {
    std::string text;
    for (std::uint8_t b : bytes)
        text += decode::ByteToHex(b);
    return text;
}

Bytes PayloadWithBootCounter(std::uint16_t bootCounter) {
    Bytes payload(204, 0);
    // The counter is stored big-endian in bytes 4 and 5. For example, 0x1234 gives payload[4] =
    // 0x12 and payload[5] = 0x34.
    payload[4] = static_cast<std::uint8_t>(bootCounter >> 8);
    payload[5] = static_cast<std::uint8_t>(bootCounter & 0xFF);
    return payload;
}

Bytes TelemetryFrameBytes(std::span<const std::uint8_t> payload) {
    Bytes frame;
    frame.reserve(17 + payload.size());
    // Seventeen zero bytes come before the payload, so a 204-byte payload gives 221 bytes.
    frame.assign(17, 0);
    frame[1] = 0xA8;  // a header that looks like one; the reader never tests it
    for (std::uint8_t b : payload)
        frame.push_back(b);
    return frame;
}

Bytes BinaryTimestampRecord(std::uint64_t milliseconds) {
    Bytes record{0x09};
    // The shift runs 56, 48, … 0, giving eight big-endian bytes. For example, 1000 ms gives 0x09,
    // six zero bytes, 0x03 and 0xE8.
    for (int shift = 56; shift >= 0; shift -= 8) {
        record.push_back(static_cast<std::uint8_t>(milliseconds >> shift));
    }
    return record;
}

Bytes TextRecord(std::string_view text) {
    // Every byte starts as 0x09 and the text overwrites all but the first, so empty text gives the
    // single byte 0x09.
    Bytes record(text.size() + 1, 0x09);
    std::copy(text.begin(), text.end(), record.begin() + 1);
    return record;
}

Bytes Escaped(std::span<const std::uint8_t> frame) {
    Bytes escaped;
    for (std::uint8_t b : frame) {
        // This is the KISS escaping: FEND becomes FESC 0xDC and FESC becomes FESC 0xDD. For
        // example, {0x01, 0xC0} gives {0x01, 0xDB, 0xDC}.
        if (b == Fend) {
            escaped.insert(escaped.end(), {Fesc, 0xDC});
        } else if (b == Fesc) {
            escaped.insert(escaped.end(), {Fesc, 0xDD});
        } else {
            escaped.push_back(b);
        }
    }
    return escaped;
}

KissStream& KissStream::Fend() {
    m_bytes.push_back(test::Fend);
    return *this;
}

KissStream& KissStream::Frame(std::span<const std::uint8_t> frame) {
    // The escaped temporary lives until the end of this statement, which is long enough for Raw to
    // copy it.
    Fend();
    Raw(Escaped(frame));
    return Fend();
}

KissStream& KissStream::Raw(std::span<const std::uint8_t> bytes) {
    m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
    return *this;
}

Bytes KissCaptureOfBootCounters(int first, int last) {
    KissStream stream;
    // The range includes both ends; when first is greater than last, the result is empty.
    for (int n = first; n <= last; ++n) {
        stream.Frame(TelemetryFrameBytes(PayloadWithBootCounter(static_cast<std::uint16_t>(n))));
    }
    return stream.Get();
}

std::string HexLogOfBootCounters(int first, int last, std::string_view lineEnd) {
    std::string log;
    for (int n = first; n <= last; ++n) {
        // Each line holds 408 hex digits, two per byte of the 204-byte payload.
        log += HexText(PayloadWithBootCounter(static_cast<std::uint16_t>(n)));
        log += lineEnd;
    }
    return log;
}

}  // namespace orvella::test
