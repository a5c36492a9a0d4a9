// A software TNC for measurements by hand: the tests' loopback TNC sending the telemetry frames of
// a capture, each with the time-stamp records and beacons before it, at a steady rate, round and
// round, to every client connected. With --every M --first K it sends only the frames K, K + M,
// K + 2M, ... (counted from 0), so that M of them deal one capture out as M stations.
//
//   paced-tnc --rate FRAMES_PER_S [--every M --first K] CAPTURE
//
// Prints the port it listens on (of 127.0.0.1), then sends until it is ended by a signal.

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "support/loopback_tnc.h"

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption rateOption(QStringLiteral("rate"),
                                        QStringLiteral("Frames per second."), QStringLiteral("N"));
    const QCommandLineOption everyOption(QStringLiteral("every"),
                                         QStringLiteral("Send every M-th frame only."),
                                         QStringLiteral("M"), QStringLiteral("1"));
    const QCommandLineOption firstOption(QStringLiteral("first"),
                                         QStringLiteral("The first frame sent, from 0."),
                                         QStringLiteral("K"), QStringLiteral("0"));
    parser.addOptions({rateOption, everyOption, firstOption});
    parser.addPositionalArgument(QStringLiteral("CAPTURE"), QStringLiteral("A KISS capture."));
    parser.process(application);
    const double rate = parser.value(rateOption).toDouble();
    const int every = parser.value(everyOption).toInt();
    const int first = parser.value(firstOption).toInt();
    if (rate <= 0 || every < 1 || first < 0 || first >= every ||
        parser.positionalArguments().size() != 1)
        parser.showHelp(2);

    QFile capture(parser.positionalArguments().front());
    if (!capture.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "paced-tnc: cannot read %s\n", qPrintable(capture.fileName()));
        return 1;
    }
    std::vector<QByteArray> pieces;
    const std::vector<QByteArray> all = orvella::test::TelemetryPieces(capture.readAll());
    for (std::size_t i = static_cast<std::size_t>(first); i < all.size();
         i += static_cast<std::size_t>(every))
        pieces.push_back(all[i]);
    if (pieces.empty()) {
        std::fprintf(stderr, "paced-tnc: no telemetry frame to send\n");
        return 1;
    }

    orvella::test::LoopbackTnc tnc;
    if (!tnc.Listen()) {
        std::fprintf(stderr, "paced-tnc: cannot listen on 127.0.0.1\n");
        return 1;
    }
    std::printf("%u\n", static_cast<unsigned>(tnc.Port()));
    std::fflush(stdout);

    // Each tick sends the frames that are due since the first client came, so that a late tick
    // on a busy machine does not lower the rate.
    std::size_t next = 0;
    long long sent = 0;
    QElapsedTimer clock;
    QTimer pace;
    pace.setTimerType(Qt::PreciseTimer);
    QObject::connect(&pace, &QTimer::timeout, [&] {
        if (tnc.Connected() == 0)
            return;
        if (!clock.isValid())
            clock.start();
        const auto due =
            static_cast<long long>(static_cast<double>(clock.elapsed()) * rate / 1000) + 1;
        for (; sent < due; ++sent) {
            tnc.Send(pieces[next]);
            next = (next + 1) % pieces.size();
        }
    });
    pace.start(std::max(1, static_cast<int>(1000.0 / rate)));
    return QCoreApplication::exec();
}
