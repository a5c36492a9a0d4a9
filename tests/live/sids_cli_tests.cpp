// orvella-decode live --sids-url as a process, against the test TNC and a scripted HTTP server on
// 127.0.0.1 that answers 201, 400, 500, closes connections and stalls.

#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

#include "fake_influx_server.h"
#include "input/kiss_reader.h"
#include "kiss_test_tnc.h"
#include "net/sids_forwarder.h"
#include "test_support.h"

using namespace orvella;
using test::Bytes;
using Answer = test::FakeInfluxServer::Answer;
Q_DECLARE_METATYPE(Answer)

namespace {

constexpr int Timeout = 15000;
constexpr const char* Token = "sids-secret-token";

Bytes Telemetry(int bootCounter) {
    return test::TelemetryFrameBytes(
        test::PayloadWithBootCounter(static_cast<std::uint16_t>(bootCounter)));
}

// The frame as the server gets it: without the KISS command byte, in upper-case hex.
QString FrameHex(int bootCounter) {
    const Bytes frame = Telemetry(bootCounter);
    return QString::fromStdString(test::HexText(std::span(frame).subspan(1)));
}

QUrlQuery Form(const test::FakeInfluxServer::Request& request) {
    return QUrlQuery(QString::fromLatin1(request.Body));
}

// The telemetry frames a KISS capture holds, as the core's reader counts them.
long long FramesIn(const QString& capture) {
    auto state = std::make_unique<model::AppState>();
    input::LoadObserver quiet;
    const auto result = input::LoadKissFile(*state, capture.toStdString(), quiet);
    return result.FramesStored + result.FramesDropped;
}

// orvella-decode live forwarding to server, with its state folder in stateHome.
struct SidsSession {
    SidsSession(const QString& source, quint16 serverPort, const QString& stateHome,
                const QStringList& more = {}) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_STATE_HOME", stateHome);
        environment.insert("SIDS_TOKEN", Token);
        process.setProcessEnvironment(environment);
        process.start(
            ORVELLA_DECODE,
            QStringList{"live", source, "--sids-url",
                        QStringLiteral("http://127.0.0.1:%1/api/telemetry/").arg(serverPort),
                        "--norad-id", "99999", "--station", "OE1XYZ-home", "--locator",
                        "49.73145,-8.95564"} +
                more);
        process.waitForStarted(Timeout);
    }
    ~SidsSession() {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(Timeout);
        }
    }
    // Waits on the event loop: the server in this process answers meanwhile.
    int Finish() {
        if (!QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; },
                             3 * Timeout) ||
            process.exitStatus() != QProcess::NormalExit)
            return -1;
        out += process.readAllStandardOutput();
        err += process.readAllStandardError();
        return process.exitCode();
    }
    bool WaitForLines(int count) {
        return QTest::qWaitFor(
            [&] {
                out += process.readAllStandardOutput();
                return out.count('\n') >= count;
            },
            Timeout);
    }

    QProcess process;
    QByteArray out;
    QByteArray err;
};

// The lines of the queue files in the state folder.
QList<QByteArray> QueueLines(const QString& stateHome) {
    QList<QByteArray> lines;
    const QDir folder(stateHome + "/orvella");
    for (const QString& name : folder.entryList({"sids-queue-*"}, QDir::Files)) {
        if (name.endsWith(".lock"))
            continue;
        QFile file(folder.filePath(name));
        file.open(QIODevice::ReadOnly);
        for (const QByteArray& line : file.readAll().split('\n'))
            if (!line.isEmpty())
                lines.append(line);
    }
    return lines;
}

}  // namespace

class SidsCliTests : public QObject {
    Q_OBJECT
private slots:
    void unusableStationOrPlaceIsAUsageError_data();
    void unusableStationOrPlaceIsAUsageError();
    void eachFrameIsPostedWithExactFieldsAndRefusalsAreSetAside();
    void stalledOrFailingServerIsRetriedWhileReceptionGoesOn();
    void queueSurvivesAKillAndGoesFirstAndOneSessionHoldsIt();
    void fullQueueDropsAndCountsFrames();
    void framesLeftInTheFileGoFirstWithoutSentCutOrDamagedLines();
    void redirectStopsForwardingAndKeepsTheFrames();
    void refusedTokenStopsForwardingAndKeepsTheFrames_data();
    void refusedTokenStopsForwardingAndKeepsTheFrames();
    void serverTextIsShownWithoutControlCharacters_data();
    void serverTextIsShownWithoutControlCharacters();
    void hugeAnswerIsNotReadWhole();
    void fullDiskKeepsForwardingWithoutPostingTwice();
    void queueFileThatIsNoRegularFileIsLeftAlone();
    void passwordOfTheAddressStaysOffTheCommandLine();
};

