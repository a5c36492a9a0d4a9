#include "model/duplicate_filter.h"

#include <algorithm>
#include <functional>
#include <string_view>

namespace orvella::model {

DuplicateFilter::DuplicateFilter(std::size_t window) : m_window(std::max<std::size_t>(window, 1)) {}

DuplicateFilter::Key DuplicateFilter::MakeKey(std::span<const std::uint8_t> bytes,
                                              std::size_t bitLength) {
    Key key;
    const std::size_t kept = std::min(bytes.size(), PayloadLength);
    std::copy_n(bytes.begin(), kept, key.Bytes.begin());
    key.BitLength = static_cast<std::uint16_t>(std::min(bitLength, PayloadLength * 8));
    return key;
}

std::uint64_t DuplicateFilter::Hash(const Key& key) {
    const std::string_view bytes(reinterpret_cast<const char*>(key.Bytes.data()), key.Bytes.size());
    return std::hash<std::string_view>{}(bytes) ^ key.BitLength;
}

bool DuplicateFilter::Contains(std::span<const std::uint8_t> bytes, std::size_t bitLength) const {
    const Key key = MakeKey(bytes, bitLength);
    const auto [first, last] = m_positions.equal_range(Hash(key));
    return std::any_of(first, last, [&](const auto& entry) { return m_keys[entry.second] == key; });
}

void DuplicateFilter::Remember(std::span<const std::uint8_t> bytes, std::size_t bitLength) {
    Key key = MakeKey(bytes, bitLength);
    const std::uint64_t hash = Hash(key);
    std::size_t position = m_keys.size();
    if (m_keys.size() < m_window) {
        m_keys.push_back(key);
    } else {
        position = m_oldest;
        Forget(position);
        m_keys[position] = key;
        m_oldest = (m_oldest + 1) % m_window;
    }
    m_positions.emplace(hash, static_cast<std::uint32_t>(position));
}

void DuplicateFilter::Forget(std::size_t position) {
    const auto [first, last] = m_positions.equal_range(Hash(m_keys[position]));
    for (auto entry = first; entry != last; ++entry) {
        if (entry->second == position) {
            m_positions.erase(entry);
            return;
        }
    }
}

}  // namespace orvella::model
