#include "ui/plots/pressure_profile.h"

#include "app/number_forms.h"
#include "model/parameter_indices.h"

namespace orvella::ui {

namespace {

using model::FirstPressureIndex;
using model::PressureCount;

QString PressureText(const model::TelemetryFrame& frame, int k, std::string_view decimalSign) {
    return QString::fromStdString(
        app::GeneralNumberText(frame.Values[FirstPressureIndex + k - 1], decimalSign));
}

}  // namespace

std::vector<QString> PressureLines(const model::TelemetryFrame& frame,
                                   std::string_view decimalSign) {
    std::vector<QString> lines;
    lines.reserve(PressureCount);
    for (int k = 1; k <= PressureCount; ++k) {
        lines.push_back(
            QStringLiteral("P%1 : %2 mbar").arg(k).arg(PressureText(frame, k, decimalSign)));
    }
    return lines;
}

void ShowPressureProfile(const model::TelemetryFrame& frame, QListWidget& list1,
                         ChartAdapter& chart2, std::string_view decimalSign) {
    const std::vector<QString> lines = PressureLines(frame, decimalSign);
    // A live session shows a new frame several times a second: the list keeps its items, and so
    // the user's selection and scroll position, and only the lines that change are set.
    if (list1.count() != static_cast<int>(lines.size())) {
        list1.clear();
        for (const QString& line : lines)
            list1.addItem(line);
    }
    for (int row = 0; row < list1.count(); ++row) {
        QListWidgetItem& item = *list1.item(row);
        if (item.text() != lines[static_cast<std::size_t>(row)])
            item.setText(lines[static_cast<std::size_t>(row)]);
    }

    chart2.SetRowCount(PressureCount);
    for (int k = 1; k <= PressureCount; ++k) {
        chart2.SetCellText(k, 1, PressureText(frame, k, decimalSign));
        chart2.SetRowLabel(k, QString::number(k));
    }
}

}  // namespace orvella::ui
