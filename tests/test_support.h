#pragma once
// Helpers shared by the core tests: temporary folders and files, KISS streams and hex log lines
// built in code, and an observer that records what the readers tell the window.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "decode/frame_bits.h"
#include "input/load_observer.h"

namespace orvella::test {

using Bytes = std::vector<std::uint8_t>;

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    // The full path of name inside the folder.
    std::string File(std::string_view name) const;
    // Names of the files directly inside the folder, sorted.
    std::vector<std::string> FileNames() const;

private:
    std::filesystem::path m_path;
};

void WriteFile(const std::string& path, std::string_view content);
void WriteFile(const std::string& path, const Bytes& content);
std::string ReadFile(const std::string& path);

// Everything written to a stream opened with tmpfile().
std::string StreamText(std::FILE* stream);

// Bits from a text of "0" and "1" whose length is a multiple of 4, added digit by digit as the
// hex log reader adds them.
decode::FrameBits BitsFromText(std::string_view zeroOneText);
decode::FrameBits BitsFromBytes(std::span<const std::uint8_t> bytes);

// Payload bytes as upper-case hexadecimal digits, two per byte.
std::string HexText(std::span<const std::uint8_t> bytes);

// A 204-byte type-0 payload that tells itself apart by its boot counter (bits 33..48).
Bytes PayloadWithBootCounter(std::uint16_t bootCounter);

// The 221 bytes of a telemetry frame: command byte 0, a 16-byte header, then payload.
Bytes TelemetryFrameBytes(std::span<const std::uint8_t> payload);

// A binary time-stamp record: 0x09 and eight big-endian bytes of milliseconds since 1970.
Bytes BinaryTimestampRecord(std::uint64_t milliseconds);

// 0x09 followed by text.
Bytes TextRecord(std::string_view text);

// frame with every FEND and FESC byte escaped, as a ground station writes it.
Bytes Escaped(std::span<const std::uint8_t> frame);

// Builds a KISS byte stream piece by piece.
class KissStream {
public:
    KissStream& Fend();
    // FEND, the escaped frame, FEND.
    KissStream& Frame(std::span<const std::uint8_t> frame);
    // Bytes exactly as given, nothing escaped or added.
    KissStream& Raw(std::span<const std::uint8_t> bytes);
    const Bytes& Get() const { return m_bytes; }

private:
    Bytes m_bytes;
};

// A KISS capture of telemetry frames whose boot counters run from first to last.
Bytes KissCaptureOfBootCounters(int first, int last);

// A hex log of the same frames, each line ended by lineEnd.
std::string HexLogOfBootCounters(int first, int last, std::string_view lineEnd);

// Records the notices of the readers and the load run.
class RecordingObserver : public input::LoadObserver {
public:
    void SetBusy(bool busy) override { Busy.push_back(busy); }
    void ProcessPendingEvents() override { ++PendingEventRuns; }
    void FileStarted(const std::string& path) override { Started.push_back(path); }
    void FileLoaded(int defaultParameter) override { Loaded.push_back(defaultParameter); }

    std::vector<bool> Busy;
    int PendingEventRuns = 0;
    std::vector<std::string> Started;
    std::vector<int> Loaded;
};

}  // namespace orvella::test
