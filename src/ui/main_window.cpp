/*
 * Builds the fixed-size decoder window and connects its parts. The constructor lays out the client
 * area, then creates the parts that share the window's controls: status line, status-bar fields,
 * parameter history, frame browser, limits monitor, frame keys, load-run controller and live
 * session. Only after that does it build the menus, wire the controls and load the catalogue,
 * settings and limits file. Reading files and receiving live are kept apart: a live session turns
 * off the open commands and drops, and OpenFiles returns at once while one is active. A
 * limits-file problem found at start stays in m_limitsNote until the next load's outcome carries
 * it once.
 */
#include "ui/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLayout>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>
#include <QTimer>

#include "ui/frame_keys.h"
#include "ui/menu_exports.h"
#include "ui/preferences.h"
#include "ui/qt_text.h"
#include "ui/satellite_picture.h"
#include "ui/snapshot.h"
#include "ui/window_fonts.h"
#include "ui/window_guidance.h"
#include "ui/window_layout.h"
#include "ui/window_settings.h"

namespace orvella::ui {

namespace {

// Window background colour, set on the palette in the constructor.
const QColor FormBackground{0xF0, 0xF0, 0xF0};
// Preferences key under which the "Skip duplicate frames" choice is stored and read back at start.
const QString SkipDuplicatesKey = QStringLiteral("SkipDuplicateFrames");

// "1 bad row", "3 bad rows".
QString BadRowsText(std::size_t rows) {
    return rows == 1 ? QStringLiteral("1 bad row") : QStringLiteral("%1 bad rows").arg(rows);
}

// Collects the local file paths among a drag's URLs and skips the others. A null mime gives an
// empty list, which both drag handlers treat as nothing to open.
QStringList LocalFiles(const QMimeData* mime) {
    QStringList files;
    if (mime == nullptr)
        return files;
    for (const QUrl& url : mime->urls()) {
        if (url.isLocalFile())
            files << url.toLocalFile();
    }
    return files;
}

}  // namespace

// The rows' click callback goes through OnSelectorClicked to m_history, which CreateParts creates
// later in this constructor.
MainWindow::MainWindow(model::AppState& state, WindowSetup setup)
    : m_state(state),
      m_decimalSign(std::move(setup.DecimalSign)),
      m_client(new QWidget(this)),
      m_rows([this](int index) { OnSelectorClicked(index); }),
      m_preferencesFile(std::move(setup.PreferencesFile)) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(Caption);
    setWindowIcon(ProgramIcon());
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFont(Fonts().Dialog);
    QPalette background = palette();
    background.setColor(QPalette::Window, FormBackground);
    setPalette(background);
    setAcceptDrops(true);

    m_client->setObjectName(QStringLiteral("ClientArea"));
    // The client area has a fixed pixel size. With the SetFixedSize layout constraint further
    // down, the window cannot be resized.
    m_client->setFixedSize(ToPixels(ClientArea).size());
    m_client->setAutoFillBackground(true);
    setCentralWidget(m_client);
    // The pages and controls come first because CreateParts hands references to them to every
    // part.
    m_pages = BuildTabPages(*m_client, m_rows);
    m_controls = BuildClientControls(*m_client);
    BuildOutsideRows(*m_client, m_rows);

    // CreateParts must come before BuildMenus. AddSkipDuplicatesItem passes the stored choice to
    // m_loadRun, and the menu actions call m_live and m_connector. ConnectControls needs m_browser
    // and m_history, and StartUp needs m_status for the limits note.
    CreateParts(setup.Chooser, setup.Connector);
    BuildMenus();
    ConnectControls();
    StartUp(setup.ProgramFolder);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    // Runs last, so the centring uses the window's final size.
    CentreOnScreen();
}

MainWindow::~MainWindow() = default;

