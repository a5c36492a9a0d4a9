/*
 * Turns a LiveStatus into the short texts, tool tips and colours of the status bar's permanent
 * fields, and lets a shortcut pass through read-only line edits. LiveStatusFields does all the
 * wording: follow state, connection, frame counts, warnings, outputs and stations, with stale
 * information taking over the first field. LiveStatusBar builds its labels and buttons once, and
 * Show copies the texts in, hiding every field whose text is empty. ShortConnection cuts a
 * receiver or output state down to its first clause while keeping the retry countdown.
 */
#include "ui/live_status_bar.h"

#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>

#include "ui/live_session.h"
#include "ui/window_fonts.h"

namespace orvella::ui {

namespace {

const QString RetryingMark = QStringLiteral(", retrying in ");
const QString FollowToolTip = QStringLiteral(
    "LIVE: the newest frame is shown as it arrives; PAUSED: the frame shown stays, "
    "and the number counts the frames that arrived since");
constexpr int NamesShown = 2;

// The state's first clause, made plain for the most common troubles, and the countdown; the
// whole text goes into the tool tip and the status line.
QString ShortConnection(const QString& state) {
    const int retry = state.indexOf(RetryingMark);
    const QString trouble = retry < 0 ? state : state.left(retry);
    QString head = trouble.section(QLatin1Char(':'), 0, 0);
    if (trouble.contains(QLatin1String("refused")))
        head = QStringLiteral("refused");
    else if (trouble.contains(QLatin1String("not found")))
        head = QStringLiteral("host not found");
    else if (trouble.startsWith(QLatin1String("connected")))
        head = QStringLiteral("connected");  // "connected to mqtt://…"
    else if (trouble.startsWith(QLatin1String("connecting")))
        head = QStringLiteral("connecting");
    return retry < 0 ? head : head + state.mid(retry);
}

// "CONNECTION LOST", "NO FRAMES 16 s" (the age of the last frame), "NO FRAMES" before the first.
QString StaleMark(const LiveStatus& status) {
    // Before the first frame, SecondsSinceLast is empty, so the mark carries no age.
    if (status.Stale == QLatin1String(StaleConnectionLost))
        return QStringLiteral("CONNECTION LOST");
    if (!status.SecondsSinceLast)
        return QStringLiteral("NO FRAMES");
    return QStringLiteral("NO FRAMES ") + ElapsedText(*status.SecondsSinceLast);
}

QString ColouredStyle(const char* background) {
    return QStringLiteral(
               "QLabel { color: white; background: %1; font-weight: bold; "
               "padding: 0px 6px; }")
        .arg(QLatin1String(background));
}

// Labels are parented to the bar and added as permanent widgets in call order, which sets their
// order from left to right.
QLabel* Field(QStatusBar& bar, const char* name, const QString& toolTip) {
    auto* label = new QLabel(&bar);
    label->setObjectName(QLatin1String(name));
    label->setFont(Fonts().Cell);
    label->setToolTip(toolTip);
    bar.addPermanentWidget(label);
    return label;
}

QPushButton* Button(QStatusBar& bar, const char* name, const QString& text) {
    auto* button = new QPushButton(text, &bar);
    button->setObjectName(QLatin1String(name));
    button->setFont(Fonts().Cell);
    button->setFocusPolicy(Qt::NoFocus);  // the keys stay with the frame browser
    // As narrow as its text: the row is shared by many fields.
    constexpr int ButtonMargins = 16;
    // The width is fixed from the text's advance in the button's own font plus the margins.
    button->setFixedWidth(button->fontMetrics().horizontalAdvance(text) + ButtonMargins);
    bar.addPermanentWidget(button);
    return button;
}

// An application-wide event filter: a read-only QLineEdit in the given window does not claim the
// ShortcutOverride of this one key sequence, so the shortcut reaches its command.
class ShortcutPassThrough : public QObject {
public:
    ShortcutPassThrough(QWidget& window, const QKeySequence& shortcut)
        : QObject(&window), m_window(window), m_shortcut(shortcut) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::ShortcutOverride)
            return false;
        const auto* field = qobject_cast<QLineEdit*>(watched);
        // Editable fields, other widgets and other windows keep their normal handling.
        if (field == nullptr || !field->isReadOnly() || field->window() != &m_window)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (QKeySequence(key->keyCombination()) != m_shortcut)
            return false;
        // Not claimed by the field: the shortcut goes to its command.
        event->ignore();
        // Returning true stops the event here with its accept flag cleared, which leaves the key
        // to the shortcut.
        return true;
    }

private:
    QWidget& m_window;
    QKeySequence m_shortcut;
};

