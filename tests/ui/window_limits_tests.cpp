// Limits in the window: the colours and marks of the cells, the marks of the tabs, the limit
// lines and coloured rows of the history chart, the limits file read at start (bad rows
// reported, good rows kept), the monitor and the editor.

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabBar>
#include <QTableWidget>
#include <QTreeWidget>
#include <QtTest>

#include "app/limits.h"
#include "decode/frame_layouts.h"
#include "ui/parameter_rows.h"
#include "ui/plots/chart_adapter.h"
#include "ui/run_limits.h"
#include "ui/tab_control.h"
#include "window_test_support.h"

using orvella::app::LimitsTable;
using orvella::app::LimitState;
using orvella::app::ParameterLimits;
using orvella::test::SamplePath;
using orvella::test::ScratchFolders;
using orvella::test::WindowUnderTest;

namespace {

// The same number serves as the parameter index in the cell names "Text1(46)" and "Option1(46)",
// the index into each frame's Values, and the row of the limits editor's table.
constexpr int Voltage = 46;  // "#1 Voltage" on the first page, measured by every frame type
// Index of the tab page that holds the voltage cell; every page after it is expected to stay
// unmarked, since only the voltage gets limits.
constexpr int PowerTab = 0;

// A frame of the sample whose layout carries the voltage.
int CarryingSlot(const orvella::model::FrameStore& store) {
    // Slots are numbered from 1 to FrameCount inclusive; the first slot whose layout carries the
    // voltage is returned, so the colour tests look at a cell that really shows a value.
    for (int slot = 1; slot <= store.FrameCount(); ++slot) {
        if (orvella::decode::FrameCarries(store.Slot(slot), Voltage))
            return slot;
    }
    // Zero means no frame carries the voltage; init checks for it and fails at once rather than
    // testing a greyed cell.
    return 0;
}

bool WriteText(const QString& path, const QByteArray& text) {
    QFile file(path);
    // WriteOnly truncates any file already there, and a short write counts as failure, so true
    // means the file now holds exactly these bytes.
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

// The Base role of a value cell's palette is its background, the colour that limits change; the
// tests compare it before and after limits are applied.
QColor CellBase(const WindowUnderTest& window, int index) {
    return window.Find<QLineEdit>(QStringLiteral("Text1(%1)").arg(index))
        ->palette()
        .color(QPalette::Base);
}

// Limits around value v: how far each side lies from it.
struct Around {
    // Offsets from the value, not absolute limits; for example Around{-20, -10, -1, 20}.Of(100)
    // gives red low 80, yellow low 90, yellow high 99 and red high 120, so 100 lies only above
    // yellow high.
    double RedLow, YellowLow, YellowHigh, RedHigh;
    ParameterLimits Of(double v) const {
        ParameterLimits limits;
        limits.RedLow = v + RedLow;
        limits.YellowLow = v + YellowLow;
        limits.YellowHigh = v + YellowHigh;
        limits.RedHigh = v + RedHigh;
        return limits;
    }
};

}  // namespace

// Registering the type lets QTest::addColumn<Around> and QFETCH carry it through the data rows.
Q_DECLARE_METATYPE(Around)

class WindowLimitsTest : public QObject {
    Q_OBJECT
private slots:
    // Each test destroys its window; without this the application would quit once the last one
    // closed.
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }

    void init() {
        // The old window is destroyed before the new one is built, so two windows never share the
        // preferences or the limits at once.
        m_window.reset();
        m_window = std::make_unique<WindowUnderTest>();
        m_window->Window->OpenFiles({SamplePath("orvella-pass.kss")});
        // ShownSlot and m_value also serve the tests that build their own window from the same
        // sample, so the slot is the same there.
        ShownSlot = CarryingSlot(m_window->State->Store);
        QVERIFY(ShownSlot > 0);
        m_window->Window->Browser().GoToSlot(ShownSlot);
        m_value = m_window->State->Store.Slot(ShownSlot).Values[Voltage];
        // The cell text before any limits, the base that a mark is appended to.
        m_plainText = m_window->Cell(Voltage);
    }
    void cleanup() { m_window.reset(); }

