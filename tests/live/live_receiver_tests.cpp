// The live receiver against the test TNC and a pseudo-terminal: frames, time stamps, reconnects,
// the recording and the faults a real source brings.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <pty.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>

#include "input/kiss_reader.h"
#include "input/timestamp.h"
#include "kiss_test_tnc.h"
#include "live/live_receiver.h"
#include "test_support.h"

using namespace orvella;
using test::Bytes;

namespace {

// Upper bound in milliseconds for each QTest::qWaitFor below, so a stuck receiver fails the test
// after 10 s rather than hanging it.
constexpr int Timeout = 10000;

// Encoded telemetry frame bytes whose payload carries the given boot counter. It is cast to 16
// bits, so the flood's 20001 still fits unchanged; BootCounters reads it back as Values[1].
Bytes Telemetry(int bootCounter) {
    return test::TelemetryFrameBytes(
        test::PayloadWithBootCounter(static_cast<std::uint16_t>(bootCounter)));
}

// Raw bytes of the sample pass capture, to be sent through the test TNC exactly as they lie on
// disk.
Bytes SampleCapture() {
    const std::string text = test::ReadFile(ORVELLA_SAMPLES "/orvella-pass.kss");
    return Bytes(text.begin(), text.end());
}

// Reads a KISS capture into a fresh AppState with a silent observer and ignores the load result.
// Comparing its store with a live one shows that recording and reloading keep every frame, value
// and time stamp.
std::unique_ptr<model::AppState> LoadCapture(const QString& path) {
    auto state = std::make_unique<model::AppState>();
    input::LoadObserver quiet;
    input::LoadKissFile(*state, path.toStdString(), quiet);
    return state;
}

// Slots are numbered from 1 to FrameCount(), so the vector lists the frames' boot counters in
// store order.
std::vector<int> BootCounters(const model::FrameStore& store) {
    std::vector<int> counters;
    for (int slot = 1; slot <= store.FrameCount(); ++slot)
        counters.push_back(static_cast<int>(store.Slot(slot).Values[1]));
    return counters;
}

// Same frames, same values, same time stamps.
bool SameFrames(const model::FrameStore& a, const model::FrameStore& b) {
    if (a.FrameCount() != b.FrameCount())
        return false;
    for (int slot = 1; slot <= a.FrameCount(); ++slot) {
        if (a.Slot(slot).Timestamp != b.Slot(slot).Timestamp ||
            a.Slot(slot).Values != b.Slot(slot).Values)
            return false;
    }
    return true;
}

// Reads the resident set size from the "VmRSS:   12345 kB" line. substr(6) drops the label, and
// std::stol skips the spaces and stops before " kB". Without that line the result is 0.
long ResidentKilobytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    }
    return 0;
}

// A receiver with its store, filled as the window fills it, and the signals it gave.
struct Session : model::FrameSink {
    // The source text must parse, since ParseSourceSpec's result is dereferenced and its problem
    // text is not read. An empty recording path makes a receiver that records nothing.
    Session(const QString& source, const QString& recording = {}) {
        QString problem;
        receiver = std::make_unique<live::LiveReceiver>(*live::ParseSourceSpec(source, &problem),
                                                        recording, *this);
        QObject::connect(receiver.get(), &live::LiveReceiver::StateChanged,
                         [this](const QString& text) { states << text; });
        QObject::connect(receiver.get(), &live::LiveReceiver::RecordingFailed,
                         [this](const QString& reason) { recordingFailures << reason; });
        QObject::connect(receiver.get(), &live::LiveReceiver::Finished, [this] { ++finished; });
    }

    // Stands in for the window: it runs the onTake probe first, then stores the frame the way the
    // application would, and tallies frames for which the store gave no slot.
    void Take(const model::TelemetryFrame& frame) override {
        if (onTake)
            onTake(frame);
        // A null slot means the store took no more frames. The flood test counts these through
        // notStored and expects exactly the frames beyond FrameCapacity.
        model::TelemetryFrame* slot = state->Store.AppendToOverwrite(frame.Timestamp);
        if (slot == nullptr) {
            ++notStored;
            return;
        }
        slot->Values = frame.Values;
        // Notes the 1-based index of the slot just filled, so tests can check that each telemetry
        // frame got its own consecutive slot.
        storedSlots.push_back(state->Store.FrameCount());
    }

