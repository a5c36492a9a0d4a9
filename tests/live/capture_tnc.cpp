// A software TNC for tests that run orvella-decode where the test's own process cannot reach it
// (a container): a KISS TCP server on a free port of 127.0.0.1 that sends a capture to each
// client once, whole, and holds the connection until the client closes it.
//
//   capture-tnc CAPTURE
//
// Prints the port it listens on, then serves until it is ended by a signal.

#include <QCoreApplication>
#include <QFile>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <cstdio>

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    if (argc != 2) {
        std::fputs("usage: capture-tnc CAPTURE\n", stderr);
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "capture-tnc: %s: %s\n", argv[1], qPrintable(file.errorString()));
        return 1;
    }
    const QByteArray capture = file.readAll();
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost)) {
        std::fprintf(stderr, "capture-tnc: %s\n", qPrintable(server.errorString()));
        return 1;
    }
    QObject::connect(&server, &QTcpServer::newConnection, [&] {
        while (QTcpSocket* client = server.nextPendingConnection()) {
            QObject::connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
            QObject::connect(client, &QTcpSocket::readyRead, client,
                             [client] { client->readAll(); });
            client->write(capture);
        }
    });
    std::printf("%u\n", static_cast<unsigned>(server.serverPort()));
    std::fflush(stdout);
    return QCoreApplication::exec();
}
