#include "app/ordered_lines.h"

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <condition_variable>
#include <csignal>
#include <deque>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace orvella::app {

namespace {

// Text handed to the sink in pieces at least this large: few system calls, and a piece still
// in the processor's cache when it is copied out.
constexpr std::size_t FlushThreshold = 1 << 16;
// Frames per block: about 200 kB of text, enough to make the handing over cheap, few enough
// that the last block of a run is short work.
constexpr std::size_t BlockFrames = 128;
// Blocks per formatting thread: one formed, one written or waiting for an earlier block.
constexpr std::size_t BlocksPerThread = 2;

// The frames of one block, the texts between them, and the block's text once formed.
struct Block {
    struct Entry {
        const model::TelemetryFrame* Frame;
        std::int64_t Number;
        std::size_t BeforeEnd;  // the end of the text in Before that goes before its lines
    };

    std::vector<Entry> Entries;
    std::vector<model::TelemetryFrame> Copies;  // of frames that live only for Add
    std::size_t CopiesUsed = 0;
    std::string Before;
    LineText Text;
    bool Formed = false;

    bool Full() const { return Entries.size() >= BlockFrames || Before.size() >= FlushThreshold; }
    bool Empty() const { return Entries.empty() && Before.empty(); }
    const model::TelemetryFrame& Copy(const model::TelemetryFrame& frame) {
        if (Copies.empty())
            Copies.resize(BlockFrames);
        model::TelemetryFrame& copy = Copies[CopiesUsed++];
        copy = frame;
        return copy;
    }
    void Form(const LineFormat& format) {
        Text.Clear();
        std::size_t beforeStart = 0;
        for (const Entry& entry : Entries) {
            Text.Append(
                std::string_view(Before).substr(beforeStart, entry.BeforeEnd - beforeStart));
            beforeStart = entry.BeforeEnd;
            format.Write(Text, *entry.Frame, entry.Number);
        }
        Text.Append(std::string_view(Before).substr(beforeStart));
    }
    void Reset() {
        Entries.clear();
        CopiesUsed = 0;
        Before.clear();
        Formed = false;
    }
};

// Signals that a user or a script sends to the process: they stay with the thread that reads,
// whose handlers remove an export's temporary file. A closed pipe (SIGPIPE) still reaches the
// thread whose write met it, as it would reach a single thread.
sigset_t ProcessSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM})
        sigaddset(&set, signal);
    return set;
}

}  // namespace

int DefaultLineThreads() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    int processors = 0;
    if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0)
        processors = CPU_COUNT(&allowed);
    if (processors <= 0)
        processors = static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(processors, 1, MaxDefaultLineThreads);
}

void LineText::Grow(std::size_t room) {
    const std::size_t capacity = std::max(m_used + room, 2 * m_capacity);
    auto text = std::make_unique_for_overwrite<char[]>(capacity);
    if (m_used > 0)
        std::memcpy(text.get(), m_text.get(), m_used);
    m_text = std::move(text);
    m_capacity = capacity;
}

// The blocks, the formatting threads and the order of writing.
class OrderedLineWriter::Threads {
public:
    Threads(OutputSink& sink, const LineFormat& format, int count)
        : m_sink(sink), m_format(format), m_maxBlocks(BlocksPerThread * count + 2) {
        const sigset_t held = ProcessSignals();
        sigset_t previous;
        ::pthread_sigmask(SIG_BLOCK, &held, &previous);
        // A system out of threads leaves fewer, or none: then the caller forms the lines itself.
        try {
            for (int i = 0; i < count; ++i)
                m_workers.emplace_back([this] { Work(); });
        } catch (const std::system_error&) {
        }
        ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    }
    ~Threads() {
        {
            const std::lock_guard lock(m_mutex);
            m_toForm.clear();
            m_stopping = true;
        }
        m_work.notify_all();
        for (std::thread& worker : m_workers)
            worker.join();
    }
    Threads(const Threads&) = delete;
    Threads& operator=(const Threads&) = delete;

    bool Started() const { return !m_workers.empty(); }

