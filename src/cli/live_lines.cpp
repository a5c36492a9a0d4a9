#include "cli/live_lines.h"

#include <pthread.h>

#include <QMetaObject>
#include <QObject>
#include <QTimer>
#include <condition_variable>
#include <csignal>
#include <deque>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "app/exports.h"

namespace orvella::cli {

namespace {

// Frames handed to the former at once: a burst goes over in a few handovers, each a system call
// to wake the former at most.
constexpr std::size_t BatchFrames = 64;
// Frames the former may be behind before Add waits for it: 2 MB of copies, read by the former
// while they are still in the processor's cache (16 MB were a third slower, from memory).
constexpr std::size_t MostFramesBehind = 1024;

struct Entry {
    std::int64_t Number = 0;
    model::TelemetryFrame Frame;
    std::string Station;
};

// Entries filled from the front; the rest keep their memory for the next frames.
struct Batch {
    std::vector<Entry> Entries;
    std::size_t Used = 0;
};

void AppendLine(std::string& out, std::int64_t number, const model::TelemetryFrame& frame,
                std::string_view station) {
    const std::size_t lineStart = out.size();
    app::AppendJsonLine(out, number, frame);
    if (!station.empty()) {
        // A station's name comes from the network: escaped like every other string of the line.
        std::string field = "\"station\":";
        app::AppendJsonString(field, station);
        out.insert(lineStart + 1, field + ",");
    }
}

}  // namespace

// The thread that forms the lines, and the handing over of frames and lines.
class LiveLines::Former {
public:
    explicit Former(LiveLines& owner) : m_owner(owner) {
        // The signals of the session (SIGINT, SIGTERM, SIGHUP) are read by the event loop's
        // thread; the former inherits the blocked mask it starts with.
        sigset_t all;
        sigfillset(&all);
        sigset_t previous;
        ::pthread_sigmask(SIG_BLOCK, &all, &previous);
        try {
            m_thread = std::thread([this] { Form(); });
        } catch (const std::system_error&) {
        }
        ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    }
    ~Former() {
        {
            const std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }
    Former(const Former&) = delete;
    Former& operator=(const Former&) = delete;

    bool Started() const { return m_thread.joinable(); }

    void Add(std::int64_t number, const model::TelemetryFrame& frame, std::string_view station) {
        Batch& batch = m_filling;
        if (batch.Used == batch.Entries.size())
            batch.Entries.emplace_back();
        Entry& entry = batch.Entries[batch.Used++];
        entry.Number = number;
        entry.Frame = frame;
        entry.Station = station;
        if (batch.Used >= BatchFrames) {
            HandOver();
            // A long burst keeps the loop from its queued calls: the lines formed meanwhile go
            // out with the burst, or a reader would wait while they pile up.
            Deliver();
        } else if (!m_handOverQueued) {
            // The frames of one reading of the source go over together, once it is handled.
            m_handOverQueued = true;
            QTimer::singleShot(0, &m_context, [this] {
                m_handOverQueued = false;
                HandOver();
            });
        }
    }

    void Finish() {
        HandOver();
        std::unique_lock lock(m_mutex);
        m_room.wait(lock, [this] { return m_behind == 0; });
        lock.unlock();
        Deliver();
    }

private:
    void HandOver() {
        if (m_filling.Used == 0)
            return;
        {
            std::unique_lock lock(m_mutex);
            m_room.wait(lock, [this] { return m_behind < MostFramesBehind; });
            m_behind += m_filling.Used;
            m_toForm.push_back(std::move(m_filling));
            m_filling = Batch{};
            if (!m_spare.empty()) {
                m_filling.Entries = std::move(m_spare.back());
                m_spare.pop_back();
            }
        }
        m_wake.notify_one();
    }

    void Form() {
        std::string lines;
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_stopping || !m_toForm.empty(); });
            if (m_toForm.empty())
                return;
            Batch batch = std::move(m_toForm.front());
            m_toForm.pop_front();
            lock.unlock();
            lines.clear();
            for (std::size_t i = 0; i < batch.Used; ++i)
                AppendLine(lines, batch.Entries[i].Number, batch.Entries[i].Frame,
                           batch.Entries[i].Station);
            lock.lock();
            m_formed += lines;
            m_behind -= batch.Used;
            m_spare.push_back(std::move(batch.Entries));
            m_room.notify_all();
            if (!m_deliveryQueued) {
                m_deliveryQueued = true;
                QMetaObject::invokeMethod(
                    &m_context, [this] { Deliver(); }, Qt::QueuedConnection);
            }
        }
    }

    // On the event loop's thread: the lines formed so far to the owner's delivery.
    void Deliver() {
        {
            const std::lock_guard lock(m_mutex);
            m_deliveryQueued = false;
            m_delivering.swap(m_formed);
        }
        if (!m_delivering.empty())
            m_owner.m_deliver(m_delivering);
        m_delivering.clear();
    }

    LiveLines& m_owner;
    QObject m_context;  // of the calls queued to the event loop's thread; they go with it
    Batch m_filling;    // the event loop thread's alone
    bool m_handOverQueued = false;
    std::string m_delivering;

    std::mutex m_mutex;
    std::condition_variable m_wake;  // frames to form, or the end
    std::condition_variable m_room;  // the former has caught up by some frames
    std::deque<Batch> m_toForm;
    std::vector<std::vector<Entry>> m_spare;
    std::size_t m_behind = 0;  // frames handed over and not formed yet
    std::string m_formed;      // lines formed and not delivered yet
    bool m_deliveryQueued = false;
    bool m_stopping = false;
    std::thread m_thread;  // joined by the destructor
};

LiveLines::LiveLines(Delivery deliver, int threads) : m_deliver(std::move(deliver)) {
    if (threads > 1)
        m_former = std::make_unique<Former>(*this);
    if (m_former && !m_former->Started())
        m_former.reset();
}

LiveLines::~LiveLines() = default;

void LiveLines::Add(std::int64_t number, const model::TelemetryFrame& frame,
                    std::string_view station, std::string& room) {
    if (m_former)
        m_former->Add(number, frame, station);
    else
        AppendLine(room, number, frame, station);
}

void LiveLines::Finish() {
    if (m_former)
        m_former->Finish();
}

}  // namespace orvella::cli