    // Starts the receiver and waits until the TNC has it as its one client.
    bool StartConnected(const test::KissTestTnc& tnc) {
        receiver->Start();
        // qWaitFor spins the event loop while polling, which lets the receiver's connection and
        // read handlers run in this one thread.
        return QTest::qWaitFor([&] { return tnc.Connected() == 1; }, Timeout);
    }

    // Waits on the receiver's own telemetry counter, not the store, so frames the store refused
    // still count.
    bool WaitForTelemetry(qint64 count) {
        return QTest::qWaitFor([&] { return receiver->TelemetryFramesReceived() >= count; },
                               Timeout);
    }

    std::unique_ptr<model::AppState> state = std::make_unique<model::AppState>();
    std::unique_ptr<live::LiveReceiver> receiver;
    QStringList states;
    QStringList recordingFailures;
    std::vector<int> storedSlots;
    std::function<void(const model::TelemetryFrame&)> onTake;  // before the frame is stored
    int notStored = 0;
    int finished = 0;
};

}  // namespace

class LiveReceiverTests : public QObject {
    Q_OBJECT

private slots:
    void sourceSpecs_data();
    void sourceSpecs();
    void samplePassInRandomChunksIsRecordedAndReopensIdentically();
    void timeStampsFromRecordsOrTheClock();
    void cutFrameIsDiscardedAndTheSourceReconnected();
    void refusedPortIsRetriedWithAGrowingPause();
    void retryIsCountedDownAndCanBeHurried();
    void floodAndGarbageKeepMemoryBoundedAndLoseNoFrame();
    void recordingFailures_data();
    void recordingFailures();
    void stopClosesTheRecordingAndFinishesOnce();
    void recordingFolderHoldsEachFrameBeforeItIsSignalled();
    void sessionWithoutFramesLeavesNoRecording();
    void tcpSourceProbesAQuietConnection();
    void serialPseudoTerminal();
    void serialDeviceThatCannotBeOpened();
};

void LiveReceiverTests::sourceSpecs_data() {
    QTest::addColumn<QString>("text");
    // Rows that give an expected description must parse; rows with an empty one must be refused
    // with a reason.
    QTest::addColumn<QString>("described");  // empty: refused
    QTest::newRow("tcp") << "tcp:localhost:8001"
                         << "localhost:8001";
    QTest::newRow("tcp address") << "tcp:127.0.0.1:8100"
                                 << "127.0.0.1:8100";
    QTest::newRow("tcp IPv6") << "tcp:[::1]:8001"
                              << "[::1]:8001";
    QTest::newRow("serial with baud") << "serial:/dev/ttyUSB0:1200"
                                      << "/dev/ttyUSB0 at 1200 baud";
    // Without a baud rate the serial source defaults to 9600, as the description shows.
    QTest::newRow("serial default baud") << "serial:/tmp/kisstnc"
                                         << "/tmp/kisstnc at 9600 baud";
    QTest::newRow("no kind") << "localhost:8001"
                             << "";
    QTest::newRow("udp") << "udp:localhost:8001"
                         << "";
    QTest::newRow("no port") << "tcp:localhost"
                             << "";
    QTest::newRow("port 0") << "tcp:localhost:0"
                            << "";
    QTest::newRow("port too large") << "tcp:localhost:65536"
                                    << "";
    QTest::newRow("port not a number") << "tcp:localhost:kiss"
                                       << "";
    QTest::newRow("no host") << "tcp::8001"
                             << "";
    QTest::newRow("no device") << "serial:"
                               << "";
    QTest::newRow("baud 0") << "serial:/dev/ttyS0:0"
                            << "";
}

