// How much of one core the window takes while it receives a pass live. A TNC on its own thread
// sends the sample capture's telemetry frames over loopback TCP at a steady rate, round and round;
// the program's own main window, shown, receives, records and displays them. The window's thread
// is measured with getrusage(RUSAGE_THREAD), so the TNC's own work is left out.
//
//   live-window-load [--rate FRAMES_PER_S] [--seconds S] [--tab N]
//
// Prints the CPU time of the window's thread over the measured seconds (after a warm-up of two
// seconds) and exits 1 when it exceeds 5 % of one core. Runs on whatever platform Qt is given:
// offscreen by default, a real display (or Xvfb) with QT_QPA_PLATFORM=xcb.

#include <sys/resource.h>

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <cstdio>
#include <memory>

#include "model/app_state.h"
#include "test_tnc.h"
#include "ui/main_window.h"

namespace {

constexpr double CoreShareLimitPercent = 5.0;
constexpr int WarmUpMs = 2000;

double ThreadCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    const auto seconds = [](const timeval& time) {
        return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The TNC's thread: a KISS TCP server on 127.0.0.1 that sends one telemetry frame (with its
// time-stamp record) every 1/rate seconds to whoever connects.
std::unique_ptr<QThread> StartTnc(const QByteArray& capture, double rate,
                                  std::atomic<quint16>& port) {
    std::unique_ptr<QThread> thread(QThread::create([capture, rate, &port] {
        orvella::test::TestTnc tnc;
        if (!tnc.Listen())
            qFatal("the test TNC cannot listen on 127.0.0.1");
        port = tnc.Port();
        const std::vector<QByteArray> pieces = orvella::test::TelemetryPieces(capture);
        std::size_t next = 0;
        QTimer pace;
        pace.setTimerType(Qt::PreciseTimer);
        QObject::connect(&pace, &QTimer::timeout, [&] {
            if (tnc.Connected() == 0)
                return;
            tnc.Send(pieces[next]);
            next = (next + 1) % pieces.size();
        });
        pace.start(static_cast<int>(1000.0 / rate));
        QEventLoop loop;
        loop.exec();
    }));
    thread->start();
    while (port == 0)
        QThread::msleep(10);
    return thread;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption rateOption(QStringLiteral("rate"),
                                        QStringLiteral("Frames per second."), QStringLiteral("N"),
                                        QStringLiteral("10"));
    const QCommandLineOption secondsOption(QStringLiteral("seconds"),
                                           QStringLiteral("Seconds measured."), QStringLiteral("S"),
                                           QStringLiteral("10"));
    const QCommandLineOption tabOption(QStringLiteral("tab"), QStringLiteral("Page shown."),
                                       QStringLiteral("N"), QStringLiteral("0"));
    parser.addOptions({rateOption, secondsOption, tabOption});
    parser.process(application);
    const double rate = parser.value(rateOption).toDouble();
    const int seconds = parser.value(secondsOption).toInt();
    if (rate <= 0 || seconds <= 0)
        parser.showHelp(2);

    QFile sample(QStringLiteral(ORVELLA_SAMPLES "/orvella-pass.kss"));
    if (!sample.open(QIODevice::ReadOnly))
        qFatal("cannot read the sample capture");
    std::atomic<quint16> port{0};
    std::unique_ptr<QThread> tnc = StartTnc(sample.readAll(), rate, port);

    QTemporaryDir folder;
    auto state = std::make_unique<orvella::model::AppState>();
    orvella::ui::MainWindow window(*state, orvella::ui::WindowSetup{".", folder.path()});
    window.ShowTab(parser.value(tabOption).toInt());
    window.show();
    window.Live().Connect({QStringLiteral("tcp:127.0.0.1:%1").arg(port.load()),
                           folder.filePath(QStringLiteral("live.kss"))});

    double cpuAtStart = 0;
    qint64 framesAtStart = 0;
    QElapsedTimer wall;
    QTimer::singleShot(WarmUpMs, [&] {
        cpuAtStart = ThreadCpuSeconds();
        framesAtStart = state->Store.FrameCount();
        wall.start();
        QTimer::singleShot(seconds * 1000, &application, &QApplication::quit);
    });
    QApplication::exec();

    const double cpu = ThreadCpuSeconds() - cpuAtStart;
    const double elapsed = static_cast<double>(wall.elapsed()) / 1000.0;
    const double share = 100.0 * cpu / elapsed;
    std::printf(
        "%lld frames in %.1f s at %.0f frames/s; %lld screen updates in all; window thread "
        "CPU %.3f s = %.2f %% of one core (limit %.0f %%)\n",
        static_cast<long long>(state->Store.FrameCount() - framesAtStart), elapsed, rate,
        static_cast<long long>(window.Live().ScreenUpdates()), cpu, share, CoreShareLimitPercent);
    window.Live().Disconnect();
    tnc->quit();
    tnc->wait();
    return share <= CoreShareLimitPercent ? 0 : 1;
}
