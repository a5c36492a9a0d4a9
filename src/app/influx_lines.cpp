#include "app/influx_lines.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "app/number_forms.h"
#include "decode/frame_layouts.h"
#include "model/parameter_catalogue.h"
#include "model/parameter_indices.h"

namespace orvella::app {

namespace {

template <std::size_t N>
std::vector<int> ParametersOf(const std::array<decode::LayoutField, N>& layout) {
    std::vector<int> parameters{model::FrameTypeIndex};
    for (const decode::LayoutField& field : layout)
        parameters.push_back(field.ValueIndex);
    std::sort(parameters.begin(), parameters.end());
    return parameters;
}

struct InfluxTables {
    std::array<std::vector<int>, 2> Parameters{ParametersOf(decode::FrameType0Layout),
                                               ParametersOf(decode::FrameType1Layout)};
    std::array<std::string, model::ParameterCount> Keys;

    InfluxTables() {
        for (int i = 0; i < model::ParameterCount; ++i)
            Keys[static_cast<std::size_t>(i)] = InfluxFieldKey(model::ParameterCatalogue[i].Name);
    }
};

// Worked out once from the layouts and the catalogue, then only read.
const InfluxTables& Tables() {
    static const InfluxTables tables;
    return tables;
}

}  // namespace

std::span<const int> MeasuredParameters(int frameType) {
    return Tables().Parameters[frameType == 0 ? 0 : 1];
}

std::string InfluxFieldKey(std::string_view name) {
    while (!name.empty() && name.back() == ' ')
        name.remove_suffix(1);
    std::string key;
    for (char c : name) {
        if (c == ' ' || c == ',' || c == '=')
            key += '\\';
        key += c;
    }
    return key;
}

void AppendInfluxLine(std::string& out, const model::TelemetryFrame& frame, std::int64_t timeMs) {
    const InfluxTables& tables = Tables();
    const int frameType = frame.Values[model::FrameTypeIndex] == 0.0 ? 0 : 1;
    out += InfluxMeasurement;
    out += frameType == 0 ? ",frame_type=0 " : ",frame_type=1 ";
    bool first = true;
    for (int parameter : tables.Parameters[static_cast<std::size_t>(frameType)]) {
        const double value = frame.Values[static_cast<std::size_t>(parameter)];
        if (!std::isfinite(value))
            continue;
        if (!first)
            out += ',';
        first = false;
        out += tables.Keys[static_cast<std::size_t>(parameter)];
        out += '=';
        AppendShortestRoundTrip(out, value);
    }
    out += ' ';
    out += std::to_string(timeMs);
    out += '\n';
}

}  // namespace orvella::app
