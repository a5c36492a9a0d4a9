#include "net/sids_forwarder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkRequest>
#include <QUrlQuery>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <vector>

#include "app/state_folder.h"
#include "net/influx_writer.h"

namespace orvella::net {

namespace {

constexpr qsizetype LongestShownMessage = 300;
// However long an answer, no more of it is read: it is shown in part at most.
constexpr qint64 LongestReadAnswer = 4096;
constexpr int LongestServerPauseMs = 300000;
// Lines already sent are let go of once they make up most of a file this large.
constexpr qint64 CompactionBytes = qint64{16} << 20;
// A frame's form is a few hundred bytes; a longer line is no form this program wrote.
constexpr qsizetype LongestForm = 8192;
constexpr std::array<const char*, 8> FormFields = {"noradID", "source",    "timestamp", "frame",
                                                   "locator", "longitude", "latitude",  "version"};

std::optional<int> RetryAfterMs(const QNetworkReply& reply) {
    bool isNumber = false;
    const int seconds =
        reply.rawHeader(QByteArrayLiteral("Retry-After")).trimmed().toInt(&isNumber);
    if (!isNumber || seconds < 0)
        return std::nullopt;
    return std::min(seconds, LongestServerPauseMs / 1000) * 1000;
}

// Text of the server's, fit for a terminal and the journal: without control characters (an
// escape sequence could retitle or rewrite the terminal) or invisible format characters, its
// blanks made single, no longer than an excerpt.
QString Printable(const QString& text) {
    QString shown;
    shown.reserve(std::min(text.size(), LongestShownMessage * 2));
    for (const QChar c : text) {
        if (c.isSpace())
            shown += QLatin1Char(' ');
        else if (c.category() != QChar::Other_Control && c.category() != QChar::Other_Format)
            shown += c;
        if (shown.size() > LongestShownMessage * 2)
            break;
    }
    return shown.simplified().left(LongestShownMessage);
}

QString StatusText(int status, const QByteArray& body) {
    const QString message = Printable(QString::fromUtf8(body));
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

bool IsFormByte(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::strchr("-._~%&=", c) != nullptr;
}

bool IsUpperHex(const QByteArray& text) {
    return !text.isEmpty() && text.size() % 2 == 0 &&
           std::all_of(text.begin(), text.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); });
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

// Opens path without waiting (a FIFO would hold the open until a writer came) and only when it is
// a regular file; -1 with errno, or with the reason in notRegular.
int OpenRegular(const QString& path, int flags, QString& notRegular) {
    const int fd = ::open(QFile::encodeName(path).constData(),
                          flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
    struct stat info {};
    if (fd < 0 || (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)))
        return fd;
    ::close(fd);
    notRegular = QStringLiteral("%1 is not a regular file").arg(path);
    return -1;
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
    const std::array<QByteArray, FormFields.size()> values = {
        station.NoradId, station.Source,    SidsTimestamp(frameMs), frame,
        "longLat",       station.Longitude, station.Latitude,       ORVELLA_VERSION};
    QByteArray form;
    for (std::size_t i = 0; i < FormFields.size(); ++i) {
        if (!form.isEmpty())
            form += '&';
        form += FormFields[i];
        form += '=';
        form += values[i].toPercentEncoding();
    }
    return form;
}

bool IsSidsForm(const QByteArray& form) {
    if (form.size() > LongestForm || !std::all_of(form.begin(), form.end(), IsFormByte))
        return false;
    const QList<QByteArray> fields = form.split('&');
    if (fields.size() != static_cast<qsizetype>(FormFields.size()))
        return false;
    QByteArray time;
    for (std::size_t i = 0; i < FormFields.size(); ++i) {
        const QByteArray& field = fields[static_cast<qsizetype>(i)];
        const qsizetype equals = field.indexOf('=');
        if (equals < 0 || field.left(equals) != FormFields[i])
            return false;
        const QByteArray value = QByteArray::fromPercentEncoding(field.mid(equals + 1));
        if (FormFields[i] == std::string_view("frame") && !IsUpperHex(value))
            return false;
        if (FormFields[i] == std::string_view("timestamp"))
            time = value;
    }
    const QDateTime parsed = QDateTime::fromString(QString::fromLatin1(time), Qt::ISODateWithMs);
    return parsed.isValid() && SidsTimestamp(parsed.toMSecsSinceEpoch()) == time;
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
    bool heldByOther = false;
    QString trouble = Lock(heldByOther);
    if (heldByOther) {
        problem = trouble;
        return false;
    }
    if (trouble.isEmpty())
        trouble = ReadQueueFile();
    // Damaged lines are let go of only once they are kept elsewhere.
    m_keepLines = !m_damaged.isEmpty() && !KeepDamagedLines();
    QString compactionProblem;
    if (trouble.isEmpty() && (m_keepLines || !Compact(compactionProblem)))
        trouble = UseFileInPlace(compactionProblem);
    m_damaged.clear();
    m_leftFromBefore = Waiting();
    m_synced = m_frames.size();
    m_inFile = m_fd >= 0 ? m_frames.size() : 0;
    if (!trouble.isEmpty()) {
        m_fileFailed = m_fileEverFailed = true;
        SayWhenRunning(trouble + QStringLiteral("; the frames are forwarded from memory"));
    }
    return true;
}

// Makes the folder and takes the lock of the queue file; the problem, or nothing.
QString SidsForwarder::Lock(bool& heldByOther) {
    const QString& path = m_settings.QueuePath;
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return QStringLiteral("cannot make the folder of the queue file %1").arg(path);
    const QString lockPath = path + QStringLiteral(".lock");
    QString notRegular;
    m_lockFd = OpenRegular(lockPath, O_RDWR | O_CREAT, notRegular);
    if (m_lockFd < 0)
        return notRegular.isEmpty()
                   ? QStringLiteral("cannot open %1: %2").arg(lockPath, ErrnoText())
                   : notRegular;
    if (::flock(m_lockFd, LOCK_EX | LOCK_NB) == 0)
        return {};
    heldByOther = errno == EWOULDBLOCK;
    return heldByOther ? QStringLiteral(
                             "another session forwards the frames of queue file %1 "
                             "to this address; one session at a time")
                             .arg(path)
                       : QStringLiteral("cannot lock %1: %2").arg(path, ErrnoText());
}

// Opens the queue file an earlier session left and takes its waiting frames, their lines where
// they are; the problem, or nothing.
QString SidsForwarder::ReadQueueFile() {
    const QString& path = m_settings.QueuePath;
    QString notRegular;
    const int fd = OpenRegular(path, O_RDWR, notRegular);
    if (fd < 0 && notRegular.isEmpty() && errno == ENOENT)
        return {};
    if (fd < 0)
        return notRegular.isEmpty() ? QStringLiteral("cannot open %1: %2").arg(path, ErrnoText())
                                    : notRegular;
    QByteArray text;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            const QString problem = QStringLiteral("cannot read %1: %2").arg(path, ErrnoText());
            ::close(fd);
            return problem;
        }
        if (got == 0)
            break;
        text.append(buffer, got);
    }
    m_fd = fd;
    // A line cut short by a crash was never synced, so never sent: it is let go of.
    qint64 lineStart = 0;
    for (qsizetype end = text.indexOf('\n'); end >= 0; end = text.indexOf('\n', lineStart)) {
        const QByteArray line = text.mid(lineStart, end - lineStart);
        if (line.startsWith('-') && IsSidsForm(line.mid(1))) {
            m_frames.push_back({lineStart, line.mid(1)});
        } else {
            if (!line.startsWith('+'))
                m_damaged.append(line);
            m_doneBytes += line.size() + 1;
        }
        lineStart = end + 1;
    }
    m_fileSize = lineStart;
    m_damagedLines = m_damaged.size();
    return {};
}

