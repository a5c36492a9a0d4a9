// The chart adapter: its data grid, labels and settings as the window sets and reads them, and
// what it draws (a single frame's spike among 10000 stays visible; zoom and reset).
// Set ORVELLA_SCREENSHOT_DIR to also write the rendered charts as PNG files for a look.

#include <QTime>
#include <QtTest>

#include "chart_read_back.h"
#include "ui/history_chart.h"
#include "ui/plots/chart_adapter.h"

using orvella::ui::ChartAdapter;
using orvella::ui::ChartReadBack;

namespace {

// The spike row, ManyRows / 2 + 7, lies near the middle of the x axis.
constexpr int ManyRows = 10000;

// The series are drawn in shades of blue; the axes, grid and labels are grey or black.
bool IsSeriesColour(QColor c) {
    // The test is that blue exceeds red by more than 40. A grey such as (128, 128, 128) gives 0
    // and does not count.
    return c.blue() - c.red() > 40;
}

bool HasSeriesColourIn(const QImage& image, QRect area) {
    // QRect's bottom() and right() are inclusive, so every pixel of the area is scanned. The scan
    // stops at the first match.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (IsSeriesColour(image.pixelColor(x, y)))
                return true;
        }
    }
    return false;
}

// Time-of-day labels as the history chart gets them, one frame a second from 07:00:00.
std::vector<QString> TimeLabels(int rows) {
    std::vector<QString> labels;
    for (int r = 0; r < rows; ++r) {
        // Row r gets hour 7 + r / 3600, minute r / 60 % 60 and second r % 60. For example, r =
        // 3725 gives 08:02:05.
        labels.push_back(QStringLiteral("%1:%2:%3")
                             .arg(7 + r / 3600, 2, 10, QLatin1Char('0'))
                             .arg(r / 60 % 60, 2, 10, QLatin1Char('0'))
                             .arg(r % 60, 2, 10, QLatin1Char('0')));
    }
    return labels;
}

// A history chart as the window draws it: one column, spacing as for its row count.
void FillHistory(ChartAdapter& chart, std::vector<double> values, ChartAdapter::ChartType type) {
    const int rows = static_cast<int>(values.size());
    // The row and column counts are set before the data so that SetChartData fills a grid of the
    // right shape. When CategorySpacing gives no value, the chart's own spacing is switched on
    // instead.
    chart.SetRowCount(rows);
    chart.SetColumnCount(1);
    const auto spacing = orvella::ui::CategorySpacing(rows);
    chart.SetCategoryAuto(!spacing);
    if (spacing) {
        chart.SetDivisionsPerLabel(*spacing);
        chart.SetDivisionsPerTick(*spacing);
    }
    chart.SetChartType(type);
    chart.SetLegendText(QStringLiteral("Solar  Y-Z- Volt"));
    chart.SetPenWidth(type == ChartAdapter::ChartType::Bars ? 2 : 30);
    chart.SetChartData(std::move(values));
    chart.SetRowLabels(TimeLabels(rows));
}

void SaveForALook(const QImage& image, const QString& name) {
    const QString folder = qEnvironmentVariable("ORVELLA_SCREENSHOT_DIR");
    // Nothing is written unless the variable is set, and a failed save is ignored.
    if (!folder.isEmpty())
        image.save(folder + QLatin1Char('/') + name);
}

}  // namespace

// QtTest runs each private slot in turn. Each slot ending in _data supplies the rows that its
// namesake runs once per row.
class ChartAdapterTest : public QObject {
    Q_OBJECT
private slots:
    void CellTextReadsEitherDecimalSign_data();
    void CellTextReadsEitherDecimalSign();
    void DataBlockFillsTheGridRowByRow();
    void RowLabelsBelongToTheirRows();
    void SettingsShowInTheDrawnChart();
    void SpikeAmongManyRowsStaysVisible_data();
    void SpikeAmongManyRowsStaysVisible();
    void WheelZoomsAndDoubleClickResets_data();
    void WheelZoomsAndDoubleClickResets();
    void RedrawsItselfAfterChanges();
    void GrowingKeepsTheUserView_data();
    void GrowingKeepsTheUserView();
    void EmptyChartDrawsNoSeries();
    void FollowingSlidesAZoomedView_data();
    void FollowingSlidesAZoomedView();
    void LineLeavesThePauseBetweenPassesEmpty();
    void TimeLabelsNeverRepeat_data();
    void SecondSeriesHasItsOwnAxisAndAKeyBesideThePlot();
    void ChartFilesAreNamedByInputAndParameter_data();
    void ChartFilesAreNamedByInputAndParameter();
    void TimeLabelsNeverRepeat();
};

