/*
 * Reads frames from the station network back out of MQTT messages and keeps the tallies a live
 * session reports about them. ParseNetworkFrame checks topic, retained flag, size, JSON, time and
 * hex in that order, stops at the first problem and fills a RefusedMessage that NetworkRefusals
 * counts by kind. NetworkDuplicates merges copies of one payload: m_seen holds each payload with
 * its stations and row, and m_order lists the same entries by arrival. A frame is settled, handed
 * to OnSettled and dropped, once its window is over, when the limits need room, or at Close().
 */
#include "live/network_frames.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QString>
#include <QTimeZone>
#include <algorithm>

#include "app/exports.h"
#include "app/station_place.h"
#include "decode/frame_bits.h"
#include "input/kiss_deframer.h"
#include "input/kiss_reader.h"

namespace orvella::live {

namespace {

// What each kind of refusal is called in the summary, in the order of Refusal.
constexpr std::array<std::string_view, static_cast<std::size_t>(Refusal::Count)> RefusalNames = {
    "not a JSON object",
    "without a \"time\" and a \"frame\" text",
    "with a station name that is not letters, digits, '-' and '_'",
    "longer than a frame can be",
    "without a UTC time in ISO 8601",
    "retained",
};

// The header writes the length out as a number; this stops the build if input::MaxKissFrameLength
// changes without it.
static_assert(MaxMessageBytes == 2 * input::MaxKissFrameLength + 1024);

std::string Name(Refusal refusal) {
    return std::string(RefusalNames[static_cast<std::size_t>(refusal)]);
}

// The payload follows input::PayloadOffset; a frame shorter than that gives an empty text, not a
// start past its end.
std::string PayloadOf(const std::vector<std::uint8_t>& kiss) {
    const std::size_t from = std::min(kiss.size(), input::PayloadOffset);
    return std::string(kiss.begin() + static_cast<std::ptrdiff_t>(from), kiss.end());
}

// Text from the network as it may be shown or written: escaped as a JSON string, and short.
std::string Shown(std::string_view text) {
    constexpr std::size_t Longest = 80;
    std::string shown;
    app::AppendJsonString(shown, text.substr(0, Longest));
    // The dots go before the last character, the closing quote, so the result stays one quoted
    // text.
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

std::optional<std::uint64_t> ParseNetworkTime(std::string_view text) {
    // YYYY-MM-DDTHH:MM:SS, then .F (1 to 9 digits, read to the ms), then Z or +00:00.
    static const QRegularExpression form(QStringLiteral(
        "^(\\d{4})-(\\d{2})-(\\d{2})T(\\d{2}):(\\d{2}):(\\d{2})(?:\\.(\\d{1,9}))?(?:Z|\\+00:00)$"));
    const QRegularExpressionMatch match =
        form.match(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
    if (!match.hasMatch())
        return std::nullopt;
    const auto number = [&](int group) { return match.capturedView(group).toInt(); };
    // Group 7 is empty without a fraction and pads to "000"; ".5" gives 500 ms, and ".123456" is
    // cut, not rounded, to 123.
    const QString fraction = match.captured(7).leftJustified(3, QLatin1Char('0')).left(3);
    const QDate date(number(1), number(2), number(3));
    const QTime time(number(4), number(5), number(6), fraction.toInt());
    // An invalid time of day would be taken as midnight.
    const QDateTime when(date, time, QTimeZone::utc());
    // A date such as 2021-02-30 leaves when invalid; a time before 1970 is refused, as the result
    // is unsigned.
    if (!time.isValid() || !when.isValid() || when.toMSecsSinceEpoch() < 0)
        return std::nullopt;
    return static_cast<std::uint64_t>(when.toMSecsSinceEpoch());
}

std::optional<NetworkFrame> ParseNetworkFrame(std::string_view topic, std::string_view payload,
                                              bool retained, RefusedMessage& refused) {
    std::string_view levels = topic;
    if (!levels.ends_with("/frame"))
        return Refuse(refused, Refusal::Fields, topic, "not a frame's topic");
    levels.remove_suffix(6);
    NetworkFrame frame;
    // "pre/fix/ST1/frame" has lost its six-character "/frame", so the station is "ST1"; without a
    // '/', rfind gives npos and npos + 1 is 0, the whole rest.
    frame.Station = std::string(levels.substr(levels.rfind('/') + 1));
    if (!app::IsStationName(frame.Station))
        return Refuse(refused, Refusal::Station, topic, Name(Refusal::Station));
    if (retained)
        return Refuse(refused, Refusal::Retained, topic,
                      "retained: a frame of the past, which the broker hands every new "
                      "subscriber");
    // Checked before anything is made of it: a peer's message may be of any size.
    if (payload.size() > MaxMessageBytes)
        return Refuse(refused, Refusal::TooLong, topic,
                      std::to_string(payload.size()) + " bytes, longer than a frame can be");
    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(
        QByteArray::fromRawData(payload.data(), static_cast<qsizetype>(payload.size())), &error);
    if (error.error != QJsonParseError::NoError || !json.isObject())
        return Refuse(refused, Refusal::NotJson, topic, Name(Refusal::NotJson));
    const QJsonObject object = json.object();
    const QJsonValue time = object.value(QLatin1String("time"));
    const QJsonValue hexValue = object.value(QLatin1String("frame"));
    if (!time.isString() || !hexValue.isString())
        return Refuse(refused, Refusal::Fields, topic, Name(Refusal::Fields));
    const QByteArray timeText = time.toString().toLatin1();
    const auto timeMs = ParseNetworkTime(std::string_view(timeText.data(), timeText.size()));
    if (!timeMs)
        return Refuse(refused, Refusal::Time, topic,
                      "the time " + Shown(timeText.toStdString()) + " is not UTC in ISO 8601");
    frame.TimeMs = *timeMs;
    const QByteArray hex = hexValue.toString().toLatin1();
    // The hex holds at most MaxKissFrameLength - 1 bytes: the command byte pushed below completes
    // a KISS frame of that length.
    if (static_cast<std::size_t>(hex.size()) > 2 * (input::MaxKissFrameLength - 1))
        return Refuse(refused, Refusal::TooLong, topic, "a frame longer than a frame can be");
    if (hex.isEmpty() || hex.size() % 2 != 0)
        return Refuse(refused, Refusal::Fields, topic, "\"frame\" is not hex");
    frame.Kiss.reserve(static_cast<std::size_t>(hex.size()) / 2 + 1);
    frame.Kiss.push_back(0);
    for (qsizetype i = 0; i < hex.size(); i += 2) {
        // A negative value marks a character that is no hex digit; "a5" gives 10 and 5, so the
        // byte 0xA5.
        const int high = decode::HexDigitValue(hex[i]);
        const int low = decode::HexDigitValue(hex[i + 1]);
        if (high < 0 || low < 0)
            return Refuse(refused, Refusal::Fields, topic, "\"frame\" is not hex");
        frame.Kiss.push_back(static_cast<std::uint8_t>(high << 4 | low));
    }
    return frame;
}

// Each refusal replaces the last one named; true exactly when its kind's count goes from 0 to 1.
bool NetworkRefusals::Add(RefusedMessage refused) {
    ++m_total;
    m_last = std::move(refused.Why);
    return ++m_counts[static_cast<std::size_t>(refused.Kind)] == 1;
}

// Kinds follow the order of Refusal, unseen ones left out: 2 NotJson and 1 Time give "3 network
// messages refused (2 not a JSON object, 1 without a UTC time in ISO 8601); the last: …".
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

namespace {

// A frame's entry beyond its payload, row and names: the hash table's node and bucket, the
// vector and the strings' own parts, and its place in the order.
constexpr std::size_t EntryBytes = 256;
constexpr std::size_t NameBytes = 32;

}  // namespace

bool NetworkDuplicates::TakeFirst(const std::vector<std::uint8_t>& kiss, const std::string& station,
                                  std::uint64_t nowMs, std::string row) {
    // Expired frames are settled first, so a copy arriving more than WindowMs after the first is
    // taken as a new frame.
    Forget(nowMs);
    std::string payload = PayloadOf(kiss);
    const auto found = m_seen.find(payload);
    if (found != m_seen.end()) {
        ++m_duplicates;
        ++CountOf(station).Copies;
        Seen& seen = found->second;
        auto& stations = seen.Stations;
        // A station is named once per frame and only up to StationsListed names; a repeat is still
        // counted as a copy.
        if (stations.size() < m_limits.StationsListed &&
            std::find(stations.begin(), stations.end(), station) == stations.end()) {
            stations.push_back(station);
            seen.Bytes += station.size() + NameBytes;
            m_bytes += station.size() + NameBytes;
        }
        return false;
    }
    ++CountOf(station).First;
    // A rough size: payload 200, row 300 and station "ST1" give 200 + 300 + 3 + 256 + 32 = 791
    // bytes.
    const std::size_t bytes = payload.size() + row.size() + station.size() + EntryBytes + NameBytes;
    // Settles the oldest frames early to make room; the emptiness test lets a lone frame above the
    // byte budget in rather than loop.
    while (!m_order.empty() &&
           (m_seen.size() >= m_limits.Frames || m_bytes + bytes > m_limits.Bytes)) {
        SettleOldest();
        ++m_settledEarly;
    }
    const auto added = m_seen.emplace(std::move(payload), Seen{nowMs, {station}, std::move(row)});
    added.first->second.Bytes = bytes;
    m_bytes += bytes;
    // The pointer is to the map's own key, which a rehash does not move; it stays valid until
    // SettleOldest erases the entry.
    m_order.emplace_back(nowMs, &added.first->first);
    return true;
}

std::vector<std::string> NetworkDuplicates::Stations(const std::vector<std::uint8_t>& kiss) const {
    const auto found = m_seen.find(PayloadOf(kiss));
    return found == m_seen.end() ? std::vector<std::string>{} : found->second.Stations;
}

NetworkDuplicates::StationCount& NetworkDuplicates::CountOf(const std::string& station) {
    const auto found = m_countAt.find(station);
    if (found != m_countAt.end())
        return m_counts[found->second];
    // Past StationsCounted names, new stations go to OtherStations, made even then; its name test
    // ends the recursion. m_countAt keeps indexes, as m_counts may reallocate.
    if (m_counts.size() >= m_limits.StationsCounted && station != OtherStations)
        return CountOf(OtherStations);
    m_countAt.emplace(station, m_counts.size());
    m_counts.push_back({station});
    return m_counts.back();
}

// Needs a non-empty m_order. The callback runs before erase, which frees the row, the stations and
// the key the front pointer names.
void NetworkDuplicates::SettleOldest() {
    const auto found = m_seen.find(*m_order.front().second);
    m_order.pop_front();
    if (m_settled)
        m_settled(found->second.Row, found->second.Stations);
    m_bytes -= found->second.Bytes;
    m_seen.erase(found);
}

void NetworkDuplicates::Forget(std::uint64_t nowMs) {
    // Strictly less: with the first copy at 0, one at 600000 still merges, one at 600001 does not.
    while (!m_order.empty() && m_order.front().first + WindowMs < nowMs)
        SettleOldest();
}

void NetworkDuplicates::Close() {
    // A now beyond any arrival, so each remaining frame is settled, oldest first.
    Forget(UINT64_MAX - WindowMs);
}

}  // namespace orvella::live
