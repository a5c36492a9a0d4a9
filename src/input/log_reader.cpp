#include "input/log_reader.h"

#include <algorithm>
#include <functional>

#include "input/byte_source.h"
#include "input/chunk_reader.h"
#include "input/frame_intake.h"
#include "model/parameter_indices.h"

namespace orvella::input {

namespace {

constexpr std::string_view HeaderLabel = "RAWFRAME:A8989A404040009EA4AC8A98820003F0";
constexpr std::string_view ResetLabel = "RST(0BITS):";

// A hex log is text of digits and labels: a NUL, a KISS delimiter (C0) or any byte of 0x80 and
// above in its first bytes means a binary file, most likely a KISS capture opened as a log.
constexpr std::uint64_t SniffedBytes = 4096;

bool NeverInAHexLog(int byte) {
    return byte == 0 || byte >= 0x80;
}

// Every occurrence of literal removed in one left-to-right pass; removals do not form new ones.
std::string RemoveAll(std::string_view text, std::string_view literal) {
    std::string result;
    result.reserve(text.size());
    std::size_t pos = 0;
    for (;;) {
        const std::size_t found = text.find(literal, pos);
        if (found == std::string_view::npos)
            break;
        result.append(text.substr(pos, found - pos));
        pos = found + literal.size();
    }
    result.append(text.substr(pos));
    return result;
}

char UpperAscii(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Cuts the file's bytes, in chunks of any size, into lines at CR LF, CR or LF; blanks are dropped
// as the line is collected, and at most MaxLogLineLength characters kept.
class LineSplitter {
public:
    explicit LineSplitter(std::function<void(std::string_view line)> onLine)
        : m_onLine(std::move(onLine)) {}

    void Push(std::span<const std::uint8_t> bytes) {
        const char* p = reinterpret_cast<const char*>(bytes.data());
        const char* const end = p + bytes.size();
        while (p != end) {
            if (*p == '\n' && m_afterCarriageReturn) {
                m_afterCarriageReturn = false;  // the LF of a CR LF pair
                ++p;
                continue;
            }
            const char* lineEnd =
                std::find_if(p, end, [](char c) { return c == '\r' || c == '\n'; });
            if (lineEnd != p) {
                Collect(p, lineEnd);
                m_afterCarriageReturn = false;
            }
            if (lineEnd == end)
                return;
            m_afterCarriageReturn = *lineEnd == '\r';
            EndLine();
            p = lineEnd + 1;
        }
    }

    // A last line without a line end; a file that ends with a line end has no further line.
    void Finish() {
        if (m_hasContent)
            EndLine();
    }

private:
    void Collect(const char* begin, const char* end) {
        m_hasContent = true;
        for (const char* c = begin; c != end && m_line.size() < MaxLogLineLength; ++c) {
            if (*c != ' ')
                m_line.push_back(*c);
        }
    }

    void EndLine() {
        m_onLine(m_line);
        m_line.clear();
        m_hasContent = false;
    }

    std::function<void(std::string_view)> m_onLine;
    std::string m_line;
    bool m_hasContent = false;
    bool m_afterCarriageReturn = false;
};

}  // namespace

std::string CleanLogLine(std::string_view line) {
    std::string upper;
    upper.reserve(line.size());
    for (char c : line) {
        if (c != ' ')
            upper.push_back(UpperAscii(c));
    }
    return RemoveAll(RemoveAll(upper, HeaderLabel), ResetLabel);
}

void LogLineToBits(std::string_view cleanedLine, decode::FrameBits& bits) {
    bits.Clear();
    for (char c : cleanedLine)
        bits.AppendHexDigit(c);
}

bool HoldsOnlyHexDigits(std::string_view cleanedLine) {
    return std::all_of(cleanedLine.begin(), cleanedLine.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); });
}

ReadResult LoadLogFile(model::AppState& state, const std::string& path, LoadObserver& observer,
                       const ReadAhead& ahead) {
    ReadResult result;
    decode::FrameBits bits;  // reused for every line of the file
    long long lineNumber = 0;
    LineSplitter lines([&](std::string_view line) {
        ++lineNumber;
        const std::string cleaned = CleanLogLine(line);
        // Still decoded, as the format has it, but said: such a line is most likely no frame.
        if (!HoldsOnlyHexDigits(cleaned) && result.NonHexLines++ == 0)
            result.FirstNonHexLine = lineNumber;
        LogLineToBits(cleaned, bits);
        switch (TakeFrame(state, bits, {})) {
            case FrameOutcome::Stored:
                ++result.FramesStored;
                break;
            case FrameOutcome::Dropped:
                ++result.FramesDropped;
                break;
            case FrameOutcome::Duplicate:
                ++result.FramesDuplicate;
                break;
            case FrameOutcome::Ignored:
                break;
        }
        observer.ProcessPendingEvents();
    });
    std::uint64_t bytesSniffed = 0;
    bool looksBinary = false;
    result.Error = ReadInChunks(
        path, observer, model::LogDefaultParameter,
        [&](std::span<const std::uint8_t> chunk) {
            for (std::size_t i = 0; bytesSniffed < SniffedBytes && i < chunk.size(); ++i) {
                ++bytesSniffed;
                looksBinary = looksBinary || NeverInAHexLog(chunk[i]);
            }
            lines.Push(chunk);
        },
        [&] { lines.Finish(); }, ahead);
    if (looksBinary) {
        // The warning says more than a count of its lines that are not hex would.
        result.Warning = InputName(path) + " does not look like a hex log; is it a KISS capture?";
        result.NonHexLines = 0;
    }
    return result;
}

}  // namespace orvella::input
