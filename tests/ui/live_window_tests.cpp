// Live reception in the window: the "Connect…" dialog and its remembered choices, the
// status line's text, and whole sessions against a test TNC on 127.0.0.1 fed with the sample
// capture: frames appear, the browser follows or stays, the chart grows, the screen updates are
// coalesced, a full store and a recording that cannot be written are told, and the recording
// opens again with the values and time stamps the window showed. The status row's fields in each
// state of a pass, LIVE and PAUSED with Go Live, and Reconnect Now against a TNC started late.

#include <pty.h>
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSettings>
#include <QSpinBox>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <QtTest>

#include "../fake_influx_server.h"
#include "chart_read_back.h"
#include "input/kiss_reader.h"
#include "input/load_observer.h"
#include "model/parameter_indices.h"
#include "test_tnc.h"
#include "ui/connect_dialog.h"
#include "ui/live_session.h"
#include "ui/live_status_bar.h"
#include "ui/main_window.h"
#include "ui/plots/chart_adapter.h"
#include "ui/plots/pressure_profile.h"
#include "ui/preferences.h"
#include "window_test_support.h"

using orvella::test::Lines;
using orvella::test::PressureLines;

using orvella::test::KissCapture;
using orvella::test::SamplePath;
using orvella::test::TelemetryPieces;
using orvella::test::TestTnc;
using orvella::test::WindowUnderTest;
using orvella::ui::ConnectDialog;
using orvella::ui::ConnectionChoices;
using orvella::ui::LiveStatus;
using orvella::ui::OutputCounts;

// Drives the main window through live reception against a test TNC on loopback, fed with the
// sample capture split into one byte array per frame. Each test slot gets a fresh window and a
// listening TNC from init, and cleanup destroys the window before replacing the TNC, so no session
// outlives its test. Sessions start through Connect, which sets the connector's canned answer and
// triggers the Connect menu action; frames go out through SendPieces, and ExpectShown waits until
// the store, counter, scroll bar and chart agree. The anonymous-namespace helpers read a recording
// back through the core's KISS reader and compare stores slot by slot. The formatting tests call
// LiveStatusText and LiveStatusFields directly with data rows, which is why LiveStatus is declared
// a metatype here for QFETCH.
Q_DECLARE_METATYPE(LiveStatus)

namespace {

// The number of pieces the sample capture splits into; init checks it, and the whole-session tests
// send all of them and compare the stores slot by slot.
constexpr int SampleFrames = 368;
// Generous for a loaded 2-core machine; the frames take milliseconds on loopback.
constexpr int ArrivalTimeoutMs = 20000;
// A window that does not answer for a second looks hung; the flood below pauses the event loop
// for about 100 ms at a time on a loaded 2-core machine, and five times as long under
// AddressSanitizer, which is given room accordingly.
#if defined(__SANITIZE_ADDRESS__)
constexpr qint64 SanitizerSlowdown = 4;
#else
constexpr qint64 SanitizerSlowdown = 1;
#endif
// Worked out, 1000 × 1 = 1000 ms in a normal build and 1000 × 4 = 4000 ms under AddressSanitizer;
// the full-store test compares the longest event-loop gap it measured against this.
constexpr qint64 ResponsiveMs = 1000 * SanitizerSlowdown;

// Gives an empty array when the file cannot be opened, so callers see no bytes rather than an
// error; oneSettingsFolder checks for non-empty bytes before using them as the reference.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The frames a KISS capture gives the core's reader, and what it dropped to a full store.
struct Reread {
    // Each Reread owns an AppState of its own, so reading a capture back never touches the
    // window's state and the two stores can be compared side by side.
    std::unique_ptr<orvella::model::AppState> State = std::make_unique<orvella::model::AppState>();
    // The count the reader reported as dropped because its store was full; the full-store test
    // expects exactly the frames beyond capacity here.
    long long Dropped = 0;
    bool Ok = false;
};

// Loads the file into the Reread's fresh state with a LoadObserver that nothing else looks at; the
// path goes through QFile::encodeName so it reaches the reader in the file system's encoding. The
// state keeps whatever was read even when Ok ends up false.
Reread ReadCapture(const QString& path) {
    Reread reread;
    orvella::input::LoadObserver quiet;
    const orvella::input::ReadResult result =
        orvella::input::LoadKissFile(*reread.State, QFile::encodeName(path).toStdString(), quiet);
    reread.Ok = result.Ok();
    reread.Dropped = result.FramesDropped;
    return reread;
}

// Slots 1..count of both stores hold the same time stamps and values.
bool SameFrames(const orvella::model::FrameStore& shown, const orvella::model::FrameStore& other,
                int count) {
    // Both stores must hold exactly count frames, so a store holding the same first count frames
    // plus more still fails.
    if (shown.FrameCount() != count || other.FrameCount() != count)
        return false;
    // Slots are numbered from 1, so the loop runs 1..count inclusive.
    for (int slot = 1; slot <= count; ++slot) {
        if (shown.Slot(slot).Timestamp != other.Slot(slot).Timestamp ||
            shown.Slot(slot).Values != other.Slot(slot).Values) {
            // Only the time stamps are printed on the first difference; values that differ under
            // equal time stamps still fail, with the same time shown twice.
            qWarning("slot %d differs: \"%s\" against \"%s\"", slot,
                     shown.Slot(slot).Timestamp.c_str(), other.Slot(slot).Timestamp.c_str());
            return false;
        }
    }
    return true;
}

// Collects every parameter cell's text in index order, 0 to ParameterCount − 1, so a browser that
// stays on an earlier frame can be shown to display exactly the same values after new frames
// arrive.
QStringList CellTexts(const WindowUnderTest& window) {
    QStringList texts;
    for (int index = 0; index < orvella::model::ParameterCount; ++index)
        texts << window.Cell(index);
    return texts;
}

// Searches backward from the newest slot for a frame whose frame-type value is 0; 0 is returned
// when there is none, which is never a valid slot because slots start at 1.
int LastType0Slot(const orvella::model::FrameStore& store) {
    for (int slot = store.FrameCount(); slot >= 1; --slot) {
        if (store.Slot(slot).Values[orvella::model::FrameTypeIndex] == 0)
            return slot;
    }
    return 0;
}

// The longest time the event loop took to come back to a timer due every millisecond.
class EventLoopGaps {
public:
    // The lambda captures this, so the object has to stay where it was built; holding a QTimer
    // already makes the class non-copyable.
    EventLoopGaps() {
        m_since.start();
        QObject::connect(&m_tick, &QTimer::timeout,
                         [this] { m_longest = std::max(m_longest, m_since.restart()); });
        m_tick.start(1);
    }
    // The largest gap seen so far in milliseconds, 0 until the first tick has been handled.
    qint64 Longest() const { return m_longest; }

private:
    // Due every millisecond; each timeout restarts m_since and keeps the larger of the old maximum
    // and the gap just measured.
    QTimer m_tick;
    QElapsedTimer m_since;
    qint64 m_longest = 0;
};

// Looks among the top-level widgets for a visible one named RecordingFailed; qobject_cast gives
// null if that widget is no QMessageBox, and null is also returned while no such box is shown,
// which lets QTRY_VERIFY poll for it.
QMessageBox* RecordingFailedBox() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QStringLiteral("RecordingFailed") && widget->isVisible())
            return qobject_cast<QMessageBox*>(widget);
    }
    return nullptr;
}

}  // namespace