void LiveReceiverTests::sourceSpecs() {
    QFETCH(QString, text);
    QFETCH(QString, described);
    QString problem;
    const auto spec = live::ParseSourceSpec(text, &problem);
    if (described.isEmpty()) {
        QVERIFY(!spec);
        QVERIFY(!problem.isEmpty());
    } else {
        QVERIFY2(spec, qPrintable(problem));
        QCOMPARE(spec->Describe(), described);
    }
}

void LiveReceiverTests::samplePassInRandomChunksIsRecordedAndReopensIdentically() {
    QTemporaryDir dir;
    const QString recording = dir.filePath("live.kss");
    test::KissTestTnc tnc;
    QVERIFY(tnc.Listen());
    Session session(tnc.Source(), recording);
    QVERIFY(session.StartConnected(tnc));
    QCOMPARE(session.receiver->StateText(), QStringLiteral("connected"));
    // The sample goes out in pieces, which the test's name calls random chunks, so frames and
    // their time-stamp records are split across reads and must be joined again.
    tnc.Send(SampleCapture(), 300);
    const auto fromFile = LoadCapture(ORVELLA_SAMPLES "/orvella-pass.kss");
    // The sample's frame count, read from the file, tells how many live frames to wait for.
    QVERIFY(session.WaitForTelemetry(fromFile->Store.FrameCount()));
    // The sample carries a time-stamp record before each frame: the live frames match the file.
    QVERIFY(SameFrames(session.state->Store, fromFile->Store));
    QCOMPARE(static_cast<int>(session.storedSlots.size()), fromFile->Store.FrameCount());
    // The last frame landed in the last slot, so no slot was skipped or reused.
    QCOMPARE(session.storedSlots.back(), fromFile->Store.FrameCount());
    QVERIFY(session.receiver->LastFrameTime().isValid());
    session.receiver->Stop();
    // Stop() has to close the recording before it can be reread and compared frame for frame.
    QVERIFY(SameFrames(LoadCapture(recording)->Store, session.state->Store));
    QVERIFY(session.recordingFailures.isEmpty());
}

void LiveReceiverTests::timeStampsFromRecordsOrTheClock() {
    QTemporaryDir dir;
    const QString recording = dir.filePath("live.kss");
    test::KissTestTnc tnc;
    QVERIFY(tnc.Listen());
    Session session(tnc.Source(), recording);
    QVERIFY(session.StartConnected(tnc));
    const std::uint64_t before = static_cast<std::uint64_t>(QDateTime::currentMSecsSinceEpoch());
    // Frames 1 and 3 have no record just before them, so they must take the clock's time. A record
    // stamps only the frame that follows it, which means frame 3 does not inherit frame 2's time.
    tnc.Send(test::KissStream()
                 .Frame(Telemetry(1))
                 .Frame(test::BinaryTimestampRecord(1616072096123))
                 .Frame(Telemetry(2))
                 .Frame(Telemetry(3))
                 .Frame(test::TextRecord("18.03.2021 12:54:56 UTC"))
                 .Frame(Telemetry(4))
                 .Get());
    QVERIFY(session.WaitForTelemetry(4));
    const std::uint64_t after = static_cast<std::uint64_t>(QDateTime::currentMSecsSinceEpoch());
    const model::FrameStore& store = session.state->Store;
    // The binary record's milliseconds survive into the text form, while the text record at slot 4
    // is kept exactly as sent.
    QCOMPARE(store.Slot(2).Timestamp, std::string("18.03.2021 12:54:56.123 UTC"));
    QCOMPARE(store.Slot(4).Timestamp, std::string("18.03.2021 12:54:56 UTC"));
    for (int slot : {1, 3}) {
        const auto received = input::ParseBinaryTimestamp(store.Slot(slot).Timestamp);
        QVERIFY2(received, store.Slot(slot).Timestamp.c_str());
        // Frames read in the same millisecond are a millisecond apart.
        QVERIFY(*received >= before && *received <= after + 1);
    }
    session.receiver->Stop();
    QVERIFY(SameFrames(LoadCapture(recording)->Store, store));
}

