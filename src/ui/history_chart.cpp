/*
 * Fills a ChartAdapter with one parameter's value per frame, read from the store in slot order.
 * DrawHistory sets the row count first and reads it back, so the values, labels, row colours and
 * time keys all match the chart's rows. DrawSecondHistory relies on that row count being set, so
 * it must come after DrawHistory. Also builds the text that goes with a standalone chart: the
 * title from the frames' time range and count, and a name to save the file under.
 */
#include "ui/history_chart.h"

#include <QDateTime>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <vector>

#include "app/history_series.h"
#include "app/text_encoding.h"
#include "ui/plots/chart_keys.h"
#include "ui/run_limits.h"

namespace orvella::ui {

namespace {

constexpr int BarPenWidth = 2;    // thin outlines around the bars
constexpr int LinePenWidth = 30;  // a thick line, in the chart's pen unit
// Zero-based index 11 is the timestamp's 12th character; TimeOfDayLength characters are taken from
// there.
constexpr std::size_t TimeOfDayStart = 11;
constexpr std::size_t TimeOfDayLength = 8;

// The frames' instants, or nothing when one of them has none: a frame without a time stamp has
// no place on a time axis, so such a run keeps the row axis.
std::vector<double> TimeKeys(const model::FrameStore& store) {
    // A single instant that is not finite drops all keys, so the whole chart falls back to the row
    // axis.
    std::vector<double> instants = app::FrameInstants(store);
    if (std::any_of(instants.begin(), instants.end(), [](double t) { return !std::isfinite(t); }))
        return {};
    return instants;
}

void ShowLimits(ChartAdapter& chart, const std::vector<double>& values,
                const app::ParameterLimits* limits) {
    // Without limits both vectors stay empty, so the chart gets no lines and no row colours.
    std::vector<ChartAdapter::ValueLine> lines;
    std::vector<QColor> colours;
    if (limits != nullptr) {
        const auto add = [&lines](const std::optional<double>& value, app::LimitState state) {
            if (value)
                lines.push_back({*value, LimitColor(state)});
        };
        add(limits->RedLow, app::LimitState::RedLow);
        add(limits->YellowLow, app::LimitState::YellowLow);
        add(limits->YellowHigh, app::LimitState::YellowHigh);
        add(limits->RedHigh, app::LimitState::RedHigh);
        // Rows that are left unset keep a default QColor.
        colours.resize(values.size());
        for (std::size_t row = 0; row < values.size(); ++row) {
            // A row that does not measure the parameter is NaN and has nothing to colour.
            if (std::isfinite(values[row]))
                colours[row] = LimitColor(app::JudgeValue(*limits, values[row]));
        }
    }
    chart.SetValueLines(std::move(lines));
    chart.SetRowColours(std::move(colours));
}

}  // namespace

void DrawHistory(ChartAdapter& chart, const model::FrameStore& store, int index,
                 const QString& legend, HistoryStyle style) {
    chart.SetRowCount(store.FrameCount());
    chart.SetColumnCount(1);
    // Values and labels are sized to the count the chart reports, so they match its rows even if
    // that count differs from FrameCount.
    const int rows = chart.RowCount();
    chart.SetLegendText(legend);
    // No spacing leaves the category axis on automatic spacing. Otherwise a label and a tick are
    // placed every spacing divisions.
    const std::optional<int> spacing = CategorySpacing(rows);
    chart.SetCategoryAuto(!spacing.has_value());
    if (spacing) {
        chart.SetDivisionsPerLabel(*spacing);
        chart.SetDivisionsPerTick(*spacing);
    }
    chart.SetChartType(style.Bars ? ChartAdapter::ChartType::Bars : ChartAdapter::ChartType::Line);
    chart.SetPenWidth(style.Bars ? BarPenWidth : LinePenWidth);

    std::vector<double> block = app::HistoryValues(store, index);
    // Values are truncated or padded to exactly one entry per row.
    block.resize(static_cast<std::size_t>(rows));
    std::vector<QString> labels(static_cast<std::size_t>(rows));
    // Row r shows slot r; the label vector is zero-based.
    for (int row = 1; row <= rows; ++row)
        labels[static_cast<std::size_t>(row - 1)] = RowLabelOf(store, row);
    // This must run before block is moved into the chart on the next line.
    ShowLimits(chart, block, style.Limits);
    chart.SetChartData(std::move(block));
    chart.SetRowLabels(std::move(labels));
    chart.SetTimeKeys(style.TimeAxis ? TimeKeys(store) : std::vector<double>{});
}

void DrawSecondHistory(ChartAdapter& chart, const model::FrameStore& store, int index,
                       const QString& legend) {
    std::vector<double> values = app::HistoryValues(store, index);
    // Sized to the rows DrawHistory set, so the second series lines up row for row.
    values.resize(static_cast<std::size_t>(chart.RowCount()));
    chart.SetSecondSeries(std::move(values), legend);
}

QString TimeOfDayLabel(const std::string& timestamp) {
    // A timestamp of 11 characters or fewer has no time part. substr stops at the end of a shorter
    // one.
    if (timestamp.size() <= TimeOfDayStart)
        return {};
    const std::string utf8 =
        app::Cp1252ToUtf8(std::string_view(timestamp).substr(TimeOfDayStart, TimeOfDayLength));
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

namespace {

QString UtcText(double seconds, const QString& format) {
    // Seconds are rounded to whole milliseconds, so 10.0004 s becomes 10000 ms.
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(std::llround(seconds * 1000)),
                                          Qt::UTC)
        .toString(format);
}

// "13.12.2026 10:14:07 – 11:58:12 UTC", the date written again only when it changes.
QString TimeRangeText(const model::FrameStore& store, const std::optional<std::vector<int>>& rows) {
    std::vector<double> instants = app::FrameInstants(store);
    // Only the instants of the given slots count; slots outside 1 to the instant count are
    // skipped.
    if (rows) {
        std::vector<double> shown;
        shown.reserve(rows->size());
        for (const int row : *rows) {
            if (row >= 1 && static_cast<std::size_t>(row) <= instants.size())
                shown.push_back(instants[static_cast<std::size_t>(row - 1)]);
        }
        instants = std::move(shown);
    }
    const auto bounds = KeyBounds(instants);
    if (!bounds)
        return {};
    const QString dateAndTime = QStringLiteral("dd.MM.yyyy hh:mm:ss");
    // The end repeats the date only when its UTC calendar day differs from the start's.
    const bool oneDay = UtcText(bounds->first, QStringLiteral("yyyyMMdd")) ==
                        UtcText(bounds->second, QStringLiteral("yyyyMMdd"));
    return UtcText(bounds->first, dateAndTime) + QStringLiteral(" \u2013 ") +
           UtcText(bounds->second, oneDay ? QStringLiteral("hh:mm:ss") : dateAndTime) +
           QStringLiteral(" UTC");
}

}  // namespace

QString HistoryTitle(const QStringList& captions, const model::FrameStore& store,
                     const QString& inputPath, const std::optional<std::vector<int>>& rows) {
    QStringList about;
    // Only the file name is used, not the folder.
    if (!inputPath.isEmpty())
        about << QFileInfo(inputPath).fileName();
    const QString range = TimeRangeText(store, rows);
    if (!range.isEmpty())
        about << range;
    const int frames = store.FrameCount();
    const QString count =
        frames == 1 ? QStringLiteral("1 frame") : QStringLiteral("%1 frames").arg(frames);
    // Zoomed rows give "120 of 368 frames".
    about << (rows ? QStringLiteral("%1 of %2").arg(rows->size()).arg(count) : count);
    return captions.join(QStringLiteral(" and ")) + QLatin1Char('\n') +
           about.join(QStringLiteral(", "));
}

QString ChartFileName(const QString& inputPath, const QStringList& parameterNames) {
    QStringList parts;
    // completeBaseName drops only the last extension: "pass.2.bin" becomes "pass.2".
    const QString base = QFileInfo(inputPath).completeBaseName();
    if (!base.isEmpty())
        parts << base;
    for (const QString& name : parameterNames)
        parts << name.simplified().replace(QLatin1Char(' '), QLatin1Char('_'));
    QString name = parts.join(QLatin1Char('_'));
    static const QRegularExpression unsafe(QStringLiteral("[/\\\\:*?\"<>|\\x00-\\x1f\\x7f]"));
    name.replace(unsafe, QStringLiteral("-"));
    // An empty name, or one that starts with a dot, gets "chart" in front: ".x" becomes "chart.x".
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')))
        name.prepend(QStringLiteral("chart"));
    return name;
}

QString RowLabelOf(const model::FrameStore& store, int slot) {
    const std::string& timestamp = store.Slot(slot).Timestamp;
    if (timestamp.empty())
        return QLatin1Char('#') + QString::number(slot);
    return TimeOfDayLabel(timestamp);
}

}  // namespace orvella::ui
