/*
 * Connects a live session to a SiDS forwarder and reports its progress on err. CheckedSidsUrl
 * checks the address. Impl builds the forwarder's settings from the options and the SIDS_TOKEN
 * environment variable, and turns each forwarder signal into one line of text. Open opens the
 * forwarder and flushes frames left by an earlier session. Take passes each frame with its own
 * time stamp. Finish flushes, waits a bounded time, keeps what remains, and reports totals.
 */
#include "cli/live_sids.h"

#include <QEventLoop>
#include <QTimer>

#include "input/timestamp.h"
#include "net/influx_writer.h"
#include "net/sids_forwarder.h"

namespace orvella::cli {

namespace {

// The frames still waiting get this long at the end; the queue file keeps the rest.
constexpr int LongestFinishMs = 3000;

// Latitude and Longitude go in as the strings the options hold, and the queue file's path is
// derived from the URL.
net::SidsSettings SettingsOf(const LiveOptions& options, const QUrl& url) {
    net::SidsSettings settings;
    settings.Url = url;
    settings.Station = {
        QByteArray::fromStdString(options.NoradId), QByteArray::fromStdString(options.Station),
        QByteArray::fromStdString(options.Latitude), QByteArray::fromStdString(options.Longitude)};
    settings.Token = qgetenv("SIDS_TOKEN");
    settings.QueuePath = net::SidsQueuePath(url);
    return settings;
}

// Text for stderr in the local 8-bit encoding.
QByteArray Local(const QString& text) {
    return text.toLocal8Bit();
}

}  // namespace

std::optional<QUrl> CheckedSidsUrl(const std::string& text, std::FILE* err) {
    // StrictMode together with the scheme and host checks refuses anything but an absolute http or
    // https address that has a host.
    const QUrl url(QString::fromStdString(text), QUrl::StrictMode);
    if (!url.isValid() ||
        (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")) ||
        url.host().isEmpty()) {
        // The message shows ShownUrl's form of the text, not the raw argument.
        std::fprintf(err, "orvella-decode: --sids-url %s: not an http:// or https:// address\n",
                     Local(net::ShownUrl(QString::fromStdString(text))).constData());
        return std::nullopt;
    }
    return url;
}

class LiveSids::Impl {
public:
    Impl(const LiveOptions& options, const QUrl& url, std::FILE* err)
        : Forwarder(SettingsOf(options, url)), Err(err) {
        using net::SidsForwarder;
        QObject::connect(&Forwarder, &SidsForwarder::Retrying,
                         [this](int, int pauseMs, const QString& reason) {
                             // pauseMs becomes seconds with a fraction, so 2500 is shown as 2.5.
                             Say(QStringLiteral("%1; trying again in %2 s (%3 frames wait)")
                                     .arg(reason)
                                     .arg(pauseMs / 1000.0)
                                     .arg(Forwarder.Waiting()));
                         });
        QObject::connect(&Forwarder, &SidsForwarder::FrameSetAside,
                         [this](const QString& frame, const QString& reason) {
                             Say(QStringLiteral("the server refused the frame of %1, set aside: %2")
                                     .arg(frame, reason));
                         });
        QObject::connect(&Forwarder, &SidsForwarder::Stopped, [this](const QString& reason) {
            Say(QStringLiteral("FORWARDING STOPPED: %1; the frames wait in %2 for the next "
                               "session")
                    .arg(reason, Forwarder.QueuePath()));
        });
        QObject::connect(&Forwarder, &SidsForwarder::QueueFileProblem,
                         [this](const QString& reason) { Say(reason); });
        QObject::connect(&Forwarder, &SidsForwarder::QueueFileWritable, [this] {
            Say(QStringLiteral("the queue file %1 takes the frames again")
                    .arg(Forwarder.QueuePath()));
        });
        QObject::connect(&Forwarder, &SidsForwarder::DroppingStarted, [this] {
            Say(QStringLiteral("%1 frames wait, the most the queue holds: further frames are "
                               "not forwarded (counted)")
                    .arg(Forwarder.Waiting()));
        });
        QObject::connect(&Forwarder, &SidsForwarder::DroppingEnded, [this](qint64 dropped) {
            Say(QStringLiteral("the queue has room again; %1 frames were not forwarded")
                    .arg(dropped));
        });
    }

    void Say(const QString& text) const {
        std::fprintf(Err, "orvella-decode: SiDS: %s\n", Local(text).constData());
    }

    net::SidsForwarder Forwarder;
    std::FILE* Err;
};

LiveSids::LiveSids(const LiveOptions& options, const QUrl& url, std::FILE* err)
    : m_impl(std::make_unique<Impl>(options, url, err)) {}

LiveSids::~LiveSids() = default;

bool LiveSids::Open() {
    QString problem;
    if (!m_impl->Forwarder.Open(problem)) {
        m_impl->Say(problem);
        return false;
    }
    // Frames from an earlier session are flushed at once, ahead of any frame this session takes.
    if (m_impl->Forwarder.LeftFromBefore() > 0) {
        m_impl->Say(QStringLiteral("%1 frames left by an earlier session go first")
                        .arg(m_impl->Forwarder.LeftFromBefore()));
        m_impl->Forwarder.Flush();
    }
    return true;
}

void LiveSids::Take(std::span<const std::uint8_t> ax25, std::string_view timestamp,
                    qint64 receivedMs) {
    // Uses the frame's timestamp when TimestampMilliseconds can read it, and otherwise the time of
    // reception.
    m_impl->Forwarder.Take(ax25, input::TimestampMilliseconds(timestamp).value_or(receivedMs));
}

void LiveSids::Flush() {
    m_impl->Forwarder.Flush();
}

bool LiveSids::Finish() {
    net::SidsForwarder& forwarder = m_impl->Forwarder;
    forwarder.Flush();
    // Waits only while frames remain and the forwarder has not stopped. The nested loop ends on
    // whichever comes first: the 3 s timer, Idle or Stopped.
    if (forwarder.Waiting() > 0 && !forwarder.HasStopped()) {
        QEventLoop wait;
        QTimer::singleShot(LongestFinishMs, &wait, &QEventLoop::quit);
        QObject::connect(&forwarder, &net::SidsForwarder::Idle, &wait, &QEventLoop::quit);
        QObject::connect(&forwarder, &net::SidsForwarder::Stopped, &wait, &QEventLoop::quit);
        wait.exec();
    }
    // Runs after the wait, so the counts below reflect everything settled during it.
    forwarder.KeepWaitingFrames();
    QString summary = QStringLiteral("%1 frames forwarded").arg(forwarder.Accepted());
    if (forwarder.SetAside() > 0)
        summary += QStringLiteral(", %1 refused by the server").arg(forwarder.SetAside());
    if (forwarder.Dropped() > 0)
        summary += QStringLiteral(", %1 dropped beyond the queue").arg(forwarder.Dropped());
    if (forwarder.DamagedLines() > 0)
        summary += QStringLiteral(", %1 damaged lines of the queue file not posted")
                       .arg(forwarder.DamagedLines());
    // Frames held only in memory are left out of those kept. For example, 12 waiting with 2 only
    // in memory reports 10 in the queue file and 2 lost.
    const qint64 kept = forwarder.Waiting() - forwarder.OnlyInMemory();
    if (kept > 0)
        summary += QStringLiteral("; %1 wait in %2 for the next session")
                       .arg(kept)
                       .arg(forwarder.QueuePath());
    if (forwarder.OnlyInMemory() > 0)
        summary += QStringLiteral(
                       "; %1 not yet accepted are lost: the queue file could not "
                       "take them")
                       .arg(forwarder.OnlyInMemory());
    m_impl->Say(summary);
    // False on any refusal, drop, stop, queue file failure or damaged line. Frames kept in the
    // queue file for the next session do not count against it.
    return forwarder.SetAside() == 0 && forwarder.Dropped() == 0 && !forwarder.HasStopped() &&
           !forwarder.QueueFileFailed() && forwarder.DamagedLines() == 0;
}

}  // namespace orvella::cli
