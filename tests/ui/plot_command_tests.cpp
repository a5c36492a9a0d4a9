// `orvella-decode plot` run as a user runs it, without a display: the pictures it writes are
// read back, and wrong requests end with a reason and no file.

#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Outcome of one run of the program; the defaults (exit code -1, no text) are what Decode returns
// when the process does not finish within its wait, and -1 matches none of the exit codes 0, 1 or
// 2 that the tests expect.
struct Run {
    int ExitCode = -1;
    QString Errors;
};

// Runs orvella-decode with no display and no platform chosen, as a cron job would.
Run Decode(const QStringList& args) {
    QProcess process;
    // Starts from the caller's environment and removes only the three display variables, so the
    // program has no display to reach and must draw its pictures without one.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QLatin1String(name));
    process.setProcessEnvironment(environment);
    // The program's path comes from the ORVELLA_DECODE macro, which the build defines.
    process.start(QStringLiteral(ORVELLA_DECODE), args);
    // Waits up to 60 s; on a timeout, or if the process never started, the default Run is returned
    // and the exit-code comparisons fail.
    if (!process.waitForFinished(60000))
        return {};
    // Only standard error is kept: the frame count and every reason for refusing a request are
    // read from it.
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardError())};
}

// Looks at every second pixel in both directions, a quarter of the picture, and stops at the first
// one whose blue exceeds its red by more than 40; for example (30, 60, 200) gives 170, while white
// or grey gives 0.
bool HasBlue(const QImage& image) {
    for (int y = 0; y < image.height(); y += 2) {
        for (int x = 0; x < image.width(); x += 2) {
            const QColor c = image.pixelColor(x, y);
            if (c.blue() - c.red() > 40)
                return true;
        }
    }
    return false;
}

// Pixels of the red of values beyond a red limit (bars, points and the red limit lines).
int RedPixels(const QImage& image) {
    int red = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // All three tests must hold: (220, 40, 40) counts, but yellow (220, 220, 0) fails on
            // green and blue fails on red.
            if (c.red() > 150 && c.red() - c.blue() > 60 && c.red() - c.green() > 60)
                ++red;
        }
    }
    return red;
}

