#pragma once
// The answers of archive queries for one parameter: the aggregate of a time range, combined from
// whole stored summaries (a day, an hour, ten minutes) with raw frames read only inside the ten
// minutes that an end of the range cuts; so a query over a year reads a few thousand rows, and
// its answer is exactly the aggregate of the frames themselves.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "decode/frame_bits.h"
#include "decode/frame_layouts.h"

#include "archive/aggregate.h"
#include "archive/archive.h"

namespace orvella::archive {

// Reads one parameter of stored frames without decoding the others: the ten minutes at the
// edges of a query's buckets are thousands of frames, of which it needs one value each. Gives
// the value the whole decoder gives.
class OneValueDecoder {
public:
    explicit OneValueDecoder(int parameter);
    // The value, or nothing when the frame's layout does not carry the parameter.
    std::optional<double> Read(const StoredFrame& frame);

private:
    int m_parameter;
    // The parameter's field in the layout of frame type 0 and 1.
    std::array<std::optional<decode::LayoutField>, 2> m_fields;
    decode::FrameBits m_bits;
};

class BucketQuery {
public:
    // The longer summaries of the whole range [fromMs, toMs) are read once, here.
    BucketQuery(const Archive& archive, int parameter, std::int64_t fromMs, std::int64_t toMs);

    // The aggregate of the frames with from <= time < to that carry the parameter.
    Aggregate Range(std::int64_t fromMs, std::int64_t toMs);

    // The aggregate read from the raw frames alone, for checking the combined one.
    static Aggregate FromFrames(const Archive& archive, int parameter, std::int64_t fromMs,
                                std::int64_t toMs);

private:
    struct Summary {
        std::int64_t StartMs;
        Aggregate Value;
    };

    struct TimedValue {
        std::int64_t TimeMs;
        double Value;
    };

    Aggregate Level(std::int64_t fromMs, std::int64_t toMs, std::size_t level);
    void AddSummaries(std::size_t level, std::int64_t fromMs, std::int64_t toMs, Aggregate& total);
    void AddFrames(std::int64_t fromMs, std::int64_t toMs, Aggregate& total);
    const std::vector<Summary>& TenMinutesOfHour(std::int64_t hourMs);
    const std::vector<TimedValue>& ValuesOfTenMinutes(std::int64_t startMs);

    const Archive& m_archive;
    int m_parameter;
    OneValueDecoder m_decoder;
    // The hour and day summaries of the query's range, in time order.
    std::array<std::vector<Summary>, SummarySpansMs.size()> m_cached;
    // An edge between two buckets cuts one hour and one ten minutes, which both buckets need:
    // the last ones read are kept, so that each is read once.
    std::optional<std::int64_t> m_hourMs;
    std::vector<Summary> m_hourTenMinutes;
    std::optional<std::int64_t> m_valuesMs;
    std::vector<TimedValue> m_values;
};

// The edges of count buckets of equal length from fromMs to toMs: count + 1 times, each bucket
// [edge i, edge i+1). Lengths differ by at most a millisecond when the range does not divide.
std::vector<std::int64_t> BucketEdges(std::int64_t fromMs, std::int64_t toMs, std::int64_t count);

}  // namespace orvella::archive
