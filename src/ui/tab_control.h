#pragma once
// The tab control: a row of tabs over pages that share the control's own coordinates, so a
// control placed at top 32 on a page lies 32 pixels below the control's top edge, below the
// tabs. Each page draws the panel border under the tabs.

#include <QColor>
#include <QString>
#include <QWidget>
#include <vector>

class QStackedWidget;
class QTabBar;

namespace orvella::ui {

class TabControl : public QWidget {
    Q_OBJECT
public:
    explicit TabControl(QWidget* parent = nullptr);

    // A new page, as large as the control; its children use the control's coordinates.
    QWidget* AddPage(const QString& caption);
    QWidget* Page(int index) const;
    int PageCount() const;

    void SetCurrentPage(int index);
    int CurrentPage() const;
    QTabBar* Tabs() const { return m_tabs; }

    // A coloured disc before the page's caption and a note as the tab's tool tip, so the user
    // sees which page holds a value out of its limits; an invalid colour removes them.
    void SetPageMark(int index, const QColor& colour, const QString& note);
    QColor PageMark(int index) const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QTabBar* m_tabs;
    QStackedWidget* m_pages;
    std::vector<QColor> m_marks;
};

}  // namespace orvella::ui