bool WriteText(const QString& path, const QByteArray& text) {
    QFile file(path);
    // True only when the file opened and every byte was written; a short write counts as failure.
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

// Turns each of the three output formats into a raster image for the pixel checks; an unreadable
// file gives a null image.
QImage Rendered(const QString& path) {
    if (path.endsWith(QLatin1String(".svg"))) {
        QSvgRenderer svg(path);
        if (!svg.isValid())
            return {};
        // Format_RGB32 has no alpha, and the fill makes whatever the SVG leaves unpainted white
        // instead of uninitialised memory.
        QImage image(svg.defaultSize(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        svg.render(&painter);
        return image;
    }
    if (path.endsWith(QLatin1String(".pdf"))) {
        // Removes ".pdf"; pdftoppm with -singlefile writes the first page to stem + ".png" without
        // a page-number suffix. If the tool is missing, that PNG does not exist and the null image
        // fails the test.
        const QString stem = path.chopped(4);
        QProcess::execute(QStringLiteral("pdftoppm"),
                          {QStringLiteral("-png"), QStringLiteral("-singlefile"), path, stem});
        return QImage(stem + QStringLiteral(".png"));
    }
    return QImage(path);
}

}  // namespace

class PlotCommandTest : public QObject {
    Q_OBJECT
private slots:
    // Covers a parameter chosen by name and by index, the --line and --time-axis options, each of
    // the three formats and two parameters in one chart.
    void writesTheHistoryChart_data() {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("picture");
        QTest::newRow("PNG by name") << QStringList{"--param", "#1 voltage"} << "chart.png";
        QTest::newRow("SVG by index, line")
            << QStringList{"--param", "160", "--line"} << "chart.svg";
        QTest::newRow("PDF on the time axis")
            << QStringList{"--param", "46", "--time-axis"} << "chart.pdf";
        QTest::newRow("two parameters, SVG")
            << QStringList{"--param", "46", "--param", "Struct Temp X+", "--time-axis", "--line"}
            << "two.svg";
    }
    void writesTheHistoryChart() {
        QFETCH(QStringList, options);
        QFETCH(QString, picture);
        // The temporary folder and the picture in it are removed when the test ends.
        QTemporaryDir folder;
        const QString path = folder.filePath(picture);
        const Run run =
            Decode(QStringList{"plot"} + options +
                   QStringList{"-o", path, QStringLiteral(ORVELLA_SAMPLES "/orvella-pass.kss")});
        QCOMPARE(run.ExitCode, 0);
        // The sample holds 368 frames, and the program reports that count on standard error.
        QVERIFY(run.Errors.contains(QStringLiteral("(368 frames)")));
        const QImage image = Rendered(path);
        QVERIFY(!image.isNull());
        QVERIFY(image.width() > 400);
        QVERIFY(HasBlue(image));
        // Only SVG keeps its text as searchable characters. Both SVG rows must contain "Struct
        // Temp X+", so index 160 must name that parameter.
        if (path.endsWith(QLatin1String(".svg"))) {
            // The chart stands alone: it names its parameter, the input and the time range.
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QString text = QString::fromUtf8(file.readAll());
            for (const char* part : {"Struct Temp X+", "orvella-pass.kss", "10:14:07", "UTC"})
                QVERIFY2(text.contains(QLatin1String(part)), part);
        }
    }

    // Each row must end with exit code 2 and a reason on standard error, and the folder must stay
    // empty.
    void wrongRequestsWriteNothing_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("reason");
        QTest::newRow("unknown parameter")
            << QStringList{"--param", "Warp Drive", "-o", "x.png"} << 2 << "there is no parameter";
        QTest::newRow("index beyond the catalogue")
            << QStringList{"--param", "248", "-o", "x.png"} << 2 << "there is no parameter";
        QTest::newRow("no picture format")
            << QStringList{"--param", "46", "-o", "x.bmp"} << 2 << ".png, .pdf or .svg";
        QTest::newRow("no parameter") << QStringList{"-o", "x.png"} << 2 << "needs --param";
        QTest::newRow("three parameters")
            << QStringList{"--param", "1", "--param", "2", "--param", "3", "-o", "x.png"} << 2
            << "at most two";
    }
    void wrongRequestsWriteNothing() {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, reason);
        QTemporaryDir folder;
        // Each "x." output name becomes a path in the temporary folder, so a file written by
        // mistake lands where the check below can see it.
        for (QString& word : args) {
            if (word.startsWith(QLatin1String("x.")))
                word = folder.filePath(word);
        }
        const Run run = Decode(QStringList{"plot"} + args +
                               QStringList{QStringLiteral(ORVELLA_SAMPLES "/orvella-pass.kss")});
        QCOMPARE(run.ExitCode, exitCode);
        QVERIFY2(run.Errors.contains(reason), qPrintable(run.Errors));
        // An empty folder shows that no picture, not even a partial one, was written.
        QVERIFY(QDir(folder.path()).isEmpty());
    }

    // A missing input is reported; the chart of what was read is still drawn.
    void unreadableInputIsReported() {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("chart.png"));
        // The second input does not exist, while the first is the readable sample.
        const Run run = Decode({"plot", "--param", "46", "-o", path,
                                QStringLiteral(ORVELLA_SAMPLES "/orvella-pass.kss"),
                                folder.filePath(QStringLiteral("missing.kss"))});
        // Exit code 1, not the 2 of a wrong request, marks an input that could not be read.
        QCOMPARE(run.ExitCode, 1);
        QVERIFY(run.Errors.contains(QStringLiteral("cannot read")));
        // The chart is still drawn from the sample that was read.
        QVERIFY(!QImage(path).isNull());
    }

    // The limits file's lines and colours reach the picture; a bad row is reported with its line
    // and fails the command, while the good rows are still drawn.
    void drawsTheLimitsOfTheFile_data() {
        QTest::addColumn<QByteArray>("rows");
        QTest::addColumn<int>("exitCode");
        // Parameter 46 gets a red low limit of 1000000 and no other limits.
        QTest::newRow("good") << QByteArray("46,1000000,,,\n") << 0;
        QTest::newRow("with a bad row") << QByteArray("46,1000000,,,\nWarp Drive,1,2,3,4\n") << 1;
    }
    void drawsTheLimitsOfTheFile() {
        QFETCH(QByteArray, rows);
        QFETCH(int, exitCode);
        QTemporaryDir folder;
        const QString limits = folder.filePath(QStringLiteral("limits.csv"));
        QVERIFY(WriteText(limits, "parameter,red_low,yellow_low,yellow_high,red_high\n" + rows));
        const QString plain = folder.filePath(QStringLiteral("plain.png"));
        const QString limited = folder.filePath(QStringLiteral("limited.png"));
        const QString sample = QStringLiteral(ORVELLA_SAMPLES "/orvella-pass.kss");
        // The plain chart, drawn without limits, is the baseline and must contain no red at all.
        QCOMPARE(Decode({"plot", "--param", "46", "-o", plain, sample}).ExitCode, 0);
        const Run run =
            Decode({"plot", "--param", "46", "--limits", limits, "-o", limited, sample});
        QCOMPARE(run.ExitCode, exitCode);
        if (exitCode != 0)
            QVERIFY2(run.Errors.contains(QStringLiteral("limits.csv:3:")), qPrintable(run.Errors));
        // Every value lies below the red low limit: its bars are red, not blue.
        QCOMPARE(RedPixels(QImage(plain)), 0);
        // The limited chart must hold many red pixels, not just a few stray ones, since all of its
        // bars change colour.
        QVERIFY(RedPixels(QImage(limited)) > 1000);
    }
};

QTEST_MAIN(PlotCommandTest)
#include "plot_command_tests.moc"