// Appends the damaged lines of the queue file to QueuePath + ".damaged", for whoever wants to
// look at them; false when they could not be kept there.
bool SidsForwarder::KeepDamagedLines() {
    const QString path = m_settings.QueuePath + QStringLiteral(".damaged");
    QString notRegular;
    const int fd = OpenRegular(path, O_WRONLY | O_CREAT, notRegular);
    struct stat info {};
    const bool kept = fd >= 0 && ::fstat(fd, &info) == 0 &&
                      SyncedWrite(fd, m_damaged.join('\n') + '\n', info.st_size);
    if (fd >= 0)
        ::close(fd);
    SayWhenRunning(
        kept ? QStringLiteral("%1 lines of the queue file %2 hold no frame and are not posted; "
                              "they are kept in %3")
                   .arg(m_damaged.size())
                   .arg(m_settings.QueuePath, path)
             : QStringLiteral("%1 lines of the queue file %2 hold no frame and are not posted; "
                              "they stay in it (%3 cannot be written)")
                   .arg(m_damaged.size())
                   .arg(m_settings.QueuePath, path));
    return kept;
}

// Goes on with the queue file as it is, without writing it anew (the disk may be full): the cut
// line at its end is let go of, the rest stays where it is. The problem, or nothing; without a
// file, that of making one.
QString SidsForwarder::UseFileInPlace(const QString& compactionProblem) {
    if (m_fd < 0)
        return compactionProblem;
    if (::ftruncate(m_fd, m_fileSize) == 0)
        return {};
    // Lines written after the cut one could not be read back: the file is left alone, and so are
    // its frames, for a session that can write it.
    const QString problem =
        QStringLiteral("cannot write the queue file %1: %2").arg(m_settings.QueuePath, ErrnoText());
    ::close(m_fd);
    m_fd = -1;
    m_frames.clear();
    return problem;
}