void LiveReceiverTests::cutFrameIsDiscardedAndTheSourceReconnected() {
    test::KissTestTnc tnc;
    QVERIFY(tnc.Listen());
    Session session(tnc.Source());
    QVERIFY(session.StartConnected(tnc));
    const Bytes second = test::KissStream().Frame(Telemetry(2)).Get();
    // Only the first half of frame 2 arrives before the connection drops, leaving a partial frame
    // in the receiver's buffer.
    const std::size_t half = second.size() / 2;
    tnc.Send(test::KissStream().Frame(Telemetry(1)).Get());
    tnc.Send(std::span(second).first(half));
    QVERIFY(session.WaitForTelemetry(1));
    tnc.Drop();
    QVERIFY(QTest::qWaitFor([&] { return !session.receiver->IsConnected(); }, Timeout));
    // The first pause after a lost connection is 1 s.
    QVERIFY2(session.receiver->StateText().startsWith("connection lost: ") &&
                 session.receiver->StateText().endsWith(", retrying in 1 s"),
             qPrintable(session.receiver->StateText()));
    QVERIFY(QTest::qWaitFor([&] { return tnc.Connected() == 1; }, Timeout));
    QVERIFY(QTest::qWaitFor([&] { return session.receiver->IsConnected(); }, Timeout));
    // The new connection begins where the cut frame would have gone on.
    tnc.Send(std::span(second).subspan(half));
    tnc.Send(test::KissStream().Frame(Telemetry(3)).Get());
    // Frame 3 comes last on the stream, so a frame wrongly made of the cut one would come first.
    QVERIFY(session.WaitForTelemetry(2));
    // Only frames 1 and 3 survive, and the TNC saw exactly two connections, one before and one
    // after the drop.
    QCOMPARE(BootCounters(session.state->Store), (std::vector<int>{1, 3}));
    QCOMPARE(tnc.Connections(), 2);
}

void LiveReceiverTests::refusedPortIsRetriedWithAGrowingPause() {
    test::KissTestTnc tnc;
    QVERIFY(tnc.Listen());
    // With connections refused, each failed attempt announces its pause: 1 s, then 2 s, as the
    // checks below expect.
    tnc.Refuse();
    Session session(tnc.Source());
    session.receiver->Start();
    QVERIFY(QTest::qWaitFor(
        [&] {
            return session.states.contains("cannot connect: connection refused, retrying in 2 s");
        },
        Timeout));
    // The first state reported is "connecting", before any failure.
    QCOMPARE(session.states.first(), QStringLiteral("connecting"));
    QVERIFY(session.states.contains("cannot connect: connection refused, retrying in 1 s"));
    // Listening again lets the next scheduled retry succeed.
    QVERIFY(tnc.Listen());
    QVERIFY(QTest::qWaitFor([&] { return session.receiver->IsConnected(); }, Timeout));
    QCOMPARE(session.states.last(), QStringLiteral("connected"));
    tnc.Send(test::KissStream().Frame(Telemetry(5)).Get());
    QVERIFY(session.WaitForTelemetry(1));
    // After a connection the pause starts again from 1 s.
    tnc.Drop();
    QVERIFY(QTest::qWaitFor(
        [&] { return session.receiver->StateText().endsWith("retrying in 1 s"); }, Timeout));
}

