#include "input/log_reader.h"

#include "input/byte_source.h"
#include "input/frame_intake.h"

namespace orvella::input {

namespace {

constexpr std::string_view HeaderLabel = "RAWFRAME:A8989A404040009EA4AC8A98820003F0";
constexpr std::string_view ResetLabel = "RST(0BITS):";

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

class LineDecoder {
public:
    LineDecoder(model::AppState& state, LoadObserver& observer, ReadResult& result)
        : m_state(state), m_observer(observer), m_result(result) {}

    void Add(char c) {
        if (c != ' ' && m_line.size() < MaxLogLineLength)
            m_line.push_back(c);
    }

    void EndLine() {
        LogLineToBits(CleanLogLine(m_line), m_bits);
        switch (TakeFrame(m_state, m_bits, {})) {
            case FrameOutcome::Stored:
                ++m_result.FramesStored;
                break;
            case FrameOutcome::Dropped:
                ++m_result.FramesDropped;
                break;
            case FrameOutcome::Duplicate:
                ++m_result.FramesDuplicate;
                break;
            case FrameOutcome::Ignored:
                break;
        }
        m_line.clear();
        m_observer.ProcessPendingEvents();
    }

    bool LineHasContent() const { return m_hasContent; }
    void SetHasContent(bool value) { m_hasContent = value; }

private:
    model::AppState& m_state;
    LoadObserver& m_observer;
    ReadResult& m_result;
    std::string m_line;
    decode::FrameBits m_bits;
    bool m_hasContent = false;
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

ReadResult LoadLogFile(model::AppState& state, const std::string& path, LoadObserver& observer) {
    ReadResult result;
    observer.SetBusy(true);
    ByteSource source;
    if (auto error = source.Open(path)) {
        observer.SetBusy(false);
        result.Error = std::move(error);
        return result;
    }
    LineDecoder decoder(state, observer, result);
    bool afterCarriageReturn = false;
    std::uint64_t reportedRefills = 0;
    for (int byte = source.Next(); byte >= 0; byte = source.Next()) {
        const char c = static_cast<char>(byte);
        if (c == '\n' && afterCarriageReturn) {
            afterCarriageReturn = false;  // the LF of a CR LF pair
            continue;
        }
        afterCarriageReturn = (c == '\r');
        if (c == '\r' || c == '\n') {
            decoder.EndLine();
            decoder.SetHasContent(false);
        } else {
            decoder.Add(c);
            decoder.SetHasContent(true);
        }
        if (source.RefillCount() != reportedRefills) {
            reportedRefills = source.RefillCount();
            observer.Progress(source.BytesRead(), source.TotalBytes());
        }
    }
    // A last line without a line end; a file that ends with a line end has no further line.
    if (decoder.LineHasContent())
        decoder.EndLine();
    observer.Progress(source.BytesRead(), source.TotalBytes());
    if (source.Error())
        result.Error = source.Error();
    observer.SetBusy(false);
    observer.FileLoaded(LogDefaultParameter);
    return result;
}

}  // namespace orvella::input
