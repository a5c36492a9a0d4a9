// orvella-decode live as a process, as a station's script runs it: against the test TNC, with
// signals, and with sources it cannot use.

#include <fcntl.h>
#include <grp.h>
#include <pty.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>

#include "input/kiss_reader.h"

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

// The lines with their "slot" numbers taken out: a session numbers its frames across files,
// jsonl of a file from 1.
QList<QByteArray> WithoutSlots(const QByteArray& lines) {
    static const QRegularExpression slot(QStringLiteral("^\\{\"slot\":[0-9]+,"));
    QList<QByteArray> result;
    for (const QByteArray& line : lines.split('\n')) {
        if (!line.isEmpty())
            result.append(QString::fromUtf8(line).remove(slot).toUtf8());
    }
    return result;
}

// orvella-decode live with its output collected as it comes.

// The telemetry frames a KISS capture holds, as the core's reader counts them.
long long FramesIn(const QString& capture) {
    auto state = std::make_unique<model::AppState>();
    input::LoadObserver quiet;
    const auto result = input::LoadKissFile(*state, capture.toStdString(), quiet);
    return result.FramesStored + result.FramesDropped;
}

// ORVELLA_THREADS for the programs started while it lives, as set before it when it ends.
class LineThreadsSetting {
public:
    explicit LineThreadsSetting(int threads)
        : m_had(qEnvironmentVariableIsSet(Variable)), m_before(qgetenv(Variable)) {
        qputenv(Variable, QByteArray::number(threads));
    }
    ~LineThreadsSetting() {
        if (m_had)
            qputenv(Variable, m_before);
        else
            qunsetenv(Variable);
    }
    LineThreadsSetting(const LineThreadsSetting&) = delete;
    LineThreadsSetting& operator=(const LineThreadsSetting&) = delete;

private:
    static constexpr const char* Variable = "ORVELLA_THREADS";
    bool m_had;
    QByteArray m_before;
};

// Starts the child as nohup does: SIGHUP ignored.
void IgnoreHangup() {
    ::signal(SIGHUP, SIG_IGN);
}

// orvella-decode (live unless the words say another command) with its output collected as it
// comes; childSetup runs in the child before the program starts.
struct LiveProcess {
    LiveProcess() = default;
    explicit LiveProcess(const QStringList& args, std::function<void()> childSetup = {},
                         bool live = true) {
        if (childSetup)
            process.setChildProcessModifier(childSetup);
        process.start(ORVELLA_DECODE, live ? QStringList{"live"} + args : args);
        process.waitForStarted(Timeout);
    }
    void Signal(int signal) { ::kill(static_cast<pid_t>(process.processId()), signal); }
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
        if (process.state() != QProcess::NotRunning && !process.waitForFinished(Timeout))
            return -1;
        if (process.exitStatus() != QProcess::NormalExit)
            return -1;
        out += process.readAllStandardOutput();
        err += process.readAllStandardError();
        return process.exitCode();
    }

    QProcess process;
    QByteArray out;
    QByteArray err;
};

// A small tmpfs mounted over a temporary folder, filled up to Free bytes: a disk that fills
// while the program writes. Mounting needs root (the CI runs as root); elsewhere the tests that
// need it are skipped.
class SmallDisk {
public:
    static constexpr std::size_t Size = 16384;

