// The drawing area, the I-V curve drawing and the pressure profile, checked on their pixels and
// lines. Set ORVELLA_SCREENSHOT_DIR to also write the pictures as PNG files for a look.

#include <QListWidget>
#include <QScrollBar>
#include <QtTest>

#include "chart_read_back.h"
#include "ui/plots/chart_adapter.h"
#include "ui/plots/drawing_area.h"
#include "ui/plots/iv_curve.h"
#include "ui/plots/pressure_profile.h"

using orvella::model::TelemetryFrame;
using orvella::ui::ChartAdapter;
using orvella::ui::ChartReadBack;
using orvella::ui::ColorFromBgr;
using orvella::ui::DrawingArea;

namespace {

// Background must equal the colour DrawingArea fills with, since HasInkIn treats every other pixel
// as ink.
const QColor Background = ColorFromBgr(0xF0F0F0);
const QColor Grid = ColorFromBgr(0xC0C0C0);
const QColor Blue = ColorFromBgr(0xFF0000);

// Currents 100, 90, ..., 40, 0 uA against voltages 0, 100, ..., 700 mV; curve 5. On 453 x 245
// the points lie at (0,1), (65,25), (129,50), (194,74), (258,99), (323,123), (387,147), (452,245).
TelemetryFrame FallingCurveFrame(double thirdVoltage = 200) {
    TelemetryFrame frame;
    // thirdVoltage lets a test move point 3 onto x 0. The listed points agree with x = V * 452 /
    // 700 and y = 245 - I * 244 / 100, rounded; for example 90 uA gives 245 - 219.6 = 25.4, which
    // rounds to 25.
    const std::array<double, 8> currents = {100, 90, 80, 70, 60, 50, 40, 0};
    const std::array<double, 8> voltages = {0, 100, thirdVoltage, 300, 400, 500, 600, 700};
    for (int k = 0; k < 8; ++k) {
        // Currents go to indices 131 to 138 and voltages to 139 to 146; index 128 holds the curve
        // number that the drawing prints.
        frame.Values[131 + k] = currents[k];
        frame.Values[139 + k] = voltages[k];
    }
    frame.Values[128] = 5;
    return frame;
}

// Searches the square of side 2 * radius + 1 around the centre, skipping pixels outside the image;
// only an exact colour match counts, so smoothed edge pixels do not.
bool HasColorNear(const QImage& image, QPoint centre, QColor color, int radius = 1) {
    for (int y = centre.y() - radius; y <= centre.y() + radius; ++y) {
        for (int x = centre.x() - radius; x <= centre.x() + radius; ++x) {
            if (image.rect().contains(x, y) && image.pixelColor(x, y) == color)
                return true;
        }
    }
    return false;
}

// Anything drawn at all.
bool HasInkIn(const QImage& image, QRect area) {
    // QRect's bottom() and right() are inclusive, so the loop covers exactly the rectangle.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (image.rect().contains(x, y) && image.pixelColor(x, y) != Background)
                return true;
        }
    }
    return false;
}

// Text: black, or dark grey where its edges are smoothed; neither the grid nor the curve.
bool HasTextIn(const QImage& image, QRect area) {
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (!image.rect().contains(x, y))
                continue;
            const QColor c = image.pixelColor(x, y);
            // The limit of 128 in every channel leaves out the grid (0xC0 is 192) and the blue
            // curve (255 in blue).
            if (c.red() < 128 && c.green() < 128 && c.blue() < 128)
                return true;
        }
    }
    return false;
}

QStringList Lines(const QListWidget& list) {
    QStringList lines;
    for (int i = 0; i < list.count(); ++i)
        lines << list.item(i)->text();
    return lines;
}

void SaveForALook(const QImage& image, const QString& name) {
    // Without the variable nothing is written; a failed save is ignored and never fails the test.
    const QString folder = qEnvironmentVariable("ORVELLA_SCREENSHOT_DIR");
    if (!folder.isEmpty())
        image.save(folder + QLatin1Char('/') + name);
}

