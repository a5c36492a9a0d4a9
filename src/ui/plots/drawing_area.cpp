#include "ui/plots/drawing_area.h"

namespace orvella::ui {

QColor ColorFromBgr(std::uint32_t bgr) {
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

DrawingArea::DrawingArea(int innerWidth, int innerHeight, int borderWidth, QWidget* parent)
    : QWidget(parent),
      m_image(innerWidth, innerHeight, QImage::Format_RGB32),
      m_borderWidth(borderWidth) {
    setFixedSize(innerWidth + 2 * borderWidth, innerHeight + 2 * borderWidth);
    Clear();
}

int DrawingArea::InnerWidth() const {
    return m_image.width();
}
int DrawingArea::InnerHeight() const {
    return m_image.height();
}
void DrawingArea::Clear() {
    m_image.fill(ColorFromBgr(0xF0F0F0));
    m_position = {};
}
void DrawingArea::SetAutoRedraw(bool keep) {
    m_autoRedraw = keep;
}
void DrawingArea::SetPoint(double, double, QColor) {}
void DrawingArea::DrawLine(double, double, double, double, QColor) {}
void DrawingArea::DrawFilledCircle(double, double, double, QColor) {}
void DrawingArea::SetFillColor(QColor color) {
    m_fillColor = color;
}
void DrawingArea::SetCurrentX(double x) {
    m_position.setX(x);
}
QPointF DrawingArea::CurrentPosition() const {
    return m_position;
}
void DrawingArea::Print(const QString&) {}
const QImage& DrawingArea::Image() const {
    return m_image;
}
void DrawingArea::paintEvent(QPaintEvent*) {}

}  // namespace orvella::ui