void MainWindow::OnSelectorClicked(int index) {
    // Ctrl+click adds the parameter to the chart as a second one; a plain click shows it alone.
    if (QGuiApplication::keyboardModifiers().testFlag(Qt::ControlModifier)) {
        m_history->AddParameter(index);
    } else {
        m_history->SelectParameter(index);
    }
}

void MainWindow::CreateParts(FileChooser* chooser, ConnectionChooser* connector) {
    // Status messages go to the Text4 field, and load progress goes to the LoadProgress control.
    m_status = std::make_unique<StatusLine>(*m_controls.Text4, *m_controls.LoadProgress);
    m_statusFields = std::make_unique<LiveStatusBar>(*statusBar());
    m_history = std::make_unique<ParameterHistory>(m_state, m_rows, *m_controls.Frame1,
                                                   *m_controls.MSChart1, *m_controls.Check1,
                                                   m_decimalSign, m_preferencesFile);
    m_browser = std::make_unique<FrameBrowser>(
        m_state, m_decimalSign,
        BrowserViews{*m_controls.HScroll1, *m_controls.Text2, *m_pages.Obc.Text3,
                     *m_pages.Obc.Label3, m_rows, m_pages.Propulsion, m_pages.IvCurve,
                     *m_controls.FrameTime, m_limits, *m_pages.SSTab1},
        *m_history);
    // The history judges plotted values against the table held by m_limits.
    m_history->UseLimits(&m_limits.Table());
    // Choosing an entry in the monitor plots its parameter and moves the browser to that frame's
    // slot. The window is the parent, so Qt deletes the monitor with it.
    m_monitor = new LimitsMonitor(
        m_limits, m_state.Store,
        [this](int index, int slot) {
            m_history->SelectParameter(index);
            m_browser->GoToSlot(slot);
        },
        this);
    // Every change to the limits refreshes the monitor's list.
    m_limits.OnChanged([this] { m_monitor->Refresh(); });
    // The first callback shows a frame-key problem in the status line. The second clears it only
    // while the status line still shows that same text.
    m_keys = new FrameKeys(
        *this, *m_browser, m_state.Store,
        [this](const QString& problem) { m_status->SetText(problem); },
        [this](const QString& problem) {
            // Another command's message since then stays.
            if (m_status->Text() == problem)
                m_status->SetText({});
        });
    // Without a chooser from the caller, the window owns a dialog-based one; a given chooser is
    // used by reference.
    if (chooser == nullptr)
        m_dialogChooser = std::make_unique<DialogFileChooser>(this);
    // Hooks for the load run: clear the display when a run starts, switch the open commands, tell
    // the browser which parameter a loaded file brings, and judge limits over the store.
    m_loadRun = std::make_unique<LoadRunController>(
        m_state, chooser ? *chooser : *m_dialogChooser, *m_status, *m_controls.List3,
        LoadRunHooks{[this] { ClearDisplay(); }, [this](bool on) { SetOpenCommandsEnabled(on); },
                     [this](int parameter) { m_browser->OnFileLoaded(parameter); },
                     [this] { m_limits.JudgeUpTo(m_state.Store); }});
    if (connector == nullptr)
        m_dialogConnector = std::make_unique<DialogConnectionChooser>(this);
    // A non-owning pointer to either the caller's connector or the owned dialog one.
    m_connector = connector ? connector : m_dialogConnector.get();
    // Hooks for the live session: clear the display, switch the session commands, and mark the
    // rows stale or fresh.
    m_live = std::make_unique<LiveSession>(
        m_state,
        LiveViews{*m_controls.HScroll1, *m_controls.List3, *m_browser, *m_history, *m_status,
                  *m_statusFields, m_pages},
        LiveHooks{[this] { ClearDisplay(); }, [this](bool on) { SetLiveSessionActive(on); },
                  [this](bool stale) { m_rows.SetStale(stale); }},
        this);
}

