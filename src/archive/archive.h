#pragma once
// The mission archive: one store of every frame received, in an SQLite file. The received
// payload is the truth (its bytes, its time in UTC milliseconds, the stations that heard it,
// when it arrived and from which source); the summaries per parameter are derived from it, kept
// up to date in the same transaction as the frames, and can be rebuilt after the decoder changes.
//
// A frame's row id is its time in milliseconds times 256 plus a number among the frames of the
// same millisecond, so the frames lie in time order and a time range is a range of row ids.
// The layout has a version (SQLite's user_version); the file is marked as this program's
// (application_id) so that no other SQLite file is ever taken for an archive and written.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "archive/aggregate.h"
#include "decode/frame_bits.h"
#include "model/duplicate_filter.h"
#include "model/telemetry_frame.h"

struct sqlite3;
struct sqlite3_stmt;

namespace orvella::archive {

inline constexpr int LayoutVersion = 1;
// Frames with equal payloads less than this apart are one frame heard by several stations.
inline constexpr std::int64_t SameFrameWindowMs = 10 * 60 * 1000;
// The lengths of the stored summaries, shortest first: ten minutes (so that a query reads raw
// frames only inside the ten minutes that a bucket edge cuts), an hour and a day.
inline constexpr std::array<std::int64_t, 3> SummarySpansMs = {600000, 3600000, 86400000};

class ArchiveError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class OpenMode { Read, Write };

// One stored frame as a query reads it.
struct StoredFrame {
    std::int64_t TimeMs = 0;
    std::span<const std::uint8_t> Payload;
    std::size_t BitLength = 0;
};

struct SourceCount {
    std::string Kind;  // "file" or "live"
    std::string Name;
    std::int64_t Frames = 0;
};

struct ArchiveInfo {
    std::int64_t Frames = 0;
    std::int64_t FirstMs = 0;
    std::int64_t LastMs = 0;
    std::vector<SourceCount> Sources;   // frames per source that delivered them first
    std::vector<SourceCount> Stations;  // frames per station that heard them (Kind empty)
    std::int64_t Bytes = 0;             // the file with its write-ahead log
    int Layout = 0;
};

class Archive {
public:
    // Opens the archive at path; with Write, creates it (and its folder) when it does not exist.
    // Throws ArchiveError naming what is wrong: not an archive, damaged, of a newer layout.
    static std::unique_ptr<Archive> Open(const std::string& path, OpenMode mode);
    ~Archive();
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;

    const std::string& Path() const { return m_path; }

    // Writing: frames are added between Begin and Commit, which stores their summaries too.
    // A second writer waits at Begin until the first commits.
    void Begin();
    void Commit();
    // The id of a source ("file", path) or station, made on first use; inside a batch.
    std::int64_t SourceId(const std::string& kind, const std::string& name);
    std::int64_t StationId(const std::string& name);
    // Adds a frame, or when it is a copy of one archived less than SameFrameWindowMs apart, adds
    // its stations to that one; returns true when the frame was new.
    bool Add(std::int64_t timeMs, std::span<const std::uint8_t> payload, std::size_t bitLength,
             const model::TelemetryFrame& decoded, std::int64_t sourceId, std::int64_t arrivedMs,
             std::span<const std::int64_t> stationIds);

    // Reading.
    // Every frame with from <= time < to, in time order.
    void ForEachFrame(std::int64_t fromMs, std::int64_t toMs,
                      const std::function<void(const StoredFrame&)>& take) const;
    // The aggregates of parameter for the stored summaries of spanMs starting in [from, to).
    void ForEachSummary(
        int parameter, std::int64_t spanMs, std::int64_t fromMs, std::int64_t toMs,
        const std::function<void(std::int64_t startMs, const Aggregate&)>& take) const;
    // The times of the first and last frame; false for an empty archive.
    bool TimeRange(std::int64_t& firstMs, std::int64_t& lastMs) const;
    ArchiveInfo Info() const;
    // The problems found: SQLite's integrity check, and summaries that disagree with the
    // frames' count. Empty when the archive is sound.
    std::vector<std::string> Check() const;
    // Derives every summary again from the frames; returns the number of frames.
    std::int64_t Rebuild();

private:
    struct Statement;
    struct Pending;

    Archive(sqlite3* db, std::string path);
    // Makes a new archive at path, which does not exist yet.
    static void CreateFile(const std::string& path);
    static std::unique_ptr<Archive> OpenConnection(const std::string& path, bool create);
    void Execute(const char* sql) const;
    sqlite3_stmt* Prepare(const char* sql) const;
    [[noreturn]] void Fail(const std::string& what) const;
    void CreateLayout();
    void Upgrade(int from);
    std::int64_t InsertFrame(std::int64_t timeMs, std::int64_t hash,
                             std::span<const std::uint8_t> payload, std::size_t bitLength,
                             std::int64_t arrivedMs, std::int64_t sourceId);
    void Summarise(std::int64_t timeMs, const model::TelemetryFrame& decoded);
    void FlushSummaries();

    sqlite3* m_db;
    std::string m_path;
    std::unique_ptr<Pending> m_pending;
};

// The bits of a stored frame as the readers had them when it was received.
void StoredBits(const StoredFrame& frame, decode::FrameBits& bits);

// Decodes a stored frame as the readers decode it when it was received.
void DecodeStored(const StoredFrame& frame, decode::FrameBits& bits,
                  model::TelemetryFrame& decoded);

// The stored form of a payload's identity: the hash of the first 204 bytes the decoder reads.
std::int64_t PayloadHash(const model::DuplicateFilter::Payload& payload);

}  // namespace orvella::archive
