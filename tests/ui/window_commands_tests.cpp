// The menu commands and buttons around the data: the exports, "conf.ini" at start-up, the window
// snapshot, the about box and "Exit".

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "app/exports.h"
#include "app/output_sink.h"
#include "ui/about_box.h"
#include "ui/application_setup.h"
#include "window_test_support.h"

using orvella::test::SamplePath;
using orvella::test::ScratchFolders;
using orvella::test::WindowUnderTest;

namespace {

// An OutputSink that gathers everything written to it into one std::string. The tests use it to
// build, in memory, the exact bytes an export should have, and compare them with the file the menu
// command wrote.
class StringSink : public orvella::app::OutputSink {
public:
    // Each call appends and nothing clears Text, so several writes build the whole export in their
    // order.
    void Write(std::string_view text) override { Text += text; }
    std::string Text;
};

// Returns an empty array when the file cannot be opened. A missing export then fails the later
// comparison instead of stopping the test here.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// True only when the file opened for writing, which truncates any earlier content, and every byte
// went out. Callers wrap it in QVERIFY so that a failed setup stops the test.
bool WriteText(const QString& path, const QByteArray& text) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

// A copy of the bundled capture under name in folder, so that exports land beside it.
QString CopyOfSample(const QTemporaryDir& folder, const QString& name) {
    // The path is built from the folder, so exports and snapshots named after this input land in
    // the same temporary folder and go away with it.
    const QString path = folder.filePath(name);
    QFile::copy(SamplePath("orvella-pass.kss"), path);
    return path;
}

// About boxes have no parent widget (aboutBoxIsSingle checks this), so they cannot be found below
// the window. They are picked out among all top-level widgets by their object name "Info".
QList<QWidget*> AboutBoxes() {
    QList<QWidget*> boxes;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QStringLiteral("Info"))
            boxes << widget;
    }
    return boxes;
}

}  // namespace

