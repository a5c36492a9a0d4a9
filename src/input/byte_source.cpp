#include "input/byte_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace orvella::input {

ByteSource::~ByteSource() {
    if (m_fd >= 0)
        ::close(m_fd);
}

std::optional<std::string> ByteSource::Open(const std::string& path) {
    if (path.empty())
        return std::string("no file name given");
    m_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (m_fd < 0)
        return std::string(std::strerror(errno));
    struct stat info {};
    if (::fstat(m_fd, &info) == 0) {
        if (S_ISDIR(info.st_mode)) {
            ::close(m_fd);
            m_fd = -1;
            return std::string(std::strerror(EISDIR));
        }
        if (S_ISREG(info.st_mode))
            m_totalBytes = static_cast<std::uint64_t>(info.st_size);
    }
    return std::nullopt;
}

bool ByteSource::Refill() {
    if (m_fd < 0)
        return false;
    m_consumedBefore += m_end;
    m_pos = 0;
    m_end = 0;
    for (;;) {
        const ssize_t got = ::read(m_fd, m_buffer.data(), m_buffer.size());
        if (got > 0) {
            m_end = static_cast<std::size_t>(got);
            ++m_refills;
            return true;
        }
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            m_error = std::string(std::strerror(errno));
        ::close(m_fd);
        m_fd = -1;
        return false;
    }
}

}  // namespace orvella::input
