#pragma once
// The JSON lines of orvella-decode live, formed on a thread of their own. Their numbers are most
// of a live session's work; formed beside the event loop, they leave the thread that reads the
// source, records and feeds the other outputs free for the next frames. The lines come back to
// the event loop's thread whole and in the order of the frames.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "model/telemetry_frame.h"

namespace orvella::cli {

class LiveLines {
public:
    // Receives the lines formed beside the loop, whole, each ended by "\n", in the order of the
    // frames, on the thread that made the LiveLines (whose event loop must run).
    using Delivery = std::function<void(std::string_view lines)>;

    // threads: 1 forms each line at once in Add; more, on one thread beside.
    LiveLines(Delivery deliver, int threads);
    ~LiveLines();
    LiveLines(const LiveLines&) = delete;
    LiveLines& operator=(const LiveLines&) = delete;

    // Whether lines are formed and delivered within Add.
    bool FormsInline() const { return m_former == nullptr; }

    // The line of frame numbered number (app::AppendJsonLine's), naming station when it is not
    // empty. Formed inline, it is appended to room at once, as a single thread always did;
    // else the frame is copied and its line delivered later. Waits only when the former is a
    // thousand frames behind, which keeps their copies within the processor's cache.
    void Add(std::int64_t number, const model::TelemetryFrame& frame, std::string_view station,
             std::string& room);

    // Delivers every line of the frames added so far before it returns.
    void Finish();

private:
    class Former;
    Delivery m_deliver;
    std::unique_ptr<Former> m_former;
};

}  // namespace orvella::cli