// Empty text hides the field, so the bar has no blank gaps.
void SetField(QLabel& label, const QString& text) {
    label.setText(text);
    label.setVisible(!text.isEmpty());
}

}  // namespace

void PassShortcutThroughReadOnlyFields(QWidget& window, const QKeySequence& shortcut) {
    // The filter's parent is the window, so it is deleted along with the window.
    qApp->installEventFilter(new ShortcutPassThrough(window, shortcut));
}

// Three stations give "heard by A, B (+1)"; an empty list gives an empty text, which hides the
// field.
QString HeardByText(const std::vector<std::string>& stations) {
    if (stations.empty())
        return {};
    QStringList names;
    for (std::size_t i = 0; i < stations.size() && i < NamesShown; ++i)
        names << QString::fromStdString(stations[i]);
    QString text = QStringLiteral("heard by ") + names.join(QStringLiteral(", "));
    if (stations.size() > NamesShown)
        text += QStringLiteral(" (+%1)").arg(stations.size() - NamesShown);
    return text;
}

QString OutputText(const QString& name, const OutputCounts& counts, const QString& refusedWord) {
    QStringList parts;
    // The state is shown only when it is a trouble: empty, "connected…" and "forwarding" are left
    // out, so a healthy output reads like "MQTT 45 sent".
    if (!counts.State.isEmpty() && !counts.State.startsWith(QLatin1String("connected")) &&
        counts.State != QLatin1String("forwarding"))
        parts << ShortConnection(counts.State);
    parts << QStringLiteral("%1 sent").arg(counts.Sent);
    // Zero counts of waiting or refused frames are left out of the short text, though the tool tip
    // always lists them.
    if (counts.Waiting > 0)
        parts << QStringLiteral("%1 waiting").arg(counts.Waiting);
    if (counts.Refused > 0)
        parts << QStringLiteral("%1 %2").arg(counts.Refused).arg(refusedWord);
    return name + QLatin1Char(' ') + parts.join(QStringLiteral(", "));
}

namespace {

// The tool tip of an output's field: its state, every count and its last trouble.
QString OutputDetail(const QString& what, const OutputCounts& counts, const QString& refusedWord) {
    QString text = QStringLiteral("%1: %2\n%3 frames sent, %4 waiting, %5 %6")
                       .arg(what, counts.State)
                       .arg(counts.Sent)
                       .arg(counts.Waiting)
                       .arg(counts.Refused)
                       .arg(refusedWord);
    if (!counts.Event.isEmpty())
        text += QStringLiteral("\nLast trouble: ") + counts.Event;
    return text;
}

}  // namespace

StatusFields LiveStatusFields(const LiveStatus& status) {
    StatusFields fields;
    // Following is empty once the session has ended; the follow field and the Paused flag then
    // keep their defaults.
    if (status.Following) {
        fields.Paused = !*status.Following;
        fields.Follow = fields.Paused ? QStringLiteral("PAUSED +%1").arg(status.NewSincePaused)
                                      : QStringLiteral("LIVE");
    }
    fields.FollowDetail = FollowToolTip;
    if (!status.Stale.isEmpty()) {
        // What the operator must see first: the values on screen are not the satellite's now.
        fields.Stale = true;
        // The tool tip keeps the follow state that the field itself gives up to the stale mark.
        fields.FollowDetail =
            QStringLiteral("The values are stale: %1.\nThe browser %2.")
                .arg(status.Stale, fields.Paused
                                       ? QStringLiteral("is paused (%1)").arg(fields.Follow)
                                       : QStringLiteral("follows the newest frame"));
        fields.Follow = StaleMark(status);
    }
    fields.Connection = ShortConnection(status.State);
    // The first field says the connection was lost; this one need only say what comes next.
    const QString lost = QString::fromLatin1(StaleConnectionLost) + QStringLiteral(", ");
    if (fields.Stale && fields.Connection.startsWith(lost + QStringLiteral("retrying")))
        fields.Connection = fields.Connection.mid(lost.size());
    fields.ConnectionDetail = QStringLiteral("%1: %2").arg(status.Source, status.State);
    fields.CanReconnect = status.CanReconnect;
    fields.Frames =
        QStringLiteral("%1 %2")
            .arg(status.Frames)
            .arg(status.Frames == 1 ? QStringLiteral("frame") : QStringLiteral("frames"));
    if (status.SecondsSinceLast)
        fields.LastFrame = ElapsedText(*status.SecondsSinceLast) + QStringLiteral(" ago");
    QStringList warnings;
    QStringList details;
    if (status.StoreFull) {
        warnings << QStringLiteral("STORE FULL");
        details << QStringLiteral("The store is full: new frames are not shown.");
    }
    if (!status.RecordingProblem.isEmpty()) {
        warnings << QStringLiteral("NOT RECORDING");
        details << QStringLiteral("Not recording: ") + status.RecordingProblem;
    }
    fields.Warnings = warnings.join(QStringLiteral(", "));
    fields.WarningsDetail = details.join(QLatin1Char('\n'));
    fields.HeardBy = HeardByText(status.Stations);
    QStringList stations;
    for (const std::string& station : status.Stations)
        stations << QString::fromStdString(station);
    if (!stations.isEmpty())
        fields.HeardByDetail =
            QStringLiteral("The frame shown was heard by ") + stations.join(QStringLiteral(", "));
    if (status.Mqtt) {
        const QString dropped = QStringLiteral("dropped");
        fields.Publishing = OutputText(QStringLiteral("MQTT"), *status.Mqtt, dropped);
        fields.PublishingDetail =
            OutputDetail(QStringLiteral("Publishing to MQTT"), *status.Mqtt, dropped);
    }
    if (status.Sids) {
        const QString refused = QStringLiteral("refused");
        fields.Forwarding = OutputText(QStringLiteral("SiDS"), *status.Sids, refused);
        fields.ForwardingDetail =
            OutputDetail(QStringLiteral("Forwarding to SiDS"), *status.Sids, refused);
    }
    return fields;
}

