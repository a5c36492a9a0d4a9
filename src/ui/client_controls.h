#pragma once
// The controls on the client area outside the tab control: the history frame with its chart and
// style check box, the snapshot button, the status line with its progress bar, the frame counter,
// the frame browser, the hidden file list and the hidden snapshot buffer.

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>

#include "ui/frame_box.h"
#include "ui/plots/chart_adapter.h"

namespace orvella::ui {

struct ClientControls {
    FrameBox* Frame1 = nullptr;
    ChartAdapter* MSChart1 = nullptr;
    QCheckBox* Check1 = nullptr;
    QPushButton* Command1 = nullptr;
    QLineEdit* Text4 = nullptr;
    QProgressBar* LoadProgress = nullptr;
    // The shown frame's time stamp, in the right end of the status line.
    QLabel* FrameTime = nullptr;
    QLineEdit* Text2 = nullptr;
    QScrollBar* HScroll1 = nullptr;
    QListWidget* List3 = nullptr;
    QLabel* Picture2 = nullptr;
};

ClientControls BuildClientControls(QWidget& client);

}  // namespace orvella::ui
