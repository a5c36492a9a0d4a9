// orvella-decode live publishing to a real broker (Debian's mosquitto on 127.0.0.1), watched with
// mosquitto_sub: the documented topics and JSON, the retained status and the will, a broker that
// goes away mid-pass, and credentials it refuses.

#include <signal.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <functional>

#include "app/exports.h"
#include "input/kiss_deframer.h"
#include "input/kiss_reader.h"

#include "kiss_test_tnc.h"
#include "support/missing_part.h"
#include "test_broker.h"
#include "test_support.h"

using namespace orvella;
using test::Bytes;
using test::TestBroker;

namespace {

// Bound in milliseconds for every process wait and every qWaitFor poll in this file, so a step
// that never happens fails its check after 20 seconds instead of hanging the run.
constexpr int Timeout = 20000;

// The boot counter is cast to 16 bits before it goes into the payload, so every value used here
// (at most 5000) arrives unchanged, while 70000 would wrap to 4464.
Bytes Telemetry(int bootCounter) {
    return test::TelemetryFrameBytes(
        test::PayloadWithBootCounter(static_cast<std::uint16_t>(bootCounter)));
}

Bytes SampleBytes() {
    // ORVELLA_SAMPLES is a path fixed at build time; the whole capture is read at once and copied
    // byte for byte into the Bytes container.
    const std::string sample = test::ReadFile(ORVELLA_SAMPLES "/orvella-pass.kss");
    return Bytes(sample.begin(), sample.end());
}

// The AX.25 frames of the sample's telemetry (without the KISS command byte), in upper-case hex.
QList<QByteArray> SampleFramesHex() {
    QList<QByteArray> frames;
    // Only frames of exactly TelemetryFrameLength whose first byte is 0 are kept; that byte is
    // dropped and the rest hex-encoded in upper case, in capture order, so index i pairs with line
    // i of the decoder's jsonl output.
    input::KissDeframer deframer([&](std::span<const std::uint8_t> frame, std::size_t length) {
        if (length == input::TelemetryFrameLength && frame[0] == 0) {
            frames << QByteArray(reinterpret_cast<const char*>(frame.data()) + 1,
                                 static_cast<qsizetype>(length) - 1)
                          .toHex()
                          .toUpper();
        }
    });
    const Bytes bytes = SampleBytes();
    deframer.Push(bytes);
    deframer.Finish();
    return frames;
}

QList<QByteArray> Lines(const QByteArray& text) {
    // Splitting "a\nb\n" yields "a", "b" and an empty tail; removeAll drops that tail and any
    // blank line, so counts equal the number of real lines.
    QList<QByteArray> lines = text.split('\n');
    lines.removeAll(QByteArray());
    return lines;
}

QByteArray Jsonl(const QString& capture) {
    // Runs the decoder's jsonl command on a capture and returns its standard output, the reference
    // the live paths are compared against; if it has not finished within Timeout, only what it
    // wrote so far is returned.
    QProcess decoder;
    decoder.start(ORVELLA_DECODE, {"jsonl", capture});
    decoder.waitForFinished(Timeout);
    return decoder.readAllStandardOutput();
}

// A process whose output is collected as it comes: orvella-decode, or mosquitto_sub.
struct Child {
    // Starts the program at once and waits for it to start; the environment defaults to the test's
    // own, so only the credentials test has to pass one with extra variables.
    Child(const QString& program, const QStringList& args,
          const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
        process.setProcessEnvironment(environment);
        process.start(program, args);
        process.waitForStarted(Timeout);
    }
    ~Child() {
        // A check that fails returns from the test early; killing a process still running here
        // keeps a decoder or subscriber from outliving its test and its broker.
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(Timeout);
        }
    }
    // Sends a raw POSIX signal to the child's pid, for SIGTERM, SIGKILL, SIGSTOP and SIGCONT.
    void Signal(int signal) { ::kill(static_cast<pid_t>(process.processId()), signal); }
    bool WaitFor(const std::function<bool()>& done) {
        // qWaitFor keeps the event loop running between polls; each poll first appends whatever
        // the child has written since the last one, so done() always sees all output so far.
        // Returns false once Timeout passes without done() turning true.
        return QTest::qWaitFor(
            [&] {
                out += process.readAllStandardOutput();
                err += process.readAllStandardError();
                return done();
            },
            Timeout);
    }
    bool WaitForError(const char* text) {
        return WaitFor([&] { return err.contains(text); });
    }
    bool WaitForLines(int count) {
        // The count is cumulative over the whole run: after WaitForLines(10), WaitForLines(15)
        // waits for five more lines, not fifteen.
        return WaitFor([&] { return out.count('\n') >= count; });
    }
    int Finish() {
        // Returns -1 if the child does not end within Timeout. Otherwise the rest of its output is
        // collected, and the exit code is returned only for a normal exit; a child ended by a
        // signal such as SIGKILL also gives -1.
        if (process.state() != QProcess::NotRunning && !process.waitForFinished(Timeout))
            return -1;
        out += process.readAllStandardOutput();
        err += process.readAllStandardError();
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    QProcess process;
    // Both buffers only grow, holding everything the child wrote since it started.
    QByteArray out;
    QByteArray err;
};

Child Live(const QStringList& args,
           const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
    // Prefixes the live command; the Child is built in place in the caller (guaranteed copy
    // elision), since its QProcess can be neither copied nor moved.
    return Child(ORVELLA_DECODE, QStringList{"live"} + args, environment);
}

// The retained status of station, as a client connecting now gets it.
QByteArray RetainedStatus(const TestBroker& broker, const QString& station) {
    QProcess sub;
    // -C 1 makes mosquitto_sub exit after one message and -W 5 gives up after 5 seconds, so an
    // empty result means the broker holds no retained status for station; trimmed() strips the
    // newline mosquitto_sub prints.
    sub.start("mosquitto_sub", broker.ClientArgs() + QStringList{"-C", "1", "-W", "5", "-t",
                                                                 "orvella/" + station + "/status"});
    sub.waitForFinished(Timeout);
    return sub.readAllStandardOutput().trimmed();
}

QByteArray FrameTime(int boot) {
    // The boot counter becomes whole seconds after a fixed start of 10:21:00.042 UTC: boot 3 gives
    // "…T10:21:03.042Z", boot 75 "…T10:22:15.042Z".
    const QDateTime start(QDate(2021, 3, 18), QTime(10, 21, 0, 42), QTimeZone::utc());
    return start.addSecs(boot).toString("yyyy-MM-ddTHH:mm:ss.zzzZ").toUtf8();
}

// "18.03.2021 10:14:07.960 UTC" as "2021-03-18T10:14:07.960Z".
QByteArray IsoOfStamp(const QString& stamp) {
    // The first 23 characters are the stamp without " UTC"; it is parsed as local time and then
    // setTimeZone relabels that same wall-clock time as UTC without shifting it, so 10:14:07.960
    // stays 10:14:07.960.
    QDateTime time = QDateTime::fromString(stamp.left(23), "dd.MM.yyyy HH:mm:ss.zzz");
    time.setTimeZone(QTimeZone::utc());
    return time.toString("yyyy-MM-ddTHH:mm:ss.zzzZ").toUtf8();
}

// Frames of the given boot counters as station publishes them, sent with mosquitto_pub; each
// frame's time is 10:21 and its boot counter in seconds.
bool PublishFrames(const TestBroker& broker, const QString& station, const QList<int>& boots) {
    // Each frame becomes one compact JSON line of station, time and frame; mosquitto_pub -l sends
    // every line of its standard input as a separate message, so each must end in '\n' and hold no
    // other newline.
    QByteArray messages;
    for (const int boot : boots) {
        const Bytes frame = Telemetry(boot);
        // The first byte is dropped before hex-encoding, as SampleFramesHex drops it, so the hex
        // has the form the decoder's own frame messages carry.
        const QByteArray hex = QByteArray(reinterpret_cast<const char*>(frame.data()) + 1,
                                          static_cast<qsizetype>(frame.size()) - 1)
                                   .toHex()
                                   .toUpper();
        // The station is inserted without JSON escaping, so callers pass plain call signs; the
        // time comes from FrameTime, making frame times predictable for the stations CSV checks.
        messages += "{\"station\":\"" + station.toUtf8() + "\",\"time\":\"" + FrameTime(boot) +
                    "\",\"frame\":\"" + hex + "\"}\n";
    }
    QProcess pub;
    pub.start("mosquitto_pub", broker.ClientArgs() + QStringList{"-q", "1", "-l", "-t",
                                                                 "orvella/" + station + "/frame"});
    pub.write(messages);
    pub.closeWriteChannel();
    // Success needs mosquitto_pub to finish within Timeout and exit 0, which with -q 1 means the
    // broker took every message.
    return pub.waitForFinished(Timeout) && pub.exitCode() == 0;
}

// One message as it is, on topic, sent with mosquitto_pub.
bool PublishMessage(const TestBroker& broker, const QString& topic, const QByteArray& payload,
                    const QStringList& options = {}) {
    QProcess pub;
    // -s reads all of standard input as one message, so the payload goes out unchanged, including
    // blanks or newlines; options adds flags such as -r to make it retained.
    pub.start("mosquitto_pub",
              broker.ClientArgs() + options + QStringList{"-q", "1", "-s", "-t", topic});
    pub.write(payload);
    pub.closeWriteChannel();
    return pub.waitForFinished(Timeout) && pub.exitCode() == 0;
}

// Unlike PublishFrames, the hex is lower case, JSON has a blank after each colon and there is no
// station field, so the network must take the station from the topic and accept JSON as other
// writers lay it out.
QByteArray FrameMessage(int boot, const QByteArray& time) {
    const Bytes frame = Telemetry(boot);
    const QByteArray hex = QByteArray(reinterpret_cast<const char*>(frame.data()) + 1,
                                      static_cast<qsizetype>(frame.size()) - 1)
                               .toHex();
    return "{\"time\": \"" + time + "\", \"frame\": \"" + hex + "\"}";
}

}  // namespace

