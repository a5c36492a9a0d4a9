/*
 * Runs a load: OpenWithDialog or OpenFiles turns paths into input files with a format, and Run
 * clears the display, lists the paths in List3 and passes the files to input::LoadRun with a
 * WindowLoadObserver. The observer reports each file and its progress and lets pending events run
 * at most every 30 ms. Once Abandon has been called, the observer's next pause throws RunAbandoned
 * through the reader, and Run catches it. Two scope objects set and reset the running flag, the
 * open commands and the duplicate filter however Run ends. OutcomeText turns the result into the
 * status message.
 */
#include "ui/window_load_run.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

namespace orvella::ui {

namespace {

// Pending events run at most this often during a read: often enough for a responsive window,
// rarely enough to cost nothing against the reading.
constexpr qint64 EventIntervalMs = 30;

// encodeName gives the local 8-bit bytes of the file name that the readers open; DisplayPath turns
// such bytes back into text for display.
std::string LocalPath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

QString DisplayPath(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

// The run's duplicate filter, set in the state for as long as the run lasts.
class DuplicateScope {
public:
    // With skip false the state's filter stays unset, but the destructor still clears it. The
    // filter lives only as long as this scope, so the state holds no pointer to it after the run.
    DuplicateScope(model::AppState& state, bool skip) : m_state(state) {
        if (skip)
            m_state.Duplicates = &m_filter;
    }
    ~DuplicateScope() { m_state.Duplicates = nullptr; }
    DuplicateScope(const DuplicateScope&) = delete;
    DuplicateScope& operator=(const DuplicateScope&) = delete;

private:
    model::AppState& m_state;
    model::DuplicateFilter m_filter{static_cast<std::size_t>(model::FrameCapacity)};
};

// Clears the running flag and enables the open commands again however the run ends.
class RunScope {
public:
    // Only a reference to the hook is kept, so the function it refers to must outlive the scope;
    // in Run it is a member of m_hooks.
    RunScope(bool& running, const std::function<void(bool)>& setEnabled)
        : m_running(running), m_setEnabled(setEnabled) {
        m_running = true;
        m_setEnabled(false);
    }
    ~RunScope() {
        m_running = false;
        m_setEnabled(true);
    }
    RunScope(const RunScope&) = delete;
    RunScope& operator=(const RunScope&) = delete;

private:
    bool& m_running;
    const std::function<void(bool)>& m_setEnabled;
};

}  // namespace

WindowLoadObserver::WindowLoadObserver(const model::AppState& state, StatusLine& status,
                                       std::function<void(int)> fileLoaded, const bool& abandoned,
                                       std::function<void()> framesRead)
    : m_state(state),
      m_status(status),
      m_fileLoaded(std::move(fileLoaded)),
      m_abandoned(abandoned),
      m_framesRead(std::move(framesRead)) {}

// The observer is destroyed however Run ends, including through RunAbandoned, so the cursor and
// the progress bar are always restored.
WindowLoadObserver::~WindowLoadObserver() {
    SetBusy(false);
    m_status.HideProgress();
}

// The flag keeps the override cursor to one push and one pop. Qt stacks override cursors, so an
// unmatched push would leave the wait cursor showing after the run.
void WindowLoadObserver::SetBusy(bool busy) {
    if (busy == m_busy)
        return;
    m_busy = busy;
    if (busy) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
        QApplication::restoreOverrideCursor();
    }
}

void WindowLoadObserver::ProcessPendingEvents() {
    LetEventsRun(false);
}

void WindowLoadObserver::FileStarted(const std::string& path) {
    const QString shown = DisplayPath(path);
    m_fileName = QFileInfo(shown).fileName();
    m_status.SetText(shown);
    // The path is drawn before the file is read.
    m_sinceEvents.invalidate();
}

// FramesRead runs on every call, before the interval check, so no block goes unjudged. The status
// line and events update only when the timer is invalid or at least 30 ms have passed. Example:
// with calls 10 ms apart, the updates come at 0, 30 and 60 ms, which is every third call.
void WindowLoadObserver::Progress(std::uint64_t bytesRead, std::uint64_t totalBytes) {
    if (m_framesRead)
        m_framesRead();
    if (m_sinceEvents.isValid() && m_sinceEvents.elapsed() < EventIntervalMs)
        return;
    m_status.ShowProgress(bytesRead, totalBytes);
    m_status.SetText(
        QStringLiteral("reading %1: %2 frames").arg(m_fileName).arg(m_state.Store.FrameCount()));
    LetEventsRun(true);
}

void WindowLoadObserver::FileLoaded(int defaultParameter) {
    m_fileLoaded(defaultParameter);
    // An invalid timer makes the first Progress of the next file update at once.
    m_sinceEvents.invalidate();
}

// Progress forces the call because it has already made the same interval check.
// ProcessPendingEvents does not force it, so readers may call it as often as they like. The
// abandon flag is checked after processEvents, because the close that sets it can only arrive
// while events run.
void WindowLoadObserver::LetEventsRun(bool force) {
    if (!force && m_sinceEvents.isValid() && m_sinceEvents.elapsed() < EventIntervalMs)
        return;
    QCoreApplication::processEvents();
    m_sinceEvents.start();
    if (m_abandoned)
        throw RunAbandoned{};
}

LoadRunController::LoadRunController(model::AppState& state, FileChooser& chooser,
                                     StatusLine& status, QListWidget& list3, LoadRunHooks hooks)
    : m_state(state),
      m_chooser(chooser),
      m_status(status),
      m_list3(list3),
      m_hooks(std::move(hooks)) {}

QString LoadRunController::DialogFilter(input::InputFormat format) {
    switch (format) {
        case input::InputFormat::Kiss:
            return QStringLiteral("Log Files (*.kss);;Text Files (*.txt);;All Files (*)");
        case input::InputFormat::Satnogs:
            return QStringLiteral("SatNOGS Frames (*.txt *.csv);;All Files (*)");
        case input::InputFormat::Log:
            // Log leaves the switch and gets the plain text filter below.
            break;
    }
    return QStringLiteral("Text Files (*.txt);;All Files (*)");
}

QString LoadRunController::DialogCaption(input::InputFormat format) {
    switch (format) {
        case input::InputFormat::Kiss:
            return QStringLiteral("Open KISS File");
        case input::InputFormat::Satnogs:
            return QStringLiteral("Open SatNOGS File");
        case input::InputFormat::Log:
            break;
    }
    return QStringLiteral("Open LOG File");
}

void LoadRunController::OpenWithDialog(input::InputFormat format) {
    // Ignores a second open while a run lasts, even if it arrives some other way than through the
    // disabled commands.
    if (m_running)
        return;
    const std::optional<QStringList> chosen =
        m_chooser.ChooseFiles(DialogCaption(format), DialogFilter(format));
    if (!chosen || chosen->isEmpty())
        return;
    std::vector<input::InputFile> files;
    for (const QString& path : *chosen)
        files.push_back({LocalPath(path), format});
    Run(*chosen, files);
}

void LoadRunController::OpenFiles(const QStringList& paths) {
    if (m_running || paths.isEmpty())
        return;
    std::vector<input::InputFile> files;
    for (const QString& path : paths) {
        const std::string local = LocalPath(path);
        // Each file's format is detected from its own path, so a single drop may mix formats.
        files.push_back({local, input::DetectInputFormat(local)});
    }
    Run(paths, files);
}

void LoadRunController::Run(const QStringList& paths, const std::vector<input::InputFile>& files) {
    // The scope objects are built first and destroyed last, in reverse order. The open commands
    // therefore come back only after the observer and the duplicate filter are gone. m_abandoned
    // is cleared so that only a close during this run can stop it.
    const RunScope scope(m_running, m_hooks.SetOpenCommandsEnabled);
    m_abandoned = false;
    const DuplicateScope duplicates(m_state, m_skipDuplicates);
    m_hooks.ClearDisplay();
    m_list3.clear();
    m_list3.addItems(paths);
    m_runInputs.clear();
    for (const input::InputFile& file : files)
        m_runInputs.push_back(file.Path);
    // The observer holds a reference to m_abandoned, so an Abandon that runs while events are
    // processed inside the read is seen at the observer's next pause.
    WindowLoadObserver observer(m_state, m_status, m_hooks.FileLoaded, m_abandoned,
                                m_hooks.FramesRead);
    try {
        // Example for the path choice below: with three files and the second failing, FilesRead is
        // 1, so CurrentInputPath becomes files[0].Path.
        const input::LoadRunResult result = input::LoadRun(m_state, files, observer);
        m_status.SetText(OutcomeText(result));
        // The exports and the snapshot are named after the last file read to its end, not after
        // the one that could not be read.
        if (!result.Complete() && result.FilesRead > 0)
            m_state.CurrentInputPath = files[static_cast<std::size_t>(result.FilesRead) - 1].Path;
    } catch (const RunAbandoned&) {
        // The window is closing; nothing is left to show.
    }
}

// The error, which names the failed path or else the current one, and each warning are joined with
// semicolons. With neither, only the current input path is shown. The notes about frames dropped
// when the store is full, skipped duplicates and each per-file note are then appended in that
// order. Example: no error, no warnings and an empty store give the path followed by ": no frames
// were read".
QString LoadRunController::OutcomeText(const input::LoadRunResult& result) const {
    QStringList parts;
    if (result.Error) {
        parts << QStringLiteral("%1 could not be opened: %2")
                     .arg(DisplayPath(result.FailedPath.value_or(m_state.CurrentInputPath)),
                          QString::fromStdString(*result.Error));
    }
    for (const std::string& warning : result.Warnings)
        parts << DisplayPath(warning);
    // A run that read nothing says so: the path alone would pass for a file read.
    const bool noFrames = !result.Error && m_state.Store.FrameCount() == 0;
    QString text;
    if (parts.isEmpty()) {
        text = DisplayPath(m_state.CurrentInputPath);
        if (noFrames)
            text += QStringLiteral(": no frames were read");
    } else {
        text = parts.join(QStringLiteral("; "));
        if (noFrames)
            text += QStringLiteral("; no frames were read");
    }
    if (result.FramesDropped > 0) {
        text += QStringLiteral(" (store full: %1 frames dropped beyond %2)")
                    .arg(result.FramesDropped)
                    .arg(model::FrameCapacity);
    }
    if (result.FramesDuplicate > 0)
        text += QStringLiteral(" (%1 duplicate frames skipped)").arg(result.FramesDuplicate);
    for (const input::LoadRunResult::Note& note : result.Notes) {
        text += QStringLiteral(" (%1: %2)")
                    .arg(QFileInfo(DisplayPath(note.Path)).fileName(),
                         QString::fromStdString(note.Text));
    }
    return text;
}

}  // namespace orvella::ui
