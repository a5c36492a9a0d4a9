/*
 * Dialog listing one row for each excursion that RunLimits reports. Refresh rebuilds the list only
 * while the dialog is visible, and showEvent refreshes on showing, so a hidden monitor costs
 * nothing. Each row stores the parameter index and its first slot in item data; Open hands them to
 * onOpen on a double-click or an activation. The dialog holds references to the limits and the
 * store, so both must outlive it.
 */
#include "ui/limits_monitor.h"

#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/text_encoding.h"
#include "model/parameter_catalogue.h"
#include "ui/qt_text.h"

namespace orvella::ui {

namespace {

enum Column { ParameterColumn, StateColumn, FramesColumn, FirstColumn, LastColumn };
// Both roles are stored on the ParameterColumn cell.
constexpr int IndexRole = Qt::UserRole;
constexpr int SlotRole = Qt::UserRole + 1;

QString FrameText(const model::FrameStore& store, int slot) {
    // A slot outside 1 to FrameCount, such as 0, gives an empty cell.
    if (slot < 1 || slot > store.FrameCount())
        return {};
    const std::string& timestamp = store.Slot(slot).Timestamp;
    const QString time = FromUtf8(app::Cp1252ToUtf8(timestamp));
    // Slot 7 gives "#7" without a time stamp, or "#7" followed by two blanks and the converted
    // time stamp.
    return time.isEmpty() ? QStringLiteral("#%1").arg(slot)
                          : QStringLiteral("#%1  %2").arg(slot).arg(time);
}

QTreeWidgetItem* ItemFor(const ParameterExcursion& excursion, const model::FrameStore& store) {
    auto* item = new QTreeWidgetItem;
    const auto& entry = model::ParameterCatalogue[static_cast<std::size_t>(excursion.Index)];
    // Gives the index, a blank, then the name without trailing blanks, for example "12 Voltage".
    item->setText(ParameterColumn, QStringLiteral("%1 %2")
                                       .arg(excursion.Index)
                                       .arg(WithoutTrailingBlanks(FromUtf8(entry.Name))));
    // The state's name followed by its mark, on the state's colour.
    item->setText(StateColumn, FromUtf8(std::string(app::LimitStateName(excursion.Worst))) +
                                   QLatin1Char(' ') + LimitMark(excursion.Worst));
    item->setBackground(StateColumn, LimitColor(excursion.Worst));
    item->setText(FramesColumn, QString::number(excursion.Frames));
    item->setTextAlignment(FramesColumn, Qt::AlignRight | Qt::AlignVCenter);
    item->setText(FirstColumn, FrameText(store, excursion.FirstSlot));
    item->setText(LastColumn, FrameText(store, excursion.LastSlot));
    item->setData(ParameterColumn, IndexRole, excursion.Index);
    // Open reads this slot back to show the first offending frame.
    item->setData(ParameterColumn, SlotRole, excursion.FirstSlot);
    return item;
}

}  // namespace

LimitsMonitor::LimitsMonitor(const RunLimits& limits, const model::FrameStore& store,
                             std::function<void(int, int)> onOpen, QWidget* parent)
    : QDialog(parent),
      m_limits(limits),
      m_store(store),
      m_onOpen(std::move(onOpen)),
      m_list(new QTreeWidget(this)),
      m_summary(new QLabel(this)) {
    setObjectName(QStringLiteral("LimitsMonitor"));
    setWindowTitle(QStringLiteral("Limits Monitor"));
    m_list->setObjectName(QStringLiteral("LimitsMonitorList"));
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setHeaderLabels({QStringLiteral("Parameter"), QStringLiteral("Worst"),
                             QStringLiteral("Frames"), QStringLiteral("First"),
                             QStringLiteral("Last")});
    m_list->setToolTip(QStringLiteral("Double-click: show the first frame beyond the limits"));
    connect(m_list, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { Open(item); });
    connect(m_list, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem* item) { Open(item); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_summary);
    layout->addWidget(m_list);
    resize(800, 300);
}

void LimitsMonitor::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    Refresh();
}

void LimitsMonitor::Refresh() {
    // A hidden monitor skips the work; showEvent refreshes it when it is shown.
    if (!isVisible())
        return;
    const std::vector<ParameterExcursion> excursions = m_limits.Excursions();
    // The current row is remembered by its column 0 text ("index name") so it can be selected
    // again after the list is rebuilt.
    const QString current = m_list->currentItem() ? m_list->currentItem()->text(0) : QString();
    // Updates are off during the rebuild so the list is not repainted for each row.
    m_list->setUpdatesEnabled(false);
    m_list->clear();
    for (const ParameterExcursion& excursion : excursions) {
        QTreeWidgetItem* item = ItemFor(excursion, m_store);
        m_list->addTopLevelItem(item);
        if (item->text(0) == current)
            m_list->setCurrentItem(item);
    }
    for (int column = 0; column < m_list->columnCount(); ++column)
        m_list->resizeColumnToContents(column);
    m_list->setUpdatesEnabled(true);
    // With an empty table there is nothing to judge, so the summary points to where limits are
    // set.
    if (m_limits.Table().Empty()) {
        m_summary->setText(QStringLiteral("No limits are set (Limits… sets them)."));
    } else {
        const std::size_t beyond = excursions.size();
        // For example "300 of 368 frames judged; 2 parameters went beyond their limits." The
        // judged count can be lower than the frame count.
        m_summary->setText(QStringLiteral("%1 of %2 frames judged; %3 beyond %4 limits.")
                               .arg(m_limits.JudgedFrames())
                               .arg(m_store.FrameCount())
                               .arg(beyond == 1 ? QStringLiteral("1 parameter went")
                                                : QStringLiteral("%1 parameters went").arg(beyond),
                                    beyond == 1 ? QStringLiteral("its") : QStringLiteral("their")));
    }
}

void LimitsMonitor::Open(QTreeWidgetItem* item) {
    // A null item or a missing callback is ignored.
    if (item == nullptr || !m_onOpen)
        return;
    m_onOpen(item->data(ParameterColumn, IndexRole).toInt(),
             item->data(ParameterColumn, SlotRole).toInt());
}

}  // namespace orvella::ui
