/*
 * Builds the history chart's per-slot series from a FrameStore. Values come by parameter index,
 * with NaN through decode::FrameCarries where the frame lacks the value. Instants come through
 * TimestampSeconds. Both vectors have FrameCount entries, and slot s sits at element s-1.
 */
#include "app/history_series.h"

#include <limits>

#include "app/frame_time.h"
#include "decode/frame_layouts.h"

namespace orvella::app {

namespace {

constexpr double NoValue = std::numeric_limits<double>::quiet_NaN();

}  // namespace

std::vector<double> HistoryValues(const model::FrameStore& store, int index) {
    std::vector<double> values(static_cast<std::size_t>(store.FrameCount()));
    // An index outside the catalogue returns FrameCount zeros, not NaN.
    if (index < 0 || index >= model::ParameterCount)
        return values;
    for (int slot = 1; slot <= store.FrameCount(); ++slot) {
        const model::TelemetryFrame& frame = store.Slot(slot);
        values[static_cast<std::size_t>(slot - 1)] =
            decode::FrameCarries(frame, index) ? frame.Values[static_cast<std::size_t>(index)]
                                               : NoValue;
    }
    return values;
}

std::vector<double> FrameInstants(const model::FrameStore& store) {
    std::vector<double> instants(static_cast<std::size_t>(store.FrameCount()));
    for (int slot = 1; slot <= store.FrameCount(); ++slot) {
        // A stamp TimestampSeconds cannot read leaves NaN for that slot.
        instants[static_cast<std::size_t>(slot - 1)] =
            TimestampSeconds(store.Slot(slot).Timestamp).value_or(NoValue);
    }
    return instants;
}

}  // namespace orvella::app