void MainWindow::BuildMenus() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("File"));
    file->setObjectName(QStringLiteral("MnuFile"));
    m_openKiss = file->addAction(QStringLiteral("Open KISS File"), this,
                                 [this] { OpenWithDialog(input::InputFormat::Kiss); });
    m_openKiss->setObjectName(QStringLiteral("MnuOpenKISSFile"));
    m_openLog = file->addAction(QStringLiteral("Open LOG File"), this,
                                [this] { OpenWithDialog(input::InputFormat::Log); });
    m_openLog->setObjectName(QStringLiteral("MenuFileOpen"));
    AddLiveCommands(*file);
    m_openSatnogs = file->addAction(QStringLiteral("Open SatNOGS File"), this,
                                    [this] { OpenWithDialog(input::InputFormat::Satnogs); });
    m_openSatnogs->setObjectName(QStringLiteral("MnuOpenSatnogsFile"));
    AddSkipDuplicatesItem(*file);
    QAction* exit =
        file->addAction(QStringLiteral("Exit"), this, [] { QApplication::closeAllWindows(); });
    exit->setObjectName(QStringLiteral("MenuFileExit"));

    QMenu* exports = menuBar()->addMenu(QStringLiteral("TLM File"));
    exports->setObjectName(QStringLiteral("MnuSettings"));
    exports->addAction(QStringLiteral("Write CSV File"), this, [this] { WriteCsv(); })
        ->setObjectName(QStringLiteral("WriteCSVFile"));
    exports->addAction(QStringLiteral("Write TLM File"), this, [this] { WriteTlm(); })
        ->setObjectName(QStringLiteral("WriteTLMFile"));

    AddLimitsMenu();

    // The menu title itself is the command.
    QAction* info = menuBar()->addAction(QStringLiteral("Info"));
    info->setObjectName(QStringLiteral("MnuInfo"));
    connect(info, &QAction::triggered, this, [this] { AboutBox::ShowSingle(m_about); });
    // Drop-down menus are windows of their own and would not take the window's font.
    for (QMenu* menu : menuBar()->findChildren<QMenu*>())
        menu->setFont(font());
}

// Ctrl+Shift+L opens the editor and Ctrl+L shows the monitor, raising it if it is already open.
void MainWindow::AddLimitsMenu() {
    QMenu* limits = menuBar()->addMenu(QStringLiteral("Limits"));
    limits->setObjectName(QStringLiteral("MnuLimits"));
    QAction* edit =
        limits->addAction(QStringLiteral("Limits…"), this, [this] { OpenLimitsEditor(); });
    edit->setObjectName(QStringLiteral("MnuEditLimits"));
    edit->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L));
    QAction* monitor = limits->addAction(QStringLiteral("Limits Monitor"), this, [this] {
        m_monitor->show();
        m_monitor->raise();
    });
    monitor->setObjectName(QStringLiteral("MnuLimitsMonitor"));
    monitor->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    limits
        ->addAction(QStringLiteral("Limits File Problems…"), this, [this] { ShowLimitsProblems(); })
        ->setObjectName(QStringLiteral("MnuLimitsProblems"));
}

// Shows and raises the open editor, or creates one that Qt deletes when it is closed. Applying in
// the editor goes through ApplyLimits.
LimitsEditor& MainWindow::OpenLimitsEditor() {
    if (!m_editor) {
        m_editor = new LimitsEditor(
            m_limits.Table(), m_limits.Path(),
            [this](const app::LimitsTable& table) { ApplyLimits(table); }, this);
        m_editor->setAttribute(Qt::WA_DeleteOnClose);
    }
    m_editor->show();
    m_editor->raise();
    return *m_editor;
}

void MainWindow::ApplyLimits(const app::LimitsTable& table) {
    // An edited table replaces the limits with an empty problem list and keeps the current file
    // path.
    m_limits.SetLimits({table, {}}, m_limits.Path());
    ShowJudgedFrame();
}

