#pragma once
// The time of each database point: the frame's time stamp, or with --time-now the time of
// writing; frames it cannot place are counted for the summary.

#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>

#include "model/telemetry_frame.h"

namespace orvella::cli {

// InfluxDB keeps times as nanoseconds since 1970 in 64 bits (1677-09-21T00:12:43.145224194Z to
// 2262-04-11T23:47:16.854775806Z): the milliseconds it can store.
constexpr std::int64_t EarliestStorableMs = -9223372036854;
constexpr std::int64_t LatestStorableMs = 9223372036854;

class PointClock {
public:
    explicit PointClock(bool timeNow) : m_timeNow(timeNow) {}

    // The point's time, or nothing for a frame that cannot be a point.
    std::optional<std::int64_t> TimeOf(const model::TelemetryFrame& frame);

    std::int64_t Untimed() const { return m_untimed; }
    std::int64_t Unstorable() const { return m_unstorable; }
    std::int64_t SharedTimes() const { return m_sharedTimes; }

    // Warnings on err of the frames that are no points, and of points that replace one another.
    void Report(std::FILE* err) const;

private:
    std::int64_t Now();

    bool m_timeNow;
    std::int64_t m_lastNow = 0;
    std::array<std::optional<std::int64_t>, 2> m_lastOfType;
    std::int64_t m_untimed = 0;
    std::int64_t m_unstorable = 0;
    std::int64_t m_sharedTimes = 0;
};

}  // namespace orvella::cli
