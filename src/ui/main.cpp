// The Orvella Telemetry Decoder window: `orvella [FILE...]` opens the window and, given files,
// reads them in one load run (".kss" files as KISS captures, others as hex logs).

#include <QApplication>
#include <QCommandLineParser>
#include <QLocale>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyleFactory>
#include <QTimer>
#include <cstdio>
#include <memory>

#include "model/app_state.h"
#include "ui/application_setup.h"
#include "ui/main_window.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    orvella::ui::ConfigureApplication();

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Decodes and shows Orvella telemetry."));
    parser.addHelpOption();
    parser.addVersionOption();
    QCommandLineOption tabOption(QStringLiteral("tab"), QStringLiteral("Page shown at start."),
                                 QStringLiteral("N"), QStringLiteral("0"));
    tabOption.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(tabOption);
    // For screenshots: the parameter plotted (given twice: the second beside it, as Ctrl+click
    // adds it) and the frame shown once the files are read, or once a live session has it.
    QCommandLineOption parameterOption(QStringLiteral("param"),
                                       QStringLiteral("Parameter plotted after loading."),
                                       QStringLiteral("INDEX"));
    parameterOption.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(parameterOption);
    QCommandLineOption frameOption(QStringLiteral("frame"),
                                   QStringLiteral("Frame shown after loading."),
                                   QStringLiteral("SLOT"));
    frameOption.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(frameOption);
    QCommandLineOption monitorOption(QStringLiteral("limits-monitor"),
                                     QStringLiteral("Show the limits monitor at start."));
    monitorOption.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(monitorOption);
    // For measuring the window while it receives (bench/measure-window-cpu): a live session
    // from SOURCE, recorded into FILE, started with the window.
    QCommandLineOption connectOption(QStringLiteral("connect"),
                                     QStringLiteral("Receive live from SOURCE at start."),
                                     QStringLiteral("SOURCE"));
    connectOption.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(connectOption);
    QCommandLineOption recordOption(QStringLiteral("record"),
                                    QStringLiteral("Record the live session into FILE."),
                                    QStringLiteral("FILE"));
    recordOption.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(recordOption);
    parser.addPositionalArgument(QStringLiteral("FILE"),
                                 QStringLiteral("KISS captures (.kss) or hex logs to read."),
                                 QStringLiteral("[FILE...]"));
    parser.process(application);

    // The frame store lives as long as the application: one state object, owned here.
    auto state = std::make_unique<orvella::model::AppState>();
    orvella::ui::WindowSetup setup;
    setup.DecimalSign = QLocale::system().decimalPoint().toStdString();
    setup.ProgramFolder = QCoreApplication::applicationDirPath();
    orvella::ui::MainWindow window(*state, setup);
    window.ShowTab(parser.value(tabOption).toInt());
    window.show();
    if (parser.isSet(monitorOption))
        window.Monitor().show();
    const QStringList parameters = parser.values(parameterOption);
    const QString frame = parser.value(frameOption);
    const auto showChosen = [&window, parameters, frame] {
        for (qsizetype i = 0; i < parameters.size() && i < 2; ++i) {
            auto* selector =
                window.findChild<QRadioButton*>(QStringLiteral("Option1(%1)").arg(parameters[i]));
            if (selector && i == 0)
                selector->click();
            else if (selector)
                window.History().AddParameter(parameters[i].toInt());
        }
        if (!frame.isEmpty())
            window.Browser().GoToSlot(frame.toInt());
    };
    if (parser.isSet(connectOption)) {
        if (!parser.isSet(recordOption)) {
            std::fputs("orvella: --connect needs --record FILE\n", stderr);
            return 2;
        }
        window.Live().Connect({parser.value(connectOption), parser.value(recordOption)});
        // The frame is shown once it has arrived; the browser stays there as more arrive.
        auto* waitForFrame = new QTimer(&window);
        auto* frames = window.findChild<QScrollBar*>(QStringLiteral("HScroll1"));
        QObject::connect(waitForFrame, &QTimer::timeout, &window,
                         [waitForFrame, showChosen, frames, frame] {
                             // After the first frame's screen; a frame shown while it is the newest
                             // would be followed on.
                             if (!frames->isEnabled() || frames->maximum() <= frame.toInt())
                                 return;
                             waitForFrame->stop();
                             showChosen();
                         });
        waitForFrame->start(100);
    }

    const QStringList files = parser.positionalArguments();
    if (!files.isEmpty()) {
        QTimer::singleShot(0, &window, [&window, files, showChosen] {
            window.OpenFiles(files);
            showChosen();
        });
    }
    return QApplication::exec();
}
