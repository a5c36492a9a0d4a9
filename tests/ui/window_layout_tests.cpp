// Every control of the main window under its name, at its place, with its initial state.

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QTabBar>
#include <QtTest>

#include "ui/frame_box.h"
#include "ui/tab_control.h"
#include "window_test_support.h"

using orvella::test::WindowUnderTest;

namespace {

// Returns the object name of the direct parent widget, so a control nested inside an extra
// container reports that container's name rather than the frame or page it appears on.
QString ParentName(const QWidget& widget) {
    return widget.parentWidget()->objectName();
}

// Room for text inside a text box: the box less its frame and the line edit's own margins.
int Room(const QLineEdit& box) {
    // Worked example: if the style reports a frame width of 2, a 49-pixel cell leaves 49 - 4 - 4 =
    // 41 pixels for text.
    return box.width() - 2 * box.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &box) -
           4;
}

// Trailing blanks belong to a name but need no room.
QString Visible(QString text) {
    // Only the trailing run of blanks is removed: "Elapsed Time     " becomes "Elapsed Time",
    // while the doubled blank inside "Solar  X+Z+ Curr" stays. An empty or all-blank text yields
    // an empty string.
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    return text;
}

}  // namespace

// Qt Test runs every private slot as a test. Each slot with a matching "_data" slot runs once per
// data row, and init and cleanup wrap every test and row, so each one starts from a newly built
// window.
class WindowLayoutTest : public QObject {
    Q_OBJECT
private slots:
    // A fresh window per test keeps changes such as showing the window or loading a file from
    // leaking into later tests.
    void init() { m_window = std::make_unique<WindowUnderTest>(); }
    void cleanup() { m_window.reset(); }

