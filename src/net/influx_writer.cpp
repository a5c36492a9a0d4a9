/*
 * Sends line-protocol points to an InfluxDB write endpoint in batches, one HTTP request at a time.
 * Enqueue appends each line to the last queued batch, and SendNext posts the front batch once it
 * is full, has batches behind it, or a Flush was asked for. OnFinished sorts the answer: a 2xx
 * pops the batch through BatchDone; timeouts, network errors, 429 and 5xx answers resend it after
 * a pause through RetryLater; a 400 is parsed so that refused points are reported and taken out;
 * anything else stops the writer through Fail.
 */
#include "net/influx_writer.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSslConfiguration>
#include <QUrlQuery>
#include <algorithm>
#include <vector>

namespace orvella::net {

namespace {

constexpr qsizetype LongestShownMessage = 300;

// What the server said: the "error" (1.x) or "message" (2.x) of its JSON answer, or its text.
QString ServerMessage(const QByteArray& body) {
    // A body that is not a JSON object gives an empty object here, so the loop finds nothing and
    // the raw text is used.
    const QJsonObject answer = QJsonDocument::fromJson(body).object();
    for (const char* key : {"error", "message"}) {
        if (answer.value(QLatin1String(key)).isString())
            return answer.value(QLatin1String(key)).toString();
    }
    return QString::fromUtf8(body).trimmed().left(LongestShownMessage);
}

QString StatusText(int status, const QByteArray& body) {
    const QString message = ServerMessage(body);
    return message.isEmpty() ? QStringLiteral("HTTP status %1").arg(status)
                             : QStringLiteral("HTTP status %1: %2").arg(status).arg(message);
}

// The longest pause a server's Retry-After is followed for; beyond it the writer's own back-off.
constexpr int LongestServerPauseMs = 300000;

// A server's Retry-After in seconds, when it sent one.
std::optional<int> RetryAfterMs(const QNetworkReply& reply) {
    // Only a whole number of seconds is taken; any other form fails toInt and gives no pause.
    // Example: "600" is capped to 300 s and gives 300000 ms.
    bool isNumber = false;
    const int seconds =
        reply.rawHeader(QByteArrayLiteral("Retry-After")).trimmed().toInt(&isNumber);
    if (!isNumber || seconds < 0)
        return std::nullopt;
    return std::min(seconds, LongestServerPauseMs / 1000) * 1000;
}

// What a 400 answer says of the points of a batch. InfluxDB 1.x stores the good points of a batch
// and answers "partial write: unable to parse '<line>': <reason>\n... dropped=N"; 2.x stores
// none and names the lines by number ("line 3: <reason>").
struct Refusal {
    struct Point {
        QByteArray Line;     // the refused line as the server quotes it, or empty
        int LineNumber = 0;  // from 1, or 0 when the server quotes the line
        QString Reason;
    };
    bool GoodPointsStored = false;
    qint64 Dropped = 0;  // points refused without being named
    std::vector<Point> Points;
};

// Example: "partial write: unable to parse 'm f= 5': bad field dropped=2" gives GoodPointsStored
// true, Dropped 2 and one point with line "m f= 5" and reason "bad field", because the prefix and
// the dropped count are cut off before the message is split into lines.
Refusal ParseRefusal(QString message) {
    Refusal refusal;
    static const QRegularExpression partial(QStringLiteral("^partial write:\\s*"));
    static const QRegularExpression dropped(QStringLiteral("\\s*dropped=(\\d+)\\s*$"));
    static const QRegularExpression quoted(QStringLiteral("unable to parse '(.*)': (.*)$"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression numbered(QStringLiteral("^\\s*line (\\d+): (.*)$"),
                                             QRegularExpression::CaseInsensitiveOption);
    refusal.GoodPointsStored = message.contains(partial);
    message.remove(partial);
    if (const auto match = dropped.match(message); match.hasMatch()) {
        refusal.Dropped = match.captured(1).toLongLong();
        message.truncate(match.capturedStart());
    }
    // Each line is tried as a numbered refusal first, then as a quoted one; lines that match
    // neither are ignored.
    for (const QString& piece : message.split(QLatin1Char('\n'))) {
        if (const auto match = numbered.match(piece); match.hasMatch()) {
            refusal.Points.push_back({{}, match.captured(1).toInt(), match.captured(2)});
        } else if (const auto named = quoted.match(piece); named.hasMatch()) {
            refusal.Points.push_back({named.captured(1).toUtf8(), 0, named.captured(2)});
        }
    }
    return refusal;
}

// A point in one short line: its measurement and tags, and its time.
QString DescribePoint(const QByteArray& line) {
    // The series ends at the first space with no backslash before it, since escaped spaces belong
    // to measurement and tag names; the last space-separated field is read as the time in
    // milliseconds, the precision CheckedWriteUrl requires.
    static const QRegularExpression unescapedSpace(QStringLiteral("(?<!\\\\) "));
    const QString text = QString::fromUtf8(line);
    const QString series = text.left(text.indexOf(unescapedSpace)).left(LongestShownMessage);
    bool isNumber = false;
    const qint64 ms = text.section(QLatin1Char(' '), -1).toLongLong(&isNumber);
    if (!isNumber)
        return series;
    const QDateTime time = QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
    return QStringLiteral("%1 at %2")
        .arg(series,
             time.isValid() ? time.toString(Qt::ISODateWithMs) : QStringLiteral("%1 ms").arg(ms));
}

// Splits a batch's text into its lines (each without its "\n").
QList<QByteArray> LinesOf(const QByteArray& text) {
    // Batch text ends in "\n", so split leaves an empty last element, which is dropped to keep
    // each index equal to the server's line number minus one.
    QList<QByteArray> lines = text.split('\n');
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.pop_back();
    return lines;
}

}  // namespace

// With SSL_CERT_FILE set, the CA certificates read from that path replace the default list; when
// it is unset, requests keep Qt's default configuration.
std::optional<QSslConfiguration> CertificatesOfEnvironment() {
    const QString path = qEnvironmentVariable("SSL_CERT_FILE");
    if (path.isEmpty())
        return std::nullopt;
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setCaCertificates(QSslCertificate::fromPath(path));
    return configuration;
}

// Returns the address with an error text that is empty when the address can be used. The 2.x path
// is tested first because it also ends in "/write". A missing precision is added as ms; any other
// precision is refused.
CheckedUrl CheckedWriteUrl(const QString& text) {
    QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() ||
        (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")) ||
        url.host().isEmpty()) {
        return {url, QStringLiteral("not an http:// or https:// address")};
    }
    QUrlQuery query(url);
    const QString path = url.path();
    if (path.endsWith(QLatin1String("/api/v2/write"))) {
        if (!query.hasQueryItem(QStringLiteral("bucket")))
            return {url, QStringLiteral("the address names no bucket (bucket=NAME)")};
    } else if (path.endsWith(QLatin1String("/write"))) {
        if (!query.hasQueryItem(QStringLiteral("db")))
            return {url, QStringLiteral("the address names no database (db=NAME)")};
    } else {
        return {url, QStringLiteral("not an InfluxDB write endpoint (.../write?db=NAME or "
                                    ".../api/v2/write?org=ORG&bucket=NAME)")};
    }
    if (!query.hasQueryItem(QStringLiteral("precision"))) {
        query.addQueryItem(QStringLiteral("precision"), QStringLiteral("ms"));
        url.setQuery(query);
    } else if (query.queryItemValue(QStringLiteral("precision")) != QLatin1String("ms")) {
        return {url, QStringLiteral("the points are stamped in milliseconds: use precision=ms")};
    }
    return {url, {}};
}

// Removes every query item named p and the user info, so the address can appear in messages
// without them.
QString ShownUrl(const QUrl& url) {
    QUrl shown = url;
    QUrlQuery query(shown);
    query.removeAllQueryItems(QStringLiteral("p"));
    shown.setQuery(query);
    return shown.toString(QUrl::RemoveUserInfo);
}

QString ShownUrl(const QString& text) {
    const QUrl url(text, QUrl::TolerantMode);
    return url.isValid() && !url.host().isEmpty() ? ShownUrl(url)
                                                  : QStringLiteral("(not an address)");
}

InfluxWriter::InfluxWriter(InfluxWriterSettings settings, QObject* parent)
    : QObject(parent), m_settings(std::move(settings)) {
    // At least one line per batch, so that FrontBatchReady can be met and the reserve in Enqueue
    // is positive.
    m_settings.BatchLines = std::max(m_settings.BatchLines, 1);
    m_pause.setSingleShot(true);
    // A redirect would take the points and the token to another server.
    m_network.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    m_sslConfiguration = CertificatesOfEnvironment();
    connect(&m_pause, &QTimer::timeout, this, [this] { SendNext(); });
}

InfluxWriter::~InfluxWriter() {
    // Disconnected first so that the finished signal abort raises does not reach OnFinished on a
    // writer being destroyed.
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
    }
}

bool InfluxWriter::QueueFull() const {
    return (m_settings.QueueLimit > 0 && m_queuedLines >= m_settings.QueueLimit) ||
           (m_settings.QueueLimitBytes > 0 && m_queuedBytes >= m_settings.QueueLimitBytes);
}

bool InfluxWriter::Enqueue(const QByteArray& line) {
    // After Fail every line is counted as overflow, but OverflowStarted is only for a full queue
    // and comes once until OverflowEnded.
    if (m_failed || QueueFull()) {
        ++m_overflow;
        if (!m_failed && !m_overflowing) {
            m_overflowing = true;
            emit OverflowStarted();
        }
        return false;
    }
    // The batch at the front may be on its way, or waiting to be sent again: it stays as it is.
    const bool frontSent = m_reply || m_pause.isActive();
    // A new batch starts when there is none, the last is full, or the only batch is the front one
    // in flight or awaiting its resend, whose text and count must stay as sent. Example: a 99-byte
    // line with BatchLines 5000 reserves 500000 bytes.
    if (m_batches.empty() || m_batches.back().Lines >= m_settings.BatchLines ||
        (m_batches.size() == 1 && frontSent)) {
        m_batches.push_back({});
        m_batches.back().Text.reserve(static_cast<qsizetype>(line.size() + 1) *
                                      m_settings.BatchLines);
    }
    Batch& batch = m_batches.back();
    batch.Text += line;
    batch.Text += '\n';
    ++batch.Lines;
    ++m_queuedLines;
    m_queuedBytes += line.size() + 1;
    SendNext();
    return true;
}

void InfluxWriter::Flush() {
    // m_flushing stays set, so from here on partial front batches are sent too.
    m_flushing = true;
    if (Idle() || m_failed) {
        QMetaObject::invokeMethod(this, &InfluxWriter::Drained, Qt::QueuedConnection);
        return;
    }
    SendNext();
}

bool InfluxWriter::FrontBatchReady() const {
    // With batches behind it the front batch no longer grows, so it is sent even when short.
    return m_batches.front().Lines >= m_settings.BatchLines || m_batches.size() > 1 || m_flushing;
}

void InfluxWriter::SendNext() {
    // At most one request at a time, none during a pause and none after Fail.
    if (m_reply || m_pause.isActive() || m_failed || m_batches.empty() || !FrontBatchReady())
        return;
    QNetworkRequest request(m_settings.Url);
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QByteArrayLiteral("text/plain; charset=utf-8"));
    if (!m_settings.Token.isEmpty())
        request.setRawHeader(QByteArrayLiteral("Authorization"), "Token " + m_settings.Token);
    // When no data moves for this long, Qt aborts the request, which then ends in
    // OperationCanceledError.
    request.setTransferTimeout(m_settings.AnswerTimeoutMs);
    if (m_sslConfiguration)
        request.setSslConfiguration(*m_sslConfiguration);
    QNetworkReply* reply = m_network.post(request, m_batches.front().Text);
    m_reply = reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply] { OnFinished(reply); });
}

