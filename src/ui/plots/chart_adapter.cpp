#include "ui/plots/chart_adapter.h"

namespace orvella::ui {

ChartAdapter::ChartAdapter(QWidget* parent) : QWidget(parent) {}
ChartAdapter::~ChartAdapter() = default;

void ChartAdapter::SetRowCount(int rows) {
    m_rowCount = rows;
}
int ChartAdapter::RowCount() const {
    return m_rowCount;
}
void ChartAdapter::SetColumnCount(int columns) {
    m_columnCount = columns;
}
int ChartAdapter::ColumnCount() const {
    return m_columnCount;
}
void ChartAdapter::SetChartData(std::vector<double> block) {
    m_data = std::move(block);
}
double ChartAdapter::CellValue(int, int) const {
    return 0.0;
}
void ChartAdapter::SetCellText(int, int, const QString&) {}
void ChartAdapter::SetRowLabel(int, const QString&) {}
void ChartAdapter::SetRowLabels(std::vector<QString> labels) {
    m_rowLabels = std::move(labels);
}
QString ChartAdapter::RowLabel(int) const {
    return {};
}
void ChartAdapter::SetChartType(ChartType type) {
    m_chartType = type;
}
ChartAdapter::ChartType ChartAdapter::GetChartType() const {
    return m_chartType;
}
void ChartAdapter::SetLegendText(const QString& text) {
    m_legendText = text;
}
QString ChartAdapter::LegendText() const {
    return m_legendText;
}
void ChartAdapter::SetPenWidth(int width) {
    m_penWidth = width;
}
int ChartAdapter::PenWidth() const {
    return m_penWidth;
}
void ChartAdapter::SetCategoryAuto(bool automatic) {
    m_categoryAuto = automatic;
}
bool ChartAdapter::CategoryAuto() const {
    return m_categoryAuto;
}
void ChartAdapter::SetDivisionsPerLabel(int rows) {
    m_divisionsPerLabel = rows;
}
int ChartAdapter::DivisionsPerLabel() const {
    return m_divisionsPerLabel;
}
void ChartAdapter::SetDivisionsPerTick(int rows) {
    m_divisionsPerTick = rows;
}
int ChartAdapter::DivisionsPerTick() const {
    return m_divisionsPerTick;
}
void ChartAdapter::SetZoomable(bool zoomable) {
    m_zoomable = zoomable;
}
void ChartAdapter::Redraw() {}
QImage ChartAdapter::RenderToImage() {
    return grab().toImage();
}

std::optional<int> CategorySpacing(int) {
    return std::nullopt;
}

}  // namespace orvella::ui
