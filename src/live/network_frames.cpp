#include "live/network_frames.h"

#include <QDateTime>
#include <QString>
#include <algorithm>

#include "decode/frame_bits.h"
#include "input/kiss_reader.h"

namespace orvella::live {

namespace {

// The text of "key":"VALUE" in a flat JSON object of our own making (no escapes in its values).
std::optional<std::string_view> TextOf(std::string_view json, std::string_view key) {
    std::string quoted(1, '"');
    quoted.append(key).append("\":\"");
    const std::size_t at = json.find(quoted);
    if (at == std::string_view::npos)
        return std::nullopt;
    const std::size_t from = at + quoted.size();
    const std::size_t to = json.find('"', from);
    if (to == std::string_view::npos)
        return std::nullopt;
    return json.substr(from, to - from);
}

std::string PayloadOf(const std::vector<std::uint8_t>& kiss) {
    const std::size_t from = std::min(kiss.size(), input::PayloadOffset);
    return std::string(kiss.begin() + static_cast<std::ptrdiff_t>(from), kiss.end());
}

}  // namespace

std::optional<NetworkFrame> ParseNetworkFrame(std::string_view topic, std::string_view payload) {
    if (!topic.ends_with("/frame"))
        return std::nullopt;
    topic.remove_suffix(6);
    NetworkFrame frame;
    frame.Station = std::string(topic.substr(topic.rfind('/') + 1));
    const auto time = TextOf(payload, "time");
    const auto hex = TextOf(payload, "frame");
    if (!time || !hex || hex->empty() || hex->size() % 2 != 0 || frame.Station.empty())
        return std::nullopt;
    const QDateTime when = QDateTime::fromString(
        QString::fromLatin1(time->data(), static_cast<qsizetype>(time->size())), Qt::ISODateWithMs);
    if (!when.isValid() || when.toMSecsSinceEpoch() < 0)
        return std::nullopt;
    frame.TimeMs = static_cast<std::uint64_t>(when.toMSecsSinceEpoch());
    frame.Kiss.reserve(hex->size() / 2 + 1);
    frame.Kiss.push_back(0);
    for (std::size_t i = 0; i < hex->size(); i += 2) {
        const int high = decode::HexDigitValue((*hex)[i]);
        const int low = decode::HexDigitValue((*hex)[i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        frame.Kiss.push_back(static_cast<std::uint8_t>(high << 4 | low));
    }
    return frame;
}

bool NetworkDuplicates::TakeFirst(const std::vector<std::uint8_t>& kiss, const std::string& station,
                                  std::uint64_t nowMs, std::string row) {
    Forget(nowMs);
    std::string payload = PayloadOf(kiss);
    const auto found = m_seen.find(payload);
    if (found != m_seen.end()) {
        ++m_duplicates;
        ++CountOf(station).Copies;
        auto& stations = found->second.Stations;
        if (std::find(stations.begin(), stations.end(), station) == stations.end())
            stations.push_back(station);
        return false;
    }
    ++CountOf(station).First;
    m_order.emplace_back(nowMs, payload);
    m_seen.emplace(std::move(payload), Seen{nowMs, {station}, std::move(row)});
    return true;
}

std::vector<std::string> NetworkDuplicates::Stations(const std::vector<std::uint8_t>& kiss) const {
    const auto found = m_seen.find(PayloadOf(kiss));
    return found == m_seen.end() ? std::vector<std::string>{} : found->second.Stations;
}

NetworkDuplicates::StationCount& NetworkDuplicates::CountOf(const std::string& station) {
    const auto found =
        std::find_if(m_counts.begin(), m_counts.end(),
                     [&](const StationCount& count) { return count.Station == station; });
    if (found != m_counts.end())
        return *found;
    m_counts.push_back({station});
    return m_counts.back();
}

void NetworkDuplicates::Forget(std::uint64_t nowMs) {
    while (!m_order.empty() && m_order.front().first + WindowMs < nowMs) {
        const auto found = m_seen.find(m_order.front().second);
        if (m_settled)
            m_settled(found->second.Row, found->second.Stations);
        m_seen.erase(found);
        m_order.pop_front();
    }
}

void NetworkDuplicates::Close() {
    Forget(UINT64_MAX - WindowMs);
}

}  // namespace orvella::live