    void clientAreaIsFixed() {
        QWidget* client = m_window->Window->centralWidget();
        // The client size is checked before the window is shown.
        QCOMPARE(client->size(), QSize(720, 696));
        m_window->Window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window->Window.get()));
        // Equal minimum and maximum sizes mean the window cannot be resized by the user once it is
        // on screen.
        QCOMPARE(m_window->Window->minimumSize(), m_window->Window->maximumSize());
        // A prefix match leaves room for anything appended after the title.
        QVERIFY(m_window->Window->windowTitle().startsWith(
            QStringLiteral("Orvella Telemetry Decoder")));
        // This grey is also required as the base colour of every value cell in
        // everyRowHasItsControlsAndTexts.
        QCOMPARE(client->palette().color(QPalette::Window), QColor(0xF0, 0xF0, 0xF0));
    }

    // Each row's tag is the object name of the control to look up, so it must match the name
    // exactly. Geometry is in parent coordinates: List3 at x 776 lies right of the 720-pixel
    // client area, and Picture2 covers the whole client area but starts hidden, as initialState
    // checks.
    void singleControlAtPlace_data() {
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QRect>("place");
        QTest::newRow("SSTab1") << "ClientArea" << QRect(8, 8, 705, 313);
        QTest::newRow("Frame1") << "ClientArea" << QRect(8, 328, 705, 329);
        QTest::newRow("MSChart1") << "Frame1" << QRect(8, 16, 689, 305);
        QTest::newRow("Check1") << "Frame1" << QRect(664, 304, 25, 17);
        QTest::newRow("Command1") << "ClientArea" << QRect(8, 664, 33, 21);
        QTest::newRow("Text4") << "ClientArea" << QRect(48, 664, 457, 19);
        QTest::newRow("Text2") << "ClientArea" << QRect(512, 664, 105, 19);
        QTest::newRow("HScroll1") << "ClientArea" << QRect(624, 664, 89, 25);
        QTest::newRow("List3") << "ClientArea" << QRect(776, 8, 153, 30);
        QTest::newRow("Picture2") << "ClientArea" << QRect(0, 0, 720, 696);
        QTest::newRow("Label3") << "Frame2" << QRect(32, 104, 57, 17);
        QTest::newRow("Text3") << "Frame2" << QRect(104, 104, 81, 19);
        QTest::newRow("List1") << "SSTab1Page5" << QRect(8, 176, 225, 116);
        QTest::newRow("Command2") << "SSTab1Page5" << QRect(8, 288, 49, 17);
        QTest::newRow("MSChart2") << "SSTab1Page5" << QRect(232, 24, 465, 281);
        QTest::newRow("List2") << "SSTab1Page6" << QRect(8, 32, 177, 256);
        QTest::newRow("Command3") << "SSTab1Page6" << QRect(8, 288, 57, 17);
        QTest::newRow("Picture4") << "SSTab1Page6" << QRect(192, 24, 33, 249);
        QTest::newRow("Picture1") << "SSTab1Page6" << QRect(224, 32, 457, 249);
        QTest::newRow("Picture3") << "SSTab1Page6" << QRect(216, 280, 457, 17);
    }
    void singleControlAtPlace() {
        QFETCH(QString, parent);
        QFETCH(QRect, place);
        // The data tag of the current row doubles as the object name passed to Find.
        const QWidget* control = m_window->Find(QString::fromLatin1(QTest::currentDataTag()));
        QVERIFY(control != nullptr);
        QCOMPARE(ParentName(*control), parent);
        // geometry() is relative to the parent checked just above, so both must hold for the
        // control to sit where expected.
        QCOMPARE(control->geometry(), place);
    }

    // The tab number is turned into a page name, so tab 4 means the parent must be "SSTab1Page4".
    // Frame18 is 457 wide because it spans two of the 225-pixel columns plus the 7-pixel gap
    // between them.
    void frameOnItsPage_data() {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QRect>("place");
        QTest::newRow("Frame9") << 0 << "Battery 1+2" << QRect(8, 32, 225, 273);
        QTest::newRow("Frame10") << 0 << "Battery 3+4" << QRect(240, 32, 225, 273);
        QTest::newRow("Frame3") << 0 << "Transceiver" << QRect(472, 32, 225, 273);
        QTest::newRow("Frame5") << 1 << "Current" << QRect(8, 32, 225, 161);
        QTest::newRow("Frame6") << 1 << "Voltage" << QRect(240, 32, 225, 161);
        QTest::newRow("Frame7") << 1 << "Temperature" << QRect(472, 32, 225, 161);
        QTest::newRow("Frame8") << 1 << "DAB" << QRect(8, 200, 225, 105);
        QTest::newRow("Frame12") << 1 << "T3\u00b5PS" << QRect(240, 200, 225, 105);
        QTest::newRow("Frame13") << 1 << "SDM" << QRect(472, 200, 225, 105);
        QTest::newRow("Frame4") << 2 << "X" << QRect(8, 32, 225, 161);
        QTest::newRow("Frame14") << 2 << "Y" << QRect(240, 32, 225, 161);
        QTest::newRow("Frame15") << 2 << "Z" << QRect(472, 32, 225, 161);
        QTest::newRow("Frame17") << 2 << "ADCS" << QRect(8, 200, 225, 105);
        QTest::newRow("Frame18") << 2 << "Reaction Wheel" << QRect(240, 200, 457, 105);
        QTest::newRow("Frame16") << 3 << "ADCS1" << QRect(8, 32, 225, 273);
        QTest::newRow("Frame19") << 3 << "ADCS2" << QRect(240, 32, 225, 273);
        QTest::newRow("Frame20") << 3 << "Sun" << QRect(472, 32, 225, 273);
        QTest::newRow("Frame2") << 4 << "Status" << QRect(8, 32, 689, 129);
        QTest::newRow("Frame11") << 5 << "T3\u00b5PS" << QRect(8, 32, 225, 137);
    }
    void frameOnItsPage() {
        QFETCH(int, tab);
        QFETCH(QString, caption);
        QFETCH(QRect, place);
        const auto* frame =
            m_window->Find<orvella::ui::FrameBox>(QString::fromLatin1(QTest::currentDataTag()));
        QVERIFY(frame != nullptr);
        QCOMPARE(ParentName(*frame), QStringLiteral("SSTab1Page%1").arg(tab));
        // Captions may hold non-ASCII text, such as the micro sign in "T3µPS", which is written as
        // an escape in the data.
        QCOMPARE(frame->Caption(), caption);
        QCOMPARE(frame->geometry(), place);
    }

    // A sample of rows: first and last of a frame, after one, two and half an empty row, the
    // second column, the "Status" exceptions.
    void rowAtPlace_data() {
        // Index picks one parameter row across four arrays. Name and cell are rectangles in parent
        // coordinates, and rows sit 16 pixels apart: Frame11's row at y 80 is 24 + 3.5 × 16, which
        // is the half empty row.
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("frame");
        QTest::addColumn<QRect>("name");
        QTest::addColumn<QRect>("cell");
        QTest::newRow("first of Battery 1+2")
            << 43 << "Frame9" << QRect(32, 24, 97, 17) << QRect(136, 24, 49, 19);
        QTest::newRow("last of Battery 1+2")
            << 16 << "Frame9" << QRect(32, 248, 97, 17) << QRect(136, 248, 49, 19);
        QTest::newRow("after two empty rows")
            << 4 << "Frame10" << QRect(32, 232, 97, 17) << QRect(136, 232, 49, 19);
        QTest::newRow("after one empty row")
            << 150 << "Frame3" << QRect(32, 152, 97, 17) << QRect(136, 152, 49, 19);
        QTest::newRow("after half an empty row")
            << 42 << "Frame11" << QRect(32, 80, 97, 17) << QRect(136, 80, 49, 19);
        QTest::newRow("left column end")
            << 212 << "Frame18" << QRect(32, 72, 97, 17) << QRect(136, 72, 49, 19);
        QTest::newRow("second column")
            << 208 << "Frame18" << QRect(264, 24, 97, 17) << QRect(368, 24, 49, 19);
        QTest::newRow("elapsed time")
            << 0 << "Frame2" << QRect(32, 24, 73, 17) << QRect(104, 24, 81, 19);
        QTest::newRow("ADCS time")
            << 213 << "Frame2" << QRect(264, 24, 73, 17) << QRect(344, 24, 73, 19);
        QTest::newRow("ADCS mode")
            << 168 << "Frame2" << QRect(264, 40, 97, 17) << QRect(344, 40, 73, 19);
        QTest::newRow("OBC op mode")
            << 234 << "Frame2" << QRect(264, 72, 97, 17) << QRect(368, 72, 49, 19);
        QTest::newRow("magnetometer")
            << 247 << "Frame19" << QRect(32, 248, 97, 17) << QRect(136, 248, 49, 19);
    }
    void rowAtPlace() {
        QFETCH(int, index);
        QFETCH(QString, frame);
        QFETCH(QRect, name);
        QFETCH(QRect, cell);
        // The four controls of one row share an index inside their array-style names, e.g.
        // "Text1(43)".
        const QWidget* label = m_window->Find(QStringLiteral("Label1(%1)").arg(index));
        const QWidget* text = m_window->Find(QStringLiteral("Text1(%1)").arg(index));
        const QWidget* option = m_window->Find(QStringLiteral("Option1(%1)").arg(index));
        const QWidget* unit = m_window->Find(QStringLiteral("Label2(%1)").arg(index));
        QVERIFY(label && text && option && unit);
        // Only the value cell's parent is checked. The other three controls are compared by
        // geometry alone.
        QCOMPARE(ParentName(*text), frame);
        QCOMPARE(label->geometry(), name);
        QCOMPARE(text->geometry(), cell);
        // The option button is fixed relative to the name: for a name at (32, 24) it must be at
        // (8, 24) and 17 × 17 pixels.
        QCOMPARE(option->geometry(), QRect(name.left() - 24, name.top(), 17, 17));
        // Only the unit's position is fixed. For a name at x 32 the unit must start at x 192, and
        // its width is free.
        QCOMPARE(unit->pos(), QPoint(name.left() + 160, name.top()));
    }

    // These indices belong to rows that sit directly on the client area instead of inside a frame.
    void rowsOutsideTheTabsAreNeverSeen_data() {
        QTest::addColumn<int>("index");
        for (int index : {68, 127, 128, 131, 146, 158})
            QTest::addRow("%d", index) << index;
    }
    void rowsOutsideTheTabsAreNeverSeen() {
        QFETCH(int, index);
        for (const char* array : {"Option1", "Label1", "Text1", "Label2"}) {
            const QWidget* control =
                m_window->Find(QStringLiteral("%1(%2)").arg(QLatin1String(array)).arg(index));
            QVERIFY(control != nullptr);
            QCOMPARE(ParentName(*control), QStringLiteral("ClientArea"));
            // An x of 744 or more lies beyond the 720-pixel client width, so these rows exist but
            // are never visible.
            QVERIFY(control->x() >= 744);
        }
    }

    void everyRowHasItsControlsAndTexts() {
        // Every parameter index from 0 up to ParameterCount - 1 must have all four controls with
        // the expected widget types. The failure message carries the index so the missing row can
        // be found.
        for (int index = 0; index < orvella::model::ParameterCount; ++index) {
            const auto* option =
                m_window->Find<QRadioButton>(QStringLiteral("Option1(%1)").arg(index));
            const auto* name = m_window->Find<QLabel>(QStringLiteral("Label1(%1)").arg(index));
            const auto* cell = m_window->Find<QLineEdit>(QStringLiteral("Text1(%1)").arg(index));
            const auto* unit = m_window->Find<QLabel>(QStringLiteral("Label2(%1)").arg(index));
            QVERIFY2(option && name && cell && unit, qPrintable(QString::number(index)));
            // Every option button carries the same literal text, "Option1", regardless of the row.
            QCOMPARE(option->text(), QStringLiteral("Option1"));
            QVERIFY(!option->isChecked());
            QVERIFY(cell->isReadOnly());
            QVERIFY(cell->text().isEmpty());
            // The cells use the client area's grey as their base colour and start read-only and
            // empty.
            QCOMPARE(cell->palette().color(QPalette::Base), QColor(0xF0, 0xF0, 0xF0));
            for (const QLabel* label : {name, unit}) {
                // Labels are measured without trailing blanks, so a padded name only needs room
                // for its visible characters.
                QVERIFY2(label->fontMetrics().horizontalAdvance(Visible(label->text())) <=
                             label->width(),
                         qPrintable(label->objectName() + QLatin1Char(' ') + label->text()));
            }
        }
    }

    // The rows cover texts that are easy to break: trailing blanks, an empty unit, a doubled inner
    // blank, and micro or degree signs written as escapes.
    void cataloguesTextsInTheLabels_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("unit");
        QTest::newRow("trailing blanks") << 0 << "Elapsed Time     "
                                         << "s";
        QTest::newRow("no trailing blank") << 212 << "Sun Presence"
                                           << "";
        QTest::newRow("two blanks inside") << 18 << "Solar  X+Z+ Curr"
                                           << "mA";
        QTest::newRow("micro and degree signs") << 67 << "\u00b5Controller Temp"
                                                << "\u00b0C";
        QTest::newRow("micro sign unit") << 131 << "I-V Curve: Curr 1"
                                         << "\u00b5A";
    }
    void cataloguesTextsInTheLabels() {
        QFETCH(int, index);
        QFETCH(QString, name);
        QFETCH(QString, unit);
        // Texts are compared exactly, so the trailing blanks of row 0 must be kept.
        QCOMPARE(m_window->Find<QLabel>(QStringLiteral("Label1(%1)").arg(index))->text(), name);
        QCOMPARE(m_window->Find<QLabel>(QStringLiteral("Label2(%1)").arg(index))->text(), unit);
    }

    void initialState() {
        QVERIFY(m_window->Find<QCheckBox>("Check1")->isChecked());
        const auto* browser = m_window->Find<QScrollBar>("HScroll1");
        QVERIFY(!browser->isEnabled());
        // Before any file is loaded the browsing scroll bar is disabled and sits at its minimum of
        // 1.
        QCOMPARE(browser->minimum(), 1);
        QCOMPARE(browser->value(), 1);
        for (const char* box : {"Text2", "Text3", "Text4"})
            QVERIFY(m_window->Text(box).isEmpty());
        QVERIFY(m_window->Find<orvella::ui::FrameBox>("Frame1")->Caption().isEmpty());
        QVERIFY(!m_window->Find("Command1")->isHidden());
        QVERIFY(m_window->Find("Picture2")->isHidden());
        // Text4 starts with a mid-grey text colour.
        QCOMPARE(m_window->Find<QLineEdit>("Text4")->palette().color(QPalette::Text),
                 QColor(0x80, 0x80, 0x80));
        const auto* tabs = m_window->Find<orvella::ui::TabControl>("SSTab1");
        QCOMPARE(tabs->CurrentPage(), 0);
        const QStringList captions{"Power", "Solar Panel", "ADCS",    "Magnetometer",
                                   "OBC",   "T3\u00b5PS",  "IV curve"};
        // Seven pages are expected, with captions in this order. CurrentPage starting at 0 means
        // the "Power" page is shown first.
        QCOMPARE(tabs->PageCount(), captions.size());
        for (int tab = 0; tab < captions.size(); ++tab)
            QCOMPARE(tabs->Tabs()->tabText(tab), captions[tab]);
    }

    void menus() {
        const QList<QAction*> titles = m_window->Window->menuBar()->actions();
        // The order of top-level entries is part of the check, not only their names.
        QCOMPARE(titles.size(), 4);
        QCOMPARE(titles[0]->text(), QStringLiteral("File"));
        QCOMPARE(titles[1]->text(), QStringLiteral("TLM File"));
        QCOMPARE(titles[2]->text(), QStringLiteral("Limits"));
        QCOMPARE(titles[3]->text(), QStringLiteral("Info"));
        // "Info" acts on a click: a command of its own, no drop-down.
        QCOMPARE(titles[3]->menu(), nullptr);
        QCOMPARE(titles[3]->objectName(), QStringLiteral("MnuInfo"));
        // Pairs of object name and caption. They are looked up by object name, independently of
        // which menu holds them. The "…" in two captions is a single ellipsis character, which is
        // why the captions are decoded as UTF-8.
        const QList<std::pair<const char*, const char*>> entries{
            {"MnuOpenKISSFile", "Open KISS File"},
            {"MenuFileOpen", "Open LOG File"},
            {"MnuOpenSatnogsFile", "Open SatNOGS File"},
            {"MnuSkipDuplicates", "Skip duplicate frames"},
            {"MenuFileExit", "Exit"},
            {"WriteCSVFile", "Write CSV File"},
            {"WriteTLMFile", "Write TLM File"},
            {"MnuEditLimits", "Limits…"},
            {"MnuLimitsMonitor", "Limits Monitor"},
            {"MnuLimitsProblems", "Limits File Problems…"}};
        for (const auto& [name, caption] : entries) {
            QAction* action = m_window->Action(QLatin1String(name));
            QVERIFY2(action != nullptr, name);
            QCOMPARE(action->text(), QString::fromUtf8(caption));
        }
    }

    void valueTextsFitTheirCells() {
        // Loads a sample pass so the value cells hold real texts before they are measured.
        m_window->Window->OpenFiles({orvella::test::SamplePath("orvella-pass.kss")});
        auto* browser = m_window->Find<QScrollBar>("HScroll1");
        // Three positions are checked: first, middle and last. QScrollBar clamps out-of-range
        // values, so with a maximum of 1 the middle slot 0 becomes 1.
        for (int slot : {1, browser->maximum() / 2, browser->maximum()}) {
            browser->setValue(slot);
            for (int index = 0; index < orvella::model::ParameterCount; ++index) {
                const auto* cell =
                    m_window->Find<QLineEdit>(QStringLiteral("Text1(%1)").arg(index));
                // Each value must fit inside the cell's room, that is its width less the frame and
                // margins computed by Room.
                QVERIFY2(cell->fontMetrics().horizontalAdvance(cell->text()) <= Room(*cell),
                         qPrintable(cell->objectName() + QLatin1Char(' ') + cell->text()));
            }
            // Text3 is the box inside the Status frame, checked at its own width as well.
            const auto* uptime = m_window->Find<QLineEdit>("Text3");
            QVERIFY(uptime->fontMetrics().horizontalAdvance(uptime->text()) <= Room(*uptime));
        }
    }

private:
    // Owns the window under test. Resetting it in cleanup destroys the window after each test.
    std::unique_ptr<WindowUnderTest> m_window;
};

// QTEST_MAIN supplies main(). The moc include is needed because the Q_OBJECT class is declared in
// this source file.
QTEST_MAIN(WindowLayoutTest)
#include "window_layout_tests.moc"