// Each test works in a fresh temporary folder, which Open hands to the window as the program's
// folder, and in fresh user folders from ScratchFolders. conf.ini, exports and snapshots of one
// test therefore cannot reach another.
class WindowCommandsTest : public QObject {
    Q_OBJECT
private slots:
    // Tests close windows (the about box, Exit). Without this, closing the last one would quit the
    // application before the remaining tests run.
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }

    void init() {
        // The window goes first, while the folders it was created against still exist.
        m_window.reset();
        m_user.reset();  // gives the environment back before the next folders take it
        m_user = std::make_unique<ScratchFolders>();
        // A new folder per test. It is created after the user folders, as Open expects both to
        // exist.
        m_folder = std::make_unique<QTemporaryDir>();
    }
    // Mirrors init: the window goes before the folders it uses. The about boxes are parentless
    // top-level widgets, so they outlive the window and would otherwise be counted by AboutBoxes
    // in the next test.
    void cleanup() {
        m_window.reset();
        m_user.reset();
        for (QWidget* box : AboutBoxes())
            delete box;
    }

    void exportsNeedAnInputFile_data() {
        // Each row names a menu action by its object name, which Action looks up.
        QTest::addColumn<QString>("command");
        QTest::newRow("CSV") << "WriteCSVFile";
        QTest::newRow("TLM") << "WriteTLMFile";
    }
    // No file has been opened. The command must only report that: the status line says so, and the
    // folder stays empty, so no export named after a non-existent input was created.
    void exportsNeedAnInputFile() {
        QFETCH(QString, command);
        Open();
        m_window->Action(command)->trigger();
        QCOMPARE(m_window->Text("Text4"), QStringLiteral("no input file"));
        QVERIFY(QDir(m_folder->path()).isEmpty());
    }

    void csvFromTheMenu() {
        Open();
        // The copy is named pass.kss so that the export's name, pass.csv, follows from the input
        // by its extension alone.
        const QString input = CopyOfSample(*m_folder, "pass.kss");
        m_window->Window->OpenFiles({input});
        m_window->Action("WriteCSVFile")->trigger();
        const QString csv = m_folder->filePath("pass.csv");
        QCOMPARE(m_window->Text("Text4"), csv + QStringLiteral(" has been written"));
        const QByteArray written = ReadAll(csv);
        // The header begins with column names padded to a fixed width and separated by semicolons.
        QVERIFY(written.startsWith("Elapsed Time     ;Bootcounter      ;"));
        // One header line plus one line per frame; the bundled capture holds 368 frames, every
        // line ending in CRLF.
        QCOMPARE(written.count("\r\n"), 1 + 368);
        StringSink expected;
        // The same store written by WriteCsv with "." as decimal sign. Equality ties the menu
        // command to WriteCsv byte for byte.
        orvella::app::WriteCsv(m_window->State->Store, ".", expected);
        QCOMPARE(written, QByteArray::fromStdString(expected.Text));
    }

    // The report copies what the cells show, for the frame shown.
    void reportFromTheMenu() {
        Open();
        const QString input = CopyOfSample(*m_folder, "pass.kss");
        m_window->Window->OpenFiles({input});
        // Moves the browser off the first frame, so the report must follow the frame shown and not
        // the one shown after opening.
        m_window->Find<QScrollBar>("HScroll1")->setValue(2);
        m_window->Action("WriteTLMFile")->trigger();
        const QString report = m_folder->filePath("pass.tlm");
        QCOMPARE(m_window->Text("Text4"), report + QStringLiteral(" has been written"));
        // The texts of every cell in parameter order, which WriteReport turns into the expected
        // report.
        std::array<std::string, orvella::model::ParameterCount> texts;
        for (int index = 0; index < orvella::model::ParameterCount; ++index) {
            texts[index] = m_window->Cell(index).toStdString();
        }
        StringSink expected;
        orvella::app::WriteReport(texts, expected);
        const QByteArray written = ReadAll(report);
        QCOMPARE(written, QByteArray::fromStdString(expected.Text));
        QVERIFY(written.startsWith("Orvella Telemetry Decoder"));
        // Cell 168's text must appear in the report as single-byte text.
        QVERIFY(written.contains(m_window->Cell(168).toLatin1()));
    }

    void exportFailureIsReported_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("extension");
        QTest::newRow("CSV") << "WriteCSVFile"
                             << "csv";
        QTest::newRow("TLM") << "WriteTLMFile"
                             << "tlm";
    }
    // The input is opened from a subfolder, which is then deleted. The export is written beside
    // the input, so writing fails, and the status line must give the target path and the system's
    // error text.
    void exportFailureIsReported() {
        QFETCH(QString, command);
        QFETCH(QString, extension);
        Open();
        QVERIFY(QDir(m_folder->path()).mkdir("gone"));
        const QString input = CopyOfSample(*m_folder, "gone/pass.kss");
        m_window->Window->OpenFiles({input});
        // The frames are already in memory; only the folder the export would go to is gone.
        QVERIFY(QDir(m_folder->filePath("gone")).removeRecursively());
        m_window->Action(command)->trigger();
        QCOMPARE(m_window->Text("Text4"),
                 m_folder->filePath("gone/pass.") + extension +
                     QStringLiteral(" could not be written: No such file or directory"));
    }

    // A hex log named like its export is never replaced by it.
    void exportNeverReplacesAnInput_data() {
        // Each row's input carries exactly the name its export would get.
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("input");
        QTest::newRow("CSV") << "WriteCSVFile"
                             << "pass.csv";
        QTest::newRow("TLM") << "WriteTLMFile"
                             << "pass.tlm";
    }
    void exportNeverReplacesAnInput() {
        QFETCH(QString, command);
        QFETCH(QString, input);
        Open();
        const QString path = m_folder->filePath(input);
        // The hex log sample is copied under the export's name. It still loads its 368 frames, so
        // the export's target is the very file that was read.
        QVERIFY(QFile::copy(SamplePath("orvella-pass.txt"), path));
        m_window->Window->OpenFiles({path});
        QCOMPARE(m_window->State->Store.FrameCount(), 368);
        m_window->Action(command)->trigger();
        QCOMPARE(m_window->Text("Text4"),
                 path + QStringLiteral(" is an input of this run; it was not written"));
        // The input is unchanged byte for byte, and no other file appeared beside it.
        QCOMPARE(ReadAll(path), ReadAll(SamplePath("orvella-pass.txt")));
        QCOMPARE(QDir(m_folder->path()).entryList(QDir::Files), QStringList{input});
    }

    // Arabic-script locales use U+066B, which Windows-1252 cannot hold: the exports write "."
    // and the status line says so.
    void exportsWithADecimalSignWindows1252CannotHold_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("extension");
        QTest::newRow("CSV") << "WriteCSVFile"
                             << "csv";
        QTest::newRow("TLM") << "WriteTLMFile"
                             << "tlm";
    }
    void exportsWithADecimalSignWindows1252CannotHold() {
        QFETCH(QString, command);
        QFETCH(QString, extension);
        // The window is created with U+066B, given as UTF-8 text, as its decimal sign. The check
        // on cell 4 confirms that the cells use it.
        m_window = std::make_unique<WindowUnderTest>(m_folder->path(), std::string("\u066B"));
        m_window->Window->OpenFiles({CopyOfSample(*m_folder, "pass.kss")});
        QVERIFY(m_window->Cell(4).contains(QChar(0x066B)));
        m_window->Action(command)->trigger();
        const QString path = m_folder->filePath("pass." + extension);
        QCOMPARE(m_window->Text("Text4"),
                 path + QStringLiteral(" has been written (the decimal sign \u066B cannot be "
                                       "written in Windows-1252; \".\" was written instead)"));
        const QByteArray written = ReadAll(path);
        // No '?' shows that the sign was not replaced by a substitution mark during conversion.
        // Instead, the cell's text with '.' in its place must appear in the file.
        QVERIFY(!written.contains('?'));
        QVERIFY(written.contains(m_window->Cell(4).replace(QChar(0x066B), '.').toLatin1()));
    }

    // After a run that ended at a file that could not be read, the exports and the snapshot are
    // named after the last file read to its end.
    void namesAfterAnEarlyEnd() {
        const QString shots = m_folder->filePath("shots");
        QVERIFY(QDir().mkpath(shots));
        // IMAGE_PATH in conf.ini beside the program sends the snapshot to a known folder, so the
        // full snapshot path can be compared.
        QVERIFY(WriteText(m_folder->filePath("conf.ini"), "IMAGE_PATH=" + shots.toUtf8()));
        Open();
        // The second file does not exist, so the run ends after first.kss. All three names below
        // must come from first.kss, not from missing.kss.
        m_window->Window->OpenFiles(
            {CopyOfSample(*m_folder, "first.kss"), m_folder->filePath("missing.kss")});
        m_window->Action("WriteCSVFile")->trigger();
        QCOMPARE(m_window->Text("Text4"),
                 m_folder->filePath("first.csv") + QStringLiteral(" has been written"));
        m_window->Action("WriteTLMFile")->trigger();
        QCOMPARE(m_window->Text("Text4"),
                 m_folder->filePath("first.tlm") + QStringLiteral(" has been written"));
        // Command1 is the snapshot button; its status line names the .png file.
        m_window->Find<QPushButton>("Command1")->click();
        QCOMPARE(m_window->Text("Text4"),
                 shots + QStringLiteral("/orvella_first.png converted and saved"));
    }

    void settingsFile_data() {
        // The rows show that keys and "yes"/"no" are matched regardless of case, that spaces
        // around "=" and CRLF or LF endings are accepted, and that the folder keeps its case and
        // gains a trailing slash.
        QTest::addColumn<QByteArray>("conf");
        QTest::addColumn<bool>("button");
        QTest::addColumn<QString>("imagePath");  // "*" stands for the program's folder
        QTest::newRow("no file") << QByteArray() << true << "*/";
        QTest::newRow("button hidden") << QByteArray("screenshot = no\r\n") << false << "*/";
        QTest::newRow("folder keeps its case")
            << QByteArray("Image_Path = /Shots/Orvella\nSCREENSHOT=Yes") << true
            << "/Shots/Orvella/";
    }
    void settingsFile() {
        QFETCH(QByteArray, conf);
        QFETCH(bool, button);
        QFETCH(QString, imagePath);
        // An empty conf stands for no file at all, as in the "no file" row.
        if (!conf.isEmpty())
            QVERIFY(WriteText(m_folder->filePath("conf.ini"), conf));
        Open();
        // isHidden and not isVisible: the window is never shown here, so isVisible would be false
        // for every button.
        QCOMPARE(!m_window->Find("Command1")->isHidden(), button);
        // The placeholder becomes the temporary folder, which Open passed as the program's folder.
        imagePath.replace(QLatin1Char('*'), m_folder->path());
        QCOMPARE(QString::fromStdString(m_window->Window->Settings().ImagePath), imagePath);
    }

    // Installed, the program's folder holds no "conf.ini" and cannot be written (here: it does not
    // exist); the user's own "conf.ini" and pictures folder take its place.
    void settingsLocations_data() {
        // Installed rows use a "bin" folder inside the temporary folder that is never created, so
        // nothing beside the program can be read or written.
        QTest::addColumn<bool>("installed");
        QTest::addColumn<QByteArray>("besideProgram");  // empty: no file
        QTest::addColumn<QByteArray>("userConf");       // empty: no file
        QTest::addColumn<bool>("button");
        QTest::addColumn<QString>("imagePath");  // "*" the program's folder, "~" the home folder
        QTest::newRow("user's file when none beside the program")
            << false << QByteArray() << QByteArray("SCREENSHOT=no") << false << "*/";
        // The file beside the program wins as a whole: the user's SCREENSHOT=no and IMAGE_PATH are
        // not applied.
        QTest::newRow("file beside the program comes first")
            << false << QByteArray("SCREENSHOT=yes")
            << QByteArray("SCREENSHOT=no\nIMAGE_PATH=/elsewhere") << true << "*/";
        QTest::newRow("installed: snapshots among the pictures")
            << true << QByteArray() << QByteArray() << true << "~/Pictures/Orvella/";
        QTest::newRow("installed: the user's folder")
            << true << QByteArray() << QByteArray("IMAGE_PATH = /shots") << true << "/shots/";
    }
    void settingsLocations() {
        QFETCH(bool, installed);
        QFETCH(QByteArray, besideProgram);
        QFETCH(QByteArray, userConf);
        QFETCH(bool, button);
        QFETCH(QString, imagePath);
        // An empty array means no file, so each row sets up only the files it names.
        if (!besideProgram.isEmpty())
            QVERIFY(WriteText(m_folder->filePath("conf.ini"), besideProgram));
        if (!userConf.isEmpty()) {
            // The user's file lives in ConfigHome()/orvella/conf.ini.
            QVERIFY(QDir().mkpath(m_user->ConfigHome() + QStringLiteral("/orvella")));
            QVERIFY(
                WriteText(m_user->ConfigHome() + QStringLiteral("/orvella/conf.ini"), userConf));
        }
        const QString programFolder = installed ? m_folder->filePath("bin") : m_folder->path();
        m_window = std::make_unique<WindowUnderTest>(programFolder);

        QCOMPARE(!m_window->Find("Command1")->isHidden(), button);
        // Both placeholders are filled from this test's folders before the comparison.
        imagePath.replace(QLatin1Char('*'), programFolder)
            .replace(QLatin1Char('~'), m_user->Home());
        QCOMPARE(QString::fromStdString(m_window->Window->Settings().ImagePath), imagePath);
    }

    // A window test's own window reads no "conf.ini" that happens to lie in the temporary folder.
    void strayTemporarySettingsFileIsNotRead() {
        QVERIFY(WriteText(m_folder->filePath("conf.ini"), "SCREENSHOT=no"));
        // The earlier TMPDIR state is saved and restored exactly, including unsetting it when it
        // was absent, so later tests see the environment they started with.
        const bool hadTemporaryFolder = qEnvironmentVariableIsSet("TMPDIR");
        const QByteArray oldTemporaryFolder = qgetenv("TMPDIR");
        // Points the temporary folder at the folder holding a conf.ini with SCREENSHOT=no. The
        // next line confirms that Qt takes it up, so a window reading conf.ini there would hide
        // the button.
        qputenv("TMPDIR", QFile::encodeName(m_folder->path()));
        QCOMPARE(QDir::tempPath(), m_folder->path());
        // The default WindowUnderTest is built while TMPDIR points at that folder.
        m_window = std::make_unique<WindowUnderTest>();
        if (hadTemporaryFolder)
            qputenv("TMPDIR", oldTemporaryFolder);
        else
            qunsetenv("TMPDIR");
        // The button is still there, so that stray file was not read.
        QVERIFY(!m_window->Find("Command1")->isHidden());
    }

    void installedSnapshotMakesItsFolderAndSaysWhere() {
        // Installed, with no conf.ini anywhere, the snapshot goes to ~/Pictures/Orvella, which
        // does not exist yet.
        m_window = std::make_unique<WindowUnderTest>(m_folder->filePath("bin"));
        const QString shots = m_user->Home() + QStringLiteral("/Pictures/Orvella");
        QVERIFY(!QFileInfo::exists(shots));
        m_window->Find<QPushButton>("Command1")->click();
        QCOMPARE(m_window->Text("Text4"),
                 shots + QStringLiteral("/orvella_snapshot.png converted and saved"));
        // The snapshot is written both as .bmp and as .png, while the status line names only the
        // .png.
        QVERIFY(QFileInfo::exists(shots + QStringLiteral("/orvella_snapshot.bmp")));
        QVERIFY(QFileInfo::exists(shots + QStringLiteral("/orvella_snapshot.png")));
    }

    // Qt appends an application display name, once one is set, to every window's caption in the
    // title bar ("Info — ..."). The program sets none: the display name still follows the
    // application name, and the captions are exactly the program's own.
    void captionsAreTheProgramsOwn() {
        // Configured once, then the application name changes. The display name follows it, which
        // shows that ConfigureApplication sets no display name of its own. The second call
        // restores the program's own configuration before the window opens.
        orvella::ui::ConfigureApplication();
        QCoreApplication::setApplicationName(QStringLiteral("probe"));
        QCOMPARE(QGuiApplication::applicationDisplayName(), QStringLiteral("probe"));
        orvella::ui::ConfigureApplication();
        Open();
        // The caption is exactly the program's, with nothing appended.
        QCOMPARE(m_window->Window->windowTitle(),
                 QStringLiteral("Orvella Telemetry Decoder - OGS"));
        m_window->Action("MnuInfo")->trigger();
        QCOMPARE(AboutBoxes().first()->windowTitle(), QStringLiteral("Info"));
    }

    void snapshotFiles_data() {
        // An empty input stands for a snapshot before any file is opened.
        QTest::addColumn<QString>("input");  // empty: before any file
        QTest::addColumn<QString>("name");
        // The name is "orvella_" plus the input's base name with its case kept; before any file it
        // is "orvella_snapshot".
        QTest::newRow("before any file") << ""
                                         << "orvella_snapshot";
        QTest::newRow("KISS capture") << "pass.kss"
                                      << "orvella_pass";
        QTest::newRow("upper-case extension") << "PASS.KSS"
                                              << "orvella_PASS";
    }
    void snapshotFiles() {
        QFETCH(QString, input);
        QFETCH(QString, name);
        const QString shots = m_folder->filePath("shots");
        QVERIFY(QDir().mkpath(shots));
        // IMAGE_PATH makes the snapshot folder known, so both saved files can be read back.
        QVERIFY(WriteText(m_folder->filePath("conf.ini"), "IMAGE_PATH=" + shots.toUtf8()));
        Open();
        if (!input.isEmpty())
            m_window->Window->OpenFiles({CopyOfSample(*m_folder, input)});
        m_window->Find<QPushButton>("Command1")->click();

        const QString png = shots + QLatin1Char('/') + name + QStringLiteral(".png");
        QCOMPARE(m_window->Text("Text4"), png + QStringLiteral(" converted and saved"));
        // Both formats hold the same window picture at 720×696.
        for (const QString& extension : {QStringLiteral(".bmp"), QStringLiteral(".png")}) {
            const QImage picture(shots + QLatin1Char('/') + name + extension);
            QCOMPARE(picture.size(), QSize(720, 696));
            // The snapshot button is not in the picture: its place shows the bare window.
            QCOMPARE(picture.pixelColor(24, 674), QColor(0xF0, 0xF0, 0xF0));
        }
        // The controls left out of the picture are shown again afterwards.
        QVERIFY(!m_window->Find("Check1")->isHidden());
        QVERIFY(!m_window->Find("Command1")->isHidden());
    }

    // IMAGE_PATH names a folder that does not exist. The error must name the .bmp file and carry a
    // reason, and no "saved" message may follow it.
    void snapshotFailureIsReported() {
        const QString missing = m_folder->filePath("no-such-folder");
        QVERIFY(WriteText(m_folder->filePath("conf.ini"), "IMAGE_PATH=" + missing.toUtf8()));
        Open();
        m_window->Find<QPushButton>("Command1")->click();
        const QString status = m_window->Text("Text4");
        QVERIFY2(status.startsWith(missing +
                                   QStringLiteral("/orvella_snapshot.bmp could not be saved: ")),
                 qPrintable(status));
        QVERIFY(!status.endsWith(QStringLiteral(" saved")));
        // Even after a failed save, the controls left out of the picture come back.
        QVERIFY(!m_window->Find("Check1")->isHidden());
        QVERIFY(!m_window->Find("Command1")->isHidden());
    }

    // A second "Info" while the box is open adds no second box. The box is parentless, not modal,
    // fixed in size and white, and it shows the program name, version and a 200×200 picture.
    void aboutBoxIsSingle() {
        Open();
        m_window->Action("MnuInfo")->trigger();
        m_window->Action("MnuInfo")->trigger();
        QCOMPARE(AboutBoxes().size(), 1);
        QWidget* box = AboutBoxes().first();
        QVERIFY(box->isVisible());
        QVERIFY(!box->isModal());
        QCOMPARE(box->parentWidget(), nullptr);
        QCOMPARE(box->windowTitle(), QStringLiteral("Info"));
        QCOMPARE(box->size(), QSize(446, 206));
        QCOMPARE(box->palette().color(QPalette::Window), QColor(Qt::white));
        QCOMPARE(box->findChild<QLabel*>("Label1")->text(),
                 QStringLiteral("Orvella Telemetry Decoder"));
        QCOMPARE(box->findChild<QLabel*>("Label2")->text(),
                 QStringLiteral("Version 0.3    (18 March 2021)"));
        QCOMPARE(box->findChild<QLabel*>("Image1")->pixmap().size(), QSize(200, 200));

        // Closed, it is made anew by the next "Info".
        QPointer<QWidget> first = box;
        box->close();
        QTRY_VERIFY(first.isNull());
        m_window->Action("MnuInfo")->trigger();
        QCOMPARE(AboutBoxes().size(), 1);
    }

    void exitClosesEveryWindow() {
        Open();
        // Shown first, so that the check below really tests whether Exit hid the window.
        m_window->Window->show();
        m_window->Action("MnuInfo")->trigger();
        QPointer<QWidget> box = AboutBoxes().first();
        // Exit hides the main window and destroys the parentless about box as well; the box's
        // deletion is deferred, hence the QTRY.
        m_window->Action("MenuFileExit")->trigger();
        QVERIFY(!m_window->Window->isVisible());
        QTRY_VERIFY(box.isNull());
    }

private:
    // The test's temporary folder serves as the program's folder, which is where conf.ini is read
    // and exports are named from.
    void Open() { m_window = std::make_unique<WindowUnderTest>(m_folder->path()); }

    // The members are destroyed in reverse order: window, then temporary folder, then user
    // folders, so the window never outlives the folders it uses.
    std::unique_ptr<ScratchFolders> m_user;
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<WindowUnderTest> m_window;
};

// QTEST_MAIN creates the application and runs every private slot as a test; the .moc include
// provides Q_OBJECT for a class declared in a .cpp file.
QTEST_MAIN(WindowCommandsTest)
#include "window_commands_tests.moc"
