#include "net/sids_forwarder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkRequest>
#include <QUrlQuery>
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "app/state_folder.h"
#include "net/influx_writer.h"

namespace orvella::net {

namespace {

constexpr qsizetype LongestShownMessage = 300;
constexpr int LongestServerPauseMs = 300000;
// Lines already sent are let go of once they make up most of a file this large.
constexpr qint64 CompactionBytes = qint64{16} << 20;

std::optional<int> RetryAfterMs(const QNetworkReply& reply) {
    bool isNumber = false;
    const int seconds =
        reply.rawHeader(QByteArrayLiteral("Retry-After")).trimmed().toInt(&isNumber);
    if (!isNumber || seconds < 0)
        return std::nullopt;
    return std::min(seconds, LongestServerPauseMs / 1000) * 1000;
}

QString StatusText(int status, const QByteArray& body) {
    const QString message = QString::fromUtf8(body).simplified().left(LongestShownMessage);
    return message.isEmpty() ? QStringLiteral("HTTP status %1").arg(status)
                             : QStringLiteral("HTTP status %1: %2").arg(status).arg(message);
}

QString ErrnoText() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

// The frame's time as its form gives it, to name it in a message.
QString FrameTime(const QByteArray& form) {
    return QUrlQuery(QString::fromLatin1(form))
        .queryItemValue(QStringLiteral("timestamp"), QUrl::FullyDecoded);
}

bool SyncedWrite(int fd, const QByteArray& bytes, qint64 offset) {
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::pwrite(fd, bytes.constData() + done,
                                     static_cast<std::size_t>(bytes.size() - done), offset + done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        done += got;
    }
    return ::fdatasync(fd) == 0;
}

}  // namespace

QByteArray SidsTimestamp(qint64 milliseconds) {
    return QDateTime::fromMSecsSinceEpoch(milliseconds, Qt::UTC)
        .toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz'Z'"))
        .toLatin1();
}

QByteArray SidsForm(const SidsStation& station, std::span<const std::uint8_t> ax25,
                    qint64 frameMs) {
    const QByteArray frame =
        QByteArray(reinterpret_cast<const char*>(ax25.data()), static_cast<qsizetype>(ax25.size()))
            .toHex()
            .toUpper();
    const std::pair<const char*, QByteArray> fields[] = {
        {"noradID", station.NoradId},
        {"source", station.Source},
        {"timestamp", SidsTimestamp(frameMs)},
        {"frame", frame},
        {"locator", "longLat"},
        {"longitude", station.Longitude},
        {"latitude", station.Latitude},
        {"version", ORVELLA_VERSION},
    };
    QByteArray form;
    for (const auto& [name, value] : fields) {
        if (!form.isEmpty())
            form += '&';
        form += name;
        form += '=';
        form += value.toPercentEncoding();
    }
    return form;
}

QString StateFolder() {
    return QString::fromStdString(app::StateFolder());
}

QString SidsQueuePath(const QUrl& url) {
    const QByteArray digest =
        QCryptographicHash::hash(url.toEncoded(), QCryptographicHash::Sha256).toHex().left(12);
    return StateFolder() + QStringLiteral("/sids-queue-") + QString::fromLatin1(digest);
}

SidsForwarder::SidsForwarder(SidsSettings settings, QObject* parent)
    : QObject(parent), m_settings(std::move(settings)) {
    m_pause.setSingleShot(true);
    // A redirect would take the frames and the token to another server.
    m_network.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    m_sslConfiguration = CertificatesOfEnvironment();
    connect(&m_pause, &QTimer::timeout, this, [this] { SendNext(); });
}

SidsForwarder::~SidsForwarder() {
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
    }
    if (m_fd >= 0)
        ::close(m_fd);
    if (m_lockFd >= 0)
        ::close(m_lockFd);
}

