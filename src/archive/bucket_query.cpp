/*
 * Answers a parameter's aggregate over a time range by recursion across the summary spans. Range
 * starts at the day level; each level takes the whole spans of the next shorter length inside the
 * range and recurses on the two ragged ends, down to raw frames at level 0. Hour and day summaries
 * are fetched once in the constructor, while ten-minute summaries and the values of one ten-minute
 * window are fetched on demand into one-entry caches, so buckets sharing an edge reuse them.
 * OneValueDecoder extracts the single field from the stored bits; FromFrames decodes every frame
 * fully for comparison.
 */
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
    // Rounds up to a multiple of span by flooring the negation: CeilTo(601000, 600000) =
    // -FloorDiv(-601000, 600000) * 600000 = 2 * 600000 = 1200000.
    return -FloorDiv(-value, span) * span;
}

}  // namespace

OneValueDecoder::OneValueDecoder(int parameter) : m_parameter(parameter) {
    for (const decode::LayoutField& field : decode::FrameType0Layout) {
        // When a layout has several fields for the parameter the last one is kept; with none the
        // slot stays empty and Read gives nothing for that frame type.
        if (field.ValueIndex == parameter)
            m_fields[0] = field;
    }
    for (const decode::LayoutField& field : decode::FrameType1Layout) {
        if (field.ValueIndex == parameter)
            m_fields[1] = field;
    }
}

std::optional<double> OneValueDecoder::Read(const StoredFrame& frame) {
    StoredBits(frame, m_bits);
    const std::int32_t type = m_bits.ExtractField(decode::FrameTypeBit, 1);
    if (m_parameter == model::FrameTypeIndex)
        return static_cast<double>(type);
    // Any type other than 0 reads the type 1 layout.
    const std::optional<decode::LayoutField>& field = m_fields[type == 0 ? 0 : 1];
    if (!field)
        return std::nullopt;
    return field->Calib.Apply(m_bits.ExtractField(field->FirstBit, field->Width));
}

BucketQuery::BucketQuery(const Archive& archive, int parameter, std::int64_t fromMs,
                         std::int64_t toMs)
    : m_archive(archive), m_parameter(parameter), m_decoder(parameter) {
    // Summaries starting before CeilTo(fromMs, span) cannot lie whole inside the range, so they
    // are not fetched; m_cached[0] stays empty because ten-minute summaries are fetched per hour.
    for (std::size_t level = FirstCachedLevel; level < SummarySpansMs.size(); ++level) {
        const std::int64_t span = SummarySpansMs[level];
        archive.ForEachSummary(parameter, span, CeilTo(fromMs, span), toMs,
                               [&](std::int64_t startMs, const Aggregate& value) {
                                   m_cached[level].push_back({startMs, value});
                               });
    }
}

Aggregate BucketQuery::Range(std::int64_t fromMs, std::int64_t toMs) {
    // Level uses the spans one below its own number, so SummarySpansMs.size() begins with the day
    // spans.
    return Level(fromMs, toMs, SummarySpansMs.size());
}

// The aggregate of [fromMs, toMs) from summaries of levels below level: the whole spans of level
// - 1 inside the range, and what lies beside them one level further down.
Aggregate BucketQuery::Level(std::int64_t fromMs, std::int64_t toMs, std::size_t level) {
    Aggregate total;
    if (fromMs >= toMs)
        return total;
    if (level == 0) {
        AddFrames(fromMs, toMs, total);
        return total;
    }
    const std::size_t below = level - 1;
    const std::int64_t span = SummarySpansMs[below];
    // For 09:50 to 12:15 of one day: no whole day fits, so the hour level takes 10:00 and 11:00,
    // the left end 09:50 to 10:00 is one ten-minute summary, and the right end is the 12:00
    // summary plus raw frames from 12:10 to 12:15.
    const std::int64_t wholeFrom = CeilTo(fromMs, span);
    const std::int64_t wholeTo = FloorDiv(toMs, span) * span;
    if (wholeFrom >= wholeTo)
        return Level(fromMs, toMs, below);
    // The left end, the whole spans and the right end are merged in time order.
    total = Level(fromMs, wholeFrom, below);
    AddSummaries(below, wholeFrom, wholeTo, total);
    total.Merge(Level(wholeTo, toMs, below));
    return total;
}