void SidsCliTests::unusableStationOrPlaceIsAUsageError_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("message");
    const QStringList url{"--sids-url", "http://127.0.0.1:1/api/telemetry/"};
    const QStringList complete = url + QStringList{"--norad-id", "99999", "--station", "home"};
    QTest::newRow("slash in the station")
        << url + QStringList{"--norad-id", "1", "--station", "a/b", "--locator", "1,2"}
        << "--station takes a name of letters, digits";
    QTest::newRow("blank in the station")
        << url + QStringList{"--norad-id", "1", "--station", "a b", "--locator", "1,2"}
        << "not 'a b'";
    QTest::newRow("hash in the station")
        << url + QStringList{"--norad-id", "1", "--station", "a#", "--locator", "1,2"}
        << "no '/', '+', '#' or blanks";
    QTest::newRow("latitude beyond 90")
        << complete + QStringList{"--locator", "90.5,8"} << "not '90.5,8'";
    QTest::newRow("longitude beyond 180")
        << complete + QStringList{"--locator", "49,-180.1"} << "longitude up to 180";
    QTest::newRow("no comma") << complete + QStringList{"--locator", "49.7"} << "LAT,LON";
    QTest::newRow("not a number") << complete + QStringList{"--locator", "49.7,east"} << "LAT,LON";
    QTest::newRow("no locator") << complete << "--sids-url needs --norad-id, --station and";
    QTest::newRow("norad id not a number")
        << url + QStringList{"--norad-id", "ISS", "--station", "a", "--locator", "1,2"}
        << "--norad-id takes";
    QTest::newRow("locator without the address")
        << QStringList{"--locator", "1,2"} << "go with --sids-url";
    QTest::newRow("not an address") << QStringList{"--sids-url", "ftp://x", "--norad-id", "1",
                                                   "--station",  "a",       "--locator",  "1,2"}
                                    << "not an http:// or https:// address";
}

void SidsCliTests::unusableStationOrPlaceIsAUsageError() {
    QFETCH(QStringList, options);
    QFETCH(QString, message);
    QProcess run;
    run.start(ORVELLA_DECODE, QStringList{"live", "tcp:127.0.0.1:1"} + options);
    QVERIFY(run.waitForFinished(Timeout));
    QCOMPARE(run.exitCode(), 2);
    const QByteArray err = run.readAllStandardError();
    QVERIFY2(err.contains(message.toUtf8()), err.constData());
}

