#pragma once
// Helpers of the window tests: a file chooser that answers from a script instead of a dialog, a
// window over its own application state, lookup of controls by name, and KISS captures built in
// code.

#include <QAction>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>
#include <deque>
#include <memory>
#include <optional>

#include "model/app_state.h"
#include "ui/connect_dialog.h"
#include "ui/file_chooser.h"
#include "ui/main_window.h"
#include "ui/plots/pressure_profile.h"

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

// Fresh, empty folders for one window: a program folder, the user's configuration folder
// (XDG_CONFIG_HOME) and home folder (HOME, which holds the pictures folder), so that no stray
// "conf.ini" in /tmp, beside the tests or in the developer's own configuration changes a test.
// The environment points at them while the object lives.
class ScratchFolders {
public:
    ScratchFolders() {
        QDir root(m_root.path());
        root.mkpath(QStringLiteral("program"));
        root.mkpath(QStringLiteral("config"));
        root.mkpath(QStringLiteral("home"));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(ConfigHome()));
        qputenv("HOME", QFile::encodeName(Home()));
    }
    ~ScratchFolders() {
        Restore("XDG_CONFIG_HOME", m_oldConfigHome);
        Restore("HOME", m_oldHome);
    }
    ScratchFolders(const ScratchFolders&) = delete;
    ScratchFolders& operator=(const ScratchFolders&) = delete;

    QString Program() const { return m_root.filePath(QStringLiteral("program")); }
    QString ConfigHome() const { return m_root.filePath(QStringLiteral("config")); }
    QString Home() const { return m_root.filePath(QStringLiteral("home")); }

private:
    static std::optional<QByteArray> Saved(const char* name) {
        return qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt;
    }
    static void Restore(const char* name, const std::optional<QByteArray>& value) {
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }

    std::optional<QByteArray> m_oldConfigHome = Saved("XDG_CONFIG_HOME");
    std::optional<QByteArray> m_oldHome = Saved("HOME");
    QTemporaryDir m_root;
};

// A main window over a fresh application state.

// Answers "Connect…" with the next scripted request (none left = cancel).
class ScriptedConnector : public ui::ConnectionChooser {
public:
    std::optional<ui::ConnectRequest> ChooseConnection() override {
        ++Asked;
        if (Answers.empty())
            return std::nullopt;
        ui::ConnectRequest answer = Answers.front();
        Answers.pop_front();
        return answer;
    }

    bool ConfirmEnd(const QString&) override {
        ++EndQuestions;
        return EndConfirmed;
    }

    std::deque<ui::ConnectRequest> Answers;
    int Asked = 0;
    bool EndConfirmed = true;
    int EndQuestions = 0;
};

struct WindowUnderTest {
    // In scratch folders of its own, with the default settings.
    WindowUnderTest()
        : OwnFolders(std::make_unique<ScratchFolders>()),
          State(std::make_unique<model::AppState>()),
          Window(MakeWindow(OwnFolders->Program(), ".", {})) {}
    // In folders that the test prepared (ScratchFolders): programFolder may hold a "conf.ini".
    explicit WindowUnderTest(const QString& programFolder, const std::string& decimalSign = ".")
        : State(std::make_unique<model::AppState>()),
          Window(MakeWindow(programFolder, decimalSign, {})) {}
    // Remembering the user's choices in preferencesFile, as another window did before.
    WindowUnderTest(const QString& programFolder, const QString& preferencesFile)
        : State(std::make_unique<model::AppState>()),
          Window(MakeWindow(programFolder, ".", preferencesFile)) {}

    template <typename Control = QWidget>
    Control* Find(const QString& name) const {
        return Window->findChild<Control*>(name);
    }
    QAction* Action(const QString& name) const { return Find<QAction>(name); }
    QString Text(const QString& name) const { return Find<QLineEdit>(name)->text(); }
    QString Cell(int index) const { return Text(QStringLiteral("Text1(%1)").arg(index)); }

    std::unique_ptr<ScratchFolders> OwnFolders;  // when the test prepared none
    QTemporaryDir Preferences;
    std::unique_ptr<model::AppState> State;
    ScriptedChooser Chooser;
    ScriptedConnector Connector;
    std::unique_ptr<ui::MainWindow> Window;

private:
    // The window remembers the user's choices in preferencesFile, by default a file of its own
    // that is removed with it, never the user's.
    std::unique_ptr<ui::MainWindow> MakeWindow(const QString& programFolder,
                                               const std::string& decimalSign,
                                               const QString& preferencesFile) {
        return std::make_unique<ui::MainWindow>(
            *State, ui::WindowSetup{decimalSign, programFolder, &Chooser, &Connector,
                                    preferencesFile.isEmpty()
                                        ? Preferences.filePath(QStringLiteral("orvella.conf"))
                                        : preferencesFile});
    }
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

// The texts of a list's rows.
inline QStringList Lines(const QListWidget& list) {
    QStringList lines;
    for (int row = 0; row < list.count(); ++row)
        lines << list.item(row)->text();
    return lines;
}

// The pressure list's rows as the window shows them with "." as the decimal sign.
inline QStringList PressureLines(const model::TelemetryFrame& frame) {
    QStringList lines;
    for (const QString& line : ui::PressureLines(frame, "."))
        lines << line;
    return lines;
}

}  // namespace orvella::test
