#include "app/exports.h"

#include <cstdio>

#include "app/number_forms.h"
#include "app/text_encoding.h"
#include "model/parameter_catalogue.h"

namespace orvella::app {

namespace {

constexpr std::string_view LineEnd = "\r\n";
constexpr std::size_t FlushThreshold = 1 << 16;

void FlushIfFull(std::string& buffer, OutputSink& sink) {
    if (buffer.size() >= FlushThreshold) {
        sink.Write(buffer);
        buffer.clear();
    }
}

void AppendJsonString(std::string& out, std::string_view utf8) {
    out += '"';
    for (char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || byte == 0x7F) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", byte);
            out += escape;
        } else {
            out += c;
        }
    }
    out += '"';
}

}  // namespace

void AppendCsvHeader(std::string& out) {
    for (const model::CatalogueEntry& entry : model::ParameterCatalogue) {
        out += Utf8ToCp1252(entry.Name);
        out += ';';
    }
    out += LineEnd;
}

void AppendCsvRow(std::string& out, const model::TelemetryFrame& frame,
                  std::string_view decimalSign) {
    for (double value : frame.Values) {
        AppendTwoDecimals(out, value, decimalSign);
        out += ';';
    }
    out += LineEnd;
}

void WriteCsv(const model::FrameStore& store, std::string_view decimalSign, OutputSink& sink) {
    std::string buffer;
    buffer.reserve(FlushThreshold + 4096);
    AppendCsvHeader(buffer);
    for (int slot = 1; slot <= store.FrameCount(); ++slot) {
        AppendCsvRow(buffer, store.Slot(slot), decimalSign);
        FlushIfFull(buffer, sink);
    }
    sink.Write(buffer);
}

std::string PadRight(std::string_view text, std::size_t width) {
    std::string padded(text);
    if (padded.size() < width)
        padded.append(width - padded.size(), ' ');
    return padded;
}

void WriteReport(const std::array<std::string, model::ParameterCount>& valueTexts,
                 OutputSink& sink) {
    // Widths count characters; in Windows-1252 each character is one byte.
    auto field = [&](int index) {
        const model::CatalogueEntry& entry =
            model::ParameterCatalogue[static_cast<std::size_t>(index)];
        return std::array<std::string, 3>{Utf8ToCp1252(entry.Name),
                                          Utf8ToCp1252(valueTexts[static_cast<std::size_t>(index)]),
                                          Utf8ToCp1252(entry.Unit)};
    };
    std::string text;
    text += ReportTitle;
    text += LineEnd;
    text += std::string(56, '=');
    text += LineEnd;
    text += LineEnd;
    for (int i = 0; i < model::ParameterCount; i += 2) {
        const auto left = field(i);
        const auto right = field(i + 1);
        text += PadRight(left[0], 32) + PadRight(left[1], 10) + PadRight(left[2], 10) + " |  ";
        text += PadRight(right[0], 32) + PadRight(right[1], 10) + PadRight(right[2], 8);
        text += LineEnd;
    }
    sink.Write(text);
}

void AppendJsonLine(std::string& out, std::int64_t slot, const model::TelemetryFrame& frame) {
    out += "{\"slot\":";
    out += std::to_string(slot);
    out += ",\"timestamp\":";
    AppendJsonString(out, Cp1252ToUtf8(frame.Timestamp));
    out += ",\"type\":";
    out += std::to_string(RoundToInt32(frame.Values[3]));
    out += ",\"values\":[";
    for (std::size_t i = 0; i < frame.Values.size(); ++i) {
        if (i > 0)
            out += ',';
        AppendShortestRoundTrip(out, frame.Values[i]);
    }
    out += "]}\n";
}

void WriteJsonLines(const model::FrameStore& store, OutputSink& sink) {
    std::string buffer;
    for (int slot = 1; slot <= store.FrameCount(); ++slot) {
        AppendJsonLine(buffer, slot, store.Slot(slot));
        FlushIfFull(buffer, sink);
    }
    sink.Write(buffer);
}

}  // namespace orvella::app
