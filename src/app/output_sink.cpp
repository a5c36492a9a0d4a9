#include "app/output_sink.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "app/interrupt_cleanup.h"

namespace orvella::app {

namespace {

// Short and fixed, so that a target name as long as the file system allows still leaves room.
constexpr std::string_view TemporaryName = ".orvella-XXXXXX";
// The kernel's own limit on the links of one path.
constexpr int MaxLinkHops = 40;
// What a replaced file keeps of its mode: never set-user-ID or set-group-ID, which would turn an
// export into a program that runs as its owner.
constexpr mode_t KeptModeBits = 01777;

std::string ErrnoText(int error = errno) {
    return std::strerror(error);
}

// Permissions a newly created file gets from the process's umask.
mode_t CreationMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The descriptor that a name of an open descriptor stands for: /dev/stdout, /dev/stderr,
// /dev/stdin, /dev/fd/N or /proc/self/fd/N. Such a name is a link to whatever the descriptor is
// open on, "pipe:[4026]" for a pipe; following it would replace a file that the shell opened for
// appending, and find no file at all for a pipe.
std::optional<int> NamedDescriptor(std::string_view path) {
    constexpr std::string_view Streams[] = {"/dev/stdin", "/dev/stdout", "/dev/stderr"};
    for (int fd = 0; fd < 3; ++fd) {
        if (path == Streams[fd])
            return fd;
    }
    for (std::string_view folder : {"/dev/fd/", "/proc/self/fd/"}) {
        if (!path.starts_with(folder))
            continue;
        const std::string_view digits = path.substr(folder.size());
        int fd = -1;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), fd);
        if (error == std::errc() && end == digits.data() + digits.size() && !digits.empty() &&
            fd >= 0)
            return fd;
    }
    return std::nullopt;
}

// The file a chain of symbolic links ends at, which need not exist yet; nothing for a loop. The
// chain stops at the name of a descriptor.
std::optional<std::string> FollowLinks(std::string path) {
    namespace fs = std::filesystem;
    for (int hop = 0; hop < MaxLinkHops; ++hop) {
        std::error_code error;
        if (NamedDescriptor(path) || !fs::is_symlink(fs::symlink_status(path, error)))
            return path;
        const fs::path target = fs::read_symlink(path, error);
        if (error)
            return path;
        path = target.is_absolute() ? target.string() : FolderOf(path) + "/" + target.string();
    }
    return std::nullopt;
}

// A descriptor connected to the stream socket at path.
int ConnectSocket(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) {
        errno = ENAMETOOLONG;
        return -1;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

// The rename is only lasting once the folder that holds the name is on disk too. A failure here
// is not reported: the new file is in place and whole, and a folder that cannot be synchronised
// (some network file systems) cannot be made to.
void SyncFolder(const std::string& path) {
    const int fd = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

AtomicFileSink::AtomicFileSink(std::string targetPath) {
    const std::optional<std::string> resolved = FollowLinks(std::move(targetPath));
    if (!resolved) {
        m_error = ErrnoText(ELOOP);
        return;
    }
    m_targetPath = *resolved;
    if (const auto fd = NamedDescriptor(m_targetPath)) {
        OpenDescriptor(*fd);
        return;
    }
    struct stat existing {};
    if (::stat(m_targetPath.c_str(), &existing) != 0 || S_ISREG(existing.st_mode)) {
        OpenTemporaryFile();
    } else if (S_ISDIR(existing.st_mode)) {
        m_error = ErrnoText(EISDIR);
    } else {
        OpenDirectly(existing.st_mode);
    }
}

void AtomicFileSink::OpenTemporaryFile() {
    std::string pattern = FolderOf(m_targetPath) + "/" + std::string(TemporaryName);
    int fd = -1;
    {
        const InterruptsHeld held;
        fd = ::mkostemp(pattern.data(), O_CLOEXEC);
        if (fd >= 0)
            RegisterTemporaryFile(pattern);
    }
    if (fd < 0) {
        m_error = ErrnoText();
        return;
    }
    m_tempPath = pattern;
    struct stat existing {};
    ::fchmod(fd, ::stat(m_targetPath.c_str(), &existing) == 0 ? (existing.st_mode & KeptModeBits)
                                                              : CreationMode());
    m_file = ::fdopen(fd, "wb");
    if (m_file == nullptr) {
        m_error = ErrnoText();
        ::close(fd);
        Discard();
    }
}

void AtomicFileSink::OpenDirectly(mode_t type) {
    const int fd = S_ISSOCK(type) ? ConnectSocket(m_targetPath)
                                  : ::open(m_targetPath.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        m_error = ErrnoText();
        return;
    }
    m_file = ::fdopen(fd, "wb");
    if (m_file == nullptr) {
        m_error = ErrnoText();
        ::close(fd);
    }
}

void AtomicFileSink::OpenDescriptor(int namedFd) {
    // A copy of the descriptor, so that closing the sink leaves it open; writes go where the
    // descriptor stands, at its end when it was opened for appending.
    const int fd = ::fcntl(namedFd, F_DUPFD_CLOEXEC, 3);
    if (fd < 0) {
        m_error = ErrnoText();
        return;
    }
    m_file = ::fdopen(fd, "wb");
    if (m_file == nullptr) {
        m_error = ErrnoText();
        ::close(fd);
    }
}

AtomicFileSink::~AtomicFileSink() {
    if (m_file != nullptr)
        std::fclose(m_file);
    m_file = nullptr;
    Discard();
}

void AtomicFileSink::Write(std::string_view text) {
    if (m_file == nullptr || m_error)
        return;
    if (std::fwrite(text.data(), 1, text.size(), m_file) != text.size())
        m_error = ErrnoText();
}

std::optional<std::string> AtomicFileSink::Commit() {
    if (m_file != nullptr) {
        if (std::fflush(m_file) != 0 && !m_error)
            m_error = ErrnoText();
        // Only a temporary file is synchronised: devices, FIFOs and sockets cannot be.
        if (!m_tempPath.empty() && ::fsync(::fileno(m_file)) != 0 && !m_error)
            m_error = ErrnoText();
        if (std::fclose(m_file) != 0 && !m_error)
            m_error = ErrnoText();
        m_file = nullptr;
    }
    if (m_error || m_tempPath.empty()) {
        Discard();
        return m_error;
    }
    {
        const InterruptsHeld held;
        if (std::rename(m_tempPath.c_str(), m_targetPath.c_str()) != 0) {
            m_error = ErrnoText();
        } else {
            UnregisterTemporaryFile();
            m_tempPath.clear();
        }
    }
    if (!m_error)
        SyncFolder(m_targetPath);
    Discard();
    return m_error;
}

void AtomicFileSink::Discard() {
    if (m_tempPath.empty())
        return;
    const InterruptsHeld held;
    ::unlink(m_tempPath.c_str());
    UnregisterTemporaryFile();
    m_tempPath.clear();
}

void StreamSink::Write(std::string_view text) {
    if (m_error)
        return;
    if (std::fwrite(text.data(), 1, text.size(), m_stream) != text.size())
        m_error = ErrnoText();
}

std::optional<std::string> StreamSink::Finish() {
    if (!m_error && std::fflush(m_stream) != 0)
        m_error = ErrnoText();
    return m_error;
}

}  // namespace orvella::app
