#pragma once
// A recording of received frames as a KISS capture, in the layout that gr-satellites writes with
// --kiss_out, so that this program and other tools read it: before each frame a time-stamp record
// (the byte 09 and 8 bytes of milliseconds since 1970 UTC, big-endian), both escaped and each
// between its own FENDs. Frames are appended; an existing capture is never overwritten.
//
// Durability: Flush() hands the collected frames to the kernel with one write(), so a crash of
// the program loses nothing flushed. fdatasync() takes milliseconds (6 ms on the development
// machine), far too slow for every frame of a replay, so the data reach the disk at most
// SyncInterval after they were flushed: the caller calls Sync() when SyncDue() says so, and at
// a TNC's pace of a few frames per second every frame is synced as it is flushed.

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace orvella::input {

class KissRecorder {
public:
    static constexpr std::chrono::milliseconds SyncInterval{200};

    KissRecorder() = default;
    KissRecorder(const KissRecorder&) = delete;
    KissRecorder& operator=(const KissRecorder&) = delete;
    ~KissRecorder();

    // Whether Open(path) would succeed, without creating anything: the file exists and may be
    // written, or its folder exists and a file may be made in it; else the reason. A FIFO is
    // refused: its reader would hold up reception, and opening it waits for a reader.
    static std::optional<std::string> Check(const std::string& path);
    // Opens path for appending, creating the file (not its folder); returns the reason it cannot.
    // Never waits: a FIFO that appeared at path is refused as Check refuses it.
    std::optional<std::string> Open(const std::string& path);
    // Creates path, which must not exist yet: a file of the same name is never appended to.
    // Returns the reason it cannot; taken tells whether the name was the reason.
    std::optional<std::string> Create(const std::string& path, bool& taken);
    bool IsOpen() const { return m_fd >= 0; }

    // Collects one frame behind the record of its time stamp. A time stamp in the binary
    // records' text form becomes a binary record; any other text is written as a text record
    // (09 and the text), which gives the same time stamp when read back.
    void Add(std::span<const std::uint8_t> frame, std::string_view timestamp);
    // Writes what Add collected. On the first failure the recording is closed, the reason
    // returned, and later frames are dropped.
    std::optional<std::string> Flush();
    // Whether flushed data have waited SyncInterval or longer without reaching the disk.
    bool SyncPending() const { return m_unsynced; }
    bool SyncDue() const;
    // Puts the flushed data on the disk, and notices a recording whose file was deleted.
    std::optional<std::string> Sync();
    // Flushes, syncs and closes; returns the reason of a failure.
    std::optional<std::string> Close();

private:
    // Opens path without waiting; error holds errno when open() failed.
    std::optional<std::string> OpenWith(const std::string& path, int flags, int& error);
    void AddEscaped(std::span<const std::uint8_t> bytes);
    std::optional<std::string> Fail(std::string reason);

    int m_fd = -1;
    std::vector<std::uint8_t> m_pending;
    bool m_unsynced = false;
    std::chrono::steady_clock::time_point m_lastSync{};
};

}  // namespace orvella::input
