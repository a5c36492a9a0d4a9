// The window in a station network, against Debian's mosquitto on 127.0.0.1: subscribed to the
// network, it shows every station's frames once, each with the stations that heard it; and it
// publishes the frames of its own TNC for the others.

#include <QApplication>
#include <QLabel>
#include <QProcess>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "../live/test_broker.h"
#include "../support/missing_part.h"
#include "test_tnc.h"
#include "ui/connect_dialog.h"
#include "window_test_support.h"

using orvella::test::SamplePath;
using orvella::test::TelemetryPieces;
using orvella::test::TestBroker;
using orvella::test::TestTnc;
using orvella::test::WindowUnderTest;

namespace {

constexpr int ArrivalTimeoutMs = 20000;

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The telemetry frame that ends piece, as a station publishes it: the AX.25 frame without the
// KISS command byte, unescaped, in upper-case hex.
QByteArray Ax25Hex(const QByteArray& piece) {
    const qsizetype end = piece.size() - 1;
    const qsizetype start = piece.lastIndexOf('\xC0', end - 1);
    QByteArray frame;
    for (qsizetype i = start + 2; i < end; ++i) {
        char byte = piece[i];
        if (byte == '\xDB')
            byte = piece[++i] == '\xDC' ? '\xC0' : '\xDB';
        frame += byte;
    }
    return frame.toHex().toUpper();
}

}  // namespace

class LiveNetworkWindowTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QApplication::setQuitOnLastWindowClosed(false);
        QStandardPaths::setTestModeEnabled(true);
    }

    void init() {
        QVERIFY(m_broker.emplace().Start());
        m_window = std::make_unique<WindowUnderTest>();
        m_pieces = TelemetryPieces(ReadAll(SamplePath("orvella-pass.kss")));
        QVERIFY(m_pieces.size() > 2);
    }
    void cleanup() {
        m_window.reset();
        m_broker.reset();
    }

    // Three stations hear frame 1, one of them frame 2: two frames, each shown once, with the
    // station of the first copy first; a copy that comes later adds its station.
    void framesOfTheNetworkOnceWithTheirStations() {
        m_window->Connector.Answers = {{m_broker->Url(), m_folder.filePath("network.kss"), {}}};
        m_window->Action("MnuConnectTNC")->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(Field("ConnectionState"), QStringLiteral("connected"),
                                  ArrivalTimeoutMs);
        QVERIFY(m_broker->WaitForSubscriptions("orvella/"));
        const QByteArray first = Ax25Hex(m_pieces[0]);
        for (const char* station : {"DL1ABC", "OK2XYZ", "G4ABC"})
            QVERIFY(PublishFrame(station, first, "2021-03-18T10:21:41.042Z"));
        QVERIFY(PublishFrame("OK2XYZ", Ax25Hex(m_pieces[1]), "2021-03-18T10:21:46.042Z"));

        QTRY_COMPARE_WITH_TIMEOUT(m_window->Text("Text2"), QStringLiteral("#2 / 2"),
                                  ArrivalTimeoutMs);
        QTRY_COMPARE(Field("HeardBy"), QStringLiteral("heard by OK2XYZ"));
        m_window->Find<QScrollBar>("HScroll1")->setValue(1);
        QCOMPARE(Field("HeardBy"), QStringLiteral("heard by DL1ABC, OK2XYZ (+1)"));
        QVERIFY(Field("FrameTime").contains("10:21:41"));

        QVERIFY(PublishFrame("VK2DEF", first, "2021-03-18T10:21:41.300Z"));
        QTRY_COMPARE_WITH_TIMEOUT(Field("HeardBy"), QStringLiteral("heard by DL1ABC, OK2XYZ (+2)"),
                                  ArrivalTimeoutMs);
        QCOMPARE(m_window->State->Store.FrameCount(), 2);
        QVERIFY(m_window->Text("Text4").startsWith(m_broker->Url() + ": connected"));

        // A message refused is counted in the status row and named, escaped.
        QVERIFY(PublishFrame("x,y;z", first, "2021-03-18T10:21:41.042Z"));
        QTRY_VERIFY_WITH_TIMEOUT(m_window->Text("Text4").contains(
                                     "1 network messages refused (1 with a station name that"),
                                 ArrivalTimeoutMs);
        QVERIFY(m_window->Text("Text4").contains("\"orvella/x,y;z/frame\" refused"));
        QCOMPARE(m_window->State->Store.FrameCount(), 2);
    }

    // Set to publish, the window sends each frame of its TNC as `live --mqtt-url` does, with the
    // station's retained status online while connected and offline once disconnected.
    void windowPublishesItsFrames() {
        TestTnc tnc;
        QVERIFY(tnc.Listen());
        QProcess watcher;
        watcher.start("mosquitto_sub",
                      m_broker->ClientArgs() + QStringList{"-v", "-q", "1", "-C", "5", "-W", "30",
                                                           "-t", "orvella/DL1ABC/#"});
        QVERIFY(watcher.waitForStarted());
        QVERIFY(m_broker->WaitForSubscriptions("orvella/DL1ABC/#"));
        orvella::ui::ConnectRequest request{tnc.Source(), m_folder.filePath("published.kss")};
        request.Mqtt = {m_broker->Url(), QStringLiteral("DL1ABC")};
        m_window->Connector.Answers = {request};
        m_window->Action("MnuConnectTNC")->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(tnc.Connected(), 1, ArrivalTimeoutMs);
        tnc.Send(m_pieces[0] + m_pieces[1]);
        QTRY_COMPARE_WITH_TIMEOUT(m_window->State->Store.FrameCount(), 2, ArrivalTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(watcher.state(), QProcess::NotRunning, 30000);

        const QStringList lines =
            QString::fromUtf8(watcher.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        QVERIFY2(lines.contains("orvella/DL1ABC/status online"), qPrintable(lines.join('\n')));
        const QStringList frames = lines.filter(QRegularExpression("^orvella/DL1ABC/frame "));
        QCOMPARE(frames.size(), 2);
        for (int i = 0; i < 2; ++i) {
            QVERIFY(frames[i].contains("\"station\":\"DL1ABC\""));
            QVERIFY2(frames[i].contains("\"frame\":\"" +
                                        Ax25Hex(m_pieces[static_cast<std::size_t>(i)]) + '"'),
                     qPrintable(frames[i]));
        }
        QCOMPARE(lines.filter(QRegularExpression("^orvella/DL1ABC/tlm \\{.*\"station\":\"DL1ABC\""))
                     .size(),
                 2);

        m_window->Action("MnuDisconnectTNC")->trigger();
        QProcess status;
        QTRY_VERIFY_WITH_TIMEOUT(StatusIs(status, "offline"), ArrivalTimeoutMs);
    }

private:
    QString Field(const char* name) const { return m_window->Find<QLabel>(name)->text(); }

    bool PublishFrame(const char* station, const QByteArray& hex, const char* time) const {
        const QString message =
            QStringLiteral("{\"station\":\"%1\",\"time\":\"%2\",\"frame\":\"%3\"}")
                .arg(QLatin1String(station), QLatin1String(time), QString::fromLatin1(hex));
        return QProcess::execute(
                   "mosquitto_pub",
                   m_broker->ClientArgs() +
                       QStringList{"-q", "1", "-t", QStringLiteral("orvella/%1/frame").arg(station),
                                   "-m", message}) == 0;
    }

    // Whether the retained status reads text; the window's event loop runs meanwhile.
    bool StatusIs(QProcess& process, const char* text) const {
        process.start("mosquitto_sub",
                      m_broker->ClientArgs() +
                          QStringList{"-C", "1", "-W", "2", "-t", "orvella/DL1ABC/status"});
        return QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 5000) &&
               process.readAllStandardOutput().trimmed() == text;
    }

    QTemporaryDir m_folder;
    std::optional<TestBroker> m_broker;
    std::unique_ptr<WindowUnderTest> m_window;
    std::vector<QByteArray> m_pieces;
};

// Every test runs against a real broker: without one the whole program is skipped.
int main(int argc, char** argv) {
    QApplication application(argc, argv);
    application.setAttribute(Qt::AA_Use96Dpi, true);
    if (TestBroker::Program().isEmpty())
        return orvella::test::MissingPartExitStatus("mosquitto (package mosquitto)");
    LiveNetworkWindowTest tests;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tests, argc, argv);
}
#include "live_network_window_tests.moc"
