/*
 * Paints a captioned frame by hand. The etched rectangle's top edge runs through the middle of the
 * caption's line, and the caption sits over that edge on a patch of window colour, in the font and
 * colour given to the constructor. SetCaption repaints only when the text changes.
 */
#include "ui/frame_box.h"

#include <QFontMetrics>
#include <QPainter>

namespace orvella::ui {

namespace {

constexpr int CaptionLeft = 8;
constexpr int CaptionPadding = 2;

}  // namespace

FrameBox::FrameBox(const QString& caption, QFont captionFont, QColor captionColor, QWidget* parent)
    : QWidget(parent),
      m_caption(caption),
      m_captionFont(std::move(captionFont)),
      m_captionColor(captionColor) {
    setAutoFillBackground(true);
}

void FrameBox::SetCaption(const QString& caption) {
    if (caption == m_caption)
        return;
    m_caption = caption;
    update();
}

void FrameBox::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    const QFontMetrics metrics(m_captionFont);
    // Half the caption font's line height: with a 16-pixel line the top edge sits at y 8, through
    // the caption's middle.
    const int lineY = metrics.height() / 2;
    // Etched line: dark, then light one pixel below and right.
    const QRect outer = rect().adjusted(0, lineY, -1, -1);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(outer.adjusted(0, 0, -1, -1));
    painter.setPen(palette().color(QPalette::Light));
    painter.drawRect(outer.adjusted(1, 1, 0, 0));
    if (m_caption.isEmpty())
        return;
    const int captionWidth = metrics.horizontalAdvance(m_caption) + 2 * CaptionPadding;
    const QRect captionRect(CaptionLeft, 0, captionWidth, metrics.height());
    // Blanks the etched line behind the caption, 2 pixels beyond each end of its text.
    painter.fillRect(captionRect, palette().color(QPalette::Window));
    painter.setFont(m_captionFont);
    painter.setPen(m_captionColor);
    painter.drawText(captionRect.adjusted(CaptionPadding, 0, 0, 0),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_caption);
}

}  // namespace orvella::ui
