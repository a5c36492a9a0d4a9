// The station network's messages read back into frames, and what is refused with the reason; the
// merging of copies of one frame.

#include <QTest>

#include "app/exports.h"
#include "live/network_frames.h"

#include "test_support.h"

using namespace orvella;

namespace {

// A telemetry frame's AX.25 bytes (without the KISS command byte) in upper-case hex.
QByteArray FrameHex(int bootCounter = 1) {
    const test::Bytes frame = test::TelemetryFrameBytes(
        test::PayloadWithBootCounter(static_cast<std::uint16_t>(bootCounter)));
    return QByteArray(reinterpret_cast<const char*>(frame.data()) + 1,
                      static_cast<qsizetype>(frame.size()) - 1)
        .toHex()
        .toUpper();
}

QByteArray Message(const QByteArray& time, const QByteArray& hex) {
    return "{\"station\":\"DL1ABC\",\"time\":\"" + time + "\",\"frame\":\"" + hex + "\"}";
}

}  // namespace

class NetworkFramesTests : public QObject {
    Q_OBJECT

private slots:
    void messagesAreReadOrRefusedSayingWhy_data();
    void messagesAreReadOrRefusedSayingWhy();
    void refusalsAreCountedByKindAndTheLastNamed();
    void mergingWindowStaysWithinItsBounds_data();
    void mergingWindowStaysWithinItsBounds();
    void stationsBeyondTheBoundAreCountedTogether();
};

void NetworkFramesTests::messagesAreReadOrRefusedSayingWhy_data() {
    QTest::addColumn<QString>("topic");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<bool>("retained");
    QTest::addColumn<QString>("refusal");  // empty: read
    const QByteArray time = "2021-03-18T10:21:01.042Z";
    const QByteArray hex = FrameHex();
    const QString topic = "orvella/DL1ABC/frame";
    QTest::newRow("ours") << topic << Message(time, hex) << false << "";
    QTest::newRow("blanks after the colons")
        << topic
        << "{\"station\": \"DL1ABC\", \"time\": \"" + time + "\", \"frame\": \"" + hex + "\"}"
        << false << "";
    QTest::newRow("fields in another order")
        << topic << "{\"frame\":\"" + hex + "\",\"time\":\"" + time + "\"}" << false << "";
    QTest::newRow("escaped solidus in a text")
        << topic << "{\"time\":\"" + time + "\",\"frame\":\"" + hex + "\",\"x\":\"a\\/b\"}" << false
        << "";
    QTest::newRow("not JSON") << topic << QByteArray("frame 8296") << false << "not a JSON object";
    QTest::newRow("JSON cut short")
        << topic << Message(time, hex).chopped(2) << false << "not a JSON object";
    QTest::newRow("an array") << topic << "[" + Message(time, hex) + "]" << false
                              << "not a JSON object";
    QTest::newRow("no time") << topic << "{\"frame\":\"" + hex + "\"}" << false << "\"time\"";
    QTest::newRow("time a number")
        << topic << "{\"time\":5,\"frame\":\"" + hex + "\"}" << false << "\"time\"";
    QTest::newRow("odd hex") << topic << Message(time, hex.chopped(1)) << false
                             << "\"frame\" is not hex";
    QTest::newRow("not hex") << topic << Message(time, "0G" + hex) << false
                             << "\"frame\" is not hex";
    // Station names follow the rule of --station: they go into lines, files and the window.
    for (const char* station : {"evil\"x", "x,y;z", "DL1ABC P", "a\\b", "\u00e9t\u00e9"}) {
        QTest::addRow("station %s", station)
            << QStringLiteral("orvella/%1/frame").arg(QString::fromUtf8(station))
            << Message(time, hex) << false << "station name";
    }
    // No longer than the TNC's path takes a frame: 64 KiB with the KISS command byte.
    const QByteArray longest(2 * 65535, 'A');
    QTest::newRow("the longest frame") << topic << Message(time, longest) << false << "";
    QTest::newRow("a byte longer")
        << topic << Message(time, longest + "AA") << false << "longer than a frame can be";
    QTest::newRow("a long message")
        << topic << Message(time, hex) + QByteArray(200000, ' ') << false << "200" /* bytes */;
    QTest::newRow("retained") << topic << Message(time, hex) << true << "retained";
    // Times are UTC and ISO 8601, strictly.
    const QList<std::pair<const char*, const char*>> times = {
        {"2021-03-18T10:21:01.042+00:00", ""},
        {"2021-03-18T10:21:01.042999+00:00", ""},
        {"2021-03-18T10:21:01.042", "not UTC in ISO 8601"},
        {"2021-03-18T12:21:01.042+02:00", "not UTC in ISO 8601"},
        {"2021-03-18t10:21:01.042z", "not UTC in ISO 8601"},
        {"2021?03-18T10", "not UTC in ISO 8601"},
        {"2021-03-18T10:21:01.042Z ", "not UTC in ISO 8601"},
        {"2021-03-18 10:21:01.042Z", "not UTC in ISO 8601"},
        {"2021-02-30T10:21:01.042Z", "not UTC in ISO 8601"},
        {"2021-03-18T24:21:01.042Z", "not UTC in ISO 8601"},
        {"1969-12-31T23:59:59.000Z", "not UTC in ISO 8601"},
        {"2021-03-18T10:21:01.Z", "not UTC in ISO 8601"},
    };
    for (const auto& [text, refusal] : times)
        QTest::addRow("time %s", text) << topic << Message(text, hex) << false << refusal;
}