// QtTest runs the private slots in declaration order, with init before and cleanup after each;
// slots ending in _data supply the rows of the slot of the same name.
class LiveWindowTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // Several tests close the main window, and without this closing the last window would quit
        // the application in the middle of the run.
        QApplication::setQuitOnLastWindowClosed(false);
        // The remembered choices go to a test folder, not the user's configuration.
        QStandardPaths::setTestModeEnabled(true);
    }

    // The TNC built in the member initialiser or in the previous cleanup starts listening here on
    // a port of its own choosing, which Source reports to Connect.
    void init() {
        QVERIFY(m_folder.isValid());
        QVERIFY(m_tnc->Listen());
        m_window = std::make_unique<WindowUnderTest>();
        // Splits the sample capture into one byte array per frame; index 0 becomes slot 1 once
        // sent.
        m_pieces = TelemetryPieces(ReadAll(SamplePath("orvella-pass.kss")));
        QCOMPARE(static_cast<int>(m_pieces.size()), SampleFrames);
    }
    // The window goes first so any session still open ends while its TNC exists; the replacement
    // TNC does not listen until the next init, which the refused-connection tests rely on when
    // they swap it in to leave a port free.
    void cleanup() {
        m_window.reset();
        m_tnc = std::make_unique<TestTnc>();
    }

    // The positional fields are source, state, frames, seconds since the last frame, store full,
    // recording problem, forwarding text and stale text. Worked ages: 75 s reads "1 min 15 s", and
    // 3725 s = 3600 + 125 reads "1 h 02 min", the 5 leftover seconds dropped and the minutes
    // padded to two digits.
    void statusText_data() {
        QTest::addColumn<LiveStatus>("status");
        QTest::addColumn<QString>("text");
        const QString source = QStringLiteral("localhost:8001");
        // With no frames and no age the text says "no frames received yet" instead of a count.
        QTest::newRow("connecting") << LiveStatus{source, "connecting", 0, {}, false, {}, {}}
                                    << "localhost:8001: connecting; no frames received yet";
        // One frame takes the singular, and an age of 0 still reads "0 s ago".
        QTest::newRow("first frame") << LiveStatus{source, "connected", 1, 0, false, {}, {}}
                                     << "localhost:8001: connected; 1 frame received, the last "
                                        "0 s ago";
        QTest::newRow("minutes") << LiveStatus{source, "connected", 42, 75, false, {}, {}}
                                 << "localhost:8001: connected; 42 frames received, the last 1 "
                                    "min 15 s ago";
        QTest::newRow("hours") << LiveStatus{source, "connected", 42, 3725, false, {}, {}}
                               << "localhost:8001: connected; 42 frames received, the last 1 h "
                                  "02 min ago";
        // Without an age the "the last … ago" part is left out and only the count is given.
        QTest::newRow("ended") << LiveStatus{source, "disconnected", 42, {}, false, {}, {}}
                               << "localhost:8001: disconnected; 42 frames received";
        // 10007 is the count the full-store session test reaches when it sends ten more than the
        // capacity shown there, 10000, plus seven.
        QTest::newRow("store full")
            << LiveStatus{source, "connected", 10007, 2, true, {}, {}}
            << "localhost:8001: connected; 10007 frames received, the last 2 s ago; store full: "
               "new frames are recorded but not shown";
        // With a recording problem as well, the store-full clause changes to "are not shown",
        // since the frames are then not recorded either, and the problem follows after "not
        // recording:".
        QTest::newRow("store full, not recording")
            << LiveStatus{source, "connected", 10007, 2, true, "disk full", {}}
            << "localhost:8001: connected; 10007 frames received, the last 2 s ago; store full: "
               "new frames are not shown; not recording: disk full";
        QTest::newRow("recording failed")
            << LiveStatus{"/dev/ttyUSB0 at 9600 baud", "connected", 3, 1, false, "disk full", {}}
            << "/dev/ttyUSB0 at 9600 baud: connected; 3 frames received, the last 1 s ago; not "
               "recording: disk full";
        QTest::newRow("forwarding")
            << LiveStatus{source, "connected", 3, 1, false, {}, "2 forwarded to SiDS, 1 waiting"}
            << "localhost:8001: connected; 3 frames received, the last 1 s ago; 2 forwarded to "
               "SiDS, 1 waiting";
        // Stale text is put in front, after "STALE:", before the source and state.
        QTest::newRow("stale")
            << LiveStatus{source, "connected", 3, 75, false, {}, {}, "no frame for 1 min 15 s"}
            << "STALE: no frame for 1 min 15 s; localhost:8001: connected; 3 frames received, the "
               "last 1 min 15 s ago";
    }
    // The whole text must match exactly, punctuation included.
    void statusText() {
        QFETCH(LiveStatus, status);
        QFETCH(QString, text);
        QCOMPARE(orvella::ui::LiveStatusText(status), text);
    }

    // The status row's fields: each state the operator meets in a pass, and each field readable
    // in full at the window's size in the longest of them.
    void statusFields_data() {
        // make fills a status that follows the newest frame; CanReconnect is true only when the
        // state mentions retrying, which the statusFields slot then checks the Reconnect Now
        // button against.
        QTest::addColumn<LiveStatus>("status");
        QTest::addColumn<QStringList>(
            "fields");  // follow, connection, frames, age, warnings, stations, MQTT, SiDS
        const auto make = [](const QString& state, qint64 frames, std::optional<qint64> age) {
            LiveStatus status;
            status.Source = QStringLiteral("orvella-tnc.example.org:8001");
            status.State = state;
            status.Frames = frames;
            status.SecondsSinceLast = age;
            status.Following = true;
            status.CanReconnect = state.contains("retrying");
            return status;
        };
        // Following and fresh: the follow field reads LIVE, and the empty fields are labels that
        // stay hidden.
        QTest::newRow("following")
            << make("connected", 368, 2)
            << QStringList{"LIVE", "connected", "368 frames", "2 s ago", "", "", "", ""};
        // The long state is cut down to "retrying in 12 s" for the connection field, and the stale
        // reason "connection lost" wins over the PAUSED text the Following value alone would give.
        LiveStatus outage =
            make("connection lost: closed by the source, retrying in 12 s", 10000, 3725);
        outage.Following = false;
        outage.NewSincePaused = 9999;
        outage.Stale = "connection lost";
        QTest::newRow("paused in an outage") << outage << QStringList{"CONNECTION LOST",
                                                                      "retrying in 12 s",
                                                                      "10000 frames",
                                                                      "1 h 02 min ago",
                                                                      "",
                                                                      "",
                                                                      "",
                                                                      ""};
        // "cannot connect: connection refused" shortens to "refused"; there is no age, and 0 takes
        // the plural "frames".
        QTest::newRow("refused")
            << make("cannot connect: connection refused, retrying in 30 s", 0, {})
            << QStringList{"LIVE", "refused, retrying in 30 s", "0 frames", "", "", "", "", ""};
        // The host's name is dropped from the short field, leaving "host not found"; 1 frame takes
        // the singular.
        QTest::newRow("host not found")
            << make("cannot connect: host orvella-tnc.example.org not found, retrying in 30 s", 1,
                    {})
            << QStringList{"LIVE", "host not found, retrying in 30 s", "1 frame", "", "", "", "",
                           ""};
        // Copied from the outage row so only the warning field changes: a full store together with
        // a recording problem reads "STORE FULL, NOT RECORDING".
        LiveStatus full = outage;
        full.StoreFull = true;
        full.RecordingProblem = "no space left on the device";
        QTest::newRow("store full, not recording") << full
                                                   << QStringList{"CONNECTION LOST",
                                                                  "retrying in 12 s",
                                                                  "10000 frames",
                                                                  "1 h 02 min ago",
                                                                  "STORE FULL, NOT RECORDING",
                                                                  "",
                                                                  "",
                                                                  ""};
        // The follow field takes its text from the stale reason, "no frame for 16 s" becoming "NO
        // FRAMES 16 s", while the age field still shows 16 s.
        LiveStatus quiet = make("connected", 368, 16);
        quiet.Stale = "no frame for 16 s";
        QTest::newRow("stale")
            << quiet
            << QStringList{"NO FRAMES 16 s", "connected", "368 frames", "16 s ago", "", "", "", ""};
        // Four stations are heard; the field names the first two and counts the rest, "(+2)", and
        // the tool tip checked below must still name all four. A state beginning "connected to"
        // reads just "connected", and a full store without a recording problem reads "STORE FULL".
        LiveStatus network = make("connected to mqtt://broker.example.org:1883/orvella", 10000, 59);
        network.Following = false;
        network.NewSincePaused = 9999;
        network.Stations = {"DL1ABC-P", "OK2XYZ", "G4ABC", "VK2DEF"};
        network.StoreFull = true;
        QTest::newRow("network") << network
                                 << QStringList{"PAUSED +9999",
                                                "connected",
                                                "10000 frames",
                                                "59 s ago",
                                                "STORE FULL",
                                                "heard by DL1ABC-P, OK2XYZ (+2)",
                                                "",
                                                ""};
        // In these rows the sent count is always shown, while waiting and the fourth count appear
        // only when not zero; the fourth reads "refused" for SiDS and "dropped" for MQTT. States
        // of "connected" and "forwarding" are left out of the short field.
        LiveStatus outputs = make("connected", 368, 1);
        outputs.Mqtt = OutputCounts{"connected", 360, 8, 0};
        outputs.Sids = OutputCounts{"forwarding", 350, 17, 1, "the frame of 10:14:07 was refused"};
        QTest::newRow("publishing and forwarding")
            << outputs
            << QStringList{"LIVE",
                           "connected",
                           "368 frames",
                           "1 s ago",
                           "",
                           "",
                           "MQTT 360 sent, 8 waiting",
                           "SiDS 350 sent, 17 waiting, 1 refused"};
        // Trouble states are kept in short form, "cannot connect: connection refused" again
        // shortening to "refused", and "0 sent" is shown even at zero.
        LiveStatus outputTrouble = make("connected", 368, 1);
        outputTrouble.Mqtt =
            OutputCounts{"cannot connect: connection refused, retrying in 8 s", 0, 368, 12};
        outputTrouble.Sids = OutputCounts{"not forwarding", 0, 0, 0, "the queue file is locked"};
        QTest::newRow("outputs in trouble")
            << outputTrouble
            << QStringList{"LIVE",
                           "connected",
                           "368 frames",
                           "1 s ago",
                           "",
                           "",
                           "MQTT refused, retrying in 8 s, 0 sent, 368 waiting, 12 dropped",
                           "SiDS not forwarding, 0 sent"};
        // With Following reset the session is over, so the follow field is empty rather than LIVE
        // or PAUSED.
        LiveStatus ended = make("disconnected", 12, {});
        ended.Following.reset();
        QTest::newRow("ended") << ended
                               << QStringList{"", "disconnected", "12 frames", "", "", "", "", ""};
    }
    // First the pure mapping from status to fields and tool tips is checked, then the fields are
    // put into the real status row at the window's own width to prove each visible label shows its
    // text in full.
    void statusFields() {
        QFETCH(LiveStatus, status);
        QFETCH(QStringList, fields);
        const orvella::ui::StatusFields shown = orvella::ui::LiveStatusFields(status);
        QCOMPARE((QStringList{shown.Follow, shown.Connection, shown.Frames, shown.LastFrame,
                              shown.Warnings, shown.HeardBy, shown.Publishing, shown.Forwarding}),
                 fields);
        // The tool tips say it all: every station, every count and the last trouble.
        for (const std::string& station : status.Stations)
            QVERIFY(shown.HeardByDetail.contains(QString::fromStdString(station)));
        if (status.Sids) {
            QVERIFY(shown.ForwardingDetail.contains(QStringLiteral("%1 waiting, %2 refused")
                                                        .arg(status.Sids->Waiting)
                                                        .arg(status.Sids->Refused)));
            QVERIFY(shown.ForwardingDetail.contains(status.Sids->Event));
        }
        if (status.Mqtt)
            QVERIFY(shown.PublishingDetail.contains(status.Mqtt->State));
        QCOMPARE(shown.CanReconnect, status.CanReconnect);
        // An optional compared with false is true only when it holds false, so an ended session,
        // whose Following is empty, is not paused.
        QCOMPARE(shown.Paused, status.Following == false);
        // Stale values are said first, in red, the whole reason in the tool tip.
        QCOMPARE(shown.Stale, !status.Stale.isEmpty());
        // For a row without stale text the search is for "." alone, so a fresh follow tool tip
        // must then hold no full stop at all.
        QCOMPARE(shown.FollowDetail.contains(status.Stale + QLatin1Char('.')), shown.Stale);

        orvella::ui::MainWindow& window = *m_window->Window;
        // The client area's width is read before the window is shown, and the window is waited for
        // until it has settled at that width, so the fit below is tested at the size the window
        // opens with.
        const int clientWidth = m_window->Find("ClientArea")->width();
        window.show();
        window.StatusFields().Show(shown);
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_COMPARE(window.width(), clientWidth);
        auto* row = m_window->Find<QStatusBar>("StatusFields");
        int visible = 0;
        // Hidden labels are skipped; each shown label must be wide enough for its text's advance
        // in its own font, so nothing is elided, and must end inside the row.
        for (const QLabel* label : row->findChildren<QLabel*>()) {
            if (!label->isVisible())
                continue;
            ++visible;
            QVERIFY2(label->contentsRect().width() >=
                         label->fontMetrics().horizontalAdvance(label->text()),
                     qPrintable(label->text()));
            QVERIFY2(label->geometry().right() < row->width(), qPrintable(label->text()));
        }
        // One visible label per non-empty field: the "following" row, with four non-empty fields,
        // must show exactly four labels.
        QCOMPARE(visible, static_cast<int>(fields.size() - fields.count(QString())));
        const auto* follow = m_window->Find<QLabel>("FollowState");
        // The follow label carries the stale background in its style sheet exactly when the status
        // is stale.
        QCOMPARE(follow->styleSheet().contains(orvella::ui::LiveStatusBar::StaleBackground),
                 shown.Stale);
        QCOMPARE(follow->toolTip(), shown.FollowDetail);
        QCOMPARE(m_window->Find<QLabel>("HeardBy")->toolTip(), shown.HeardByDetail);
        QCOMPARE(m_window->Find<QPushButton>("GoLive")->isVisible(), shown.Paused);
        QCOMPARE(m_window->Find<QPushButton>("ReconnectNow")->isVisible(), shown.CanReconnect);
    }

    // action names the control the row changes and value what it is set to; presetShown is the
    // preset list's text afterwards and source the request's source string. A host or port that
    // matches a preset selects it, even "LOCALHOST" in another case, though the source keeps the
    // case typed; the serial and network rows leave the preset as it was.
    void dialogSources_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("presetShown");
        QTest::addColumn<QString>("source");
        QTest::newRow("remembered Dire Wolf") << ""
                                              << ""
                                              << "Dire Wolf (localhost:8001)"
                                              << "tcp:localhost:8001";
        QTest::newRow("gr-satellites preset") << "preset"
                                              << "1"
                                              << "gr-satellites (localhost:8100)"
                                              << "tcp:localhost:8100";
        QTest::newRow("another host") << "host"
                                      << "192.168.1.5"
                                      << "Other host and port"
                                      << "tcp:192.168.1.5:8001";
        QTest::newRow("another port") << "port"
                                      << "8002"
                                      << "Other host and port"
                                      << "tcp:localhost:8002";
        QTest::newRow("port of a preset") << "port"
                                          << "8100"
                                          << "gr-satellites (localhost:8100)"
                                          << "tcp:localhost:8100";
        QTest::newRow("host of a preset again") << "host"
                                                << "LOCALHOST"
                                                << "Dire Wolf (localhost:8001)"
                                                << "tcp:LOCALHOST:8001";
        QTest::newRow("station network") << "network"
                                         << "mqtt://127.0.0.1:1883/orvella"
                                         << "Dire Wolf (localhost:8001)"
                                         << "mqtt://127.0.0.1:1883/orvella";
        QTest::newRow("serial device") << "device"
                                       << "/tmp/kisstnc"
                                       << "Dire Wolf (localhost:8001)"
                                       << "serial:/tmp/kisstnc:19200";
    }
    // The remembered baud of 19200 is what the serial row's source ends with.
    void dialogSources() {
        QFETCH(QString, action);
        QFETCH(QString, value);
        QFETCH(QString, presetShown);
        QFETCH(QString, source);
        ConnectionChoices remembered;
        remembered.Baud = 19200;
        ConnectDialog dialog(remembered, QDateTime::currentDateTimeUtc());
        auto* preset = dialog.findChild<QComboBox*>("Preset");
        if (action == "preset") {
            // setCurrentIndex alone does not emit activated, which Qt sends only for the user's
            // choice, so the signal is emitted by hand to act as a click would.
            preset->setCurrentIndex(value.toInt());
            emit preset->activated(value.toInt());
        } else if (action == "host") {
            auto* host = dialog.findChild<QLineEdit*>("Host");
            host->clear();
            // Typed key by key so the field's editing signals fire as they would for the user.
            QTest::keyClicks(host, value);
        } else if (action == "port") {
            dialog.findChild<QSpinBox*>("Port")->setValue(value.toInt());
        } else if (action == "device") {
            dialog.findChild<QRadioButton*>("SerialSource")->setChecked(true);
            dialog.findChild<QLineEdit*>("Device")->setText(value);
        } else if (action == "network") {
            dialog.findChild<QRadioButton*>("NetworkSource")->setChecked(true);
            dialog.findChild<QLineEdit*>("NetworkUrl")->setText(value);
        }
        QCOMPARE(preset->currentText(), presetShown);
        QCOMPARE(dialog.Request().Source, source);
        // Only the field of the chosen kind of source may be edited; the other two are disabled.
        QCOMPARE(dialog.findChild<QLineEdit*>("Host")->isEnabled(), source.startsWith("tcp"));
        QCOMPARE(dialog.findChild<QLineEdit*>("NetworkUrl")->isEnabled(),
                 source.startsWith("mqtt"));
        QCOMPARE(dialog.findChild<QLineEdit*>("Device")->isEnabled(), source.startsWith("serial"));
    }

    // The host field is checked before connecting: a port typed into it is said at once.
    void dialogNeedsASourceAndARecording_data() {
        // The "publishing to no broker" row only checks the start of the message, "The broker: ",
        // since the text after it comes from the URL check.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("problem");
        QTest::newRow("no host") << "Host"
                                 << "  "
                                 << "The host is empty.";
        QTest::newRow("host with its port") << "Host"
                                            << "localhost:8001"
                                            << "The host 'localhost:8001' holds a port: give the "
                                               "port in its own field.";
        QTest::newRow("host with a blank") << "Host"
                                           << "local host"
                                           << "The host 'local host' is no host name or address "
                                              "(' ' cannot be in one).";
        QTest::newRow("no recording") << "RecordingFile"
                                      << "  "
                                      << "The recording needs a file name.";
        QTest::newRow("publishing without a station")
            << "MqttUrl"
            << "mqtt://127.0.0.1/orvella"
            << "Publishing needs the station's name (its call sign).";
        QTest::newRow("publishing to no broker") << "MqttUrl"
                                                 << "http://127.0.0.1/orvella"
                                                 << "The broker: ";
    }
    void dialogNeedsASourceAndARecording() {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, problem);
        // The dialog opens with default choices, so the Connect button must start enabled; each
        // row then spoils one field and expects the button off and the problem shown.
        ConnectDialog dialog(ConnectionChoices{}, QDateTime::currentDateTimeUtc());
        dialog.show();
        // Shown and exposed so the layout has real positions before the reference point and width
        // are taken.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const auto* stale = dialog.findChild<QWidget*>("StaleSeconds");
        const QPoint staleAt = stale->mapTo(&dialog, QPoint());
        const int width = dialog.width();
        auto* buttons = dialog.findChild<QDialogButtonBox*>();
        QPushButton* connectButton = buttons->button(QDialogButtonBox::Ok);
        QCOMPARE(connectButton->text(), QStringLiteral("Connect"));
        QVERIFY(connectButton->isEnabled());
        dialog.findChild<QLineEdit*>(field)->setText(value);
        QVERIFY(!connectButton->isEnabled());
        // The message is read from the label named SidsProblem whichever field the row spoiled.
        const QString shown = dialog.findChild<QLabel*>("SidsProblem")->text();
        QVERIFY2(shown.startsWith(problem), qPrintable(shown));
        // The message neither moves the rows nor widens the dialog.
        QApplication::processEvents();
        QCOMPARE(stale->mapTo(&dialog, QPoint()), staleAt);
        QCOMPARE(dialog.width(), width);
    }

    // Publishing: the broker and the station's name, checked as the command line checks them,
    // remembered with the other choices; the password is no field of the dialog.
    void dialogPublishes() {
        // A station name with a slash disables Connect; with a hyphen instead it is accepted and
        // carried into the request unchanged.
        ConnectDialog dialog(ConnectionChoices{}, QDateTime::currentDateTimeUtc());
        dialog.findChild<QLineEdit*>("MqttUrl")->setText("mqtt://127.0.0.1:1884/club");
        dialog.findChild<QLineEdit*>("Station")->setText("DL1ABC/P");
        QVERIFY(!dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->isEnabled());
        dialog.findChild<QLineEdit*>("Station")->setText("DL1ABC-P");
        QVERIFY(dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->isEnabled());
        QCOMPARE(dialog.Request().Mqtt.Url, QStringLiteral("mqtt://127.0.0.1:1884/club"));
        QCOMPARE(dialog.Request().Mqtt.Station, QStringLiteral("DL1ABC-P"));
        // No line edit of the dialog has "password" anywhere in its object name, in any case.
        for (const QLineEdit* field : dialog.findChildren<QLineEdit*>())
            QVERIFY(!field->objectName().contains("Password", Qt::CaseInsensitive));
        // Received from the network, the frames are not published back to it.
        dialog.findChild<QRadioButton*>("NetworkSource")->setChecked(true);
        // With the network chosen as source the publishing field is disabled and the request
        // carries no broker, though the field keeps its text.
        dialog.findChild<QLineEdit*>("NetworkUrl")->setText("mqtt://127.0.0.1:1884/club");
        QVERIFY(!dialog.findChild<QLineEdit*>("MqttUrl")->isEnabled());
        QVERIFY(dialog.Request().Mqtt.Url.isEmpty());
        // Switching back to TCP before saving shows the broker typed earlier survived the detour
        // through the network source and is saved with the other choices.
        dialog.findChild<QRadioButton*>("TcpSource")->setChecked(true);

        QSettings settings(m_folder.filePath("publish.ini"), QSettings::IniFormat);
        dialog.Choices().Save(settings);
        const ConnectionChoices again = ConnectionChoices::Load(settings);
        QCOMPARE(again.Mqtt.Url, QStringLiteral("mqtt://127.0.0.1:1884/club"));
        QCOMPARE(again.Mqtt.Station, QStringLiteral("DL1ABC-P"));
    }

    // The recording gets a new name from the clock each time, in the remembered folder.
    void recordingNames() {
        // Worked names: 2026-12-13 10:14:07 UTC gives orvella-20261213-101407.kss; the same
        // instant expressed at an offset of one hour gives the same name, so the name is taken in
        // UTC.
        const QDateTime utc(QDate(2026, 12, 13), QTime(10, 14, 7), Qt::UTC);
        QCOMPARE(orvella::ui::DefaultRecordingPath("/data/passes", utc),
                 QStringLiteral("/data/passes/orvella-20261213-101407.kss"));
        QCOMPARE(orvella::ui::DefaultRecordingPath("/data/passes", utc.toOffsetFromUtc(3600)),
                 QStringLiteral("/data/passes/orvella-20261213-101407.kss"));
        QVERIFY(orvella::ui::DefaultRecordingFolder().endsWith("/Orvella"));

        // With no remembered folder the default recording folder is used.
        ConnectDialog fresh(ConnectionChoices{}, utc);
        QCOMPARE(fresh.Request().RecordingPath,
                 orvella::ui::DefaultRecordingFolder() + "/orvella-20261213-101407.kss");
        ConnectionChoices remembered;
        remembered.RecordingFolder = "/data/passes";
        // Opened a minute later, 10:15:07, the name follows that time.
        ConnectDialog again(remembered, utc.addSecs(60));
        QCOMPARE(again.Request().RecordingPath,
                 QStringLiteral("/data/passes/orvella-20261213-101507.kss"));
        // Named when connecting, not when the dialog opened; a name typed by the user stays.
        QCOMPARE(again.Request(utc.addSecs(150)).RecordingPath,
                 QStringLiteral("/data/passes/orvella-20261213-101637.kss"));
        // Once the user types a file name, a later clock no longer renames it.
        again.findChild<QLineEdit*>("RecordingFile")->setText("/data/passes/mine.kss");
        QCOMPARE(again.Request(utc.addSecs(150)).RecordingPath,
                 QStringLiteral("/data/passes/mine.kss"));
    }

    void choicesAreRemembered() {
        // A fresh file in the temporary folder holds nothing, so Load gives the defaults: TCP to
        // localhost:8001 and no recording folder.
        QSettings settings(m_folder.filePath("settings.ini"), QSettings::IniFormat);
        const ConnectionChoices defaults = ConnectionChoices::Load(settings);
        QCOMPARE(defaults.SourceText(), QStringLiteral("tcp:localhost:8001"));
        QVERIFY(defaults.RecordingFolder.isEmpty());

        ConnectDialog dialog(defaults, QDateTime::currentDateTimeUtc());
        dialog.findChild<QRadioButton*>("SerialSource")->setChecked(true);
        dialog.findChild<QLineEdit*>("Device")->setText("/dev/ttyACM0");
        dialog.findChild<QComboBox*>("Baud")->setCurrentText("1200");
        // The host is changed while the serial source is chosen; it is still saved and comes back
        // below.
        dialog.findChild<QLineEdit*>("Host")->setText("tnc.local");
        // The folder remembered is the recording file's folder, /data/passes from
        // /data/passes/pass-7.kss.
        dialog.findChild<QLineEdit*>("RecordingFile")->setText("/data/passes/pass-7.kss");
        dialog.Choices().Save(settings);
        // Written to disk so that a second QSettings on the same file reads what was saved.
        settings.sync();

        QSettings reread(m_folder.filePath("settings.ini"), QSettings::IniFormat);
        const ConnectionChoices loaded = ConnectionChoices::Load(reread);
        QCOMPARE(loaded.SourceText(), QStringLiteral("serial:/dev/ttyACM0:1200"));
        QCOMPARE(loaded.Host, QStringLiteral("tnc.local"));
        QCOMPARE(loaded.RecordingFolder, QStringLiteral("/data/passes"));
        ConnectDialog next(loaded, QDateTime::currentDateTimeUtc());
        QVERIFY(next.findChild<QRadioButton*>("SerialSource")->isChecked());
        QCOMPARE(next.findChild<QComboBox*>("Baud")->currentText(), QStringLiteral("1200"));
        // tnc.local matches no preset, so the reopened dialog shows "Other host and port".
        QCOMPARE(next.findChild<QComboBox*>("Preset")->currentText(),
                 QStringLiteral("Other host and port"));
    }

    void dialogChecksTheForwarding_data() {
        // In the "no forwarding" row the station "a/b" is not checked at all because no address or
        // NORAD ID is given.
        QTest::addColumn<QStringList>("fields");  // address, NORAD ID, station, place
        QTest::addColumn<bool>("usable");
        const QString url = "https://db.satnogs.org/api/telemetry/";
        QTest::newRow("no forwarding") << QStringList{"", "", "a/b", "x"} << true;
        QTest::newRow("complete") << QStringList{url, "99999", "OE1XYZ", "49.7,-8.9"} << true;
        QTest::newRow("station with a slash")
            << QStringList{url, "99999", "OE1/XYZ", "49.7,-8.9"} << false;
        QTest::newRow("latitude beyond 90") << QStringList{url, "99999", "OE1", "91,8"} << false;
        QTest::newRow("no NORAD ID") << QStringList{url, "", "OE1", "49.7,8.9"} << false;
        QTest::newRow("not an address") << QStringList{"db", "1", "OE1", "49.7,8.9"} << false;
    }
    void dialogChecksTheForwarding() {
        QFETCH(QStringList, fields);
        QFETCH(bool, usable);
        ConnectDialog dialog(ConnectionChoices{}, QDateTime::currentDateTimeUtc());
        // The names follow the columns' order: address, NORAD ID, station, place.
        const char* names[] = {"SidsUrl", "NoradId", "Station", "Locator"};
        for (int i = 0; i < 4; ++i)
            dialog.findChild<QLineEdit*>(names[i])->setText(fields[i]);
        auto* buttons = dialog.findChild<QDialogButtonBox*>();
        QCOMPARE(buttons->button(QDialogButtonBox::Ok)->isEnabled(), usable);

        // The fields are remembered as given.
        QSettings settings(m_folder.filePath("sids.ini"), QSettings::IniFormat);
        // Choices are saved even when Connect is disabled, and each field comes back exactly as
        // typed.
        dialog.Choices().Save(settings);
        const ConnectionChoices loaded = ConnectionChoices::Load(settings);
        QCOMPARE((QStringList{loaded.Sids.Url, loaded.Sids.NoradId, loaded.Sids.Station,
                              loaded.Sids.Locator}),
                 fields);
        QCOMPARE(dialog.Request().Sids.Station, fields[2]);
    }

    // Each frame of a session goes to the SiDS server, and the status line counts them.
    void sessionForwardsEachFrame() {
        const QByteArray stateHome = qgetenv("XDG_STATE_HOME");
        // The state folder is pointed into the test's temporary folder for the session and set
        // back at the end.
        qputenv("XDG_STATE_HOME", m_folder.filePath("state").toUtf8());
        orvella::test::FakeInfluxServer server;
        // One 201 answer for each of the five frames sent below.
        server.Script.assign(5, orvella::test::FakeInfluxServer::Answer(201));
        // The connector's answer gives the test TNC as source, the recording file and the SiDS
        // settings: the fake server's address with its port, NORAD ID 99999, station OE1XYZ and
        // the place.
        m_window->Connector.Answers = {
            {m_tnc->Source(),
             m_folder.filePath("forwarded.kss"),
             {QStringLiteral("http://127.0.0.1:%1/api/telemetry/").arg(server.Port()), "99999",
              "OE1XYZ", "49.73145,-8.95564"}}};
        m_window->Action("MnuConnectTNC")->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(m_tnc->Connected(), 1, ArrivalTimeoutMs);
        SendPieces(0, 5);
        QTRY_COMPARE_WITH_TIMEOUT(server.Requests.size(), 5, ArrivalTimeoutMs);
        QTRY_VERIFY(m_window->Text("Text4").contains("5 forwarded to SiDS, 0 waiting"));
        // The body is parsed as URL-encoded form data. Worked: latitude 49.73145 becomes
        // "49.73145N", and longitude −8.95564 becomes "8.95564W", the sign turned into a
        // hemisphere letter.
        const QUrlQuery form(QString::fromLatin1(server.Requests[0].Body));
        QCOMPARE(form.queryItemValue("source"), QStringLiteral("OE1XYZ"));
        QCOMPARE(form.queryItemValue("latitude"), QStringLiteral("49.73145N"));
        QCOMPARE(form.queryItemValue("longitude"), QStringLiteral("8.95564W"));
        m_window->Action("MnuDisconnectTNC")->trigger();
        qputenv("XDG_STATE_HOME", stateHome);
    }

    // The window's own settings keep what the dialog saved, from one start to the next.
    void choicesPersist() {
        ConnectionChoices chosen;
        // Only the port and folder are set; the host keeps its default, so the source reads back
        // as tcp:localhost:8100.
        chosen.Port = 8100;
        chosen.RecordingFolder = m_folder.path();
        {
            const std::unique_ptr<QSettings> settings = orvella::ui::ConnectionSettings();
            // Cleared first so choices left by an earlier run cannot mask what is saved now.
            settings->clear();
            chosen.Save(*settings);
            settings->sync();
            // The status is read after sync, so a file that could not be written shows up here.
            QCOMPARE(settings->status(), QSettings::NoError);
        }
        const std::unique_ptr<QSettings> settings = orvella::ui::ConnectionSettings();
        const ConnectionChoices loaded = ConnectionChoices::Load(*settings);
        QCOMPARE(loaded.SourceText(), QStringLiteral("tcp:localhost:8100"));
        QCOMPARE(loaded.RecordingFolder, m_folder.path());
        // Cleared again so later tests and runs start from the defaults.
        settings->clear();
    }

    // One settings folder, "orvella", whatever the case; the dialog's choices that an earlier
    // version kept in "Orvella" are still read, and that file is left as it was.
    void oneSettingsFolder() {
        const QString config = m_folder.filePath("config");
        // Native user-scope settings go to the temporary folder for the rest of this run.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config);
        {
            // The scope ends the QSettings object, which writes the earlier file before its bytes
            // are read.
            QSettings earlier(config + "/Orvella/orvella.conf", QSettings::IniFormat);
            earlier.setValue("LiveConnection/Host", "earlier.host");
            earlier.setValue("LiveConnection/Port", 8100);
        }
        const QByteArray earlierBytes = ReadAll(config + "/Orvella/orvella.conf");
        QVERIFY(!earlierBytes.isEmpty());
        {
            const std::unique_ptr<QSettings> settings = orvella::ui::ConnectionSettings();
            // The connection choices open the lower-case folder, and the preferences open the same
            // file.
            QCOMPARE(settings->fileName(), config + "/orvella/orvella.conf");
            QCOMPARE(orvella::ui::OpenPreferences({})->fileName(), settings->fileName());
            ConnectionChoices loaded = ConnectionChoices::Load(*settings);
            // Host and port come from the earlier file's values.
            QCOMPARE(loaded.SourceText(), QStringLiteral("tcp:earlier.host:8100"));
            loaded.Port = 8001;
            // Saved to the lower-case file; the reopened settings below read 8001, while the
            // earlier file stays byte for byte as it was.
            loaded.Save(*settings);
        }
        const std::unique_ptr<QSettings> again = orvella::ui::ConnectionSettings();
        QCOMPARE(ConnectionChoices::Load(*again).SourceText(),
                 QStringLiteral("tcp:earlier.host:8001"));
        QCOMPARE(ReadAll(config + "/Orvella/orvella.conf"), earlierBytes);
    }

    // A whole session: a new run named after the recording, frames a few at a time while the
    // user follows, scrolls back and returns, then Disconnect and the recording read again.
    void sessionFollowsStaysAndRecords() {
        // A file is loaded first so there is an earlier run for the session to replace.
        m_window->Window->OpenFiles({SamplePath("orvella-pass.kss")});
        QCOMPARE(m_window->State->Store.FrameCount(), SampleFrames);
        // The folders "new/folder" do not exist yet; reading the recording back at the end shows
        // the session created them.
        const QString recording = m_folder.filePath("new/folder/live.kss");
        Connect(recording);

        // The earlier run is gone; files cannot be opened meanwhile.
        QCOMPARE(m_window->State->Store.FrameCount(), 0);
        QCOMPARE(QString::fromStdString(m_window->State->CurrentInputPath), recording);
        QCOMPARE(m_window->Find<QListWidget>("List3")->item(0)->text(), recording);
        QVERIFY(!m_window->Find<QScrollBar>("HScroll1")->isEnabled());
        QCOMPARE(m_window->Find<orvella::ui::ChartAdapter>("MSChart1")->RowCount(), 0);
        for (const char* command : {"MnuOpenKISSFile", "MenuFileOpen", "MnuConnectTNC"})
            QVERIFY2(!m_window->Action(command)->isEnabled(), command);
        QVERIFY(m_window->Action("MnuDisconnectTNC")->isEnabled());
        QVERIFY(!m_window->Window->acceptDrops());
        QTRY_COMPARE_WITH_TIMEOUT(m_tnc->Connected(), 1, ArrivalTimeoutMs);
        QTRY_VERIFY(m_window->Text("Text4").contains(": connected; no frames received yet"));
        // Opening a file during the session is ignored: the store stays empty.
        m_window->Window->OpenFiles({SamplePath("orvella-pass.kss")});
        QCOMPARE(m_window->State->Store.FrameCount(), 0);

        SendPieces(0, 10);
        ExpectShown(10, 10);
        QCOMPARE(m_window->Window->SelectedParameter(), orvella::model::KissDefaultParameter);
        QVERIFY(m_window->Text("Text4").contains(": connected; 10 frames received, the last "));

        auto* bar = m_window->Find<QScrollBar>("HScroll1");
        // Scrolling back to slot 4 leaves the newest frame, so the browser stops following.
        bar->setValue(4);
        const QStringList fourth = CellTexts(*m_window);
        SendPieces(10, 20);
        // 20 frames stored, the browser still on slot 4, and every cell's text unchanged.
        ExpectShown(20, 4);
        QCOMPARE(CellTexts(*m_window), fourth);

        // Back at the newest frame, the browser follows again. The pressure profile, left
        // undrawn while its page was hidden, is drawn for the shown frame when the page comes up:
        // the newest type-0 frame, whose pressures differ from those of the frames before it.
        const Reread sample = ReadCapture(SamplePath("orvella-pass.kss"));
        // The sample is read independently to learn which slot holds the last type-0 frame; it
        // must be beyond 21 so that frames still arrive after the browser returns to slot 20.
        const int lastType0 = LastType0Slot(sample.State->Store);
        QVERIFY(lastType0 > 21);
        // Slot 20 is the newest of 20 frames, so moving there makes the browser follow again.
        bar->setValue(20);
        // Pieces are numbered from 0 and slots from 1, so sending pieces 20 up to lastType0 − 1
        // makes slot lastType0 the newest frame.
        SendPieces(20, static_cast<std::size_t>(lastType0));
        ExpectShown(lastType0, lastType0);
        // The page holding List1 is brought up so the pressure profile is drawn for the shown
        // frame, which is then compared with the lines built from the stored slot.
        m_window->Window->ShowTab(5);
        QCOMPARE(Lines(*m_window->Find<QListWidget>("List1")),
                 PressureLines(m_window->State->Store.Slot(lastType0)));
        QVERIFY(PressureLines(m_window->State->Store.Slot(lastType0)) !=
                PressureLines(m_window->State->Store.Slot(20)));
        m_window->Window->ShowTab(0);

        SendPieces(static_cast<std::size_t>(lastType0), SampleFrames);
        ExpectShown(SampleFrames, SampleFrames);

        // The store built from the live frames equals the one the file reader builds from the same
        // capture.
        QVERIFY(SameFrames(m_window->State->Store, sample.State->Store, SampleFrames));

        m_window->Action("MnuDisconnectTNC")->trigger();
        QVERIFY(!m_window->Window->Live().Active());
        QTRY_COMPARE(m_tnc->Connected(), 0);
        for (const char* command : {"MnuOpenKISSFile", "MenuFileOpen", "MnuConnectTNC"})
            QVERIFY2(m_window->Action(command)->isEnabled(), command);
        QVERIFY(!m_window->Action("MnuDisconnectTNC")->isEnabled());
        // After disconnecting, the status keeps the total and the browser sits on the last frame.
        QVERIFY(m_window->Text("Text4").endsWith(QStringLiteral("; 368 frames received")));
        QCOMPARE(m_window->Text("Text2"), QStringLiteral("#368 / 368"));

        const Reread recorded = ReadCapture(recording);
        QVERIFY(recorded.Ok);
        QVERIFY(SameFrames(m_window->State->Store, recorded.State->Store, SampleFrames));

        // The recording is the run's input file: exports are named after it.
        m_window->Action("WriteCSVFile")->trigger();
        QVERIFY(QFile::exists(m_folder.filePath("new/folder/live.csv")));
    }

    // While the browser follows, every update shows the newest frame in each per-frame element:
    // its time beside the status, the chart's cursor, the elapsed time; so does the end.
    void followingShowsTheNewestFrameEverywhere() {
        // The batches make the newest slot 1, 2, 5, 12, 13 and then 33, each checked everywhere
        // after it arrives.
        Connect(m_folder.filePath("follow.kss"));
        QTRY_COMPARE_WITH_TIMEOUT(m_tnc->Connected(), 1, ArrivalTimeoutMs);
        std::size_t sent = 0;
        for (const std::size_t batch : {1, 1, 3, 7, 1, 20}) {
            SendPieces(sent, sent + batch);
            sent += batch;
            const int newest = static_cast<int>(sent);
            ExpectShown(newest, newest);
            ExpectFrameShownEverywhere(newest);
        }
        m_window->Action("MnuDisconnectTNC")->trigger();
        // After the session ends the elements still show the newest frame, and moving the scroll
        // bar to 2 moves all of them.
        ExpectFrameShownEverywhere(static_cast<int>(sent));
        m_window->Find<QScrollBar>("HScroll1")->setValue(2);
        ExpectFrameShownEverywhere(2);
    }

    // The chart zoomed into the newest frames while the browser follows them: the view keeps
    // its width and moves along; once the user looks at an earlier frame it stays.
    void zoomedChartSlidesWhileFollowing() {
        Connect(m_folder.filePath("slide.kss"));
        QTRY_COMPARE_WITH_TIMEOUT(m_tnc->Connected(), 1, ArrivalTimeoutMs);
        SendPieces(0, 100);
        ExpectShown(100, 100);
        auto* chart = m_window->Find<orvella::ui::ChartAdapter>("MSChart1");
        // Rendered first so the plot has laid out its axis rect before the wheel position is taken
        // from it.
        chart->RenderToImage();
        auto* plot = chart->findChild<QCustomPlot*>();
        // Two pixels inside the right edge of the axis rect, halfway down, so the zoom centres on
        // the newest frames.
        const QPointF right(plot->axisRect()->rect().right() - 2, plot->height() / 2);
        // Six notches of 120 each, the usual step of a mouse wheel, rolled away from the user; the
        // range afterwards must be under 60 keys wide.
        QWheelEvent wheel(right, plot->mapToGlobal(right), QPoint(), QPoint(0, 6 * 120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(plot, &wheel);
        const auto [lower, upper] = orvella::ui::ChartReadBack::KeyRange(*chart);
        QVERIFY(upper - lower < 60);

        SendPieces(100, 200);
        ExpectShown(200, 200);
        chart->RenderToImage();
        const auto [slidLower, slidUpper] = orvella::ui::ChartReadBack::KeyRange(*chart);
        // With 200 frames the upper edge is 200.5 and the width is the same as after the zoom, so
        // the view moved along with the data.
        QCOMPARE(slidUpper, 200.5);
        QVERIFY(qFuzzyCompare(slidUpper - slidLower, upper - lower));

        // Looking at slot 150 stops following; 50 more frames then leave the range exactly as it
        // was.
        m_window->Find<QScrollBar>("HScroll1")->setValue(150);
        SendPieces(200, 250);
        ExpectShown(250, 150);
        chart->RenderToImage();
        QCOMPARE(orvella::ui::ChartReadBack::KeyRange(*chart), std::pair(slidLower, slidUpper));
    }

    // Frames arriving as fast as a replay sends them are all stored, but the screen is updated
    // at most 20 times a second and ends on the newest frame.
    void screenUpdatesAreCoalesced() {
        Connect(m_folder.filePath("replay.kss"));
        QTRY_COMPARE_WITH_TIMEOUT(m_tnc->Connected(), 1, ArrivalTimeoutMs);
        // Started before the sending, and read after the last update, so the time allowed includes
        // the whole replay.
        QElapsedTimer clock;
        clock.start();
        std::size_t next = 0;
        QTimer sender;
        // One piece every 2 ms, about as fast as a replay; next is captured by reference and stops
        // growing at the last piece.
        connect(&sender, &QTimer::timeout, this, [&] {
            if (next < m_pieces.size())
                m_tnc->Send(m_pieces[next++]);
        });
        sender.start(2);
        QTRY_COMPARE_WITH_TIMEOUT(m_window->State->Store.FrameCount(), SampleFrames,
                                  ArrivalTimeoutMs);
        QTRY_COMPARE(m_window->Text("Text2"), QStringLiteral("#368 / 368"));
        const qint64 updates = m_window->Window->Live().ScreenUpdates();
        // Worked: at 20 updates a second the interval is 50 ms, so 1000 ms elapsed would allow
        // 1000 / 50 + 1 = 21 updates, the extra one for the final update that shows the newest
        // frame.
        const qint64 allowed = clock.elapsed() / orvella::ui::LiveSession::ScreenIntervalMs + 1;
        QVERIFY2(
            updates <= allowed,
            qPrintable(QStringLiteral("%1 updates in %2 ms").arg(updates).arg(clock.elapsed())));
        QCOMPARE(m_window->Find<orvella::ui::ChartAdapter>("MSChart1")->RowCount(), SampleFrames);
    }

    void fullStoreRecordsOnWithoutShowing() {
        const QString recording = m_folder.filePath("long-pass.kss");
        Connect(recording);
        QTRY_COMPARE_WITH_TIMEOUT(m_tnc->Connected(), 1, ArrivalTimeoutMs);
        // The whole capture at once, as fast as loopback carries it: the window's event loop
        // keeps turning meanwhile, so a click would be answered.
        EventLoopGaps gaps;
        // All 10007 frames in a single send, seven beyond the capacity.
        m_tnc->Send(KissCapture(orvella::model::FrameCapacity + 7));
        QTRY_VERIFY_WITH_TIMEOUT(
            m_window->Text("Text4").contains("; 10007 frames received, the last "),
            ArrivalTimeoutMs);
        qInfo("longest pause of the event loop during the flood: %lld ms", gaps.Longest());
        // The flood must never keep the event loop away for longer than the limit, so the window
        // stays responsive while the frames are stored.
        QVERIFY(gaps.Longest() < ResponsiveMs);
        QVERIFY(m_window->Text("Text4").endsWith(
            "; store full: new frames are recorded but not shown"));
        // The store holds exactly the capacity; the seven extra frames are counted and recorded
        // but not stored.
        QCOMPARE(m_window->State->Store.FrameCount(), orvella::model::FrameCapacity);
        QTRY_COMPARE(m_window->Text("Text2"), QStringLiteral("#10000 / 10000"));
        // In full: the counter's box holds the text of a full store.
        const auto* counter = m_window->Find<QLineEdit>("Text2");
        // Pixels allowed for the line edit's frame and margins around the text.
        constexpr int FrameAndMargins = 8;
        QVERIFY(counter->fontMetrics().horizontalAdvance(counter->text()) + FrameAndMargins <=
                counter->width());

        // Ended directly on the session so that the recording is closed before it is read back.
        m_window->Window->Live().Disconnect();
        const Reread recorded = ReadCapture(recording);
        QCOMPARE(recorded.State->Store.FrameCount(), orvella::model::FrameCapacity);
        // The reader's store has the same capacity, so it drops the seven frames beyond it, which
        // proves all 10007 were recorded.
        QCOMPARE(recorded.Dropped, 7);
    }

    // An export's message is not overwritten by the next frame or tick of the clock at once;
    // the session's status comes back a few seconds later.
    void otherMessagesStayAWhile() {
        Connect(m_folder.filePath("held.kss"));
        QTRY_COMPARE_WITH_TIMEOUT(m_tnc->Connected(), 1, ArrivalTimeoutMs);
        SendPieces(0, 2);
        ExpectShown(2, 2);
        m_window->Action("WriteCSVFile")->trigger();
        // held.kss gives held.csv, and the export's message replaces the status.
        const QString written = m_folder.filePath("held.csv") + " has been written";
        QCOMPARE(m_window->Text("Text4"), written);
        SendPieces(2, 4);
        ExpectShown(4, 4);
        // One and a half clock intervals plus two frames do not displace the message.
        QTest::qWait(orvella::ui::LiveSession::ClockIntervalMs * 3 / 2);
        QCOMPARE(m_window->Text("Text4"), written);
        // The session's status returns no later than the hold time plus three seconds of slack.
        QTRY_VERIFY_WITH_TIMEOUT(
            m_window->Text("Text4").contains(": connected; 4 frames received, the last "),
            orvella::ui::LiveSession::ForeignTextHoldMs + 3000);
    }

    void closingTheWindowEndsTheSession() {
        const QString recording = m_folder.filePath("closed.kss");
        Connect(recording);
        QTRY_COMPARE_WITH_TIMEOUT(m_tnc->Connected(), 1, ArrivalTimeoutMs);
        SendPieces(0, 5);
        QTRY_COMPARE_WITH_TIMEOUT(m_window->State->Store.FrameCount(), 5, ArrivalTimeoutMs);
        // Closing the window ends the session at once, before the TNC sees the connection drop.
        m_window->Window->close();
        QVERIFY(!m_window->Window->Live().Active());
        QTRY_COMPARE(m_tnc->Connected(), 0);
        // The recording closed with the window holds the five frames shown.
        QVERIFY(SameFrames(m_window->State->Store, ReadCapture(recording).State->Store, 5));
    }

    void sourceThatCannotBeUsed() {
        m_window->Window->OpenFiles({SamplePath("orvella-pass.kss")});
        // "tcp:localhost" has no port, so the source is rejected before anything changes.
        Connect(m_folder.filePath("never.kss"), "tcp:localhost");
        QVERIFY(!m_window->Window->Live().Active());
        QVERIFY(m_window->Text("Text4").startsWith("tcp:localhost cannot be used: "));
        // The earlier run is kept and no recording file is created, so the source is checked
        // before the store is cleared.
        QCOMPARE(m_window->State->Store.FrameCount(), SampleFrames);
        QVERIFY(m_window->Action("MnuOpenKISSFile")->isEnabled());
        QVERIFY(!QFile::exists(m_folder.filePath("never.kss")));
    }

    // Nothing listens: the state says so, and the window keeps trying.
    void refusedConnectionIsShown() {
        const quint16 port = m_tnc->Port();
        // The old TNC is destroyed, leaving its port with nothing listening on it.
        m_tnc = std::make_unique<TestTnc>();
        Connect(m_folder.filePath("refused.kss"), QStringLiteral("tcp:127.0.0.1:%1").arg(port));
        // The session keeps trying and says when it will retry next.
        QTRY_VERIFY_WITH_TIMEOUT(m_window->Text("Text4").contains("retrying in"), ArrivalTimeoutMs);
        QVERIFY(m_window->Window->Live().Active());
        // A session that never received a frame leaves no recording behind.
        m_window->Window->Live().Disconnect();
        QVERIFY(!QFile::exists(m_folder.filePath("refused.kss")));
    }

    // LIVE while the browser follows the newest frame; PAUSED with the frames that arrived since
    // once the user looks back; Go Live (the button, the menu's Ctrl+End, or End) follows again.
    void liveOrPaused() {
        Connect(m_folder.filePath("paused.kss"));
        QTRY_COMPARE_WITH_TIMEOUT(m_tnc->Connected(), 1, ArrivalTimeoutMs);
        SendPieces(0, 5);
        ExpectShown(5, 5);
        // The follow label's text is read afresh each time the lambda is called.
        const auto follow = [this] { return m_window->Find<QLabel>("FollowState")->text(); };
        QTRY_COMPARE(follow(), QStringLiteral("LIVE"));
        // isVisibleTo the window checks the button against the window's own visibility, which
        // works whether or not the window is on screen.
        QVERIFY(!m_window->Find<QPushButton>("GoLive")->isVisibleTo(m_window->Window.get()));

        m_window->Find<QScrollBar>("HScroll1")->setValue(2);
        // Checked at once, not polled: looking back pauses without waiting for the next update,
        // and no frames have arrived since.
        QCOMPARE(follow(), QStringLiteral("PAUSED +0"));
        SendPieces(5, 8);
        ExpectShown(8, 2);
        // Three frames arrived while paused, counted in the label.
        QTRY_COMPARE(follow(), QStringLiteral("PAUSED +3"));
        auto* goLive = m_window->Find<QPushButton>("GoLive");
        QVERIFY(goLive->isVisibleTo(m_window->Window.get()));
        goLive->click();
        // Go Live moves the browser to the newest frame at once.
        ExpectShown(8, 8);
        QCOMPARE(follow(), QStringLiteral("LIVE"));
        SendPieces(8, 9);
        ExpectShown(9, 9);

        m_window->Find<QScrollBar>("HScroll1")->setValue(1);
        QCOMPARE(follow(), QStringLiteral("PAUSED +0"));
        QCOMPARE(m_window->Action("MnuGoLive")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_End));
        // The key press has to reach the window through focus, so the window is shown and made
        // active first.
        m_window->Window->show();
        m_window->Window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window->Window.get()));
        // From a value's cell, where the keys browse the frames.
        QWidget* cell = m_window->Find("Text1(0)");
        cell->setFocus();
        // Ctrl+End in a value cell, where keys browse frames, follows the newest frame again.
        QTest::keyClick(cell, Qt::Key_End, Qt::ControlModifier);
        ExpectShown(9, 9);
        QCOMPARE(follow(), QStringLiteral("LIVE"));

        m_window->Action("MnuDisconnectTNC")->trigger();
        // After the session ends the follow label is hidden and Go Live is disabled.
        QVERIFY(!m_window->Find<QLabel>("FollowState")->isVisibleTo(m_window->Window.get()));
        QVERIFY(!m_window->Action("MnuGoLive")->isEnabled());
    }

    // The countdown to the next retry is shown; Reconnect Now tries at once and starts the
    // pauses again from 1 s, so a TNC started meanwhile is taken without waiting out the pause.
    void reconnectNow() {
        // The old TNC is destroyed so nothing listens on its port until Listen is called with it
        // again.
        const quint16 port = m_tnc->Port();
        m_tnc = std::make_unique<TestTnc>();
        Connect(m_folder.filePath("later.kss"), QStringLiteral("tcp:127.0.0.1:%1").arg(port));
        const auto state = [this] { return m_window->Find<QLabel>("ConnectionState")->text(); };
        // Refused at 0 s, 1 s and 3 s: the next retry waits 4 s, counted down.
        QTRY_VERIFY_WITH_TIMEOUT(state() == "refused, retrying in 4 s", ArrivalTimeoutMs);
        // The countdown goes down while the button is shown.
        QTRY_VERIFY_WITH_TIMEOUT(state() == "refused, retrying in 2 s", ArrivalTimeoutMs);
        QVERIFY(m_window->Find<QPushButton>("ReconnectNow")->isVisibleTo(m_window->Window.get()));
        // Trying at once is refused again and the pause starts over from 1 s.
        m_window->Find<QPushButton>("ReconnectNow")->click();
        QTRY_COMPARE(state(), QStringLiteral("refused, retrying in 1 s"));

        // The File menu's actions are refreshed when it is about to show, so the signal is emitted
        // to bring Reconnect Now's state up to date.
        emit m_window->Find<QMenu>("MnuFile")->aboutToShow();
        QVERIFY(m_window->Action("MnuReconnectNow")->isEnabled());
        m_window->Find<QPushButton>("ReconnectNow")->click();
        // The TNC listens only after the click that reset the pause, so the menu action's
        // immediate try is what finds it.
        QVERIFY(m_tnc->Listen(port));
        m_window->Action("MnuReconnectNow")->trigger();
        QElapsedTimer waited;
        waited.start();
        QTRY_COMPARE_WITH_TIMEOUT(m_tnc->Connected(), 1, ArrivalTimeoutMs);
        QTRY_COMPARE(state(), QStringLiteral("connected"));
        // Under 900 ms is less than the 1 s pause that was scheduled, so the connection came from
        // the immediate try, not from a timed retry.
        QVERIFY2(waited.elapsed() < 900, qPrintable(QString::number(waited.elapsed())));
        QVERIFY(!m_window->Find<QPushButton>("ReconnectNow")->isVisibleTo(m_window->Window.get()));
        emit m_window->Find<QMenu>("MnuFile")->aboutToShow();
        QVERIFY(!m_window->Action("MnuReconnectNow")->isEnabled());
    }

    // A host name that does not resolve is said plainly, naming the host; retries go on.
    void unknownHostIsSaid() {
        // Names in the .invalid domain never resolve.
        Connect(m_folder.filePath("unknown.kss"), "tcp:no-such-tnc.invalid:8001");
        QTRY_VERIFY_WITH_TIMEOUT(m_window->Find<QLabel>("ConnectionState")
                                     ->text()
                                     .startsWith("host not found, retrying in"),
                                 ArrivalTimeoutMs);
        // The full status keeps the host's name, which the short field drops.
        QVERIFY2(m_window->Text("Text4").contains(
                     "cannot connect: host no-such-tnc.invalid not found, retrying in"),
                 qPrintable(m_window->Text("Text4")));
        QVERIFY(m_window->Window->Live().Active());
    }

    // A serial TNC: frames arrive through the device; when it goes away (a USB TNC unplugged)
    // the session ends by itself, with the frames kept and the reason shown.
    void serialTncThatGoesAway() {
        // A device path that does not exist fails at once: no session, and Connect stays
        // available.
        Connect(m_folder.filePath("never.kss"), "serial:" + m_folder.filePath("no-tnc"));
        QVERIFY(!m_window->Window->Live().Active());
        QVERIFY2(m_window->Text("Text4").contains(": cannot open "),
                 qPrintable(m_window->Text("Text4")));
        QVERIFY(m_window->Action("MnuConnectTNC")->isEnabled());

        int master = -1;
        int slave = -1;
        char device[256] = {};
        // A pseudo-terminal pair: the session opens the slave side by its name, and the test
        // writes frames into the master side.
        QVERIFY(::openpty(&master, &slave, device, nullptr, nullptr) == 0);
        // The test's own descriptor for the slave is closed after Connect, since the session opens
        // the device itself by name.
        Connect(m_folder.filePath("serial.kss"), QStringLiteral("serial:%1:9600").arg(device));
        ::close(slave);
        QVERIFY(m_window->Window->Live().Active());
        QByteArray bytes;
        for (std::size_t piece = 0; piece < 3; ++piece)
            bytes += m_pieces[piece];
        // Three pieces in one write; all their bytes must go through.
        QCOMPARE(::write(master, bytes.constData(), static_cast<std::size_t>(bytes.size())),
                 static_cast<ssize_t>(bytes.size()));
        ExpectShown(3, 3);
        ::close(master);
        // Closing the master side ends the device for the session, which ends by itself without
        // Disconnect.
        QTRY_VERIFY_WITH_TIMEOUT(!m_window->Window->Live().Active(), ArrivalTimeoutMs);
        QVERIFY2(m_window->Text("Text4").contains(": connection lost: "),
                 qPrintable(m_window->Text("Text4")));
        // The reason is shown and the frames received so far are kept and matched by the
        // recording.
        QVERIFY(m_window->Text("Text4").endsWith("; 3 frames received"));
        QVERIFY(m_window->Action("MnuOpenKISSFile")->isEnabled());
        QVERIFY(!m_window->Action("MnuDisconnectTNC")->isEnabled());
        QCOMPARE(m_window->Text("Text2"), QStringLiteral("#3 / 3"));
        QVERIFY(SameFrames(m_window->State->Store,
                           ReadCapture(m_folder.filePath("serial.kss")).State->Store, 3));
    }

    // Reception goes on when the recording cannot be written; the user is told at once.
    void recordingThatCannotBeWritten() {
        // No folder can be created under /proc, so the recording cannot be opened.
        Connect("/proc/orvella-no-such-folder/pass.kss");
        QTRY_VERIFY(RecordingFailedBox() != nullptr);
        // The box names the path exactly once.
        QCOMPARE(RecordingFailedBox()->text().count("/proc/orvella-no-such-folder/pass.kss"), 1);
        QTRY_COMPARE_WITH_TIMEOUT(m_tnc->Connected(), 1, ArrivalTimeoutMs);
        // Reception goes on without a recording: the frames are still stored, and the status says
        // it is not recording.
        SendPieces(0, 3);
        QTRY_COMPARE_WITH_TIMEOUT(m_window->State->Store.FrameCount(), 3, ArrivalTimeoutMs);
        QTRY_VERIFY(m_window->Text("Text4").contains("; not recording: "));
        // Closed so the box does not stay open into later tests.
        RecordingFailedBox()->close();
    }

    // The session's time stamps stay its own: a KISS file opened after it gives its frames before
    // the first record the time the files left (none here), not the session's last time.
    // Disconnect, Exit and closing the window ask before they end a session; No keeps it.
    void endingASessionAsksFirst() {
        // Shown so that a refused close can be seen to leave the window visible.
        m_window->Window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window->Window.get()));
        Connect(m_folder.filePath("asked.kss"));
        QTRY_COMPARE_WITH_TIMEOUT(m_tnc->Connected(), 1, ArrivalTimeoutMs);
        // Each question is answered No from here on.
        m_window->Connector.EndConfirmed = false;
        m_window->Action("MnuDisconnectTNC")->trigger();
        m_window->Action("MenuFileExit")->trigger();
        QVERIFY(!m_window->Window->close());
        // Disconnect, Exit and closing the window each asked once, three questions in all, and the
        // session kept running.
        QCOMPARE(m_window->Connector.EndQuestions, 3);
        QVERIFY(m_window->Window->Live().Active());
        QVERIFY(m_window->Window->isVisible());
        m_window->Connector.EndConfirmed = true;
        m_window->Action("MnuDisconnectTNC")->trigger();
        QVERIFY(!m_window->Window->Live().Active());
        // With Yes, one more question and the session ends.
        QCOMPARE(m_window->Connector.EndQuestions, 4);
    }

    // A new session keeps the parameter chosen before it.
    void connectKeepsTheChosenParameter() {
        m_window->Window->OpenFiles({SamplePath("orvella-pass.kss")});
        // Clicked with the mouse so the choice is made as the user makes it.
        QTest::mouseClick(m_window->Find<QRadioButton>("Option1(46)"), Qt::LeftButton);
        QCOMPARE(m_window->Window->SelectedParameter(), 46);
        Connect(m_folder.filePath("kept.kss"));
        QTRY_COMPARE_WITH_TIMEOUT(m_tnc->Connected(), 1, ArrivalTimeoutMs);
        SendPieces(0, 2);
        ExpectShown(2, 2);
        QCOMPARE(m_window->Window->SelectedParameter(), 46);
    }

    // A session that has received nothing yet shows nothing of the file before it.
    void sessionWithoutFramesShowsNoEarlierFrame() {
        m_window->Window->OpenFiles({SamplePath("orvella-pass.kss")});
        // The earlier file shows a frame time before the session starts.
        QVERIFY(!m_window->Find<QLabel>("FrameTime")->text().isEmpty());
        Connect(m_folder.filePath("quiet.kss"));
        QTRY_COMPARE_WITH_TIMEOUT(m_tnc->Connected(), 1, ArrivalTimeoutMs);
        // Once connected with no frames, neither the time nor the counter shows anything of the
        // earlier file.
        QCOMPARE(m_window->Find<QLabel>("FrameTime")->text(), QString());
        QCOMPARE(m_window->Text("Text2"), QStringLiteral("no frames"));
    }
    void fileAfterASessionKeepsTheFilesTimeStamp() {
        Connect(m_folder.filePath("before.kss"));
        QTRY_COMPARE_WITH_TIMEOUT(m_tnc->Connected(), 1, ArrivalTimeoutMs);
        SendPieces(0, 2);
        ExpectShown(2, 2);
        // The session's frames carry time stamps, so an empty one later cannot be their leftover.
        QVERIFY(!m_window->State->Store.Slot(2).Timestamp.empty());
        m_window->Window->Live().Disconnect();
        const QString file = m_folder.filePath("without-records.kss");
        // A capture of three frames without the records that give time stamps.
        QVERIFY(orvella::test::WriteBytes(file, KissCapture(3)));
        m_window->Window->OpenFiles({file});
        QCOMPARE(m_window->State->Store.FrameCount(), 3);
        // The first frame of the file has no time stamp, rather than one taken from the session's
        // last frame.
        QCOMPARE(m_window->State->Store.Slot(1).Timestamp, std::string());
    }

    // A TNC that stops sending: after the threshold the status line says so in red and the
    // values are drawn stale, until the next frame makes them fresh again.
    void valuesGoStaleWhenFramesStop() {
        // The fourth value of the answer is the stale threshold in seconds, here 1, so 4 s is
        // enough for the values to go stale.
        m_window->Connector.Answers = {{m_tnc->Source(), m_folder.filePath("stale.kss"), {}, 1}};
        m_window->Action("MnuConnectTNC")->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(m_tnc->Connected(), 1, ArrivalTimeoutMs);
        SendPieces(0, 3);
        ExpectShown(3, 3);
        QVERIFY(!m_window->Window->Live().Stale());
        // The colour of a measured cell is taken while fresh, to be compared after the next frame.
        const QColor fresh = CellText(m_window->Find<QLineEdit>(MeasuredCell()));
        QTRY_VERIFY_WITH_TIMEOUT(m_window->Window->Live().Stale(), 4000);
        QTRY_VERIFY(m_window->Text("Text4").startsWith("STALE: no frame for "));
        QVERIFY(m_window->Find<QLabel>("FollowState")->text().startsWith("NO FRAMES "));
        const auto* status = m_window->Find<QLineEdit>("Text4");
        // The status line turns red while stale and goes back to grey once a frame arrives.
        QCOMPARE(CellText(status), QColor(0xC0, 0x00, 0x00));
        QCOMPARE(CellText(m_window->Find<QLineEdit>(MeasuredCell())),
                 orvella::ui::ParameterRows::StaleTextColor);
        QVERIFY(m_window->Find<QLineEdit>(MeasuredCell())->toolTip().contains("stale"));

        SendPieces(3, 4);
        QTRY_VERIFY_WITH_TIMEOUT(!m_window->Window->Live().Stale(), ArrivalTimeoutMs);
        QCOMPARE(CellText(status), QColor(0x80, 0x80, 0x80));
        QCOMPARE(CellText(m_window->Find<QLineEdit>(MeasuredCell())), fresh);
        QVERIFY(!m_window->Text("Text4").contains("STALE"));
        QCOMPARE(m_window->Find<QLabel>("FollowState")->text(), QStringLiteral("LIVE"));
    }

    // A lost connection makes the values stale at once, whatever the threshold.
    void lostConnectionIsStaleAtOnce() {
        // A threshold of an hour, so only the lost connection can make the values stale within 2
        // s.
        m_window->Connector.Answers = {{m_tnc->Source(), m_folder.filePath("lost.kss"), {}, 3600}};
        m_window->Action("MnuConnectTNC")->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(m_tnc->Connected(), 1, ArrivalTimeoutMs);
        SendPieces(0, 2);
        ExpectShown(2, 2);
        // The TNC closes the connection; the session goes on retrying but the values go stale at
        // once.
        m_tnc->DropClients();
        QTRY_VERIFY_WITH_TIMEOUT(m_window->Window->Live().Stale(), 2000);
        QVERIFY2(m_window->Text("Text4").contains("STALE: connection lost"),
                 qPrintable(m_window->Text("Text4")));
        QCOMPARE(m_window->Find<QLabel>("FollowState")->text(), QStringLiteral("CONNECTION LOST"));
        // Ending the session leaves the last values as they are, not stale.
        m_window->Action("MnuDisconnectTNC")->trigger();
        // After Disconnect the values are no longer stale and the status is grey again.
        QVERIFY(!m_window->Window->Live().Stale());
        QCOMPARE(CellText(m_window->Find<QLineEdit>("Text4")), QColor(0x80, 0x80, 0x80));
    }

