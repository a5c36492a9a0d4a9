#include "ui/status_line.h"

namespace orvella::ui {

namespace {

// The bar counts in thousandths, so files beyond the int range still fit.
constexpr int ProgressSteps = 1000;

}  // namespace

StatusLine::StatusLine(QLineEdit& text4, QProgressBar& progress)
    : m_text4(text4), m_progress(progress) {
    m_progress.setRange(0, ProgressSteps);
    m_progress.setTextVisible(false);
    m_progress.hide();
}

void StatusLine::SetText(const QString& text) {
    m_text4.setText(text);
    // A long path shows from its start; the whole text is in the tool tip.
    m_text4.setCursorPosition(0);
    m_text4.setToolTip(text);
}

void StatusLine::SetAlarm(bool alarm) {
    if (alarm == m_alarm)
        return;
    m_alarm = alarm;
    QPalette palette = m_text4.palette();
    if (alarm)
        m_usualColour = palette.color(QPalette::Text);
    palette.setColor(QPalette::Text, alarm ? QColor(0xC0, 0x00, 0x00) : m_usualColour);
    m_text4.setPalette(palette);
}

void StatusLine::ShowProgress(std::uint64_t bytesRead, std::uint64_t totalBytes) {
    const int step = totalBytes == 0
                         ? ProgressSteps
                         : static_cast<int>(static_cast<double>(bytesRead) /
                                            static_cast<double>(totalBytes) * ProgressSteps);
    m_progress.setValue(std::min(step, ProgressSteps));
    if (m_progress.isHidden())
        m_progress.show();
}

void StatusLine::HideProgress() {
    m_progress.hide();
}

}  // namespace orvella::ui