void NetworkFramesTests::messagesAreReadOrRefusedSayingWhy() {
    QFETCH(QString, topic);
    QFETCH(QByteArray, payload);
    QFETCH(bool, retained);
    QFETCH(QString, refusal);
    live::RefusedMessage refused;
    const auto frame =
        live::ParseNetworkFrame(topic.toStdString(), payload.toStdString(), retained, refused);
    if (refusal.isEmpty()) {
        QVERIFY2(frame.has_value(), refused.Why.c_str());
        QCOMPARE(frame->Station, std::string("DL1ABC"));
        QCOMPARE(frame->TimeMs, std::uint64_t{1616062861042});
        return;
    }
    QVERIFY(!frame);
    QVERIFY2(QString::fromStdString(refused.Why).contains(refusal), refused.Why.c_str());
    // The message is named by its topic, escaped as a JSON string.
    std::string named = "a message on ";
    app::AppendJsonString(named, topic.toStdString());
    QVERIFY2(refused.Why.starts_with(named + " refused: "), refused.Why.c_str());
}

void NetworkFramesTests::refusalsAreCountedByKindAndTheLastNamed() {
    live::NetworkRefusals refusals;
    QCOMPARE(refusals.Text(), std::string());
    live::RefusedMessage refused;
    QVERIFY(!live::ParseNetworkFrame("o/A/frame", "x", false, refused));
    QVERIFY(refusals.Add(refused));
    QVERIFY(!refusals.Add(refused));
    QVERIFY(!live::ParseNetworkFrame("o/B/frame", "{\"time\":1}", false, refused));
    QVERIFY(refusals.Add(refused));
    QCOMPARE(refusals.Total(), 3);
    const std::string text = refusals.Text();
    QVERIFY2(text.starts_with("3 network messages refused (2 not a JSON object, 1 "), text.c_str());
    QVERIFY2(text.ends_with("the last: a message on \"o/B/frame\" refused: without a \"time\" and "
                            "a \"frame\" text"),
             text.c_str());
}

namespace {

// A telemetry frame's KISS bytes with number in its payload.
std::vector<std::uint8_t> Distinct(std::uint32_t number) {
    std::vector<std::uint8_t> kiss(221, 0);
    for (int i = 0; i < 4; ++i)
        kiss[30 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(number >> (8 * i));
    return kiss;
}

}  // namespace

void NetworkFramesTests::mergingWindowStaysWithinItsBounds_data() {
    QTest::addColumn<int>("frames");
    QTest::addColumn<int>("limitFrames");
    QTest::addColumn<int>("limitBytes");
    const live::NetworkDuplicates::Limits defaults;
    QTest::newRow("the program's bounds, by count")
        << 250000 << static_cast<int>(defaults.Frames) << static_cast<int>(defaults.Bytes);
    QTest::newRow("by count") << 10 << 3 << (1 << 20);
    QTest::newRow("by memory") << 100 << 1000 << 20000;
}

// Distinct frames within 10 minutes fill the window only up to its bounds: the oldest frames are
// settled early, in order, and a later copy of one is a frame of its own again.
void NetworkFramesTests::mergingWindowStaysWithinItsBounds() {
    QFETCH(int, frames);
    QFETCH(int, limitFrames);
    QFETCH(int, limitBytes);
    live::NetworkDuplicates::Limits limits;
    limits.Frames = static_cast<std::size_t>(limitFrames);
    limits.Bytes = static_cast<std::size_t>(limitBytes);
    live::NetworkDuplicates duplicates(limits);
    std::vector<std::string> settled;
    duplicates.OnSettled(
        [&](const std::string& row, const std::vector<std::string>&) { settled.push_back(row); });
    std::size_t mostBytes = 0;
    for (int i = 0; i < frames; ++i) {
        QVERIFY(duplicates.TakeFirst(Distinct(static_cast<std::uint32_t>(i)), "DL1ABC", 1000,
                                     std::to_string(i)));
        mostBytes = std::max(mostBytes, duplicates.Bytes());
    }
    QVERIFY(duplicates.Frames() <= limits.Frames);
    QVERIFY(mostBytes <= limits.Bytes);
    QCOMPARE(duplicates.SettledEarly(), static_cast<long long>(settled.size()));
    QCOMPARE(static_cast<std::size_t>(frames), settled.size() + duplicates.Frames());
    QCOMPARE(settled.front(), std::string("0"));
    QCOMPARE(settled.back(), std::to_string(settled.size() - 1));
    // The newest frame still merges its copies; the first one is shown again.
    QVERIFY(
        !duplicates.TakeFirst(Distinct(static_cast<std::uint32_t>(frames - 1)), "OK2XYZ", 1000));
    QVERIFY(duplicates.TakeFirst(Distinct(0), "OK2XYZ", 1000));
}

void NetworkFramesTests::stationsBeyondTheBoundAreCountedTogether() {
    live::NetworkDuplicates::Limits limits;
    limits.StationsCounted = 3;
    limits.StationsListed = 2;
    live::NetworkDuplicates duplicates(limits);
    for (std::uint32_t i = 0; i < 5; ++i)
        duplicates.TakeFirst(Distinct(i), std::string(1, static_cast<char>('A' + i)), 1000);
    for (std::uint32_t i = 0; i < 5; ++i)
        duplicates.TakeFirst(Distinct(0), std::string(1, static_cast<char>('A' + i)), 1000);
    const auto& counts = duplicates.Counts();
    QCOMPARE(counts.size(), std::size_t{4});
    QCOMPARE(counts[3].Station, std::string(live::NetworkDuplicates::OtherStations));
    QCOMPARE(counts[3].First, 2);
    QCOMPARE(counts[3].Copies, 2);
    QCOMPARE(counts[0].Copies, 1);
    QCOMPARE(duplicates.Stations(Distinct(0)), (std::vector<std::string>{"A", "B"}));
}

QTEST_GUILESS_MAIN(NetworkFramesTests)
#include "network_frames_tests.moc"
