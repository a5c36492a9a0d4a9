#pragma once
// An HTTP server on a free port of 127.0.0.1 that answers write requests from a script, to give
// the InfluxDB writer the answers a real database will not give on demand: a 503 now, a refusal,
// a dropped connection, a redirect, no answer at all. It records every request it was sent.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>
#include <algorithm>
#include <deque>
#include <memory>

namespace orvella::test {

class FakeInfluxServer : public QObject {
public:
    struct Answer {
        Answer(int status = 204, QByteArray body = {}, QByteArray headers = {},
               qint64 announcedLength = -1)
            : Status(status),
              Body(std::move(body)),
              Headers(std::move(headers)),
              AnnouncedLength(announcedLength) {}
        int Status = 204;  // 0 closes the connection without an answer, -1 never answers
        QByteArray Body;
        QByteArray Headers;  // further header lines, each ending in "\r\n"
        // The Content-Length sent when more than Body: the rest of such an answer never comes.
        qint64 AnnouncedLength = -1;
    };
    struct Request {
        QByteArray Target;                      // path and query
        QHash<QByteArray, QByteArray> Headers;  // names in lower case
        QByteArray Body;
    };

    // server may be a QSslServer set up with its certificate: it hands over sockets once the
    // handshake is done.
    explicit FakeInfluxServer(std::unique_ptr<QTcpServer> server = std::make_unique<QTcpServer>())
        : m_server(std::move(server)) {
        m_server->listen(QHostAddress::LocalHost, 0);
        connect(m_server.get(), &QTcpServer::pendingConnectionAvailable, this, [this] {
            while (QTcpSocket* socket = m_server->nextPendingConnection()) {
                socket->setParent(this);
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Serve(*socket); });
            }
        });
    }

    quint16 Port() const { return m_server->serverPort(); }

    // Answers in turn; once they are used up every request gets a 204.
    std::deque<Answer> Script;
    QList<Request> Requests;

private:
    void Serve(QTcpSocket& socket) {
        QByteArray& pending = m_pending[&socket];
        pending += socket.readAll();
        for (;;) {
            const qsizetype headerEnd = pending.indexOf("\r\n\r\n");
            if (headerEnd < 0)
                return;
            Request request;
            const QList<QByteArray> lines = pending.left(headerEnd).split('\n');
            request.Target = lines.front().split(' ').value(1);
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const qsizetype colon = lines[i].indexOf(':');
                if (colon > 0)
                    request.Headers.insert(lines[i].left(colon).trimmed().toLower(),
                                           lines[i].mid(colon + 1).trimmed());
            }
            const qsizetype length = request.Headers.value("content-length").toLongLong();
            if (pending.size() < headerEnd + 4 + length)
                return;
            request.Body = pending.mid(headerEnd + 4, length);
            pending.remove(0, headerEnd + 4 + length);
            Requests.append(request);
            const Answer answer = Script.empty() ? Answer{} : Script.front();
            if (!Script.empty())
                Script.pop_front();
            if (answer.Status == 0) {
                socket.abort();
                m_pending.remove(&socket);
                return;
            }
            if (answer.Status < 0)
                continue;
            socket.write(
                "HTTP/1.1 " + QByteArray::number(answer.Status) +
                " Scripted\r\nContent-Type: application/json\r\n" + answer.Headers +
                "Content-Length: " +
                QByteArray::number(std::max<qint64>(answer.AnnouncedLength, answer.Body.size())) +
                "\r\n\r\n" + answer.Body);
        }
    }

    std::unique_ptr<QTcpServer> m_server;
    QHash<QTcpSocket*, QByteArray> m_pending;
};

}  // namespace orvella::test
