#pragma once
// Sends InfluxDB line-protocol points to an HTTP write endpoint (1.x "/write?db=..." or 2.x
// "/api/v2/write?org=...&bucket=..."), in batches, one request at a time, on the event loop. A
// batch the server could not take for the moment (a 5xx or 429 answer, a lost or refused
// connection, no answer in time) is sent again after the server's Retry-After or a pause that
// doubles each time. A 400 that names points costs those points only: they are reported and the
// rest goes on. Any other 4xx, a redirect (never followed: the token would go with it) or a TLS
// error stops the writer with the reason. Lines wait in a queue, which a caller that receives
// points faster than the database takes them can bound in lines and bytes.

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QSslConfiguration>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <deque>
#include <optional>

namespace orvella::net {

struct InfluxWriterSettings {
    QUrl Url;                     // the write endpoint with its query (see CheckedWriteUrl)
    QByteArray Token;             // sent as "Authorization: Token ..."; empty sends none
    int BatchLines = 5000;        // lines per request
    int RetryLimit = 5;           // attempts after the first; -1 tries as long as it takes
    int FirstPauseMs = 250;       // before the first retry; doubled for each further one
    int LongestPauseMs = 30000;   // the pause grows no further
    qint64 QueueLimit = 0;        // lines waiting at most; 0 for no bound
    qint64 QueueLimitBytes = 0;   // bytes of lines waiting at most; 0 for no bound
    int AnswerTimeoutMs = 60000;  // a request without an answer by then counts as lost
};

// The endpoint with "precision=ms" added when it names no precision, or the reason it is not an
// InfluxDB write endpoint for millisecond points.
struct CheckedUrl {
    QUrl Url;
    QString Problem;  // empty when Url is usable
};
CheckedUrl CheckedWriteUrl(const QString& text);

// The endpoint as it may be shown: without user name, password or a "p" (password) item.
QString ShownUrl(const QUrl& url);
// The same for an address as the user typed it, which may not even be a URL.
QString ShownUrl(const QString& text);

// The CA certificates of SSL_CERT_FILE, as OpenSSL's own tools take them, in place of the
// system's; nothing without it.
std::optional<QSslConfiguration> CertificatesOfEnvironment();

class InfluxWriter : public QObject {
    Q_OBJECT
public:
    explicit InfluxWriter(InfluxWriterSettings settings, QObject* parent = nullptr);
    ~InfluxWriter() override;

    // Queues one line (its "\n" is added); false, and counted as overflow, when the queue is
    // full or the writer has failed.
    bool Enqueue(const QByteArray& line);
    // Sends the last, partly filled batch as well; Drained() follows once everything is written.
    void Flush();

    qint64 Queued() const { return m_queuedLines; }  // lines waiting, the batch in flight too
    qint64 Written() const { return m_writtenLines; }
    qint64 Overflow() const { return m_overflow; }
    qint64 Refused() const { return m_refused; }  // points the server would not store
    bool HasFailed() const { return m_failed; }
    // Nothing queued and nothing in flight.
    bool Idle() const { return m_queuedLines == 0 && !m_reply; }
    // Waiting to send a batch again after the database did not take it.
    bool Pausing() const { return m_pause.isActive(); }

signals:
    void BatchWritten(int lines, qint64 writtenInAll);
    // attempt counts the retries of this batch from 1.
    void Retrying(int attempt, int pauseMs, const QString& reason);
    void Failed(const QString& reason);
    // point names the refused point briefly: its measurement, tags and time.
    void PointRefused(const QString& point, const QString& reason);
    // The queue became full (lines are being dropped), or has room again.
    void OverflowStarted();
    void OverflowEnded(qint64 droppedInAll);
    void Drained();

private:
    struct Batch {
        QByteArray Text;
        int Lines = 0;
    };

    void SendNext();
    void OnFinished(QNetworkReply* reply);
    void RetryLater(const QString& reason, std::optional<int> serverPauseMs = {});
    void Fail(const QString& reason);
    bool FrontBatchReady() const;
    bool QueueFull() const;
    void TakeRefusal(const QByteArray& body);
    void BatchDone(int written);

    InfluxWriterSettings m_settings;
    QNetworkAccessManager m_network;
    QTimer m_pause;
    std::optional<QSslConfiguration> m_sslConfiguration;
    std::deque<Batch> m_batches;
    QPointer<QNetworkReply> m_reply;
    qint64 m_queuedLines = 0;
    qint64 m_queuedBytes = 0;
    qint64 m_refused = 0;
    bool m_overflowing = false;
    qint64 m_writtenLines = 0;
    qint64 m_overflow = 0;
    int m_attempt = 0;
    bool m_flushing = false;
    bool m_failed = false;
};

}  // namespace orvella::net
