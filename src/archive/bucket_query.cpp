#include "archive/bucket_query.h"

#include <algorithm>

#include "archive/archive_time.h"
#include "decode/frame_layouts.h"

namespace orvella::archive {

namespace {

// The ten-minute summaries are read per piece (a query needs only those beside its edges); the
// hour and day summaries of the whole range at once.
constexpr std::size_t FirstCachedLevel = 1;

std::int64_t CeilTo(std::int64_t value, std::int64_t span) {
    return -FloorDiv(-value, span) * span;
}

}  // namespace

BucketQuery::BucketQuery(const Archive& archive, int parameter, std::int64_t fromMs,
                         std::int64_t toMs)
    : m_archive(archive), m_parameter(parameter) {
    for (std::size_t level = FirstCachedLevel; level < SummarySpansMs.size(); ++level) {
        const std::int64_t span = SummarySpansMs[level];
        archive.ForEachSummary(parameter, span, CeilTo(fromMs, span), toMs,
                               [&](std::int64_t startMs, const Aggregate& value) {
                                   m_cached[level].push_back({startMs, value});
                               });
    }
}

Aggregate BucketQuery::Range(std::int64_t fromMs, std::int64_t toMs) {
    return Level(fromMs, toMs, SummarySpansMs.size());
}

// The aggregate of [fromMs, toMs) from summaries of levels below level: the whole spans of level
// - 1 inside the range, and what lies beside them one level further down.
Aggregate BucketQuery::Level(std::int64_t fromMs, std::int64_t toMs, std::size_t level) {
    if (fromMs >= toMs)
        return {};
    if (level == 0)
        return FromFrames(m_archive, m_parameter, fromMs, toMs);
    const std::size_t below = level - 1;
    const std::int64_t span = SummarySpansMs[below];
    const std::int64_t wholeFrom = CeilTo(fromMs, span);
    const std::int64_t wholeTo = FloorDiv(toMs, span) * span;
    if (wholeFrom >= wholeTo)
        return Level(fromMs, toMs, below);
    Aggregate total = Level(fromMs, wholeFrom, below);
    AddSummaries(below, wholeFrom, wholeTo, total);
    total.Merge(Level(wholeTo, toMs, below));
    return total;
}

void BucketQuery::AddSummaries(std::size_t level, std::int64_t fromMs, std::int64_t toMs,
                               Aggregate& total) const {
    if (level < FirstCachedLevel) {
        m_archive.ForEachSummary(m_parameter, SummarySpansMs[level], fromMs, toMs,
                                 [&](std::int64_t, const Aggregate& value) { total.Merge(value); });
        return;
    }
    const std::vector<Summary>& cached = m_cached[level];
    auto at = std::lower_bound(
        cached.begin(), cached.end(), fromMs,
        [](const Summary& summary, std::int64_t ms) { return summary.StartMs < ms; });
    for (; at != cached.end() && at->StartMs < toMs; ++at)
        total.Merge(at->Value);
}

Aggregate BucketQuery::FromFrames(const Archive& archive, int parameter, std::int64_t fromMs,
                                  std::int64_t toMs) {
    Aggregate total;
    decode::FrameBits bits;
    model::TelemetryFrame decoded;
    archive.ForEachFrame(fromMs, toMs, [&](const StoredFrame& frame) {
        DecodeStored(frame, bits, decoded);
        if (decode::FrameCarries(decoded, parameter))
            total.Add(decoded.Values[static_cast<std::size_t>(parameter)], frame.TimeMs);
    });
    return total;
}

std::vector<std::int64_t> BucketEdges(std::int64_t fromMs, std::int64_t toMs, std::int64_t count) {
    std::vector<std::int64_t> edges;
    edges.reserve(static_cast<std::size_t>(count) + 1);
    const Int128 length = static_cast<Int128>(toMs) - fromMs;
    for (std::int64_t i = 0; i <= count; ++i)
        edges.push_back(fromMs + static_cast<std::int64_t>(length * i / count));
    return edges;
}

}  // namespace orvella::archive