// The three areas of the "IV curve" tab with the layout's sizes.
struct IvAreas {
    // The third argument adds that many pixels on every side: 50 x 40 with 2 gives 54 x 44.
    // Picture1 holds the curve, Picture3 the voltage labels below it and Picture4 the current
    // labels beside it.
    QListWidget List2;
    DrawingArea Picture1{453, 245, 2};
    DrawingArea Picture3{457, 17, 0};
    DrawingArea Picture4{33, 249, 0};

    // sign is the decimal separator used in the list lines; "," turns "0.00" into "0,00".
    void Plot(const TelemetryFrame& frame, std::string_view sign = ".") {
        orvella::ui::PlotIvCurve(frame, List2, Picture1, Picture3, Picture4, sign);
    }
};

}  // namespace

class PlotsWidgetTest : public QObject {
    Q_OBJECT
private slots:
    void DrawingAreaPlacesCoordinatesOnPixelsHalvesToEven_data();
    void DrawingAreaPlacesCoordinatesOnPixelsHalvesToEven();
    void DrawingAreaOperationsMoveTheDrawingPosition();
    void DrawingAreaDrawsThinLinesFilledDiscsAndText();
    void DrawingAreaClearRestoresBackgroundAndOrigin();
    void IvCurveListHoldsEighteenLinesInOrder();
    void IvCurveDrawsDiscsGridAndConnectingLines();
    void IvCurveDrawsNoLineIntoAPointAtXZero();
    void IvCurveLabelsTheAxesAndNamesTheCurve();
    void IvCurveGridsCurrentsEvery200MicroAmps();
    void IvCurveOfAllZeroFrameKeepsToTheCorner();
    void IvCurveDrawnTwiceIsTheSame();
    void PressureProfileFillsListAndChart_data();
    void PressureProfileFillsListAndChart();
    void PressureProfileShownTwiceIsTheSame();
    void PressureListKeepsItsPlaceForTheNextFrame();
};

void PlotsWidgetTest::DrawingAreaPlacesCoordinatesOnPixelsHalvesToEven_data() {
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<QPoint>("pixel");
    QTest::newRow("whole") << 3.0 << 4.0 << QPoint(3, 4);
    // Halves round to the even neighbour: 2.5 gives 2, 4.5 gives 4, 3.5 gives 4 and 5.5 gives 6.
    QTest::newRow("halves to even, down") << 2.5 << 4.5 << QPoint(2, 4);
    QTest::newRow("halves to even, up") << 3.5 << 5.5 << QPoint(4, 6);
    QTest::newRow("nearest") << 6.49 << 6.51 << QPoint(6, 7);
}

void PlotsWidgetTest::DrawingAreaPlacesCoordinatesOnPixelsHalvesToEven() {
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(QPoint, pixel);
    DrawingArea area(10, 10, 0);
    area.SetPoint(x, y, Blue);
    QCOMPARE(area.Image().pixelColor(pixel), Blue);
    // Exactly one blue pixel shows that SetPoint paints a single pixel and nothing around it.
    int coloured = 0;
    for (int py = 0; py < 10; ++py) {
        for (int px = 0; px < 10; ++px)
            coloured += area.Image().pixelColor(px, py) == Blue;
    }
    QCOMPARE(coloured, 1);
}

void PlotsWidgetTest::DrawingAreaOperationsMoveTheDrawingPosition() {
    DrawingArea area(50, 40, 2);
    // size() includes the border of 2 on each side, while InnerWidth and InnerHeight exclude it.
    QCOMPARE(area.size(), QSize(54, 44));
    QCOMPARE(area.InnerWidth(), 50);
    QCOMPARE(area.InnerHeight(), 40);
    // Each drawing call leaves the position at its last point: a point at itself, a line at its
    // end and a disc at its centre.
    area.SetPoint(7.5, 8, Blue);
    QCOMPARE(area.CurrentPosition(), QPointF(7.5, 8));
    area.DrawLine(1, 2, 30, 20, Grid);
    QCOMPARE(area.CurrentPosition(), QPointF(30, 20));
    area.DrawFilledCircle(12, 13, 2, Blue);
    QCOMPARE(area.CurrentPosition(), QPointF(12, 13));
    // SetCurrentX changes only x and keeps the y of 13.
    area.SetCurrentX(1);
    QCOMPARE(area.CurrentPosition(), QPointF(1, 13));
    // Points outside the area are not drawn but still move the position.
    area.SetPoint(-20, 500, Blue);
    QCOMPARE(area.CurrentPosition(), QPointF(-20, 500));
}

