// The station network's messages read back into frames, and what is refused with the reason; the
// merging of copies of one frame.

#include <QTest>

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
};

void NetworkFramesTests::messagesAreReadOrRefusedSayingWhy_data() {
    QTest::addColumn<QString>("topic");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QString>("refusal");  // empty: read
    const QByteArray time = "2021-03-18T10:21:01.042Z";
    const QByteArray hex = FrameHex();
    const QString topic = "orvella/DL1ABC/frame";
    QTest::newRow("ours") << topic << Message(time, hex) << "";
    QTest::newRow("blanks after the colons")
        << topic
        << "{\"station\": \"DL1ABC\", \"time\": \"" + time + "\", \"frame\": \"" + hex + "\"}"
        << "";
    QTest::newRow("fields in another order")
        << topic << "{\"frame\":\"" + hex + "\",\"time\":\"" + time + "\"}"
        << "";
    QTest::newRow("escaped solidus in a text")
        << topic << "{\"time\":\"" + time + "\",\"frame\":\"" + hex + "\",\"x\":\"a\\/b\"}"
        << "";
    QTest::newRow("not JSON") << topic << QByteArray("frame 8296") << "not a JSON object";
    QTest::newRow("JSON cut short")
        << topic << Message(time, hex).chopped(2) << "not a JSON object";
    QTest::newRow("an array") << topic << "[" + Message(time, hex) + "]"
                              << "not a JSON object";
    QTest::newRow("no time") << topic << "{\"frame\":\"" + hex + "\"}"
                             << "\"time\"";
    QTest::newRow("time a number") << topic << "{\"time\":5,\"frame\":\"" + hex + "\"}"
                                   << "\"time\"";
    QTest::newRow("odd hex") << topic << Message(time, hex.chopped(1)) << "\"frame\" is not hex";
    QTest::newRow("not hex") << topic << Message(time, "0G" + hex) << "\"frame\" is not hex";
}

void NetworkFramesTests::messagesAreReadOrRefusedSayingWhy() {
    QFETCH(QString, topic);
    QFETCH(QByteArray, payload);
    QFETCH(QString, refusal);
    live::RefusedMessage refused;
    const auto frame = live::ParseNetworkFrame(topic.toStdString(), payload.toStdString(), refused);
    if (refusal.isEmpty()) {
        QVERIFY2(frame.has_value(), refused.Why.c_str());
        QCOMPARE(frame->Station, std::string("DL1ABC"));
        QCOMPARE(frame->TimeMs, std::uint64_t{1616062861042});
        QCOMPARE(frame->Kiss.size(), std::size_t{221});
        return;
    }
    QVERIFY(!frame);
    QVERIFY2(QString::fromStdString(refused.Why).contains(refusal), refused.Why.c_str());
    // The message is named by its topic, escaped.
    QVERIFY2(refused.Why.starts_with("a message on \"" + topic.toStdString() + "\" refused: "),
             refused.Why.c_str());
}

void NetworkFramesTests::refusalsAreCountedByKindAndTheLastNamed() {
    live::NetworkRefusals refusals;
    QCOMPARE(refusals.Text(), std::string());
    live::RefusedMessage refused;
    QVERIFY(!live::ParseNetworkFrame("o/A/frame", "x", refused));
    QVERIFY(refusals.Add(refused));
    QVERIFY(!refusals.Add(refused));
    QVERIFY(!live::ParseNetworkFrame("o/B/frame", "{\"time\":1}", refused));
    QVERIFY(refusals.Add(refused));
    QCOMPARE(refusals.Total(), 3);
    const std::string text = refusals.Text();
    QVERIFY2(text.starts_with("3 network messages refused (2 not a JSON object, 1 "), text.c_str());
    QVERIFY2(text.ends_with("the last: a message on \"o/B/frame\" refused: without a \"time\" and "
                            "a \"frame\" text"),
             text.c_str());
}

QTEST_GUILESS_MAIN(NetworkFramesTests)
#include "network_frames_tests.moc"
