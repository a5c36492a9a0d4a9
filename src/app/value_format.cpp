#include "app/value_format.h"

#include <array>
#include <cmath>
#include <cstdio>

#include "app/number_forms.h"
#include "model/telemetry_frame.h"

namespace orvella::app {

namespace {

enum class DisplayRule : std::uint8_t {
    TwoDecimals,
    WholeNumber,
    Hexadecimal,
    OkWhenSet,     // "OK" for a value other than 0, "FAIL" for 0
    OkWhenClear,   // "OK" for 0, "FAIL" otherwise
    Watchdog,      // "OK" for 0, "RESET" otherwise
    UnloadStatus,  // "LOAD" for 0, "UNLOAD" otherwise
    SunPresence,   // "ECL" for 0, "SUN" otherwise
    AdcsMode,
    ObcMode,
};

struct RuleEntry {
    int Index;
    DisplayRule Rule;
};

// clang-format off
// Every index not listed shows two decimals.
constexpr RuleEntry DisplayRules[] = {
    {0,   DisplayRule::WholeNumber},   // Elapsed Time
    {1,   DisplayRule::WholeNumber},   // Bootcounter
    {2,   DisplayRule::WholeNumber},   // Framecounter
    {3,   DisplayRule::WholeNumber},   // Frame Type ID
    {12,  DisplayRule::Hexadecimal},   // Deployment Status
    {17,  DisplayRule::Hexadecimal},   // Power Status
    {129, DisplayRule::OkWhenSet},     // Stat Cell Temp Y-
    {130, DisplayRule::OkWhenSet},     // Stat Cell Temp Y+
    {163, DisplayRule::OkWhenClear},   // ADCS Par Upl Stor
    {164, DisplayRule::OkWhenClear},   // ADCS Last RX Cmd
    {166, DisplayRule::OkWhenClear},   // Magnetometer Stat
    {167, DisplayRule::OkWhenSet},     // ADCS Status
    {168, DisplayRule::AdcsMode},      // ADCS Mode
    {211, DisplayRule::UnloadStatus},  // RW Unload Stat
    {212, DisplayRule::SunPresence},   // Sun Presence
    {213, DisplayRule::WholeNumber},   // ADCS Time
    {234, DisplayRule::ObcMode},       // OBC Op Mode
    {244, DisplayRule::Watchdog},      // I2C Int Watchdog
};

struct ModeName {
    int Value;
    const char* Name;
};

constexpr ModeName AdcsModeNames[] = {
    {1, "DETUMB"}, {2, "COARSE"}, {4, "FINE"}, {8, "GROUND"}, {13, "THRUST"}, {14, "MANUAL"},
};

constexpr ModeName ObcModeNames[] = {
    {4, "MAIN"}, {8, "IDLE"}, {16, "DEPL"}, {128, "ECL"},
};
// clang-format on

constexpr std::array<DisplayRule, model::ParameterCount> MakeRuleTable() {
    std::array<DisplayRule, model::ParameterCount> table{};
    table.fill(DisplayRule::TwoDecimals);
    for (const RuleEntry& entry : DisplayRules)
        table[static_cast<std::size_t>(entry.Index)] = entry.Rule;
    return table;
}

constexpr std::array<DisplayRule, model::ParameterCount> RuleTable = MakeRuleTable();

template <std::size_t N>
std::optional<std::string> ModeText(const ModeName (&names)[N], int value) {
    for (const ModeName& mode : names) {
        if (mode.Value == value)
            return std::string(mode.Name);
    }
    return std::nullopt;
}

std::string Flag(bool set, const char* whenSet, const char* whenClear) {
    return set ? whenSet : whenClear;
}

}  // namespace

std::optional<std::string> FormatParameterValue(int index, double value,
                                                std::string_view decimalSign) {
    if (index < 0 || index >= model::ParameterCount)
        return std::nullopt;
    const int n = RoundToInt32(value);
    switch (RuleTable[static_cast<std::size_t>(index)]) {
        case DisplayRule::TwoDecimals:
            return TwoDecimalsText(value, decimalSign);
        case DisplayRule::WholeNumber:
            return WholeNumberText(value);
        case DisplayRule::Hexadecimal:
            return "&h" + HexadecimalText(value);
        case DisplayRule::OkWhenSet:
            return Flag(n != 0, "OK", "FAIL");
        case DisplayRule::OkWhenClear:
            return Flag(n != 0, "FAIL", "OK");
        case DisplayRule::Watchdog:
            return Flag(n != 0, "RESET", "OK");
        case DisplayRule::UnloadStatus:
            return Flag(n != 0, "UNLOAD", "LOAD");
        case DisplayRule::SunPresence:
            return Flag(n != 0, "SUN", "ECL");
        case DisplayRule::AdcsMode:
            return ModeText(AdcsModeNames, n);
        case DisplayRule::ObcMode:
            return ModeText(ObcModeNames, n);
    }
    return std::nullopt;
}

std::string FormatUptime(int seconds, std::string_view decimalSign) {
    const double days = std::floor(static_cast<double>(seconds) / 86400.0);
    const double rest = static_cast<double>(seconds) - 86400.0 * days;
    const double hours = std::floor(rest / 3600.0);
    const double rest2 = rest - 3600.0 * hours;
    const double minutes = std::floor(rest2 / 60.0);
    const double secs = rest2 - 60.0 * minutes;
    char clock[32];
    std::snprintf(clock, sizeof clock, "d %02d:%02d:%02d", static_cast<int>(hours),
                  static_cast<int>(minutes), static_cast<int>(secs));
    return GeneralNumberText(days, decimalSign) + clock;
}

}  // namespace orvella::app