void InfluxWriter::OnFinished(QNetworkReply* reply) {
    // deleteLater rather than delete: the reply's status and body are still read below, inside its
    // own finished signal.
    reply->deleteLater();
    m_reply = nullptr;
    const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // No HTTP status means no answer arrived: a timeout, or a network or TLS error.
    if (!statusAttribute.isValid()) {
        if (reply->error() == QNetworkReply::OperationCanceledError) {
            RetryLater(
                QStringLiteral("no answer within %1 s").arg(m_settings.AnswerTimeoutMs / 1000.0));
        } else if (reply->error() == QNetworkReply::SslHandshakeFailedError) {
            // Another attempt meets the same certificate.
            Fail(QStringLiteral("the TLS connection failed: %1 (SSL_CERT_FILE names the CA "
                                "certificates to trust)")
                     .arg(reply->errorString()));
        } else {
            RetryLater(reply->errorString());
        }
        return;
    }
    // A reply closed by an error has no body; reading it would only make Qt warn.
    const QByteArray body = reply->isOpen() ? reply->readAll() : QByteArray();
    const int status = statusAttribute.toInt();
    if (status >= 200 && status < 300) {
        BatchDone(m_batches.front().Lines);
    } else if (status >= 300 && status < 400) {
        // Redirects are not followed, so a 3xx lands here; the Location is resolved against the
        // request's address and shown without its p item and user info.
        const QUrl location =
            reply->url().resolved(QUrl::fromEncoded(reply->rawHeader("Location")));
        Fail(QStringLiteral("HTTP status %1: the server redirects to %2; redirects are not "
                            "followed: give that address")
                 .arg(status)
                 .arg(ShownUrl(location)));
    } else if (status == 429 || status >= 500) {
        // Only 429 and 503 honour Retry-After; other 5xx answers use the writer's own back-off.
        RetryLater(StatusText(status, body),
                   status == 429 || status == 503 ? RetryAfterMs(*reply) : std::nullopt);
    } else if (status == 400) {
        TakeRefusal(body);
    } else {
        Fail(QStringLiteral("the database refused the points: ") + StatusText(status, body));
    }
}

