/*
 * Collects frames with their time-stamp records, KISS-escaped, in one buffer (m_pending), and
 * writes that buffer to a file descriptor on Flush. Check tests a path without touching it. Open
 * or Create then opens the path: both go through OpenWith, which refuses a FIFO. Add appends to
 * the buffer while a file is open. Sync is called on the caller's schedule to bring flushed data
 * to the disk. Fail is shared by every failure path: it closes the descriptor and drops what was
 * pending, so later Adds do nothing. Close flushes and syncs before closing.
 */
#include "input/kiss_recorder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include "input/kiss_deframer.h"
#include "input/kiss_reader.h"
#include "input/timestamp.h"

namespace orvella::input {

// Any error reported by Close is lost here; a caller that needs it calls Close itself first.
KissRecorder::~KissRecorder() {
    Close();
}

namespace {

constexpr const char* FifoRefusal = "a FIFO (named pipe) cannot hold a recording; give a file";

// Tests access with the effective user and group IDs (AT_EACCESS), the ones the later open() uses;
// returns errno's text on refusal.
std::optional<std::string> AccessProblem(const std::string& path, int mode) {
    if (::faccessat(AT_FDCWD, path.c_str(), mode, AT_EACCESS) == 0)
        return std::nullopt;
    return std::string(std::strerror(errno));
}

}  // namespace

std::optional<std::string> KissRecorder::Check(const std::string& path) {
    if (path.empty())
        return std::string("no file name given");
    // When stat fails, info is left unread; errno tells whether the path merely does not exist
    // yet.
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) {
        if (S_ISFIFO(info.st_mode))
            return std::string(FifoRefusal);
        if (S_ISDIR(info.st_mode))
            return std::string(std::strerror(EISDIR));
        return AccessProblem(path, W_OK);
    }
    if (errno != ENOENT)
        return std::string(std::strerror(errno));
    // The folder the file would be created in: "x.kss" gives ".", "a/x.kss" gives "a", and
    // "/x.kss" gives "/" (slash 0 raised to 1). Creating an entry needs both write and search
    // permission on it.
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos
                                   ? std::string(".")
                                   : path.substr(0, std::max<std::size_t>(slash, 1));
    return AccessProblem(folder, W_OK | X_OK);
}

std::optional<std::string> KissRecorder::Open(const std::string& path) {
    Close();
    if (path.empty())
        return std::string("no file name given");
    if (const auto problem = Check(path))
        return problem;
    int error = 0;
    return OpenWith(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, error);
}

std::optional<std::string> KissRecorder::Create(const std::string& path, bool& taken) {
    Close();
    taken = false;
    if (path.empty())
        return std::string("no file name given");
    int error = 0;
    // O_EXCL makes the existence test and the creation one step, so a file that appears meanwhile
    // is reported as EEXIST rather than appended to.
    auto problem = OpenWith(path, O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC, error);
    taken = error == EEXIST;
    return problem;
}

std::optional<std::string> KissRecorder::OpenWith(const std::string& path, int flags, int& error) {
    // O_NONBLOCK: a FIFO put there since the check would otherwise wait for a reader, deaf to
    // signals; it is refused below.
    const int fd = ::open(path.c_str(), flags | O_NONBLOCK, 0644);
    if (fd < 0) {
        error = errno;
        return std::string(std::strerror(error));
    }
    struct stat info {};
    // If fstat fails, the descriptor is kept as if it were no FIFO.
    if (::fstat(fd, &info) == 0 && S_ISFIFO(info.st_mode)) {
        ::close(fd);
        return std::string(FifoRefusal);
    }
    // A device such as a serial line is written as a file is: every byte, waiting if need be.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    m_fd = fd;
    // Starts the sync interval at opening, so the first SyncDue counts from here.
    m_lastSync = std::chrono::steady_clock::now();
    return std::nullopt;
}

namespace {

// The first FEND or FESC at or after from, or end; next holds where each was found last.
const std::uint8_t* NextSpecial(const std::uint8_t* from, const std::uint8_t* end,
                                std::array<const std::uint8_t*, 2>& next) {
    for (std::size_t i = 0; i < next.size(); ++i) {
        // A cached position is reused while it still lies at or after from; only a passed one is
        // searched again. This keeps each byte scanned at most once per kind.
        if (next[i] == nullptr || next[i] < from) {
            const auto* found = static_cast<const std::uint8_t*>(
                std::memchr(from, i == 0 ? Fend : Fesc, static_cast<std::size_t>(end - from)));
            next[i] = found != nullptr ? found : end;
        }
    }
    return std::min(next[0], next[1]);
}

}  // namespace

