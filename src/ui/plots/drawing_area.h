#pragma once
// A picture area that keeps its drawing: pixel coordinates with (0,0) at the top-left corner, a
// current drawing position that the operations move (a point or circle leaves it at its centre,
// a line at its end point), and text written with its top-left corner at that position.

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QString>
#include <QWidget>
#include <cstdint>

namespace orvella::ui {

// A colour written as &H00BBGGRR (blue in the high byte).
QColor ColorFromBgr(std::uint32_t bgr);

class DrawingArea : public QWidget {
    Q_OBJECT
public:
    // innerWidth x innerHeight pixels of drawing, plus a sunken border of borderWidth pixels
    // around it.
    DrawingArea(int innerWidth, int innerHeight, int borderWidth, QWidget* parent = nullptr);

    int InnerWidth() const;
    int InnerHeight() const;

    // Background &HF0F0F0, drawing position (0,0).
    void Clear();
    // The drawing is always kept in the image; the flag only records the caller's wish.
    void SetAutoRedraw(bool keep);
    void SetPoint(double x, double y, QColor color);
    // One pixel wide.
    void DrawLine(double x1, double y1, double x2, double y2, QColor color);
    // Outline in color, filled with the fill colour.
    void DrawFilledCircle(double x, double y, double radius, QColor color);
    void SetFillColor(QColor color);
    void SetCurrentX(double x);
    QPointF CurrentPosition() const;
    // At the drawing position, top-left corner of the text.
    void Print(const QString& text);
    const QImage& Image() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
    int m_borderWidth = 0;
    QPointF m_position;
    QColor m_fillColor;
    bool m_autoRedraw = false;
};

}  // namespace orvella::ui