// The state counts down to the next retry from the pause it announced (a coarse timer's slack
// never makes 1 s read 2 s); ReconnectNow() tries at once and starts the pauses again from 1 s.
void LiveReceiverTests::retryIsCountedDownAndCanBeHurried() {
    test::KissTestTnc tnc;
    QVERIFY(tnc.Listen());
    tnc.Refuse();
    Session session(tnc.Source());
    session.receiver->Start();
    QVERIFY(
        QTest::qWaitFor([&] { return session.receiver->SecondsToRetry().has_value(); }, Timeout));
    // Right after the first refusal the countdown starts at the announced 1 s.
    QCOMPARE(session.receiver->SecondsToRetry(), std::optional<int>(1));
    QVERIFY(QTest::qWaitFor(
        [&] {
            // Waiting for the 4 s announcement shows the doubling went on past 2 s. The next wait
            // then sees that countdown reach 2.
            return session.states.contains("cannot connect: connection refused, retrying in 4 s");
        },
        Timeout));
    QVERIFY(QTest::qWaitFor(
        [&] { return session.receiver->StateText().endsWith(", retrying in 2 s"); }, Timeout));
    QVERIFY(session.receiver->CanReconnectNow());
    // The immediate attempt is refused again, and its announced pause is back at 1 s.
    session.receiver->ReconnectNow();
    QVERIFY(QTest::qWaitFor(
        [&] {
            return session.receiver->StateText() ==
                   "cannot connect: connection refused, retrying in 1 s";
        },
        Timeout));
    session.receiver->Stop();
    // After Stop there is no retry to hurry and no countdown.
    QVERIFY(!session.receiver->CanReconnectNow());
    QCOMPARE(session.receiver->SecondsToRetry(), std::nullopt);
}

void LiveReceiverTests::floodAndGarbageKeepMemoryBoundedAndLoseNoFrame() {
    QTemporaryDir dir;
    const QString recording = dir.filePath("flood.kss");
    test::KissTestTnc tnc;
    QVERIFY(tnc.Listen());
    Session session(tnc.Source(), recording);
    QVERIFY(session.StartConnected(tnc));
    constexpr int Frames = 20000;
    const Bytes flood = test::KissCaptureOfBootCounters(1, Frames);
    // 24 MiB with no frame end after a frame start, so the reader must bound what it holds for one
    // frame.
    const Bytes noFend(24 << 20, 0x41);
    // 8 MiB of 0xDB, the KISS escape byte, again with no frame end.
    const Bytes endlessEscapes(8 << 20, 0xDB);
    test::KissStream stream;
    stream.Raw(flood).Fend().Raw(noFend).Fend().Raw(endlessEscapes);
    // Frames of assorted lengths, empty to far over any telemetry size. The exact Frames + 1 count
    // below shows none of them is taken as telemetry.
    for (int length : {0, 1, 2, 9, 100, 220, 222, 4000, 70000})
        stream.Frame(Bytes(static_cast<std::size_t>(length), 0x55));
    // The last telemetry frame comes after all the garbage, so receiving it proves the reader
    // recovered.
    stream.Frame(Telemetry(Frames + 1));
    // Measured with the test's own copy of the bytes already made; the sender's copy is gone by
    // the end, when every frame has arrived.
    [[maybe_unused]] const long residentBefore = ResidentKilobytes();
    tnc.Flood(stream.Get());
    QVERIFY(QTest::qWaitFor(
        [&] { return session.receiver->TelemetryFramesReceived() >= Frames + 1; }, 60000));
    // AllSent lets the sender finish and release its copy of the stream before memory is measured.
    QVERIFY(QTest::qWaitFor([&] { return tnc.AllSent(); }, Timeout));
    QCOMPARE(session.receiver->TelemetryFramesReceived(), qint64{Frames + 1});
    // The store keeps the first FrameCapacity frames: front is counter 1, back is FrameCapacity,
    // and the remaining frames are only counted.
    QCOMPARE(session.state->Store.FrameCount(), model::FrameCapacity);
    QCOMPARE(static_cast<int>(session.storedSlots.size()), model::FrameCapacity);
    QCOMPARE(session.notStored, Frames + 1 - model::FrameCapacity);
    const auto counters = BootCounters(session.state->Store);
    QCOMPARE(counters.front(), 1);
    QCOMPARE(counters.back(), model::FrameCapacity);
#ifndef __SANITIZE_ADDRESS__  // AddressSanitizer keeps freed memory in quarantine
    // 40 MB went through; what stays is the socket's bounded buffer and one frame's bytes, beside
    // the store's fixed slots, whose pages the system gives only as frames are first written.
    constexpr long StoreKilobytes =
        static_cast<long>(model::FrameCapacity * sizeof(model::TelemetryFrame) / 1024);
    // Growth must stay under 16 MiB plus the store's size. With 40 MB streamed, a reader that kept
    // the unended frames would exceed it.
    QVERIFY2(ResidentKilobytes() - residentBefore < 16 * 1024 + StoreKilobytes,
             qPrintable(QString::number(ResidentKilobytes() - residentBefore)));
#endif
    session.receiver->Stop();
    // Every frame is in the recording, the ones the store had no room for too.
    model::AppState reread;
    input::LoadObserver quiet;
    const auto result = input::LoadKissFile(reread, recording.toStdString(), quiet);
    // The loader stores what fits and reports the rest as dropped, so the two together count every
    // frame written to the recording.
    QCOMPARE(result.FramesStored + result.FramesDropped, static_cast<long long>(Frames + 1));
}

