#pragma once
// Browsing the frames from the keyboard wherever the focus is in the main window, except inside
// a field that takes typing: Left and Right one frame, Page Up and Page Down ten, Home and End the
// first and the last. Ctrl+G asks for a frame by its number, a time of day or a date and time.

#include <QObject>
#include <QString>
#include <QWidget>
#include <functional>

#include "model/frame_store.h"

namespace orvella::ui {

class FrameBrowser;

class FrameKeys : public QObject {
    Q_OBJECT
public:
    inline static constexpr int PageFrames = 10;

    // Watches the key presses of window's widgets; report receives a go-to request's problem,
    // and withdraw that text again once a later request has found its frame.
    FrameKeys(QWidget& window, FrameBrowser& browser, const model::FrameStore& store,
              std::function<void(const QString&)> report,
              std::function<void(const QString&)> withdraw);

    // Ctrl+G: asks for the frame and shows it; a request that names none is reported.
    void AskForFrame();
    // Shows the frame that request names, or reports why there is none.
    void GoTo(const QString& request);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Frames to step for key, 0 when it is no browsing key.
    int StepFor(int key) const;

    QWidget& m_window;
    FrameBrowser& m_browser;
    const model::FrameStore& m_store;
    std::function<void(const QString&)> m_report;
    std::function<void(const QString&)> m_withdraw;
    QString m_reported;  // the last problem reported, until a request succeeds
};

}  // namespace orvella::ui
