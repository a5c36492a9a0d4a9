#include "app/influx_lines.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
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

    // Room for the longest line: a key of up to MaxInfluxKeyLength, a comma, "=" and a number for
    // every parameter, and the head and the time. The catalogue's longest key is 17 characters
    // (a test holds every key to MaxInfluxKeyLength).
    static constexpr std::size_t LineRoom =
        64 + model::ParameterCount * (MaxInfluxKeyLength + 2 + MaxShortestLength) + ShortestRoom +
        32;

    InfluxTables() {
        for (int i = 0; i < model::ParameterCount; ++i) {
            std::string& key = Keys[static_cast<std::size_t>(i)];
            key = InfluxFieldKey(model::ParameterCatalogue[i].Name);
            key.resize(std::min(key.size(), MaxInfluxKeyLength));  // a guard: none is longer
        }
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

namespace {

// The frame's line at line, which has room for InfluxTables::LineRoom characters; returns its end.
char* WriteInfluxLine(char* line, const model::TelemetryFrame& frame, std::int64_t timeMs) {
    const InfluxTables& tables = Tables();
    const int frameType = frame.Values[model::FrameTypeIndex] == 0.0 ? 0 : 1;
    char* end = line;
    const auto write = [&end](std::string_view text) {
        std::memcpy(end, text.data(), text.size());
        end += text.size();
    };
    write(InfluxMeasurement);
    write(frameType == 0 ? ",frame_type=0 " : ",frame_type=1 ");
    const char* const fieldsStart = end;
    for (int parameter : tables.Parameters[static_cast<std::size_t>(frameType)]) {
        const double value = frame.Values[static_cast<std::size_t>(parameter)];
        if (!std::isfinite(value))
            continue;
        if (end != fieldsStart)
            *end++ = ',';
        write(tables.Keys[static_cast<std::size_t>(parameter)]);
        *end++ = '=';
        end = WriteShortest(end, value);
    }
    *end++ = ' ';
    end = std::to_chars(end, end + 24, timeMs).ptr;
    *end++ = '\n';
    return end;
}

}  // namespace

void AppendInfluxLine(std::string& out, const model::TelemetryFrame& frame, std::int64_t timeMs) {
    // Written beside the string at a pointer and appended once: a line holds up to 149 keys and
    // numbers, and appending them one by one cost more than forming them.
    char line[InfluxTables::LineRoom];
    out.append(line, WriteInfluxLine(line, frame, timeMs));
}

void InfluxLineFormat::Write(LineText& out, const model::TelemetryFrame& frame,
                             std::int64_t timeMs) const {
    out.Commit(WriteInfluxLine(out.Reserve(InfluxTables::LineRoom), frame, timeMs));
}

void AppendInfluxLimitLine(std::string& out, const LimitEvent& event, std::int64_t timeMs) {
    out += InfluxLimitsMeasurement;
    out += ",parameter=";
    out += Tables().Keys[static_cast<std::size_t>(event.Index)];
    out += ",state=";
    out += LimitStateName(event.State);
    out += " value=";
    AppendShortestRoundTrip(out, event.Value);
    if (event.Limit) {
        out += ",limit=";
        AppendShortestRoundTrip(out, *event.Limit);
    }
    out += ",index=";
    out += std::to_string(event.Index);
    out += "i ";
    out += std::to_string(timeMs);
    out += '\n';
}

}  // namespace orvella::app
