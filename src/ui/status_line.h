#pragma once
// The status line Text4 at the bottom of the window, shared by the load run, the exports and the
// snapshot (each replaces the whole text), and the progress bar that appears in its right end
// while a file is read.

#include <QColor>
#include <QLineEdit>
#include <QProgressBar>
#include <QString>
#include <cstdint>

namespace orvella::ui {

class StatusLine {
public:
    StatusLine(QLineEdit& text4, QProgressBar& progress);

    void SetText(const QString& text);
    // Red text for a state the user must notice (stale values), or the usual colour again.
    void SetAlarm(bool alarm);
    bool Alarm() const { return m_alarm; }
    QString Text() const { return m_text4.text(); }

    // Shows the bar at bytesRead of totalBytes.
    void ShowProgress(std::uint64_t bytesRead, std::uint64_t totalBytes);
    void HideProgress();

private:
    QLineEdit& m_text4;
    QProgressBar& m_progress;
    QColor m_usualColour;
    bool m_alarm = false;
};

}  // namespace orvella::ui
