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
struct OutputCounts;

struct StatusFields {
    // "LIVE", "PAUSED +12"; while the values are stale "NO FRAMES 16 s" or "CONNECTION LOST"
    // instead, the whole reason in FollowDetail; empty outside a session.
    QString Follow;
    QString FollowDetail;
    bool Paused = false;
    bool Stale = false;
    QString Connection;  // "connected", "refused, retrying in 12 s"; the whole text in Detail
    QString ConnectionDetail;
    bool CanReconnect = false;
    QString Frames;     // "368 frames"
    QString LastFrame;  // "3 s ago"
    QString Warnings;   // "STORE FULL", "NOT RECORDING"; the reasons in WarningsDetail
    QString WarningsDetail;
    QString HeardBy;  // "heard by DL1ABC, OK2XYZ (+1)"; every station in HeardByDetail
    QString HeardByDetail;
    QString Publishing;  // "MQTT 120 sent, 3 waiting"; the whole state in PublishingDetail
    QString PublishingDetail;
    QString Forwarding;  // "SiDS 118 sent, 2 waiting, 1 refused"; the whole in ForwardingDetail
    QString ForwardingDetail;
};

// The fields of a session's status.
StatusFields LiveStatusFields(const LiveStatus& status);
// "heard by DL1ABC", "heard by DL1ABC, OK2XYZ (+1)": two names at most, then how many more.
QString HeardByText(const std::vector<std::string>& stations);
// "MQTT 120 sent, 3 waiting, 1 dropped": the counts that are not 0 after the sent ones; the
// output's state instead of "sent" while it is not connected.
QString OutputText(const QString& name, const OutputCounts& counts, const QString& refusedWord);

// Lets shortcut reach the window's command from a read-only field of the window (a value's cell),
// which would otherwise take Ctrl+End as moving its cursor.
void PassShortcutThroughReadOnlyFields(QWidget& window, const QKeySequence& shortcut);

class LiveStatusBar {
public:
    // Builds the fields into bar, whose height they set.
    explicit LiveStatusBar(QStatusBar& bar);

    void Show(const StatusFields& fields);
    // The first field's colour while the values are stale.
    static constexpr char StaleBackground[] = "#C00000";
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
    QLabel* m_publishing;
    QLabel* m_forwarding;
};

}  // namespace orvella::ui
