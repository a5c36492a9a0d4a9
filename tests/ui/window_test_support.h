#pragma once
// Helpers of the window tests: a file chooser that answers from a script instead of a dialog, a
// window over its own application state, lookup of controls by name, and KISS captures built in
// code.

#include <QAction>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QStringList>
#include <QWidget>
#include <deque>
#include <memory>
#include <optional>

#include "model/app_state.h"
#include "ui/file_chooser.h"
#include "ui/main_window.h"

namespace orvella::test {

// Answers each dialog with the next scripted choice (an empty list or none left = cancel) and
// records what it was asked.
class ScriptedChooser : public ui::FileChooser {
public:
    std::optional<QStringList> ChooseFiles(const QString& caption, const QString& filter) override {
        Captions << caption;
        Filters << filter;
        QStringList answer;
        if (!Answers.empty()) {
            answer = Answers.front();
            Answers.pop_front();
        }
        if (answer.isEmpty())
            return std::nullopt;
        return answer;
    }

    std::deque<QStringList> Answers;
    QStringList Captions;
    QStringList Filters;
};

// A main window over a fresh application state; programFolder holds its "conf.ini".
struct WindowUnderTest {
    // keepSettings: the choices remembered by an earlier window of the test stay; otherwise the
    // window starts from the defaults.
    explicit WindowUnderTest(const QString& programFolder = QDir::tempPath(),
                             bool keepSettings = false)
        : TestSettings(UseTestSettings(keepSettings)),
          State(std::make_unique<model::AppState>()),
          Window(std::make_unique<ui::MainWindow>(*State,
                                                  ui::WindowSetup{".", programFolder, &Chooser})) {}

    template <typename Control = QWidget>
    Control* Find(const QString& name) const {
        return Window->findChild<Control*>(name);
    }
    QAction* Action(const QString& name) const { return Find<QAction>(name); }
    QString Text(const QString& name) const { return Find<QLineEdit>(name)->text(); }
    QString Cell(int index) const { return Text(QStringLiteral("Text1(%1)").arg(index)); }

    // The user's own settings (the chart's time axis) stay out of the tests.
    // Each test program keeps them in a folder of its own, so tests that run side by side do
    // not share them.
    static bool UseTestSettings(bool keep) {
        static const QTemporaryDir folder;
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder.path());
        if (!keep)
            QSettings(QStringLiteral("orvella"), QStringLiteral("orvella")).clear();
        return true;
    }
    bool TestSettings;
    std::unique_ptr<model::AppState> State;
    ScriptedChooser Chooser;
    std::unique_ptr<ui::MainWindow> Window;
};

inline QString SamplePath(const char* name) {
    return QStringLiteral(ORVELLA_SAMPLES "/") + QLatin1String(name);
}

// A KISS capture of frames telemetry frames: each a KISS data frame of 221 bytes with a zero
// payload, so every frame decodes as type 0.
inline QByteArray KissCapture(int frames) {
    const QByteArray frame = QByteArray(1, '\xC0') + QByteArray(221, '\0');
    QByteArray capture;
    capture.reserve(static_cast<qsizetype>(frames) * frame.size() + 1);
    for (int i = 0; i < frames; ++i)
        capture += frame;
    capture += '\xC0';
    return capture;
}

inline bool WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

}  // namespace orvella::test
