// Load runs driven through the window: the dialog replaced through its seam, the command line and
// drops, cancel, several files, a file that cannot be opened, a full store, one run at a time.

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QProgressBar>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>

#include "chart_read_back.h"
#include "ui/frame_box.h"
#include "ui/plots/chart_adapter.h"
#include "ui/window_load_run.h"
#include "window_test_support.h"

using orvella::test::KissCapture;
using orvella::test::SamplePath;
using orvella::test::WindowUnderTest;
using orvella::test::WriteBytes;
using orvella::ui::ChartReadBack;

namespace {

// The sample capture and the sample hex log each yield this many frames, as the dialog test checks
// for both.
constexpr int SampleFrames = 368;

// Texts in row order, so comparing them also checks the order of the files.
QStringList Lines(const QListWidget& list) {
    QStringList lines;
    for (int row = 0; row < list.count(); ++row)
        lines << list.item(row)->text();
    return lines;
}

// Texts in index order; joining them into an empty string means every cell is blank.
QStringList CellTexts(const WindowUnderTest& window) {
    QStringList texts;
    for (int index = 0; index < orvella::model::ParameterCount; ++index)
        texts << window.Cell(index);
    return texts;
}

}  // namespace

class WindowLoadRunTest : public QObject {
    Q_OBJECT
private slots:
    // A fresh window with no file loaded, so no test sees another's store.
    void init() { m_window = std::make_unique<WindowUnderTest>(); }
    void cleanup() { m_window.reset(); }

