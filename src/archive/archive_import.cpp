/*
 * Streams input files through the loader into the archive. ImportObserver hears each file start
 * and closes the open batch before ArchiveSink switches to that file's source name and station
 * table. The loader then hands ArchiveSink each frame's raw payload followed by its decoded form,
 * and Take stores the pair with Archive::Add. Take opens a batch on the first stored frame and
 * commits it by frame count or elapsed time. Import commits whatever batch is left when the loader
 * returns and reports the counts the sink kept.
 */
#include "archive/archive_import.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <unordered_map>

#include "archive/archive_time.h"

#include "input/byte_source.h"
#include "input/timestamp.h"
#include "model/app_state.h"

namespace orvella::archive {

namespace {

using StationsByTime = std::unordered_map<std::string, std::vector<std::string>>;

// A network session's recording keeps beside CAPTURE.kss the stations that heard each frame,
// CAPTURE.stations.csv: "slot;time;stations", the time in ISO 8601 UTC with milliseconds and the
// stations separated by commas. Empty when there is no such file.
StationsByTime ReadStationsBeside(const std::string& capture) {
    // Only KISS captures have a stations file beside them; for any other format the map stays
    // empty and frames get no stations.
    StationsByTime stations;
    if (input::FormatForPath(capture) != input::InputFormat::Kiss)
        return stations;
    // Drops the last four characters of the path, so CAPTURE.kss is paired with
    // CAPTURE.stations.csv; a missing file just yields no lines.
    std::ifstream file(capture.substr(0, capture.size() - 4) + ".stations.csv");
    std::string line;
    while (std::getline(file, line)) {
        const auto first = line.find(';');
        // When there is no first ';', searching from npos gives npos again, so the line is skipped
        // by the next test.
        const auto second = line.find(';', first == std::string::npos ? first : first + 1);
        if (first == std::string::npos || second == std::string::npos)
            continue;
        // The key is the time field as written; lines repeating a time append their names to the
        // same list.
        std::vector<std::string>& names = stations[line.substr(first + 1, second - first - 1)];
        std::size_t at = second + 1;
        while (at < line.size()) {
            // The last name ends at the line's end; empty names from doubled or trailing commas
            // fail the length test and are skipped.
            const auto comma = std::min(line.find(',', at), line.size());
            if (comma > at)
                names.push_back(line.substr(at, comma - at));
            at = comma + 1;
        }
    }
    return stations;
}

// Takes each frame's payload, then its decoded form, and stores both as one frame.
class ArchiveSink final : public model::FrameSink, public model::RawFrameSink {
public:
    ArchiveSink(Archive& archive, const ImportRequest& request)
        : m_archive(archive), m_request(request) {}

    void TakeRaw(std::span<const std::uint8_t> payload, std::size_t bitLength) override {
        // The payload is copied because Take, which stores it, runs after TakeRaw has returned.
        m_payload.assign(payload.begin(), payload.end());
        m_bitLength = bitLength;
    }

    void Take(const model::TelemetryFrame& frame) override {
        ++m_counts.Read;
        std::optional<std::int64_t> timeMs = input::TimestampMilliseconds(frame.Timestamp);
        if (!timeMs && m_request.StampNow) {
            // Stamped times are kept strictly increasing: if Now gives 5000 twice, the two frames
            // get 5000 and 5001.
            m_stampMs = std::max(m_request.Now(), m_stampMs + 1);
            timeMs = m_stampMs;
        }
        // A frame with no time is counted and dropped before any batch is opened, so it leaves
        // nothing in the archive.
        if (!timeMs) {
            ++m_counts.WithoutTime;
            return;
        }
        OpenBatch();
        StationIds(*timeMs);
        const bool added = m_archive.Add(*timeMs, m_payload, m_bitLength, frame, m_sourceId,
                                         m_arrivedMs, m_stationIds);
        ++(added ? m_counts.Added : m_counts.Merged);
        // The time limit is checked only when a frame arrives, so a quiet batch stays open until
        // the next frame, the next file or the end of Import.
        if (++m_inBatch >= m_request.BatchFrames ||
            m_request.Now() - m_batchStartMs >= m_request.BatchMs)
            CloseBatch();
    }

