#include "app/output_sink.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace orvella::app {

namespace {

std::string ErrnoText() {
    return std::strerror(errno);
}

// Permissions a newly created file gets from the process's umask.
mode_t CreationMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
}

}  // namespace

AtomicFileSink::AtomicFileSink(std::string targetPath) : m_targetPath(std::move(targetPath)) {
    std::string pattern = m_targetPath + ".XXXXXX";
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
        m_error = ErrnoText();
        return;
    }
    m_tempPath = pattern;
    struct stat existing {};
    ::fchmod(fd, ::stat(m_targetPath.c_str(), &existing) == 0 ? (existing.st_mode & 07777)
                                                              : CreationMode());
    m_file = ::fdopen(fd, "wb");
    if (m_file == nullptr) {
        m_error = ErrnoText();
        ::close(fd);
        Discard();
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
        if (std::fclose(m_file) != 0 && !m_error)
            m_error = ErrnoText();
        m_file = nullptr;
    }
    if (!m_error && std::rename(m_tempPath.c_str(), m_targetPath.c_str()) != 0)
        m_error = ErrnoText();
    if (!m_error)
        m_tempPath.clear();
    Discard();
    return m_error;
}

void AtomicFileSink::Discard() {
    if (!m_tempPath.empty())
        ::unlink(m_tempPath.c_str());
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
