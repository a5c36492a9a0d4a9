#pragma once
// The software TNC of the tests: a KISS TCP server on a free port of 127.0.0.1 that sends the
// test's bytes to its clients, in one piece or in random chunks with the event loop turning
// between them, and on demand pauses (sends nothing), drops the connection in the middle of a
// frame, or refuses connections on its port. Also the sample capture cut into pieces that each end
// with one telemetry frame, so a test can hand frames over a few at a time. For the benchmarks,
// the same TNC on a thread of its own (LoopbackTncThread), so that the thread or process measured
// does none of the TNC's work.

#include <QByteArray>
#include <QCoreApplication>
#include <QEventLoop>
#include <QHostAddress>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <algorithm>
#include <cstdint>
#include <future>
#include <random>
#include <span>
#include <thread>
#include <utility>
#include <vector>

namespace orvella::test {

class LoopbackTnc {
public:
    LoopbackTnc() {
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket* client = m_server.nextPendingConnection()) {
                m_clients << client;
                ++m_connections;
            }
        });
    }

    // Listens on port, or on a free one when port is 0.
    bool Listen(quint16 port = 0) {
        if (port == 0 && m_port != 0)
            port = m_port;
        if (!m_server.listen(QHostAddress::LocalHost, port))
            return false;
        m_port = m_server.serverPort();
        return true;
    }
    // Stops listening, so that the port refuses connections; the clients stay connected.
    void Refuse() { m_server.close(); }

    quint16 Port() const { return m_port; }
    QString Source() const { return QStringLiteral("tcp:127.0.0.1:%1").arg(m_port); }
    int Connections() const { return m_connections; }
    int Connected() const {
        int connected = 0;
        for (const auto& client : m_clients)
            connected += client && client->state() == QAbstractSocket::ConnectedState ? 1 : 0;
        return connected;
    }

    // Sends bytes to every client in chunks of 1..largestChunk bytes, each handed to the kernel
    // before the next, with the event loop turning between them.
    void Send(std::span<const std::uint8_t> bytes, std::size_t largestChunk = 64) {
        std::uniform_int_distribution<std::size_t> chunk(1, largestChunk);
        for (std::size_t pos = 0; pos < bytes.size();) {
            const std::size_t size = std::min(chunk(m_random), bytes.size() - pos);
            for (const auto& client : m_clients) {
                if (client && client->state() == QAbstractSocket::ConnectedState) {
                    client->write(reinterpret_cast<const char*>(bytes.data() + pos),
                                  static_cast<qint64>(size));
                    client->flush();
                }
            }
            pos += size;
            QCoreApplication::processEvents();
        }
    }

    // Sends bytes to every client in one piece, as fast as the loopback carries them.
    void Send(const QByteArray& bytes) {
        Flood({reinterpret_cast<const std::uint8_t*>(bytes.data()),
               static_cast<std::size_t>(bytes.size())});
    }

    // The same for bytes of the core's kind.
    void Flood(std::span<const std::uint8_t> bytes) {
        for (const auto& client : m_clients) {
            if (client && client->state() == QAbstractSocket::ConnectedState)
                client->write(reinterpret_cast<const char*>(bytes.data()),
                              static_cast<qint64>(bytes.size()));
        }
    }

    // Blocks until a client has connected, without an event loop turning; false after msecs.
    bool WaitForClient(int msecs) {
        return Connections() > 0 || (m_server.waitForNewConnection(msecs) && Connections() > 0);
    }

    // Blocks until everything written so far has left for the clients, without an event loop
    // turning; false when a client still had bytes to take after msecs without taking any.
    bool WaitUntilSent(int msecs) {
        for (const auto& client : m_clients) {
            while (client && client->bytesToWrite() > 0) {
                if (!client->waitForBytesWritten(msecs))
                    return false;
            }
        }
        return true;
    }

    // Everything written so far has left for the clients.
    bool AllSent() const {
        for (const auto& client : m_clients) {
            if (client && client->state() == QAbstractSocket::ConnectedState &&
                client->bytesToWrite() > 0)
                return false;
        }
        return true;
    }

    // The TNC goes away: every client's connection is aborted, nothing more is sent.
    void DropClients() {
        for (const auto& client : m_clients) {
            if (client)
                client->abort();
        }
    }

    // Drops every connection at once, whatever frame it was in the middle of.
    void Drop() {
        for (const auto& client : m_clients) {
            if (client) {
                client->flush();
                client->disconnectFromHost();
            }
        }
        m_clients.clear();
    }

private:
    QTcpServer m_server;
    QList<QPointer<QTcpSocket>> m_clients;
    quint16 m_port = 0;
    int m_connections = 0;
    std::mt19937 m_random{20261213};
};

// A LoopbackTnc on a thread of its own: it accepts one client, sends it bytes as fast as the
// loopback carries them and closes the connection. The benchmarks use it so that the thread or
// process they measure does none of the TNC's work. The process needs a QCoreApplication, which
// gives the TNC's thread an event dispatcher for its sockets.
class LoopbackTncThread {
public:
    explicit LoopbackTncThread(QByteArray bytes) : m_bytes(std::move(bytes)) {
        std::promise<quint16> listening;
        std::future<quint16> port = listening.get_future();
        // The thread owns the promise, which it may still touch after the port has arrived.
        m_thread = std::thread([this](std::promise<quint16> promise) { Serve(promise); },
                               std::move(listening));
        m_port = port.get();
    }
    ~LoopbackTncThread() { m_thread.join(); }
    LoopbackTncThread(const LoopbackTncThread&) = delete;
    LoopbackTncThread& operator=(const LoopbackTncThread&) = delete;

    // The port it listens on, 0 when it could not listen.
    quint16 Port() const { return m_port; }
    QString Source() const { return QStringLiteral("tcp:127.0.0.1:%1").arg(m_port); }

private:
    // Long enough for a slow start of the program under test on a busy machine.
    static constexpr int WaitMs = 60000;

    void Serve(std::promise<quint16>& listening) {
        const QEventLoop dispatcher;  // creates this thread's event dispatcher
        LoopbackTnc tnc;
        if (!tnc.Listen()) {
            listening.set_value(0);
            return;
        }
        listening.set_value(tnc.Port());
        if (!tnc.WaitForClient(WaitMs))
            return;
        tnc.Send(m_bytes);
        tnc.WaitUntilSent(WaitMs);
        tnc.Drop();
    }

    QByteArray m_bytes;
    quint16 m_port = 0;
    std::thread m_thread;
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