    // Severity indexes the colours array of the test: 0 keeps the cell's own background, 1 is
    // yellow, 2 is red. The "green" row's empty tip passes trivially, because QString::contains
    // with an empty string is true.
    void valueCellsTakeTheColourAndMarkOfTheirState_data() {
        QTest::addColumn<Around>("around");
        QTest::addColumn<int>("severity");
        QTest::addColumn<QString>("mark");
        QTest::addColumn<QString>("tip");
        QTest::newRow("green") << Around{-20, -10, 10, 20} << 0 << ""
                               << "";
        QTest::newRow("yellow high") << Around{-20, -10, -1, 20} << 1 << "▲"
                                     << "above yellow high";
        // Both high limits lie below the value (v-2 and v-1), so the value is above red high and
        // the red state wins over yellow.
        QTest::newRow("red high") << Around{-20, -10, -2, -1} << 2 << "▲"
                                  << "above red high";
        // Yellow low sits at v+1, above the value, while red low stays at v-20, so only the yellow
        // low limit is crossed.
        QTest::newRow("yellow low") << Around{-20, 1, 10, 20} << 1 << "▼"
                                    << "below yellow low";
        QTest::newRow("red low") << Around{1, 2, 10, 20} << 2 << "▼"
                                 << "below red low";
    }
    void valueCellsTakeTheColourAndMarkOfTheirState() {
        QFETCH(Around, around);
        QFETCH(int, severity);
        QFETCH(QString, mark);
        QFETCH(QString, tip);
        // Taken before ApplyLimits so the green row can check that the cell keeps exactly its
        // former colour.
        const QColor before = CellBase(*m_window, Voltage);
        LimitsTable table;
        const ParameterLimits limits = around.Of(m_value);
        table.Set(Voltage, limits);
        m_window->Window->ApplyLimits(table);

        QLineEdit& cell = *m_window->Find<QLineEdit>(QStringLiteral("Text1(%1)").arg(Voltage));
        // Element 0 is the cell's own earlier colour, so a value inside its limits must look as it
        // did before.
        const QColor colours[] = {before, QColor(0xFF, 0xD8, 0x40), QColor(0xFF, 0x70, 0x70)};
        QCOMPARE(cell.palette().color(QPalette::Base), colours[severity]);
        // A mark is appended after one space; with no mark the text must equal the plain value
        // exactly.
        QCOMPARE(cell.text(), mark.isEmpty() ? m_plainText : m_plainText + " " + mark);
        QVERIFY(cell.toolTip().contains(tip));
        if (!tip.isEmpty()) {
            // CrossedLimit picks from the limits the one that the current state crossed; the tool
            // tip must quote that number with 12 significant digits.
            const std::optional<double> crossed = orvella::app::CrossedLimit(
                limits, m_window->Window->Limits().StateOf(ShownSlot, Voltage));
            QVERIFY(crossed.has_value());
            QVERIFY2(cell.toolTip().contains(QString::number(*crossed, 'g', 12)),
                     qPrintable(cell.toolTip()));
        }
        // The exports and the tool tips of other parts read the value without its mark.
        QCOMPARE(
            m_window->Window->findChild<QLineEdit*>("Text1(46)")->text().startsWith(m_plainText),
            true);

        // The page holding the value says so; the other pages do not.
        orvella::ui::TabControl& tabs = *m_window->Find<orvella::ui::TabControl>("SSTab1");
        // An invalid QColor stands for "no mark"; the page gets the same colour as the cell and
        // carries an icon exactly when the value is out of limits.
        QCOMPARE(tabs.PageMark(PowerTab), severity == 0 ? QColor() : colours[severity]);
        QCOMPARE(tabs.Tabs()->tabIcon(PowerTab).isNull(), severity == 0);
        // Only the voltage has limits, so no other page may show a mark.
        for (int page = 1; page < tabs.PageCount(); ++page)
            QVERIFY(!tabs.PageMark(page).isValid());

        // The history chart draws the four limits and colours the rows beyond them.
        m_window->Find<QRadioButton>(QStringLiteral("Option1(%1)").arg(Voltage))->click();
        auto* chart = m_window->Find<orvella::ui::ChartAdapter>("MSChart1");
        // All four limit lines are drawn whatever the state, since the voltage table entry sets
        // all four.
        QCOMPARE(chart->ValueLines().size(), std::size_t{4});
        // Only the shown slot is checked; its row takes the cell's colour, and a green value
        // leaves the row uncoloured.
        QCOMPARE(chart->RowColour(ShownSlot), severity == 0 ? QColor() : colours[severity]);
    }