void PlotsWidgetTest::DrawingAreaDrawsThinLinesFilledDiscsAndText() {
    DrawingArea area(60, 40, 0);
    // The line is one pixel thick: rows 9 and 11 beside it stay background.
    area.DrawLine(0, 10, 59, 10, Grid);
    for (int x = 0; x < 60; ++x)
        QCOMPARE(area.Image().pixelColor(x, 10), Grid);
    QCOMPARE(area.Image().pixelColor(30, 9), Background);
    QCOMPARE(area.Image().pixelColor(30, 11), Background);

    area.SetFillColor(Blue);
    // A disc of radius 2 covers its centre and its four neighbours, while (30, 29), four rows
    // below, stays background.
    area.DrawFilledCircle(30, 25, 2, Blue);
    for (const QPoint p :
         {QPoint(30, 25), QPoint(29, 25), QPoint(31, 25), QPoint(30, 24), QPoint(30, 26)}) {
        QCOMPARE(area.Image().pixelColor(p), Blue);
    }
    QCOMPARE(area.Image().pixelColor(30, 29), Background);

    DrawingArea text(60, 30, 0);
    // A point in the background colour leaves no visible mark but places the drawing position at
    // (5, 5) for Print.
    text.SetPoint(5, 5, Background);
    text.Print(QStringLiteral("88"));
    // Black ink right of and below the drawing position, nothing above or left of it.
    QVERIFY(HasTextIn(text.Image(), QRect(5, 5, 30, 20)));
    // The two strips cover rows 0 to 4 and columns 0 to 4, both above and left of the position.
    QVERIFY(!HasInkIn(text.Image(), QRect(0, 0, 60, 5)));
    QVERIFY(!HasInkIn(text.Image(), QRect(0, 0, 5, 30)));
}

void PlotsWidgetTest::DrawingAreaClearRestoresBackgroundAndOrigin() {
    DrawingArea area(20, 20, 2);
    area.DrawLine(0, 0, 19, 19, Blue);
    // Clear removes the drawing, returns the position to (0, 0) and keeps the RGB32 format.
    area.Clear();
    QCOMPARE(area.CurrentPosition(), QPointF(0, 0));
    QVERIFY(!HasInkIn(area.Image(), area.Image().rect()));
    QCOMPARE(area.Image().format(), QImage::Format_RGB32);
}

void PlotsWidgetTest::IvCurveListHoldsEighteenLinesInOrder() {
    IvAreas areas;
    areas.Plot(FallingCurveFrame());
    const QStringList lines = Lines(areas.List2);
    // Eight pairs of current and voltage lines, then the maximum voltage and the maximum current.
    QCOMPARE(lines.size(), 18);
    QCOMPARE(lines[0], QStringLiteral("I1 : 100.00 µA"));
    QCOMPARE(lines[1], QStringLiteral("V1 : 0.00 mV"));
    QCOMPARE(lines[14], QStringLiteral("I8 : 0.00 µA"));
    QCOMPARE(lines[15], QStringLiteral("V8 : 700.00 mV"));
    QCOMPARE(lines[16], QStringLiteral("max v : 700.00 mV"));
    QCOMPARE(lines[17], QStringLiteral("max i : 100.00 µA"));
    // A second frame replaces the lines.
    areas.Plot(TelemetryFrame{}, ",");
    QCOMPARE(areas.List2.count(), 18);
    QCOMPARE(areas.List2.item(17)->text(), QStringLiteral("max i : 0,00 µA"));
}

