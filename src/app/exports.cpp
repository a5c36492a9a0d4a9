#include "app/exports.h"

#include <charconv>
#include <cmath>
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

// The decimal digits of a whole number below 1e15 when they are its shortest round-trip form, as
// std::to_chars writes it; false when to_chars would choose the exponent form ("1e+06"), which it
// does when that is shorter. Most values of a frame are whole (the zeros of the fields of the
// other frame type, counts, status words), and this is many times faster than the general form.
bool AppendWholeNumber(std::string& out, double value) {
    if (!(std::fabs(value) < 1e15) || value != std::trunc(value) ||
        (std::signbit(value) && value == 0))
        return false;
    char text[24];
    const auto end = std::to_chars(text, text + sizeof text, static_cast<long long>(value)).ptr;
    const char* digits = text[0] == '-' ? text + 1 : text;
    const auto digitCount = end - digits;
    auto significant = digitCount;
    while (significant > 1 && digits[significant - 1] == '0')
        --significant;
    // "d.ddde+XX" or "de+XX": the exponent of a number below 1e15 has two digits.
    const auto exponentFormLength = significant == 1 ? 5 : significant + 5;
    if (digitCount > exponentFormLength)
        return false;
    out.append(text, end);
    return true;
}

void AppendShortest(std::string& out, double value) {
    if (AppendWholeNumber(out, value))
        return;
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    out.append(text, result.ptr);
}

}  // namespace

void WriteCsv(const model::FrameStore& store, std::string_view decimalSign, OutputSink& sink) {
    std::string buffer;
    buffer.reserve(FlushThreshold + 4096);
    for (const model::CatalogueEntry& entry : model::ParameterCatalogue) {
        buffer += Utf8ToCp1252(entry.Name);
        buffer += ';';
    }
    buffer += LineEnd;
    for (int slot = 1; slot <= store.FrameCount(); ++slot) {
        for (double value : store.Slot(slot).Values) {
            AppendTwoDecimals(buffer, value, decimalSign);
            buffer += ';';
        }
        buffer += LineEnd;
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

void AppendJsonLine(std::string& out, int slot, const model::TelemetryFrame& frame) {
    out += "{\"slot\":" + std::to_string(slot) + ",\"timestamp\":";
    AppendJsonString(out, Cp1252ToUtf8(frame.Timestamp));
    out += ",\"type\":" + std::to_string(RoundToInt32(frame.Values[3])) + ",\"values\":[";
    for (std::size_t i = 0; i < frame.Values.size(); ++i) {
        if (i > 0)
            out += ',';
        AppendShortest(out, frame.Values[i]);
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
