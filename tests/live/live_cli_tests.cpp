// orvella-decode live as a process, as a station's script runs it: against the test TNC, with
// signals, and with sources it cannot use.

#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <unistd.h>

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "kiss_test_tnc.h"
#include "test_support.h"

using namespace orvella;
using test::Bytes;

namespace {

constexpr int Timeout = 15000;

Bytes Telemetry(int bootCounter) {
    return test::TelemetryFrameBytes(
        test::PayloadWithBootCounter(static_cast<std::uint16_t>(bootCounter)));
}

QByteArray Jsonl(const QString& capture) {
    QProcess decoder;
    decoder.start(ORVELLA_DECODE, {"jsonl", capture});
    decoder.waitForFinished(Timeout);
    return decoder.readAllStandardOutput();
}

// orvella-decode live with its output collected as it comes.
struct LiveProcess {
    explicit LiveProcess(const QStringList& args) {
        process.start(ORVELLA_DECODE, QStringList{"live"} + args);
        process.waitForStarted(Timeout);
    }
    ~LiveProcess() {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(Timeout);
        }
    }
    bool WaitForLines(int count) {
        return QTest::qWaitFor(
            [&] {
                out += process.readAllStandardOutput();
                return out.count('\n') >= count;
            },
            Timeout);
    }
    bool WaitForError(const char* text) {
        return QTest::qWaitFor(
            [&] {
                err += process.readAllStandardError();
                return err.contains(text);
            },
            Timeout);
    }
    // The exit status, or -1 when it did not end normally.
    int Finish() {
        if (!process.waitForFinished(Timeout) || process.exitStatus() != QProcess::NormalExit)
            return -1;
        out += process.readAllStandardOutput();
        err += process.readAllStandardError();
        return process.exitCode();
    }

    QProcess process;
    QByteArray out;
    QByteArray err;
};

}  // namespace

class LiveCliTests : public QObject {
    Q_OBJECT

private slots:
    void unusableSourceIsAUsageError_data();
    void unusableSourceIsAUsageError();
    void serialDeviceThatCannotBeOpenedFails();
    void onceRefusedFails();
    void onceOverTheSampleGivesTheLinesOfJsonlFlushedAsTheyCome();
    void signalClosesTheRecordingAndExitsZero_data();
    void signalClosesTheRecordingAndExitsZero();
    void recordingThatCannotBeWrittenIsReportedWhileReceptionGoesOn();
    void serialPseudoTerminalUntilTheDeviceIsGone();
};

void LiveCliTests::unusableSourceIsAUsageError_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    QTest::newRow("no source") << QStringList{} << "no source given";
    QTest::newRow("unknown kind") << QStringList{"udp:localhost:8001"} << "tcp:HOST:PORT";
    QTest::newRow("no port") << QStringList{"tcp:localhost"} << "tcp:HOST:PORT";
    QTest::newRow("bad port") << QStringList{"tcp:localhost:99999"} << "1..65535";
    QTest::newRow("two sources") << QStringList{"tcp:a:1", "tcp:b:2"} << "one source only";
    QTest::newRow("record without file") << QStringList{"tcp:a:1", "--record"} << "--record";
    QTest::newRow("unknown option") << QStringList{"tcp:a:1", "--twice"} << "unknown option";
    QTest::newRow("address twice") << QStringList{"tcp:a:1", "--influx-url", "http://h/write?db=x",
                                                  "--influx-url", "http://h/write?db=y"}
                                   << "--influx-url is given twice";
}

void LiveCliTests::unusableSourceIsAUsageError() {
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    LiveProcess live(args);
    QCOMPARE(live.Finish(), 2);
    QVERIFY2(live.err.contains(message.toUtf8()), live.err.constData());
    QVERIFY(live.err.contains("Usage: orvella-decode live SOURCE"));
}

void LiveCliTests::serialDeviceThatCannotBeOpenedFails() {
    QTemporaryDir dir;
    LiveProcess live({"serial:" + dir.filePath("ttyUSB9")});
    QCOMPARE(live.Finish(), 1);
    QVERIFY2(live.err.contains("cannot open " + dir.filePath("ttyUSB9").toUtf8()),
             live.err.constData());
}

void LiveCliTests::onceRefusedFails() {
    test::KissTestTnc tnc;
    QVERIFY(tnc.Listen());
    tnc.Refuse();
    LiveProcess live({tnc.Source(), "--once"});
    QCOMPARE(live.Finish(), 1);
    QVERIFY2(live.err.contains("cannot connect: connection refused"), live.err.constData());
}