    // Each row gives the command, the file the dialog returns, the caption and filter the dialog
    // must be shown, the parameter selected after loading, the frame box caption and the chart's
    // first row label; the hex log row is labelled "#1" because its frames carry no time stamp.
    void runThroughTheDialog_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<int>("defaultParameter");
        QTest::addColumn<QString>("frameCaption");
        QTest::addColumn<QString>("firstRowLabel");
        QTest::newRow("KISS") << "MnuOpenKISSFile" << SamplePath("orvella-pass.kss")
                              << "Open KISS File"
                              << "Log Files (*.kss);;Text Files (*.txt);;All Files (*)" << 3
                              << "Frame Type ID"
                              << "10:14:07";
        QTest::newRow("hex log") << "MenuFileOpen" << SamplePath("orvella-pass.txt")
                                 << "Open LOG File"
                                 << "Text Files (*.txt);;All Files (*)" << 33
                                 << "Solar  Y-Z- Volt (mV)"
                                 << "#1";
    }
    void runThroughTheDialog() {
        QFETCH(QString, command);
        QFETCH(QString, file);
        QFETCH(QString, caption);
        QFETCH(QString, filter);
        QFETCH(int, defaultParameter);
        QFETCH(QString, frameCaption);
        QFETCH(QString, firstRowLabel);
        // One answer holding one file: the first dialog the window opens returns just this file.
        m_window->Chooser.Answers = {{file}};
        m_window->Action(command)->trigger();

        // The dialog was opened once, with exactly this caption and filter.
        QCOMPARE(m_window->Chooser.Captions, QStringList{caption});
        QCOMPARE(m_window->Chooser.Filters, QStringList{filter});
        QCOMPARE(m_window->State->Store.FrameCount(), SampleFrames);
        QCOMPARE(QString::fromStdString(m_window->State->CurrentInputPath), file);
        QCOMPARE(Lines(*m_window->Find<QListWidget>("List3")), QStringList{file});
        QCOMPARE(m_window->Text("Text4"), file);
        QCOMPARE(m_window->Text("Text2"), QStringLiteral("#1 / %1").arg(SampleFrames));
        const auto* browser = m_window->Find<QScrollBar>("HScroll1");
        QVERIFY(browser->isEnabled());
        // Slots start at 1, so the scroll bar's maximum equals the frame count.
        QCOMPARE(browser->maximum(), SampleFrames);
        QCOMPARE(m_window->Window->SelectedParameter(), defaultParameter);
        QVERIFY(m_window->Find<QRadioButton>(QStringLiteral("Option1(%1)").arg(defaultParameter))
                    ->isChecked());
        QCOMPARE(m_window->Find<orvella::ui::FrameBox>("Frame1")->Caption(), frameCaption);
        const auto* chart = m_window->Find<orvella::ui::ChartAdapter>("MSChart1");
        QCOMPARE(chart->RowCount(), SampleFrames);
        QCOMPARE(ChartReadBack::RowLabel(*chart, 1), firstRowLabel);
        QVERIFY(!m_window->Cell(0).isEmpty());
        // After the run no override cursor is left and the command can be used again.
        QCOMPARE(QApplication::overrideCursor(), nullptr);
        QVERIFY(m_window->Action(command)->isEnabled());
    }

    void cancelOnFirstUseReadsNothing() {
        // No answer is queued, so the dialog returns nothing, as if cancelled.
        m_window->Action("MnuOpenKISSFile")->trigger();
        // The dialog was still shown once, yet nothing was cleared or read.
        QCOMPARE(m_window->Chooser.Captions.size(), 1);
        QCOMPARE(m_window->State->Store.FrameCount(), 0);
        QVERIFY(m_window->State->CurrentInputPath.empty());
        QVERIFY(m_window->Find<QListWidget>("List3")->count() == 0);
        QVERIFY(!m_window->Find<QScrollBar>("HScroll1")->isEnabled());
        QCOMPARE(CellTexts(*m_window).join(QString()), QString());
    }

    // Cancelled after a KISS run, "Open LOG File" neither clears nor reads anything again.
    void cancelChangesNothing() {
        const QString kiss = SamplePath("orvella-pass.kss");
        m_window->Chooser.Answers = {{kiss}};
        m_window->Action("MnuOpenKISSFile")->trigger();
        // Moving away from the first frame makes any reset of the display show up in the cell
        // texts and counter.
        m_window->Find<QScrollBar>("HScroll1")->setValue(5);
        const QStringList cells = CellTexts(*m_window);
        const QString counter = m_window->Text("Text2");
        const std::string firstStamp = m_window->State->Store.Slot(1).Timestamp;

        // The single queued answer was used by the KISS command, so this dialog is cancelled.
        m_window->Action("MenuFileOpen")->trigger();

        // A second dialog was shown, yet store, cells, counter and file list are unchanged.
        QCOMPARE(m_window->Chooser.Captions.size(), 2);
        QCOMPARE(m_window->State->Store.FrameCount(), SampleFrames);
        QCOMPARE(m_window->State->Store.Slot(1).Timestamp, firstStamp);
        QCOMPARE(CellTexts(*m_window), cells);
        QCOMPARE(m_window->Text("Text2"), counter);
        QCOMPARE(Lines(*m_window->Find<QListWidget>("List3")), QStringList{kiss});
    }

    void severalFilesFollowEachOther() {
        const QString kiss = SamplePath("orvella-pass.kss");
        // One answer with two files: both are read in turn and their frames are appended.
        m_window->Chooser.Answers = {{kiss, kiss}};
        m_window->Action("MnuOpenKISSFile")->trigger();
        QCOMPARE(m_window->State->Store.FrameCount(), 2 * SampleFrames);
        QCOMPARE(Lines(*m_window->Find<QListWidget>("List3")), (QStringList{kiss, kiss}));
        QCOMPARE(m_window->Text("Text2"), QStringLiteral("#1 / %1").arg(2 * SampleFrames));
        // The second copy's first frame follows the first copy's last and decodes to the same
        // values.
        QCOMPARE(m_window->State->Store.Slot(SampleFrames + 1).Values,
                 m_window->State->Store.Slot(1).Values);
    }

    void fileThatCannotBeOpenedEndsTheRun() {
        QTemporaryDir folder;
        const QString missing = folder.filePath("missing.kss");
        m_window->Chooser.Answers = {
            {SamplePath("orvella-pass.kss"), missing, SamplePath("orvella-pass.kss")}};
        m_window->Action("MnuOpenKISSFile")->trigger();
        QCOMPARE(m_window->State->Store.FrameCount(), SampleFrames);
        // The exports and the snapshot are named after the last file read to its end.
        QCOMPARE(QString::fromStdString(m_window->State->CurrentInputPath),
                 SamplePath("orvella-pass.kss"));
        // The status line names the missing file with the system's error text.
        QCOMPARE(m_window->Text("Text4"),
                 missing + QStringLiteral(" could not be opened: No such file or directory"));
        QVERIFY(m_window->Action("MnuOpenKISSFile")->isEnabled());
        QCOMPARE(QApplication::overrideCursor(), nullptr);
    }

    // A file is read as asked even with the other command's reader, but the status line says so.
    void wrongReaderIsNamed_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("frames");
        const QString kiss = SamplePath("orvella-pass.kss");
        const QString log = SamplePath("orvella-pass.txt");
        // A capture read with the hex log reader still yields 540 frames, but the status line
        // suggests the other reader.
        QTest::newRow("capture as log")
            << "MenuFileOpen" << kiss
            << kiss + QStringLiteral(" does not look like a hex log; is it a KISS capture?") << 540;
        // A hex log read with the KISS reader yields no frames, and the status line says so.
        QTest::newRow("log as capture")
            << "MnuOpenKISSFile" << log
            << QStringLiteral("no KISS frame found in ") + log + "; no frames were read" << 0;
        // The right reader leaves the status line showing just the path.
        QTest::newRow("capture as capture") << "MnuOpenKISSFile" << kiss << kiss << SampleFrames;
    }
    void wrongReaderIsNamed() {
        QFETCH(QString, command);
        QFETCH(QString, file);
        QFETCH(QString, status);
        QFETCH(int, frames);
        m_window->Chooser.Answers = {{file}};
        m_window->Action(command)->trigger();
        QCOMPARE(m_window->State->Store.FrameCount(), frames);
        QCOMPARE(m_window->Text("Text4"), status);
    }

    // A file without frames: the status line says that nothing was read.
    void emptyRunSaysSo() {
        QTemporaryDir folder;
        const QString empty = folder.filePath("empty.kss");
        // A file of zero bytes has no frame at all.
        QVERIFY(WriteBytes(empty, QByteArray()));
        m_window->Chooser.Answers = {{empty}};
        m_window->Action("MnuOpenKISSFile")->trigger();
        QCOMPARE(m_window->State->Store.FrameCount(), 0);
        QVERIFY2(m_window->Text("Text4").endsWith("no frames were read"),
                 qPrintable(m_window->Text("Text4")));
    }

    // The display is cleared and the store's run restarted once the dialog has returned a choice.
    void chosenRunClearsBeforeReading() {
        // The second answer names a path that does not exist, so the second run reads nothing at
        // all.
        m_window->Chooser.Answers = {{SamplePath("orvella-pass.kss")},
                                     {QStringLiteral("/nonexistent/x.kss")}};
        m_window->Action("MnuOpenKISSFile")->trigger();
        QVERIFY(!m_window->Cell(5).isEmpty());
        // The display and store are cleared as soon as the dialog returns a file, even though that
        // file then fails to open.
        m_window->Action("MnuOpenKISSFile")->trigger();
        QCOMPARE(m_window->State->Store.FrameCount(), 0);
        QCOMPARE(CellTexts(*m_window).join(QString()), QString());
        // The label is back to its initial text, padding included.
        QCOMPARE(m_window->Find<QLabel>("Label1(0)")->text(), QStringLiteral("Elapsed Time     "));
    }

    void commandLineChoosesReaderByExtension() {
        // No dialog is involved; each file's extension picks its reader, the capture first and
        // then the hex log.
        m_window->Window->OpenFiles(
            {SamplePath("orvella-pass.kss"), SamplePath("orvella-pass.txt")});
        const orvella::model::FrameStore& store = m_window->State->Store;
        QCOMPARE(store.FrameCount(), 2 * SampleFrames);
        // The hex log's frames carry no time stamp; both readers decode the same values.
        QVERIFY(!store.Slot(SampleFrames).Timestamp.empty());
        QVERIFY(store.Slot(SampleFrames + 1).Timestamp.empty());
        QCOMPARE(store.Slot(SampleFrames + 1).Values, store.Slot(1).Values);
        // The parameter selected by the last file read, the hex log, as in the dialog test.
        QCOMPARE(m_window->Window->SelectedParameter(), 33);
    }

    void droppedFilesAreRead() {
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(SamplePath("orvella-pass.kss"))});
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton,
                              Qt::NoModifier);
        // The window must accept the drag enter, or the drop would not be delivered.
        QApplication::sendEvent(m_window->Window.get(), &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_window->Window.get(), &drop);
        // QTRY_COMPARE keeps processing events until the count matches or it times out, so a read
        // that finishes after the drop still passes.
        QTRY_COMPARE(m_window->State->Store.FrameCount(), SampleFrames);
    }

    void openCommandsAreOffDuringARun() {
        bool checked = false;
        // A zero timer fires only when the event loop runs, which happens here during OpenFiles;
        // this shows the run processes events while it reads.
        QTimer::singleShot(0, m_window->Window.get(), [&] {
            checked = true;
            QVERIFY(m_window->Window->LoadRunning());
            QVERIFY(!m_window->Action("MnuOpenKISSFile")->isEnabled());
            QVERIFY(!m_window->Action("MenuFileOpen")->isEnabled());
            QVERIFY(!m_window->Window->acceptDrops());
            // The wait cursor may not be set yet when the timer fires, so either no cursor or the
            // wait cursor is accepted.
            QVERIFY(QApplication::overrideCursor() == nullptr ||
                    QApplication::overrideCursor()->shape() == Qt::WaitCursor);
            // A second run asked for meanwhile does not start.
            m_window->Window->OpenFiles({SamplePath("orvella-pass.txt")});
        });
        m_window->Window->OpenFiles({SamplePath("orvella-pass.kss")});
        // Proves the checks inside the timer actually ran.
        QVERIFY(checked);
        // Only the first file's frames are stored, so the second OpenFiles asked for during the
        // run was ignored.
        QCOMPARE(m_window->State->Store.FrameCount(), SampleFrames);
        QVERIFY(!m_window->Window->LoadRunning());
        QVERIFY(m_window->Action("MnuOpenKISSFile")->isEnabled());
        QVERIFY(m_window->Action("MenuFileOpen")->isEnabled());
        QVERIFY(m_window->Window->acceptDrops());
    }

    void closingTheWindowStopsTheRun() {
        // The window closes from inside the run's event processing, so the read is abandoned
        // before any frame is stored.
        QTimer::singleShot(0, m_window->Window.get(), [&] { m_window->Window->close(); });
        m_window->Window->OpenFiles({SamplePath("orvella-pass.kss")});
        QCOMPARE(m_window->State->Store.FrameCount(), 0);
        QVERIFY(!m_window->Window->LoadRunning());
        QCOMPARE(QApplication::overrideCursor(), nullptr);
    }

    void fullStoreReportsDroppedFrames() {
        QTemporaryDir folder;
        const QString path = folder.filePath("long-pass.kss");
        // Seven frames more than the store can hold.
        QVERIFY(WriteBytes(path, KissCapture(orvella::model::FrameCapacity + 7)));
        m_window->Window->OpenFiles({path});
        QCOMPARE(m_window->State->Store.FrameCount(), orvella::model::FrameCapacity);
        // The status line gives the number of frames dropped and the capacity, 10000.
        QCOMPARE(m_window->Text("Text4"),
                 path + QStringLiteral(" (store full: 7 frames dropped beyond 10000)"));
        QCOMPARE(m_window->Find<orvella::ui::ChartAdapter>("MSChart1")->RowCount(),
                 orvella::model::FrameCapacity);
    }

    // A SatNOGS export through its own command. With "Skip duplicate frames" ticked a frame that
    // a second station received too is read once; the choice outlives the window.
    void satnogsFileWithDuplicatesSkipped() {
        QTemporaryDir folder;
        const QString path = folder.filePath("satnogs-frames.txt");
        // A payload line is a time, a bar and the hex of 16 bytes of 0x11 followed by 204 payload
        // bytes.
        const QByteArray header(16, '\x11');
        QByteArray second(204, '\0');
        // One payload byte differs, so the second frame is not a duplicate of the first.
        second[5] = 2;
        // The third line is malformed, and the fourth repeats the first frame in upper-case hex
        // with another time and no trailing newline, so it is a duplicate.
        const QByteArray export_ =
            "2023-01-02 23:14:07|" + (header + QByteArray(204, '\0')).toHex() + "\r\n" +
            "2023-01-02 23:14:17|" + (header + second).toHex() + "\r\n" + "not a frame\r\n" +
            "2023-01-02 23:14:08|" + (header + QByteArray(204, '\0')).toHex().toUpper();
        QVERIFY(WriteBytes(path, export_));
        QAction* skip = m_window->Action("MnuSkipDuplicates");
        // The option is checkable and off at first; trigger ticks it.
        QVERIFY(skip->isCheckable() && !skip->isChecked());
        skip->trigger();
        m_window->Chooser.Answers = {{path}};
        m_window->Action("MnuOpenSatnogsFile")->trigger();

        QCOMPARE(m_window->Chooser.Captions, QStringList{"Open SatNOGS File"});
        QCOMPARE(m_window->Chooser.Filters,
                 QStringList{"SatNOGS Frames (*.txt *.csv);;All Files (*)"});
        // With skipping on, the repeated frame is dropped, leaving 2 of the 3 frames.
        QCOMPARE(m_window->State->Store.FrameCount(), 2);
        // The export's time is rewritten as day.month.year with milliseconds and UTC.
        QCOMPARE(m_window->State->Store.Slot(1).Timestamp, "02.01.2023 23:14:07.000 UTC");
        QCOMPARE(m_window->State->Store.Slot(2).Timestamp, "02.01.2023 23:14:17.000 UTC");
        QCOMPARE(m_window->Text("Text4"),
                 path +
                     " (1 duplicate frames skipped) (satnogs-frames.txt: 1 malformed lines "
                     "passed over (the first is line 3))");

        // A second window reading the same preferences file shows that the ticked option was
        // saved.
        WindowUnderTest reopened(QDir::tempPath(),
                                 m_window->Preferences.filePath(QStringLiteral("orvella.conf")));
        QVERIFY(reopened.Action("MnuSkipDuplicates")->isChecked());
        // Unticking it lets the duplicate in, giving 3 frames; the malformed line is still passed
        // over.
        reopened.Action("MnuSkipDuplicates")->trigger();
        reopened.Window->OpenFiles({path});
        QCOMPARE(reopened.State->Store.FrameCount(), 3);
    }

    // While a file is read, the status line names it with the frames so far, over a progress bar.
    void progressOfAFile() {
        orvella::model::AppState state;
        QLineEdit text4;
        QProgressBar bar;
        // The status line and observer are built on standalone widgets, without a window.
        orvella::ui::StatusLine status(text4, bar);
        const bool abandoned = false;
        // The callback does nothing and abandoned stays false, so the run is never stopped.
        orvella::ui::WindowLoadObserver observer(
            state, status, [](int) {}, abandoned);
        // At the start of a file the full path is shown and the bar stays hidden.
        observer.FileStarted("/data/passes/pass-7.kss");
        QCOMPARE(text4.text(), QStringLiteral("/data/passes/pass-7.kss"));
        QVERIFY(bar.isHidden());
        // With no frames in the state the count reads 0; 250 of 1000 puts the bar at a quarter of
        // its maximum.
        observer.Progress(250, 1000);
        QCOMPARE(text4.text(), QStringLiteral("reading pass-7.kss: 0 frames"));
        QVERIFY(!bar.isHidden());
        QCOMPARE(bar.value(), bar.maximum() / 4);
    }

private:
    // Rebuilt for each test by init and destroyed by cleanup.
    std::unique_ptr<WindowUnderTest> m_window;
};

// Generates main, which creates the application and runs each private slot as a test.
QTEST_MAIN(WindowLoadRunTest)
#include "window_load_run_tests.moc"