// The current frame is shown again only when the store has frames and no load run is reading. The
// chart is replotted in every case, so its judgement follows the new table.
void MainWindow::ShowJudgedFrame() {
    if (m_state.Store.FrameCount() > 0 && !m_loadRun->Running())
        m_browser->ShowSelectedFrame();
    m_history->ReplotSelected();
}

void MainWindow::LoadLimitsFile(const QString& programFolder) {
    const QString path = LimitsFilePath(programFolder);
    const std::string nativePath = QFile::encodeName(path).toStdString();
    // Without a limits file there are no limits; a file that is there but cannot be read or has
    // bad rows is reported, as is one that LIMITS_FILE names but is not there.
    app::LimitsFile file;
    // A file name other than "limits.csv" means the path was named explicitly. Such a file is
    // loaded even when absent, so that its absence is reported; an absent limits.csv leaves an
    // empty file, with no limits and no problems.
    const bool named = QFileInfo(path).fileName() != QStringLiteral("limits.csv");
    if (QFileInfo::exists(path) || named)
        file = app::LoadLimits(nativePath);
    // Counted before the move, because file is moved into m_limits on the next line.
    const std::size_t problems = file.Problems.size();
    m_limits.SetLimits(std::move(file), nativePath);
    if (problems == 0)
        return;
    const app::LimitsProblem& first = m_limits.Problems().front();
    m_limitsNote = QStringLiteral(
                       "%1: %2, the first at line %3: %4 (Limits > Limits File Problems "
                       "lists them)")
                       .arg(QFileInfo(path).fileName(), BadRowsText(problems))
                       .arg(first.Line)
                       .arg(FromUtf8(first.Reason));
    m_status->SetText(m_limitsNote);
}

// Adds the pending limits note once after a load's outcome text, joined by "; ", or shows it alone
// if the status line is empty. It is then cleared, so later loads do not repeat it.
void MainWindow::AddLimitsNote() {
    if (m_limitsNote.isEmpty())
        return;
    const QString outcome = m_status->Text();
    m_status->SetText(outcome.isEmpty() ? m_limitsNote
                                        : outcome + QStringLiteral("; ") + m_limitsNote);
    m_limitsNote.clear();
}

// The summary says the file has no bad rows, or how many it has while the good rows still apply.
// Each problem appears as "line N: reason" in the detailed text.
void MainWindow::ShowLimitsProblems() {
    QStringList lines;
    for (const app::LimitsProblem& problem : m_limits.Problems())
        lines << QStringLiteral("line %1: %2").arg(problem.Line).arg(FromUtf8(problem.Reason));
    const QString file = QString::fromStdString(m_limits.Path());
    QMessageBox box(
        QMessageBox::Information, QStringLiteral("Limits File Problems"),
        lines.isEmpty()
            ? QStringLiteral("%1 has no bad rows.").arg(file)
            : QStringLiteral("%1: %2; the other rows count.").arg(file, BadRowsText(lines.size())),
        QMessageBox::Ok, this);
    box.setDetailedText(lines.join(QLatin1Char('\n')));
    box.exec();
}

void MainWindow::AddLiveCommands(QMenu& file) {
    file.addSeparator();
    // A TNC, or a station network's broker.
    m_connect = file.addAction(QStringLiteral("Connect…"), this, [this] {
        if (m_loadRun->Running() || m_live->Active())
            return;
        if (const std::optional<ConnectRequest> request = m_connector->ChooseConnection())
            m_live->Connect(*request);
    });
    m_connect->setObjectName(QStringLiteral("MnuConnectTNC"));
    // Asks for confirmation only while a session is active.
    m_disconnect = file.addAction(QStringLiteral("Disconnect"), this, [this] {
        if (MayEndSession())
            m_live->Disconnect();
    });
    m_disconnect->setObjectName(QStringLiteral("MnuDisconnectTNC"));
    m_disconnect->setEnabled(false);
    m_reconnectNow =
        file.addAction(QStringLiteral("Reconnect Now"), this, [this] { m_live->ReconnectNow(); });
    m_reconnectNow->setObjectName(QStringLiteral("MnuReconnectNow"));
    m_reconnectNow->setEnabled(false);
    // Offered while there is something to reconnect: a TCP source waiting for its next try.
    connect(&file, &QMenu::aboutToShow, this,
            [this] { m_reconnectNow->setEnabled(m_live->CanReconnect()); });
    // Ctrl+End is passed through read-only value cells, which would otherwise take it as a cursor
    // move. Disabled until a session starts.
    m_goLive = file.addAction(QStringLiteral("Go Live"), this, [this] { m_live->GoLive(); });
    m_goLive->setObjectName(QStringLiteral("MnuGoLive"));
    m_goLive->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_End));
    PassShortcutThroughReadOnlyFields(*this, m_goLive->shortcut());
    m_goLive->setEnabled(false);
    file.addSeparator();
}

