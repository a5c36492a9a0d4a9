#include "cli/point_clock.h"

#include <algorithm>
#include <chrono>

#include "input/timestamp.h"
#include "model/parameter_indices.h"

namespace orvella::cli {

std::optional<std::int64_t> PointClock::TimeOf(const model::TelemetryFrame& frame) {
    std::optional<std::int64_t> time = input::TimestampMilliseconds(frame.Timestamp);
    if (!time && m_timeNow)
        time = Now();
    if (!time) {
        ++m_untimed;
        return std::nullopt;
    }
    // The database refuses such a point, and with it would stop on a batch of good ones.
    if (*time < EarliestStorableMs || *time > LatestStorableMs) {
        ++m_unstorable;
        return std::nullopt;
    }
    // The database keeps one point per frame type and time: a second one replaces the first.
    auto& last = m_lastOfType[frame.Values[model::FrameTypeIndex] == 0.0 ? 0 : 1];
    if (last == time)
        ++m_sharedTimes;
    last = time;
    return time;
}

// The time of writing, a millisecond later than the last one handed out, so that no two frames
// stamped here replace one another.
std::int64_t PointClock::Now() {
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    m_lastNow = std::max<std::int64_t>(now, m_lastNow + 1);
    return m_lastNow;
}

void PointClock::Report(std::FILE* err) const {
    if (m_untimed > 0) {
        std::fprintf(err,
                     "orvella-decode: %lld frames were not written: they have no time stamp of the "
                     "form DD.MM.YYYY hh:mm:ss[.mmm] UTC (hex logs have none); --time-now stamps "
                     "them with the time of writing\n",
                     static_cast<long long>(m_untimed));
    }
    if (m_unstorable > 0) {
        std::fprintf(err,
                     "orvella-decode: %lld frames were not written: InfluxDB stores times from "
                     "1677-09-21 to 2262-04-11 only\n",
                     static_cast<long long>(m_unstorable));
    }
    if (m_sharedTimes > 0) {
        std::fprintf(err,
                     "orvella-decode: %lld points have the time stamp and frame type of the point "
                     "before them; the database keeps only the last of such points\n",
                     static_cast<long long>(m_sharedTimes));
    }
}

}  // namespace orvella::cli