void PlotsWidgetTest::IvCurveDrawsDiscsGridAndConnectingLines() {
    IvAreas areas;
    areas.Plot(FallingCurveFrame());
    const QImage& image = areas.Picture1.Image();
    SaveForALook(image, QStringLiteral("iv-curve-picture1.png"));
    SaveForALook(areas.Picture3.Image(), QStringLiteral("iv-curve-picture3.png"));
    SaveForALook(areas.Picture4.Image(), QStringLiteral("iv-curve-picture4.png"));

    // Disc centres.
    for (const QPoint centre :
         {QPoint(65, 25), QPoint(194, 74), QPoint(323, 123), QPoint(387, 147)}) {
        // These are the centres of points 2, 4, 6 and 7 from the list above FallingCurveFrame.
        QCOMPARE(image.pixelColor(centre), Blue);
    }
    // The voltage grid line of 300 mV at x 194, away from the curve.
    QCOMPARE(image.pixelColor(194, 200), Grid);
    QCOMPARE(image.pixelColor(194, 5), Grid);
    // 600 mV lies at 387.4: its line is at x 387.
    QCOMPARE(image.pixelColor(387, 220), Grid);
    // No current grid line above y = H: 200 uA exceeds the maximum.
    QVERIFY(image.pixelColor(420, 60) != Grid);
    // Lines from point 1 to point 2 and from point 6 to point 7.
    QVERIFY(HasColorNear(image, QPoint(32, 13), Blue));
    QVERIFY(HasColorNear(image, QPoint(355, 135), Blue));
}

void PlotsWidgetTest::IvCurveDrawsNoLineIntoAPointAtXZero() {
    IvAreas areas;
    // Point 3 at voltage 0 lies at (0, 50): no line from point 2, but a line on to point 4.
    areas.Plot(FallingCurveFrame(0));
    const QImage& image = areas.Picture1.Image();
    QCOMPARE(image.pixelColor(0, 50), Blue);
    // (33, 37) lies at the midpoint of (65, 25) and (0, 50), and no blue may be found within 2
    // pixels of it. (97, 62) is the midpoint of (0, 50) and (194, 74).
    const QPoint fromTwoToThree(33, 37);
    QVERIFY(!HasColorNear(image, fromTwoToThree, Blue, 2));
    const QPoint fromThreeToFour(97, 62);
    QVERIFY(HasColorNear(image, fromThreeToFour, Blue));
}

void PlotsWidgetTest::IvCurveLabelsTheAxesAndNamesTheCurve() {
    IvAreas areas;
    areas.Plot(FallingCurveFrame());
    // "0mV" from x 2 and "700mV" from x 454 (clipped) in Picture3; "100mV" from x 67.
    QVERIFY(HasTextIn(areas.Picture3.Image(), QRect(2, 1, 20, 16)));
    QVERIFY(HasTextIn(areas.Picture3.Image(), QRect(67, 1, 20, 16)));
    // Columns 0 and 1 stay empty because the first label starts at x 2.
    QVERIFY(!HasInkIn(areas.Picture3.Image(), QRect(0, 0, 2, 17)));
    // The current label of 0 uA lies at y = 249, below the visible rows of Picture4.
    QVERIFY(!HasInkIn(areas.Picture4.Image(), areas.Picture4.Image().rect()));
    // "IV curve ID: 5" from (350, 20).
    QVERIFY(HasTextIn(areas.Picture1.Image(), QRect(351, 21, 90, 14)));
}

