#include "net/influx_writer.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrlQuery>
#include <algorithm>

namespace orvella::net {

namespace {

constexpr qsizetype LongestShownMessage = 300;

// What the server said: the "error" (1.x) or "message" (2.x) of its JSON answer, or its text.
QString ServerMessage(const QByteArray& body) {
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

}  // namespace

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

QString ShownUrl(const QUrl& url) {
    QUrl shown = url;
    QUrlQuery query(shown);
    query.removeAllQueryItems(QStringLiteral("p"));
    shown.setQuery(query);
    return shown.toString(QUrl::RemoveUserInfo);
}

InfluxWriter::InfluxWriter(InfluxWriterSettings settings, QObject* parent)
    : QObject(parent), m_settings(std::move(settings)) {
    m_settings.BatchLines = std::max(m_settings.BatchLines, 1);
    m_pause.setSingleShot(true);
    connect(&m_pause, &QTimer::timeout, this, [this] { SendNext(); });
}

InfluxWriter::~InfluxWriter() {
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
    }
}

bool InfluxWriter::Enqueue(const QByteArray& line) {
    const bool full = m_settings.QueueLimit > 0 && m_queuedLines >= m_settings.QueueLimit;
    if (m_failed || full) {
        ++m_overflow;
        return false;
    }
    // The batch at the front may be on its way, or waiting to be sent again: it stays as it is.
    const bool frontSent = m_reply || m_pause.isActive();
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
    SendNext();
    return true;
}

void InfluxWriter::Flush() {
    m_flushing = true;
    if (Idle() || m_failed) {
        QMetaObject::invokeMethod(this, &InfluxWriter::Drained, Qt::QueuedConnection);
        return;
    }
    SendNext();
}

bool InfluxWriter::FrontBatchReady() const {
    return m_batches.front().Lines >= m_settings.BatchLines || m_batches.size() > 1 || m_flushing;
}

void InfluxWriter::SendNext() {
    if (m_reply || m_pause.isActive() || m_failed || m_batches.empty() || !FrontBatchReady())
        return;
    QNetworkRequest request(m_settings.Url);
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QByteArrayLiteral("text/plain; charset=utf-8"));
    if (!m_settings.Token.isEmpty())
        request.setRawHeader(QByteArrayLiteral("Authorization"), "Token " + m_settings.Token);
    request.setTransferTimeout(m_settings.AnswerTimeoutMs);
    QNetworkReply* reply = m_network.post(request, m_batches.front().Text);
    m_reply = reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply] { OnFinished(reply); });
}

void InfluxWriter::OnFinished(QNetworkReply* reply) {
    reply->deleteLater();
    m_reply = nullptr;
    const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QByteArray body = reply->readAll();
    if (!statusAttribute.isValid()) {
        RetryLater(reply->errorString());
        return;
    }
    const int status = statusAttribute.toInt();
    if (status >= 400 && status < 500) {
        Fail(QStringLiteral("the database refused the points: ") + StatusText(status, body));
        return;
    }
    if (status < 200 || status >= 300) {
        RetryLater(StatusText(status, body));
        return;
    }
    const int lines = m_batches.front().Lines;
    m_batches.pop_front();
    m_queuedLines -= lines;
    m_writtenLines += lines;
    m_attempt = 0;
    emit BatchWritten(lines, m_writtenLines);
    SendNext();
    if (m_flushing && Idle())
        emit Drained();
}

void InfluxWriter::RetryLater(const QString& reason) {
    ++m_attempt;
    if (m_settings.RetryLimit >= 0 && m_attempt > m_settings.RetryLimit) {
        Fail(QStringLiteral("%1 (given up after %2 attempts)").arg(reason).arg(m_attempt));
        return;
    }
    const int doublings = std::min(m_attempt - 1, 20);
    const qint64 pause = std::min<qint64>(static_cast<qint64>(m_settings.FirstPauseMs) << doublings,
                                          m_settings.LongestPauseMs);
    emit Retrying(m_attempt, static_cast<int>(pause), reason);
    m_pause.start(static_cast<int>(pause));
}

void InfluxWriter::Fail(const QString& reason) {
    m_failed = true;
    m_pause.stop();
    emit Failed(reason);
}

}  // namespace orvella::net
