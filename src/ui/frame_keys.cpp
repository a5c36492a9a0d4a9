/*
 * Lets the window's keyboard move the frame browser. An application-wide event filter turns
 * unmodified arrow, page, Home and End presses into StepFrames steps, except in fields that take
 * typing or in other windows. Ctrl+G opens a dialog whose answer FindFrame turns into a slot. A
 * failed request's message goes to the report callback and stays in m_reported until a later
 * successful request withdraws it.
 */
#include "ui/frame_keys.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <limits>
#include <utility>

#include "app/go_to_frame.h"
#include "ui/frame_browser.h"

namespace orvella::ui {

namespace {

// Half of int's maximum, so adding it to or subtracting it from any bar position below that value
// stays within int, and the clamp then lands on the first or last frame.
constexpr int ToTheEnd = std::numeric_limits<int>::max() / 2;

// A field where these keys move a text cursor the user types at.
bool TakesTyping(const QWidget* widget) {
    if (const auto* line = qobject_cast<const QLineEdit*>(widget))
        return !line->isReadOnly();
    if (const auto* text = qobject_cast<const QTextEdit*>(widget))
        return !text->isReadOnly();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(widget))
        return !plain->isReadOnly();
    // Spin boxes count as typing fields even when read-only.
    return qobject_cast<const QAbstractSpinBox*>(widget) != nullptr;
}

}  // namespace

FrameKeys::FrameKeys(QWidget& window, FrameBrowser& browser, const model::FrameStore& store,
                     std::function<void(const QString&)> report,
                     std::function<void(const QString&)> withdraw)
    : QObject(&window),
      m_window(window),
      m_browser(browser),
      m_store(store),
      m_report(std::move(report)),
      m_withdraw(std::move(withdraw)) {
    auto* goTo = new QAction(QStringLiteral("Go to Frame\u2026"), &window);
    goTo->setObjectName(QStringLiteral("GoToFrame"));
    goTo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    goTo->setShortcutContext(Qt::WindowShortcut);
    window.addAction(goTo);
    connect(goTo, &QAction::triggered, this, [this] { AskForFrame(); });
    // Installed on the whole application, so the filter sees the key events of every widget,
    // including those in other windows, which eventFilter turns away.
    qApp->installEventFilter(this);
}

int FrameKeys::StepFor(int key) const {
    switch (key) {
        case Qt::Key_Left:
            return -1;
        case Qt::Key_Right:
            return 1;
        case Qt::Key_PageUp:
            return -PageFrames;
        case Qt::Key_PageDown:
            return PageFrames;
        case Qt::Key_Home:
            return -ToTheEnd;
        case Qt::Key_End:
            return ToTheEnd;
        default:
            return 0;
    }
}

bool FrameKeys::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    // Only widgets of this window that do not take typing hand their keys to the browser: Left in
    // an editable line edit still moves its cursor.
    if (widget == nullptr || widget->window() != &m_window || TakesTyping(widget))
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const int step = StepFor(key->key());
    // Any modifier other than the keypad's leaves the key to others, so Shift+Right passes through
    // while the keypad's arrows still step.
    if (step == 0 || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    if (event->type() == QEvent::ShortcutOverride) {
        // Claims the key before a menu bar or a shortcut does; the press follows.
        event->accept();
        return true;
    }
    m_browser.StepFrames(step);
    return true;
}

void FrameKeys::AskForFrame() {
    QInputDialog dialog(&m_window);
    dialog.setObjectName(QStringLiteral("GoToFrameDialog"));
    dialog.setWindowTitle(QStringLiteral("Go to Frame"));
    dialog.setLabelText(
        QStringLiteral("Frame number (1 to %1), time of day (hh:mm or hh:mm:ss), or "
                       "date and time (13.12. 00:05, 2026-12-13 00:05):")
            .arg(m_store.FrameCount()));
    dialog.setFont(m_window.font());
    if (dialog.exec() == QDialog::Accepted)
        GoTo(dialog.textValue());
}

void FrameKeys::GoTo(const QString& request) {
    const app::GoToTarget target = app::FindFrame(request.toStdString(), m_store);
    if (target.Slot) {
        m_browser.GoToSlot(*target.Slot);
        // The earlier request's error no longer holds.
        if (!m_reported.isEmpty())
            m_withdraw(std::exchange(m_reported, {}));
    } else {
        // The new message replaces the one kept, and it is this message that a later success
        // withdraws.
        m_reported = QStringLiteral("Go to frame: ") + QString::fromStdString(target.Problem);
        m_report(m_reported);
    }
}

}  // namespace orvella::ui