bool SidsForwarder::Open(QString& problem) {
    const QString& path = m_settings.QueuePath;
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        problem = QStringLiteral("cannot make the folder of the queue file %1").arg(path);
        return false;
    }
    const QByteArray lockPath = QFile::encodeName(path + QStringLiteral(".lock"));
    m_lockFd = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (m_lockFd < 0) {
        problem =
            QStringLiteral("cannot open %1: %2").arg(QString::fromLocal8Bit(lockPath), ErrnoText());
        return false;
    }
    if (::flock(m_lockFd, LOCK_EX | LOCK_NB) != 0) {
        problem = errno == EWOULDBLOCK
                      ? QStringLiteral(
                            "another session forwards the frames of queue file %1 "
                            "to this address; one session at a time")
                            .arg(path)
                      : QStringLiteral("cannot lock %1: %2").arg(path, ErrnoText());
        return false;
    }
    QFile existing(path);
    if (existing.exists()) {
        if (!existing.open(QIODevice::ReadOnly)) {
            problem = QStringLiteral("cannot read %1: %2").arg(path, existing.errorString());
            return false;
        }
        // A line cut short by a crash was never synced, so never sent: it is let go of.
        QList<QByteArray> lines = existing.readAll().split('\n');
        lines.removeLast();  // empty after the last "\n", or the cut line
        for (const QByteArray& line : lines) {
            if (line.startsWith('-'))
                m_frames.push_back({0, line.mid(1)});
        }
    }
    m_leftFromBefore = Waiting();
    m_synced = m_frames.size();
    return Compact(problem);
}

// Writes the frames that wait into a new file that takes the old one's place.
bool SidsForwarder::Compact(QString& problem) {
    const QString& path = m_settings.QueuePath;
    const QByteArray newPath = QFile::encodeName(path + QStringLiteral(".new"));
    const int fd = ::open(newPath.constData(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    QByteArray text;
    qint64 offset = 0;
    for (Queued& frame : m_frames) {
        frame.Offset = offset;
        text += '-' + frame.Form + '\n';
        offset = text.size();
    }
    if (fd < 0 || !SyncedWrite(fd, text, 0) ||
        ::rename(newPath.constData(), QFile::encodeName(path).constData()) != 0) {
        problem = QStringLiteral("cannot write the queue file %1: %2").arg(path, ErrnoText());
        if (fd >= 0)
            ::close(fd);
        ::unlink(newPath.constData());
        return false;
    }
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = fd;
    m_fileSize = text.size();
    m_doneBytes = 0;
    return true;
}

void SidsForwarder::Take(std::span<const std::uint8_t> ax25, qint64 frameMs) {
    if (Waiting() >= m_settings.QueueLimit) {
        ++m_dropped;
        if (!m_dropping) {
            m_dropping = true;
            emit DroppingStarted();
        }
        return;
    }
    Queued frame{m_fileSize + m_unsynced.size(), SidsForm(m_settings.Station, ax25, frameMs)};
    m_unsynced += '-' + frame.Form + '\n';
    m_frames.push_back(std::move(frame));
}

void SidsForwarder::Flush() {
    if (!m_unsynced.isEmpty()) {
        // Written in one piece for a burst of frames: one sync, not one for each.
        if (!m_fileFailed && !SyncedWrite(m_fd, m_unsynced, m_fileSize))
            FileProblem(QStringLiteral("cannot write the queue file %1: %2")
                            .arg(m_settings.QueuePath, ErrnoText()));
        m_fileSize += m_unsynced.size();
        m_unsynced.clear();
        m_synced = m_frames.size();
    }
    SendNext();
}

void SidsForwarder::FileProblem(const QString& reason) {
    // The frames still go from memory; only a crash would lose them now.
    m_fileFailed = true;
    emit QueueFileProblem(reason);
}

void SidsForwarder::SendNext() {
    if (m_reply || m_pause.isActive() || m_stopped || m_synced == 0)
        return;
    QNetworkRequest request(m_settings.Url);
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QByteArrayLiteral("application/x-www-form-urlencoded"));
    if (!m_settings.Token.isEmpty())
        request.setRawHeader(QByteArrayLiteral("Authorization"), "Token " + m_settings.Token);
    request.setTransferTimeout(m_settings.AnswerTimeoutMs);
    if (m_sslConfiguration)
        request.setSslConfiguration(*m_sslConfiguration);
    QNetworkReply* reply = m_network.post(request, m_frames.front().Form);
    m_reply = reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply] { OnFinished(reply); });
}

