#include "app/exports.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

#include "app/number_forms.h"
#include "app/text_encoding.h"
#include "model/parameter_catalogue.h"
#include "model/parameter_indices.h"

namespace orvella::app {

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

namespace {

constexpr std::string_view LineEnd = "\r\n";

char* WriteText(char* out, std::string_view text) {
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
}

std::string CsvHeader() {
    std::string header;
    for (const model::CatalogueEntry& entry : model::ParameterCatalogue) {
        header += Utf8ToCp1252(entry.Name);
        header += ';';
    }
    header += LineEnd;
    return header;
}

}  // namespace

CsvLineFormat::CsvLineFormat(std::string_view decimalSign)
    : m_decimalSign(decimalSign),
      m_room(model::ParameterCount * (MaxTwoDecimalsLength + decimalSign.size() + 1) +
             LineEnd.size()) {}

void CsvLineFormat::Write(LineText& text, const model::TelemetryFrame& frame,
                          std::int64_t /*number*/) const {
    // Written in place: a line has room for the longest texts of 248 values (78 KB), which
    // clearing for every line would cost more than writing it.
    char* out = text.Reserve(m_room);
    for (double value : frame.Values) {
        out = WriteTwoDecimals(out, value, m_decimalSign);
        *out++ = ';';
    }
    text.Commit(WriteText(out, LineEnd));
}

struct CsvRowWriter::Rows {
    Rows(OutputSink& sink, std::string_view decimalSign, int threads)
        : Format(decimalSign), Lines(sink, Format, threads) {}
    CsvLineFormat Format;
    OrderedLineWriter Lines;
};

CsvRowWriter::CsvRowWriter(OutputSink& sink, std::string_view decimalSign, int threads)
    : m_rows(std::make_unique<Rows>(sink, decimalSign, threads)) {
    m_rows->Lines.Append(CsvHeader());
}

CsvRowWriter::~CsvRowWriter() = default;

void CsvRowWriter::Add(const model::TelemetryFrame& frame) {
    m_rows->Lines.Add(frame, 0);
}

void CsvRowWriter::Finish() {
    m_rows->Lines.Finish();
}

std::string ExportDecimalSign(std::string_view decimalSign) {
    return Cp1252Holds(decimalSign) ? std::string(decimalSign) : std::string(".");
}

std::string DecimalSignWarning(std::string_view decimalSign) {
    return "the decimal sign " + std::string(decimalSign) +
           " cannot be written in Windows-1252; \".\" was written instead";
}

std::string WithExportDecimalSign(std::string_view text, std::string_view decimalSign) {
    const std::string exportSign = ExportDecimalSign(decimalSign);
    if (decimalSign.empty() || exportSign == decimalSign)
        return std::string(text);
    std::string result;
    std::size_t pos = 0;
    for (std::size_t found; (found = text.find(decimalSign, pos)) != std::string_view::npos;
         pos = found + decimalSign.size()) {
        result.append(text.substr(pos, found - pos));
        result += exportSign;
    }
    result.append(text.substr(pos));
    return result;
}

void WriteCsv(const model::FrameStore& store, std::string_view decimalSign, OutputSink& sink,
              int threads) {
    const CsvLineFormat format(decimalSign);
    OrderedLineWriter lines(sink, format, threads);
    lines.Append(CsvHeader());
    for (int slot = 1; slot <= store.FrameCount(); ++slot)
        lines.AddStored(store.Slot(slot), slot);
    lines.Finish();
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

namespace {

// The time stamp of a frame as a JSON string. A time stamp is nearly always printable ASCII, the
// same in Windows-1252 and UTF-8, which JSON takes as it is: then nothing.
std::optional<std::string> EscapedTimestamp(std::string_view timestamp) {
    const bool plain = std::all_of(timestamp.begin(), timestamp.end(), [](char c) {
        return c >= 0x20 && c < 0x7F && c != '"' && c != '\\';
    });
    if (plain)
        return std::nullopt;
    std::string escaped;
    AppendJsonString(escaped, Cp1252ToUtf8(timestamp));
    return escaped;
}

// The head of a frame's JSON line, up to the opening bracket of its values, with timestampJson
// in quotes; room for JsonHeadRoom characters besides timestampJson.
constexpr std::size_t JsonHeadRoom = 64;
char* WriteJsonHead(char* out, std::int64_t slot, std::string_view timestampJson,
                    const model::TelemetryFrame& frame) {
    out = WriteText(out, "{\"slot\":");
    out = std::to_chars(out, out + 24, slot).ptr;
    out = WriteText(out, ",\"timestamp\":");
    out = WriteText(out, timestampJson);
    out = WriteText(out, ",\"type\":");
    out = std::to_chars(out, out + 12, RoundToInt32(frame.Values[model::FrameTypeIndex])).ptr;
    return WriteText(out, ",\"values\":[");
}

// The values and the end of a frame's JSON line at out, with room for JsonValuesRoom characters.
constexpr std::size_t JsonValuesRoom =
    model::ParameterCount * (MaxShortestLength + 1) + ShortestRoom + 8;
// Four values that are all +0 (the bits of "0"): a frame holds a zero at each of the other frame
// type's values, long runs of them.
bool FourZeros(const double* values) {
    std::uint64_t bits[4];
    std::memcpy(bits, values, sizeof bits);
    return (bits[0] | bits[1] | bits[2] | bits[3]) == 0;
}

char* WriteJsonValues(char* out, const model::TelemetryFrame& frame) {
    const double* values = frame.Values.data();
    out = WriteShortest(out, values[0]);
    std::size_t i = 1;
    for (; i + 4 <= frame.Values.size(); i += 4) {
        if (FourZeros(values + i)) {
            std::memcpy(out, ",0,0,0,0", 8);
            out += 8;
            continue;
        }
        for (std::size_t k = i; k < i + 4; ++k) {
            *out++ = ',';
            out = WriteShortest(out, values[k]);
        }
    }
    for (; i < frame.Values.size(); ++i) {
        *out++ = ',';
        out = WriteShortest(out, values[i]);
    }
    return WriteText(out, "]}\n");
}

// The whole JSON line of a frame at out, which has room for JsonLineRoom(timestampJson).
std::size_t JsonLineRoom(std::string_view timestampJson) {
    return JsonHeadRoom + timestampJson.size() + JsonValuesRoom;
}

char* WriteJsonLine(char* out, std::int64_t slot, std::string_view timestampJson,
                    const model::TelemetryFrame& frame) {
    return WriteJsonValues(WriteJsonHead(out, slot, timestampJson, frame), frame);
}

// Calls write with the frame's time stamp as a JSON string in quotes.
template <typename Write>
void WithTimestampJson(const model::TelemetryFrame& frame, Write write) {
    if (const auto escaped = EscapedTimestamp(frame.Timestamp)) {
        write(std::string_view(*escaped));
        return;
    }
    // The quotes go around it in a buffer of its own: a time stamp is a few dozen characters.
    const std::string_view timestamp = frame.Timestamp;
    char quoted[64];
    if (timestamp.size() + 2 <= sizeof quoted) {
        quoted[0] = '"';
        std::memcpy(quoted + 1, timestamp.data(), timestamp.size());
        quoted[timestamp.size() + 1] = '"';
        write(std::string_view(quoted, timestamp.size() + 2));
        return;
    }
    write(std::string_view("\"" + std::string(timestamp) + "\""));
}

}  // namespace

void JsonLineFormat::Write(LineText& text, const model::TelemetryFrame& frame,
                           std::int64_t slot) const {
    WithTimestampJson(frame, [&](std::string_view timestampJson) {
        char* const out = text.Reserve(JsonLineRoom(timestampJson));
        text.Commit(WriteJsonLine(out, slot, timestampJson, frame));
    });
}

void AppendJsonLine(std::string& out, std::int64_t slot, const model::TelemetryFrame& frame) {
    WithTimestampJson(frame, [&](std::string_view timestampJson) {
        // Written beside the string and appended: growing the string by the whole room would
        // clear it.
        char line[JsonHeadRoom + 64 + JsonValuesRoom];
        if (JsonLineRoom(timestampJson) <= sizeof line) {
            out.append(line, WriteJsonLine(line, slot, timestampJson, frame));
            return;
        }
        std::string longLine(JsonLineRoom(timestampJson), '\0');
        out.append(longLine.data(), WriteJsonLine(longLine.data(), slot, timestampJson, frame));
    });
}

void WriteJsonLines(const model::FrameStore& store, OutputSink& sink, int threads) {
    const JsonLineFormat format;
    OrderedLineWriter lines(sink, format, threads);
    for (int slot = 1; slot <= store.FrameCount(); ++slot)
        lines.AddStored(store.Slot(slot), slot);
    lines.Finish();
}

}  // namespace orvella::app
