#include "model/duplicate_filter.h"

#include <algorithm>
#include <functional>
#include <string_view>

namespace orvella::model {

namespace {

bool SamePayload(const DuplicateFilter::Payload& a, const DuplicateFilter::Payload& b) {
    return a.Hash == b.Hash && a.BitLength == b.BitLength && a.Bytes == b.Bytes;
}

}  // namespace

DuplicateFilter::DuplicateFilter(std::size_t window) : m_window(std::max<std::size_t>(window, 1)) {
    m_positions.reserve(m_window);
}

DuplicateFilter::Payload DuplicateFilter::Prepare(std::span<const std::uint8_t> bytes,
                                                  std::size_t bitLength) {
    Payload payload;
    const std::size_t kept = std::min(bytes.size(), PayloadLength);
    std::copy_n(bytes.begin(), kept, payload.Bytes.begin());
    payload.BitLength = static_cast<std::uint16_t>(std::min(bitLength, PayloadLength * 8));
    const std::string_view text(reinterpret_cast<const char*>(payload.Bytes.data()), kept);
    payload.Hash = std::hash<std::string_view>{}(text) ^ payload.BitLength;
    return payload;
}

bool DuplicateFilter::Contains(const Payload& payload) const {
    const auto [first, last] = m_positions.equal_range(payload.Hash);
    return std::any_of(first, last, [&](const auto& entry) {
        return SamePayload(m_payloads[entry.second], payload);
    });
}

void DuplicateFilter::Remember(const Payload& payload) {
    std::size_t position = m_payloads.size();
    if (m_payloads.size() < m_window) {
        m_payloads.push_back(payload);
    } else {
        position = m_oldest;
        Forget(position);
        m_payloads[position] = payload;
        m_oldest = (m_oldest + 1) % m_window;
    }
    m_positions.emplace(payload.Hash, static_cast<std::uint32_t>(position));
}

void DuplicateFilter::Forget(std::size_t position) {
    const auto [first, last] = m_positions.equal_range(m_payloads[position].Hash);
    for (auto entry = first; entry != last; ++entry) {
        if (entry->second == position) {
            m_positions.erase(entry);
            return;
        }
    }
}

}  // namespace orvella::model