void SidsForwarder::OnFinished(QNetworkReply* reply) {
    reply->deleteLater();
    m_reply = nullptr;
    const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!statusAttribute.isValid()) {
        if (reply->error() == QNetworkReply::OperationCanceledError) {
            RetryLater(
                QStringLiteral("no answer within %1 s").arg(m_settings.AnswerTimeoutMs / 1000.0));
        } else if (reply->error() == QNetworkReply::SslHandshakeFailedError) {
            Stop(QStringLiteral("the TLS connection failed: %1 (SSL_CERT_FILE names the CA "
                                "certificates to trust)")
                     .arg(reply->errorString()));
        } else {
            RetryLater(reply->errorString());
        }
        return;
    }
    const QByteArray body = reply->isOpen() ? reply->readAll() : QByteArray();
    const int status = statusAttribute.toInt();
    if (status >= 200 && status < 300) {
        ++m_accepted;
        Done();
    } else if (status >= 300 && status < 400) {
        Stop(QStringLiteral("HTTP status %1: the server redirects; redirects are not followed: "
                            "give the address it names")
                 .arg(status));
    } else if (status == 429 || status >= 500) {
        RetryLater(StatusText(status, body),
                   status == 429 || status == 503 ? RetryAfterMs(*reply) : std::nullopt);
    } else {
        ++m_setAside;
        emit FrameSetAside(FrameTime(m_frames.front().Form), StatusText(status, body));
        Done();
    }
}

// The front frame is through, accepted or set aside: it is marked so in the queue file.
void SidsForwarder::Done() {
    m_attempt = 0;
    const Queued& front = m_frames.front();
    if (!m_fileFailed && ::pwrite(m_fd, "+", 1, front.Offset) != 1)
        FileProblem(QStringLiteral("cannot mark a sent frame in the queue file %1: %2")
                        .arg(m_settings.QueuePath, ErrnoText()));
    m_doneBytes += front.Form.size() + 2;
    m_frames.pop_front();
    --m_synced;
    if (m_dropping && Waiting() < m_settings.QueueLimit) {
        m_dropping = false;
        emit DroppingEnded(m_dropped);
    }
    if (!m_fileFailed && m_unsynced.isEmpty())
        LetGoOfSentLines();
    if (m_frames.empty()) {
        emit Idle();
        return;
    }
    SendNext();
}

// An empty queue empties the file; lines sent are otherwise let go of once they are most of a
// large file.
void SidsForwarder::LetGoOfSentLines() {
    if (m_frames.empty()) {
        if (::ftruncate(m_fd, 0) != 0) {
            FileProblem(QStringLiteral("cannot empty the queue file %1: %2")
                            .arg(m_settings.QueuePath, ErrnoText()));
            return;
        }
        m_fileSize = 0;
        m_doneBytes = 0;
    } else if (m_doneBytes > CompactionBytes && m_doneBytes * 2 > m_fileSize) {
        QString problem;
        if (!Compact(problem))
            FileProblem(problem);
    }
}

void SidsForwarder::RetryLater(const QString& reason, std::optional<int> serverPauseMs) {
    ++m_attempt;
    const int doublings = std::min(m_attempt - 1, 20);
    const qint64 pause =
        serverPauseMs ? *serverPauseMs
                      : std::min<qint64>(static_cast<qint64>(m_settings.FirstPauseMs) << doublings,
                                         m_settings.LongestPauseMs);
    emit Retrying(m_attempt, static_cast<int>(pause), reason);
    m_pause.start(static_cast<int>(pause));
}

void SidsForwarder::Stop(const QString& reason) {
    m_stopped = true;
    m_pause.stop();
    emit Stopped(reason);
}

}  // namespace orvella::net