void BucketQuery::AddSummaries(std::size_t level, std::int64_t fromMs, std::int64_t toMs,
                               Aggregate& total) {
    const auto addFrom = [&](const std::vector<Summary>& summaries) {
        // Summaries are in start order, so a binary search finds the first at or after fromMs;
        // those starting before toMs lie whole inside the range because Level put toMs on a span
        // edge.
        auto at = std::lower_bound(
            summaries.begin(), summaries.end(), fromMs,
            [](const Summary& summary, std::int64_t ms) { return summary.StartMs < ms; });
        for (; at != summaries.end() && at->StartMs < toMs; ++at)
            total.Merge(at->Value);
    };
    if (level >= FirstCachedLevel) {
        addFrom(m_cached[level]);
        return;
    }
    // Ten-minute summaries are fetched an hour at a time; the hours from the one holding fromMs up
    // to toMs cover the range.
    const std::int64_t hour = SummarySpansMs[1];
    for (std::int64_t hourMs = FloorDiv(fromMs, hour) * hour; hourMs < toMs; hourMs += hour)
        addFrom(TenMinutesOfHour(hourMs));
}

void BucketQuery::AddFrames(std::int64_t fromMs, std::int64_t toMs, Aggregate& total) {
    const std::int64_t span = SummarySpansMs[0];
    // Whole ten-minute windows are read from the one holding fromMs and filtered to the range, so
    // the window stays cached for the next bucket that shares it.
    for (std::int64_t startMs = FloorDiv(fromMs, span) * span; startMs < toMs; startMs += span) {
        for (const TimedValue& value : ValuesOfTenMinutes(startMs)) {
            if (value.TimeMs >= fromMs && value.TimeMs < toMs)
                total.Add(value.Value, value.TimeMs);
        }
    }
}

const std::vector<BucketQuery::Summary>& BucketQuery::TenMinutesOfHour(std::int64_t hourMs) {
    // A different hour replaces the held one; asking for the same hour again reads nothing.
    if (m_hourMs != hourMs) {
        m_hourTenMinutes.clear();
        m_archive.ForEachSummary(m_parameter, SummarySpansMs[0], hourMs, hourMs + SummarySpansMs[1],
                                 [&](std::int64_t startMs, const Aggregate& value) {
                                     m_hourTenMinutes.push_back({startMs, value});
                                 });
        m_hourMs = hourMs;
    }
    return m_hourTenMinutes;
}

const std::vector<BucketQuery::TimedValue>& BucketQuery::ValuesOfTenMinutes(std::int64_t startMs) {
    if (m_valuesMs != startMs) {
        m_values.clear();
        m_archive.ForEachFrame(startMs, startMs + SummarySpansMs[0], [&](const StoredFrame& frame) {
            // Frames whose layout lacks the parameter contribute nothing.
            if (const auto value = m_decoder.Read(frame))
                m_values.push_back({frame.TimeMs, *value});
        });
        m_valuesMs = startMs;
    }
    return m_values;
}

Aggregate BucketQuery::FromFrames(const Archive& archive, int parameter, std::int64_t fromMs,
                                  std::int64_t toMs) {
    Aggregate total;
    decode::FrameBits bits;
    model::TelemetryFrame decoded;
    archive.ForEachFrame(fromMs, toMs, [&](const StoredFrame& frame) {
        DecodeStored(frame, bits, decoded);
        // Each frame is decoded whole and counted only when FrameCarries says its layout has the
        // parameter.
        if (decode::FrameCarries(decoded, parameter))
            total.Add(decoded.Values[static_cast<std::size_t>(parameter)], frame.TimeMs);
    });
    return total;
}

std::vector<std::int64_t> BucketEdges(std::int64_t fromMs, std::int64_t toMs, std::int64_t count) {
    std::vector<std::int64_t> edges;
    edges.reserve(static_cast<std::size_t>(count) + 1);
    // The length and its product with i are computed in Int128, so a length near the int64 limit
    // does not overflow; count is the divisor and must be above zero.
    const Int128 length = static_cast<Int128>(toMs) - fromMs;
    for (std::int64_t i = 0; i <= count; ++i)
        edges.push_back(fromMs + static_cast<std::int64_t>(length * i / count));
    return edges;
}

}  // namespace orvella::archive
