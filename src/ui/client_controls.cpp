#include "ui/client_controls.h"

#include "ui/tab_pages.h"
#include "ui/window_fonts.h"
#include "ui/window_layout.h"

namespace orvella::ui {

namespace {

const QColor StatusTextColor{0x80, 0x80, 0x80};
// The progress bar sits in the right end of the status line while a file is read.
constexpr int ProgressWidth = 120;
constexpr int ProgressMargin = 3;
// Room for "DD.MM.YYYY hh:mm:ss.mmm UTC" in the cell font.
constexpr int FrameTimeWidth = 150;

QLineEdit* ReadOnlyBox(QWidget& parent, std::string_view name) {
    auto* box = new QLineEdit(&parent);
    box->setReadOnly(true);
    box->setFont(Fonts().Cell);
    PlaceControl(*box, name);
    return box;
}

void BuildHistoryFrame(QWidget& client, ClientControls& controls) {
    controls.Frame1 = new FrameBox(QString(), Fonts().HistoryCaption, Qt::black, &client);
    PlaceControl(*controls.Frame1, "Frame1");
    controls.MSChart1 = new ChartAdapter(controls.Frame1);
    PlaceControl(*controls.MSChart1, "MSChart1");
    controls.MSChart1->SetZoomable(true);
    // In the chart's lower right corner, in front of it.
    controls.Check1 = new QCheckBox(QStringLiteral("B"), controls.Frame1);
    PlaceControl(*controls.Check1, "Check1");
    controls.Check1->setChecked(true);
    // Narrow as drawn: the caption needs the indicator close to it.
    controls.Check1->setStyleSheet(QStringLiteral("QCheckBox { spacing: 2px; }"));
    controls.Check1->raise();
    // The check box lies in front of the chart's last axis label; labels end left of it.
    constexpr int LabelGap = 4;
    controls.MSChart1->SetLabelsEndBefore(controls.Check1->x() - controls.MSChart1->x() - LabelGap);
}

void BuildStatusRow(QWidget& client, ClientControls& controls) {
    controls.Command1 = new QPushButton(QStringLiteral("S"), &client);
    PlaceControl(*controls.Command1, "Command1");
    controls.Text4 = ReadOnlyBox(client, "Text4");
    QPalette grey = controls.Text4->palette();
    grey.setColor(QPalette::Text, StatusTextColor);
    controls.Text4->setPalette(grey);
    controls.LoadProgress = new QProgressBar(&client);
    controls.LoadProgress->setObjectName(QStringLiteral("LoadProgress"));
    const QRect status = controls.Text4->geometry();
    controls.LoadProgress->setGeometry(status.right() - ProgressWidth - ProgressMargin + 1,
                                       status.top() + ProgressMargin, ProgressWidth,
                                       status.height() - 2 * ProgressMargin);
    controls.FrameTime = new QLabel(&client);
    controls.FrameTime->setObjectName(QStringLiteral("FrameTime"));
    controls.FrameTime->setFont(Fonts().Cell);
    controls.FrameTime->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    controls.FrameTime->setToolTip(QStringLiteral("Reception time of the frame shown"));
    controls.FrameTime->setGeometry(status.right() - FrameTimeWidth - ProgressMargin + 1,
                                    status.top() + ProgressMargin, FrameTimeWidth,
                                    status.height() - 2 * ProgressMargin);
    controls.LoadProgress->raise();
    // The status text stops short of the time stamp.
    controls.Text4->setTextMargins(0, 0, FrameTimeWidth + ProgressMargin, 0);
    controls.Text2 = ReadOnlyBox(client, "Text2");
    controls.HScroll1 = new QScrollBar(Qt::Horizontal, &client);
    PlaceControl(*controls.HScroll1, "HScroll1");
    controls.HScroll1->setRange(1, 1);
    controls.HScroll1->setValue(1);
    controls.HScroll1->setEnabled(false);
}

}  // namespace

ClientControls BuildClientControls(QWidget& client) {
    ClientControls controls;
    BuildHistoryFrame(client, controls);
    BuildStatusRow(client, controls);
    controls.List3 = new QListWidget(&client);
    PlaceControl(*controls.List3, "List3");
    // The snapshot buffer covers the client area and is never shown.
    controls.Picture2 = new QLabel(&client);
    controls.Picture2->setObjectName(QStringLiteral("Picture2"));
    controls.Picture2->setGeometry(ToPixels(ClientArea));
    controls.Picture2->hide();
    return controls;
}

}  // namespace orvella::ui
