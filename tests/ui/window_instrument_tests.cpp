// The window as an operator's instrument during and after a pass: browsing from the keyboard and
// by time, values of the other frame type greyed and left out of the history, the cursor at the
// shown frame, the frame's time stamp, no values left over from an earlier run, values that fit
// their cells, the Tab order and the chart's pictures.

#include <qcustomplot.h>
#include <QCheckBox>
#include <QClipboard>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QRadioButton>
#include <QScrollBar>
#include <QSvgRenderer>
#include <QTabBar>
#include <QTemporaryDir>
#include <QtTest>

#include <numeric>

#include "app/history_series.h"
#include "app/value_format.h"
#include "model/parameter_indices.h"
#include "ui/frame_box.h"
#include "ui/frame_keys.h"
#include "ui/parameter_rows.h"
#include "ui/plots/chart_adapter.h"
#include "ui/plots/pressure_profile.h"
#include "window_test_support.h"

using orvella::test::Lines;
using orvella::test::PressureLines;

using orvella::test::KissCapture;
using orvella::test::SamplePath;
using orvella::test::WindowUnderTest;
using orvella::test::WriteBytes;
using orvella::ui::ChartAdapter;

namespace {

// Frame count of the bundled orvella-pass.kss, also the last slot of the browser.
constexpr int SampleFrames = 368;
constexpr int BatteryVoltage = 46;  // type 0
constexpr int StructureTemp = 160;  // type 1
// The frame type is itself a value, carried by frames of both types.
constexpr int FrameType = 3;        // both

// The series are drawn in shades of blue; axes, labels and the cursor are not.
bool IsSeriesColour(QColor c) {
    // For example, (30, 80, 200) gives 170 and counts as series, while grey (128, 128, 128) gives
    // 0 and does not.
    return c.blue() - c.red() > 40;
}

// Whether column x of image shows the series between rows top and bottom.
bool SeriesInColumn(const QImage& image, int x, int top, int bottom) {
    // Both rows are inclusive; the scan stops at the first matching pixel.
    for (int y = top; y <= bottom; ++y) {
        if (IsSeriesColour(image.pixelColor(x, y)))
            return true;
    }
    return false;
}

bool HasSeriesColour(const QImage& image) {
    // Only every second column is examined, which is enough for a series drawn across the chart.
    for (int x = 0; x < image.width(); x += 2) {
        if (SeriesInColumn(image, x, 0, image.height() - 1))
            return true;
    }
    return false;
}

// Frames of alternating type (type 0 first), every value index set to value.
void LoadAlternating(WindowUnderTest& window, int frames, int index, double value) {
    // Fills the store directly, bypassing file reading. Frame i gets type i % 2, so slot 1 is type
    // 0 and slot 2 type 1. The browser is then told the run has loaded, as opening a file would.
    orvella::model::FrameStore& store = window.State->Store;
    store.BeginRun();
    for (int i = 0; i < frames; ++i) {
        // Minute 10+i stays a valid minute for up to 50 frames; the tests use at most 20.
        auto* frame = store.Append("18.03.2021 10:" + std::to_string(10 + i) + ":00.000 UTC");
        frame->Values[FrameType] = i % 2;
        frame->Values[index] = value;
    }
    window.Window->Browser().OnFileLoaded(index);
}

// A run of count frames of the given types, each type-0 frame with its own pressures and I-V
// curve.
void LoadTypes(WindowUnderTest& window, const int* types, int count) {
    // Each type-0 frame gets values that depend on its position, so a test can tell from the lists
    // which frame's profile and curve are shown.
    orvella::model::FrameStore& store = window.State->Store;
    store.BeginRun();
    for (int i = 0; i < count; ++i) {
        auto* frame = store.Append("18.03.2021 10:" + std::to_string(10 + i) + ":00.000 UTC");
        frame->Values[FrameType] = types[i];
        if (types[i] == 0) {
            frame->Values[orvella::model::ElapsedTimeIndex] = 100 + i;
            for (int k = 0; k < orvella::model::PressureCount; ++k)
                frame->Values[orvella::model::FirstPressureIndex + k] = 10 * (i + 1) + k;
            for (int k = 0; k < orvella::model::IvPointCount; ++k) {
                // Currents fall and voltages rise with k, offset by the frame, e.g. slot 2 gets
                // currents 200, 199 … and voltages 1, 51, 101 ….
                frame->Values[orvella::model::FirstIvCurrentIndex + k] = 100 * (i + 1) - k;
                frame->Values[orvella::model::FirstIvVoltageIndex + k] = 50 * k + i;
            }
        }
    }
    // Loaded the same way as LoadAlternating, with type-1 frames left without pressures and curve
    // points.
    window.Window->Browser().OnFileLoaded(FrameType);
}

}  // namespace

