#include "app/exports.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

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
constexpr std::size_t FlushThreshold = 1 << 16;

// A buffer of text written at a pointer and handed to the sink in large pieces: the exports
// write millions of numbers, and appending them to a string one character at a time cost more
// than forming them.
class TextBuffer {
public:
    // room: the most that one Reserve promises.
    TextBuffer(OutputSink& sink, std::size_t room)
        : m_sink(sink), m_capacity(FlushThreshold + room), m_text(new char[m_capacity]) {}
    TextBuffer(const TextBuffer&) = delete;
    TextBuffer& operator=(const TextBuffer&) = delete;

    // Where to write next, with room for at least the room given to the constructor.
    char* Reserve() {
        if (m_used >= FlushThreshold)
            Flush();
        return m_text.get() + m_used;
    }
    void Commit(const char* end) { m_used = static_cast<std::size_t>(end - m_text.get()); }
    void Append(std::string_view text) {
        if (m_used + text.size() > m_capacity)
            Flush();
        if (text.size() > m_capacity) {
            m_sink.Write(text);
            return;
        }
        std::memcpy(m_text.get() + m_used, text.data(), text.size());
        m_used += text.size();
    }
    void Flush() {
        m_sink.Write({m_text.get(), m_used});
        m_used = 0;
    }

private:
    OutputSink& m_sink;
    std::size_t m_capacity;
    std::unique_ptr<char[]> m_text;
    std::size_t m_used = 0;
};

// The most that one CSV row can take.
std::size_t CsvRowRoom(std::string_view decimalSign) {
    return model::ParameterCount * (MaxTwoDecimalsLength + decimalSign.size() + 1) + LineEnd.size();
}

char* WriteText(char* out, std::string_view text) {
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
}

}  // namespace

namespace {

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

struct CsvRowWriter::Rows {
    Rows(OutputSink& sink, std::string_view decimalSign)
        : Buffer(sink, CsvRowRoom(decimalSign)), DecimalSign(decimalSign) {}
    TextBuffer Buffer;
    std::string DecimalSign;
};

CsvRowWriter::CsvRowWriter(OutputSink& sink, std::string_view decimalSign)
    : m_rows(std::make_unique<Rows>(sink, decimalSign)) {
    m_rows->Buffer.Append(CsvHeader());
}

CsvRowWriter::~CsvRowWriter() = default;

void CsvRowWriter::Add(const model::TelemetryFrame& frame) {
    // Written in place: a line has room for the longest texts of 248 values (78 KB), which
    // clearing for every line would cost more than writing it.
    char* out = m_rows->Buffer.Reserve();
    for (double value : frame.Values) {
        out = WriteTwoDecimals(out, value, m_rows->DecimalSign);
        *out++ = ';';
    }
    m_rows->Buffer.Commit(WriteText(out, LineEnd));
}

void CsvRowWriter::Finish() {
    m_rows->Buffer.Flush();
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

void WriteCsv(const model::FrameStore& store, std::string_view decimalSign, OutputSink& sink) {
    CsvRowWriter writer(sink, decimalSign);
    for (int slot = 1; slot <= store.FrameCount(); ++slot)
        writer.Add(store.Slot(slot));
    writer.Finish();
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

// The head of a frame's JSON line, up to the opening bracket of its values.
void AppendJsonHead(std::string& out, std::int64_t slot, const model::TelemetryFrame& frame) {
    char number[24];
    out += "{\"slot\":";
    out.append(number, std::to_chars(number, number + sizeof number, slot).ptr);
    out += ",\"timestamp\":";
    // A time stamp is nearly always printable ASCII, the same in Windows-1252 and UTF-8, which
    // JSON takes as it is.
    const std::string_view timestamp = frame.Timestamp;
    const bool plain = std::all_of(timestamp.begin(), timestamp.end(), [](char c) {
        return c >= 0x20 && c < 0x7F && c != '"' && c != '\\';
    });
    if (plain) {
        out += '"';
        out += timestamp;
        out += '"';
    } else {
        AppendJsonString(out, Cp1252ToUtf8(timestamp));
    }
    out += ",\"type\":";
    const int type = RoundToInt32(frame.Values[model::FrameTypeIndex]);
    out.append(number, std::to_chars(number, number + sizeof number, type).ptr);
    out += ",\"values\":[";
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

}  // namespace

void AppendJsonLine(std::string& out, std::int64_t slot, const model::TelemetryFrame& frame) {
    AppendJsonHead(out, slot, frame);
    // Written beside the string and appended: growing the string by the whole room would clear it.
    char values[JsonValuesRoom];
    out.append(values, WriteJsonValues(values, frame));
}

void WriteJsonLines(const model::FrameStore& store, OutputSink& sink) {
    TextBuffer buffer(sink, JsonValuesRoom);
    std::string head;
    for (int slot = 1; slot <= store.FrameCount(); ++slot) {
        const model::TelemetryFrame& frame = store.Slot(slot);
        head.clear();
        AppendJsonHead(head, slot, frame);
        buffer.Append(head);
        buffer.Commit(WriteJsonValues(buffer.Reserve(), frame));
    }
    buffer.Flush();
}

}  // namespace orvella::app
