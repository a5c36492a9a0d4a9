#pragma once
// Tells a frame whose payload equals that of a frame already kept in the run: several stations
// receive the same frame. Payloads are found by their hash and then compared byte for byte, so a
// frame is never taken for another. Only the latest Window payloads are remembered, which bounds
// the memory of a run of any length; within the store's 10000 frames nothing is forgotten.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

namespace orvella::model {

inline constexpr std::size_t PayloadLength = 204;
// Payloads remembered by a whole-archive run.
inline constexpr std::size_t ArchiveDuplicateWindow = 100000;

class DuplicateFilter {
public:
    explicit DuplicateFilter(std::size_t window);

    // bytes are the packed payload bits, bitLength of them (a hex log line may hold other
    // lengths than 204 bytes). Only what the decoder reads counts: the first 204 bytes.
    bool Contains(std::span<const std::uint8_t> bytes, std::size_t bitLength) const;
    // Remembers the payload of a kept frame; beyond Window payloads the oldest is forgotten.
    void Remember(std::span<const std::uint8_t> bytes, std::size_t bitLength);

    std::size_t Remembered() const { return m_keys.size(); }

private:
    struct Key {
        std::array<std::uint8_t, PayloadLength> Bytes{};
        std::uint16_t BitLength = 0;
        bool operator==(const Key&) const = default;
    };
    static Key MakeKey(std::span<const std::uint8_t> bytes, std::size_t bitLength);
    static std::uint64_t Hash(const Key& key);
    void Forget(std::size_t position);

    std::size_t m_window;
    std::vector<Key> m_keys;  // a ring of the latest payloads once it holds m_window of them
    std::size_t m_oldest = 0;
    std::unordered_multimap<std::uint64_t, std::uint32_t> m_positions;  // hash -> ring position
};

}  // namespace orvella::model