// Each field as the server files it; a 400 sets its frame aside with the server's text and the
// next frame goes on; the token is sent and never shown.
void SidsCliTests::eachFrameIsPostedWithExactFieldsAndRefusalsAreSetAside() {
    QTemporaryDir state;
    test::FakeInfluxServer server;
    server.Script = {Answer(201), Answer(400, "frame not valid for this satellite"), Answer(200)};
    test::KissTestTnc tnc;
    QVERIFY(tnc.Listen());
    SidsSession live(tnc.Source(), server.Port(), state.path(), {"--once"});
    QVERIFY(QTest::qWaitFor([&] { return tnc.Connected() == 1; }, Timeout));
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    // The second frame carries the station's time stamp: that is its time, not its reception.
    const std::uint64_t stamped = 1616062901042;  // 2021-03-18T10:21:41.042Z
    test::KissStream kiss;
    kiss.Frame(Telemetry(1)).Frame(test::BinaryTimestampRecord(stamped)).Frame(Telemetry(2));
    kiss.Frame(Telemetry(3));
    tnc.Send(kiss.Get());
    QVERIFY(QTest::qWaitFor([&] { return server.Requests.size() == 3; }, Timeout));
    const qint64 after = QDateTime::currentMSecsSinceEpoch();
    tnc.Drop();
    QCOMPARE(live.Finish(), 1);  // a frame was refused
    QVERIFY2(live.err.contains("the server refused the frame of 2021-03-18T10:21:41.042Z, set "
                               "aside: HTTP status 400: frame not valid for this satellite"),
             live.err.constData());
    QVERIFY2(live.err.contains("2 frames forwarded, 1 refused by the server"),
             live.err.constData());
    QVERIFY(!live.err.contains(Token) && !live.out.contains(Token));
    QCOMPARE(live.out.count('\n'), 3);

    const QStringList fieldOrder{"noradID", "source",    "timestamp", "frame",
                                 "locator", "longitude", "latitude",  "version"};
    static const QRegularExpression iso("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}Z$");
    for (int i = 0; i < 3; ++i) {
        const auto& request = server.Requests[i];
        QCOMPARE(request.Target, QByteArray("/api/telemetry/"));
        QCOMPARE(request.Headers.value("content-type"),
                 QByteArray("application/x-www-form-urlencoded"));
        QCOMPARE(request.Headers.value("authorization"), QByteArray("Token ") + Token);
        const QUrlQuery form = Form(request);
        QStringList names;
        for (const auto& item : form.queryItems())
            names << item.first;
        QCOMPARE(names, fieldOrder);
        QCOMPARE(form.queryItemValue("noradID", QUrl::FullyDecoded), QString("99999"));
        QCOMPARE(form.queryItemValue("source", QUrl::FullyDecoded), QString("OE1XYZ-home"));
        QCOMPARE(form.queryItemValue("frame", QUrl::FullyDecoded), FrameHex(i + 1));
        QCOMPARE(form.queryItemValue("locator", QUrl::FullyDecoded), QString("longLat"));
        QCOMPARE(form.queryItemValue("longitude", QUrl::FullyDecoded), QString("8.95564W"));
        QCOMPARE(form.queryItemValue("latitude", QUrl::FullyDecoded), QString("49.73145N"));
        QCOMPARE(form.queryItemValue("version", QUrl::FullyDecoded), QString(ORVELLA_VERSION));
        const QString time = form.queryItemValue("timestamp", QUrl::FullyDecoded);
        QVERIFY2(iso.match(time).hasMatch(), qPrintable(time));
        if (i == 1) {
            QCOMPARE(time, QString("2021-03-18T10:21:41.042Z"));
        } else {
            const qint64 ms = QDateTime::fromString(time, Qt::ISODateWithMs).toMSecsSinceEpoch();
            QVERIFY2(ms >= before - 1000 && ms <= after + 1000, qPrintable(time));
        }
    }
    QCOMPARE(QueueLines(state.path()).size(), 0);  // nothing left to send
}

// The first post stalls, the retries meet a 500 and a lost connection: the frame is sent again
// until accepted, in order, while every frame the TNC sends is recorded and printed at once.
void SidsCliTests::stalledOrFailingServerIsRetriedWhileReceptionGoesOn() {
    QTemporaryDir state;
    test::FakeInfluxServer server;
    server.Script = {Answer(-1), Answer(500, "database is locked"), Answer(0)};
    constexpr int Frames = 40;
    for (int i = 0; i < Frames; ++i)
        server.Script.push_back(Answer(201));
    test::KissTestTnc tnc;
    QVERIFY(tnc.Listen());
    const QString recording = state.filePath("pass.kss");
    SidsSession live(tnc.Source(), server.Port(), state.path(), {"--record", recording});
    QVERIFY(QTest::qWaitFor([&] { return tnc.Connected() == 1; }, Timeout));
    tnc.Send(test::KissStream().Frame(Telemetry(1)).Get());
    QVERIFY(QTest::qWaitFor([&] { return server.Requests.size() == 1; }, Timeout));
    // The server holds the first post; reception goes on regardless.
    QElapsedTimer sinceSent;
    sinceSent.start();
    tnc.Send(test::KissCaptureOfBootCounters(2, Frames));
    QVERIFY(live.WaitForLines(Frames));
    QVERIFY2(sinceSent.elapsed() < 3000, qPrintable(QString::number(sinceSent.elapsed())));
    QCOMPARE(server.Requests.size(), 1);
    QCOMPARE(FramesIn(recording), Frames);
    QVERIFY(QTest::qWaitFor([&] { return server.Requests.size() == Frames + 3; }, 4 * Timeout));
    for (int i = 0; i < 4; ++i)
        QCOMPARE(Form(server.Requests[i]).queryItemValue("frame", QUrl::FullyDecoded), FrameHex(1));
    for (int i = 4; i < Frames + 3; ++i)
        QCOMPARE(Form(server.Requests[i]).queryItemValue("frame", QUrl::FullyDecoded),
                 FrameHex(i - 2));
    live.process.terminate();
    QCOMPARE(live.Finish(), 0);
    QVERIFY2(live.err.contains("no answer within 10 s; trying again"), live.err.constData());
    QVERIFY2(live.err.contains("HTTP status 500: database is locked; trying again"),
             live.err.constData());
    QVERIFY2(live.err.contains(QByteArray::number(Frames) + " frames forwarded"),
             live.err.constData());
}

