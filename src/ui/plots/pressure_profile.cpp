#include "ui/plots/pressure_profile.h"

namespace orvella::ui {

std::vector<QString> PressureLines(const model::TelemetryFrame&, std::string_view) {
    return {};
}

void ShowPressureProfile(const model::TelemetryFrame&, QListWidget&, ChartAdapter&,
                         std::string_view) {}

}  // namespace orvella::ui
