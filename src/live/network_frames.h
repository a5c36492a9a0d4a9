#pragma once
// Frames from the station network: the messages of PREFIX/STATION/frame read back into KISS
// frames with their time, and the copies of one frame that several stations heard merged into
// one, attributed to the station that delivered it first.

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace orvella::live {

struct NetworkFrame {
    std::string Station;
    std::uint64_t TimeMs = 0;        // since 1970, UTC
    std::vector<std::uint8_t> Kiss;  // the KISS data frame: command byte 0, then the AX.25 frame
};

// Why a message of the network was not taken.
enum class Refusal : std::uint8_t { NotJson, Fields, Station, TooLong, Time, Retained, Count };

// The longest message taken: a frame as long as the TNC's path takes (a KISS frame of
// input::MaxKissFrameLength) in hex, with room for its time, station and blanks.
inline constexpr std::size_t MaxMessageBytes = 2 * 65536 + 1024;

// A message not taken: its kind, and a sentence that names it (its topic escaped).
struct RefusedMessage {
    Refusal Kind = Refusal::NotJson;
    std::string Why;
};

// The frame of a message on PREFIX/STATION/frame, or nothing with the reason in refused. The
// station's name follows the rule of --station; the time is UTC in ISO 8601
// ("2021-03-18T10:21:41.042Z", "+00:00" for "Z", fractions of a second optional); the frame is
// no longer than the TNC's path takes. A retained message is a frame of the past that the broker
// hands every new subscriber again: it is refused too.
std::optional<NetworkFrame> ParseNetworkFrame(std::string_view topic, std::string_view payload,
                                              bool retained, RefusedMessage& refused);

// The time of "2021-03-18T10:21:41.042Z" in ms since 1970; nothing for a time with another
// offset or none, or not written as ISO 8601 has it.
std::optional<std::uint64_t> ParseNetworkTime(std::string_view text);

// The messages refused in a session, counted by kind, the last one named.
class NetworkRefusals {
public:
    // Counts refused; true for the first of its kind, which is worth saying at once.
    bool Add(RefusedMessage refused);
    long long Total() const { return m_total; }
    // "3 network messages refused (2 not JSON, 1 without a time); the last: …"; empty for none.
    std::string Text() const;

private:
    std::array<long long, static_cast<std::size_t>(Refusal::Count)> m_counts{};
    long long m_total = 0;
    std::string m_last;
};

// What the window that merges copies holds at most.
struct MergingLimits {
    // 100,000 frames are 170 a second for the whole window, over 30 times what one
    // satellite sends; at about 600 bytes a frame they take some 60 MB.
    std::size_t Frames = 100000;
    std::size_t Bytes = std::size_t{64} << 20;
    std::size_t StationsListed = 64;      // named with one frame; later ones counted only
    std::size_t StationsCounted = 10000;  // beyond: counted as NetworkDuplicates::OtherStations
};

// Copies of one frame: a payload that arrived within Window of the first copy is the same
// frame heard by another station. What is kept for that is bounded: beyond Limits the oldest
// frame is settled early (a later copy of it is shown again as a frame of its own), and stations
// beyond the ones counted by name are counted together.
class NetworkDuplicates {
public:
    static constexpr std::uint64_t WindowMs = 10 * 60 * 1000;
    static constexpr const char* OtherStations = "(other stations)";

    using Limits = MergingLimits;

    struct StationCount {
        std::string Station;
        long long First = 0;   // frames it was first to deliver
        long long Copies = 0;  // copies of frames already shown
    };

    explicit NetworkDuplicates(Limits limits = {}) : m_limits(limits) {}

    // Gets each frame once no more copies are taken for it (after the window, or at Close()):
    // the row given with its first copy, and its stations, the first one first.
    using Settled =
        std::function<void(const std::string& row, const std::vector<std::string>& stations)>;
    void OnSettled(Settled settled) { m_settled = std::move(settled); }

    // Whether kiss (a telemetry frame) is the first copy of its payload; a later copy adds its
    // station to the first one's. nowMs is the arrival time; row is kept for OnSettled.
    bool TakeFirst(const std::vector<std::uint8_t>& kiss, const std::string& station,
                   std::uint64_t nowMs, std::string row = {});
    // Settles every frame still taking copies.
    void Close();
    // The stations that delivered the payload of kiss, the first one first.
    std::vector<std::string> Stations(const std::vector<std::uint8_t>& kiss) const;

    const std::vector<StationCount>& Counts() const { return m_counts; }
    long long Duplicates() const { return m_duplicates; }
    // Frames settled before their window was over, to stay within the limits.
    long long SettledEarly() const { return m_settledEarly; }
    std::size_t Frames() const { return m_seen.size(); }
    std::size_t Bytes() const { return m_bytes; }
    const Limits& Bounds() const { return m_limits; }

private:
    struct Seen {
        std::uint64_t ArrivedMs = 0;
        std::vector<std::string> Stations;
        std::string Row;
        std::size_t Bytes = 0;  // what it takes, roughly
    };
    StationCount& CountOf(const std::string& station);
    void Forget(std::uint64_t nowMs);
    void SettleOldest();

    Limits m_limits;
    std::unordered_map<std::string, Seen> m_seen;  // by payload bytes
    // Arrival and payload (the key in m_seen, which stays where it is), oldest first.
    std::deque<std::pair<std::uint64_t, const std::string*>> m_order;
    std::size_t m_bytes = 0;
    std::vector<StationCount> m_counts;
    std::unordered_map<std::string, std::size_t> m_countAt;  // station: its place in m_counts
    long long m_duplicates = 0;
    long long m_settledEarly = 0;
    Settled m_settled;
};

}  // namespace orvella::live
