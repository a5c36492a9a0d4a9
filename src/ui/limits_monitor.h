#pragma once
// The limits monitor: every parameter that left green in the run, with its worst state, how many
// frames were not green and the first and last of them. It follows the run as frames are judged.
// A double-click on a parameter asks the window to show its first offending frame.

#include <QDialog>
#include <functional>

#include "model/frame_store.h"
#include "ui/run_limits.h"

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

namespace orvella::ui {

class LimitsMonitor : public QDialog {
    Q_OBJECT
public:
    // onOpen gets the parameter and its first offending slot.
    LimitsMonitor(const RunLimits& limits, const model::FrameStore& store,
                  std::function<void(int index, int slot)> onOpen, QWidget* parent);

    // Lists the run's excursions anew (when shown; a hidden monitor refreshes when it is shown).
    void Refresh();
    QTreeWidget& List() const { return *m_list; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Open(QTreeWidgetItem* item);

    const RunLimits& m_limits;
    const model::FrameStore& m_store;
    std::function<void(int, int)> m_onOpen;
    QTreeWidget* m_list;
    QLabel* m_summary;
};

}  // namespace orvella::ui