// Each slot starts its own broker, TNC and processes; nothing is shared between slots.
class MqttCliTests : public QObject {
    Q_OBJECT

private slots:
    void badAddressOrStationIsAUsageError_data();
    void badAddressOrStationIsAUsageError();
    void publishesEveryFrameAsReceivedAndDecoded();
    void willSaysOfflineWhenTheStationVanishes();
    void brokerRestartedMidPassLosesNothing();
    void networkShowsEveryFrameOnceWithItsStations();
    void publishedCaptureDecodesAsTheFileDoes();
    void publishReadsStandardInputAndSaysWhatItCannotRead();
    void credentialsComeFromTheEnvironment_data();
    void credentialsComeFromTheEnvironment();
    void networkFolderKeepsTheStationsBesideEachCapture();
    void networkSessionThatCannotStartFails_data();
    void networkSessionThatCannotStartFails();
    void tlsBrokerIsTrustedThroughItsCa_data();
    void tlsBrokerIsTrustedThroughItsCa();
    void networkKeepsUpWithABurst();
    void networkRefusesWhatIsNoFrameOfOurs_data();
    void networkRefusesWhatIsNoFrameOfOurs();
    void networkGetsWhatWasSentWhileItsBrokerWasAway_data();
    void networkGetsWhatWasSentWhileItsBrokerWasAway();
};

