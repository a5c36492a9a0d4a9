#pragma once
// Forwards received frames to a SiDS telemetry endpoint (SatNOGS DB's /api/telemetry/, or a
// team's own collector that speaks it): one form post per frame, one post at a time, on the event
// loop. Frames not yet accepted wait in a queue file, so that a crash, a restart or a day without
// internet loses none: each line of the file is one frame's form, its first byte '-' while it
// waits and '+' once the server accepted or refused it. Lines are appended and synced before the
// frame is posted; a second session on the same file is refused by a lock.
//
// A 2xx answer accepts the frame. A 5xx or 429 answer, a lost or refused connection and no answer
// in time are tried again after the server's Retry-After or a pause that doubles each time. Any
// other 4xx sets the frame aside (reported and counted, never sent again). A 401 or 403 (the
// token is wrong or expired), a redirect (never followed: the token would go with it) or a TLS
// error stops forwarding for the session; the frames stay in the queue file for the next one.
// Only the start of an answer is read, and what is shown of it is stripped of control
// characters: the server's text goes to terminals and the journal.
//
// A queue file that cannot be used (not a regular file, a full disk) never stops forwarding:
// the frames go on from memory, the problem is said at once, and the file is tried again. A line
// of the file that holds no frame's form is never posted; it is kept in QueuePath + ".damaged".

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QSslConfiguration>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>

namespace orvella::net {

// What every frame's form says of the station and the program.
struct SidsStation {
    QByteArray NoradId;
    QByteArray Source;     // the station's name
    QByteArray Latitude;   // "49.73145N"
    QByteArray Longitude;  // "8.95564E"
};

struct SidsSettings {
    QUrl Url;
    SidsStation Station;
    QByteArray Token;            // sent as "Authorization: Token ..."; empty sends none
    QString QueuePath;           // the queue file; its lock is QueuePath + ".lock"
    qint64 QueueLimit = 100000;  // frames waiting at most; those beyond are dropped and counted
    int AnswerTimeoutMs = 10000;
    int FirstPauseMs = 1000;     // before the first retry; doubled for each further one
    int LongestPauseMs = 60000;  // the pause grows no further
    int FileRetryMs = 10000;     // a queue file that failed is tried again after this long
};

// "2021-03-18T10:21:41.042Z" for milliseconds since 1970.
QByteArray SidsTimestamp(qint64 milliseconds);

// One frame's form, application/x-www-form-urlencoded, with the program's version: ax25 is the
// frame as received, without the KISS command byte; frameMs its time (its time stamp, else its
// reception).
QByteArray SidsForm(const SidsStation& station, std::span<const std::uint8_t> ax25, qint64 frameMs);
// Whether form is one as SidsForm writes it: its fields in their order, the frame in hex, the time.
bool IsSidsForm(const QByteArray& form);

// The program's state folder (app::StateFolder), where queue files are kept.
QString StateFolder();
// The queue file of an endpoint in StateFolder(): one per address, so that frames queued for one
// server never go to another.
QString SidsQueuePath(const QUrl& url);

class SidsForwarder : public QObject {
    Q_OBJECT
public:
    explicit SidsForwarder(SidsSettings settings, QObject* parent = nullptr);
    ~SidsForwarder() override;
    SidsForwarder(const SidsForwarder&) = delete;
    SidsForwarder& operator=(const SidsForwarder&) = delete;

    // Makes the folder, locks and opens the queue file and takes the frames that wait in it, to
    // be sent first; false with the reason when another session holds the lock. A queue file
    // that cannot be used or lines that are no frame's form are said by QueueFileProblem once the
    // event loop runs, and the frames go from memory.
    bool Open(QString& problem);
    // Queues one frame; it is written to the queue file at once and synced with Flush().
    void Take(std::span<const std::uint8_t> ax25, qint64 frameMs);
    // Syncs the frames taken to the queue file and sends the next.
    void Flush();
    // Tries once more to write the frames that only memory holds (at the end of a session).
    void KeepWaitingFrames();

    qint64 Waiting() const { return static_cast<qint64>(m_frames.size()); }
    qint64 Accepted() const { return m_accepted; }
    qint64 SetAside() const { return m_setAside; }
    qint64 Dropped() const { return m_dropped; }
    qint64 LeftFromBefore() const { return m_leftFromBefore; }
    qint64 DamagedLines() const { return m_damagedLines; }
    // Frames waiting that only memory holds: the queue file could not take them.
    qint64 OnlyInMemory() const { return Waiting() - static_cast<qint64>(m_inFile); }
    bool HasStopped() const { return m_stopped; }
    bool QueueFileFailed() const { return m_fileEverFailed; }
    const QString& QueuePath() const { return m_settings.QueuePath; }

signals:
    void Retrying(int attempt, int pauseMs, const QString& reason);
    // A frame the server refused; frame names it by its time.
    void FrameSetAside(const QString& frame, const QString& reason);
    void Stopped(const QString& reason);
    void QueueFileProblem(const QString& reason);
    void QueueFileWritable();  // after a problem, the file takes the frames again
    void DroppingStarted();
    void DroppingEnded(qint64 droppedInAll);
    void Idle();  // nothing waits any more

private:
    struct Queued {
        qint64 Offset = -1;  // of the line's status byte in the queue file; -1 while not in it
        QByteArray Form;
    };

    QString Lock(bool& heldByOther);
    QString ReadQueueFile();
    bool KeepDamagedLines();
    QString UseFileInPlace(const QString& compactionProblem);
    bool Compact(QString& problem);
    void WriteWaitingLines(bool evenIfFailing = false);
    void MarkSent(const Queued& frame);
    void SendNext();
    void ReadAnswer(QNetworkReply& reply);
    void OnFinished(QNetworkReply* reply);
    void Done();
    void LetGoOfSentLines();
    void RetryLater(const QString& reason, std::optional<int> serverPauseMs = {});
    void Stop(const QString& reason);
    void FileProblem(const QString& reason);
    void SayWhenRunning(const QString& text);

    SidsSettings m_settings;
    QNetworkAccessManager m_network;
    QTimer m_pause;
    std::optional<QSslConfiguration> m_sslConfiguration;
    QPointer<QNetworkReply> m_reply;
    std::deque<Queued> m_frames;
    std::size_t m_synced = 0;     // the frames at the front that were flushed, ready to be sent
    std::size_t m_inFile = 0;     // the frames at the front whose lines the queue file holds
    QByteArray m_answer;          // the start of the answer being read
    QList<QByteArray> m_damaged;  // its lines that are no frame's form, while opening
    qint64 m_fileSize = 0;
    qint64 m_doneBytes = 0;     // of lines marked '+' (or damaged) still in the file
    qint64 m_compactAfter = 0;  // after a compaction failed, the done bytes before the next
    qint64 m_damagedLines = 0;
    QElapsedTimer m_sinceFileFailure;
    int m_fd = -1;
    int m_lockFd = -1;
    int m_attempt = 0;
    qint64 m_accepted = 0;
    qint64 m_setAside = 0;
    qint64 m_dropped = 0;
    qint64 m_leftFromBefore = 0;
    bool m_dropping = false;
    bool m_stopped = false;
    bool m_fileFailed = false;      // the queue file cannot take lines now
    bool m_fileEverFailed = false;  // in this session
    bool m_keepLines = false;       // the file holds damaged lines kept nowhere else
};

}  // namespace orvella::net
