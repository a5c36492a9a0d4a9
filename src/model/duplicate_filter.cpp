#include "model/duplicate_filter.h"

#include <algorithm>
#include <bit>
#include <functional>
#include <memory>
#include <new>
#include <string_view>
#include <type_traits>

namespace orvella::model {

namespace {

bool SamePayload(const DuplicateFilter::Payload& a, const DuplicateFilter::Payload& b) {
    return a.Hash == b.Hash && a.BitLength == b.BitLength && a.Bytes == b.Bytes;
}

}  // namespace

DuplicateFilter::DuplicateFilter(std::size_t window) : m_window(std::max<std::size_t>(window, 1)) {}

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
    if (!m_table)
        return false;
    for (std::size_t place = payload.Hash & m_mask;; place = (place + 1) & m_mask) {
        const Entry& entry = m_table[place];
        if (entry.PositionPlusOne == 0)
            return false;
        if (entry.Hash == payload.Hash &&
            SamePayload(m_payloads[entry.PositionPlusOne - 1], payload))
            return true;
    }
}

// The ring's payloads are written over in place and never destroyed.
static_assert(std::is_trivially_copyable_v<DuplicateFilter::Payload> &&
              std::is_trivially_destructible_v<DuplicateFilter::Payload>);

void DuplicateFilter::Allocate() {
    // At most half the places are taken, which keeps the runs of probing short.
    const std::size_t places = std::bit_ceil(2 * m_window);
    m_table.reset(static_cast<Entry*>(AllocateHugePages(places * sizeof(Entry))));
    std::uninitialized_value_construct_n(m_table.get(), places);
    m_mask = places - 1;
    m_payloads.reset(static_cast<Payload*>(AllocateHugePages(m_window * sizeof(Payload))));
}

void DuplicateFilter::Remember(const Payload& payload) {
    if (!m_table)
        Allocate();
    std::size_t position = m_remembered;
    if (m_remembered < m_window) {
        ++m_remembered;
    } else {
        position = m_oldest;
        Forget(position);
        m_oldest = (m_oldest + 1) % m_window;
    }
    ::new (static_cast<void*>(&m_payloads[position])) Payload(payload);
    std::size_t place = payload.Hash & m_mask;
    while (m_table[place].PositionPlusOne != 0)
        place = (place + 1) & m_mask;
    m_table[place] = {payload.Hash, static_cast<std::uint32_t>(position + 1)};
}

void DuplicateFilter::Forget(std::size_t position) {
    const std::uint64_t hash = m_payloads[position].Hash;
    for (std::size_t place = hash & m_mask;; place = (place + 1) & m_mask) {
        if (m_table[place].PositionPlusOne == position + 1) {
            Free(place);
            return;
        }
    }
}

// Frees a place and moves later entries of the run back into it where their probing passes it,
// so that no search stops early at the gap.
void DuplicateFilter::Free(std::size_t place) {
    std::size_t next = place;
    for (;;) {
        next = (next + 1) & m_mask;
        const Entry& entry = m_table[next];
        if (entry.PositionPlusOne == 0)
            break;
        const std::size_t home = entry.Hash & m_mask;
        // The entry may move to place unless its home lies cyclically after place, up to next.
        const bool homeBetween =
            place <= next ? (home > place && home <= next) : (home > place || home <= next);
        if (!homeBetween) {
            m_table[place] = entry;
            place = next;
        }
    }
    m_table[place] = {};
}

}  // namespace orvella::model