void MqttCliTests::badAddressOrStationIsAUsageError_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    // The address is never reached: each row is expected to end with the usage status 2 from its
    // arguments alone.
    const QString url = "mqtt://127.0.0.1:1/orvella";
    QTest::newRow("no station") << QStringList{"--mqtt-url", url} << "give it with --station";
    QTest::newRow("station without broker")
        << QStringList{"--station", "DL1ABC"} << "--mqtt-url, which is not given";
    // '/' is the MQTT topic separator and '+' and '#' its wildcards, so none may appear inside
    // orvella/<station>/…; a blank or an empty name is refused too.
    for (const char* name : {"DL1ABC/P", "DL1+", "DL#1", "DL 1ABC", ""}) {
        QTest::addRow("station '%s'", name)
            << QStringList{"--mqtt-url", url, "--station", name} << "--station";
    }
    QTest::newRow("quality 2") << QStringList{"--mqtt-url", url,          "--station",
                                              "A",          "--mqtt-qos", "2"}
                               << "--mqtt-qos takes 0 or 1";
    // Each address pairs with a fragment of the message expected for it; the last puts a password
    // in the URL, which the test requires never to be echoed.
    const QList<std::pair<const char*, const char*>> addresses = {
        {"http://h/orvella", "mqtt:// or mqtts://"},
        {"mqtt://h:0/orvella", "port"},
        {"mqtt://h:1883", "topic prefix"},
        {"mqtt://h/a/#", "topic prefix"},
        {"mqtt:///orvella", "names no broker"},
        {"mqtt://user:secret@h/orvella", "MQTT_USERNAME"},
    };
    QTest::newRow("CA without TLS")
        << QStringList{"--mqtt-url", url, "--station", "DL1ABC", "--mqtt-ca", "ca.pem"}
        << "--mqtt-ca names the CA of an mqtts:// broker";
    for (const auto& [address, message] : addresses) {
        QTest::addRow("address %s", address)
            << QStringList{"--mqtt-url", address, "--station", "DL1ABC"} << message;
    }
}

void MqttCliTests::badAddressOrStationIsAUsageError() {
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    Child live = Live(QStringList{"tcp:127.0.0.1:1"} + args);
    // Status 2 marks a usage error, kept apart from status 1 for a run that started and failed.
    QCOMPARE(live.Finish(), 2);
    QVERIFY2(live.err.contains(message.toUtf8()), live.err.constData());
    // Only the row with "user:secret" could leak it; for every other row this check holds
    // trivially.
    QVERIFY(!live.err.contains("secret"));
}

void MqttCliTests::publishesEveryFrameAsReceivedAndDecoded() {
    TestBroker broker;
    QVERIFY(broker.Start());
    // The subscriber starts before the station so it sees the status change to online as it
    // happens, besides all frame and tlm messages; -v prints "topic payload".
    Child sub("mosquitto_sub", broker.ClientArgs() + QStringList{"-v", "-t", "orvella/#"});
    test::KissTestTnc tnc;
    QVERIFY(tnc.Listen());
    Child live = Live({tnc.Source(), "--once", "--mqtt-url", broker.Url(), "--station", "DL1ABC"});
    // Frames sent before the station is connected to broker and TNC could not be published, so
    // both are awaited before sending.
    QVERIFY(live.WaitForError("connected to mqtt://"));
    QVERIFY(QTest::qWaitFor([&] { return tnc.Connected() == 1; }, Timeout));
    const Bytes sample = SampleBytes();
    tnc.Send(sample, 4000);
    QVERIFY(QTest::qWaitFor([&] { return tnc.AllSent(); }, Timeout));
    // Dropping the TNC connection ends the --once run; the station must then exit 0 and publish
    // offline as it goes.
    tnc.Drop();
    QCOMPARE(live.Finish(), 0);
    QVERIFY(sub.WaitFor([&] { return sub.out.contains("orvella/DL1ABC/status offline"); }));

    const QList<QByteArray> jsonl = Lines(Jsonl(ORVELLA_SAMPLES "/orvella-pass.kss"));
    const QList<QByteArray> hex = SampleFramesHex();
    // The sample's telemetry frame count must equal the decoder's line count, so frame i and jsonl
    // line i describe the same frame below.
    QCOMPARE(hex.size(), jsonl.size());
    QList<QByteArray> frames;
    QList<QByteArray> tlm;
    QList<QByteArray> status;
    for (const QByteArray& line : Lines(sub.out)) {
        // Split at the first blank: the topic never contains one, and the payload keeps any of its
        // own.
        const qsizetype space = line.indexOf(' ');
        const QByteArray topic = line.left(space);
        const QByteArray payload = line.mid(space + 1);
        if (topic == "orvella/DL1ABC/frame")
            frames << payload;
        else if (topic == "orvella/DL1ABC/tlm")
            tlm << payload;
        else if (topic == "orvella/DL1ABC/status")
            status << payload;
        else
            QFAIL("unexpected topic " + topic);
    }
    // Exactly one online and one offline, in that order: a repeated status would show up here.
    QCOMPARE(status, (QList<QByteArray>{"online", "offline"}));
    QCOMPARE(frames.size(), jsonl.size());
    QCOMPARE(tlm.size(), jsonl.size());
    for (qsizetype i = 0; i < jsonl.size(); ++i) {
        QByteArray expectedTlm = jsonl[i];
        // The tlm message is the jsonl line with the station inserted after the opening brace:
        // {"slot":… becomes {"station":"DL1ABC","slot":….
        expectedTlm.insert(1, "\"station\":\"DL1ABC\",");
        QCOMPARE(tlm[i], expectedTlm);
        // 13 is the length of "timestamp":" including its quotes, so stampAt points at the stamp's
        // first character and the mid() runs to the closing quote.
        const qsizetype stampAt = jsonl[i].indexOf("\"timestamp\":\"") + 13;
        const QString stamp = jsonl[i].mid(stampAt, jsonl[i].indexOf('"', stampAt) - stampAt);
        QCOMPARE(frames[i], "{\"station\":\"DL1ABC\",\"time\":\"" + IsoOfStamp(stamp) +
                                "\",\"frame\":\"" + hex[i] + "\"}");
    }
    // A client connecting after the run still gets offline, so the final status is retained.
    QCOMPARE(RetainedStatus(broker, "DL1ABC"), QByteArray("offline"));
}