// Each named point is found by its line number or by its exact text among the batch's lines;
// out-of-range, unmatched and repeated ones are skipped, so each line is reported once.
void InfluxWriter::TakeRefusal(const QByteArray& body) {
    const QString message = ServerMessage(body);
    const Refusal refusal = ParseRefusal(message);
    Batch& batch = m_batches.front();
    QList<QByteArray> lines = LinesOf(batch.Text);
    std::vector<bool> refused(static_cast<std::size_t>(lines.size()), false);
    for (const Refusal::Point& point : refusal.Points) {
        const qsizetype index =
            point.LineNumber > 0 ? point.LineNumber - 1 : lines.indexOf(point.Line);
        if (index < 0 || index >= lines.size() || refused[static_cast<std::size_t>(index)])
            continue;
        refused[static_cast<std::size_t>(index)] = true;
        emit PointRefused(DescribePoint(lines[index]), point.Reason.left(LongestShownMessage));
    }
    const auto named = static_cast<int>(std::count(refused.begin(), refused.end(), true));
    if (refusal.Dropped > 0) {
        emit PointRefused(QStringLiteral("%1 points").arg(refusal.Dropped),
                          message.left(LongestShownMessage));
    }
    // With no point named or counted there is nothing to take out of the batch, so it is not sent
    // again.
    if (named == 0 && refusal.Dropped == 0) {
        Fail(QStringLiteral("the database refused the points: ") + StatusText(400, body));
        return;
    }
    const qint64 refusedHere = named + refusal.Dropped;
    m_refused += refusedHere;
    // When the good points were stored, or the refusal only counted points, the batch is finished.
    // Example: 5000 lines, 2 named and dropped=3 give 4995 written.
    if (refusal.GoodPointsStored || named == 0) {
        BatchDone(static_cast<int>(std::max<qint64>(batch.Lines - refusedHere, 0)));
        return;
    }
    // The server stored none of the batch: the rest goes again, without the refused points.
    QByteArray rest;
    rest.reserve(batch.Text.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!refused[static_cast<std::size_t>(i)])
            rest += lines[i] + '\n';
    }
    // Example: three 10-byte lines take 33 bytes with their newlines; refusing the second leaves
    // 22, so 11 bytes and one line leave the queue totals.
    m_queuedBytes -= batch.Text.size() - rest.size();
    m_queuedLines -= named;
    batch.Lines -= named;
    batch.Text = std::move(rest);
    if (batch.Lines == 0) {
        BatchDone(0);
        return;
    }
    // m_attempt is not reset and no pause runs, so the shorter batch goes out at once.
    SendNext();
}

