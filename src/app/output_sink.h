#pragma once
// Where an export's text goes. A file is written beside its target under a short temporary name,
// flushed to disk and renamed into place only when every byte was written, so a failure, a signal
// or a power cut never leaves a half-written file under the target's name and never destroys the
// file that was there. A target that is a symbolic link replaces the file the link points to; a
// target that is a device, a FIFO or a socket is written directly, as such a file cannot be
// replaced. A replaced file keeps its permission bits, except set-user-ID and set-group-ID. The
// names of open descriptors (/dev/stdout, /dev/stderr, /dev/fd/N, /proc/self/fd/N) are written
// through the descriptor as it is, never replaced: "-o /dev/stdout >> log" appends to the log.

#include <sys/types.h>

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace orvella::app {

class OutputSink {
public:
    virtual ~OutputSink() = default;
    virtual void Write(std::string_view text) = 0;
};

class AtomicFileSink : public OutputSink {
public:
    explicit AtomicFileSink(std::string targetPath);
    ~AtomicFileSink() override;
    AtomicFileSink(const AtomicFileSink&) = delete;
    AtomicFileSink& operator=(const AtomicFileSink&) = delete;

    // The reason the file cannot be created, if it cannot.
    const std::optional<std::string>& OpenError() const { return m_error; }

    void Write(std::string_view text) override;

    // Flushes, closes and renames into place; returns the reason of the first failure.
    std::optional<std::string> Commit();

private:
    void OpenTemporaryFile();
    void OpenDirectly(mode_t type);
    void OpenDescriptor(int namedFd);
    void Discard();

    std::string m_targetPath;  // the file written: the target with its symbolic links followed
    std::string m_tempPath;    // empty when the target is written directly
    std::FILE* m_file = nullptr;
    std::optional<std::string> m_error;
};

class StreamSink : public OutputSink {
public:
    explicit StreamSink(std::FILE* stream) : m_stream(stream) {}
    void Write(std::string_view text) override;
    // The reason the first failing write failed, after a final flush.
    std::optional<std::string> Finish();

private:
    std::FILE* m_stream;
    std::optional<std::string> m_error;
};

}  // namespace orvella::app