void MqttCliTests::willSaysOfflineWhenTheStationVanishes() {
    TestBroker broker;
    QVERIFY(broker.Start());
    test::KissTestTnc tnc;
    QVERIFY(tnc.Listen());
    Child live = Live({tnc.Source(), "--mqtt-url", broker.Url(), "--station", "OK2XYZ"});
    QVERIFY(live.WaitForError("connected to mqtt://"));
    QVERIFY(QTest::qWaitFor([&] { return RetainedStatus(broker, "OK2XYZ") == "online"; }, Timeout));
    // SIGKILL gives the station no chance to disconnect or publish offline itself, so offline can
    // only come from its will, delivered by the broker; Finish's -1 is ignored here.
    live.Signal(SIGKILL);
    live.Finish();
    QVERIFY(
        QTest::qWaitFor([&] { return RetainedStatus(broker, "OK2XYZ") == "offline"; }, Timeout));
}

void MqttCliTests::brokerRestartedMidPassLosesNothing() {
    TestBroker broker;
    QVERIFY(broker.Start());
    // A subscriber with a session the broker keeps, as a network's collector has.
    Child sub("mosquitto_sub",
              broker.ClientArgs() +
                  QStringList{"-v", "-q", "1", "-c", "-i", "collector", "-t", "orvella/+/frame"});
    // This only ensures mosquitto_sub has started, before any station publishes.
    QVERIFY(sub.WaitFor([&] { return sub.process.state() == QProcess::Running; }));
    test::KissTestTnc tnc;
    QVERIFY(tnc.Listen());
    Child live = Live({tnc.Source(), "--mqtt-url", broker.Url(), "--station", "DL1ABC"});
    QVERIFY(live.WaitForError("connected to mqtt://"));
    QVERIFY(QTest::qWaitFor([&] { return tnc.Connected() == 1; }, Timeout));
    test::KissStream first;
    for (int boot = 1; boot <= 20; ++boot)
        first.Frame(Telemetry(boot));
    // Frames 1 to 20 go out while the broker runs, and are seen by the subscriber before the
    // broker is stopped.
    tnc.Send(first.Get());
    QVERIFY(sub.WaitForLines(20));
    broker.Stop();
    test::KissStream second;
    for (int boot = 21; boot <= 40; ++boot)
        second.Frame(Telemetry(boot));
    // Frames 21 to 40 are received while no broker runs; they reach the subscriber only if the
    // station keeps them until it reconnects.
    tnc.Send(second.Get());
    QVERIFY(live.WaitForLines(40));  // reception goes on without the broker
    // "retrying in" shows the station noticed the broker was gone before the broker is started
    // again.
    QVERIFY(live.WaitForError("retrying in"));
    QVERIFY(broker.Start());
    // Messages the broker had not acknowledged before it stopped are sent again: a frame may
    // arrive twice, so count the distinct ones.
    const auto distinctFrames = [&] {
        QList<QByteArray> frames = Lines(sub.out);
        std::sort(frames.begin(), frames.end());
        // Each line is "topic payload"; sorting puts equal lines together so std::unique collapses
        // repeats, and the distance to its result is the number of distinct frames.
        return std::unique(frames.begin(), frames.end()) - frames.begin();
    };
    QVERIFY2(sub.WaitFor([&] { return distinctFrames() >= 40; }), sub.out.constData());
    live.Signal(SIGTERM);
    QCOMPARE(live.Finish(), 0);
    // Exactly 40: every frame arrived, and nothing besides the 40 frames did.
    QCOMPARE(distinctFrames(), 40);
}

QList<QByteArray> WithoutStationAndSlot(const QByteArray& lines) {
    // Strips a leading {"station":"X","slot":N, or {"slot":N,, so lines whose slots are numbered
    // by different processes compare on the rest: {"station":"DL1ABC","slot":3,"timestamp":…
    // becomes "timestamp":…. Both sides lose the brace alike.
    static const QRegularExpression prefix(
        QStringLiteral("^\\{(\"station\":\"[A-Z0-9]+\",)?\"slot\":[0-9]+,"));
    QList<QByteArray> result;
    for (const QByteArray& line : Lines(lines))
        result << QString::fromUtf8(line).remove(prefix).toUtf8();
    return result;
}