void ChartAdapterTest::CellTextReadsEitherDecimalSign_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::newRow("point") << "1025.64" << 1025.64;
    QTest::newRow("comma") << "1025,64" << 1025.64;
    QTest::newRow("whole") << "3" << 3.0;
    QTest::newRow("negative") << "-4,3956" << -4.3956;
    QTest::newRow("not a number reads 0") << "mbar" << 0.0;
}

// Writing "99" first shows that the second write replaces the cell. A text that is not a number
// must reset it to 0 rather than leave 99.
void ChartAdapterTest::CellTextReadsEitherDecimalSign() {
    QFETCH(QString, text);
    QFETCH(double, value);
    ChartAdapter chart;
    chart.SetRowCount(2);
    chart.SetCellText(2, 1, QStringLiteral("99"));
    chart.SetCellText(2, 1, text);
    QCOMPARE(ChartReadBack::CellValue(chart, 2, 1), value);
    // Cells are numbered from 1, and row 1 was never written.
    QCOMPARE(ChartReadBack::CellValue(chart, 1, 1), 0.0);
}

void ChartAdapterTest::DataBlockFillsTheGridRowByRow() {
    ChartAdapter chart;
    chart.SetRowCount(3);
    chart.SetColumnCount(2);
    // The block fills row by row: with two columns, row 1 is 1, 2, row 2 is 3, 4 and row 3 is 5,
    // 6.
    chart.SetChartData({1, 2, 3, 4, 5, 6});
    QCOMPARE(ChartReadBack::CellValue(chart, 1, 2), 2.0);
    QCOMPARE(ChartReadBack::CellValue(chart, 2, 1), 3.0);
    QCOMPARE(ChartReadBack::CellValue(chart, 3, 2), 6.0);
    QCOMPARE(ChartReadBack::CellValue(chart, 4, 1), 0.0);  // outside the grid
    QCOMPARE(ChartReadBack::CellValue(chart, 1, 3), 0.0);

    // A shorter block leaves the rest at 0; one column fewer keeps the first column.
    chart.SetChartData({7, 8, 9});
    // With two columns still set, 7 and 8 fill row 1 and 9 starts row 2.
    QCOMPARE(ChartReadBack::CellValue(chart, 2, 1), 9.0);
    QCOMPARE(ChartReadBack::CellValue(chart, 3, 1), 0.0);
    chart.SetColumnCount(1);
    QCOMPARE(ChartReadBack::ColumnCount(chart), 1);
    QCOMPARE(ChartReadBack::CellValue(chart, 1, 1), 7.0);
    QCOMPARE(ChartReadBack::CellValue(chart, 2, 1), 9.0);

    // More rows keep the cells there are.
    chart.SetRowCount(5);
    QCOMPARE(chart.RowCount(), 5);
    QCOMPARE(ChartReadBack::CellValue(chart, 2, 1), 9.0);
    QCOMPARE(ChartReadBack::CellValue(chart, 5, 1), 0.0);
}

void ChartAdapterTest::RowLabelsBelongToTheirRows() {
    ChartAdapter chart;
    chart.SetRowCount(3);
    // Two labels for three rows leave row 3 without one. Asking beyond the row count also reads an
    // empty label.
    chart.SetRowLabels({QStringLiteral("07:08:09"), QString()});
    QCOMPARE(ChartReadBack::RowLabel(chart, 1), QStringLiteral("07:08:09"));
    QCOMPARE(ChartReadBack::RowLabel(chart, 2), QString());
    QCOMPARE(ChartReadBack::RowLabel(chart, 3), QString());
    chart.SetRowLabel(3, QStringLiteral("3"));
    QCOMPARE(ChartReadBack::RowLabel(chart, 3), QStringLiteral("3"));
    QCOMPARE(ChartReadBack::RowLabel(chart, 4), QString());
    chart.SetRowCount(1);
    // After shrinking to one row, row 2 reads empty and row 1 keeps its label.
    QCOMPARE(ChartReadBack::RowLabel(chart, 2), QString());
    QCOMPARE(ChartReadBack::RowLabel(chart, 1), QStringLiteral("07:08:09"));
}