LiveStatusBar::LiveStatusBar(QStatusBar& bar) {
    bar.setObjectName(QStringLiteral("StatusFields"));
    bar.setSizeGripEnabled(false);
    // The fields are created in reading order, since each is appended to the right of the previous
    // one.
    m_follow = Field(bar, "FollowState", FollowToolTip);
    m_goLive = Button(bar, "GoLive", QStringLiteral("Go Live"));
    m_goLive->setToolTip(QStringLiteral("Show the newest frame and follow again (Ctrl+End)"));
    m_connection = Field(bar, "ConnectionState", {});
    m_reconnect = Button(bar, "ReconnectNow", QStringLiteral("Reconnect Now"));
    m_reconnect->setToolTip(QStringLiteral("Try to connect at once, without waiting"));
    m_frames = Field(bar, "FramesReceived", QStringLiteral("Frames received in this session"));
    m_lastFrame = Field(bar, "LastFrameAge", QStringLiteral("Time since the last frame"));
    m_warnings = Field(bar, "Warnings", {});
    m_warnings->setStyleSheet(QStringLiteral("QLabel { color: #C00000; font-weight: bold; }"));
    m_publishing = Field(bar, "Publishing", {});
    m_forwarding = Field(bar, "Forwarding", {});
    m_heardBy = Field(bar, "HeardBy", {});
    // The fields from the left, as they are read.
    bar.addPermanentWidget(new QWidget(&bar), 1);
    // Empty fields hide every label and both buttons until a session writes its status.
    Show({});
}

void LiveStatusBar::Show(const StatusFields& fields) {
    SetField(*m_follow, fields.Follow);
    m_follow->setToolTip(fields.FollowDetail);
    // A style sheet is dear to apply: only when the state changes, not at every screen update.
    const QString style = ColouredStyle(fields.Stale    ? StaleBackground
                                        : fields.Paused ? "#B06000"
                                                        : "#207020");
    if (m_follow->styleSheet() != style)
        m_follow->setStyleSheet(style);
    // Go Live is offered only while the browser is paused; once the session has ended, Paused is
    // false, so the button is hidden.
    m_goLive->setVisible(fields.Paused);
    SetField(*m_connection, fields.Connection);
    m_connection->setToolTip(fields.ConnectionDetail);
    m_reconnect->setVisible(fields.CanReconnect);
    // The count is hidden together with the connection field, so an empty state shows no frames
    // either.
    SetField(*m_frames, fields.Connection.isEmpty() ? QString() : fields.Frames);
    SetField(*m_lastFrame, fields.LastFrame);
    SetField(*m_warnings, fields.Warnings);
    m_warnings->setToolTip(fields.WarningsDetail);
    SetField(*m_publishing, fields.Publishing);
    m_publishing->setToolTip(fields.PublishingDetail);
    SetField(*m_forwarding, fields.Forwarding);
    m_forwarding->setToolTip(fields.ForwardingDetail);
    SetField(*m_heardBy, fields.HeardBy);
    m_heardBy->setToolTip(fields.HeardByDetail);
}

}  // namespace orvella::ui
