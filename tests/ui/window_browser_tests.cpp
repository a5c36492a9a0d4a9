// The frame browser, the display rules in the value cells, the parameter selection and the
// history chart, driven through the window.

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QtTest>

#include "app/value_format.h"
#include "chart_read_back.h"
#include "decode/frame_layouts.h"
#include "ui/frame_box.h"
#include "ui/plots/chart_adapter.h"
#include "window_test_support.h"

using orvella::test::SamplePath;
using orvella::test::WindowUnderTest;
using orvella::ui::ChartAdapter;
using orvella::ui::ChartReadBack;

namespace {

// Only the selected parameter's value cell has this background; every other cell is White.
const QColor Highlight{0xD4, 0xE6, 0xFF};  // pale blue, apart from the limits' yellow
const QColor White{0xFF, 0xFF, 0xFF};

// One value per frame in a new run of the window's store, then the window's answer to the end
// of a file.
void LoadFrames(WindowUnderTest& window, int index, const QList<double>& values,
                int defaultParameter = 3) {
    // Each call starts a new run, so earlier frames do not count. Each frame gets an empty time
    // stamp and a value only at index, and its other values stay zero, as typeOneFrameWithZeros
    // expects.
    orvella::model::FrameStore& store = window.State->Store;
    store.BeginRun();
    for (double value : values)
        store.Append("")->Values[index] = value;
    // defaultParameter is passed to the end-of-file call in the same way the window receives it
    // after a real file.
    window.Window->Browser().OnFileLoaded(defaultParameter);
}

void LoadStampedFrames(WindowUnderTest& window, const std::vector<std::string>& stamps) {
    orvella::model::FrameStore& store = window.State->Store;
    store.BeginRun();
    for (const std::string& stamp : stamps)
        store.Append(stamp);
    window.Window->Browser().OnFileLoaded(3);
}

}  // namespace

class WindowBrowserTest : public QObject {
    Q_OBJECT
private slots:
    // Each test, and each data row of a test, gets a fresh window, so no selection or loaded run
    // carries over.
    void init() { m_window = std::make_unique<WindowUnderTest>(); }
    void cleanup() { m_window.reset(); }

    void browsingShowsEachSlot() {
        m_window->Window->OpenFiles({SamplePath("orvella-pass.kss")});
        auto* browser = m_window->Find<QScrollBar>("HScroll1");
        // The slots are visited out of order and include the last one, 368, so each value must
        // come from the chosen slot.
        for (int slot : {5, 2, 368}) {
            browser->setValue(slot);
            QCOMPARE(m_window->Text("Text2"), QStringLiteral("#%1 / 368").arg(slot));
            const orvella::model::TelemetryFrame& frame = m_window->State->Store.Slot(slot);
            for (int index = 0; index < orvella::model::ParameterCount; ++index) {
                const auto text =
                    orvella::app::FormatParameterValue(index, frame.Values[index], ".");
                // A parameter with no text for its value must show an empty cell.
                QCOMPARE(m_window->Cell(index), QString::fromStdString(text.value_or("")));
            }
            // nearbyint in the default rounding mode rounds halves to even, as the elapsed-time
            // rows of displayRulesInTheCells expect.
            const int seconds = static_cast<int>(std::nearbyint(frame.Values[0]));
            QCOMPARE(m_window->Text("Text3"),
                     QString::fromStdString(orvella::app::FormatUptime(seconds, ".")));
            // Each slot change also refreshes the 60 pressure lines and the 18 I-V lines.
            QCOMPARE(m_window->Find<QListWidget>("List1")->count(), 60);
            QCOMPARE(m_window->Find<QListWidget>("List2")->count(), 18);
        }
    }