void LiveReceiverTests::recordingFailures_data() {
    // A path beginning with '/' is used as it stands, which is how /dev/full is reached.
    QTest::addColumn<QString>("recording");  // relative to a temporary folder
    QTest::addColumn<bool>("deleteFolder");
    QTest::addColumn<QString>("reason");
    QTest::newRow("folder missing") << "missing/live.kss" << false << "No such file or directory";
    QTest::newRow("disk full") << "/dev/full" << false << "No space left on device";
    // The folder exists at the start and is removed after the first frame, so the failure comes
    // only on the second frame's write.
    QTest::newRow("folder deleted") << "rec/live.kss" << true << "deleted";
}

void LiveReceiverTests::recordingFailures() {
    QFETCH(QString, recording);
    QFETCH(bool, deleteFolder);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    // Made for every row, but only the "folder deleted" row records into it.
    QVERIFY(QDir(dir.path()).mkdir("rec"));
    const QString path = recording.startsWith('/') ? recording : dir.filePath(recording);
    test::KissTestTnc tnc;
    QVERIFY(tnc.Listen());
    Session session(tnc.Source(), path);
    QVERIFY(session.StartConnected(tnc));
    tnc.Send(test::KissStream().Frame(Telemetry(1)).Get());
    QVERIFY(session.WaitForTelemetry(1));
    if (deleteFolder) {
        // The first frame was recorded without trouble, which shows the later failure comes from
        // the deletion.
        QVERIFY(session.recordingFailures.isEmpty());
        QVERIFY(QDir(dir.filePath("rec")).removeRecursively());
        tnc.Send(test::KissStream().Frame(Telemetry(2)).Get());
    }
    QVERIFY(QTest::qWaitFor([&] { return !session.recordingFailures.isEmpty(); }, Timeout));
    QVERIFY2(session.recordingFailures.first().contains(reason),
             qPrintable(session.recordingFailures.first()));
    // After a failure the receiver stops recording instead of retrying the writes.
    QVERIFY(!session.receiver->IsRecording());
    // Reception goes on.
    tnc.Send(test::KissStream().Frame(Telemetry(3)).Get());
    // Without deletion the failure came on frame 1 and frame 2 was never sent, so frames 1 and 3
    // make two. With deletion frames 1 to 3 all arrive.
    QVERIFY(session.WaitForTelemetry(deleteFolder ? 3 : 2));
    QCOMPARE(session.state->Store.FrameCount(), deleteFolder ? 3 : 2);
    // The failure is signalled once, even though later frames arrive after recording stopped.
    QCOMPARE(session.recordingFailures.size(), 1);
}