void KissRecorder::AddEscaped(std::span<const std::uint8_t> bytes) {
    // Room for every byte escaped, written at a pointer; the runs between the bytes to escape,
    // nearly the whole frame, are found with memchr and copied whole. Where each byte was found
    // last is kept, so a frame full of them is still read once.
    const std::size_t start = m_pending.size();
    // Worst case: every byte escaped to two, plus the two FENDs. For 3 bytes this reserves 8. The
    // vector is shrunk to what was written at the end.
    m_pending.resize(start + 2 * bytes.size() + 2);
    std::uint8_t* out = m_pending.data() + start;
    *out++ = Fend;
    const std::uint8_t* from = bytes.data();
    const std::uint8_t* const end = from + bytes.size();
    std::array<const std::uint8_t*, 2> next{nullptr, nullptr};
    while (from < end) {
        const std::uint8_t* special = NextSpecial(from, end, next);
        // The ordinary run before the special byte is copied whole. When no special byte is left,
        // special is end and this copies the tail.
        std::memcpy(out, from, static_cast<std::size_t>(special - from));
        out += special - from;
        if (special == end)
            break;
        *out++ = Fesc;
        *out++ = *special == Fend ? Tfend : Tfesc;
        from = special + 1;
    }
    *out++ = Fend;
    m_pending.resize(static_cast<std::size_t>(out - m_pending.data()));
}

void KissRecorder::Add(std::span<const std::uint8_t> frame, std::string_view timestamp) {
    if (!IsOpen())
        return;
    // The first byte is the record kind; the eight that follow are filled below, big-endian. With
    // shift 56 for i 0, the most significant byte comes first.
    std::uint8_t record[1 + 8] = {TimestampRecordKind};
    if (const auto milliseconds = ParseBinaryTimestamp(timestamp)) {
        for (int i = 0; i < 8; ++i)
            record[1 + i] = static_cast<std::uint8_t>(*milliseconds >> (56 - 8 * i));
        AddEscaped(record);
    } else {
        // A text time stamp goes out as the kind byte followed by the raw text, escaped like any
        // frame.
        std::vector<std::uint8_t> text{TimestampRecordKind};
        text.insert(text.end(), timestamp.begin(), timestamp.end());
        AddEscaped(text);
    }
    AddEscaped(frame);
}

std::optional<std::string> KissRecorder::Fail(std::string reason) {
    ::close(m_fd);
    m_fd = -1;
    m_pending.clear();
    m_unsynced = false;
    return reason;
}

std::optional<std::string> KissRecorder::Flush() {
    if (!IsOpen() || m_pending.empty())
        return std::nullopt;
    std::size_t written = 0;
    while (written < m_pending.size()) {
        // Loops because write() may take only part of the buffer. An interrupted call is retried.
        // A return of 0 is treated as EIO, since no progress would be made.
        const ssize_t got = ::write(m_fd, m_pending.data() + written, m_pending.size() - written);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return Fail(std::strerror(got < 0 ? errno : EIO));
        written += static_cast<std::size_t>(got);
    }
    m_pending.clear();
    // Marks data handed to the kernel but not yet synced; SyncDue then measures its age.
    m_unsynced = true;
    return std::nullopt;
}

bool KissRecorder::SyncDue() const {
    return m_unsynced && std::chrono::steady_clock::now() - m_lastSync >= SyncInterval;
}

std::optional<std::string> KissRecorder::Sync() {
    if (!IsOpen())
        return std::nullopt;
    // The clock restarts and the flag clears before fdatasync, so a failed sync is reported once
    // through Fail and not retried.
    m_lastSync = std::chrono::steady_clock::now();
    m_unsynced = false;
    if (::fdatasync(m_fd) != 0 && errno != EINVAL)  // EINVAL: a device or pipe, nothing to sync
        return Fail(std::strerror(errno));
    struct stat info {};
    // A regular file with no links left was unlinked while open. Writes would still succeed but
    // land nowhere reachable, so the recording stops.
    if (::fstat(m_fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_nlink == 0)
        return Fail("the file was deleted (or its folder); nothing more is recorded");
    return std::nullopt;
}

std::optional<std::string> KissRecorder::Close() {
    if (!IsOpen())
        return std::nullopt;
    if (auto error = Flush())
        return error;
    if (auto error = Sync())
        return error;
    const int fd = m_fd;
    // Marked closed before close() is called, so the descriptor is given up even when close()
    // reports an error.
    m_fd = -1;
    if (::close(fd) != 0)
        return std::string(std::strerror(errno));
    return std::nullopt;
}

}  // namespace orvella::input