// Writes the frames that wait into a new file that takes the old one's place.
bool SidsForwarder::Compact(QString& problem) {
    const QString& path = m_settings.QueuePath;
    const QByteArray newPath = QFile::encodeName(path + QStringLiteral(".new"));
    ::unlink(newPath.constData());
    const int fd =
        ::open(newPath.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    QByteArray text;
    std::vector<qint64> offsets;
    offsets.reserve(m_frames.size());
    for (const Queued& frame : m_frames) {
        offsets.push_back(text.size());
        text += '-' + frame.Form + '\n';
    }
    if (fd < 0 || !SyncedWrite(fd, text, 0) ||
        ::rename(newPath.constData(), QFile::encodeName(path).constData()) != 0) {
        problem = QStringLiteral("cannot write the queue file %1: %2").arg(path, ErrnoText());
        if (fd >= 0)
            ::close(fd);
        ::unlink(newPath.constData());
        return false;  // the lines stay where they were in the old file
    }
    for (std::size_t i = 0; i < m_frames.size(); ++i)
        m_frames[i].Offset = offsets[i];
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = fd;
    m_fileSize = text.size();
    m_doneBytes = 0;
    m_inFile = m_frames.size();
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
    m_frames.push_back({-1, SidsForm(m_settings.Station, ax25, frameMs)});
}

void SidsForwarder::KeepWaitingFrames() {
    WriteWaitingLines(true);
}

void SidsForwarder::Flush() {
    WriteWaitingLines();
    m_synced = m_frames.size();
    SendNext();
}

// Appends the lines of the frames the file does not hold yet, in one piece for a burst of frames:
// one sync, not one for each. A file that failed is tried again now and then.
void SidsForwarder::WriteWaitingLines(bool evenIfFailing) {
    if (m_fd < 0 || m_inFile == m_frames.size())
        return;
    if (m_fileFailed && !evenIfFailing &&
        (!m_sinceFileFailure.isValid() || m_sinceFileFailure.elapsed() < m_settings.FileRetryMs))
        return;
    QByteArray text;
    for (std::size_t i = m_inFile; i < m_frames.size(); ++i) {
        m_frames[i].Offset = m_fileSize + text.size();
        text += '-' + m_frames[i].Form + '\n';
    }
    if (SyncedWrite(m_fd, text, m_fileSize)) {
        m_fileSize += text.size();
        m_inFile = m_frames.size();
        if (std::exchange(m_fileFailed, false))
            emit QueueFileWritable();
        return;
    }
    const QString reason = ErrnoText();
    // A line written in part is cut off again: the file holds whole lines at known places.
    for (std::size_t i = m_inFile; i < m_frames.size(); ++i)
        m_frames[i].Offset = -1;
    if (::ftruncate(m_fd, m_fileSize) != 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    m_sinceFileFailure.start();
    FileProblem(QStringLiteral("cannot write the queue file %1: %2; the frames are forwarded "
                               "from memory until it takes them again (a crash or the end of "
                               "the session loses those not yet accepted)")
                    .arg(m_settings.QueuePath, reason));
}

void SidsForwarder::FileProblem(const QString& reason) {
    m_fileEverFailed = true;
    if (!std::exchange(m_fileFailed, true))
        emit QueueFileProblem(reason);
}

// Said on the event loop, once whoever shows it has connected.
void SidsForwarder::SayWhenRunning(const QString& text) {
    QMetaObject::invokeMethod(
        this, [this, text] { emit QueueFileProblem(text); }, Qt::QueuedConnection);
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
    m_answer.clear();
    reply->setReadBufferSize(LongestReadAnswer);
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] { ReadAnswer(*reply); });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { OnFinished(reply); });
}