private:
    // The tests read colours from the palette, where the window sets a cell's text colour.
    static QColor CellText(const QLineEdit* cell) { return cell->palette().color(QPalette::Text); }

    // A cell whose value the shown frame measured (not greyed).
    QString MeasuredCell() const {
        // The first cell whose text is not in the unmeasured colour, so its colour changes when
        // the values go stale; an empty name when every cell is unmeasured.
        for (int index = 0; index < orvella::model::ParameterCount; ++index) {
            const QString name = QStringLiteral("Text1(%1)").arg(index);
            if (CellText(m_window->Find<QLineEdit>(name)) !=
                orvella::ui::ParameterRows::UnmeasuredTextColor)
                return name;
        }
        return {};
    }

    // Only one answer is set, the connector's reply to the next Connect; the forwarding settings
    // are left empty, and without a source the test TNC's own address is used.
    void Connect(const QString& recording, const QString& source = {}) {
        m_window->Connector.Answers = {
            {source.isEmpty() ? m_tnc->Source() : source, recording, {}}};
        m_window->Action("MnuConnectTNC")->trigger();
    }

    // The pieces from first up to end − 1, joined into one send so they arrive together as one
    // burst.
    void SendPieces(std::size_t first, std::size_t end) {
        QByteArray bytes;
        for (std::size_t piece = first; piece < end; ++piece)
            bytes += m_pieces[piece];
        m_tnc->Send(bytes);
    }

    // count frames stored, the browser over all of them at slot shown, the chart as long.
    void ExpectShown(int count, int shown) {
        // Worked: ExpectShown(20, 4) waits for 20 frames, then for the counter "#4 / 20", a scroll
        // bar running to 20 and standing at 4, and a chart of 20 rows.
        QTRY_COMPARE_WITH_TIMEOUT(m_window->State->Store.FrameCount(), count, ArrivalTimeoutMs);
        QTRY_COMPARE(m_window->Text("Text2"), QStringLiteral("#%1 / %2").arg(shown).arg(count));
        const auto* bar = m_window->Find<QScrollBar>("HScroll1");
        QVERIFY(bar->isEnabled());
        QCOMPARE(bar->maximum(), count);
        QCOMPARE(bar->value(), shown);
        QCOMPARE(m_window->Find<orvella::ui::ChartAdapter>("MSChart1")->RowCount(), count);
    }

    // The time beside the status line, the chart's cursor and its label are those of slot.
    void ExpectFrameShownEverywhere(int slot) {
        // The frame must have a time stamp; the label beside the status shows it whole, and the
        // chart's cursor label is part of it.
        const orvella::model::TelemetryFrame& frame = m_window->State->Store.Slot(slot);
        const auto* chart = m_window->Find<orvella::ui::ChartAdapter>("MSChart1");
        QVERIFY(!frame.Timestamp.empty());
        const QString time = m_window->Find<QLabel>("FrameTime")->text();
        QCOMPARE(time, QString::fromStdString(frame.Timestamp));
        QCOMPARE(chart->CursorRow(), slot);
        QVERIFY(!chart->CursorLabel().isEmpty());
        QVERIFY2(time.contains(chart->CursorLabel()), qPrintable(chart->CursorLabel()));
    }

    // One temporary folder for the whole run; tests keep apart by giving their files different
    // names.
    QTemporaryDir m_folder;
    // Built here for the first test and in each cleanup for the next; init makes it listen.
    std::unique_ptr<TestTnc> m_tnc = std::make_unique<TestTnc>();
    // Built in init and destroyed in cleanup, so every test starts from a fresh window.
    std::unique_ptr<WindowUnderTest> m_window;
    // One byte array per frame of the sample, in order; piece i becomes slot i + 1.
    std::vector<QByteArray> m_pieces;
};

// Builds the application object and runs the slots; the moc file included after it supplies the
// meta-object that this Q_OBJECT class needs.
QTEST_MAIN(LiveWindowTest)
#include "live_window_tests.moc"
