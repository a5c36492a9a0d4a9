#include "ui/run_limits.h"

#include <cmath>

#include "decode/frame_layouts.h"

namespace orvella::ui {

void RunLimits::SetLimits(app::LimitsFile file, std::string path) {
    m_file = std::move(file);
    m_path = std::move(path);
    m_limited.clear();
    m_column.assign(model::ParameterCount, -1);
    for (int index = 0; index < model::ParameterCount; ++index) {
        if (m_file.Table.Of(index) == nullptr)
            continue;
        m_column[static_cast<std::size_t>(index)] = static_cast<int>(m_limited.size());
        m_limited.push_back(index);
    }
    Restart();
}

void RunLimits::Restart() {
    m_states.clear();
    m_excursions.assign(model::ParameterCount, {});
    for (int index = 0; index < model::ParameterCount; ++index)
        m_excursions[static_cast<std::size_t>(index)].Index = index;
    m_judged = 0;
    if (m_changed)
        m_changed();
}

void RunLimits::JudgeUpTo(const model::FrameStore& store) {
    if (store.FrameCount() < m_judged)
        Restart();
    if (store.FrameCount() == m_judged)
        return;
    m_states.reserve(static_cast<std::size_t>(store.FrameCount()) * m_limited.size());
    while (m_judged < store.FrameCount()) {
        ++m_judged;
        Judge(m_judged, store.Slot(m_judged));
    }
    if (m_changed)
        m_changed();
}

void RunLimits::Judge(int slot, const model::TelemetryFrame& frame) {
    for (const int index : m_limited) {
        const double value = frame.Values[static_cast<std::size_t>(index)];
        app::LimitState state = app::LimitState::Green;
        if (std::isfinite(value) && decode::FrameCarries(frame, index))
            state = app::JudgeValue(*m_file.Table.Of(index), value);
        m_states.push_back(state);
        if (state == app::LimitState::Green)
            continue;
        ParameterExcursion& excursion = m_excursions[static_cast<std::size_t>(index)];
        if (excursion.Frames++ == 0)
            excursion.FirstSlot = slot;
        excursion.LastSlot = slot;
        if (app::LimitSeverity(state) > app::LimitSeverity(excursion.Worst))
            excursion.Worst = state;
    }
}

app::LimitState RunLimits::StateOf(int slot, int index) const {
    if (slot < 1 || slot > m_judged || index < 0 || index >= model::ParameterCount ||
        m_column.empty())
        return app::LimitState::Green;
    const int column = m_column[static_cast<std::size_t>(index)];
    if (column < 0)
        return app::LimitState::Green;
    return m_states[static_cast<std::size_t>(slot - 1) * m_limited.size() +
                    static_cast<std::size_t>(column)];
}

std::vector<ParameterExcursion> RunLimits::Excursions() const {
    std::vector<ParameterExcursion> left;
    for (const ParameterExcursion& excursion : m_excursions) {
        if (excursion.Frames > 0)
            left.push_back(excursion);
    }
    return left;
}

QColor LimitColor(app::LimitState state) {
    switch (app::LimitSeverity(state)) {
        case 1:
            return {0xFF, 0xD8, 0x40};
        case 2:
            return {0xFF, 0x70, 0x70};
        default:
            return {};
    }
}

QString LimitMark(app::LimitState state) {
    switch (state) {
        case app::LimitState::YellowHigh:
        case app::LimitState::RedHigh:
            return QStringLiteral("▲");
        case app::LimitState::YellowLow:
        case app::LimitState::RedLow:
            return QStringLiteral("▼");
        case app::LimitState::Green:
            break;
    }
    return {};
}

QString LimitDescription(const app::ParameterLimits& limits, app::LimitState state,
                         const QString& unit) {
    const std::optional<double> limit = app::CrossedLimit(limits, state);
    if (state == app::LimitState::Green || !limit)
        return {};
    const bool high = state == app::LimitState::YellowHigh || state == app::LimitState::RedHigh;
    const bool red = app::LimitSeverity(state) == 2;
    QString text = QStringLiteral("%1 %2 %3 %4")
                       .arg(high ? QStringLiteral("above") : QStringLiteral("below"),
                            red ? QStringLiteral("red") : QStringLiteral("yellow"),
                            high ? QStringLiteral("high") : QStringLiteral("low"),
                            QString::number(*limit, 'g', 12));
    const QString trimmedUnit = unit.trimmed();
    if (!trimmedUnit.isEmpty())
        text += QLatin1Char(' ') + trimmedUnit;
    return text;
}

}  // namespace orvella::ui