void MqttCliTests::networkShowsEveryFrameOnceWithItsStations() {
    TestBroker broker;
    QVERIFY(broker.Start());
    QTemporaryDir dir;
    const QString recording = dir.filePath("network.kss");
    // Given only a broker address, live runs as the network: it shows every station's frames and
    // records them to the capture file.
    Child network = Live({broker.Url(), "--record", recording});
    QVERIFY(network.WaitForError("connected to mqtt://"));
    test::KissTestTnc tncA;
    test::KissTestTnc tncB;
    QVERIFY(tncA.Listen());
    QVERIFY(tncB.Listen());
    Child stationA = Live({tncA.Source(), "--mqtt-url", broker.Url(), "--station", "DL1ABC"});
    Child stationB = Live({tncB.Source(), "--mqtt-url", broker.Url(), "--station", "OK2XYZ"});
    QVERIFY(stationA.WaitForError("connected to mqtt://"));
    QVERIFY(stationB.WaitForError("connected to mqtt://"));
    QVERIFY(QTest::qWaitFor([&] { return tncA.Connected() + tncB.Connected() == 2; }, Timeout));
    // Frames 6 to 10 are heard by both stations; DL1ABC delivers them first.
    test::KissStream first;
    for (int boot = 1; boot <= 10; ++boot)
        first.Frame(Telemetry(boot));
    tncA.Send(first.Get());
    // Waiting for all ten lines before OK2XYZ sends makes DL1ABC the first to deliver frames 6 to
    // 10.
    QVERIFY(network.WaitForLines(10));
    test::KissStream second;
    for (int boot = 6; boot <= 15; ++boot)
        second.Frame(Telemetry(boot));
    tncB.Send(second.Get());
    QVERIFY(network.WaitForLines(15));
    // Frame 16 follows the copies through OK2XYZ's connection: once it is shown, a wrongly
    // shown copy would be too.
    tncB.Send(test::KissStream().Frame(Telemetry(16)).Get());
    QVERIFY(network.WaitForLines(16));
    QVERIFY(stationA.WaitForLines(10));
    // OK2XYZ prints all eleven frames it heard, 6 to 16, copies included.
    QVERIFY(stationB.WaitForLines(11));
    network.Signal(SIGTERM);
    QCOMPARE(network.Finish(), 0);

    const QList<QByteArray> lines = Lines(network.out);
    // 16 distinct frames: the five copies of 6 to 10 were merged, not shown.
    QCOMPARE(lines.size(), 16);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QVERIFY2(lines[i].startsWith(i < 10 ? "{\"station\":\"DL1ABC\",\"slot\":"
                                            : "{\"station\":\"OK2XYZ\",\"slot\":"),
                 lines[i].constData());
    }
    // The values and times are those the stations decoded themselves.
    const QList<QByteArray> fromA = WithoutStationAndSlot(stationA.out);
    const QList<QByteArray> fromB = WithoutStationAndSlot(stationB.out);
    // fromB.mid(5) skips OK2XYZ's lines for frames 6 to 10, leaving 11 to 16 after DL1ABC's 1 to
    // 10.
    QCOMPARE(WithoutStationAndSlot(network.out), fromA + fromB.mid(5));
    QCOMPARE(WithoutStationAndSlot(Jsonl(recording)), fromA + fromB.mid(5));
    QVERIFY2(network.err.contains("station DL1ABC: 10 frames first, 0 copies"),
             network.err.constData());
    // OK2XYZ was first for 11 to 16 (6 frames) and sent 5 copies, 6 to 10; DL1ABC was first for
    // all 10 of its frames.
    QVERIFY(network.err.contains("station OK2XYZ: 6 frames first, 5 copies"));
    QVERIFY(network.err.contains("5 duplicates merged"));
    // Beside the recording: who heard what.
    QFile stations(dir.filePath("network.stations.csv"));
    QVERIFY(stations.open(QIODevice::ReadOnly));
    const QList<QByteArray> rows = Lines(stations.readAll());
    // A header and one row per slot, 1 to 16.
    QCOMPARE(rows.size(), 17);
    QCOMPARE(rows[0], QByteArray("slot;time;stations"));
    for (int slot = 1; slot <= 16; ++slot) {
        const QList<QByteArray> fields = rows[slot].split(';');
        QCOMPARE(fields.size(), 3);
        QCOMPARE(fields[0], QByteArray::number(slot));
        const QByteArray& line = lines[slot - 1];
        const qsizetype stampAt = line.indexOf("\"timestamp\":\"") + 13;
        // The CSV time is the ISO form of the stamp the network printed for that slot.
        QCOMPARE(fields[1], IsoOfStamp(line.mid(stampAt, line.indexOf('"', stampAt) - stampAt)));
        // Slots 6 to 10 list DL1ABC before OK2XYZ, the order in which each was heard.
        QCOMPARE(fields[2], QByteArray(slot <= 5    ? "DL1ABC"
                                       : slot <= 10 ? "DL1ABC,OK2XYZ"
                                                    : "OK2XYZ"));
    }
}

void MqttCliTests::publishedCaptureDecodesAsTheFileDoes() {
    TestBroker broker;
    QVERIFY(broker.Start());
    Child network = Live({broker.Url()});
    QVERIFY(network.WaitForError("connected to mqtt://"));
    // publish reads the capture file and sends its frames as DL1ABC; it must exit 0 once done.
    Child publish(ORVELLA_DECODE, {"publish", "--mqtt-url", broker.Url(), "--station", "DL1ABC",
                                   ORVELLA_SAMPLES "/orvella-pass.kss"});
    QCOMPARE(publish.Finish(), 0);
    const QList<QByteArray> expected =
        WithoutStationAndSlot(Jsonl(ORVELLA_SAMPLES "/orvella-pass.kss"));
    // The publisher has finished, but the network may still be receiving; waiting for all lines
    // avoids comparing too early.
    QVERIFY(network.WaitForLines(static_cast<int>(expected.size())));
    network.Signal(SIGTERM);
    QCOMPARE(network.Finish(), 0);
    QCOMPARE(WithoutStationAndSlot(network.out), expected);
}

// The capture comes as it is read, from standard input too; a folder given among the files is
// said and fails the run, after the others are published.
void MqttCliTests::publishReadsStandardInputAndSaysWhatItCannotRead() {
    TestBroker broker;
    QVERIFY(broker.Start());
    Child network = Live({broker.Url()});
    QVERIFY(network.WaitForError("connected to mqtt://"));
    // Frame messages are not retained, so the network must be subscribed before publish sends
    // anything.
    QVERIFY(broker.WaitForSubscriptions("orvella/"));
    QTemporaryDir folder;
    Child publish(ORVELLA_DECODE, {"publish", "--mqtt-url", broker.Url(), "--station", "DL1ABC",
                                   folder.path(), "-"});
    const QByteArray sample =
        QByteArray::fromStdString(test::ReadFile(ORVELLA_SAMPLES "/orvella-pass.kss"));
    publish.process.write(sample);
    // Closing the write channel gives publish end of input, so it can finish.
    publish.process.closeWriteChannel();
    // Status 1: the folder could not be read, even though the sample from standard input was
    // published in full.
    QCOMPARE(publish.Finish(), 1);
    QVERIFY2(publish.err.contains("cannot read " + folder.path().toUtf8() + ": "),
             publish.err.constData());
    const QList<QByteArray> expected =
        WithoutStationAndSlot(Jsonl(ORVELLA_SAMPLES "/orvella-pass.kss"));
    QVERIFY(network.WaitForLines(static_cast<int>(expected.size())));
    network.Signal(SIGTERM);
    QCOMPARE(network.Finish(), 0);
    QCOMPARE(WithoutStationAndSlot(network.out), expected);
}

void MqttCliTests::credentialsComeFromTheEnvironment_data() {
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("right") << "s3cret-right" << true;
    QTest::newRow("wrong") << "s3cret-wrong" << false;
}