    void parametersWithoutLimitsAndGreyedCellsStayAsTheyAre() {
        // These three indices get no limits and must keep their background.
        const int others[] = {0, 100, 200};
        std::vector<QColor> before;
        for (const int index : others)
            before.push_back(CellBase(*m_window, index));
        LimitsTable table;
        ParameterLimits everything;  // red below any value: every carried value is red
        // Only the two low limits are set and both high limits stay unset; 1e300 exceeds any
        // value, so every carried value lies below red low.
        everything.RedLow = 1e300;
        everything.YellowLow = 1e300;
        // Every parameter except the three above gets the same limits, so the greyed check below
        // covers all the others.
        for (int index = 0; index < orvella::model::ParameterCount; ++index) {
            if (index != 0 && index != 100 && index != 200)
                table.Set(index, everything);
        }
        m_window->Window->ApplyLimits(table);
        for (std::size_t i = 0; i < std::size(others); ++i)
            QCOMPARE(CellBase(*m_window, others[i]), before[i]);
        // A value the shown frame's layout does not carry stays greyed and uncoloured.
        int greyed = 0;
        for (int index = 0; index < orvella::model::ParameterCount; ++index) {
            // Greyed cells are found by their text colour A8A8A8; every other cell is skipped.
            if (m_window->Window->findChild<QLineEdit*>(QStringLiteral("Text1(%1)").arg(index))
                    ->palette()
                    .color(QPalette::Text) != QColor(0xA8, 0xA8, 0xA8))
                continue;
            ++greyed;
            // A greyed cell would be red by its limits, so any red background here means the
            // greyed state was overridden.
            QVERIFY(CellBase(*m_window, index) != QColor(0xFF, 0x70, 0x70));
        }
        // Without at least one greyed cell the loop above would prove nothing.
        QVERIFY(greyed > 0);
    }

