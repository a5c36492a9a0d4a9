#pragma once
// The load run as the window runs it: the file dialog (or the files of the command line or of a
// drop), the clearing of the display, the files read in turn with the busy cursor and pending
// events let run, progress in the status line, and the run's outcome. Only one run at a time:
// the open commands are disabled while it lasts.

#include <QElapsedTimer>
#include <QListWidget>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "input/load_observer.h"
#include "input/load_run.h"
#include "model/app_state.h"
#include "ui/file_chooser.h"
#include "ui/status_line.h"

namespace orvella::ui {

// What the window does for a run.
struct LoadRunHooks {
    std::function<void()> ClearDisplay;                // names and units again, cells empty
    std::function<void(bool)> SetOpenCommandsEnabled;  // off during the run
    std::function<void(int)> FileLoaded;               // the window's answer to each file
    // After each block of the file: the frames just read are judged against the limits while
    // they are still in the cache.
    std::function<void()> FramesRead = {};
};

// Tells the window about the run's progress and lets user events run during it.
class WindowLoadObserver final : public input::LoadObserver {
public:
    WindowLoadObserver(const model::AppState& state, StatusLine& status,
                       std::function<void(int)> fileLoaded, const bool& abandoned,
                       std::function<void()> framesRead = {});
    ~WindowLoadObserver() override;

    void SetBusy(bool busy) override;
    void ProcessPendingEvents() override;
    void FileStarted(const std::string& path) override;
    void Progress(std::uint64_t bytesRead, std::uint64_t totalBytes) override;
    void FileLoaded(int defaultParameter) override;

private:
    // Lets events run when the last time lies EventInterval back, or always when forced.
    // Throws RunAbandoned when the window was closed meanwhile.
    void LetEventsRun(bool force);

    const model::AppState& m_state;
    StatusLine& m_status;
    std::function<void(int)> m_fileLoaded;
    const bool& m_abandoned;
    std::function<void()> m_framesRead;
    QString m_fileName;
    QElapsedTimer m_sinceEvents;
    bool m_busy = false;
};

// Thrown out of a reader's call to the observer when the window closes during the run; the
// readers release everything on unwinding.
struct RunAbandoned {};

class LoadRunController {
public:
    LoadRunController(model::AppState& state, FileChooser& chooser, StatusLine& status,
                      QListWidget& list3, LoadRunHooks hooks);

    // A menu command: the dialog, then a run with the format's reader. Cancel changes nothing.
    void OpenWithDialog(input::InputFormat format);
    // Files of the command line or of a drop, each read by the reader its content or extension
    // calls for.
    void OpenFiles(const QStringList& paths);
    // Whether runs skip frames whose payload a frame of the same run already had.
    void SetSkipDuplicates(bool skip) { m_skipDuplicates = skip; }

    bool Running() const { return m_running; }
    // The files of the last run, which its exports must not replace.
    const std::vector<std::string>& RunInputs() const { return m_runInputs; }
    // The window closes: a run in progress stops at its next pause.
    void Abandon() { m_abandoned = m_running; }

    static QString DialogFilter(input::InputFormat format);
    static QString DialogCaption(input::InputFormat format);

private:
    void Run(const QStringList& paths, const std::vector<input::InputFile>& files);
    QString OutcomeText(const input::LoadRunResult& result) const;

    model::AppState& m_state;
    FileChooser& m_chooser;
    StatusLine& m_status;
    QListWidget& m_list3;
    LoadRunHooks m_hooks;
    std::vector<std::string> m_runInputs;
    bool m_running = false;
    bool m_abandoned = false;
    bool m_skipDuplicates = false;
};

}  // namespace orvella::ui