void InfluxWriter::BatchDone(int written) {
    // The batch's remaining lines and bytes leave the queue totals, which may end an overflow; the
    // attempt count restarts for the next batch.
    const Batch& batch = m_batches.front();
    m_queuedLines -= batch.Lines;
    m_queuedBytes -= batch.Text.size();
    m_batches.pop_front();
    m_writtenLines += written;
    m_attempt = 0;
    emit BatchWritten(written, m_writtenLines);
    if (m_overflowing && !QueueFull()) {
        m_overflowing = false;
        emit OverflowEnded(m_overflow);
    }
    // The next batch goes out before Idle() is checked, so Drained only comes once nothing more is
    // to be sent.
    SendNext();
    if (m_flushing && Idle())
        emit Drained();
}

void InfluxWriter::RetryLater(const QString& reason, std::optional<int> serverPauseMs) {
    // m_attempt counts failed sends of the front batch; a negative RetryLimit never gives up.
    // Example: RetryLimit 3 gives up on the fourth failure.
    ++m_attempt;
    if (m_settings.RetryLimit >= 0 && m_attempt > m_settings.RetryLimit) {
        Fail(QStringLiteral("%1 (given up after %2 attempts)").arg(reason).arg(m_attempt));
        return;
    }
    // The pause doubles from FirstPauseMs up to LongestPauseMs, and the doublings stop at 20 so
    // the shift stays in range. Example: FirstPauseMs 1000 on attempt 3 waits 4000 ms. A server's
    // Retry-After replaces this.
    const int doublings = std::min(m_attempt - 1, 20);
    const qint64 pause =
        serverPauseMs ? *serverPauseMs
                      : std::min<qint64>(static_cast<qint64>(m_settings.FirstPauseMs) << doublings,
                                         m_settings.LongestPauseMs);
    emit Retrying(m_attempt, static_cast<int>(pause), reason);
    m_pause.start(static_cast<int>(pause));
}

void InfluxWriter::Fail(const QString& reason) {
    // After this the pending resend is stopped, SendNext sends nothing more and Enqueue refuses
    // every line; queued batches are kept.
    m_failed = true;
    m_pause.stop();
    emit Failed(reason);
}

}  // namespace orvella::net