    void StartFile(const std::string& path) {
        std::error_code error;
        const auto absolute = std::filesystem::absolute(path, error);
        // Standard input gets its display name; other paths become absolute and normalised so one
        // file named from different folders maps to one source, and the path as given is kept when
        // that fails.
        m_sourceName = path == input::StandardInputName ? input::InputName(path)
                       : error                          ? path
                                                        : absolute.lexically_normal().string();
        // Reset so the new file cannot reuse the previous file's id; OpenBatch makes the new one
        // with the next batch.
        m_sourceId = -1;
        m_stations = ReadStationsBeside(path);
    }

    void CloseBatch() {
        if (!m_open)
            return;
        m_archive.Commit();
        m_open = false;
    }

    const ImportCounts& Counts() const { return m_counts; }

private:
    // The ids of the stations that heard the frame of timeMs, as the file beside the capture
    // names them.
    void StationIds(std::int64_t timeMs) {
        m_stationIds.clear();
        if (m_stations.empty())
            return;
        // The station file's time must match IsoMilliseconds' form exactly, such as
        // 2026-12-13T10:00:00.000Z; any other spelling finds no stations.
        const auto found = m_stations.find(IsoMilliseconds(timeMs));
        if (found == m_stations.end())
            return;
        for (const std::string& name : found->second)
            m_stationIds.push_back(m_archive.StationId(name));
    }

    void OpenBatch() {
        if (m_open)
            return;
        m_archive.Begin();
        m_open = true;
        m_inBatch = 0;
        // Every frame of one batch shares this arrival time.
        m_batchStartMs = m_arrivedMs = m_request.Now();
        // The source's id is made in the batch of its first frame: a file without frames
        // leaves no source behind.
        m_sourceId = m_archive.SourceId("file", m_sourceName);
    }

    Archive& m_archive;
    const ImportRequest& m_request;
    std::vector<std::uint8_t> m_payload;
    std::size_t m_bitLength = 0;
    ImportCounts m_counts;
    std::string m_sourceName;
    std::int64_t m_sourceId = -1;
    bool m_open = false;
    std::int64_t m_inBatch = 0;
    std::int64_t m_batchStartMs = 0;
    std::int64_t m_arrivedMs = 0;
    std::int64_t m_stampMs = 0;
    StationsByTime m_stations;
    std::vector<std::int64_t> m_stationIds;
};

// Follows the files for the progress and the source of each frame.
class ImportObserver final : public input::LoadObserver {
public:
    ImportObserver(ArchiveSink& sink, const ImportRequest& request)
        : m_sink(sink), m_request(request) {
        for (const input::InputFile& file : request.Files) {
            std::error_code error;
            const auto size = std::filesystem::file_size(file.Path, error);
            // Files whose size cannot be read add nothing, so the total can fall short of the
            // bytes actually read.
            m_totalBytes += error ? 0 : size;
        }
    }
    void FileStarted(const std::string& path) override {
        // The previous file counts as done by its last reported bytes read.
        m_doneBytes += m_fileBytes;
        m_fileBytes = 0;
        m_sink.CloseBatch();  // each batch has one source
        // Called only after the close, so frames of the old file are committed under the old
        // source before the name changes.
        m_sink.StartFile(path);
    }
    void Progress(std::uint64_t bytesRead, std::uint64_t) override {
        m_fileBytes = bytesRead;
        if (m_request.Progress)
            m_request.Progress(m_doneBytes + bytesRead, m_totalBytes, m_sink.Counts().Read);
    }

private:
    ArchiveSink& m_sink;
    const ImportRequest& m_request;
    std::uint64_t m_totalBytes = 0;
    std::uint64_t m_doneBytes = 0;
    std::uint64_t m_fileBytes = 0;
};

}  // namespace

ImportResult Import(Archive& archive, const ImportRequest& request) {
    ArchiveSink sink(archive, request);
    ImportObserver observer(sink, request);
    // Both sink pointers go to one object, which pairs each raw payload with the decoded frame
    // that follows it.
    auto state = std::make_unique<model::AppState>();
    state->Sink = &sink;
    state->Raw = &sink;
    ImportResult result;
    result.Run = input::LoadRun(*state, request.Files, observer);
    // Commits the last, possibly partial batch; without it the frames since the previous commit
    // would stay uncommitted.
    sink.CloseBatch();
    result.Counts = sink.Counts();
    return result;
}

}  // namespace orvella::archive