// What the settings draw: the key names the series with the legend text, a line chart draws a
// line and a bar chart bars, and without automatic spacing a label stands every so many rows.
void ChartAdapterTest::SettingsShowInTheDrawnChart() {
    ChartAdapter chart;
    chart.resize(900, 300);
    FillHistory(chart, std::vector<double>(1000, 1.0), ChartAdapter::ChartType::Line);
    // FillHistory may turn automatic spacing on for this row count, so the fixed spacing is set
    // afterwards. 1000 rows with a label every 200 give about five labels.
    chart.SetCategoryAuto(false);
    chart.SetDivisionsPerLabel(200);
    chart.SetDivisionsPerTick(200);
    // The read-back functions are used only after RenderToImage.
    chart.RenderToImage();
    QCOMPARE(ChartReadBack::KeyNames(chart), QStringList{QStringLiteral("Solar  Y-Z- Volt")});
    QVERIFY(ChartReadBack::DrawsLine(chart));
    QStringList labels = ChartReadBack::TickLabels(chart);
    labels.removeAll(QString());
    QVERIFY2(labels.size() >= 3, qPrintable(labels.join(' ')));
    // Ticks without text are dropped before checking, and at least three labels are needed so
    // there are at least two gaps.
    for (qsizetype i = 1; i < labels.size(); ++i) {
        // The rows' labels are their seconds after 07:00:00.
        QCOMPARE(QTime::fromString(labels[i - 1]).secsTo(QTime::fromString(labels[i])), 200);
    }

    // Only the type changes; everything else stays as drawn above.
    chart.SetChartType(ChartAdapter::ChartType::Bars);
    chart.RenderToImage();
    QVERIFY(!ChartReadBack::DrawsLine(chart));
}

void ChartAdapterTest::SpikeAmongManyRowsStaysVisible_data() {
    QTest::addColumn<ChartAdapter::ChartType>("type");
    QTest::addColumn<bool>("spike");
    QTest::newRow("bars with spike") << ChartAdapter::ChartType::Bars << true;
    QTest::newRow("bars without") << ChartAdapter::ChartType::Bars << false;
    QTest::newRow("line with spike") << ChartAdapter::ChartType::Line << true;
    QTest::newRow("line without") << ChartAdapter::ChartType::Line << false;
}

void ChartAdapterTest::SpikeAmongManyRowsStaysVisible() {
    QFETCH(ChartAdapter::ChartType, type);
    QFETCH(bool, spike);
    // Values of 1 with one frame of 100 in the middle; a plain value of 4 keeps the scale up
    // when there is no spike.
    std::vector<double> values(ManyRows, 1.0);
    // Without a spike, row 0 still holds 100, so both cases share a 0–100 scale. Only the middle
    // value, 100 or 4, decides whether colour reaches the checked area.
    values[ManyRows / 2 + 7] = spike ? 100.0 : 4.0;
    if (!spike)
        values[0] = 100.0;
    ChartAdapter chart;
    chart.resize(720, 300);
    FillHistory(chart, std::move(values), type);
    const QImage image = chart.RenderToImage();
    QCOMPARE(image.size(), QSize(720, 300));
    SaveForALook(image, QStringLiteral("history-%1-%2.png")
                            .arg(type == ChartAdapter::ChartType::Bars ? "bars" : "line")
                            .arg(spike ? "spike" : "flat"));
    // Well above the rows of value 1 and away from the first row and the legend.
    const QRect upperMiddle(image.width() / 4, image.height() / 10, image.width() / 2,
                            image.height() / 3);
    QCOMPARE(HasSeriesColourIn(image, upperMiddle), spike);
}

void ChartAdapterTest::WheelZoomsAndDoubleClickResets_data() {
    QTest::addColumn<bool>("zoomable");
    QTest::newRow("zoomable") << true;
    QTest::newRow("fixed") << false;
}

