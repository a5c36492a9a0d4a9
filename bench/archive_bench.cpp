// The mission archive's speed: importing a capture (summaries included), and queries on a made
// archive of one frame every 6 s: one year in 1000 buckets for one parameter, and one day's raw
// frames. Not a test: it prints the figures for bench/README.md.
//
//   bench-archive FOLDER [FRAMES]   (FOLDER on tmpfs; FRAMES of the made archive, default 1000000)

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "archive/archive_import.h"
#include "archive/archive_time.h"
#include "archive/bucket_query.h"
#include "decode/frame_decoder.h"
#include "decode/frame_layouts.h"
#include "make_samples/downlink.h"
#include "make_samples/sample_files.h"

namespace {

namespace fs = std::filesystem;
using namespace orvella;

// Size of the capture that MeasureImport writes and then imports; the same count is printed in its
// result line.
constexpr std::int64_t CaptureFrames = 200000;
// The made archive stamps frame i at startMs + i * 6000, so the default 1000000 frames cover
// 5999994000 ms, about 69 days.
constexpr std::int64_t FrameIntervalMs = 6000;
// 24 * 60 * 60 * 1000.
constexpr std::int64_t DayMs = 86400000;
// Parameter index that both queries use: the bucket query reads it, and the raw-day query counts
// the frames that carry it.
constexpr int MainBusVolt = 15;

// CPU time of the process (user and system), in seconds: the shared machine's wall time says
// more about the other programs on it than about this one.
double CpuSeconds() {
    // CLOCK_PROCESS_CPUTIME_ID counts the CPU time of every thread of this process, so work on
    // threads other than the main one is included.
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

double Since(double start) {
    return CpuSeconds() - start;
}

// Also removes SQLite's -wal and -shm companion files, so a leftover write-ahead log from an
// earlier run cannot carry into the new file; a path that does not exist is not an error.
void Remove(const std::string& path) {
    for (const char* suffix : {"", "-wal", "-shm"})
        fs::remove(path + suffix);
}

// Wall-clock milliseconds since the epoch, handed to the import as a function through request.Now.
std::int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

void MeasureImport(const fs::path& folder) {
    const std::string capture = (folder / "capture.kss").string();
    make_samples::DownlinkSettings settings;
    settings.TelemetryFrames = CaptureFrames;
    // false asks for KISS rather than a hex log, which matches the InputFormat::Kiss that the
    // import is given below; a returned problem ends the measurement before anything is timed.
    if (const auto problem = make_samples::WriteCaptureFile(capture, settings, false)) {
        std::fprintf(stderr, "%s\n", problem->c_str());
        return;
    }
    const std::string path = (folder / "import.sqlite").string();
    // Clears any archive left from an earlier run, so the import writes into a new file.
    Remove(path);
    auto archive = archive::Archive::Open(path, archive::OpenMode::Write);
    archive::ImportRequest request;
    request.Files = {{capture, input::InputFormat::Kiss, {}}};
    request.Now = NowMs;
    // Only Import is timed; writing the capture and opening the archive come before the clock
    // starts.
    const double start = CpuSeconds();
    const archive::ImportResult result = archive::Import(*archive, request);
    const double seconds = Since(start);
    // The rate is frames read divided by CPU seconds: for example, 200000 frames read in 0.5 s
    // prints 400000 frames/s.
    std::printf("import of a %lld-frame capture: %.0f frames/s of CPU time (%.2f s), %lld added\n",
                static_cast<long long>(CaptureFrames),
                static_cast<double>(result.Counts.Read) / seconds, seconds,
                static_cast<long long>(result.Counts.Added));
    // Closes the archive before its files are removed.
    archive.reset();
    Remove(path);
    fs::remove(capture);
}

// One frame every 6 s from 2025-01-01 on, in batches as an import makes them.
void MakeArchive(const std::string& path, std::int64_t frames, std::int64_t startMs) {
    // Builds the archive frame by frame: each generated payload is decoded and then stored with a
    // synthetic time, so the archive holds both the raw bytes and the decoded values.
    auto archive = archive::Archive::Open(path, archive::OpenMode::Write);
    make_samples::DownlinkSettings settings;
    settings.TelemetryFrames = frames;
    make_samples::Downlink downlink(settings);
    make_samples::ReceivedFrame frame{};
    decode::FrameBits bits;
    model::TelemetryFrame decoded;
    const double start = CpuSeconds();
    archive->Begin();
    const std::int64_t source = archive->SourceId("file", "made");
    for (std::int64_t i = 0; downlink.Next(frame); ++i) {
        // AppendBytes appends, so the bits must be cleared first or each frame would run on after
        // the previous one.
        bits.Clear();
        bits.AppendBytes(frame.Bytes);
        decode::DecodeFrameInto(decoded, bits);
        // For example, i = 10 gives startMs + 60000, one minute after the first frame; the same
        // time goes into both time arguments of Add.
        const std::int64_t time = startMs + i * FrameIntervalMs;
        archive->Add(time, frame.Bytes, frame.Bytes.size() * 8, decoded, source, time, {});
        // Commits every 20000 frames, so a million frames go in as 50 transactions; the last,
        // possibly partial, batch is committed after the loop.
        if ((i + 1) % 20000 == 0) {
            archive->Commit();
            archive->Begin();
        }
    }
    archive->Commit();
    std::printf("made archive: %lld frames in %.1f s of CPU time\n", static_cast<long long>(frames),
                Since(start));
}

// Runs the work 7 times and returns the element at index 3 of the sorted times, which is the
// median, so one slow run does not move the figure.
template <typename Work>
double MedianMs(Work work) {
    std::vector<double> times;
    for (int run = 0; run < 7; ++run) {
        const double start = CpuSeconds();
        work();
        times.push_back(Since(start) * 1000);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void MeasureQueries(const fs::path& folder, std::int64_t frames) {
    const std::string path = (folder / "made.sqlite").string();
    // The frames of the made archive are stamped from this time on; the optional is dereferenced
    // without a check.
    const std::int64_t startMs = *archive::ParseQueryTime("2025-01-01", 0);
    // An existing made.sqlite is reused as it is, whatever FRAMES says; only a missing file is
    // built.
    if (!fs::exists(path))
        MakeArchive(path, frames, startMs);
    auto archive = archive::Archive::Open(path, archive::OpenMode::Read);
    const archive::ArchiveInfo info = archive->Info();
    std::printf("made archive: %lld frames, %lld bytes (%lld per frame)\n",
                static_cast<long long>(info.Frames), static_cast<long long>(info.Bytes),
                static_cast<long long>(info.Bytes / std::max<std::int64_t>(info.Frames, 1)));
    // A year, or the whole archive when it is shorter, with edges inside hours.
    const std::int64_t yearMs = std::min<std::int64_t>(365 * DayMs, info.LastMs - info.FirstMs);
    // Both ends sit 1234567 ms inside the span, so when yearMs is the whole span, to works out to
    // LastMs - 1234567.
    const std::int64_t from = info.FirstMs + 1234567;
    const std::int64_t to = from + yearMs - 2 * 1234567;
    std::int64_t buckets = 0;
    // The BucketQuery and the edges are built inside the timed work, so their setup counts in
    // every run.
    const double queryMs = MedianMs([&] {
        archive::BucketQuery query(*archive, MainBusVolt, from, to);
        const auto edges = archive::BucketEdges(from, to, 1000);
        buckets = 0;
        // n edges bound n-1 buckets; buckets counts the ones that hold at least one value.
        for (std::size_t i = 0; i + 1 < edges.size(); ++i)
            buckets += query.Range(edges[i], edges[i + 1]).Count > 0 ? 1 : 0;
    });
    std::printf(
        "query of %.0f days in 1000 buckets: %.1f ms of CPU time (median of 7; %lld buckets)\n",
        static_cast<double>(to - from) / DayMs, queryMs, static_cast<long long>(buckets));
    std::int64_t values = 0;
    // Starts 100 days in when that still falls before to, and otherwise at from: with the default
    // 69-day archive it is from.
    const std::int64_t dayFrom = from + 100 * DayMs > to ? from : from + 100 * DayMs;
    const double rawMs = MedianMs([&] {
        decode::FrameBits bits;
        model::TelemetryFrame decoded;
        values = 0;
        // At one frame every 6 s, a day holds 86400000 / 6000 = 14400 frames, each decoded again
        // from its stored bytes.
        archive->ForEachFrame(dayFrom, dayFrom + DayMs, [&](const archive::StoredFrame& frame) {
            archive::DecodeStored(frame, bits, decoded);
            values += decode::FrameCarries(decoded, MainBusVolt) ? 1 : 0;
        });
    });
    std::printf("one day --raw: %.1f ms of CPU time (median of 7; %lld values)\n", rawMs,
                static_cast<long long>(values));
}

}  // namespace

int main(int argc, char** argv) {
    // Exits with status 2 when no folder is given.
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench-archive FOLDER [FRAMES]\n");
        return 2;
    }
    const fs::path folder = argv[1];
    fs::create_directories(folder);
    // std::stoll throws on a FRAMES argument that is not a number, and nothing catches it here.
    const std::int64_t frames = argc > 2 ? std::stoll(argv[2]) : 1000000;
    // Import runs first and removes its own files; the query step then opens or makes made.sqlite,
    // which is kept.
    MeasureImport(folder);
    MeasureQueries(folder, frames);
    return 0;
}