void MainWindow::SetLiveSessionActive(bool active) {
    // One run at a time: no files are read while frames are received.
    SetOpenCommandsEnabled(!active);
    m_disconnect->setEnabled(active);
    // Reconnect is offered only while a session is active and has a retry pending. The menu's
    // aboutToShow checks again, because that changes with the countdown.
    m_reconnectNow->setEnabled(active && m_live->CanReconnect());
    m_goLive->setEnabled(active);
}

// Off by default; the choice is remembered for the next start.
void MainWindow::AddSkipDuplicatesItem(QMenu& file) {
    QAction* skip = file.addAction(QStringLiteral("Skip duplicate frames"));
    skip->setObjectName(QStringLiteral("MnuSkipDuplicates"));
    skip->setCheckable(true);
    // The stored choice defaults to false and reaches the load run before any run starts. Each
    // toggle updates the run and writes the preference back.
    skip->setChecked(OpenPreferences(m_preferencesFile)->value(SkipDuplicatesKey, false).toBool());
    m_loadRun->SetSkipDuplicates(skip->isChecked());
    connect(skip, &QAction::toggled, this, [this](bool on) {
        m_loadRun->SetSkipDuplicates(on);
        OpenPreferences(m_preferencesFile)->setValue(SkipDuplicatesKey, on);
    });
}

// Moving the frame scrollbar shows that frame. A clicked chart row goes to that slot, and both
// charts' messages appear in the status line.
void MainWindow::ConnectControls() {
    connect(m_controls.HScroll1, &QScrollBar::valueChanged, this,
            [this] { m_browser->ShowSelectedFrame(); });
    connect(m_controls.Check1, &QCheckBox::clicked, this, [this] { m_history->ReplotSelected(); });
    connect(m_controls.Command1, &QPushButton::clicked, this, [this] { TakeSnapshot(); });
    connect(m_pages.Propulsion.Command2, &QPushButton::clicked, this,
            [this] { m_browser->ShowPressureProfile(); });
    connect(m_pages.IvCurve.Command3, &QPushButton::clicked, this,
            [this] { m_browser->PlotIvCurve(); });
    connect(m_controls.MSChart1, &ChartAdapter::RowClicked, this,
            [this](int row) { m_browser->GoToSlot(row); });
    for (ChartAdapter* chart : {m_controls.MSChart1, m_pages.Propulsion.MSChart2}) {
        connect(chart, &ChartAdapter::StatusMessage, this,
                [this](const QString& text) { m_status->SetText(text); });
    }
}

// The catalogue comes first, then the window settings that decide whether the snapshot button
// shows. The limits file follows, and its note may already fill the status line.
void MainWindow::StartUp(const QString& programFolder) {
    m_rows.InitCatalogue();
    m_settings = LoadWindowSettings(programFolder);
    m_controls.Command1->setVisible(m_settings.ShowSnapshotButton);
    LoadLimitsFile(programFolder);
    // After the catalogue: the tool tips name the parameters.
    AddGuidance(*m_client, m_rows, [this](int index) { m_history->SelectParameter(index); });
}

