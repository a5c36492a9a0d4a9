#pragma once
// The status row under the client area: what the operator of a live session must see at any
// moment, each in a field of its own, so that no long text pushes another out of sight: whether
// the browser follows the newest frame, the connection with its retry countdown, the frames
// received, the age of the last one, the warnings and the stations that heard the frame shown.

#include <QString>
#include <optional>
#include <string>
#include <vector>

class QKeySequence;
class QLabel;
class QPushButton;
class QStatusBar;
class QWidget;

namespace orvella::ui {

struct LiveStatus;

struct StatusFields {
    QString Follow;  // "LIVE", "PAUSED +12"; empty outside a session
    bool Paused = false;
    QString Connection;  // "connected", "refused, retrying in 12 s"; the whole text in Detail
    QString ConnectionDetail;
    bool CanReconnect = false;
    QString Frames;     // "368 frames"
    QString LastFrame;  // "3 s ago"
    QString Warnings;   // "STORE FULL", "NOT RECORDING"; the reasons in WarningsDetail
    QString WarningsDetail;
    QString HeardBy;  // "heard by DL1ABC, OK2XYZ (+1)"
};

// The fields of a session's status.
StatusFields LiveStatusFields(const LiveStatus& status);
// "heard by DL1ABC", "heard by DL1ABC, OK2XYZ (+1)": two names at most, then how many more.
QString HeardByText(const std::vector<std::string>& stations);

// Lets shortcut reach the window's command from a read-only field of the window (a value's cell),
// which would otherwise take Ctrl+End as moving its cursor.
void PassShortcutThroughReadOnlyFields(QWidget& window, const QKeySequence& shortcut);

class LiveStatusBar {
public:
    // Builds the fields into bar, whose height they set.
    explicit LiveStatusBar(QStatusBar& bar);

    void Show(const StatusFields& fields);
    QPushButton& GoLive() { return *m_goLive; }
    QPushButton& ReconnectNow() { return *m_reconnect; }

private:
    QLabel* m_follow;
    QPushButton* m_goLive;
    QLabel* m_connection;
    QPushButton* m_reconnect;
    QLabel* m_frames;
    QLabel* m_lastFrame;
    QLabel* m_warnings;
    QLabel* m_heardBy;
    bool m_paused = false;
};

}  // namespace orvella::ui
