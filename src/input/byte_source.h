#pragma once
// Buffered, streaming reading of one input file, so that a reader holds no more than one frame or
// line of it in memory whatever the file's size.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace orvella::input {

// The file name that stands for standard input, as in most command-line tools; a file of that
// name is reached as "./-".
inline constexpr std::string_view StandardInputName = "-";

// How messages name path: "standard input" for StandardInputName, else the path itself.
std::string InputName(const std::string& path);

// Bytes already taken from an input that cannot be read twice (standard input from a pipe) to
// tell its format; its reader reads them first.
struct ReadAhead {
    std::string Bytes;
    bool HoldsAll = false;  // the input ended within them: reading again could wait for a user
};

class ByteSource {
public:
    ByteSource() = default;
    ByteSource(const ByteSource&) = delete;
    ByteSource& operator=(const ByteSource&) = delete;
    ~ByteSource();

    // Opens path for reading, or standard input for StandardInputName; on failure returns the
    // reason (folders are refused). The bytes of ahead come first.
    std::optional<std::string> Open(const std::string& path, const ReadAhead& ahead = {});
    // Reads bytes held in memory.
    void OpenBytes(std::string bytes);
    // Reads fd, which stays open (standard input, a pipe handed over by the caller).
    std::optional<std::string> OpenDescriptor(int fd);

    // The next byte, or -1 at the end of the file (a read error also ends it; see Error()).
    int Next() {
        if (m_pos == m_end && !Refill())
            return -1;
        return m_buffer[m_pos++];
    }

    // The bytes not yet taken, up to the end of the buffer; empty at the end of the file.
    std::span<const std::uint8_t> NextChunk() {
        if (m_pos == m_end && !Refill())
            return {};
        const std::span<const std::uint8_t> chunk(m_buffer.data() + m_pos, m_end - m_pos);
        m_pos = m_end;
        return chunk;
    }

    std::uint64_t BytesRead() const { return m_consumedBefore + m_pos; }
    std::uint64_t TotalBytes() const { return m_totalBytes; }
    // Whether the file ended early because reading failed, and why.
    const std::optional<std::string>& Error() const { return m_error; }
    // Counts refills, so a reader can report progress without asking on every byte.
    std::uint64_t RefillCount() const { return m_refills; }

private:
    bool Refill();

    std::optional<std::string> OpenPath(const std::string& path);
    std::optional<std::string> TakeDescriptor(int fd);
    void Close();

    std::string m_ahead;  // bytes read before opening, handed out first
    bool m_aheadIsAll = false;

    int m_fd = -1;
    bool m_ownsFd = false;
    std::array<std::uint8_t, 1 << 16> m_buffer{};
    std::size_t m_pos = 0;
    std::size_t m_end = 0;
    std::uint64_t m_consumedBefore = 0;
    std::uint64_t m_totalBytes = 0;
    std::uint64_t m_refills = 0;
    std::optional<std::string> m_error;
};

}  // namespace orvella::input