void MainWindow::OpenWithDialog(input::InputFormat format) {
    m_loadRun->OpenWithDialog(format);
    AddLimitsNote();
}

// Refused while a live session is active, since only one run may take the store at a time. The
// limits note is added after the load's outcome.
void MainWindow::OpenFiles(const QStringList& paths) {
    if (m_live->Active())
        return;
    m_loadRun->OpenFiles(paths);
    AddLimitsNote();
}

void MainWindow::ShowTab(int tab) {
    m_pages.SSTab1->SetCurrentPage(tab);
}

void MainWindow::ClearDisplay() {
    // A new run: an earlier session's fields say nothing about it.
    m_statusFields->Show({});
    // Restarts the limits judgement, resets the catalogue, and empties the values and the frame
    // time.
    m_limits.Restart();
    m_rows.InitCatalogue();
    m_rows.ClearValues();
    m_controls.FrameTime->clear();
}

void MainWindow::SetOpenCommandsEnabled(bool enabled) {
    m_openKiss->setEnabled(enabled);
    m_openLog->setEnabled(enabled);
    m_connect->setEnabled(enabled);
    m_openSatnogs->setEnabled(enabled);
    // Drops are switched with the menus, so a drag cannot start a run while they are off.
    setAcceptDrops(enabled);
}

void MainWindow::WriteCsv() {
    m_status->SetText(WriteCsvFile(m_state, m_decimalSign, m_loadRun->RunInputs()));
}

// Exports the values as the rows show them, one text per parameter index from 0 to ParameterCount
// - 1.
void MainWindow::WriteTlm() {
    std::array<std::string, model::ParameterCount> texts;
    for (int index = 0; index < model::ParameterCount; ++index) {
        texts[index] = m_rows.ValueText(index).toStdString();
    }
    m_status->SetText(WriteTlmFile(m_state, texts, m_decimalSign, m_loadRun->RunInputs()));
}

void MainWindow::TakeSnapshot() {
    // The picture folder is made before the snapshot is saved into it, and the snapshot is tagged
    // with the current input path.
    MakePicturesSnapshotFolder(m_settings.ImagePath);
    SaveSnapshot(
        {*m_client, *m_controls.Check1, *m_controls.Command1, *m_controls.Picture2, *m_status},
        m_settings.ImagePath, m_state.CurrentInputPath);
}

// Without a primary screen the window stays where it was placed. adjustSize comes first, so
// frameGeometry includes the final size and the title frame.
void MainWindow::CentreOnScreen() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return;
    adjustSize();
    QRect place = frameGeometry();
    place.moveCenter(screen->availableGeometry().center());
    move(place.topLeft());
}

// True when no session is active; otherwise the connector's confirmation decides.
bool MainWindow::MayEndSession() {
    if (!m_live->Active())
        return true;
    return m_connector->ConfirmEnd(
        QStringLiteral("Reception goes on until you end it. End the live session now?\n\nThe "
                       "frames received so far stay in the recording."));
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // A session in the middle of a pass is not ended by a slip of the hand.
    if (!MayEndSession()) {
        event->ignore();
        return;
    }
    // A run in progress stops at its next pause; the window closes at once.
    m_loadRun->Abandon();
    // A live session ends with its recording closed cleanly.
    m_live->Disconnect();
    event->accept();
}

// The drag is accepted only when no load run is reading and at least one dropped item is a local
// file.
void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (!m_loadRun->Running() && !LocalFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
    const QStringList files = LocalFiles(event->mimeData());
    // Checked again because a load run may have started between the drag entering and the drop.
    if (files.isEmpty() || m_loadRun->Running())
        return;
    event->acceptProposedAction();
    // The run starts after the drop has been answered, so the other program is not kept
    // waiting.
    QTimer::singleShot(0, this, [this, files] { OpenFiles(files); });
}

}  // namespace orvella::ui
