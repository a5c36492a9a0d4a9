#include "ui/live_status_bar.h"

#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <utility>

#include "ui/live_session.h"
#include "ui/window_fonts.h"

namespace orvella::ui {

namespace {

const QString RetryingMark = QStringLiteral(", retrying in ");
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

QString ColouredStyle(const char* background) {
    return QStringLiteral(
               "QLabel { color: white; background: %1; font-weight: bold; "
               "padding: 0px 6px; }")
        .arg(QLatin1String(background));
}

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
    button->setFixedWidth(button->fontMetrics().horizontalAdvance(text) + ButtonMargins);
    bar.addPermanentWidget(button);
    return button;
}

class ShortcutPassThrough : public QObject {
public:
    ShortcutPassThrough(QWidget& window, const QKeySequence& shortcut)
        : QObject(&window), m_window(window), m_shortcut(shortcut) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::ShortcutOverride)
            return false;
        const auto* field = qobject_cast<QLineEdit*>(watched);
        if (field == nullptr || !field->isReadOnly() || field->window() != &m_window)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (QKeySequence(key->keyCombination()) != m_shortcut)
            return false;
        // Not claimed by the field: the shortcut goes to its command.
        event->ignore();
        return true;
    }

private:
    QWidget& m_window;
    QKeySequence m_shortcut;
};

void SetField(QLabel& label, const QString& text) {
    label.setText(text);
    label.setVisible(!text.isEmpty());
}

}  // namespace

void PassShortcutThroughReadOnlyFields(QWidget& window, const QKeySequence& shortcut) {
    qApp->installEventFilter(new ShortcutPassThrough(window, shortcut));
}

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

StatusFields LiveStatusFields(const LiveStatus& status) {
    StatusFields fields;
    if (status.Following) {
        fields.Paused = !*status.Following;
        fields.Follow = fields.Paused ? QStringLiteral("PAUSED +%1").arg(status.NewSincePaused)
                                      : QStringLiteral("LIVE");
    }
    fields.Connection = ShortConnection(status.State);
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
    return fields;
}

LiveStatusBar::LiveStatusBar(QStatusBar& bar) {
    bar.setObjectName(QStringLiteral("StatusFields"));
    bar.setSizeGripEnabled(false);
    m_follow = Field(bar, "FollowState",
                     QStringLiteral("LIVE: the newest frame is shown as it arrives; PAUSED: the "
                                    "frame shown stays, and the number counts the frames that "
                                    "arrived since"));
    m_goLive = Button(bar, "GoLive", QStringLiteral("Go Live"));
    m_goLive->setToolTip(QStringLiteral("Show the newest frame and follow again (Ctrl+End)"));
    m_connection = Field(bar, "ConnectionState", {});
    m_reconnect = Button(bar, "ReconnectNow", QStringLiteral("Reconnect Now"));
    m_reconnect->setToolTip(QStringLiteral("Try to connect at once, without waiting"));
    m_frames = Field(bar, "FramesReceived", QStringLiteral("Frames received in this session"));
    m_lastFrame = Field(bar, "LastFrameAge", QStringLiteral("Time since the last frame"));
    m_warnings = Field(bar, "Warnings", {});
    m_warnings->setStyleSheet(QStringLiteral("QLabel { color: #C00000; font-weight: bold; }"));
    m_heardBy = Field(bar, "HeardBy", QStringLiteral("The stations that heard the frame shown"));
    // The fields from the left, as they are read.
    bar.addPermanentWidget(new QWidget(&bar), 1);
    Show({});
}

void LiveStatusBar::Show(const StatusFields& fields) {
    SetField(*m_follow, fields.Follow);
    // A style sheet is dear to apply: only when the state changes, not at every screen update.
    if (std::exchange(m_paused, fields.Paused) != fields.Paused || m_follow->styleSheet().isEmpty())
        m_follow->setStyleSheet(ColouredStyle(fields.Paused ? "#B06000" : "#207020"));
    m_goLive->setVisible(fields.Paused);
    SetField(*m_connection, fields.Connection);
    m_connection->setToolTip(fields.ConnectionDetail);
    m_reconnect->setVisible(fields.CanReconnect);
    SetField(*m_frames, fields.Connection.isEmpty() ? QString() : fields.Frames);
    SetField(*m_lastFrame, fields.LastFrame);
    SetField(*m_warnings, fields.Warnings);
    m_warnings->setToolTip(fields.WarningsDetail);
    SetField(*m_heardBy, fields.HeardBy);
}

}  // namespace orvella::ui