void MqttCliTests::credentialsComeFromTheEnvironment() {
    QFETCH(QString, password);
    QFETCH(bool, accepted);
    // This broker accepts only user "station" with password "s3cret-right".
    TestBroker broker("station", "s3cret-right");
    QVERIFY(broker.Start());
    test::KissTestTnc tnc;
    QVERIFY(tnc.Listen());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("MQTT_USERNAME", "station");
    environment.insert("MQTT_PASSWORD", password);
    Child live = Live({tnc.Source(), "--once", "--mqtt-url", broker.Url(), "--station", "DL1ABC"},
                      environment);
    // The TNC side connects either way: the run goes on whether or not the broker accepted the
    // credentials.
    QVERIFY(QTest::qWaitFor([&] { return tnc.Connected() == 1; }, Timeout));
    if (accepted) {
        QVERIFY(live.WaitForError("connected to mqtt://"));
    } else {
        QVERIFY(live.WaitForError("MQTT_USERNAME"));
        // The refusal reason is taken in either wording, as the broker reports it.
        QVERIFY2(live.err.contains("not authorised") || live.err.contains("user name or password"),
                 live.err.constData());
    }
    tnc.Send(test::KissStream().Frame(Telemetry(1)).Get());
    // The frame is received and printed even when it cannot be published.
    QVERIFY(live.WaitForLines(1));
    tnc.Drop();
    // A frame not published is no success, and is said.
    QCOMPARE(live.Finish(), accepted ? 0 : 1);
    // Neither the right nor the wrong password may be echoed in any message.
    QVERIFY(!live.err.contains(password.toUtf8()));
    if (!accepted)
        QVERIFY2(live.err.contains("were not published"), live.err.constData());
}

namespace {

// The paths of the files in dir matching pattern, by name.
QStringList FilesIn(const QTemporaryDir& dir, const QString& pattern) {
    QStringList paths;
    // Files only, sorted by name; the caller pairs captures[i] with expected[i], so it relies on
    // names sorting in the order captures were made.
    for (const QString& name : QDir(dir.path()).entryList({pattern}, QDir::Files, QDir::Name))
        paths << dir.filePath(name);
    return paths;
}

QList<QByteArray> FileLines(const QString& path) {
    QFile file(path);
    // A file that cannot be opened gives an empty list, so a loop over its lines then checks
    // nothing.
    return file.open(QIODevice::ReadOnly) ? Lines(file.readAll()) : QList<QByteArray>{};
}

}  // namespace

// With a recording folder, each capture gets the stations of its own frames beside it; with --once
// the session ends when the broker goes away, and the stations are written then.
void MqttCliTests::networkFolderKeepsTheStationsBesideEachCapture() {
    TestBroker broker;
    QVERIFY(broker.Start());
    QTemporaryDir dir;
    Child network =
        Live({broker.Url(), "--record-folder", dir.path(), "--split-pause", "1s", "--once"});
    QVERIFY(network.WaitForError("connected to mqtt://"));
    QVERIFY(PublishFrames(broker, "DL1ABC", {1, 2, 3}));
    QVERIFY(network.WaitForLines(3));
    // OK2XYZ's frame 2 is a copy and adds no line, so there is nothing to wait for; the pause
    // below also lets it arrive before the split.
    QVERIFY(PublishFrames(broker, "OK2XYZ", {2}));
    QTest::qWait(2000);  // longer than --split-pause: the next frame begins a capture
    QVERIFY(PublishFrames(broker, "OK2XYZ", {4, 5}));
    QVERIFY(PublishFrames(broker, "DL1ABC", {5, 6}));
    QVERIFY(network.WaitForLines(6));
    // Stopping the broker ends the --once session; the network must then close its capture, write
    // its stations and exit 0.
    broker.Stop();
    QCOMPARE(network.Finish(), 0);
    QVERIFY2(network.err.contains("closed: "), network.err.constData());
    // OK2XYZ's 2 and DL1ABC's 5 were copies.
    QVERIFY(network.err.contains("2 duplicates merged"));

    const QStringList captures = FilesIn(dir, "*.kss");
    QCOMPARE(captures.size(), 2);
    const QList<QList<QByteArray>> expected = {
        {"1;" + FrameTime(1) + ";DL1ABC", "2;" + FrameTime(2) + ";DL1ABC,OK2XYZ",
         "3;" + FrameTime(3) + ";DL1ABC"},
        {"4;" + FrameTime(4) + ";OK2XYZ", "5;" + FrameTime(5) + ";OK2XYZ,DL1ABC",
         "6;" + FrameTime(6) + ";DL1ABC"},
    };
    QCOMPARE(FilesIn(dir, "*.stations.csv").size(), 2);
    for (qsizetype i = 0; i < captures.size(); ++i) {
        // Three frames per capture: 1 to 3 and 4 to 6, copies merged.
        QCOMPARE(Lines(Jsonl(captures[i])).size(), 3);
        QString stations = captures[i];
        // The stations file shares its capture's name, ".kss" replaced by ".stations.csv".
        stations.replace(".kss", ".stations.csv");
        QCOMPARE(FileLines(stations), QList<QByteArray>{"slot;time;stations"} + expected[i]);
    }
}

void MqttCliTests::networkSessionThatCannotStartFails_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("status");  // a mistake in the settings is the usage error's
    // With --once, a broker that cannot be reached ends the run with status 1 instead of retrying.
    QTest::newRow("no broker, --once") << QStringList{"--once"} << "cannot connect: " << 1;
    // The CA file is read as a setting, so its absence is a usage error.
    QTest::newRow("CA file missing") << QStringList{"--mqtt-ca", "/nonexistent/ca.pem"}
                                     << "cannot read the CA certificate /nonexistent/ca.pem" << 2;
}

void MqttCliTests::networkSessionThatCannotStartFails() {
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    QFETCH(int, status);
    TestBroker broker;  // not started: nothing listens on its port
    QString url = broker.Url();
    if (args.contains("--mqtt-ca"))
        url.replace("mqtt://", "mqtts://");
    Child network = Live(QStringList{url} + args);
    QCOMPARE(network.Finish(), status);
    QVERIFY2(network.err.contains(message.toUtf8()), network.err.constData());
}