    // The block being filled by the reading thread.
    Block& Filling() {
        if (m_filling == nullptr)
            m_filling = FreeBlock();
        return *m_filling;
    }
    // Hands the block over once it is full.
    void Filled() {
        if (m_filling->Full())
            HandOver();
    }
    // Writes what is left and ends the threads.
    void Finish() {
        if (m_filling != nullptr && !m_filling->Empty())
            HandOver();
        std::unique_lock lock(m_mutex);
        m_room.wait(lock, [this] { return m_inOrder.empty() && !m_writing; });
    }

private:
    Block* FreeBlock() {
        std::unique_lock lock(m_mutex);
        if (m_free.empty() && m_blocks.size() < m_maxBlocks) {
            m_blocks.push_back(std::make_unique<Block>());
            m_blocks.back()->Entries.reserve(BlockFrames);
            return m_blocks.back().get();
        }
        m_room.wait(lock, [this] { return !m_free.empty(); });
        Block* block = m_free.back();
        m_free.pop_back();
        return block;
    }

    void HandOver() {
        {
            const std::lock_guard lock(m_mutex);
            m_toForm.push_back(m_filling);
            m_inOrder.push_back(m_filling);
        }
        m_filling = nullptr;
        m_work.notify_one();
    }

    void Work() {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_work.wait(lock, [this] { return m_stopping || !m_toForm.empty(); });
            if (m_toForm.empty())
                return;
            Block* block = m_toForm.front();
            m_toForm.pop_front();
            lock.unlock();
            block->Form(m_format);
            lock.lock();
            block->Formed = true;
            WriteInOrder(lock);
        }
    }

    // Writes the formed blocks at the front of the order, unless another thread is writing: that
    // one then writes them too, as it looks at the front again after each block.
    void WriteInOrder(std::unique_lock<std::mutex>& lock) {
        if (m_writing)
            return;
        m_writing = true;
        while (!m_inOrder.empty() && m_inOrder.front()->Formed) {
            Block* block = m_inOrder.front();
            m_inOrder.pop_front();
            lock.unlock();
            m_sink.Write(block->Text.View());
            block->Reset();
            lock.lock();
            m_free.push_back(block);
            m_room.notify_all();
        }
        m_writing = false;
        m_room.notify_all();
    }

    OutputSink& m_sink;
    const LineFormat& m_format;
    const std::size_t m_maxBlocks;
    std::vector<std::unique_ptr<Block>> m_blocks;
    Block* m_filling = nullptr;  // the reading thread's alone

    std::mutex m_mutex;
    std::condition_variable m_work;  // a block to form, or the end
    std::condition_variable m_room;  // a free block, or a block written
    std::deque<Block*> m_toForm;
    std::deque<Block*> m_inOrder;  // handed over and not yet written, in the order of the frames
    std::vector<Block*> m_free;
    bool m_writing = false;
    bool m_stopping = false;
    std::vector<std::thread> m_workers;  // joined by the destructor
};

OrderedLineWriter::OrderedLineWriter(OutputSink& sink, const LineFormat& format, int threads)
    : m_sink(sink), m_format(format) {
    if (threads > 1)
        m_threads = std::make_unique<Threads>(sink, format, threads);
    if (m_threads && !m_threads->Started())
        m_threads.reset();
}

OrderedLineWriter::~OrderedLineWriter() = default;

void OrderedLineWriter::Append(std::string_view text) {
    if (text.empty())
        return;
    if (m_threads) {
        Block& block = m_threads->Filling();
        block.Before += text;
        m_threads->Filled();
        return;
    }
    m_direct.Append(text);
}

void OrderedLineWriter::Add(const model::TelemetryFrame& frame, std::int64_t number) {
    if (m_threads) {
        Block& block = m_threads->Filling();
        block.Entries.push_back({&block.Copy(frame), number, block.Before.size()});
        m_threads->Filled();
        return;
    }
    AddStored(frame, number);
}

void OrderedLineWriter::AddStored(const model::TelemetryFrame& frame, std::int64_t number) {
    if (m_threads) {
        Block& block = m_threads->Filling();
        block.Entries.push_back({&frame, number, block.Before.size()});
        m_threads->Filled();
        return;
    }
    m_format.Write(m_direct, frame, number);
    if (m_direct.Size() >= FlushThreshold) {
        m_sink.Write(m_direct.View());
        m_direct.Clear();
    }
}

void OrderedLineWriter::Finish() {
    if (m_threads) {
        m_threads->Finish();
        m_threads.reset();
        return;
    }
    if (m_direct.Size() > 0)
        m_sink.Write(m_direct.View());
    m_direct.Clear();
}

}  // namespace orvella::app