// Keeps the start of the answer; once that is had, the rest is not waited for.
void SidsForwarder::ReadAnswer(QNetworkReply& reply) {
    m_answer += reply.read(LongestReadAnswer - m_answer.size());
    if (m_answer.size() >= LongestReadAnswer)
        reply.abort();  // finished follows, with the status already received
}

void SidsForwarder::OnFinished(QNetworkReply* reply) {
    reply->disconnect(this);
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
                     .arg(Printable(reply->errorString())));
        } else {
            RetryLater(Printable(reply->errorString()));
        }
        return;
    }
    if (reply->isOpen() && m_answer.size() < LongestReadAnswer)
        m_answer += reply->read(LongestReadAnswer - m_answer.size());
    const QByteArray body = std::exchange(m_answer, {});
    const int status = statusAttribute.toInt();
    if (status >= 200 && status < 300) {
        ++m_accepted;
        Done();
    } else if (status >= 300 && status < 400) {
        const QByteArray location = reply->rawHeader(QByteArrayLiteral("Location"));
        Stop(location.isEmpty()
                 ? QStringLiteral("HTTP status %1: the server redirects without naming where; "
                                  "redirects are not followed")
                       .arg(status)
                 : QStringLiteral("HTTP status %1: the server redirects to %2; redirects are not "
                                  "followed: give that address")
                       .arg(status)
                       .arg(Printable(
                           ShownUrl(reply->url().resolved(QUrl::fromEncoded(location))))));
    } else if (status == 401 || status == 403) {
        // Every further frame would meet the same answer: none is set aside for it.
        Stop(StatusText(status, body) +
             QStringLiteral(": the server does not take the token of SIDS_TOKEN (wrong, expired "
                            "or missing)"));
    } else if (status == 429 || status >= 500) {
        RetryLater(StatusText(status, body),
                   status == 429 || status == 503 ? RetryAfterMs(*reply) : std::nullopt);
    } else {
        ++m_setAside;
        emit FrameSetAside(Printable(FrameTime(m_frames.front().Form)), StatusText(status, body));
        Done();
    }
}

// The front frame is through, accepted or set aside: it is marked so in the queue file.
void SidsForwarder::Done() {
    m_attempt = 0;
    MarkSent(m_frames.front());
    m_frames.pop_front();
    --m_synced;
    if (m_inFile > 0)
        --m_inFile;
    if (m_dropping && Waiting() < m_settings.QueueLimit) {
        m_dropping = false;
        emit DroppingEnded(m_dropped);
    }
    LetGoOfSentLines();
    if (m_frames.empty()) {
        emit Idle();
        return;
    }
    SendNext();
}

// A line still marked '-' would post the frame again in the next session: when it cannot be
// marked, the file is emptied and its frames go on from memory.
void SidsForwarder::MarkSent(const Queued& frame) {
    if (frame.Offset < 0 || m_fd < 0)
        return;
    m_doneBytes += frame.Form.size() + 2;
    if (::pwrite(m_fd, "+", 1, frame.Offset) == 1)
        return;
    const QString reason = ErrnoText();
    if (::ftruncate(m_fd, 0) != 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    m_fileSize = 0;
    m_doneBytes = 0;
    m_inFile = 0;
    for (Queued& waiting : m_frames)
        waiting.Offset = -1;
    m_sinceFileFailure.start();
    FileProblem(QStringLiteral("cannot mark a sent frame in the queue file %1: %2; the frames "
                               "are forwarded from memory")
                    .arg(m_settings.QueuePath, reason));
}

// An empty queue empties the file (which frees the disk, full or not); lines sent are otherwise
// let go of once they are most of a large file.
void SidsForwarder::LetGoOfSentLines() {
    if (m_fd < 0 || m_keepLines)
        return;
    if (m_frames.empty()) {
        if (::ftruncate(m_fd, 0) != 0) {
            FileProblem(QStringLiteral("cannot empty the queue file %1: %2")
                            .arg(m_settings.QueuePath, ErrnoText()));
            return;
        }
        m_fileSize = 0;
        m_doneBytes = 0;
    } else if (!m_fileFailed && m_inFile == m_frames.size() && m_doneBytes > CompactionBytes &&
               m_doneBytes * 2 > m_fileSize && m_doneBytes > m_compactAfter) {
        // A disk too full for the new file still takes the marks in the old one.
        QString problem;
        if (!Compact(problem))
            m_compactAfter = m_doneBytes + CompactionBytes;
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