void LiveCliTests::onceOverTheSampleGivesTheLinesOfJsonlFlushedAsTheyCome() {
    QTemporaryDir dir;
    const QString recording = dir.filePath("pass.kss");
    test::KissTestTnc tnc;
    QVERIFY(tnc.Listen());
    LiveProcess live({tnc.Source(), "--once", "--record", recording});
    QVERIFY(QTest::qWaitFor([&] { return tnc.Connected() == 1; }, Timeout));
    const std::string sample = test::ReadFile(ORVELLA_SAMPLES "/orvella-pass.kss");
    const Bytes bytes(sample.begin(), sample.end());
    // The first frames arrive while the connection stays open: each line is out at once.
    const std::size_t firstPart = 2000;
    tnc.Send(std::span(bytes).first(firstPart), 500);
    QVERIFY(live.WaitForLines(1));
    tnc.Send(std::span(bytes).subspan(firstPart), 4000);
    QVERIFY(QTest::qWaitFor([&] { return tnc.AllSent(); }, Timeout));
    tnc.Drop();
    QCOMPARE(live.Finish(), 0);
    // The sample has a time-stamp record before each frame, so even the time stamps agree.
    QCOMPARE(live.out, Jsonl(ORVELLA_SAMPLES "/orvella-pass.kss"));
    QCOMPARE(Jsonl(recording), live.out);
}

void LiveCliTests::signalClosesTheRecordingAndExitsZero_data() {
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGINT") << SIGINT;
    QTest::newRow("SIGTERM") << SIGTERM;
}

void LiveCliTests::signalClosesTheRecordingAndExitsZero() {
    QFETCH(int, signal);
    QTemporaryDir dir;
    const QString recording = dir.filePath("pass.kss");
    test::KissTestTnc tnc;
    QVERIFY(tnc.Listen());
    LiveProcess live({tnc.Source(), "--record", recording});
    QVERIFY(QTest::qWaitFor([&] { return tnc.Connected() == 1; }, Timeout));
    tnc.Send(test::KissStream().Frame(Telemetry(1)).Frame(Telemetry(2)).Fend().Get());
    const Bytes cut = test::KissStream().Frame(Telemetry(3)).Get();
    tnc.Send(std::span(cut).first(100));  // cut by the end of the program
    QVERIFY(live.WaitForLines(2));
    ::kill(static_cast<pid_t>(live.process.processId()), signal);
    QCOMPARE(live.Finish(), 0);
    QVERIFY2(live.err.contains(": disconnected"), live.err.constData());
    QCOMPARE(Jsonl(recording), live.out);
    QCOMPARE(live.out.count('\n'), 2);
}

void LiveCliTests::recordingThatCannotBeWrittenIsReportedWhileReceptionGoesOn() {
    QTemporaryDir dir;
    test::KissTestTnc tnc;
    QVERIFY(tnc.Listen());
    LiveProcess live({tnc.Source(), "--once", "--record", dir.filePath("missing/pass.kss")});
    QVERIFY(live.WaitForError("RECORDING FAILED: cannot record to"));
    QVERIFY(QTest::qWaitFor([&] { return tnc.Connected() == 1; }, Timeout));
    tnc.Send(test::KissStream().Frame(Telemetry(1)).Get());
    QVERIFY(live.WaitForLines(1));
    tnc.Drop();
    // The lines were printed, but the run did not do all it was asked: not a success.
    QCOMPARE(live.Finish(), 1);
}

void LiveCliTests::serialPseudoTerminalUntilTheDeviceIsGone() {
    int master = -1;
    int slave = -1;
    char name[256] = {};
    QVERIFY(::openpty(&master, &slave, name, nullptr, nullptr) == 0);
    // Only the test holds the TNC's end: closing it must unplug the device.
    ::fcntl(master, F_SETFD, FD_CLOEXEC);
    ::fcntl(slave, F_SETFD, FD_CLOEXEC);
    LiveProcess live({QStringLiteral("serial:%1").arg(name)});
    QVERIFY(live.WaitForError(": connected"));
    ::close(slave);
    const Bytes stream = test::KissStream().Frame(Telemetry(4)).Get();
    QCOMPARE(::write(master, stream.data(), stream.size()), static_cast<ssize_t>(stream.size()));
    QVERIFY(live.WaitForLines(1));
    ::close(master);
    // Unplugged without --once: said clearly, and not a success.
    QCOMPARE(live.Finish(), 1);
    QVERIFY2(live.err.contains("connection lost: "), live.err.constData());
}

QTEST_GUILESS_MAIN(LiveCliTests)
#include "live_cli_tests.moc"