// Killed while frames wait: the next session sends them first, then its own. A second session
// on the same queue meanwhile is refused.
void SidsCliTests::queueSurvivesAKillAndGoesFirstAndOneSessionHoldsIt() {
    QTemporaryDir state;
    test::FakeInfluxServer server;
    server.Script = {Answer(201), Answer(201), Answer(-1)};
    test::KissTestTnc tnc;
    QVERIFY(tnc.Listen());
    {
        SidsSession first(tnc.Source(), server.Port(), state.path());
        QVERIFY(QTest::qWaitFor([&] { return tnc.Connected() == 1; }, Timeout));
        tnc.Send(test::KissCaptureOfBootCounters(1, 5));
        QVERIFY(first.WaitForLines(5));
        QVERIFY(QTest::qWaitFor([&] { return server.Requests.size() == 3; }, Timeout));

        SidsSession second(tnc.Source(), server.Port(), state.path());
        QCOMPARE(second.Finish(), 1);
        QVERIFY2(second.err.contains("another session forwards the frames of queue file"),
                 second.err.constData());

        ::kill(static_cast<pid_t>(first.process.processId()), SIGKILL);
        QVERIFY(first.process.waitForFinished(Timeout));
    }
    QCOMPARE(QueueLines(state.path()).size(), 5);
    server.Script.clear();  // from now on every post is accepted
    const qsizetype sentBefore = server.Requests.size();
    test::KissTestTnc tnc2;
    QVERIFY(tnc2.Listen());
    SidsSession next(tnc2.Source(), server.Port(), state.path(), {"--once"});
    QVERIFY(QTest::qWaitFor([&] { return tnc2.Connected() == 1; }, Timeout));
    QVERIFY(QTest::qWaitFor([&] { return server.Requests.size() == sentBefore + 3; }, Timeout));
    tnc2.Send(test::KissCaptureOfBootCounters(6, 7));
    QVERIFY(QTest::qWaitFor([&] { return server.Requests.size() == sentBefore + 5; }, Timeout));
    tnc2.Drop();
    QCOMPARE(next.Finish(), 0);
    QVERIFY2(next.err.contains("3 frames left by an earlier session go first"),
             next.err.constData());
    for (int i = 0; i < 5; ++i)
        QCOMPARE(Form(server.Requests[sentBefore + i]).queryItemValue("frame", QUrl::FullyDecoded),
                 FrameHex(i + 3));
    QCOMPARE(QueueLines(state.path()).size(), 0);
}