    void displayRulesInTheCells_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        // 12345.5 rounds to 12346 and 12344.5 to 12344, the even neighbour in each case.
        QTest::newRow("elapsed time rounds half up to even") << 0 << 12345.5 << "12346";
        QTest::newRow("elapsed time rounds half down to even") << 0 << 12344.5 << "12344";
        // Status words are shown in hexadecimal after "&h" and without padding: 255 gives "&hFF"
        // and 0 gives "&h0".
        QTest::newRow("status word") << 12 << 255.0 << "&hFF";
        QTest::newRow("status word zero") << 17 << 0.0 << "&h0";
        QTest::newRow("cell temperature fails at 0") << 129 << 0.0 << "FAIL";
        QTest::newRow("cell temperature ok at 1") << 129 << 1.0 << "OK";
        QTest::newRow("upload store ok at 0") << 163 << 0.0 << "OK";
        QTest::newRow("upload store fails at 1") << 163 << 1.0 << "FAIL";
        QTest::newRow("watchdog reset") << 244 << 1.0 << "RESET";
        QTest::newRow("wheel unload") << 211 << 1.0 << "UNLOAD";
        QTest::newRow("eclipse") << 212 << 0.0 << "ECL";
        QTest::newRow("ADCS mode thrust") << 168 << 13.0 << "THRUST";
        QTest::newRow("ADCS mode without name") << 168 << 3.0 << "";
        QTest::newRow("OBC mode eclipse") << 234 << 128.0 << "ECL";
        QTest::newRow("OBC mode without name") << 234 << 5.0 << "";
        // The double nearest 2.675 lies just below it, yet the cell must show "2.68".
        QTest::newRow("two decimals half away from zero") << 33 << 2.675 << "2.68";
        QTest::newRow("two decimals negative") << 13 << -23.2 << "-23.20";
        QTest::newRow("two decimals hidden row") << 100 << 0.125 << "0.13";
    }
    void displayRulesInTheCells() {
        QFETCH(int, index);
        QFETCH(double, value);
        QFETCH(QString, text);
        LoadFrames(*m_window, index, {value});
        QCOMPARE(m_window->Cell(index), text);
    }

    void uptimeBox() {
        LoadFrames(*m_window, 0, {12345.5});
        // 12346 s is 3 h (10800 s), plus 25 min (1500 s), plus 46 s.
        QCOMPARE(m_window->Text("Text3"), QStringLiteral("0d 03:25:46"));
    }

    // A mode without a name shows the empty text, not the previous frame's mode.
    void unnamedModeEmptiesItsCell_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<double>("named");
        QTest::addColumn<double>("unnamed");
        QTest::addColumn<QString>("text");
        QTest::newRow("ADCS mode") << 168 << 2.0 << 0.0 << "COARSE";
        QTest::newRow("OBC op mode") << 234 << 16.0 << 7.0 << "DEPL";
    }
    void unnamedModeEmptiesItsCell() {
        QFETCH(int, index);
        QFETCH(double, named);
        QFETCH(double, unnamed);
        QFETCH(QString, text);
        // After loading, the cell shows the first frame; moving to slot 2 shows the unnamed mode
        // of the second frame.
        LoadFrames(*m_window, index, {named, unnamed});
        QCOMPARE(m_window->Cell(index), text);
        m_window->Find<QScrollBar>("HScroll1")->setValue(2);
        QCOMPARE(m_window->Cell(index), QString());
    }

    void typeOneFrameWithZeros() {
        LoadFrames(*m_window, 3, {1.0});
        for (int index : {0, 1, 2})
            QCOMPARE(m_window->Cell(index), QStringLiteral("0"));
        QCOMPARE(m_window->Cell(3), QStringLiteral("1"));
        for (int index : {12, 17})
            QCOMPARE(m_window->Cell(index), QStringLiteral("&h0"));
        for (int index : {129, 130})
            QCOMPARE(m_window->Cell(index), QStringLiteral("FAIL"));
        // Values shown with two decimals show zero as "0.00".
        for (int index : {4, 11, 68, 127, 131, 148})
            QCOMPARE(m_window->Cell(index), QStringLiteral("0.00"));
        QCOMPARE(m_window->Text("Text3"), QStringLiteral("0d 00:00:00"));
    }

    // After each file the range follows FrameCount; the position stays while it lies inside.
    void positionKeptInsideTheNewRange() {
        // At 120 frames, position 5 lies inside the 30-frame run that follows and is kept;
        // position 30 lies beyond the 10-frame run and becomes 10.
        LoadFrames(*m_window, 0, QList<double>(120, 1.0));
        auto* browser = m_window->Find<QScrollBar>("HScroll1");
        browser->setValue(5);
        QCOMPARE(m_window->Text("Text2"), QStringLiteral("#5 / 120"));
        LoadFrames(*m_window, 0, QList<double>(30, 1.0));
        QCOMPARE(browser->maximum(), 30);
        QCOMPARE(m_window->Text("Text2"), QStringLiteral("#5 / 30"));
        browser->setValue(30);
        LoadFrames(*m_window, 0, QList<double>(10, 2.0));
        QCOMPARE(browser->value(), 10);
        QCOMPARE(m_window->Text("Text2"), QStringLiteral("#10 / 10"));
        // "2" comes from the values of the newest run, so the cells follow the reload as well as
        // the range.
        QCOMPARE(m_window->Cell(0), QStringLiteral("2"));
    }

    void selectionHighlightsOneCell_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("legend");
        // The caption adds the unit in brackets and the legend leaves it out; the double blank
        // inside the name is kept, while trailing blanks are removed.
        QTest::newRow("unit") << 33 << "Solar  Y-Z- Volt (mV)"
                              << "Solar  Y-Z- Volt";
        QTest::newRow("name with trailing blanks") << 0 << "Elapsed Time (s)"
                                                   << "Elapsed Time";
        QTest::newRow("no unit") << 3 << "Frame Type ID"
                                 << "Frame Type ID";
        QTest::newRow("hidden row") << 70 << "Plenum Press 3 (mbar)"
                                    << "Plenum Press 3";
    }
    void selectionHighlightsOneCell() {
        QFETCH(int, index);
        QFETCH(QString, caption);
        QFETCH(QString, legend);
        m_window->Window->OpenFiles({SamplePath("orvella-pass.kss")});
        // Selecting parameter 20 first means the second click must move the highlight, not just
        // set it.
        m_window->Find<QRadioButton>("Option1(20)")->click();
        m_window->Find<QRadioButton>(QStringLiteral("Option1(%1)").arg(index))->click();

        QCOMPARE(m_window->Window->SelectedParameter(), index);
        QCOMPARE(m_window->Find<orvella::ui::FrameBox>("Frame1")->Caption(), caption);
        for (int other = 0; other < orvella::model::ParameterCount; ++other) {
            const auto* cell = m_window->Find<QLineEdit>(QStringLiteral("Text1(%1)").arg(other));
            // Checking every cell and every radio button proves that exactly one of each belongs
            // to the selection.
            QCOMPARE(cell->palette().color(QPalette::Base), other == index ? Highlight : White);
            QCOMPARE(
                m_window->Find<QRadioButton>(QStringLiteral("Option1(%1)").arg(other))->isChecked(),
                other == index);
        }
        const auto* chart = m_window->Find<ChartAdapter>("MSChart1");
        QCOMPARE(ChartReadBack::LegendText(*chart), legend);
        QCOMPARE(ChartReadBack::ColumnCount(*chart), 1);
        // The history has one column and one row for each of the sample's 368 frames.
        QCOMPARE(chart->RowCount(), 368);
        // Rows of frames whose layout does not carry the value hold no measurement.
        for (int row : {1, 2, 200, 201, 368}) {
            const orvella::model::TelemetryFrame& frame = m_window->State->Store.Slot(row);
            // Rows of frames whose layout carries the value hold that value; all other rows hold
            // NaN, so a missing value does not show as zero.
            if (orvella::decode::FrameCarries(frame, index)) {
                QCOMPARE(ChartReadBack::CellValue(*chart, row, 1), frame.Values[index]);
            } else {
                QVERIFY(std::isnan(ChartReadBack::CellValue(*chart, row, 1)));
            }
        }
    }

    // Check1 redraws the selected history as a line, and again as bars.
    void checkBoxSwitchesTheStyle() {
        m_window->Window->OpenFiles({SamplePath("orvella-pass.kss")});
        m_window->Find<QRadioButton>("Option1(33)")->click();
        auto* check = m_window->Find<QCheckBox>("Check1");
        const auto* chart = m_window->Find<ChartAdapter>("MSChart1");
        // A bar chart with pen width 2 is the starting style; a line chart uses width 30.
        QCOMPARE(ChartReadBack::GetChartType(*chart), ChartAdapter::ChartType::Bars);
        QCOMPARE(ChartReadBack::PenWidth(*chart), 2);
        check->click();
        QCOMPARE(ChartReadBack::GetChartType(*chart), ChartAdapter::ChartType::Line);
        QCOMPARE(ChartReadBack::PenWidth(*chart), 30);
        QCOMPARE(ChartReadBack::LegendText(*chart), QStringLiteral("Solar  Y-Z- Volt"));
        check->click();
        QCOMPARE(ChartReadBack::GetChartType(*chart), ChartAdapter::ChartType::Bars);
        QCOMPARE(ChartReadBack::PenWidth(*chart), 2);
    }

    // With no file loaded and no parameter selected, the check box plots parameter 0 with no rows.
    void checkBoxBeforeAnySelectionPlotsParameterZero() {
        m_window->Find<QCheckBox>("Check1")->click();
        const auto* chart = m_window->Find<ChartAdapter>("MSChart1");
        QCOMPARE(ChartReadBack::LegendText(*chart), QStringLiteral("Elapsed Time"));
        QCOMPARE(chart->RowCount(), 0);
        QCOMPARE(ChartReadBack::GetChartType(*chart), ChartAdapter::ChartType::Line);
    }

    void categorySpacing_data() {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("spacing");  // 0: automatic
        // The expected spacings agree with rows / 50 rounded half to even: 125 gives 2.5, which
        // rounds to 2, and 175 gives 3.5, which rounds to 4. Up to 100 rows the spacing is
        // automatic.
        QTest::newRow("100") << 100 << 0;
        QTest::newRow("101") << 101 << 2;
        QTest::newRow("125") << 125 << 2;
        QTest::newRow("175") << 175 << 4;
        QTest::newRow("10000") << 10000 << 200;
    }
    void categorySpacing() {
        QFETCH(int, rows);
        QFETCH(int, spacing);
        LoadFrames(*m_window, 3, QList<double>(rows, 1.0));
        const auto* chart = m_window->Find<ChartAdapter>("MSChart1");
        QCOMPARE(chart->RowCount(), rows);
        // Automatic spacing is expected exactly when the row gives 0; otherwise labels and ticks
        // share the same spacing.
        QCOMPARE(ChartReadBack::CategoryAuto(*chart), spacing == 0);
        if (spacing != 0) {
            QCOMPARE(ChartReadBack::DivisionsPerLabel(*chart), spacing);
            QCOMPARE(ChartReadBack::DivisionsPerTick(*chart), spacing);
        }
    }

    void rowLabelsFromTimestamps() {
        LoadStampedFrames(*m_window, {"05.11.2020 07:08:09.010 UTC", "05.11.2020", "05.11.2020 0",
                                      "", "05.11.2020 07:08:0\xB5"});
        const auto* chart = m_window->Find<ChartAdapter>("MSChart1");
        QCOMPARE(ChartReadBack::RowLabel(*chart, 1), QStringLiteral("07:08:09"));
        QCOMPARE(ChartReadBack::RowLabel(*chart, 2), QString());
        QCOMPARE(ChartReadBack::RowLabel(*chart, 3), QStringLiteral("0"));
        // A frame without a time stamp is named by its number.
        QCOMPARE(ChartReadBack::RowLabel(*chart, 4), QStringLiteral("#4"));
        QCOMPARE(ChartReadBack::RowLabel(*chart, 5), QStringLiteral("07:08:0\u00b5"));
    }

    void buttonsRedrawThePlots() {
        m_window->Window->OpenFiles({SamplePath("orvella-pass.kss")});
        auto* pressures = m_window->Find<QListWidget>("List1");
        auto* points = m_window->Find<QListWidget>("List2");
        // Emptying both lists first shows that the buttons fill them again: Command2 fills only
        // the pressures and Command3 the I-V points.
        pressures->clear();
        points->clear();
        m_window->Find<QPushButton>("Command2")->click();
        QCOMPARE(pressures->count(), 60);
        QCOMPARE(points->count(), 0);
        m_window->Find<QPushButton>("Command3")->click();
        QCOMPARE(points->count(), 18);
    }

private:
    // Created in init and destroyed in cleanup around every test.
    std::unique_ptr<WindowUnderTest> m_window;
};

QTEST_MAIN(WindowBrowserTest)
#include "window_browser_tests.moc"