void PlotsWidgetTest::IvCurveGridsCurrentsEvery200MicroAmps() {
    TelemetryFrame frame = FallingCurveFrame();
    // Currents 1000, 900, ..., 300 uA, so the maximum, and with it the scale, becomes 1000.
    for (int k = 0; k < 8; ++k)
        frame.Values[131 + k] = 1000 - 100 * k;
    IvAreas areas;
    areas.Plot(frame);
    SaveForALook(areas.Picture1.Image(), QStringLiteral("iv-curve-currents-picture1.png"));
    SaveForALook(areas.Picture4.Image(), QStringLiteral("iv-curve-currents-picture4.png"));
    // yScale 244/1000: 200 uA at y 245 - 48.8 = 196.2, 1000 uA at y 1.
    QCOMPARE(areas.Picture1.Image().pixelColor(440, 196), Grid);
    QCOMPARE(areas.Picture1.Image().pixelColor(440, 1), Grid);
    // The 400, 600 and 800 uA lines lie near rows 147, 99 and 50, so row 100 lies between two grid
    // lines.
    QVERIFY(areas.Picture1.Image().pixelColor(440, 100) != Grid);
    // "0.2mA" from (1, 249 - 48.8) and "1mA" from (1, 5) in Picture4.
    QVERIFY(HasTextIn(areas.Picture4.Image(), QRect(1, 200, 30, 14)));
    QVERIFY(HasTextIn(areas.Picture4.Image(), QRect(1, 5, 30, 14)));
    // Rows 0 to 4 stay free because the "1mA" label starts at y 5.
    QVERIFY(!HasTextIn(areas.Picture4.Image(), QRect(0, 0, 33, 5)));
    // The labels fit the strip: none reaches its last column.
    QVERIFY(!HasTextIn(areas.Picture4.Image(), QRect(32, 0, 1, 249)));
}

void PlotsWidgetTest::IvCurveOfAllZeroFrameKeepsToTheCorner() {
    IvAreas areas;
    areas.Plot(TelemetryFrame{});
    const QImage& image = areas.Picture1.Image();
    // The voltage grid line at x 0 and the discs' upper halves in the lower left corner.
    QCOMPARE(image.pixelColor(0, 100), Grid);
    QCOMPARE(image.pixelColor(0, 244), Blue);
    // No blue within 20 pixels of (30, 200) shows that nothing is drawn away from the corner.
    QVERIFY(!HasColorNear(image, QPoint(30, 200), Blue, 20));
    // "0mV" at (2, 1); "0mA" below the visible part of Picture4.
    QVERIFY(HasTextIn(areas.Picture3.Image(), QRect(2, 1, 20, 16)));
    QVERIFY(!HasInkIn(areas.Picture4.Image(), areas.Picture4.Image().rect()));
    // The curve's name line is printed even when every value is zero.
    QVERIFY(HasTextIn(image, QRect(351, 21, 90, 14)));
}

void PlotsWidgetTest::IvCurveDrawnTwiceIsTheSame() {
    IvAreas areas;
    areas.Plot(FallingCurveFrame());
    // copy() takes the pixels as they are now, so the later drawing cannot change the reference
    // images.
    const QImage first = areas.Picture1.Image().copy();
    const QImage firstLabels = areas.Picture3.Image().copy();
    // Drawing a different frame in between must leave no trace once the first frame is drawn
    // again.
    areas.Plot(FallingCurveFrame(0));
    areas.Plot(FallingCurveFrame());
    QCOMPARE(areas.Picture1.Image(), first);
    QCOMPARE(areas.Picture3.Image(), firstLabels);
    QCOMPARE(areas.List2.count(), 18);
}

void PlotsWidgetTest::PressureProfileFillsListAndChart_data() {
    QTest::addColumn<int>("place");
    QTest::addColumn<double>("pressure");
    QTest::addColumn<QString>("sign");
    QTest::addColumn<QString>("line");
    QTest::addColumn<double>("cell");
    // A raw value of 700 times 1.4652 is 1025.64. The list line shows the value with as many
    // decimals as it needs: 0 as "0", 4.3956 in full and 12.5 as "12.5".
    QTest::newRow("raw 700 first") << 1 << 700 * 1.4652 << "."
                                   << "P1 : 1025.64 mbar" << 1025.64;
    QTest::newRow("raw 700 seventh") << 7 << 700 * 1.4652 << "."
                                     << "P7 : 1025.64 mbar" << 1025.64;
    QTest::newRow("zero") << 1 << 0.0 << "."
                          << "P1 : 0 mbar" << 0.0;
    QTest::newRow("raw 3, general form") << 2 << 3 * 1.4652 << "."
                                         << "P2 : 4.3956 mbar" << 4.3956;
    QTest::newRow("regional comma") << 60 << 700 * 1.4652 << ","
                                    << "P60 : 1025,64 mbar" << 1025.64;
}

