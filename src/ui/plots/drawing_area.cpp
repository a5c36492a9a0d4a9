#include "ui/plots/drawing_area.h"

#include <QtWidgets/qdrawutil.h>
#include <QPainter>
#include <algorithm>

#include "ui/plots/iv_curve_math.h"

namespace orvella::ui {

namespace {

constexpr std::uint32_t BackgroundBgr = 0xF0F0F0;
// The axis strips are only 33 pixels wide and 17 high: a small condensed face keeps labels such
// as "0.8mA" and "1000mV" whole inside them.
constexpr int TextPointSize = 8;

// Coordinates land on the nearest pixel, halves to the even neighbour. Coordinates far outside
// the area are clamped first, so that they still convert to int.
int ToPixel(double coordinate) {
    constexpr double Limit = 1e6;
    return static_cast<int>(RoundHalfEven(std::clamp(coordinate, -Limit, Limit)));
}

QPoint ToPixel(double x, double y) {
    return {ToPixel(x), ToPixel(y)};
}

}  // namespace

QColor ColorFromBgr(std::uint32_t bgr) {
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

DrawingArea::DrawingArea(int innerWidth, int innerHeight, int borderWidth, QWidget* parent)
    : QWidget(parent),
      m_image(innerWidth, innerHeight, QImage::Format_RGB32),
      m_borderWidth(borderWidth),
      m_fillColor(ColorFromBgr(BackgroundBgr)) {
    setFixedSize(innerWidth + 2 * borderWidth, innerHeight + 2 * borderWidth);
    QFont textFont = font();
    textFont.setPointSize(TextPointSize);
    textFont.setStretch(QFont::Condensed);
    setFont(textFont);
    Clear();
}

int DrawingArea::InnerWidth() const {
    return m_image.width();
}
int DrawingArea::InnerHeight() const {
    return m_image.height();
}

void DrawingArea::Clear() {
    m_image.fill(ColorFromBgr(BackgroundBgr));
    m_position = {};
    update();
}

void DrawingArea::SetAutoRedraw(bool keep) {
    m_autoRedraw = keep;
}

void DrawingArea::SetPoint(double x, double y, QColor color) {
    const QPoint pixel = ToPixel(x, y);
    if (m_image.rect().contains(pixel))
        m_image.setPixelColor(pixel, color);
    m_position = {x, y};
    update();
}

void DrawingArea::DrawLine(double x1, double y1, double x2, double y2, QColor color) {
    QPainter painter(&m_image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(color, 1));
    painter.drawLine(ToPixel(x1, y1), ToPixel(x2, y2));
    m_position = {x2, y2};
    update();
}

void DrawingArea::DrawFilledCircle(double x, double y, double radius, QColor color) {
    QPainter painter(&m_image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(color, 1));
    painter.setBrush(m_fillColor);
    const int r = ToPixel(radius);
    painter.drawEllipse(ToPixel(x, y), r, r);
    m_position = {x, y};
    update();
}

void DrawingArea::SetFillColor(QColor color) {
    m_fillColor = color;
}

void DrawingArea::SetCurrentX(double x) {
    m_position.setX(x);
}

QPointF DrawingArea::CurrentPosition() const {
    return m_position;
}

void DrawingArea::Print(const QString& text) {
    QPainter painter(&m_image);
    painter.setFont(font());
    painter.setPen(Qt::black);
    const QPoint topLeft = ToPixel(m_position.x(), m_position.y());
    const QFontMetrics metrics(font());
    painter.drawText(topLeft.x(), topLeft.y() + metrics.ascent(), text);
    // Like the classic toolkit, the next text would start on the following line at x 0.
    m_position = {0.0, m_position.y() + metrics.height()};
    update();
}

const QImage& DrawingArea::Image() const {
    return m_image;
}

void DrawingArea::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(m_borderWidth, m_borderWidth, m_image);
    if (m_borderWidth > 0)
        qDrawShadePanel(&painter, rect(), palette(), true, m_borderWidth);
}

}  // namespace orvella::ui
