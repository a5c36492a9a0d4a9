#pragma once
// A software TNC for the window tests: a KISS TCP server on a free port of 127.0.0.1 that sends
// the bytes the test gives it to every client, and the sample capture cut into pieces that each
// end with one telemetry frame, so a test can hand frames over a few at a time.

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <vector>

namespace orvella::test {

class TestTnc {
public:
    TestTnc() {
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket* client = m_server.nextPendingConnection()) {
                m_clients << client;
                ++m_connections;
            }
        });
    }

    bool Listen() { return m_server.listen(QHostAddress::LocalHost, 0); }
    quint16 Port() const { return m_server.serverPort(); }
    QString Source() const { return QStringLiteral("tcp:127.0.0.1:%1").arg(Port()); }
    int Connections() const { return m_connections; }

    // Clients connected now.
    int Connected() const {
        int connected = 0;
        for (const QPointer<QTcpSocket>& client : m_clients) {
            if (client && client->state() == QAbstractSocket::ConnectedState)
                ++connected;
        }
        return connected;
    }

    void Send(const QByteArray& bytes) {
        for (const QPointer<QTcpSocket>& client : m_clients) {
            if (client && client->state() == QAbstractSocket::ConnectedState)
                client->write(bytes);
        }
    }

    // The TNC goes away: every client's connection is closed.
    void DropClients() {
        for (const QPointer<QTcpSocket>& client : m_clients) {
            if (client)
                client->abort();
        }
    }

private:
    QTcpServer m_server;
    QList<QPointer<QTcpSocket>> m_clients;
    int m_connections = 0;
};

// capture cut after the closing FEND of every telemetry frame (221 bytes once unescaped): piece k
// holds the k-th telemetry frame with the time-stamp records and beacons before it.
inline std::vector<QByteArray> TelemetryPieces(const QByteArray& capture) {
    constexpr char Fend = '\xC0';
    constexpr char Fesc = '\xDB';
    constexpr qsizetype TelemetryLength = 221;
    std::vector<QByteArray> pieces;
    qsizetype pieceStart = 0;
    qsizetype frameStart = capture.indexOf(Fend);
    while (frameStart >= 0) {
        const qsizetype frameEnd = capture.indexOf(Fend, frameStart + 1);
        if (frameEnd < 0)
            break;
        const QByteArray frame = capture.mid(frameStart + 1, frameEnd - frameStart - 1);
        if (frame.size() - frame.count(Fesc) == TelemetryLength) {
            pieces.push_back(capture.mid(pieceStart, frameEnd + 1 - pieceStart));
            pieceStart = frameEnd + 1;
        }
        frameStart = frameEnd;
    }
    return pieces;
}

}  // namespace orvella::test
