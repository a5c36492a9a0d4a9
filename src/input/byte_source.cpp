/*
 * Hands a file's bytes out of one 64 KiB buffer. Open or OpenDescriptor binds a descriptor and
 * OpenBytes binds memory. Refill, which the inline Next and NextChunk call when the buffer is used
 * up, hands out read-ahead bytes before it reads the descriptor.
 */
#include "input/byte_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace orvella::input {

std::string InputName(const std::string& path) {
    return path == StandardInputName ? std::string("standard input") : path;
}

ByteSource::~ByteSource() {
    Close();
}

std::optional<std::string> ByteSource::Open(const std::string& path, const ReadAhead& ahead) {
    if (path.empty())
        return std::string("no file name given");
    auto error = OpenPath(path);
    if (!error) {
        m_ahead = ahead.Bytes;
        m_aheadIsAll = ahead.HoldsAll;
    }
    return error;
}

std::optional<std::string> ByteSource::OpenPath(const std::string& path) {
    if (path == StandardInputName)
        return OpenDescriptor(STDIN_FILENO);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::string(std::strerror(errno));
    m_ownsFd = true;
    return TakeDescriptor(fd);
}

void ByteSource::OpenBytes(std::string bytes) {
    Close();
    m_totalBytes = bytes.size();
    m_ahead = std::move(bytes);
}

std::optional<std::string> ByteSource::OpenDescriptor(int fd) {
    m_ownsFd = false;
    return TakeDescriptor(fd);
}

// Only regular files give a size, so a pipe leaves TotalBytes as it was.
std::optional<std::string> ByteSource::TakeDescriptor(int fd) {
    m_fd = fd;
    struct stat info {};
    if (::fstat(m_fd, &info) != 0) {
        const int error = errno;
        Close();
        return std::string(std::strerror(error));
    }
    if (S_ISDIR(info.st_mode)) {
        Close();
        return std::string(std::strerror(EISDIR));
    }
    if (S_ISREG(info.st_mode))
        m_totalBytes = static_cast<std::uint64_t>(info.st_size);
    return std::nullopt;
}

void ByteSource::Close() {
    if (m_fd >= 0 && m_ownsFd)
        ::close(m_fd);
    m_fd = -1;
}

bool ByteSource::Refill() {
    // The finished buffer is counted before it is cleared, so BytesRead counts from the start of
    // the file: after one full buffer it is 65536 plus the new position.
    m_consumedBefore += m_end;
    m_pos = 0;
    m_end = 0;
    if (!m_ahead.empty()) {
        // Read-ahead comes out in buffer-sized pieces: 70000 ahead bytes give refills of 65536,
        // then 4464.
        m_end = std::min(m_ahead.size(), m_buffer.size());
        std::memcpy(m_buffer.data(), m_ahead.data(), m_end);
        m_ahead.erase(0, m_end);
        ++m_refills;
        return true;
    }
    // A source from OpenBytes has no descriptor, so it ends once its bytes are used.
    if (m_fd < 0)
        return false;
    // The read-ahead held all of standard input, and another read could wait for a user.
    if (m_aheadIsAll) {
        Close();
        return false;
    }
    for (;;) {
        const ssize_t got = ::read(m_fd, m_buffer.data(), m_buffer.size());
        if (got > 0) {
            m_end = static_cast<std::size_t>(got);
            ++m_refills;
            return true;
        }
        // Interrupted reads are retried; zero bytes ends the file, and a failure keeps its reason
        // for Error().
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            m_error = std::string(std::strerror(errno));
        Close();
        return false;
    }
}

}  // namespace orvella::input