void MqttCliTests::tlsBrokerIsTrustedThroughItsCa_data() {
    QTest::addColumn<QString>("certifiedName");
    QTest::addColumn<bool>("ownCa");
    QTest::addColumn<QString>("refusal");
    // certifiedName is the certificate's subject name, ownCa whether --mqtt-ca is passed, and an
    // empty refusal means the connection must succeed.
    QTest::newRow("its CA given") << "IP:127.0.0.1" << true << "";
    QTest::newRow("only the system's CAs")
        << "IP:127.0.0.1" << false
        << "signed by a CA of the system (a private broker's CA: "
           "--mqtt-ca FILE)";
    QTest::newRow("made out to another name")
        << "DNS:broker.example.org" << true << "must be made out to 127.0.0.1";
}

// Stations and the network over mqtts://: a broker with a certificate of a private CA is trusted
// with --mqtt-ca, and a certificate that does not fit is refused, saying why.
void MqttCliTests::tlsBrokerIsTrustedThroughItsCa() {
    QFETCH(QString, certifiedName);
    QFETCH(bool, ownCa);
    QFETCH(QString, refusal);
    TestBroker broker;
    // The broker's certificate is made out to certifiedName and signed by a private CA whose file
    // CaFile() returns.
    QVERIFY(broker.UseTls(certifiedName));
    QVERIFY(broker.Start());
    const QStringList ca = ownCa ? QStringList{"--mqtt-ca", broker.CaFile()} : QStringList{};
    Child network = Live(QStringList{broker.Url(), "--once"} + ca);
    if (!refusal.isEmpty()) {
        // A refused certificate ends the --once run with status 1, the message naming the verify
        // failure and then why it failed.
        QCOMPARE(network.Finish(), 1);
        QVERIFY2(network.err.contains("cannot connect: TLS failed: certificate verify failed"),
                 network.err.constData());
        QVERIFY(network.err.contains(refusal.toUtf8()));
        return;
    }
    QVERIFY(network.WaitForError("connected to mqtts://"));
    test::KissTestTnc tnc;
    QVERIFY(tnc.Listen());
    Child station =
        Live(QStringList{tnc.Source(), "--mqtt-url", broker.Url(), "--station", "DL1ABC"} + ca);
    QVERIFY(station.WaitForError("connected to mqtts://"));
    QVERIFY(QTest::qWaitFor([&] { return tnc.Connected() == 1; }, Timeout));
    tnc.Send(test::KissStream().Frame(Telemetry(7)).Get());
    QVERIFY(network.WaitForLines(1));
    // The frame reached the network over TLS credited to DL1ABC.
    QVERIFY(network.out.startsWith("{\"station\":\"DL1ABC\","));
    // With --once, stopping the broker ends the network's session and it must exit 0.
    broker.Stop();
    QCOMPARE(network.Finish(), 0);
}

// A burst from a station, as fast as the broker takes it: the subscriber, which acknowledges each
// message, misses none with the broker configured as the README advises (mosquitto's defaults
// hold it to 20 messages in flight and drop beyond 1000 queued).
void MqttCliTests::networkKeepsUpWithABurst() {
    TestBroker broker;
    QVERIFY(broker.Start());
    Child network = Live({broker.Url()});
    QVERIFY(network.WaitForError("connected to mqtt://"));
    QVERIFY(broker.WaitForSubscriptions("orvella/"));
    // Boot counters 1 to 5000 all fit the 16 bits Telemetry keeps, so every frame is distinct and
    // none is merged as a copy.
    constexpr int Frames = 5000;
    QList<int> boots;
    for (int boot = 1; boot <= Frames; ++boot)
        boots << boot;
    // All 5000 messages go out in one mosquitto_pub run, as fast as the broker takes them.
    QVERIFY(PublishFrames(broker, "DL1ABC", boots));
    network.WaitForLines(Frames);
    network.Signal(SIGTERM);
    QCOMPARE(network.Finish(), 0);
    // Exactly 5000 lines: none lost and none merged.
    QCOMPARE(Lines(network.out).size(), Frames);
}

void MqttCliTests::networkRefusesWhatIsNoFrameOfOurs_data() {
    QTest::addColumn<QString>("topic");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<bool>("retained");    // kept by the broker, sent before the session starts
    QTest::addColumn<QString>("refusal");  // empty: taken, as Python's json.dumps writes it
    // A frame message as another writer lays it out, used both as an accepted case and as the
    // payload behind refused station names.
    const QByteArray good = FrameMessage(1, FrameTime(1));
    QTest::newRow("blanks after the colons") << "orvella/DL1ABC/frame" << good << false << "";
    QTest::newRow("not JSON") << "orvella/DL1ABC/frame" << QByteArray("8296") << false
                              << "not a JSON object";
    QTest::newRow("no time") << "orvella/DL1ABC/frame" << QByteArray("{\"frame\":\"00\"}") << false
                             << "without a \"time\"";
    QTest::newRow("a quote in the station")
        << "orvella/evil\"x/frame" << good << false << "station name";
    QTest::newRow("separators in the station")
        << "orvella/x,y;z/frame" << good << false << "station name";
    // Valid JSON padded with blanks past the size a frame message can have.
    QTest::newRow("200 kB") << "orvella/DL1ABC/frame" << good + QByteArray(200000, ' ') << false
                            << "longer than a frame can be";
    // Retained, so the broker sends it as soon as the network subscribes.
    QTest::newRow("2 MB of junk, retained")
        << "orvella/DL1ABC/frame" << QByteArray(2000000, 'x') << true << "retained";
    QTest::newRow("a time without its zone")
        << "orvella/DL1ABC/frame" << FrameMessage(1, "2026-12-14T01:00:00.000") << false
        << "not UTC in ISO 8601";
}

