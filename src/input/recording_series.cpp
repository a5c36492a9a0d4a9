#include "input/recording_series.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "input/timestamp.h"

namespace orvella::input {

namespace {

constexpr std::int64_t MillisecondsPerDay = 86'400'000;
// Copies of one name tried before giving up: more files begun in the same second than a station
// ever makes, yet a bound for a folder full of them.
constexpr int MostCopies = 1000;

std::int64_t UtcDay(std::int64_t milliseconds) {
    const std::int64_t day = milliseconds / MillisecondsPerDay;
    return milliseconds % MillisecondsPerDay < 0 ? day - 1 : day;
}

}  // namespace

RecordingSeries::RecordingSeries(std::string folder, std::chrono::milliseconds splitPause)
    : m_folder(std::move(folder)), m_splitPause(splitPause) {}

std::optional<std::string> RecordingSeries::PrepareFolder() const {
    std::error_code error;
    std::filesystem::create_directories(m_folder, error);
    if (error)
        return "cannot make the recording folder " + m_folder + ": " + error.message();
    if (!std::filesystem::is_directory(m_folder, error))
        return "cannot record to " + m_folder + ": not a folder";
    // A read-only file system (a service's ProtectSystem=) says so, not "no permission".
    if (::faccessat(AT_FDCWD, m_folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
        return "cannot record to " + m_folder + ": " + std::strerror(errno);
    return std::nullopt;
}

bool RecordingSeries::StartsNewFile(std::int64_t lastMs, std::int64_t receivedMs,
                                    std::chrono::milliseconds splitPause) {
    if (UtcDay(receivedMs) != UtcDay(lastMs))
        return true;
    return splitPause.count() > 0 && receivedMs - lastMs >= splitPause.count();
}

std::string RecordingSeries::FileName(std::int64_t firstFrameMs, int copy) {
    const DateTime t = UnixSecondsToDate(
        static_cast<std::uint64_t>(std::max<std::int64_t>(firstFrameMs / 1000, 0)));
    char name[64];
    const int length =
        std::snprintf(name, sizeof name, "orvella-%04lld%02d%02d-%02d%02d%02d",
                      static_cast<long long>(t.Year), t.Month, t.Day, t.Hour, t.Minute, t.Second);
    if (copy > 1)
        std::snprintf(name + length, sizeof name - static_cast<std::size_t>(length), "-%d", copy);
    return std::string(name) + ".kss";
}

RecordingSeries::Change RecordingSeries::BeforeFrame(KissRecorder& recorder,
                                                     std::int64_t receivedMs) {
    Change change;
    const bool newFile = !m_lastFrameMs || StartsNewFile(*m_lastFrameMs, receivedMs, m_splitPause);
    m_lastFrameMs = receivedMs;
    if (!newFile)
        return change;
    if (const auto error = recorder.Close())
        change.Problems.push_back("cannot close the recording " + m_currentPath + ": " + *error);
    if (const auto error = CreateFile(recorder, receivedMs)) {
        change.Problems.push_back(*error);
    } else {
        change.Started = true;
    }
    return change;
}

std::optional<std::string> RecordingSeries::CreateFile(KissRecorder& recorder,
                                                       std::int64_t firstFrameMs) {
    // Made again if it went away since: a station's next pass is recorded all the same.
    if (auto problem = PrepareFolder())
        return problem;
    for (int copy = 1; copy <= MostCopies; ++copy) {
        m_currentPath = (std::filesystem::path(m_folder) / FileName(firstFrameMs, copy)).string();
        bool taken = false;
        const auto error = recorder.Create(m_currentPath, taken);
        if (!error) {
            SyncFolder();
            return std::nullopt;
        }
        if (!taken)
            return "cannot record to " + m_currentPath + ": " + *error;
    }
    return "cannot record to " + m_currentPath + ": " + std::to_string(MostCopies) +
           " files of that second exist already";
}

// The new file's name reaches the disk with its first frames: a crash must not leave frames
// synced into a file that no folder lists. Once per file, so its cost does not matter.
void RecordingSeries::SyncFolder() const {
    const int fd = ::open(m_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace orvella::input
