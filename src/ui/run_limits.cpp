/*
 * Judges telemetry frames against per-parameter limits once each, and keeps the results for later
 * lookups. SetLimits gives each parameter with limits a column and builds, per frame layout, the
 * list of those parameters that layout carries, then calls Restart. JudgeUpTo then adds one row of
 * states per new frame and updates each parameter's excursion summary, while StateOf and
 * Excursions only read what was stored. The change callback runs after Restart and after new
 * frames were judged.
 */
#include "ui/run_limits.h"

#include <cmath>

#include "decode/frame_layouts.h"
#include "model/parameter_indices.h"

namespace orvella::ui {

void RunLimits::SetLimits(app::LimitsFile file, std::string path) {
    m_file = std::move(file);
    m_path = std::move(path);
    m_limited.clear();
    // Every parameter starts at -1, so StateOf answers green for any parameter the table gives no
    // limits.
    m_column.assign(model::ParameterCount, -1);
    for (auto& carried : m_carried)
        carried.clear();
    for (int index = 0; index < model::ParameterCount; ++index) {
        const app::ParameterLimits* limits = m_file.Table.Of(index);
        if (limits == nullptr)
            continue;
        // Columns follow index order: if only parameters 5 and 9 have limits, m_column[5] is 0,
        // m_column[9] is 1 and each state row is 2 entries wide.
        const int column = static_cast<int>(m_limited.size());
        m_column[static_cast<std::size_t>(index)] = column;
        m_limited.push_back(index);
        // A parameter joins a layout's list only where decode::LayoutCarries says so, so Judge
        // reads only values that layout carries.
        for (int type = 0; type < static_cast<int>(m_carried.size()); ++type) {
            if (decode::LayoutCarries(type, index))
                m_carried[static_cast<std::size_t>(type)].push_back({index, column, limits});
        }
    }
    // States judged against the old limits are dropped and the run is judged again on demand.
    Restart();
}

void RunLimits::Restart() {
    m_states.clear();
    // Each summary is reset to zero frames and green, then given back its own index so Excursions
    // can name the parameter.
    m_excursions.assign(model::ParameterCount, {});
    for (int index = 0; index < model::ParameterCount; ++index)
        m_excursions[static_cast<std::size_t>(index)].Index = index;
    m_judged = 0;
    if (m_changed)
        m_changed();
}

void RunLimits::JudgeUpTo(const model::FrameStore& store) {
    // A store holding fewer frames than were judged means a new run, so judging starts again from
    // slot 1.
    if (store.FrameCount() < m_judged)
        Restart();
    if (store.FrameCount() == m_judged)
        return;
    // With no limited parameters there is nothing to store; the frames still count as judged, and
    // StateOf answers green through m_column.
    if (m_limited.empty()) {
        m_judged = store.FrameCount();
        return;
    }
    // Slots count from 1 and new rows start green, so Judge writes only the states that are not
    // green; with 3 limited parameters and 10 frames m_states holds 30 entries and slot 4's row
    // starts at 9.
    m_states.resize(static_cast<std::size_t>(store.FrameCount()) * m_limited.size(),
                    app::LimitState::Green);
    while (m_judged < store.FrameCount()) {
        // Incremented first, so m_judged names the slot being judged and reaches FrameCount at the
        // end.
        ++m_judged;
        Judge(m_judged, store.Slot(m_judged));
    }
    if (m_changed)
        m_changed();
}

void RunLimits::Judge(int slot, const model::TelemetryFrame& frame) {
    // The type is a single bit, so the layout is 0 or 1.
    const std::size_t type = frame.Values[model::FrameTypeIndex] != 0.0 ? 1 : 0;
    // Row of this slot: (slot - 1) times the row width, the same formula StateOf reads with.
    app::LimitState* row = m_states.data() + static_cast<std::size_t>(slot - 1) * m_limited.size();
    for (const Limited& limited : m_carried[type]) {
        const double value = frame.Values[static_cast<std::size_t>(limited.Index)];
        // A non-finite value stays green and is not counted as an excursion.
        if (!std::isfinite(value))
            continue;
        const app::LimitState state = app::JudgeValue(*limited.Limits, value);
        if (state == app::LimitState::Green)
            continue;
        row[limited.Column] = state;
        ParameterExcursion& excursion = m_excursions[static_cast<std::size_t>(limited.Index)];
        // The first frame that is not green sets FirstSlot; slots are judged in rising order, so
        // LastSlot ends at the latest one.
        if (excursion.Frames++ == 0)
            excursion.FirstSlot = slot;
        excursion.LastSlot = slot;
        // Only a strictly higher severity replaces Worst, so on a tie the state seen first is
        // kept.
        if (app::LimitSeverity(state) > app::LimitSeverity(excursion.Worst))
            excursion.Worst = state;
    }
}

app::LimitState RunLimits::StateOf(int slot, int index) const {
    // Slots not judged yet, indices out of range and an m_column still empty before any SetLimits
    // all answer green.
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
    // m_excursions is indexed by parameter, so the result comes out in index order.
    for (const ParameterExcursion& excursion : m_excursions) {
        if (excursion.Frames > 0)
            left.push_back(excursion);
    }
    return left;
}

QColor LimitColor(app::LimitState state) {
    // Severity 1 and 2 each get their own background; any other severity returns an invalid
    // QColor, meaning no background.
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
    // The mark shows only the direction, the same for yellow and red.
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
    // Empty as for green when CrossedLimit gives no limit for the state.
    if (state == app::LimitState::Green || !limit)
        return {};
    const bool high = state == app::LimitState::YellowHigh || state == app::LimitState::RedHigh;
    const bool red = app::LimitSeverity(state) == 2;
    // RedLow with limit 3400 and unit " mV " gives "below red low 3400 mV"; 'g' with 12
    // significant digits prints 12.5 as "12.5" without trailing zeros.
    QString text = QStringLiteral("%1 %2 %3 %4")
                       .arg(high ? QStringLiteral("above") : QStringLiteral("below"),
                            red ? QStringLiteral("red") : QStringLiteral("yellow"),
                            high ? QStringLiteral("high") : QStringLiteral("low"),
                            QString::number(*limit, 'g', 12));
    // A unit of blanks only adds nothing.
    const QString trimmedUnit = unit.trimmed();
    if (!trimmedUnit.isEmpty())
        text += QLatin1Char(' ') + trimmedUnit;
    return text;
}

}  // namespace orvella::ui
