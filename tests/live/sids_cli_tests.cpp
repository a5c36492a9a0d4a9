// orvella-decode live --sids-url as a process, against the test TNC and a scripted HTTP server on
// 127.0.0.1 that answers 201, 400, 500, closes connections and stalls.

#include <signal.h>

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
    void framesLeftInTheFileGoFirstWithoutSentOrCutLines();
    void redirectStopsForwardingAndKeepsTheFrames();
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

// A line marked sent and a line a crash cut short are not sent again; the rest go in order.
void SidsCliTests::framesLeftInTheFileGoFirstWithoutSentOrCutLines() {
    QTemporaryDir state;
    test::FakeInfluxServer server;
    const QString path = state.filePath("queue");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("+frame=sent\n-frame=first\n-frame=second\n-frame=cu");
    file.close();
    net::SidsForwarder forwarder(ForwarderSettings(server.Port(), path));
    QString problem;
    QVERIFY2(forwarder.Open(problem), qPrintable(problem));
    QCOMPARE(forwarder.LeftFromBefore(), 2);
    QCOMPARE(FileText(path), QByteArray("-frame=first\n-frame=second\n"));
    forwarder.Flush();
    QVERIFY(QTest::qWaitFor([&] { return forwarder.Waiting() == 0; }, Timeout));
    QCOMPARE(server.Requests.size(), 2);
    QCOMPARE(server.Requests[0].Body, QByteArray("frame=first"));
    QCOMPARE(server.Requests[1].Body, QByteArray("frame=second"));
    QCOMPARE(FileText(path), QByteArray());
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
    QVERIFY2(stopped.contains("redirects are not followed"), qPrintable(stopped));
    QCOMPARE(forwarder.Waiting(), 1);
    QCOMPARE(FileText(state.filePath("queue")).count('\n'), 1);
    QCOMPARE(server.Requests.size(), 1);
}

QTEST_GUILESS_MAIN(SidsCliTests)
#include "sids_cli_tests.moc"
