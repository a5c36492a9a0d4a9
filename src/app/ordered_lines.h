#pragma once
// Export lines formed on several threads and written in the order of their frames. The thread
// that reads hands the frames over in blocks; formatting threads turn each block into text, and
// a block's text is written as soon as every block before it is, so that the output is byte for
// byte what one thread writes. The numbers' texts are most of an export's work, and a station
// computer has more cores than the one that reads. A few blocks are in flight at a time: the
// reading thread waits for one to be written before it fills another, so memory stays bounded
// however long the run.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

#include "app/output_sink.h"
#include "model/telemetry_frame.h"

namespace orvella::app {

// The most threads an export forms its lines on unless told otherwise: beyond them the reading
// and the writing, one thread each, take longer than the lines.
inline constexpr int MaxDefaultLineThreads = 8;
// The processors this process may run on, at most MaxDefaultLineThreads, at least 1.
int DefaultLineThreads();

// Text written at a pointer into memory that grows as needed and is kept for the next text:
// exports write millions of numbers, and appending them to a string one character at a time
// cost more than forming them.
class LineText {
public:
    // Where to write next, with room for at least room characters.
    char* Reserve(std::size_t room) {
        if (m_capacity - m_used < room)
            Grow(room);
        return m_text.get() + m_used;
    }
    // The text now ends at end, which lies within the room reserved last.
    void Commit(const char* end) { m_used = static_cast<std::size_t>(end - m_text.get()); }
    void Append(std::string_view text) {
        if (text.empty())
            return;
        std::memcpy(Reserve(text.size()), text.data(), text.size());
        m_used += text.size();
    }
    std::string_view View() const { return {m_text.get(), m_used}; }
    std::size_t Size() const { return m_used; }
    void Clear() { m_used = 0; }

private:
    void Grow(std::size_t room);

    std::unique_ptr<char[]> m_text;
    std::size_t m_capacity = 0;
    std::size_t m_used = 0;
};

// The lines of one export's frames. Write is called on several threads at once, so it reads
// nothing that changes.
class LineFormat {
public:
    virtual ~LineFormat() = default;
    // Appends the lines of frame; number is what the reading thread decided for it (the slot
    // of a JSON line, the time of a database point).
    virtual void Write(LineText& out, const model::TelemetryFrame& frame,
                       std::int64_t number) const = 0;
};

// Writes the lines of format into sink in the order the frames are added. With one thread the
// lines are formed on the calling thread as the frames come, and handed to sink in pieces of
// 64 kB; with more, that many threads form them block by block, and the one that finishes the
// next block in order writes it. A failure of sink is the sink's to remember, as with one thread.
class OrderedLineWriter {
public:
    // threads: how many threads form the lines; 1 (or less) forms them on the calling thread.
    OrderedLineWriter(OutputSink& sink, const LineFormat& format, int threads);
    // Without Finish, what was not written yet is dropped.
    ~OrderedLineWriter();
    OrderedLineWriter(const OrderedLineWriter&) = delete;
    OrderedLineWriter& operator=(const OrderedLineWriter&) = delete;

    // Text written as it is before the lines of the next frame (a header, the points of limit
    // events).
    void Append(std::string_view text);
    // The lines of a frame that lives only for the call: it is copied.
    void Add(const model::TelemetryFrame& frame, std::int64_t number);
    // The lines of a frame that stays where it is, unchanged, until Finish returns (a stored
    // frame): it is not copied.
    void AddStored(const model::TelemetryFrame& frame, std::int64_t number);
    // Writes everything added and ends the threads; the writer takes nothing after it.
    void Finish();

private:
    class Threads;
    OutputSink& m_sink;
    const LineFormat& m_format;
    LineText m_direct;                   // one thread: the text not handed to the sink yet
    std::unique_ptr<Threads> m_threads;  // several threads
};

}  // namespace orvella::app
