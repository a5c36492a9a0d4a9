#pragma once
// The answers of archive queries for one parameter: the aggregate of a time range, combined from
// whole stored summaries (a day, an hour, ten minutes) with raw frames read only inside the ten
// minutes that an end of the range cuts; so a query over a year reads a few thousand rows, and
// its answer is exactly the aggregate of the frames themselves.

#include <cstdint>
#include <vector>

#include "archive/aggregate.h"
#include "archive/archive.h"

namespace orvella::archive {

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

    Aggregate Level(std::int64_t fromMs, std::int64_t toMs, std::size_t level);
    void AddSummaries(std::size_t level, std::int64_t fromMs, std::int64_t toMs,
                      Aggregate& total) const;

    const Archive& m_archive;
    int m_parameter;
    // The hour and day summaries of the query's range, in time order.
    std::array<std::vector<Summary>, SummarySpansMs.size()> m_cached;
};

// The edges of count buckets of equal length from fromMs to toMs: count + 1 times, each bucket
// [edge i, edge i+1). Lengths differ by at most a millisecond when the range does not divide.
std::vector<std::int64_t> BucketEdges(std::int64_t fromMs, std::int64_t toMs, std::int64_t count);

}  // namespace orvella::archive
