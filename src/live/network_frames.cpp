#include "live/network_frames.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <algorithm>

#include "app/exports.h"
#include "decode/frame_bits.h"
#include "input/kiss_reader.h"

namespace orvella::live {

namespace {

// What each kind of refusal is called in the summary, in the order of Refusal.
constexpr std::array<std::string_view, static_cast<std::size_t>(Refusal::Count)> RefusalNames = {
    "not a JSON object",
    "without a \"time\" and a \"frame\" text",
};

std::string PayloadOf(const std::vector<std::uint8_t>& kiss) {
    const std::size_t from = std::min(kiss.size(), input::PayloadOffset);
    return std::string(kiss.begin() + static_cast<std::ptrdiff_t>(from), kiss.end());
}

// Text from the network as it may be shown or written: escaped as a JSON string, and short.
std::string Shown(std::string_view text) {
    constexpr std::size_t Longest = 80;
    std::string shown;
    app::AppendJsonString(shown, text.substr(0, Longest));
    if (text.size() > Longest)
        shown.insert(shown.size() - 1, "...");
    return shown;
}

std::optional<NetworkFrame> Refuse(RefusedMessage& refused, Refusal kind, std::string_view topic,
                                   std::string_view why) {
    refused.Kind = kind;
    refused.Why = "a message on " + Shown(topic) + " refused: " + std::string(why);
    return std::nullopt;
}

}  // namespace

std::optional<NetworkFrame> ParseNetworkFrame(std::string_view topic, std::string_view payload,
                                              RefusedMessage& refused) {
    std::string_view levels = topic;
    if (!levels.ends_with("/frame"))
        return Refuse(refused, Refusal::Fields, topic, "not a frame's topic");
    levels.remove_suffix(6);
    NetworkFrame frame;
    frame.Station = std::string(levels.substr(levels.rfind('/') + 1));
    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(
        QByteArray::fromRawData(payload.data(), static_cast<qsizetype>(payload.size())), &error);
    if (error.error != QJsonParseError::NoError || !json.isObject())
        return Refuse(refused, Refusal::NotJson, topic, RefusalNames[0]);
    const QJsonObject object = json.object();
    const QJsonValue time = object.value(QLatin1String("time"));
    const QJsonValue hexValue = object.value(QLatin1String("frame"));
    if (!time.isString() || !hexValue.isString())
        return Refuse(refused, Refusal::Fields, topic, RefusalNames[1]);
    const QDateTime when = QDateTime::fromString(time.toString(), Qt::ISODateWithMs);
    if (!when.isValid() || when.toMSecsSinceEpoch() < 0)
        return Refuse(refused, Refusal::Fields, topic, "\"time\" is no time");
    frame.TimeMs = static_cast<std::uint64_t>(when.toMSecsSinceEpoch());
    const QByteArray hex = hexValue.toString().toLatin1();
    if (hex.isEmpty() || hex.size() % 2 != 0 || frame.Station.empty())
        return Refuse(refused, Refusal::Fields, topic, "\"frame\" is not hex");
    frame.Kiss.reserve(static_cast<std::size_t>(hex.size()) / 2 + 1);
    frame.Kiss.push_back(0);
    for (qsizetype i = 0; i < hex.size(); i += 2) {
        const int high = decode::HexDigitValue(hex[i]);
        const int low = decode::HexDigitValue(hex[i + 1]);
        if (high < 0 || low < 0)
            return Refuse(refused, Refusal::Fields, topic, "\"frame\" is not hex");
        frame.Kiss.push_back(static_cast<std::uint8_t>(high << 4 | low));
    }
    return frame;
}

bool NetworkRefusals::Add(RefusedMessage refused) {
    ++m_total;
    m_last = std::move(refused.Why);
    return ++m_counts[static_cast<std::size_t>(refused.Kind)] == 1;
}

std::string NetworkRefusals::Text() const {
    if (m_total == 0)
        return {};
    std::string text = std::to_string(m_total) + " network messages refused (";
    const char* separator = "";
    for (std::size_t kind = 0; kind < m_counts.size(); ++kind) {
        if (m_counts[kind] == 0)
            continue;
        text.append(separator).append(std::to_string(m_counts[kind])).append(" ");
        text.append(RefusalNames[kind]);
        separator = ", ";
    }
    return text + "); the last: " + m_last;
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