    SmallDisk() {
        if (::geteuid() != 0) {
            m_problem = "mounting a small tmpfs needs root";
            return;
        }
        const QByteArray options = "size=" + QByteArray::number(qulonglong{Size}) + ",mode=0755";
        if (::mount("tmpfs", m_dir.path().toLocal8Bit().constData(), "tmpfs", 0,
                    options.constData()) != 0) {
            m_problem = QStringLiteral("cannot mount a tmpfs: ") + std::strerror(errno);
            return;
        }
        m_mounted = true;
    }
    ~SmallDisk() {
        if (m_mounted)
            ::umount2(m_dir.path().toLocal8Bit().constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    // Why it could not be had, or empty.
    const QString& Problem() const { return m_problem; }
    QString FilePath(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    QString m_problem;
    bool m_mounted = false;
};

// Starts the child as an unprivileged user would run it: as nobody when the tests run as root.
void AsNobodyWhenRoot() {
    if (::geteuid() != 0)
        return;
    constexpr uid_t Nobody = 65534;
    if (::setgroups(0, nullptr) != 0 || ::setgid(Nobody) != 0 || ::setuid(Nobody) != 0)
        ::_exit(125);
}

}  // namespace

class LiveCliTests : public QObject {
    Q_OBJECT

private slots:
    void unusableSourceIsAUsageError_data();
    void unusableSourceIsAUsageError();
    void serialDeviceThatCannotBeOpenedFails();
    void onceRefusedFails();
    void onceOverTheSampleGivesTheLinesOfJsonlFlushedAsTheyCome();
    void floodGivesEveryLineInTheOrderOfTheFrames_data();
    void floodGivesEveryLineInTheOrderOfTheFrames();
    void closedReaderIsAnOutputErrorNotASignal_data();
    void closedReaderIsAnOutputErrorNotASignal();
    void signalClosesTheRecordingAndExitsZero_data();
    void signalClosesTheRecordingAndExitsZero();
    void settingsMistakesEndTheRunAtTheStart_data();
    void settingsMistakesEndTheRunAtTheStart();
    void recordFolderBeginsANewFileAfterAPause();
    void splitPausesThatAreAccepted_data();
    void splitPausesThatAreAccepted();
    void serialPseudoTerminalUntilTheDeviceIsGone();
    void stalledReaderStopsNeitherReceptionNorSignals_data();
    void stalledReaderStopsNeitherReceptionNorSignals();
    void limitEventsAppendedAsTheyHappen_data();
    void limitEventsAppendedAsTheyHappen();
    void fullDiskLeavesTheEventsWholeLinesWhileReceptionGoesOn();
    void recordingThatFillsTheDiskEndsTheSession();
    void stateFolderOfAServiceHoldsTheSidsQueue();
    void signalBeforeAnyConnectionFailsAndLeavesNoRecording();
    void ignoredHangupIsKeptByLive();
    void ignoredHangupIsKeptByAnExport();
    void signalsDuringAnExportLeaveNoTemporaryFile_data();
    void signalsDuringAnExportLeaveNoTemporaryFile();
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
    QTest::newRow("folder without name") << QStringList{"tcp:a:1", "--record-folder"} << "a folder";
    QTest::newRow("file and folder")
        << QStringList{"tcp:a:1", "--record", "a.kss", "--record-folder", "b"}
        << "exclude each other";
    QTest::newRow("pause without folder")
        << QStringList{"tcp:a:1", "--split-pause", "15m"} << "--record-folder, which is not given";
    for (const char* pause : {"15x", "m", "-1", "1.5h", "169h", "15mm", ""}) {
        QTest::addRow("pause '%s'", pause)
            << QStringList{"tcp:a:1", "--record-folder", "b", "--split-pause", pause}
            << "--split-pause takes";
    }
    QTest::newRow("address twice") << QStringList{"tcp:a:1", "--influx-url", "http://h/write?db=x",
                                                  "--influx-url", "http://h/write?db=y"}
                                   << "--influx-url is given twice";
    QTest::newRow("limits for nothing")
        << QStringList{"tcp:a:1", "--limits", "limits.csv"} << "neither of which is given";
    QTest::newRow("events without file") << QStringList{"tcp:a:1", "--events"} << "--events";
}

void LiveCliTests::unusableSourceIsAUsageError() {
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    LiveProcess live(args);
    QCOMPARE(live.Finish(), 2);
    QVERIFY2(live.err.contains(message.toUtf8()), live.err.constData());
    // One line for a service's journal, which names where to read more.
    QVERIFY2(live.err.startsWith("orvella-decode live: "), live.err.constData());
    QVERIFY2(live.err.endsWith(" (see orvella-decode live --help)\n"), live.err.constData());
    QCOMPARE(live.err.count('\n'), 1);
}

void LiveCliTests::serialDeviceThatCannotBeOpenedFails() {
    QTemporaryDir dir;
    LiveProcess live({"serial:" + dir.filePath("ttyUSB9")});
    QCOMPARE(live.Finish(), 1);
    // The device is named once, by the source.
    QVERIFY2(live.err.contains(dir.filePath("ttyUSB9").toUtf8() + " at 9600 baud: cannot open the "
                                                                  "device: "),
             live.err.constData());
    QCOMPARE(live.err.count(dir.filePath("ttyUSB9").toUtf8()), 1);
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

void LiveCliTests::floodGivesEveryLineInTheOrderOfTheFrames_data() {
    QTest::addColumn<int>("threads");
    QTest::newRow("lines formed on the receiving thread") << 1;
    QTest::newRow("lines formed on a thread beside it") << 2;
}

// A burst far faster than any radio: every frame's line, in the order the frames came, all of
// them out before the program ends.
void LiveCliTests::floodGivesEveryLineInTheOrderOfTheFrames() {
    QFETCH(int, threads);
    const LineThreadsSetting setting(threads);
    constexpr int Frames = 9000;  // within the frames jsonl keeps of one file
    QTemporaryDir dir;
    const QString recording = dir.filePath("pass.kss");
    test::KissTestTnc tnc;
    QVERIFY(tnc.Listen());
    LiveProcess live({tnc.Source(), "--once", "--record", recording});
    QVERIFY(QTest::qWaitFor([&] { return tnc.Connected() == 1; }, Timeout));
    tnc.Flood(test::KissCaptureOfBootCounters(1, Frames));
    QVERIFY(QTest::qWaitFor([&] { return tnc.AllSent(); }, 4 * Timeout));
    tnc.Drop();
    QCOMPARE(live.Finish(), 0);
    QCOMPARE(live.out.count('\n'), Frames);
    QCOMPARE(live.out, Jsonl(recording));
    QCOMPARE(FramesIn(recording), Frames);
}

void LiveCliTests::closedReaderIsAnOutputErrorNotASignal_data() {
    floodGivesEveryLineInTheOrderOfTheFrames_data();
}

// | head that has ended: SIGPIPE does not kill the program, whichever thread forms the lines; the
// write's error is said and the run ends as a failure.
void LiveCliTests::closedReaderIsAnOutputErrorNotASignal() {
    QFETCH(int, threads);
    const LineThreadsSetting setting(threads);
    QTemporaryDir dir;
    int pipeEnds[2];
    QVERIFY(::pipe2(pipeEnds, O_CLOEXEC) == 0);
    const int writeEnd = pipeEnds[1];
    ::close(pipeEnds[0]);
    test::KissTestTnc tnc;
    QVERIFY(tnc.Listen());
    LiveProcess live({tnc.Source(), "--once", "--record", dir.filePath("pass.kss")},
                     [writeEnd] { ::dup2(writeEnd, 1); });
    ::close(writeEnd);
    QVERIFY(QTest::qWaitFor([&] { return tnc.Connected() == 1; }, Timeout));
    tnc.Flood(test::KissCaptureOfBootCounters(1, 1000));
    QVERIFY(live.WaitForError("cannot write standard output: "));
    tnc.Drop();
    QCOMPARE(live.Finish(), 1);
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

void LiveCliTests::settingsMistakesEndTheRunAtTheStart_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    const QString limits = ORVELLA_SAMPLES "/limits.csv";
    QTest::newRow("recording in a missing folder")
        << QStringList{"--record", "%1/missing/pass.kss"}
        << "--record: cannot record to %1/missing/pass.kss: No such file or directory";
    QTest::newRow("recording into a FIFO")
        << QStringList{"--record", "%1/fifo"}
        << "--record: cannot record to %1/fifo: a FIFO (named pipe) cannot hold a recording";
    QTest::newRow("recording folder under a file")
        << QStringList{"--record-folder", "%1/file/recordings"}
        << "--record-folder: cannot make the recording folder %1/file/recordings";
    QTest::newRow("missing limits file")
        << QStringList{"--limits", "%1/x", "--events", "%1/events.jsonl"}
        << "--limits: no such file '%1/x'";
    QTest::newRow("events in a missing folder")
        << QStringList{"--limits", limits, "--events", "%1/missing/events.jsonl"}
        << "--events: cannot open '%1/missing/events.jsonl': No such file or directory";
}

// A mistake in the settings is told in one line and ends the run with the usage error's status,
// which the service's unit does not restart, before the source is even opened.
void LiveCliTests::settingsMistakesEndTheRunAtTheStart() {
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    QTemporaryDir dir;
    test::WriteFile(dir.filePath("file").toStdString(), std::string_view("not a folder"));
    QVERIFY(::mkfifo(dir.filePath("fifo").toLocal8Bit().constData(), 0600) == 0);
    test::KissTestTnc tnc;
    QVERIFY(tnc.Listen());
    for (QString& arg : args)
        arg.replace("%1", dir.path());
    LiveProcess live(QStringList{tnc.Source()} + args);
    QCOMPARE(live.Finish(), 2);
    QVERIFY2(
        live.err.startsWith("orvella-decode live: " + message.replace("%1", dir.path()).toUtf8()),
        live.err.constData());
    QVERIFY2(live.err.endsWith(" (see orvella-decode live --help)\n"), live.err.constData());
    QCOMPARE(live.err.count('\n'), 1);
    QCOMPARE(tnc.Connections(), 0);
    QVERIFY(!QFile::exists(dir.filePath("events.jsonl")));
}

void LiveCliTests::recordFolderBeginsANewFileAfterAPause() {
    QTemporaryDir dir;
    const QString folder = dir.filePath("station/recordings");  // made by the program
    test::KissTestTnc tnc;
    QVERIFY(tnc.Listen());
    LiveProcess live({tnc.Source(), "--record-folder", folder, "--split-pause", "2s"});
    QVERIFY(QTest::qWaitFor([&] { return tnc.Connected() == 1; }, Timeout));
    tnc.Send(test::KissStream().Frame(Telemetry(1)).Get());
    QVERIFY(live.WaitForLines(1));
    QTest::qWait(500);  // shorter than the pause: the same file
    tnc.Send(test::KissStream().Frame(Telemetry(2)).Get());
    QVERIFY(live.WaitForLines(2));
    QTest::qWait(2500);
    tnc.Send(test::KissStream().Frame(Telemetry(3)).Frame(Telemetry(4)).Get());
    QVERIFY(live.WaitForLines(4));
    ::kill(static_cast<pid_t>(live.process.processId()), SIGTERM);
    QCOMPARE(live.Finish(), 0);

    const QStringList files = QDir(folder).entryList(QDir::Files, QDir::Name);
    QCOMPARE(files.size(), 2);
    const QRegularExpression name(QStringLiteral("^orvella-[0-9]{8}-[0-9]{6}\\.kss$"));
    const QList<QByteArray> lines = WithoutSlots(live.out);
    QCOMPARE(lines.size(), 4);
    for (int i = 0; i < 2; ++i) {
        QVERIFY2(name.match(files[i]).hasMatch(), qPrintable(files[i]));
        QVERIFY2(live.err.contains("recording to " + QDir(folder).filePath(files[i]).toUtf8()),
                 live.err.constData());
        QCOMPARE(WithoutSlots(Jsonl(QDir(folder).filePath(files[i]))), lines.mid(2 * i, 2));
    }
}

void LiveCliTests::splitPausesThatAreAccepted_data() {
    QTest::addColumn<QString>("pause");
    for (const char* pause : {"0", "15", "90s", "15m", "2h", "168h"})
        QTest::newRow(pause) << pause;
}

// Not a usage error: the run goes as far as the source, which cannot be opened.
void LiveCliTests::splitPausesThatAreAccepted() {
    QFETCH(QString, pause);
    QTemporaryDir dir;
    LiveProcess live({"serial:" + dir.filePath("ttyUSB9"), "--record-folder", dir.path(),
                      "--split-pause", pause});
    QCOMPARE(live.Finish(), 1);
    QVERIFY2(live.err.contains("cannot open"), live.err.constData());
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
    QVERIFY2(live.err.contains("connection lost: the device is gone"), live.err.constData());
    QVERIFY2(!live.err.contains("ioctl"), live.err.constData());
}

void LiveCliTests::stalledReaderStopsNeitherReceptionNorSignals_data() {
    QTest::addColumn<int>("frames");
    QTest::addColumn<bool>("beyondTheBuffer");
    QTest::addColumn<bool>("once");  // the source has closed: the lines wait for the reader
    QTest::addColumn<int>("threads");
    QTest::newRow("far more than a pipe holds") << 4000 << false << false << 2;
    QTest::newRow("more than the buffer holds") << 200000 << true << false << 2;
    QTest::newRow("more than the buffer holds, one thread") << 200000 << true << false << 1;
    QTest::newRow("once, the source closed") << 4000 << false << true << 2;
}

// Standard output is a pipe that nobody reads: the frames are still all recorded, SIGINT still
// ends the run at once, and the lines that could not be written are told.
void LiveCliTests::stalledReaderStopsNeitherReceptionNorSignals() {
    QFETCH(int, frames);
    QFETCH(bool, beyondTheBuffer);
    QFETCH(bool, once);
    QFETCH(int, threads);
    const LineThreadsSetting setting(threads);
    QTemporaryDir dir;
    const QString recording = dir.filePath("pass.kss");
    int pipeEnds[2];
    QVERIFY(::pipe2(pipeEnds, O_CLOEXEC) == 0);
    const int writeEnd = pipeEnds[1];
    test::KissTestTnc tnc;
    QVERIFY(tnc.Listen());
    QStringList args{tnc.Source(), "--record", recording};
    if (once)
        args << "--once";
    LiveProcess live(args, [writeEnd] { ::dup2(writeEnd, 1); });
    ::close(writeEnd);
    QVERIFY(QTest::qWaitFor([&] { return tnc.Connected() == 1; }, Timeout));
    tnc.Flood(test::KissCaptureOfBootCounters(1, frames));
    QVERIFY(QTest::qWaitFor([&] { return tnc.AllSent(); }, 4 * Timeout));
    QVERIFY(QTest::qWaitFor([&] { return FramesIn(recording) == frames; }, 4 * Timeout));
    if (once) {
        tnc.Drop();
        QVERIFY(live.WaitForError("closed: "));
        QTest::qWait(100);
        QCOMPARE(live.process.state(), QProcess::Running);
    }
    QElapsedTimer sinceSignal;
    sinceSignal.start();
    live.Signal(SIGINT);
    QVERIFY(live.process.waitForFinished(Timeout));
    QVERIFY2(sinceSignal.elapsed() < 1000, qPrintable(QString::number(sinceSignal.elapsed())));
    QCOMPARE(live.Finish(), 1);
    QVERIFY2(live.err.contains("JSON lines were lost: standard output was not read"),
             live.err.constData());
    QVERIFY2(live.err.contains("(0 dropped beyond the buffer") != beyondTheBuffer,
             live.err.constData());
    QCOMPARE(FramesIn(recording), frames);
    ::close(pipeEnds[0]);
}

void LiveCliTests::limitEventsAppendedAsTheyHappen_data() {
    QTest::addColumn<bool>("fifo");
    QTest::newRow("file") << false;
    QTest::newRow("FIFO without a reader at first") << true;
}

// The events of the sample received live are those of orvella-decode limits, in a file that
// keeps what was there, or in a FIFO whose reader comes late: reception never waits for it.
void LiveCliTests::limitEventsAppendedAsTheyHappen() {
    QFETCH(bool, fifo);
    QTemporaryDir dir;
    const QString events = dir.filePath("events.jsonl");
    if (fifo)
        QVERIFY(::mkfifo(events.toLocal8Bit().constData(), 0600) == 0);
    else
        test::WriteFile(events.toStdString(), "{\"earlier\":true}\n");
    test::KissTestTnc tnc;
    QVERIFY(tnc.Listen());
    LiveProcess live(
        {tnc.Source(), "--once", "--limits", ORVELLA_SAMPLES "/limits.csv", "--events", events});
    QVERIFY(QTest::qWaitFor([&] { return tnc.Connected() == 1; }, Timeout));
    const std::string sample = test::ReadFile(ORVELLA_SAMPLES "/orvella-pass.kss");
    tnc.Send(Bytes(sample.begin(), sample.end()), 4000);
    QVERIFY(QTest::qWaitFor([&] { return tnc.AllSent(); }, Timeout));
    QVERIFY(live.WaitForLines(368));  // every frame's line, with no reader of the FIFO yet
    std::string written;
    if (fifo) {
        const int reader = ::open(events.toLocal8Bit().constData(), O_RDONLY | O_NONBLOCK);
        QVERIFY(reader >= 0);
        char chunk[4096];
        for (ssize_t got; (got = ::read(reader, chunk, sizeof chunk)) > 0;)
            written.append(chunk, static_cast<std::size_t>(got));
        ::close(reader);
    }
    tnc.Drop();
    QCOMPARE(live.Finish(), 0);
    if (!fifo)
        written = test::ReadFile(events.toStdString());
    const std::string expected =
        test::ReadFile(ORVELLA_SOURCE "/tests/fixtures/limits-sample-events.jsonl");
    QCOMPARE(QByteArray::fromStdString(written),
             QByteArray::fromStdString((fifo ? "" : "{\"earlier\":true}\n") + expected));
    QCOMPARE(live.out, Jsonl(ORVELLA_SAMPLES "/orvella-pass.kss"));
}

// The events file's disk fills in the middle of a line: the file keeps whole lines only, the
// failure is said at once and in the exit status, and reception and recording go on.
void LiveCliTests::fullDiskLeavesTheEventsWholeLinesWhileReceptionGoesOn() {
    SmallDisk disk;
    if (!disk.Problem().isEmpty())
        QSKIP(qPrintable(disk.Problem()));
    // Whole lines up to 40 bytes short of the disk's end: the next event does not fit.
    const QString events = disk.FilePath("events.jsonl");
    const std::string earlier =
        "{\"earlier\":\"" + std::string(SmallDisk::Size - 40 - 15, 'x') + "\"}\n";
    test::WriteFile(events.toStdString(), earlier);
    QTemporaryDir dir;
    const QString recording = dir.filePath("pass.kss");
    test::KissTestTnc tnc;
    QVERIFY(tnc.Listen());
    LiveProcess live({tnc.Source(), "--once", "--record", recording, "--limits",
                      ORVELLA_SAMPLES "/limits.csv", "--events", events});
    QVERIFY(QTest::qWaitFor([&] { return tnc.Connected() == 1; }, Timeout));
    const std::string sample = test::ReadFile(ORVELLA_SAMPLES "/orvella-pass.kss");
    tnc.Send(Bytes(sample.begin(), sample.end()), 4000);
    const QByteArray failure =
        "cannot write the events to " + events.toUtf8() + ": No space left on device";
    QVERIFY(live.WaitForError(failure.constData()));
    QVERIFY(QTest::qWaitFor([&] { return tnc.AllSent(); }, Timeout));
    QVERIFY(live.WaitForLines(368));
    tnc.Drop();
    QCOMPARE(live.Finish(), 1);
    QVERIFY2(live.err.contains("limit events were not written to " + events.toUtf8()),
             live.err.constData());
    QCOMPARE(test::ReadFile(events.toStdString()), earlier);
    QCOMPARE(FramesIn(recording), 368);
}

// Frames that cannot be recorded any more end the session with a failure, so that a service's
// unit is seen to fail, instead of a station that runs on without recording.
void LiveCliTests::recordingThatFillsTheDiskEndsTheSession() {
    SmallDisk disk;
    if (!disk.Problem().isEmpty())
        QSKIP(qPrintable(disk.Problem()));
    test::KissTestTnc tnc;
    QVERIFY(tnc.Listen());
    LiveProcess live({tnc.Source(), "--record-folder", disk.FilePath("recordings")});
    QVERIFY(QTest::qWaitFor([&] { return tnc.Connected() == 1; }, Timeout));
    const std::string sample = test::ReadFile(ORVELLA_SAMPLES "/orvella-pass.kss");
    tnc.Send(Bytes(sample.begin(), sample.end()), 4000);
    QCOMPARE(live.Finish(), 1);  // without a signal
    QVERIFY2(live.err.contains("RECORDING FAILED: ") &&
                 live.err.contains("No space left on device; the session ends"),
             live.err.constData());
}

// A service's user has a home it cannot write (DynamicUser's is "/"): the SiDS queue goes into
// the folder systemd gives it in STATE_DIRECTORY, and reception goes on.
void LiveCliTests::stateFolderOfAServiceHoldsTheSidsQueue() {
    QTemporaryDir dir;
    QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner |
                                                  QFile::ExeOwner | QFile::ExeOther |
                                                  QFile::ExeGroup));
    const QString home = dir.filePath("home");
    const QString state = dir.filePath("state");
    QVERIFY(QDir().mkdir(home) && QDir().mkdir(state));
    QVERIFY(QFile::setPermissions(
        home, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther));
    if (::geteuid() == 0)
        QVERIFY(::chown(state.toLocal8Bit().constData(), 65534, 65534) == 0);
    test::KissTestTnc tnc;
    QVERIFY(tnc.Listen());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", home);
    environment.insert("STATE_DIRECTORY", state);
    environment.remove("XDG_STATE_HOME");
    // Nothing listens on the server's port: the frame waits in the queue.
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    const QString server =
        QStringLiteral("http://127.0.0.1:%1/api/telemetry/").arg(closed.serverPort());
    closed.close();
    LiveProcess live;
    live.process.setProcessEnvironment(environment);
    live.process.setChildProcessModifier(AsNobodyWhenRoot);
    live.process.start(ORVELLA_DECODE,
                       {"live", tnc.Source(), "--once", "--sids-url", server, "--norad-id", "99999",
                        "--station", "TEST-1", "--locator", "49.7,8.9"});
    QVERIFY(QTest::qWaitFor([&] { return tnc.Connected() == 1; }, Timeout));
    tnc.Send(test::KissStream().Frame(Telemetry(1)).Get());
    QVERIFY(live.WaitForLines(1));
    const QStringList queues = QDir(state).entryList({"sids-queue-*"}, QDir::Files);
    QVERIFY2(queues.contains(QRegularExpression("^sids-queue-[0-9a-f]+$")),
             qPrintable(queues.join(' ')));
    tnc.Drop();
    QCOMPARE(live.Finish(), 0);
    QVERIFY2(!live.err.contains("cannot"), live.err.constData());
    QCOMPARE(QDir(home).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{});
}

void LiveCliTests::signalBeforeAnyConnectionFailsAndLeavesNoRecording() {
    QTemporaryDir dir;
    const QString recording = dir.filePath("pass.kss");
    test::KissTestTnc tnc;
    QVERIFY(tnc.Listen());
    tnc.Refuse();
    LiveProcess live({tnc.Source(), "--record", recording});
    QVERIFY(live.WaitForError("cannot connect: connection refused, retrying in 1 s"));
    live.Signal(SIGINT);
    QCOMPARE(live.Finish(), 1);
    QVERIFY(!QFile::exists(recording));
}

// nohup: the hangup that ignored SIGHUP stands for neither ends the run.
void LiveCliTests::ignoredHangupIsKeptByLive() {
    test::KissTestTnc tnc;
    QVERIFY(tnc.Listen());
    LiveProcess live({tnc.Source(), "--once"}, IgnoreHangup);
    QVERIFY(QTest::qWaitFor([&] { return tnc.Connected() == 1; }, Timeout));
    live.Signal(SIGHUP);
    // Frames taken after the hangup show that it went on.
    tnc.Send(test::KissStream().Frame(Telemetry(1)).Frame(Telemetry(2)).Get());
    QVERIFY(live.WaitForLines(2));
    QCOMPARE(live.process.state(), QProcess::Running);
    tnc.Drop();
    QCOMPARE(live.Finish(), 0);
}

namespace {

// orvella-decode csv --all reading a capture from standard input into dir/out.csv, started and
// left waiting for the rest of its input while its temporary file exists.
struct WaitingExport {
    WaitingExport(const QString& folder, std::function<void()> childSetup)
        : live({"csv", "--all", "--format", "kiss", "-", "-o", folder + "/out.csv"},
               std::move(childSetup), false),
          dir(folder) {}

