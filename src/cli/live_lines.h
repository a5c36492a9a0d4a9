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
    // Receives whole lines, each ended by "\n", in the order of the frames, on the thread that
    // made the LiveLines (whose event loop must run).
    using Delivery = std::function<void(std::string_view lines)>;

    // threads: 1 forms each line at once in Add and delivers it there; more, one thread beside.
    LiveLines(Delivery deliver, int threads);
    ~LiveLines();
    LiveLines(const LiveLines&) = delete;
    LiveLines& operator=(const LiveLines&) = delete;

    // Whether lines are formed and delivered within Add.
    bool FormsInline() const { return m_former == nullptr; }

    // The line of frame numbered number (app::AppendJsonLine's), naming station when it is not
    // empty. The frame is copied. Waits only when the former is thousands of frames behind,
    // which bounds the memory they take.
    void Add(std::int64_t number, const model::TelemetryFrame& frame, std::string_view station);

    // Delivers every line of the frames added so far before it returns.
    void Finish();

private:
    class Former;
    Delivery m_deliver;
    std::string m_line;  // formed inline
    std::unique_ptr<Former> m_former;
};

}  // namespace orvella::cli