    void theMonitorListsExcursionsAndOpensTheFirstFrame() {
        LimitsTable table;
        // Both high limits lie below the value, so the shown slot is red high and the monitor must
        // list the voltage.
        table.Set(Voltage, Around{-20, -10, -2, -1}.Of(m_value));
        m_window->Window->ApplyLimits(table);
        orvella::ui::LimitsMonitor& monitor = m_window->Window->Monitor();
        m_window->Action("MnuLimitsMonitor")->trigger();
        QVERIFY(monitor.isVisible());
        QTreeWidget& list = monitor.List();
        // Only the voltage has limits, so exactly one item is expected.
        QCOMPARE(list.topLevelItemCount(), 1);
        QTreeWidgetItem* item = list.topLevelItem(0);
        QVERIFY(item->text(0).startsWith("46 "));
        QVERIFY(item->text(1).startsWith("red-high"));
        const int frames = item->text(2).toInt();
        QVERIFY(frames >= 1);
        // The first word of column 3 with its first character dropped gives the frame number; for
        // example "#12 10:14:07" gives "#12", then 12.
        const int first = item->text(3).section(' ', 0, 0).mid(1).toInt();
        // The shown slot itself is red high, so the first excursion cannot lie after it.
        QVERIFY(first >= 1 && first <= ShownSlot);

        // Moving to the last frame and selecting parameter 0 first means the double-click has to
        // change both the frame and the selection for the checks to pass.
        m_window->Window->Browser().GoToSlot(m_window->State->Store.FrameCount());
        m_window->Find<QRadioButton>("Option1(0)")->click();
        const QRect place = list.visualItemRect(item);
        // An item view takes a double-click on the item its press chose.
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, place.center());
        QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, place.center());
        QCOMPARE(m_window->Window->Browser().ShownSlot(), first);
        QCOMPARE(m_window->Window->SelectedParameter(), Voltage);
    }

    void theEditorSavesTheFileAndTheWindowAppliesIt() {
        ScratchFolders folders;
        // Scratch folders keep the saved limits file out of the real configuration; m_window from
        // init still exists beside this window.
        WindowUnderTest window(folders.Program());
        window.Window->OpenFiles({SamplePath("orvella-pass.kss")});
        window.Window->Browser().GoToSlot(ShownSlot);
        orvella::ui::LimitsEditor& editor = window.Window->OpenLimitsEditor();
        QTableWidget& table = editor.Table();
        using E = orvella::ui::LimitsEditor;
        // 17 significant digits let the double survive the round trip, so the exact comparison
        // after reading the file back holds.
        table.item(Voltage, E::YellowHighColumn)->setText(QString::number(m_value - 2, 'g', 17));
        // A comma as the decimal separator is accepted, since the later save succeeds and the
        // state becomes red high.
        table.item(Voltage, E::RedHighColumn)
            ->setText(QString::number(m_value - 1, 'g', 17).replace('.', ','));
        // Row 3 gets red low 5 over yellow low 4, an order the editor refuses, and row 4 gets a
        // word instead of a number.
        table.item(3, E::RedLowColumn)->setText("5");
        table.item(3, E::YellowLowColumn)->setText("4");  // red above yellow: refused
        table.item(4, E::RedHighColumn)->setText("lots");

        const QString path =
            QFileInfo(QDir(folders.ConfigHome()).filePath("orvella/limits.csv")).absoluteFilePath();
        // One bad row makes the whole save fail: no file is written and the window's limits stay
        // as they were, as the green state shows.
        QVERIFY(!editor.Save());
        QVERIFY(!QFile::exists(path));
        QVERIFY2(editor.ProblemText().contains("#3 ") && editor.ProblemText().contains("#4 ") &&
                     editor.ProblemText().contains("lots"),
                 qPrintable(editor.ProblemText()));
        // The offending cell is tinted so it can be found in the table.
        QCOMPARE(table.item(3, E::RedLowColumn)->background().color(), QColor(0xFF, 0xB0, 0xB0));
        QCOMPARE(window.Window->Limits().StateOf(ShownSlot, Voltage), LimitState::Green);

        // Clearing the bad cells leaves row 3 with yellow low 4 alone and row 4 with no limits at
        // all, and both are accepted.
        table.item(3, E::RedLowColumn)->setText("");
        table.item(4, E::RedHighColumn)->setText("");
        QVERIFY2(editor.Save(), qPrintable(editor.ProblemText()));
        // A successful save applies the table to the window at once, without a restart.
        QCOMPARE(window.Window->Limits().StateOf(ShownSlot, Voltage), LimitState::RedHigh);
        QVERIFY(window.Cell(Voltage).endsWith("▲"));

        // The file reads back as the table that was saved.
        const orvella::app::LimitsFile read =
            orvella::app::LoadLimits(QFile::encodeName(path).toStdString());
        QVERIFY(read.Problems.empty());
        QVERIFY(read.Table.Of(Voltage) != nullptr);
        QCOMPARE(*read.Table.Of(Voltage)->YellowHigh, m_value - 2);
        QVERIFY(read.Table.Of(3) != nullptr);
        QCOMPARE(*read.Table.Of(3)->YellowLow, 4.0);
        // A cleared cell reads back as an empty optional, not as zero.
        QVERIFY(!read.Table.Of(3)->RedLow.has_value());
        // A row with no limits is not written, so it reads back as no entry.
        QVERIFY(read.Table.Of(4) == nullptr);
    }

    // The selected parameter's cell is told apart from a value beyond a limit by its hue.
    void selectedCellIsNotALimitsColour() {
        m_window->Find<QRadioButton>("Option1(46)")->click();
        const QColor selected =
            m_window->Find<QLineEdit>("Text1(46)")->palette().color(QPalette::Base);
        QCOMPARE(selected, orvella::ui::ParameterRows::SelectedCellColor);
        for (const LimitState state : {LimitState::YellowLow, LimitState::RedHigh}) {
            // Hues are taken on a circle: the difference is reduced mod 360 and compared with its
            // complement; for example hues 350 and 10 give 340, then min(340, 20) = 20.
            const int apart =
                std::abs(selected.hslHue() - orvella::ui::LimitColor(state).hslHue()) % 360;
            // The selected colour must lie more than a quarter turn from both limit colours.
            QVERIFY2(std::min(apart, 360 - apart) > 90, qPrintable(selected.name()));
        }
    }

    // The editor changes the cells edited and nothing else of the file.
    void theEditorKeepsTheFilesCommentsAndOrder() {
        ScratchFolders folders;
        // The file holds a comment, a blank line, a row for another parameter and the voltage row,
        // so the save must keep lines that the table does not show.
        const QByteArray before =
            "# not the spacecraft's real limits\n"
            "parameter,red_low,yellow_low,yellow_high,red_high,persistence\n"
            "\n"
            "Struct Temp X+,-40,-30,60,70,\n"
            "#1 Voltage,3000,3400,4200,4300,\n";
        // A conf.ini in the program's folder makes it the folder of the limits file.
        QVERIFY(
            WriteText(QDir(folders.Program()).filePath("conf.ini"), "SHOW_SNAPSHOT_BUTTON=1\n"));
        // The conf.ini written just above makes the program folder the home of the limits file.
        const QString path = QDir(folders.Program()).filePath("limits.csv");
        QVERIFY(WriteText(path, before));
        // The window is built after both files exist, so it reads them as it starts.
        WindowUnderTest window(folders.Program());
        orvella::ui::LimitsEditor& editor = window.Window->OpenLimitsEditor();
        // The editor's row is the parameter index, not the file's line number.
        editor.Table().item(Voltage, orvella::ui::LimitsEditor::RedHighColumn)->setText("4400");
        QVERIFY2(editor.Save(), qPrintable(editor.ProblemText()));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Only the edited value may change; the comment, the blank line, the other row and the
        // order stay byte for byte.
        QCOMPARE(file.readAll(), QByteArray(before).replace("4300", "4400"));
    }

    void aLimitsFileWithBadRowsIsReportedAndItsGoodRowsCount() {
        ScratchFolders folders;
        LimitsTable good;
        good.Set(Voltage, Around{-20, -10, -2, -1}.Of(m_value));
        const std::string text =
            orvella::app::LimitsFileText(good) + "no such parameter,1,2,3,4,1\n";
        QVERIFY(
            WriteText(QDir(folders.Program()).filePath("conf.ini"), "SHOW_SNAPSHOT_BUTTON=1\n"));
        QVERIFY(WriteText(QDir(folders.Program()).filePath("limits.csv"),
                          QByteArray::fromStdString(text)));
        const int badLine = static_cast<int>(std::count(text.begin(), text.end(), '\n'));
        WindowUnderTest window(folders.Program());
        // Right after start, before any file is read, the status line reports the limits file and
        // the bad line.
        const QString status = window.Text("Text4");
        QVERIFY2(status.contains("limits.csv") &&
                     status.contains(QStringLiteral("line %1").arg(badLine)),
                 qPrintable(status));
        // Exactly one problem: the bad row is reported and the good rows are not.
        QCOMPARE(window.Window->Limits().Problems().size(), std::size_t{1});
        window.Window->OpenFiles({SamplePath("orvella-pass.kss")});
        // As the window starts with files: the outcome of the run keeps the note beside it.
        const QString afterRun = window.Text("Text4");
        QVERIFY2(
            afterRun.contains("orvella-pass.kss") &&
                afterRun.contains(
                    QStringLiteral("limits.csv: 1 bad row, the first at line %1").arg(badLine)),
            qPrintable(afterRun));
        window.Window->Browser().GoToSlot(ShownSlot);
        // The good row was kept, so the voltage is red high at the shown slot.
        QCOMPARE(window.Window->Limits().StateOf(ShownSlot, Voltage), LimitState::RedHigh);
    }

private:
    // Rebuilt for each test by init and destroyed by cleanup.
    std::unique_ptr<WindowUnderTest> m_window;
    // Set by init to the first slot carrying the voltage; never 0 once init passes.
    int ShownSlot = 0;
    // The voltage at ShownSlot, from which the Around offsets build the limits.
    double m_value = 0;
    // The voltage cell's text before any limits, without a mark.
    QString m_plainText;
};

// Generates main, which creates the application and runs each private slot as a test.
QTEST_MAIN(WindowLimitsTest)
#include "window_limits_tests.moc"
