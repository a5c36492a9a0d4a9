/*
 * Adds tool tips to the window's buttons, the chart check box, the frame browser and every
 * parameter row, and makes each row's name label select its parameter when clicked. Controls are
 * looked up by object name under client, so a name the window lacks is skipped without error.
 * AddGuidance ends with KeepTabOrderInside, which takes keyboard focus away from every control
 * lying outside the client's rectangle.
 */
#include "ui/window_guidance.h"

#include <QAbstractButton>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>

namespace orvella::ui {

namespace {

// Selects its row's parameter when the row's name is clicked: the round button beside it is a
// small target.
class NameClick : public QObject {
public:
    NameClick(QObject* parent, int index, std::function<void(int)> select)
        : QObject(parent), m_index(index), m_select(std::move(select)) {}

protected:
    // Acts only on a left-button release with the pointer still over the label, so a press dragged
    // off the name selects nothing. It always returns false, so the label still gets the event.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::MouseButtonRelease)
            return false;
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const auto* label = static_cast<QWidget*>(watched);
        if (mouse->button() == Qt::LeftButton && label->rect().contains(mouse->pos()))
            m_select(m_index);
        return false;
    }

private:
    int m_index;
    std::function<void(int)> m_select;
};

void SetToolTip(QWidget& client, const char* name, const QString& text) {
    if (auto* widget = client.findChild<QWidget*>(QLatin1String(name)))
        widget->setToolTip(text);
}

QString Trimmed(QString text) {
    return text.trimmed();
}

}  // namespace

void AddGuidance(QWidget& client, ParameterRows& rows, std::function<void(int)> select) {
    SetToolTip(client, "Command1", QStringLiteral("Save a snapshot of the window (BMP and PNG)"));
    SetToolTip(client, "Check1",
               QStringLiteral("Bars when ticked, a line otherwise; right-click the chart to save "
                              "it, copy it or show it on a time axis"));
    SetToolTip(client, "Command2", QStringLiteral("Draw the plenum pressure profile again"));
    SetToolTip(client, "Command3", QStringLiteral("Draw the I-V curve again"));
    SetToolTip(client, "HScroll1",
               QStringLiteral("Frame shown: \u2190 \u2192 one frame, Page Up / Page Down ten, "
                              "Home / End the first and the last, Ctrl+G go to a frame or a time"));
    // Name labels are found as Label1(index); a row whose label is not found keeps its selector's
    // tip but gets no click handler.
    for (int index = 0; index < model::ParameterCount; ++index) {
        const QString name = Trimmed(rows.Name(index));
        rows.Selector(index).setToolTip(QStringLiteral("Plot the history of %1").arg(name));
        auto* label = client.findChild<QLabel*>(QStringLiteral("Label1(%1)").arg(index));
        if (label == nullptr)
            continue;
        label->setToolTip(QStringLiteral("Click to plot the history of %1").arg(name));
        // The filter is parented to the label, so it is deleted along with it.
        label->installEventFilter(new NameClick(label, index, select));
    }
    if (auto* browser = client.findChild<QScrollBar*>(QStringLiteral("HScroll1")))
        browser->setFocusPolicy(Qt::StrongFocus);
    KeepTabOrderInside(client);
}

void KeepTabOrderInside(QWidget& client) {
    const QRect area = client.rect();
    for (QWidget* widget : client.findChildren<QWidget*>()) {
        if (widget->focusPolicy() == Qt::NoFocus)
            continue;
        // The control's rectangle is mapped into client coordinates, and contains needs all of it
        // inside, so a control only partly inside also loses focus. Example: if client is 720 px
        // wide, an outside row at 11160 twips starts at 744 px and drops out of the Tab order.
        const QRect place(widget->mapTo(&client, QPoint(0, 0)), widget->size());
        if (!area.contains(place))
            widget->setFocusPolicy(Qt::NoFocus);
    }
}

}  // namespace orvella::ui
