#pragma once
// Form1, the program's main window: the 248 parameter rows on seven tab pages, the history chart,
// the status row and the menus. This file only wires the parts together; each part lives in its
// own class.

#include <QAction>
#include <QMainWindow>
#include <QPointer>
#include <memory>
#include <string>

#include "app/configuration.h"
#include "model/app_state.h"
#include "ui/about_box.h"
#include "ui/client_controls.h"
#include "ui/connect_dialog.h"
#include "ui/file_chooser.h"
#include "ui/frame_browser.h"
#include "ui/limits_editor.h"
#include "ui/limits_monitor.h"
#include "ui/live_session.h"
#include "ui/parameter_history.h"
#include "ui/parameter_rows.h"
#include "ui/run_limits.h"
#include "ui/status_line.h"
#include "ui/tab_pages.h"
#include "ui/window_load_run.h"

namespace orvella::ui {

class FrameKeys;

struct WindowSetup {
    std::string DecimalSign = ".";
    // The program's folder: its "conf.ini" comes before the user's, and snapshots go there by
    // default when it can be written (see window_settings.h).
    QString ProgramFolder;
    // Chooses the input files of the open commands; the Qt file dialog when none is given.
    FileChooser* Chooser = nullptr;
    // Asks where live frames come from; the "Connect" dialog when none is given.
    ConnectionChooser* Connector = nullptr;
    // The file in which the window remembers the user's choices (such as skipping duplicate
    // frames); empty for the desktop's usual place.
    QString PreferencesFile = {};
};

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    inline static const QString Caption = QStringLiteral("Orvella Telemetry Decoder - OGS");

    MainWindow(model::AppState& state, WindowSetup setup);
    ~MainWindow() override;

    // A load run over paths without the dialog, each read by the reader its extension calls for.
    void OpenFiles(const QStringList& paths);
    void ShowTab(int tab);

    const app::Configuration& Settings() const { return m_settings; }
    int SelectedParameter() const { return m_history->SelectedParameter(); }
    bool LoadRunning() const { return m_loadRun->Running(); }
    // The frame browser, whose OnFileLoaded the readers' end-of-file notice calls.
    FrameBrowser& Browser() { return *m_browser; }
    ParameterHistory& History() { return *m_history; }
    LiveSession& Live() { return *m_live; }
    LiveStatusBar& StatusFields() { return *m_statusFields; }
    // Ctrl+G's requests, for tests and the window's own menu.
    FrameKeys& Keys() { return *m_keys; }
    // The limits the values are judged by, the monitor and the editor ("Limits…").
    const RunLimits& Limits() const { return m_limits; }
    LimitsMonitor& Monitor() { return *m_monitor; }
    LimitsEditor& OpenLimitsEditor();
    // The limits of the table, as if the editor had saved them (the file is not written).
    void ApplyLimits(const app::LimitsTable& table);

protected:
    void closeEvent(QCloseEvent* event) override;
    // Asks before a live session ends (Disconnect, Exit, closing the window); true without one.
    bool MayEndSession();
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void OnSelectorClicked(int index);
    // The status line, the history chart, the browser and the load run over the controls.
    void CreateParts(FileChooser* chooser, ConnectionChooser* connector);
    void BuildMenus();
    void AddLiveCommands(QMenu& file);
    void SetLiveSessionActive(bool active);
    void ConnectControls();
    void StartUp(const QString& programFolder);
    void ClearDisplay();
    void SetOpenCommandsEnabled(bool enabled);
    void AddSkipDuplicatesItem(QMenu& file);
    void WriteCsv();
    void WriteTlm();
    void TakeSnapshot();
    void CentreOnScreen();
    void AddLimitsMenu();
    // Reads the limits file of the configuration; its bad rows go to the status line, and again
    // after the first load run, whose outcome would otherwise replace them unseen.
    void LoadLimitsFile(const QString& programFolder);
    void AddLimitsNote();
    void OpenWithDialog(input::InputFormat format);
    void ShowLimitsProblems();
    void ShowJudgedFrame();

    model::AppState& m_state;
    std::string m_decimalSign;
    app::Configuration m_settings;
    std::unique_ptr<FileChooser> m_dialogChooser;
    QWidget* m_client;
    ParameterRows m_rows;
    TabPages m_pages;
    ClientControls m_controls;
    std::unique_ptr<StatusLine> m_status;
    std::unique_ptr<LiveStatusBar> m_statusFields;
    std::unique_ptr<ParameterHistory> m_history;
    std::unique_ptr<FrameBrowser> m_browser;
    std::unique_ptr<LoadRunController> m_loadRun;
    std::unique_ptr<ConnectionChooser> m_dialogConnector;
    ConnectionChooser* m_connector = nullptr;
    std::unique_ptr<LiveSession> m_live;
    FrameKeys* m_keys = nullptr;
    QAction* m_openKiss = nullptr;
    QAction* m_openLog = nullptr;
    QAction* m_connect = nullptr;
    QAction* m_disconnect = nullptr;
    QAction* m_goLive = nullptr;
    QAction* m_reconnectNow = nullptr;
    QAction* m_openSatnogs = nullptr;
    QString m_preferencesFile;
    QPointer<AboutBox> m_about;
    RunLimits m_limits;
    QString m_limitsNote;  // the limits file's bad rows, until a load run's outcome has shown them
    LimitsMonitor* m_monitor = nullptr;
    QPointer<LimitsEditor> m_editor;
};

}  // namespace orvella::ui