void LiveReceiverTests::stopClosesTheRecordingAndFinishesOnce() {
    QTemporaryDir dir;
    const QString recording = dir.filePath("live.kss");
    test::KissTestTnc tnc;
    QVERIFY(tnc.Listen());
    Session session(tnc.Source(), recording);
    QVERIFY(session.StartConnected(tnc));
    // Frame 1 is complete. The bytes after the following frame end start a frame that never ends.
    tnc.Send(test::KissStream().Frame(Telemetry(1)).Fend().Raw(Bytes(100, 0x00)).Get());
    QVERIFY(session.WaitForTelemetry(1));
    session.receiver->Stop();
    // The second Stop must change nothing: Finished is still signalled only once.
    session.receiver->Stop();
    QCOMPARE(session.finished, 1);
    QCOMPARE(session.receiver->StateText(), QStringLiteral("disconnected"));
    QVERIFY(!session.receiver->IsRecording());
    // Stop also closes the socket, so the TNC sees its client go.
    QVERIFY(QTest::qWaitFor([&] { return tnc.Connected() == 0; }, Timeout));
    // The frame cut by the disconnection is not in the recording.
    QCOMPARE(BootCounters(LoadCapture(recording)->Store), std::vector<int>{1});
}

// With a folder, too, a frame is in its file when it is signalled, and the file of a new pass is
// announced before its first frame.
void LiveReceiverTests::recordingFolderHoldsEachFrameBeforeItIsSignalled() {
    QTemporaryDir dir;
    test::KissTestTnc tnc;
    QVERIFY(tnc.Listen());
    Session session(tnc.Source());
    // With one second given here, the 1.2 s pause below puts frame 3 into a second file, announced
    // by RecordingStarted.
    session.receiver->SetRecordingFolder(dir.path(), std::chrono::seconds(1));
    QStringList files;
    QObject::connect(session.receiver.get(), &live::LiveReceiver::RecordingStarted,
                     [&](const QString& path) { files << path; });
    // Each frame's boot counter as it is handed on, and whether its file held it at that moment.
    std::vector<std::pair<int, bool>> signalled;
    // Runs before the frame is stored. It rereads the current file from disk and checks that the
    // frame's boot counter appears there exactly once.
    session.onTake = [&](const model::TelemetryFrame& frame) {
        const int counter = static_cast<int>(frame.Values[1]);
        const auto inFile = BootCounters(LoadCapture(session.receiver->RecordingPath())->Store);
        signalled.emplace_back(counter, std::count(inFile.begin(), inFile.end(), counter) == 1);
    };
    QVERIFY(session.StartConnected(tnc));
    tnc.Send(test::KissStream().Frame(Telemetry(1)).Frame(Telemetry(2)).Get());
    QVERIFY(session.WaitForTelemetry(2));
    // Longer than the one second given to SetRecordingFolder, so frame 3 belongs to a new file.
    QTest::qWait(1200);
    tnc.Send(test::KissStream().Frame(Telemetry(3)).Get());
    QVERIFY(session.WaitForTelemetry(3));
    session.receiver->Stop();
    const std::vector<std::pair<int, bool>> expected = {{1, true}, {2, true}, {3, true}};
    QCOMPARE(signalled, expected);
    QCOMPARE(files.size(), 2);
    // Each file holds only its own pass's frames, in order.
    QCOMPARE(BootCounters(LoadCapture(files[0])->Store), (std::vector<int>{1, 2}));
    QCOMPARE(BootCounters(LoadCapture(files[1])->Store), std::vector<int>{3});
    QVERIFY(session.recordingFailures.isEmpty());
}

void LiveReceiverTests::sessionWithoutFramesLeavesNoRecording() {
    QTemporaryDir dir;
    const QString recording = dir.filePath("quiet.kss");
    test::KissTestTnc tnc;
    QVERIFY(tnc.Listen());
    Session session(tnc.Source(), recording);
    session.receiver->Start();
    // Recording counts as on from Start, before any connection or frame.
    QVERIFY(session.receiver->IsRecording());
    QVERIFY(QTest::qWaitFor([&] { return tnc.Connected() == 1; }, Timeout));
    // A time-stamp record alone is no telemetry frame, so nothing must be written.
    tnc.Send(test::KissStream().Frame(test::BinaryTimestampRecord(1616072096123)).Get());
    // Gives the record time to arrive and be processed before Stop.
    QTest::qWait(100);
    session.receiver->Stop();
    QVERIFY(session.recordingFailures.isEmpty());
    // The file is made only with the first frame, so a session with none leaves no empty file
    // behind.
    QVERIFY(!QFile::exists(recording));
}