void ChartAdapterTest::WheelZoomsAndDoubleClickResets() {
    QFETCH(bool, zoomable);
    std::vector<double> values(500);
    for (int i = 0; i < 500; ++i)
        values[i] = i % 7;
    ChartAdapter chart;
    chart.resize(600, 300);
    chart.SetZoomable(zoomable);
    FillHistory(chart, std::move(values), ChartAdapter::ChartType::Bars);
    const QImage whole = chart.RenderToImage();
    // The first child widget is taken to be the plot, and the events go to it.
    auto* plot = chart.findChild<QWidget*>();
    QVERIFY(plot);

    const QPointF centre(300, 150);
    // An angle delta of 3 × 120 is three notches of the wheel.
    QWheelEvent wheel(centre, plot->mapToGlobal(centre), QPoint(), QPoint(0, 3 * 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(plot, &wheel);
    const QImage zoomed = chart.RenderToImage();
    if (zoomable)
        SaveForALook(zoomed, QStringLiteral("history-zoomed.png"));
    // A fixed chart ignores the wheel, so its image must stay exactly the same.
    QCOMPARE(zoomed != whole, zoomable);

    QTest::mouseDClick(plot, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    // Both cases must show the whole view again after the double click.
    QCOMPARE(chart.RenderToImage(), whole);
}

void ChartAdapterTest::GrowingKeepsTheUserView_data() {
    QTest::addColumn<bool>("zoomed");
    QTest::newRow("zoomed in: the view stays") << true;
    QTest::newRow("all rows: the view grows") << false;
}

// Rows are added while the user looks at the chart (a live session).
void ChartAdapterTest::GrowingKeepsTheUserView() {
    QFETCH(bool, zoomed);
    const auto values = [](int rows) {
        std::vector<double> block(static_cast<std::size_t>(rows));
        for (int i = 0; i < rows; ++i)
            block[static_cast<std::size_t>(i)] = i % 7;
        return block;
    };
    ChartAdapter chart;
    chart.resize(600, 300);
    chart.SetZoomable(true);
    FillHistory(chart, values(500), ChartAdapter::ChartType::Bars);
    chart.RenderToImage();
    auto* plot = chart.findChild<QWidget*>();
    // Without zoom, "before" shows all 500 rows.
    if (zoomed) {
        const QPointF centre(300, 150);
        QWheelEvent wheel(centre, plot->mapToGlobal(centre), QPoint(), QPoint(0, 3 * 120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(plot, &wheel);
    }
    const QImage before = chart.RenderToImage();

    // KeepUserView is called only before the first refill.
    chart.KeepUserView();
    FillHistory(chart, values(510), ChartAdapter::ChartType::Bars);
    ChartAdapter grown;
    grown.resize(600, 300);
    FillHistory(grown, values(510), ChartAdapter::ChartType::Bars);
    // Zoomed, the refill must leave the picture unchanged. Unzoomed, it must match a fresh chart
    // of 510 rows.
    QCOMPARE(chart.RenderToImage() == before, zoomed);
    QCOMPARE(chart.RenderToImage() == grown.RenderToImage(), !zoomed);

    // Data of another kind (a new run, another parameter) show all rows again.
    FillHistory(chart, values(510), ChartAdapter::ChartType::Bars);
    // This refill has no KeepUserView call before it, and it draws like the fresh chart.
    QCOMPARE(chart.RenderToImage(), grown.RenderToImage());
}

void ChartAdapterTest::RedrawsItselfAfterChanges() {
    ChartAdapter chart;
    chart.resize(400, 200);
    FillHistory(chart, std::vector<double>(50, 0.0), ChartAdapter::ChartType::Bars);
    chart.show();
    // grab() copies the widget as shown on screen, not a RenderToImage drawing, so the window must
    // be exposed first.
    QVERIFY(QTest::qWaitForWindowExposed(&chart));
    // The chart of all zeros is the picture the change is measured against.
    const QImage empty = chart.grab().toImage();
    chart.SetChartData(std::vector<double>(50, 5.0));
    // The redraw is queued: it happens once the event loop runs.
    QTRY_VERIFY(chart.grab().toImage() != empty);
}

void ChartAdapterTest::EmptyChartDrawsNoSeries() {
    ChartAdapter chart;
    chart.resize(400, 200);
    // No rows at all; the whole image is scanned.
    FillHistory(chart, {}, ChartAdapter::ChartType::Bars);
    const QImage image = chart.RenderToImage();
    QVERIFY(!HasSeriesColourIn(image, image.rect()));
}

void ChartAdapterTest::FollowingSlidesAZoomedView_data() {
    QTest::addColumn<bool>("timeAxis");
    QTest::newRow("rows") << false;
    QTest::newRow("reception times") << true;
}

// A live session adds rows while the user looks at the last few of them zoomed in: following the
// newest frame, the view keeps its width and moves along; paused, it stays.
void ChartAdapterTest::FollowingSlidesAZoomedView() {
    QFETCH(bool, timeAxis);
    // On the time axis, row keys are 2 s apart, so one row's width (step below) is 2 rather than
    // 1.
    const auto grow = [timeAxis](ChartAdapter& chart, int rows) {
        FillHistory(chart, std::vector<double>(static_cast<std::size_t>(rows), 2.0),
                    ChartAdapter::ChartType::Bars);
        if (timeAxis) {
            std::vector<double> keys;
            for (int r = 0; r < rows; ++r)
                keys.push_back(1'800'000'000.0 + 2.0 * r);
            chart.SetTimeKeys(keys);
        }
    };
    ChartAdapter chart;
    chart.resize(600, 300);
    chart.SetZoomable(true);
    grow(chart, 500);
    chart.RenderToImage();
    auto* plot = chart.findChild<QWidget*>();
    // Five notches near the right edge narrow the view to fewer than 400 of the 500 rows' width.
    const QPointF nearTheEnd(590, 150);
    QWheelEvent wheel(nearTheEnd, plot->mapToGlobal(nearTheEnd), QPoint(), QPoint(0, 5 * 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(plot, &wheel);
    const auto [lower, upper] = ChartReadBack::KeyRange(chart);
    const double step = timeAxis ? 2.0 : 1.0;
    QVERIFY(upper - lower < 400 * step);

    // Paused: after growing, the key range must be exactly the one before.
    chart.KeepUserView(false);
    grow(chart, 510);
    chart.RenderToImage();
    QCOMPARE(ChartReadBack::KeyRange(chart), std::pair(lower, upper));

    chart.KeepUserView(true);
    grow(chart, 530);
    chart.RenderToImage();
    const auto [slidLower, slidUpper] = ChartReadBack::KeyRange(chart);
    // The view must end half a step past the newest key. On the row axis that key is 530, giving
    // 530.5; on the time axis it is 1.8e9 + 1058, giving 1.8e9 + 1059.
    const double newestEnd = (timeAxis ? 1'800'000'000.0 + 2.0 * 529 : 530.0) + step / 2;
    QCOMPARE(slidUpper, newestEnd);
    // The width is compared with qFuzzyCompare, since the keys near 1.8e9 lose precision when
    // subtracted.
    QVERIFY(qFuzzyCompare(slidUpper - slidLower, upper - lower));
}

// Two passes an hour apart on the time axis: the line does not cross the hour between them.
void ChartAdapterTest::LineLeavesThePauseBetweenPassesEmpty() {
    ChartAdapter chart;
    chart.resize(600, 300);
    std::vector<double> values;
    std::vector<double> keys;
    for (int i = 0; i < 60; ++i) {
        // The values alternate between 1 and 9 so the line zigzags and shows in colour.
        values.push_back(i % 2 == 0 ? 1.0 : 9.0);
        // The first pass covers keys 0..290 s, and the second 3900..4190 s after the start.
        keys.push_back(1'800'000'000.0 + (i < 30 ? i * 10 : 3600 + i * 10));
    }
    FillHistory(chart, values, ChartAdapter::ChartType::Line);
    chart.SetTimeKeys(keys);
    // With the legend hidden, its colour cannot show up in the checked bands.
    chart.SetLegendShown(false);
    // Each pass takes the outer 7 % of the axis; the hour between them the rest.
    const QImage image = chart.RenderToImage();
    SaveForALook(image, QStringLiteral("line-across-pause.png"));
    const int width = image.width();
    QVERIFY(HasSeriesColourIn(image, QRect(0, 0, width / 10, image.height())));
    QVERIFY(HasSeriesColourIn(image, QRect(width * 9 / 10, 0, width / 10, image.height())));
    // The first two checks cover the outer tenth on each side; the middle band runs from 20 % to
    // 80 % of the width.
    QVERIFY(!HasSeriesColourIn(image, QRect(width / 5, 0, width * 3 / 5, image.height())));
}

void ChartAdapterTest::TimeLabelsNeverRepeat_data() {
    QTest::addColumn<double>("spacing");
    QTest::addColumn<int>("rows");
    // The spacings run from 0.1 s to 60 s, so the labels cover steps from fractions of a second to
    // hours.
    QTest::newRow("ten frames a second for 3 s") << 0.1 << 30;
    QTest::newRow("a frame a second for 7 min") << 1.0 << 420;
    QTest::newRow("a frame a minute for a day") << 60.0 << 1440;
}

void ChartAdapterTest::TimeLabelsNeverRepeat() {
    QFETCH(double, spacing);
    QFETCH(int, rows);
    ChartAdapter chart;
    chart.resize(900, 300);
    FillHistory(chart, std::vector<double>(static_cast<std::size_t>(rows), 1.0),
                ChartAdapter::ChartType::Line);
    std::vector<double> keys;
    for (int r = 0; r < rows; ++r)
        keys.push_back(1'800'000'000 + 0.37 + r * spacing);
    chart.SetTimeKeys(keys);
    chart.RenderToImage();
    QStringList labels = ChartReadBack::TickLabels(chart);
    labels.removeAll(QString());
    QVERIFY2(!labels.isEmpty(), "the axis has labels");
    // A set built from the labels is smaller than the list whenever two labels are the same.
    QCOMPARE(QSet<QString>(labels.begin(), labels.end()).size(), labels.size());
}

void ChartAdapterTest::SecondSeriesHasItsOwnAxisAndAKeyBesideThePlot() {
    ChartAdapter chart;
    chart.resize(600, 300);
    chart.SetLegendShown(false);
    FillHistory(chart, std::vector<double>(100, 3.0), ChartAdapter::ChartType::Bars);
    std::vector<double> second(100);
    for (std::size_t i = 0; i < second.size(); ++i)
        second[i] = 1000.0 + static_cast<double>(i);
    // 1000..1099 beside a constant 3: on a shared scale this rise would be too small to see.
    chart.SetSecondSeries(second, QStringLiteral("Struct Temp X+"));
    const QImage image = chart.RenderToImage();
    QVERIFY(ChartReadBack::KeyShown(chart));
    // The key must show, and must not overlap the plotted data.
    QVERIFY(!ChartReadBack::KeyOverData(chart));
    // Values of a thousand beside values of three: each has an axis of its own, so the rising
    // line spans the plot's height.
    int highest = image.height();
    // Starting with highest below lowest means that if no pixel matches, the difference is
    // negative and the check fails.
    int lowest = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Pixels with strong red, little blue and medium green are taken to be the second
            // series' line.
            if (c.red() > 180 && c.blue() < 60 && c.green() > 80 && c.green() < 140) {
                highest = std::min(highest, y);
                lowest = std::max(lowest, y);
            }
        }
    }
    QVERIFY2(lowest - highest > image.height() / 2, qPrintable(QString::number(lowest - highest)));

    // New rows (another run, another parameter) come without it.
    FillHistory(chart, std::vector<double>(100, 3.0), ChartAdapter::ChartType::Bars);
    chart.RenderToImage();
    // A refill without SetSecondSeries drops the second series and its key.
    QVERIFY(!chart.HasSecondSeries());
    QVERIFY(!ChartReadBack::KeyShown(chart));
}

void ChartAdapterTest::ChartFilesAreNamedByInputAndParameter_data() {
    QTest::addColumn<QString>("input");
    QTest::addColumn<QStringList>("parameters");
    QTest::addColumn<QString>("name");
    // Each row gives an input path, the parameter names and the expected name. The folder and the
    // last extension are dropped, runs of blanks become one underscore, characters a file name
    // cannot hold become '-', and the parts are joined with '_'.
    QTest::newRow("a KISS capture")
        << "/home/op/orvella-pass.kss" << QStringList{"#1 Voltage"} << "orvella-pass_#1_Voltage";
    QTest::newRow("blanks within the name")
        << "pass.2026-12-13.kss" << QStringList{"Solar  Y-Z- Volt"}
        << "pass.2026-12-13_Solar_Y-Z-_Volt";
    QTest::newRow("characters a file name cannot hold")
        << "a/b:c?.txt" << QStringList{"I/O \"max\" <x>|*"} << "b-c-_I-O_-max-_-x---";
    QTest::newRow("two parameters") << "x.kss" << QStringList{"A", "B"} << "x_A_B";
    // An empty input leaves only the parameter names.
    QTest::newRow("no input") << "" << QStringList{"Temp"} << "Temp";
}

void ChartAdapterTest::ChartFilesAreNamedByInputAndParameter() {
    QFETCH(QString, input);
    QFETCH(QStringList, parameters);
    QFETCH(QString, name);
    QCOMPARE(orvella::ui::ChartFileName(input, parameters), name);
}

// QTEST_MAIN makes the application object and runs every slot. Because Q_OBJECT is in a .cpp file,
// the moc output must be included here.
QTEST_MAIN(ChartAdapterTest)
#include "chart_adapter_tests.moc"
