/*
 * Lays a tab bar over a QStackedWidget inside one widget: the pages fill the whole control and the
 * bar covers its top TabBarHeight pixels, raised above them. Choosing a tab switches the visible
 * page through a signal connection. Each page paints its own panel border, and page marks are kept
 * per index so a disc icon is rebuilt only when its colour changes.
 */
#include "ui/tab_control.h"

#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QStackedWidget>
#include <QTabBar>

#include "ui/window_layout.h"

namespace orvella::ui {

namespace {

// A page paints the tab panel below the row of tabs: the window's own background, as the frames
// on it have, inside a plain border.
class TabPage : public QWidget {
public:
    explicit TabPage(QWidget* parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent* /*event*/) override {
        QPainter painter(this);
        // The panel starts one pixel above the bar's bottom edge so its border meets the tabs; the
        // -1 on the right and bottom keeps the 1-pixel outline inside the widget.
        const QRect panel = rect().adjusted(0, TabBarHeight - 1, -1, -1);
        painter.fillRect(panel, palette().color(QPalette::Window));
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawRect(panel);
    }
};

QIcon MarkIcon(const QColor& colour) {
    // A 10-pixel disc with an outline darker than its fill.
    constexpr int Size = 10;
    QPixmap disc(Size, Size);
    disc.fill(Qt::transparent);
    QPainter painter(&disc);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(colour.darker(160));
    painter.setBrush(colour);
    // The half-pixel inset keeps the antialiased outline inside the pixmap.
    painter.drawEllipse(QRectF(0.5, 0.5, Size - 1, Size - 1));
    return QIcon(disc);
}

}  // namespace

TabControl::TabControl(QWidget* parent)
    : QWidget(parent), m_tabs(new QTabBar(this)), m_pages(new QStackedWidget(this)) {
    m_tabs->setExpanding(true);
    // No base line under the tabs, as TabPage draws the panel border.
    m_tabs->setDrawBase(false);
    m_tabs->setUsesScrollButtons(false);
    m_tabs->setFocusPolicy(Qt::TabFocus);
    // m_pages is created after m_tabs and would lie on top; raising the bar keeps the tabs visible
    // and clickable.
    m_tabs->raise();
    connect(m_tabs, &QTabBar::currentChanged, m_pages, &QStackedWidget::setCurrentIndex);
}

QWidget* TabControl::AddPage(const QString& caption) {
    auto* page = new TabPage(m_pages);
    // Numbered by the count before adding, so the first page is "SSTab1Page0".
    page->setObjectName(QStringLiteral("SSTab1Page%1").arg(m_pages->count()));
    m_pages->addWidget(page);
    m_tabs->addTab(caption);
    return page;
}

QWidget* TabControl::Page(int index) const {
    return m_pages->widget(index);
}

int TabControl::PageCount() const {
    return m_pages->count();
}

void TabControl::SetCurrentPage(int index) {
    m_tabs->setCurrentIndex(index);
}

void TabControl::SetPageMark(int index, const QColor& colour, const QString& note) {
    if (index < 0 || index >= PageCount())
        return;
    // m_marks grows to the page count; new entries are invalid colours, meaning no mark.
    m_marks.resize(static_cast<std::size_t>(PageCount()));
    QColor& shown = m_marks[static_cast<std::size_t>(index)];
    // The tool tip follows the note even when the colour stays the same.
    if (m_tabs->tabToolTip(index) != note)
        m_tabs->setTabToolTip(index, note);
    // An unchanged colour keeps the existing icon.
    if (shown == colour)
        return;
    shown = colour;
    m_tabs->setTabIcon(index, colour.isValid() ? MarkIcon(colour) : QIcon());
}

QColor TabControl::PageMark(int index) const {
    const auto place = static_cast<std::size_t>(index);
    // A negative index turns into a very large size_t, so it too gives an invalid colour.
    return place < m_marks.size() ? m_marks[place] : QColor();
}

int TabControl::CurrentPage() const {
    return m_tabs->currentIndex();
}

void TabControl::resizeEvent(QResizeEvent* /*event*/) {
    // Every resize stretches the pages over the whole control and sets the bar over their top.
    m_pages->setGeometry(rect());
    m_tabs->setGeometry(0, 0, width(), TabBarHeight);
}

}  // namespace orvella::ui
