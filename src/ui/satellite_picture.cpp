/*
 * Draws the program picture with one QPainter on a 100-unit grid scaled to the requested size:
 * first the rounded sky with its radial gradient and stars, then a tilted satellite built from a
 * boom, two gridded wings, a body and an antenna, each drawn over the last. ProgramIcon renders
 * that picture at several pixel sizes into one icon.
 */
#include "ui/satellite_picture.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <array>

namespace orvella::ui {

namespace {

// Drawn on a 100 x 100 grid and scaled.
constexpr double Grid = 100.0;

// Position and radius in grid units, not pixels.
struct Star {
    double X;
    double Y;
    double Radius;
};
constexpr std::array<Star, 9> Stars{{
    {12, 14, 0.9},
    {80, 10, 0.7},
    {90, 34, 0.6},
    {22, 80, 0.8},
    {70, 86, 0.9},
    {48, 8, 0.5},
    {8, 52, 0.6},
    {93, 70, 0.7},
    {36, 92, 0.5},
}};

void PaintSky(QPainter& painter) {
    // Gradient centred at (35, 30) with radius 90 grid units, off the centre of the square.
    QRadialGradient sky(QPointF(35, 30), 90);
    sky.setColorAt(0.0, QColor(0x1d, 0x3b, 0x6e));
    sky.setColorAt(1.0, QColor(0x06, 0x0d, 0x1f));
    // No outline; the brush fills the square with corners rounded by 14 grid units.
    painter.setPen(Qt::NoPen);
    painter.setBrush(sky);
    painter.drawRoundedRect(QRectF(0, 0, Grid, Grid), 14, 14);
    // One brush for all stars, left set for the loop.
    painter.setBrush(QColor(0xff, 0xff, 0xf0));
    for (const Star& star : Stars)
        painter.drawEllipse(QPointF(star.X, star.Y), star.Radius, star.Radius);
}

void PaintWing(QPainter& painter, const QRectF& wing) {
    QLinearGradient cells(wing.topLeft(), wing.bottomRight());
    cells.setColorAt(0.0, QColor(0x3f, 0x7f, 0xd9));
    cells.setColorAt(1.0, QColor(0x1c, 0x3f, 0x8c));
    painter.setPen(QPen(QColor(0xc8, 0xd4, 0xe6), 0.8));
    painter.setBrush(cells);
    painter.drawRect(wing);
    // Cell rows and columns.
    painter.setPen(QPen(QColor(0x9f, 0xbf, 0xef, 160), 0.5));
    // Two inner lines at thirds of the width: for the wing at left -46 and width 26 they fall near
    // -37.3 and -28.7; with the middle line this gives 3 by 2 cells.
    for (int column = 1; column < 3; ++column) {
        const double x = wing.left() + wing.width() * column / 3.0;
        painter.drawLine(QPointF(x, wing.top()), QPointF(x, wing.bottom()));
    }
    const double middle = wing.center().y();
    painter.drawLine(QPointF(wing.left(), middle), QPointF(wing.right(), middle));
}

void PaintSatellite(QPainter& painter) {
    // save and restore keep the translation and rotation from reaching anything painted later.
    painter.save();
    // Origin moved to the grid centre, then turned 25 degrees counter-clockwise on screen, as Qt's
    // y axis points down.
    painter.translate(50, 50);
    painter.rotate(-25);
    // Booms, then wings, then the body over them.
    painter.setPen(QPen(QColor(0xb0, 0xb8, 0xc4), 2.0));
    // The boom, from -34 to 34, is drawn first so the wings spanning -46 to -20 and 20 to 46 cover
    // its ends.
    painter.drawLine(QPointF(-34, 0), QPointF(34, 0));
    PaintWing(painter, QRectF(-46, -11, 26, 22));
    PaintWing(painter, QRectF(20, -11, 26, 22));
    QLinearGradient foil(QPointF(-11, -13), QPointF(11, 13));
    foil.setColorAt(0.0, QColor(0xf6, 0xd3, 0x65));
    foil.setColorAt(1.0, QColor(0xc2, 0x8a, 0x1e));
    painter.setPen(QPen(QColor(0x6b, 0x4a, 0x0e), 0.8));
    painter.setBrush(foil);
    // Body centred on the origin, drawn after the wings so it covers the middle of the boom.
    painter.drawRoundedRect(QRectF(-11, -13, 22, 26), 2, 2);
    // Antenna with its tip.
    painter.setPen(QPen(QColor(0xe0, 0xe4, 0xea), 1.2));
    // Antenna from the body's top edge at -13 up to -27, just under the tip centred at -28.
    painter.drawLine(QPointF(0, -13), QPointF(0, -27));
    painter.setBrush(QColor(0xe8, 0x4a, 0x3c));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPointF(0, -28), 2.2, 2.2);
    painter.restore();
}

}  // namespace

QPixmap SatellitePicture(int size) {
    QPixmap picture(size, size);
    // Transparent fill so the rounded corners of the sky show what lies behind.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // Maps the 100-unit grid onto size pixels: for size 32 the factor is 0.32.
    painter.scale(size / Grid, size / Grid);
    PaintSky(painter);
    PaintSatellite(painter);
    return picture;
}

QIcon ProgramIcon() {
    QIcon icon;
    // Each size is drawn afresh rather than scaled from one pixmap.
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(SatellitePicture(size));
    return icon;
}

}  // namespace orvella::ui