void PlotsWidgetTest::PressureProfileFillsListAndChart() {
    QFETCH(int, place);
    QFETCH(double, pressure);
    QFETCH(QString, sign);
    QFETCH(QString, line);
    QFETCH(double, cell);
    TelemetryFrame frame;
    // Place 1 maps to index 68, so P1 to P60 are indices 68 to 127.
    frame.Values[67 + place] = pressure;
    QListWidget list1;
    ChartAdapter chart2;
    orvella::ui::ShowPressureProfile(frame, list1, chart2, sign.toStdString());

    // All 60 list lines and chart rows are present whichever place holds the value, and chart row
    // k is labelled with the number k.
    QCOMPARE(list1.count(), 60);
    QCOMPARE(list1.item(place - 1)->text(), line);
    QCOMPARE(chart2.RowCount(), 60);
    QCOMPARE(ChartReadBack::CellValue(chart2, place, 1), cell);
    for (int k = 1; k <= 60; ++k)
        QCOMPARE(ChartReadBack::RowLabel(chart2, k), QString::number(k));
}

void PlotsWidgetTest::PressureProfileShownTwiceIsTheSame() {
    TelemetryFrame frame;
    // Row k holds k * 10 * 1.4652, so row 60 holds 879.12.
    for (int k = 1; k <= 60; ++k)
        frame.Values[67 + k] = k * 10 * 1.4652;
    QListWidget list1;
    ChartAdapter chart2;
    // The size gives RenderToImage something to draw, so that two renderings can be compared pixel
    // by pixel.
    chart2.resize(500, 300);
    // Showing an empty frame first, then the real frame twice, must give the same lines, rows and
    // pixels after the second and the third call.
    orvella::ui::ShowPressureProfile(TelemetryFrame{}, list1, chart2, ".");
    orvella::ui::ShowPressureProfile(frame, list1, chart2, ".");
    const QStringList once = Lines(list1);
    const QImage drawnOnce = chart2.RenderToImage();
    SaveForALook(drawnOnce, QStringLiteral("pressure-profile.png"));
    orvella::ui::ShowPressureProfile(frame, list1, chart2, ".");
    QCOMPARE(Lines(list1), once);
    QCOMPARE(chart2.RowCount(), 60);
    QCOMPARE(ChartReadBack::CellValue(chart2, 60, 1), 879.12);
    QCOMPARE(chart2.RenderToImage(), drawnOnce);
}

// Frames follow each other quickly in a live session: the user's place in the list stays.
void PlotsWidgetTest::PressureListKeepsItsPlaceForTheNextFrame() {
    TelemetryFrame next;
    next.Values[67 + 45] = 12.5;
    QListWidget list1;
    ChartAdapter chart2;
    list1.resize(200, 100);
    list1.show();
    orvella::ui::ShowPressureProfile(TelemetryFrame{}, list1, chart2, ".");
    // Row 44 is P45, which is index 67 + 45 in the next frame.
    list1.setCurrentRow(44);
    list1.scrollToItem(list1.item(44));
    const int scrolled = list1.verticalScrollBar()->value();
    QVERIFY(scrolled > 0);
    orvella::ui::ShowPressureProfile(next, list1, chart2, ".");
    // The line's text changes while the current row and the scroll position stay where the user
    // left them.
    QCOMPARE(list1.item(44)->text(), QStringLiteral("P45 : 12.5 mbar"));
    QCOMPARE(list1.currentRow(), 44);
    QCOMPARE(list1.verticalScrollBar()->value(), scrolled);
}

QTEST_MAIN(PlotsWidgetTest)
#include "plots_widget_tests.moc"