// A message that is no frame of ours is refused, said at once and counted in the summary; the
// frames after it are shown and recorded, and every line is JSON.
void MqttCliTests::networkRefusesWhatIsNoFrameOfOurs() {
    QFETCH(QString, topic);
    QFETCH(QByteArray, payload);
    QFETCH(bool, retained);
    QFETCH(QString, refusal);
    TestBroker broker;
    QVERIFY(broker.Start());
    if (retained)
        QVERIFY(PublishMessage(broker, topic, payload, {"-r"}));
    QTemporaryDir dir;
    const QString recording = dir.filePath("network.kss");
    Child network = Live({broker.Url(), "--record", recording});
    QVERIFY(network.WaitForError("connected to mqtt://"));
    QVERIFY(broker.WaitForSubscriptions("orvella/"));
    if (!retained)
        QVERIFY(PublishMessage(broker, topic, payload));
    // A valid frame after the tested message shows the network keeps going.
    QVERIFY(PublishFrames(broker, "OK2XYZ", {2}));
    // An accepted message adds a line of its own; a refused one adds none.
    const int frames = refusal.isEmpty() ? 2 : 1;
    QVERIFY(network.WaitForLines(frames));
    if (!refusal.isEmpty())
        QVERIFY(network.WaitForError("refused"));
    network.Signal(SIGTERM);
    QCOMPARE(network.Finish(), 0);
    const QList<QByteArray> lines = Lines(network.out);
    QCOMPARE(lines.size(), frames);
    for (const QByteArray& line : lines) {
        QJsonParseError error;
        // Every line must parse as JSON, including those after a refused message.
        QJsonDocument::fromJson(line, &error);
        QVERIFY2(error.error == QJsonParseError::NoError, line.constData());
    }
    QCOMPARE(Lines(Jsonl(recording)).size(), frames);
    // Under 10000 bytes: a refused payload, even 2 MB, is never written to the recording.
    QVERIFY(QFileInfo(recording).size() < 10000);
    // Three fields in every row: a station name with ';' or ',' never gets into the CSV.
    for (const QByteArray& row : FileLines(dir.filePath("network.stations.csv")))
        QCOMPARE(row.count(';'), 2);
    if (refusal.isEmpty()) {
        QVERIFY2(!network.err.contains("refused"), network.err.constData());
        return;
    }
    // Said at once, and in the summary by kind with the last one named.
    std::string said = "a message on ";
    // The topic is written as a JSON string by AppendJsonString, so the expected text matches
    // however that writer escapes the quote in orvella/evil"x/frame.
    app::AppendJsonString(said, topic.toStdString());
    said += " refused: ";
    QVERIFY2(network.err.contains(QByteArray::fromStdString(said)), network.err.constData());
    QVERIFY(network.err.contains(refusal.toUtf8()));
    // One refused message in the summary, followed by its kind.
    QVERIFY(network.err.contains("1 network messages refused (1 "));
}

void MqttCliTests::networkGetsWhatWasSentWhileItsBrokerWasAway_data() {
    QTest::addColumn<bool>("sessionKept");
    QTest::newRow("the broker kept the session") << true;
    QTest::newRow("the broker lost its sessions") << false;
}

// The broker restarts during a pass and the stations send what they queued at once, while the
// subscriber is held back: the broker keeps its session, so it gets every frame; a broker that
// lost it leaves frames missing, which is said.
void MqttCliTests::networkGetsWhatWasSentWhileItsBrokerWasAway() {
    QFETCH(bool, sessionKept);
    TestBroker broker;
    QVERIFY(broker.Start());
    QTemporaryDir dir;
    const QString recording = dir.filePath("network.kss");
    Child network = Live({broker.Url(), "--record", recording});
    QVERIFY(network.WaitForError("connected to mqtt://"));
    QVERIFY(broker.WaitForSubscriptions("orvella/"));
    // Frames 1 to 5 are shown while the broker runs.
    QVERIFY(PublishFrames(broker, "DL1ABC", {1, 2, 3, 4, 5}));
    QVERIFY(network.WaitForLines(5));
    broker.Stop();
    QVERIFY(network.WaitForError("retrying in"));
    // Frozen only after it noticed the broker was gone, the network cannot reconnect before frames
    // 6 to 10 are published.
    network.Signal(SIGSTOP);
    if (!sessionKept)
        QVERIFY(broker.ForgetSessions());
    QVERIFY(broker.Start());
    // Published while the network is stopped; only a session the broker kept can hold them for it.
    QVERIFY(PublishFrames(broker, "DL1ABC", {6, 7, 8, 9, 10}));
    // Resumed, the network reconnects and gets whatever the broker held for it.
    network.Signal(SIGCONT);
    if (sessionKept)
        QVERIFY2(network.WaitForLines(10), network.err.constData());
    else
        QVERIFY(network.WaitForError("may be missing"));
    network.Signal(SIGTERM);
    QCOMPARE(network.Finish(), 0);
    // Five when the session was lost: 6 to 10 are neither shown nor recorded.
    const int frames = sessionKept ? 10 : 5;
    QCOMPARE(Lines(network.out).size(), frames);
    QCOMPARE(Lines(Jsonl(recording)).size(), frames);
    // The warning appears only when the session was lost.
    QCOMPARE(network.err.contains("frames sent while it was away may be missing"), !sessionKept);
}

// Every test runs against a real broker and its clients: without them the whole program is
// skipped.
int main(int argc, char** argv) {
    // QProcess and QTest::qWaitFor need the Qt event loop, so an application object exists before
    // any test runs.
    QCoreApplication application(argc, argv);
    // The broker program and mosquitto_sub are both needed; if either is missing,
    // MissingPartExitStatus names the packages and no test runs.
    if (TestBroker::Program().isEmpty() ||
        QStandardPaths::findExecutable("mosquitto_sub").isEmpty())
        return orvella::test::MissingPartExitStatus(
            "mosquitto (packages mosquitto, mosquitto-clients)");
    MqttCliTests tests;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tests, argc, argv);
}
#include "mqtt_cli_tests.moc"