    bool Begin() {
        const std::string first(capture.begin(), capture.begin() + capture.size() / 2);
        live.process.write(first.data(), static_cast<qint64>(first.size()));
        return QTest::qWaitFor([&] { return !dir.entryList(QDir::Files | QDir::Hidden).isEmpty(); },
                               Timeout);
    }
    void End() {
        const std::string rest(capture.begin() + capture.size() / 2, capture.end());
        live.process.write(rest.data(), static_cast<qint64>(rest.size()));
        live.process.closeWriteChannel();
    }

    static constexpr int Frames = 3000;
    const Bytes capture = test::KissCaptureOfBootCounters(1, Frames);
    LiveProcess live;
    QDir dir;
};

}  // namespace

void LiveCliTests::ignoredHangupIsKeptByAnExport() {
    QTemporaryDir dir;
    WaitingExport run(dir.path(), IgnoreHangup);
    QVERIFY(run.Begin());
    run.live.Signal(SIGHUP);
    // A hangup that ended it would leave no export and no status 0.
    run.End();
    QCOMPARE(run.live.Finish(), 0);
    QCOMPARE(run.dir.entryList(QDir::Files | QDir::Hidden), QStringList{"out.csv"});
    QFile csv(dir.filePath("out.csv"));
    QVERIFY(csv.open(QIODevice::ReadOnly));
    QCOMPARE(csv.readAll().count('\n'), WaitingExport::Frames + 1);
}

void LiveCliTests::signalsDuringAnExportLeaveNoTemporaryFile_data() {
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGPIPE") << SIGPIPE;
    QTest::newRow("SIGUSR1") << SIGUSR1;
    QTest::newRow("SIGALRM") << SIGALRM;
    QTest::newRow("SIGHUP") << SIGHUP;
}

// Ended by the signal as its default action would, with the temporary file removed.
void LiveCliTests::signalsDuringAnExportLeaveNoTemporaryFile() {
    QFETCH(int, signal);
    QTemporaryDir dir;
    WaitingExport run(dir.path(), {});
    QVERIFY(run.Begin());
    run.live.Signal(signal);
    QVERIFY(run.live.process.waitForFinished(Timeout));
    QCOMPARE(run.live.process.exitStatus(), QProcess::CrashExit);
    QCOMPARE(run.dir.entryList(QDir::Files | QDir::Hidden), QStringList{});
}

QTEST_GUILESS_MAIN(LiveCliTests)
#include "live_cli_tests.moc"