class WindowInstrumentTest : public QObject {
    Q_OBJECT
private slots:
    // The window is shown and exposed, so focus, geometry and painting behave as on screen.
    void init() {
        m_window = std::make_unique<WindowUnderTest>();
        m_window->Window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window->Window.get()));
    }
    void cleanup() { m_window.reset(); }

    void keysBrowseWhereverTheFocusIs_data() {
        // Rows cover a value cell, the frame browser, a selector radio button and the style check
        // box.
        QTest::addColumn<QString>("focus");
        QTest::newRow("value cell") << "Text1(43)";
        QTest::newRow("frame browser") << "HScroll1";
        QTest::newRow("selector button") << "Option1(44)";
        QTest::newRow("style check box") << "Check1";
    }
    void keysBrowseWhereverTheFocusIs() {
        QFETCH(QString, focus);
        m_window->Window->OpenFiles({SamplePath("orvella-pass.kss")});
        auto* bar = m_window->Find<QScrollBar>("HScroll1");
        QWidget* target = m_window->Find(focus);
        target->setFocus();
        // Traced from slot 1: Right 2, PageDown +10 to 12, Left 11, PageUp −10 to 1, Left stays at
        // 1, End 368, Right stays at 368, Home 1.
        const struct {
            Qt::Key Key;
            int Slot;
        } steps[] = {{Qt::Key_Right, 2},
                     {Qt::Key_PageDown, 12},
                     {Qt::Key_Left, 11},
                     {Qt::Key_PageUp, 1},
                     {Qt::Key_Left, 1},
                     {Qt::Key_End, SampleFrames},
                     {Qt::Key_Right, SampleFrames},
                     {Qt::Key_Home, 1}};
        for (const auto& step : steps) {
            QTest::keyClick(target, step.Key);
            QCOMPARE(bar->value(), step.Slot);
            // After each key the counter reads "#slot / total".
            QCOMPARE(m_window->Text("Text2"),
                     QStringLiteral("#%1 / %2").arg(step.Slot).arg(SampleFrames));
        }
    }

    void keysTypeInsideAnEditableField() {
        m_window->Window->OpenFiles({SamplePath("orvella-pass.kss")});
        // The field is a child of ClientArea, so the window owns it and deletes it.
        auto* field = new QLineEdit(QStringLiteral("1234"), m_window->Find("ClientArea"));
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Home);
        QTest::keyClick(field, Qt::Key_Right);
        // An editable field keeps its keys: the cursor moves and the browser stays on slot 1.
        QCOMPARE(m_window->Find<QScrollBar>("HScroll1")->value(), 1);
        QCOMPARE(field->cursorPosition(), 1);
    }

    void goToFrameBySlotOrTime_data() {
        QTest::addColumn<QString>("request");
        QTest::addColumn<int>("slot");
        // Slot 0 is filled in the test from the first frame at or after 11:00:00, and −1 means no
        // frame is found. "400" is beyond the 368 frames.
        QTest::newRow("slot") << "25" << 25;
        QTest::newRow("first frame of the first pass") << "10:14" << 1;
        QTest::newRow("first frame of the second pass") << "11:00" << 0;  // filled below
        QTest::newRow("the second pass by its date") << "18.03.2021 11:00" << 0;
        QTest::newRow("not a slot") << "400" << -1;
        QTest::newRow("neither") << "soon" << -1;
    }
    // Each request after one that failed: a frame found shows it, its time too, and takes the
    // earlier error away; a request that names none says why.
    void goToFrameBySlotOrTime() {
        QFETCH(QString, request);
        QFETCH(int, slot);
        m_window->Window->OpenFiles({SamplePath("orvella-pass.kss")});
        auto* bar = m_window->Find<QScrollBar>("HScroll1");
        // A known starting slot, so a failed request can be seen to leave the browser where it
        // was.
        bar->setValue(7);
        if (slot == 0)
            slot = FirstSlotAtOrAfter(11 * 3600);
        // A request that fails first, so that its error sits in the status line.
        m_window->Window->Keys().GoTo(QStringLiteral("later"));
        QVERIFY(m_window->Text("Text4").startsWith(QStringLiteral("Go to frame: \"later\"")));
        m_window->Window->Keys().GoTo(request);
        if (slot > 0) {
            QCOMPARE(bar->value(), slot);
            QCOMPARE(m_window->Find<QLabel>("FrameTime")->text(),
                     QString::fromStdString(m_window->State->Store.Slot(slot).Timestamp));
            QVERIFY2(!m_window->Text("Text4").contains(QStringLiteral("Go to frame")),
                     qPrintable(m_window->Text("Text4")));
        } else {
            QCOMPARE(bar->value(), 7);
            QVERIFY(m_window->Text("Text4").startsWith(QStringLiteral("Go to frame: ")));
            // A second failure replaces the first message rather than adding to it.
            QVERIFY(!m_window->Text("Text4").contains(QStringLiteral("later")));
        }
    }

    // Ctrl+G opens the dialog; what is typed there shows the frame.
    void goToDialogFromTheKeyboard() {
        m_window->Window->OpenFiles({SamplePath("orvella-pass.kss")});
        bool answered = false;
        // Ctrl+G runs a modal dialog, and keyClick returns only once it is closed. The zero-delay
        // timer fires inside the dialog's own event loop, fills in 42 and accepts. answered proves
        // the lambda ran; a failed QVERIFY inside it leaves only the lambda.
        QTimer::singleShot(0, this, [&answered] {
            auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog != nullptr);
            QCOMPARE(dialog->objectName(), QStringLiteral("GoToFrameDialog"));
            dialog->setTextValue(QStringLiteral("42"));
            dialog->accept();
            answered = true;
        });
        QTest::keyClick(m_window->Window.get(), Qt::Key_G, Qt::ControlModifier);
        QVERIFY(answered);
        QCOMPARE(m_window->Find<QScrollBar>("HScroll1")->value(), 42);
    }

    void cellsOfTheOtherTypeAreGreyed_data() {
        QTest::addColumn<int>("slot");
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("measured");
        // From LoadAlternating, slot 1 is type 0 and slot 2 type 1. Each parameter is shown in a
        // frame that carries it and in one that does not.
        QTest::newRow("type 0, battery voltage") << 1 << BatteryVoltage << true;
        QTest::newRow("type 0, structure temperature") << 1 << StructureTemp << false;
        QTest::newRow("type 1, battery voltage") << 2 << BatteryVoltage << false;
        QTest::newRow("type 1, structure temperature") << 2 << StructureTemp << true;
        QTest::newRow("type 0, frame type") << 1 << FrameType << true;
        QTest::newRow("type 1, frame type") << 2 << FrameType << true;
    }
    void cellsOfTheOtherTypeAreGreyed() {
        QFETCH(int, slot);
        QFETCH(int, index);
        QFETCH(bool, measured);
        // Four alternating frames, each with the value set, so every cell holds text whatever its
        // type.
        LoadAlternating(*m_window, 4, index, 5.0);
        m_window->Find<QScrollBar>("HScroll1")->setValue(slot);
        const auto* cell = m_window->Find<QLineEdit>(QStringLiteral("Text1(%1)").arg(index));
        // Colour shows whether the value is measured in the frame's type.
        QCOMPARE(cell->palette().color(QPalette::Text),
                 measured ? orvella::ui::ParameterRows::MeasuredTextColor
                          : orvella::ui::ParameterRows::UnmeasuredTextColor);
        // The text stays: the value is there, only not measured; words say so.
        QVERIFY(!cell->text().isEmpty());
        // Slot 1 is of type 0; the words name the type shown and the one that measures it.
        const QString words =
            QStringLiteral("not measured in frames of type %1 (frames of type %2 measure it)")
                .arg((slot + 1) % 2)
                .arg(slot % 2);
        QCOMPARE(cell->toolTip().contains(words), !measured);
        // The accessible description is the same words when unmeasured and is empty when measured.
        QCOMPARE(cell->accessibleDescription(), measured ? QString() : words);
    }

    // A frame without a pressure profile and an I-V curve shows those of the most recent frame
    // at or before it that carries them, greyed and named, or a note when there is none; the
    // elapsed time of such a frame is greyed. Visited out of order, and again after a new run
    // of as many frames.
    void pagesOfTheOtherTypeShowTheLastFrameThatCarriesThem() {
        // Slots 2 and 5 are the only type-0 frames.
        const int types[] = {1, 0, 1, 1, 0, 1};
        LoadTypes(*m_window, types, 6);
        auto* bar = m_window->Find<QScrollBar>("HScroll1");
        auto* pressures = m_window->Find<QListWidget>("List1");
        auto* ivPoints = m_window->Find<QListWidget>("List2");
        const auto* store = &m_window->State->Store;
        QStringList ivOf[7];
        // Records each type-0 frame's I-V lines as shown for the frame itself, for comparison when
        // later frames borrow them.
        for (const int slot : {2, 5}) {
            bar->setValue(slot);
            ivOf[slot] = Lines(*ivPoints);
        }
        const struct {
            int Shown;
            int Source;  // 0: none
        } visits[] = {{6, 5}, {3, 2}, {1, 0}, {4, 2}, {5, 5}, {2, 2}};
        for (const auto& visit : visits) {
            bar->setValue(visit.Shown);
            const bool earlier = visit.Source != visit.Shown;
            // For example, Source 5 is frame i = 4, so the note reads "from #5, 10:14:00". A
            // frame's own data needs no note.
            const QString note = visit.Source == 0 ? QStringLiteral("not in frames of type 0")
                                 : earlier         ? QStringLiteral("from #%1, 10:%2:00")
                                                 .arg(visit.Source)
                                                 .arg(10 + visit.Source - 1)
                                           : QString();
            QCOMPARE(m_window->Find<QLabel>("PressureSource")->text(), note);
            QCOMPARE(m_window->Find<QLabel>("IvCurveSource")->text(), note);
            const QColor text = earlier ? orvella::ui::ParameterRows::UnmeasuredTextColor
                                        : orvella::ui::ParameterRows::MeasuredTextColor;
            if (visit.Source == 0) {
                QCOMPARE(pressures->count(), 0);
                QCOMPARE(ivPoints->count(), 0);
            } else {
                QCOMPARE(Lines(*pressures), PressureLines(store->Slot(visit.Source)));
                QCOMPARE(Lines(*ivPoints), ivOf[visit.Source]);
                QCOMPARE(pressures->palette().color(QPalette::Text), text);
                QCOMPARE(ivPoints->palette().color(QPalette::Text), text);
            }
            // Elapsed time is set only in type-0 frames, so both its field (Text palette) and its
            // label (WindowText palette) are greyed exactly in type-1 frames.
            const bool typeOne = types[visit.Shown - 1] == 1;
            for (const char* uptime : {"Text3", "Label3"}) {
                QCOMPARE(m_window->Find<QWidget>(uptime)->palette().color(
                             typeOne ? QPalette::Text : QPalette::WindowText) ==
                             orvella::ui::ParameterRows::UnmeasuredTextColor,
                         typeOne);
            }
        }
        const int allTypeOne[] = {1, 1, 1, 1, 1, 1};
        // A new run of the same length but without type-0 frames: slot 6 must not keep the source
        // found in the run before.
        LoadTypes(*m_window, allTypeOne, 6);
        bar->setValue(6);
        QCOMPARE(m_window->Find<QLabel>("PressureSource")->text(),
                 QStringLiteral("not in frames of type 0"));
        QCOMPARE(pressures->count(), 0);
    }

    // Rows of frames whose type does not carry the value stay empty: no bar; the line runs
    // across them at the measured level instead of dropping to 0.
    void historyRowsOfTheOtherTypeStayEmpty_data() {
        QTest::addColumn<bool>("bars");
        QTest::newRow("bars") << true;
        QTest::newRow("line") << false;
    }
    void historyRowsOfTheOtherTypeStayEmpty() {
        QFETCH(bool, bars);
        auto* check = m_window->Find<QCheckBox>("Check1");
        // Switches the style with a click only when needed, so the check box's own signal sets
        // bars or line.
        if (check->isChecked() != bars)
            check->click();
        // In ten alternating frames the odd rows are type 0 and carry 4000; the even rows do not
        // carry it.
        LoadAlternating(*m_window, 10, BatteryVoltage, 4000.0);
        auto* chart = m_window->Find<ChartAdapter>("MSChart1");
        QCOMPARE(chart->RowCount(), 10);
        const QImage image = chart->RenderToImage();
        // Every measured row has the same value, so row 1's height is the measured level.
        const int middle = chart->RowPosition(1).y();
        const int bottom = image.height() - 30;  // above the axis labels
        for (int row = 2; row <= 9; ++row) {
            const int x = chart->RowPosition(row).x();
            const bool typeZero = row % 2 == 1;
            if (bars) {
                // A bar appears below that level only in type-0 rows.
                QCOMPARE(SeriesInColumn(image, x, middle, bottom), typeZero);
            } else {
                // A flat line sits in the middle of the value axis; a drop to 0 would reach the
                // lower part of the plot.
                QVERIFY(SeriesInColumn(image, x, middle - 20, middle + 20));
                QVERIFY(!SeriesInColumn(image, x, middle + 40, bottom));
            }
        }
    }

    void cursorFollowsTheBrowserAndTheClick() {
        m_window->Window->OpenFiles({SamplePath("orvella-pass.kss")});
        auto* chart = m_window->Find<ChartAdapter>("MSChart1");
        auto* bar = m_window->Find<QScrollBar>("HScroll1");
        bar->setValue(5);
        QCOMPARE(chart->CursorRow(), 5);
        // Characters 11 to 18 of the time stamp are its hh:mm:ss part.
        QCOMPARE(chart->CursorLabel(),
                 QString::fromStdString(m_window->State->Store.Slot(5).Timestamp.substr(11, 8)));
        QTest::keyClick(bar, Qt::Key_Right);
        QCOMPARE(chart->CursorRow(), 6);

        // Few rows, so that each row is wide enough to be hit.
        LoadAlternating(*m_window, 20, FrameType, 1.0);
        auto* plot = chart->findChild<QCustomPlot*>();
        const QPoint target = chart->RowPosition(13);
        // A click at row 13's position moves the browser there, and with it the cursor and the
        // counter.
        QTest::mouseClick(plot, Qt::LeftButton, Qt::NoModifier, target);
        QCOMPARE(bar->value(), 13);
        QCOMPARE(chart->CursorRow(), 13);
        QCOMPARE(m_window->Text("Text2"), QStringLiteral("#13 / 20"));
    }

    void frameTimeBesideTheCounter() {
        m_window->Window->OpenFiles({SamplePath("orvella-pass.kss")});
        auto* time = m_window->Find<QLabel>("FrameTime");
        m_window->Find<QScrollBar>("HScroll1")->setValue(3);
        QCOMPARE(time->text(), QString::fromStdString(m_window->State->Store.Slot(3).Timestamp));
        QVERIFY(time->isVisible());
        // The hex log carries no time stamps, so the label is emptied rather than left at the last
        // frame's time.
        m_window->Window->OpenFiles({SamplePath("orvella-pass.txt")});  // no time stamps
        QCOMPARE(time->text(), QString());
    }

    // A run that reads no frame leaves nothing of the run before it on the screen.
    void noStaleValuesAfterAnEmptyRun() {
        QTemporaryDir folder;
        const QString empty = folder.filePath(QStringLiteral("empty.kss"));
        // A capture file with no frames, written in the test's own folder.
        QVERIFY(WriteBytes(empty, KissCapture(0)));
        m_window->Window->OpenFiles({SamplePath("orvella-pass.kss")});
        QVERIFY(!m_window->Cell(BatteryVoltage).isEmpty());
        m_window->Window->OpenFiles({empty});
        for (int index = 0; index < orvella::model::ParameterCount; ++index)
            QCOMPARE(m_window->Cell(index), QString());
        QCOMPARE(m_window->Text("Text3"), QString());
        // The counter says "no frames" instead of keeping "#n / 368".
        QCOMPARE(m_window->Text("Text2"), QStringLiteral("no frames"));
        QCOMPARE(m_window->Find<QLabel>("FrameTime")->text(), QString());
        QCOMPARE(m_window->Find<QListWidget>("List1")->count(), 0);
        QCOMPARE(m_window->Find<QListWidget>("List2")->count(), 0);
        QCOMPARE(m_window->Find<ChartAdapter>("MSChart1")->RowCount(), 0);
        QCOMPARE(m_window->Find<ChartAdapter>("MSChart2")->RowCount(), 0);
    }

    // A value wider than its cell shrinks and keeps its leading digits; the tool tip has it all.
    void wideValuesFitTheirCells_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("shrunk");
        // A ten-digit frame counter is wider than its cell and must shrink; a short voltage fits
        // and keeps its font.
        QTest::newRow("frame counter of ten digits") << 2 << 1438711018.0 << "1438711018" << true;
        QTest::newRow("short value") << BatteryVoltage << 4148.22 << "4148.22" << false;
    }
    void wideValuesFitTheirCells() {
        QFETCH(int, index);
        QFETCH(double, value);
        QFETCH(QString, text);
        QFETCH(bool, shrunk);
        LoadAlternating(*m_window, 1, index, value);
        const auto* cell = m_window->Find<QLineEdit>(QStringLiteral("Text1(%1)").arg(index));
        QCOMPARE(cell->text(), text);
        // The text as drawn in the cell's font fits into the room TextRoom reports.
        QVERIFY(QFontMetrics(cell->font()).horizontalAdvance(text) <= orvella::ui::TextRoom(*cell));
        QCOMPARE(cell->toolTip(), shrunk ? text : QString());
        // Cursor position 0 keeps the leading digits in view.
        QCOMPARE(cell->cursorPosition(), 0);
    }

    // Tab runs through the controls the user sees, never into the rows beyond the client area.
    void tabOrderStaysOnVisibleControls() {
        m_window->Window->OpenFiles({SamplePath("orvella-pass.kss")});
        QWidget* client = m_window->Find("ClientArea");
        // Tabbing starts at the tab bar and must come back to it. The 400-step limit bounds the
        // loop if it never does.
        QWidget* start = m_window->Window->findChild<QTabBar*>();
        start->setFocus();
        QSet<QWidget*> seen;
        QWidget* focused = start;
        for (int step = 0; step < 400; ++step) {
            QTest::keyClick(focused, Qt::Key_Tab);
            focused = QApplication::focusWidget();
            QVERIFY(focused != nullptr);
            if (focused == start)
                break;
            // A widget reached twice before the start means the cycle skipped back without passing
            // every control once.
            QVERIFY2(!seen.contains(focused), qPrintable(focused->objectName()));
            seen.insert(focused);
            // The widget's rectangle in ClientArea's coordinates must lie inside the client area.
            const QRect place(focused->mapTo(client, QPoint(0, 0)), focused->size());
            QVERIFY2(focused->isVisible(), qPrintable(focused->objectName()));
            QVERIFY2(client->rect().contains(place), qPrintable(focused->objectName()));
        }
        QCOMPARE(QApplication::focusWidget(), start);
        // These named controls must all be in the cycle.
        for (const char* name : {"Option1(43)", "Text1(43)", "Check1", "Text2", "HScroll1"})
            QVERIFY2(seen.contains(m_window->Find(QLatin1String(name))), name);
    }

    void clickingANameSelectsItsParameter() {
        m_window->Window->OpenFiles({SamplePath("orvella-pass.kss")});
        auto* name = m_window->Find<QLabel>("Label1(46)");
        // Clicking the name label selects parameter 46 and checks its radio button, as clicking
        // the button itself would.
        QTest::mouseClick(name, Qt::LeftButton, Qt::NoModifier, name->rect().center());
        QCOMPARE(m_window->Window->SelectedParameter(), 46);
        QVERIFY(m_window->Find<QRadioButton>("Option1(46)")->isChecked());
        for (const char* control : {"Command1", "Check1", "Command2", "Command3", "Option1(46)"})
            QVERIFY2(!m_window->Find(QLatin1String(control))->toolTip().isEmpty(), control);
    }

    // The time axis places the two passes apart, is remembered, and falls back to rows for
    // frames without time stamps.
    void timeAxisShowsThePauseBetweenPasses() {
        m_window->Window->OpenFiles({SamplePath("orvella-pass.kss")});
        auto* chart = m_window->Find<ChartAdapter>("MSChart1");
        auto* action = chart->findChild<QAction*>("TimeAxis");
        QVERIFY(!chart->TimeAxis());
        action->trigger();
        QVERIFY(chart->TimeAxis());
        // The second pass begins with the first frame at or after 11:00:00.
        const int secondPass = FirstSlotAtOrAfter(11 * 3600);
        const int gap = chart->RowPosition(secondPass).x() - chart->RowPosition(secondPass - 1).x();
        const int step = chart->RowPosition(3).x() - chart->RowPosition(2).x();
        // The pause must be more than twenty normal row steps wide. max(step, 1) keeps the bound
        // above zero even if two rows coincide.
        QVERIFY2(gap > 20 * std::max(step, 1),
                 qPrintable(QStringLiteral("%1 %2").arg(gap).arg(step)));

        // The choice is remembered for the next window that shares the preferences.
        WindowUnderTest again(m_window->OwnFolders->Program(),
                              m_window->Preferences.filePath(QStringLiteral("orvella.conf")));
        again.Window->OpenFiles({SamplePath("orvella-pass.kss")});
        QVERIFY(again.Find<ChartAdapter>("MSChart1")->TimeAxis());
        // Without time stamps it falls back to rows, while the remembered choice stays for the
        // first window to turn off.
        again.Window->OpenFiles({SamplePath("orvella-pass.txt")});
        QVERIFY(!again.Find<ChartAdapter>("MSChart1")->TimeAxis());
        action->trigger();
        QVERIFY(!chart->TimeAxis());
    }

    void chartFilesReadBack_data() {
        QTest::addColumn<QString>("suffix");
        QTest::newRow("PNG") << "png";
        QTest::newRow("SVG") << "svg";
        QTest::newRow("PDF") << "pdf";
    }
    void chartFilesReadBack() {
        QFETCH(QString, suffix);
        m_window->Window->OpenFiles({SamplePath("orvella-pass.kss")});
        m_window->Find<QRadioButton>("Option1(46)")->click();
        auto* chart = m_window->Find<ChartAdapter>("MSChart1");
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("history.") + suffix);
        // Drawn before saving, to show that saving leaves the on-screen chart as it was.
        const QImage onScreen = chart->RenderToImage();
        // An empty string from SaveChart means success; otherwise it holds the error.
        QCOMPARE(chart->SaveChart(path), QString());
        // The title is the saved chart's only: the window's chart is drawn as before.
        QCOMPARE(chart->RenderToImage(), onScreen);
        if (suffix != QLatin1String("png")) {
            // The saved chart names what it shows: parameter, unit, input file and time range.
            const QString text = suffix == QLatin1String("svg") ? FileText(path) : PdfText(path);
            for (const QString& part :
                 {QStringLiteral("#1 Voltage (mV)"), QStringLiteral("orvella-pass.kss"),
                  QStringLiteral("10:14:07"), QStringLiteral("UTC"), QStringLiteral("368 frames")})
                QVERIFY2(text.contains(part), qPrintable(part + QStringLiteral(" in ") + text));
        }
        QImage picture;
        if (suffix == QLatin1String("png")) {
            picture.load(path);
        } else if (suffix == QLatin1String("svg")) {
            QSvgRenderer svg(path);
            QVERIFY(svg.isValid());
            // The SVG is drawn at its own size onto white.
            picture = QImage(svg.defaultSize(), QImage::Format_RGB32);
            picture.fill(Qt::white);
            QPainter painter(&picture);
            svg.render(&painter);
        } else {
            QProcess pdftoppm;
            // pdftoppm rasterises the first page at 72 dpi into page.png in the same folder.
            pdftoppm.start(QStringLiteral("pdftoppm"),
                           {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("72"),
                            QStringLiteral("-singlefile"), path, folder.filePath("page")});
            QVERIFY(pdftoppm.waitForFinished(30000));
            QCOMPARE(pdftoppm.exitCode(), 0);
            picture.load(folder.filePath("page.png"));
        }
        QVERIFY(!picture.isNull());
        // For example, an 800-pixel chart needs a picture at least 720 pixels wide.
        QVERIFY(picture.width() >= chart->width() * 9 / 10);
        QVERIFY(HasSeriesColour(picture));
        // Nothing but the picture is left in the folder.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(),
                 suffix == QLatin1String("pdf") ? 2 : 1);
    }

    // A PDF holds the chart as the screen shows it: the cursor's label and the key of two
    // parameters in the sizes of the other texts, all of them on the page.
    void pdfChartKeepsItsTextSizes() {
        m_window->Window->OpenFiles({SamplePath("orvella-pass.kss")});
        m_window->Find<QRadioButton>("Option1(46)")->click();
        // The Ctrl-click adds parameter 160 as a second series.
        QTest::mouseClick(m_window->Find<QRadioButton>("Option1(160)"), Qt::LeftButton,
                          Qt::ControlModifier);
        // A shown frame puts a cursor label on the chart, so it must appear in the PDF too.
        m_window->Find<QScrollBar>("HScroll1")->setValue(5);
        auto* chart = m_window->Find<ChartAdapter>("MSChart1");
        QVERIFY(!chart->CursorLabel().isEmpty());
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("two.pdf"));
        QCOMPARE(chart->SaveChart(path), QString());
        // A plain click again: the Ctrl of the click above is not left held for later tests.
        QTest::mouseClick(m_window->Find<QRadioButton>("Option1(46)"), Qt::LeftButton);
        const QList<PdfWord> words = PdfWords(path);
        QVERIFY(!words.isEmpty());
        QStringList texts;
        for (const PdfWord& word : words) {
            texts << word.Text;
            // Each word must be less than 20 points high and end within the chart's width plus one
            // point.
            QVERIFY2(word.Box.height() < 20, qPrintable(word.Text));
            QVERIFY2(word.Box.right() <= chart->width() + 1, qPrintable(word.Text));
        }
        // "Struct" is the first word of the second parameter's name in the key.
        for (const QString& expected : {chart->CursorLabel(), QStringLiteral("Struct")})
            QVERIFY2(texts.contains(expected), qPrintable(expected + " in " + texts.join(' ')));
    }

    // Beside the chart's caption: the least, greatest and mean value of the frames in view,
    // with the frames of the least and greatest in the tool tip; a zoom counts the view only.
    void statisticsOfTheFramesInView() {
        m_window->Window->OpenFiles({SamplePath("orvella-pass.kss")});
        m_window->Find<QRadioButton>("Option1(46)")->click();
        const orvella::model::FrameStore& store = m_window->State->Store;
        const std::vector<double> values = orvella::app::HistoryValues(store, 46);
        std::vector<double> rows(values.size());
        // Rows are numbered 1 to n, as the chart numbers them.
        std::iota(rows.begin(), rows.end(), 1.0);
        // The range 0 to FrameCount+1 takes in every row, so these are the whole run's statistics.
        const auto whole = orvella::ui::StatisticsInView(rows, values, 0, store.FrameCount() + 1);
        auto* label = m_window->Find<QLabel>("HistoryStatistics");
        // The mean is written as the values are.
        const QString mean = QString::fromStdString(
            orvella::app::FormatParameterValue(BatteryVoltage, whole.Mean, ".").value_or(""));
        const QString expected = QStringLiteral("min %1 \u00b7 max %2 \u00b7 mean %3 mV")
                                     .arg(whole.Min)
                                     .arg(whole.Max)
                                     .arg(mean);
        // The label may use the locale's ',' as decimal sign and is updated after the chart, hence
        // the replacement and QTRY.
        QTRY_COMPARE(label->text().replace(QLatin1Char(','), QLatin1Char('.')), expected);
        QVERIFY(label->isVisibleTo(m_window->Window.get()));
        QVERIFY2(label->toolTip().contains(
                     QStringLiteral("in the %1 frames in view that measure it").arg(whole.Count)),
                 qPrintable(label->toolTip()));
        QVERIFY(label->toolTip().contains(QStringLiteral("in frame #%1, ").arg(whole.MinRow)));
        QVERIFY(label->toolTip().contains(QStringLiteral("in frame #%1, ").arg(whole.MaxRow)));
        QVERIFY(label->toolTip().contains(QStringLiteral("\nmean %1 mV").arg(mean)));

        auto* chart = m_window->Find<ChartAdapter>("MSChart1");
        auto* plot = chart->findChild<QCustomPlot*>();
        // Twenty pixels inside the plot area's left edge, at half height.
        const QPointF left(plot->axisRect()->rect().left() + 20, plot->height() / 2);
        // Eight wheel notches of 120 each zoom in around that point, so fewer frames remain in
        // view.
        QWheelEvent wheel(left, plot->mapToGlobal(left), QPoint(), QPoint(0, 8 * 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(plot, &wheel);
        const auto view = chart->StatisticsOfView(0);
        QVERIFY(view.Count > 0 && view.Count < whole.Count);
        QTRY_VERIFY(label->toolTip().contains(
            QStringLiteral("in the %1 frames in view that measure it").arg(view.Count)));
    }

    // A zoomed chart, saved or copied, is titled with the time range and count of the frames it
    // shows, not the whole run's.
    void zoomedChartTitleGivesTheRangeShown() {
        m_window->Window->OpenFiles({SamplePath("orvella-pass.kss")});
        m_window->Find<QRadioButton>("Option1(46)")->click();
        auto* chart = m_window->Find<ChartAdapter>("MSChart1");
        auto* plot = chart->findChild<QCustomPlot*>();
        // Redraw lays out the plot area before its centre is taken.
        chart->Redraw();
        const QPointF middle(plot->axisRect()->rect().center());
        QWheelEvent wheel(middle, plot->mapToGlobal(middle), QPoint(), QPoint(0, 8 * 120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(plot, &wheel);
        const std::optional<std::vector<int>> rows = chart->ZoomedRows();
        // Zooming in at the centre leaves more than one row and cuts off the first and last
        // frames.
        QVERIFY(rows && rows->size() > 1 && rows->front() > 1 && rows->back() < SampleFrames);
        const orvella::model::FrameStore& store = m_window->State->Store;
        const auto timeOf = [&](int slot) {
            return QString::fromStdString(store.Slot(slot).Timestamp.substr(11, 8));
        };
        const QString title = chart->ExportTitle();
        for (const QString& part :
             {QStringLiteral("%1 of %2 frames").arg(rows->size()).arg(SampleFrames),
              timeOf(rows->front()), timeOf(rows->back())})
            QVERIFY2(title.contains(part), qPrintable(part + QStringLiteral(" in ") + title));
        // The first frame is outside the view, so its time must not be in the title.
        QVERIFY2(!title.contains(timeOf(1)), qPrintable(title));
        chart->ResetZoom();
        // After a reset, the title again counts the whole run.
        QVERIFY(chart->ExportTitle().endsWith(QStringLiteral(", %1 frames").arg(SampleFrames)));
    }

    // Ctrl+click adds a second parameter on its own axis; a plain click goes back to one.
    void secondParameterByCtrlClick() {
        m_window->Window->OpenFiles({SamplePath("orvella-pass.kss")});
        auto* first = m_window->Find<QRadioButton>("Option1(46)");
        auto* second = m_window->Find<QRadioButton>("Option1(160)");
        first->click();
        auto* chart = m_window->Find<ChartAdapter>("MSChart1");
        const QImage alone = chart->RenderToImage();
        QTest::mouseClick(second, Qt::LeftButton, Qt::ControlModifier);
        QVERIFY(chart->HasSecondSeries());
        // The selected parameter stays the first one; the second only joins the chart.
        QCOMPARE(m_window->Window->SelectedParameter(), 46);
        QVERIFY(first->isChecked() && second->isChecked());
        QCOMPARE(m_window->Find<orvella::ui::FrameBox>("Frame1")->Caption(),
                 QStringLiteral("#1 Voltage (mV) and Struct Temp X+ (\u00b0C)"));
        // The second colour appears only once the second series is drawn.
        QVERIFY(SecondColourPixels(chart->RenderToImage()) > 50);
        QCOMPARE(SecondColourPixels(alone), 0);
        // Both parameters' least, greatest and mean value in view.
        auto* statistics = m_window->Find<QLabel>("HistoryStatistics");
        // Each parameter gets its own "mean", and the unit of the second, °C, ends the label.
        QTRY_VERIFY(statistics->text().count(QStringLiteral("mean ")) == 2);
        QVERIFY2(statistics->text().endsWith(QStringLiteral("\u00b0C")),
                 qPrintable(statistics->text()));
        QCOMPARE(statistics->toolTip().count(QStringLiteral("\nmean ")), 2);

        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("two.svg"));
        QCOMPARE(chart->SaveChart(path), QString());
        const QString text = FileText(path);
        QVERIFY(text.contains(QStringLiteral("#1 Voltage (mV) and Struct Temp X+")));

        // A plain click on another parameter goes back to one series and unchecks both earlier
        // buttons.
        QTest::mouseClick(m_window->Find<QRadioButton>("Option1(3)"), Qt::LeftButton);
        QVERIFY(!chart->HasSecondSeries());
        QVERIFY(!first->isChecked() && !second->isChecked());
        QCOMPARE(SecondColourPixels(chart->RenderToImage()), 0);
    }

    // A copied chart carries the title a saved one does; the window's chart stays without it.
    void copiedChartCarriesItsTitle() {
        m_window->Window->OpenFiles({SamplePath("orvella-pass.kss")});
        m_window->Find<QRadioButton>("Option1(46)")->click();
        auto* chart = m_window->Find<ChartAdapter>("MSChart1");
        const QImage onScreen = chart->RenderToImage();
        chart->CopyChart();
        // Converted to the on-screen format so the size and pixel comparisons are meaningful.
        const QImage copied = QApplication::clipboard()->image().convertToFormat(onScreen.format());
        QCOMPARE(copied.size(), onScreen.size());
        // The copied picture differs from the screen because it carries the title.
        QVERIFY(copied != onScreen);
        QCOMPARE(chart->RenderToImage(), onScreen);
        QVERIFY(
            chart->ExportTitle().startsWith(QStringLiteral("#1 Voltage (mV)\norvella-pass.kss, ")));
    }

    void chartFileProblemsAreReported() {
        auto* chart = m_window->Find<ChartAdapter>("MSChart1");
        QTemporaryDir folder;
        const QString existing = folder.filePath(QStringLiteral("keep.png"));
        // A file already in the folder, which neither failed save may touch.
        QVERIFY(WriteBytes(existing, "old"));
        // A .bmp name is refused with a message that mentions .png.
        QVERIFY(chart->SaveChart(folder.filePath(QStringLiteral("chart.bmp"))).contains(".png"));
        QVERIFY(!chart->SaveChart(folder.filePath(QStringLiteral("missing/chart.png"))).isEmpty());
        // Only the old file remains, unchanged: failed saves leave no partial or temporary files.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("keep.png")});
    }

private:
    // Counts pixels within 20 per channel of the second series' colour, so anti-aliased shades
    // near it count too.
    static int SecondColourPixels(const QImage& image) {
        const QColor colour = ChartAdapter::SecondSeriesColour();
        int count = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (std::abs(c.red() - colour.red()) < 20 &&
                    std::abs(c.green() - colour.green()) < 20 &&
                    std::abs(c.blue() - colour.blue()) < 20)
                    ++count;
            }
        }
        return count;
    }
    // Empty text when the file cannot be opened.
    static QString FileText(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    static QString PdfText(const QString& path) {
        QProcess pdftotext;
        // "-" sends the text to standard output. simplified() joins it into single-spaced words,
        // so phrases split across lines still match.
        pdftotext.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
        pdftotext.waitForFinished(30000);
        return QString::fromUtf8(pdftotext.readAllStandardOutput()).simplified();
    }

    // One word of a PDF page as pdftotext reports it.
    struct PdfWord {
        QString Text;
        QRectF Box;  // in points
    };
    // The words of a PDF's first page with their boxes, as pdftotext reads them.
    static QList<PdfWord> PdfWords(const QString& path) {
        QProcess pdftotext;
        pdftotext.start(QStringLiteral("pdftotext"),
                        {QStringLiteral("-bbox"), path, QStringLiteral("-")});
        pdftotext.waitForFinished(30000);
        const QString html = QString::fromUtf8(pdftotext.readAllStandardOutput());
        // Each match captures xMin, yMin, xMax and yMax and then the word's text. The pattern is
        // static, so it is compiled once.
        static const QRegularExpression word(
            QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" "
                           "yMax=\"([\\d.]+)\">([^<]*)</word>"));
        QList<PdfWord> words;
        for (const auto& match : word.globalMatch(html)) {
            const QPointF topLeft(match.captured(1).toDouble(), match.captured(2).toDouble());
            const QPointF bottomRight(match.captured(3).toDouble(), match.captured(4).toDouble());
            words.append({match.captured(5), QRectF(topLeft, bottomRight)});
        }
        return words;
    }

    // Reads hours, minutes and seconds at positions 11, 14 and 17 of each time stamp. For example,
    // 10:14:07 gives 36000 + 840 + 7 = 36847. Returns the first slot at or after secondOfDay, or
    // −1 when none is.
    int FirstSlotAtOrAfter(int secondOfDay) const {
        const orvella::model::FrameStore& store = m_window->State->Store;
        for (int slot = 1; slot <= store.FrameCount(); ++slot) {
            const std::string& stamp = store.Slot(slot).Timestamp;
            const int second = std::stoi(stamp.substr(11, 2)) * 3600 +
                               std::stoi(stamp.substr(14, 2)) * 60 + std::stoi(stamp.substr(17, 2));
            if (second >= secondOfDay)
                return slot;
        }
        return -1;
    }

    // Rebuilt in init for every test and destroyed in cleanup.
    std::unique_ptr<WindowUnderTest> m_window;
};

// QTEST_MAIN creates the application and runs each private slot as a test; the .moc include
// provides Q_OBJECT for this class.
QTEST_MAIN(WindowInstrumentTest)
#include "window_instrument_tests.moc"
