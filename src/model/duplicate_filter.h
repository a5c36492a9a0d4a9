#pragma once
// Tells a frame whose payload equals that of a frame already kept in the run: several stations
// receive the same frame. Payloads are found by their hash and then compared byte for byte, so a
// frame is never taken for another. Only the latest Window payloads are remembered, which bounds
// the memory of a run of any length; within the store's 10000 frames nothing is forgotten.
// The hashes live in one open-addressing table of twice the window, so that asking costs one
// look into a compact table rather than a node of a map, and forgetting frees nothing.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "model/huge_pages.h"

namespace orvella::model {

inline constexpr std::size_t PayloadLength = 204;
// Payloads remembered by a whole-archive run.
inline constexpr std::size_t ArchiveDuplicateWindow = 100000;

class DuplicateFilter {
public:
    // A payload made ready for the filter, so that asking and remembering hash it once.
    struct Payload {
        std::array<std::uint8_t, PayloadLength> Bytes{};
        std::uint16_t BitLength = 0;
        std::uint64_t Hash = 0;
    };

    explicit DuplicateFilter(std::size_t window);

    // bytes are the packed payload bits, bitLength of them (a hex log line may hold other
    // lengths than 204 bytes). Only what the decoder reads counts: the first 204 bytes.
    static Payload Prepare(std::span<const std::uint8_t> bytes, std::size_t bitLength);

    bool Contains(const Payload& payload) const;
    // Remembers the payload of a kept frame; beyond Window payloads the oldest is forgotten.
    void Remember(const Payload& payload);

    std::size_t Remembered() const { return m_remembered; }

private:
    // A place of the table: the hash of a remembered payload and its ring position plus one; 0
    // marks a free place.
    struct Entry {
        std::uint64_t Hash = 0;
        std::uint32_t PositionPlusOne = 0;
    };

    void Allocate();
    void Forget(std::size_t position);
    void Free(std::size_t place);

    std::size_t m_window;
    // Made on first use, in huge pages: a run that skips no duplicates pays nothing for them, and
    // one that does fills megabytes without a page fault for every 4 kB.
    std::unique_ptr<Payload[], HugePagesDeleter> m_payloads;  // a ring of the latest m_window
    std::size_t m_remembered = 0;
    std::size_t m_oldest = 0;
    std::unique_ptr<Entry[], HugePagesDeleter> m_table;  // linear probing from Hash & m_mask
    std::size_t m_mask = 0;
};

}  // namespace orvella::model