// A TNC host that vanishes without closing the connection is found out by keep-alive probes.
void LiveReceiverTests::tcpSourceProbesAQuietConnection() {
    test::KissTestTnc tnc;
    QVERIFY(tnc.Listen());
    Session session(tnc.Source());
    session.receiver->Start();
    QVERIFY(QTest::qWaitFor([&] { return session.receiver->IsConnected(); }, Timeout));
    // The receiver's socket is the one of this process whose peer is the TNC's port.
    int probed = 0;
    // Non-sockets fail getpeername and are skipped. The TNC's accepted socket has the receiver's
    // port as its peer, so only the receiver's outgoing socket matches the TNC's port.
    for (int fd = 0; fd < 1024; ++fd) {
        sockaddr_in peer{};
        socklen_t length = sizeof peer;
        if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) != 0 ||
            peer.sin_family != AF_INET || ntohs(peer.sin_port) != tnc.Port())
            continue;
        int keepAlive = 0;
        int idleSeconds = 0;
        socklen_t size = sizeof(int);
        QVERIFY(::getsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &keepAlive, &size) == 0);
        QVERIFY(::getsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &idleSeconds, &size) == 0);
        QCOMPARE(keepAlive, 1);
        // Keep-alive must be on, with probes starting after 60 s of silence.
        QCOMPARE(idleSeconds, 60);
        ++probed;
    }
    // Exactly one socket matched, so the options checked belong to the receiver's connection.
    QCOMPARE(probed, 1);
}

void LiveReceiverTests::serialPseudoTerminal() {
    int master = -1;
    int slave = -1;
    char name[256] = {};
    // The slave end's name is the device the receiver opens; data written to the master end
    // reaches it.
    QVERIFY(::openpty(&master, &slave, name, nullptr, nullptr) == 0);
    Session session(QStringLiteral("serial:%1:9600").arg(name));
    session.receiver->Start();
    ::close(slave);  // the receiver has the device open itself
    // Opening a serial device finishes inside Start, so the state is already "connected" with no
    // wait.
    QCOMPARE(session.receiver->StateText(), QStringLiteral("connected"));
    const Bytes stream = test::KissStream()
                             .Frame(test::BinaryTimestampRecord(1616072096123))
                             .Frame(Telemetry(7))
                             .Frame(Telemetry(8))
                             .Get();
    QCOMPARE(::write(master, stream.data(), stream.size()), static_cast<ssize_t>(stream.size()));
    QVERIFY(session.WaitForTelemetry(2));
    QCOMPARE(BootCounters(session.state->Store), (std::vector<int>{7, 8}));
    // The record before frame 7 stamps slot 1. Frame 8 has no record of its own.
    QCOMPARE(session.state->Store.Slot(1).Timestamp, std::string("18.03.2021 12:54:56.123 UTC"));
    // The device goes away (a USB TNC unplugged): a clear state, the source ends, no retry.
    ::close(master);
    // Closing the master ends the device. A serial source then finishes instead of retrying as a
    // TCP source does.
    QVERIFY(QTest::qWaitFor([&] { return session.finished == 1; }, Timeout));
    QVERIFY2(session.receiver->StateText().startsWith("connection lost: "),
             qPrintable(session.receiver->StateText()));
}

void LiveReceiverTests::serialDeviceThatCannotBeOpened() {
    QTemporaryDir dir;
    Session session(QStringLiteral("serial:%1").arg(dir.filePath("no-tnc")));
    session.receiver->Start();
    // Start fails at once for a device that does not exist: Finished has already been signalled,
    // and no retry is scheduled.
    QCOMPARE(session.finished, 1);
    QVERIFY2(session.receiver->StateText().startsWith("cannot open "),
             qPrintable(session.receiver->StateText()));
}

// Runs the tests under a QCoreApplication, with no GUI, which gives the receiver's sockets and
// timers their event loop.
QTEST_GUILESS_MAIN(LiveReceiverTests)
#include "live_receiver_tests.moc"