namespace {

net::SidsSettings ForwarderSettings(quint16 port, const QString& queuePath) {
    net::SidsSettings settings;
    settings.Url = QUrl(QStringLiteral("http://127.0.0.1:%1/api/telemetry/").arg(port));
    settings.Station = {"99999", "home", "1N", "2E"};
    settings.QueuePath = queuePath;
    return settings;
}

QByteArray FileText(const QString& path) {
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

}  // namespace

void SidsCliTests::fullQueueDropsAndCountsFrames() {
    QTemporaryDir state;
    test::FakeInfluxServer server;
    server.Script = {Answer(-1)};
    auto settings = ForwarderSettings(server.Port(), state.filePath("queue"));
    settings.QueueLimit = 3;
    net::SidsForwarder forwarder(settings);
    int droppingStarted = 0;
    connect(&forwarder, &net::SidsForwarder::DroppingStarted, [&] { ++droppingStarted; });
    QString problem;
    QVERIFY2(forwarder.Open(problem), qPrintable(problem));
    for (int i = 1; i <= 5; ++i)
        forwarder.Take(Telemetry(i), 1000 * i);
    forwarder.Flush();
    QCOMPARE(forwarder.Waiting(), 3);
    QCOMPARE(forwarder.Dropped(), 2);
    QCOMPARE(droppingStarted, 1);
    QCOMPARE(FileText(settings.QueuePath).count('\n'), 3);
}

// A line marked sent and a line a crash cut short are not sent again; the rest go in order. Lines
// that hold no frame's form are never posted: they are said, kept aside, and fail the run.
void SidsCliTests::framesLeftInTheFileGoFirstWithoutSentCutOrDamagedLines() {
    QTemporaryDir state;
    test::FakeInfluxServer server;
    const QString path = state.filePath("queue");
    const net::SidsStation station{"99999", "home", "1N", "2E"};
    const QByteArray first = net::SidsForm(station, Telemetry(1), 1000);
    const QByteArray second = net::SidsForm(station, Telemetry(2), 2000);
    const qsizetype frameEnd = first.indexOf("&locator");
    const QByteArray damaged[] = {"-frame=first",
                                  "-" + first.left(frameEnd - 1) + first.mid(frameEnd),
                                  "garbage\x1b[31m", "-" + first + "&more=1"};
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("+" + second + "\n-" + first + "\n");
    for (const QByteArray& line : damaged)
        file.write(line + "\n");
    file.write("-" + second + "\n-" + second.left(20));
    file.close();
    net::SidsForwarder forwarder(ForwarderSettings(server.Port(), path));
    QStringList said;
    connect(&forwarder, &net::SidsForwarder::QueueFileProblem,
            [&](const QString& text) { said << text; });
    QString problem;
    QVERIFY2(forwarder.Open(problem), qPrintable(problem));
    QCOMPARE(forwarder.LeftFromBefore(), 2);
    QCOMPARE(forwarder.DamagedLines(), 4);
    QCOMPARE(FileText(path), "-" + first + "\n-" + second + "\n");
    QByteArray kept;
    for (const QByteArray& line : damaged)
        kept += line + "\n";
    QCOMPARE(FileText(path + ".damaged"), kept);
    forwarder.Flush();
    QVERIFY(QTest::qWaitFor([&] { return forwarder.Waiting() == 0; }, Timeout));
    QCOMPARE(server.Requests.size(), 2);
    QCOMPARE(server.Requests[0].Body, first);
    QCOMPARE(server.Requests[1].Body, second);
    QCOMPARE(FileText(path), QByteArray());
    QCOMPARE(said.size(), 1);
    QVERIFY2(said[0].contains("4 lines of the queue file") && said[0].contains(".damaged"),
             qPrintable(said[0]));
}

// A redirect would take the token elsewhere: forwarding stops, the frame stays queued.
void SidsCliTests::redirectStopsForwardingAndKeepsTheFrames() {
    QTemporaryDir state;
    test::FakeInfluxServer server;
    server.Script = {Answer(301, {}, "Location: http://127.0.0.1:1/elsewhere\r\n")};
    net::SidsForwarder forwarder(ForwarderSettings(server.Port(), state.filePath("queue")));
    QString stopped;
    connect(&forwarder, &net::SidsForwarder::Stopped, [&](const QString& why) { stopped = why; });
    QString problem;
    QVERIFY2(forwarder.Open(problem), qPrintable(problem));
    forwarder.Take(Telemetry(1), 1000);
    forwarder.Flush();
    QVERIFY(QTest::qWaitFor([&] { return forwarder.HasStopped(); }, Timeout));
    QVERIFY2(stopped.contains("redirects to http://127.0.0.1:1/elsewhere; redirects are not "
                              "followed"),
             qPrintable(stopped));
    QCOMPARE(forwarder.Waiting(), 1);
    QCOMPARE(FileText(state.filePath("queue")).count('\n'), 1);
    QCOMPARE(server.Requests.size(), 1);
}

void SidsCliTests::refusedTokenStopsForwardingAndKeepsTheFrames_data() {
    QTest::addColumn<int>("status");
    QTest::newRow("401 wrong token") << 401;
    QTest::newRow("403 expired token") << 403;
}

// A refused token refuses every frame alike: none is set aside, forwarding stops with the reason
// and the frames wait for a session with a good token.
void SidsCliTests::refusedTokenStopsForwardingAndKeepsTheFrames() {
    QFETCH(int, status);
    QTemporaryDir state;
    test::FakeInfluxServer server;
    server.Script = {Answer(201), Answer(status, R"({"detail":"Invalid token."})")};
    const QString path = state.filePath("queue");
    net::SidsForwarder forwarder(ForwarderSettings(server.Port(), path));
    QString stopped;
    connect(&forwarder, &net::SidsForwarder::Stopped, [&](const QString& why) { stopped = why; });
    QString problem;
    QVERIFY2(forwarder.Open(problem), qPrintable(problem));
    for (int i = 1; i <= 3; ++i)
        forwarder.Take(Telemetry(i), 1000 * i);
    forwarder.Flush();
    QVERIFY(QTest::qWaitFor([&] { return forwarder.HasStopped(); }, Timeout));
    QVERIFY2(stopped.contains(
                 QStringLiteral("HTTP status %1: {\"detail\":\"Invalid token.\"}").arg(status)) &&
                 stopped.contains("SIDS_TOKEN"),
             qPrintable(stopped));
    QCOMPARE(forwarder.SetAside(), 0);
    QCOMPARE(forwarder.Waiting(), 2);
    forwarder.Take(Telemetry(4), 4000);  // reception goes on into the queue file
    forwarder.Flush();
    QCOMPARE(server.Requests.size(), 2);
    const QList<QByteArray> lines = FileText(path).split('\n');
    QCOMPARE(lines.size(), 4 + 1);
    QCOMPARE(lines.count(lines[1]), 1);
    for (int i = 1; i < 4; ++i)
        QVERIFY(lines[i].startsWith('-'));
}

void SidsCliTests::serverTextIsShownWithoutControlCharacters_data() {
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<QString>("shown");
    const QByteArray hostile =
        "bad\x1b]0;PWNED\x07 frame\r\n\x1b[2J\xc2\x9b"
        "31m\xe2\x80\xae!";
    QTest::newRow("refusal") << Answer(400, hostile)
                             << "HTTP status 400: bad]0;PWNED frame [2J31m!";
    QTest::newRow("server error") << Answer(500, hostile) << "HTTP status 500: bad]0;PWNED frame";
    QTest::newRow("redirect") << Answer(302, {},
                                        "Location: http://me:s3cret@127.0.0.1:1/new\x1b]0;X\x07"
                                        "\r\n")
                              << "redirects to http://127.0.0.1:1/new";
}

// The server's text goes to terminals and the journal: an escape sequence in it must not reach
// them, nor a password in an address it names.
void SidsCliTests::serverTextIsShownWithoutControlCharacters() {
    QFETCH(Answer, answer);
    QFETCH(QString, shown);
    QTemporaryDir state;
    test::FakeInfluxServer server;
    server.Script = {answer};
    net::SidsForwarder forwarder(ForwarderSettings(server.Port(), state.filePath("queue")));
    QStringList said;
    connect(&forwarder, &net::SidsForwarder::Retrying,
            [&](int, int, const QString& reason) { said << reason; });
    connect(&forwarder, &net::SidsForwarder::FrameSetAside,
            [&](const QString& frame, const QString& reason) { said << frame + reason; });
    connect(&forwarder, &net::SidsForwarder::Stopped, [&](const QString& why) { said << why; });
    QString problem;
    QVERIFY2(forwarder.Open(problem), qPrintable(problem));
    forwarder.Take(Telemetry(1), 1000);
    forwarder.Flush();
    QVERIFY(QTest::qWaitFor([&] { return !said.isEmpty(); }, Timeout));
    QVERIFY2(said[0].contains(shown), qPrintable(said[0]));
    QVERIFY2(!said[0].contains("s3cret"), qPrintable(said[0]));
    for (const QChar c : said[0])
        QVERIFY2(c.category() != QChar::Other_Control && c.category() != QChar::Other_Format,
                 qPrintable(QString::number(c.unicode(), 16)));
}

// An answer of any length costs no more than its start: the frame is set aside with an excerpt
// while the rest of the answer is still on its way.
void SidsCliTests::hugeAnswerIsNotReadWhole() {
    QTemporaryDir state;
    test::FakeInfluxServer server;
    server.Script = {Answer(400, QByteArray(1 << 20, 'x'), {}, qint64{50} << 20)};
    auto settings = ForwarderSettings(server.Port(), state.filePath("queue"));
    settings.AnswerTimeoutMs = 3600000;  // only the bound ends the wait for the rest
    net::SidsForwarder forwarder(settings);
    QString reason;
    connect(&forwarder, &net::SidsForwarder::FrameSetAside,
            [&](const QString&, const QString& why) { reason = why; });
    QString problem;
    QVERIFY2(forwarder.Open(problem), qPrintable(problem));
    forwarder.Take(Telemetry(1), 1000);
    forwarder.Flush();
    QVERIFY(QTest::qWaitFor([&] { return forwarder.SetAside() == 1; }, Timeout));
    QVERIFY2(reason.startsWith("HTTP status 400: xxx") && reason.size() < 400,
             qPrintable(QString::number(reason.size())));
}

namespace {

// A file system of 64 KB, mounted for the test (which needs root), that the test fills.
class SmallDisk {
public:
    SmallDisk() {
        if (::geteuid() != 0) {
            m_problem = "mounting a small tmpfs needs root";
        } else if (::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", 0,
                           "size=64k,mode=0700") != 0) {
            m_problem = QStringLiteral("cannot mount a tmpfs: %1").arg(std::strerror(errno));
        }
    }
    ~SmallDisk() {
        if (m_problem.isEmpty())
            ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    const QString& Problem() const { return m_problem; }
    QString Path(const QString& name) const { return m_dir.filePath(name); }
    // Takes every free byte.
    void Fill() {
        QFile filler(Path("filler"));
        filler.open(QIODevice::Append);
        const QByteArray block(512, 'f');
        while (filler.write(block) == block.size() && filler.flush()) {
        }
    }
    void Free() { QFile::remove(Path("filler")); }

private:
    QTemporaryDir m_dir;
    QString m_problem;
};

qsizetype WaitingLines(const QByteArray& text) {
    qsizetype count = 0;
    for (const QByteArray& line : text.split('\n'))
        count += line.startsWith('-') ? 1 : 0;
    return count;
}

}  // namespace

// A full disk under the queue file: the frames go on from memory and none is posted twice, not in
// this session nor in the next, which starts all the same.
void SidsCliTests::fullDiskKeepsForwardingWithoutPostingTwice() {
    SmallDisk disk;
    if (!disk.Problem().isEmpty())
        QSKIP(qPrintable(disk.Problem()));
    test::FakeInfluxServer server;
    const QString path = disk.Path("queue");
    QStringList said;
    {
        net::SidsForwarder forwarder(ForwarderSettings(server.Port(), path));
        connect(&forwarder, &net::SidsForwarder::QueueFileProblem,
                [&](const QString& text) { said << text; });
        QString problem;
        QVERIFY2(forwarder.Open(problem), qPrintable(problem));
        // Some frames are in the file before the disk fills, the rest arrive after.
        for (int i = 0; i < 100; ++i)
            forwarder.Take(Telemetry(i), 1000 * i);
        forwarder.Flush();
        QCOMPARE(WaitingLines(FileText(path)), 100);
        disk.Fill();
        for (int i = 100; i < 400; ++i) {
            forwarder.Take(Telemetry(i), 1000 * i);
            if (i % 10 == 0)
                forwarder.Flush();
        }
        forwarder.Flush();
        QVERIFY(QTest::qWaitFor([&] { return forwarder.Waiting() == 0; }, 4 * Timeout));
        QVERIFY(forwarder.QueueFileFailed());
    }
    QCOMPARE(server.Requests.size(), 400);
    QCOMPARE(WaitingLines(FileText(path)), 0);  // none to post again
    QCOMPARE(said.size(), 1);
    QVERIFY2(said[0].contains("No space left on device") && said[0].contains("from memory"),
             qPrintable(said[0]));

    // Frames left by a session, and the disk full when the next one starts.
    disk.Free();
    const net::SidsStation station{"99999", "home", "1N", "2E"};
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    for (int i = 0; i < 5; ++i)
        file.write("-" + net::SidsForm(station, Telemetry(500 + i), 1000 * i) + "\n");
    file.close();
    disk.Fill();
    auto settings = ForwarderSettings(server.Port(), path);
    settings.FileRetryMs = 0;
    net::SidsForwarder next(settings);
    bool writableAgain = false;
    connect(&next, &net::SidsForwarder::QueueFileWritable, [&] { writableAgain = true; });
    QString problem;
    QVERIFY2(next.Open(problem), qPrintable(problem));
    QCOMPARE(next.LeftFromBefore(), 5);
    for (int i = 0; i < 50; ++i)  // more than the room left in the file's last page
        next.Take(Telemetry(505 + i), 5000 + i);
    next.Flush();
    QVERIFY(next.QueueFileFailed());
    QVERIFY(QTest::qWaitFor([&] { return next.Waiting() == 0; }, Timeout));
    QCOMPARE(server.Requests.size(), 455);
    QCOMPARE(WaitingLines(FileText(path)), 0);

    // Once the disk has room again, the file takes the frames again.
    disk.Free();
    server.Script = {Answer(-1)};
    next.Take(Telemetry(600), 6000);
    next.Flush();
    QVERIFY(writableAgain);
    QCOMPARE(WaitingLines(FileText(path)), 1);
}

// A FIFO where the queue file belongs would hold the start until a writer came; it is not the
// queue file, and stays as it is: the frames are received, recorded and forwarded from memory.
void SidsCliTests::queueFileThatIsNoRegularFileIsLeftAlone() {
    QTemporaryDir state;
    test::FakeInfluxServer server;
    const QUrl url(QStringLiteral("http://127.0.0.1:%1/api/telemetry/").arg(server.Port()));
    QVERIFY(QDir().mkpath(state.filePath("orvella")));
    const QString fifo = state.filePath("orvella/" + QFileInfo(net::SidsQueuePath(url)).fileName());
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    test::KissTestTnc tnc;
    QVERIFY(tnc.Listen());
    SidsSession live(tnc.Source(), server.Port(), state.path(), {"--once"});
    QVERIFY(QTest::qWaitFor([&] { return tnc.Connected() == 1; }, Timeout));
    tnc.Send(test::KissCaptureOfBootCounters(1, 2));
    QVERIFY(live.WaitForLines(2));
    QVERIFY(QTest::qWaitFor([&] { return server.Requests.size() == 2; }, Timeout));
    tnc.Drop();
    QCOMPARE(live.Finish(), 1);
    QVERIFY2(live.err.contains("is not a regular file; the frames are forwarded from memory"),
             live.err.constData());
    QVERIFY2(live.err.contains("2 frames forwarded"), live.err.constData());
    struct stat info {};
    QCOMPARE(::stat(QFile::encodeName(fifo).constData(), &info), 0);
    QVERIFY(S_ISFIFO(info.st_mode));
}

// The address may hold a password: the program that forwards must not show it on its command
// line, which every user of the machine can read (ps).
void SidsCliTests::passwordOfTheAddressStaysOffTheCommandLine() {
    QTemporaryDir state;
    test::FakeInfluxServer server;
    server.Script = {Answer(-1)};  // holds the post, so that the process is there to look at
    test::KissTestTnc tnc;
    QVERIFY(tnc.Listen());
    QProcess live;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_STATE_HOME", state.path());
    live.setProcessEnvironment(environment);
    live.start(ORVELLA_DECODE,
               {"live", tnc.Source(), "--sids-url",
                QStringLiteral("http://me:s3cret@127.0.0.1:%1/api/telemetry/").arg(server.Port()),
                "--norad-id", "99999", "--station", "home", "--locator", "1,2"});
    QVERIFY(QTest::qWaitFor([&] { return tnc.Connected() == 1; }, Timeout));
    tnc.Send(test::KissStream().Frame(Telemetry(1)).Get());
    QVERIFY(QTest::qWaitFor([&] { return server.Requests.size() == 1; }, Timeout));
    QFile commandLineFile(QStringLiteral("/proc/%1/cmdline").arg(live.processId()));
    QVERIFY(commandLineFile.open(QIODevice::ReadOnly));
    const QByteArray commandLine = commandLineFile.readAll();
    live.kill();
    live.waitForFinished(Timeout);
    QVERIFY2(commandLine.contains("orvella-decode-qt"), commandLine.constData());
    QVERIFY2(commandLine.contains("--norad-id"), commandLine.constData());
    QVERIFY2(!commandLine.contains("s3cret"), commandLine.constData());
    QCOMPARE(server.Requests[0].Target, QByteArray("/api/telemetry/"));
}

QTEST_GUILESS_MAIN(SidsCliTests)
#include "sids_cli_tests.moc"
