/*
 * Reads SatNOGS frame exports. SatnogsCharacters turns raw bytes into ASCII characters after
 * checking once for a byte-order mark. LoadSatnogsFile cuts those characters into lines at CR, LF
 * or CR LF. SatnogsLineReader parses each line, checks the frame length and passes the payload
 * bits, with the line's time, to TakeFrame. All counts go into the one ReadResult that the reader
 * shares with the loop; progress is reported whenever the source has refilled, and pending events
 * are processed after each line end.
 */
#include "input/satnogs_reader.h"

#include "decode/frame_bits.h"
#include "input/byte_source.h"
#include "input/frame_intake.h"
#include "input/timestamp.h"
#include "model/parameter_indices.h"

namespace orvella::input {

namespace {

// "YYYY-MM-DD HH:MM:SS|": positions of the digits and of the separators.
constexpr std::string_view DatePattern = "dddd-dd-dd dd:dd:dd|";

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Only the first DatePattern.size() characters are checked; whatever follows is left to the
// caller.
bool MatchesDatePattern(std::string_view text) {
    if (text.size() < DatePattern.size())
        return false;
    for (std::size_t i = 0; i < DatePattern.size(); ++i) {
        const char c = text[i];
        const bool fits = DatePattern[i] == 'd' ? (c >= '0' && c <= '9') : c == DatePattern[i];
        if (!fits)
            return false;
    }
    return true;
}

// Callers pass only text already matched against DatePattern, so every character read is a digit.
int Number(std::string_view text, std::size_t at, std::size_t digits) {
    int value = 0;
    for (std::size_t i = at; i < at + digits; ++i)
        value = value * 10 + (text[i] - '0');
    return value;
}

// The KISS form of the date and time at the start of text, or nothing for an impossible date.
std::optional<std::string> KissTimestamp(std::string_view text) {
    // The fields sit at the pattern's positions: "2023-01-02 23:14:07|" gives 2023, 1, 2, 23, 14,
    // 7. CivilSeconds rejects impossible values such as month 13 or February 30.
    const DateTime time{Number(text, 0, 4),  Number(text, 5, 2),  Number(text, 8, 2),
                        Number(text, 11, 2), Number(text, 14, 2), Number(text, 17, 2)};
    const auto seconds = CivilSeconds(time);
    if (!seconds)
        return std::nullopt;
    return FormatTimestamp({*seconds * 1000, true});
}

// An empty text passes; ParseSatnogsLine rejects empty hex before calling this.
bool IsHex(std::string_view text) {
    for (char c : text) {
        if (decode::HexDigitValue(c) < 0)
            return false;
    }
    return true;
}

class SatnogsLineReader {
public:
    SatnogsLineReader(model::AppState& state, ReadResult& result)
        : m_state(state), m_result(result) {
        m_line.reserve(2 * SatnogsFrameLength + 64);
    }

    // Characters past the limit are dropped but the line is marked, so EndLine counts it as
    // malformed instead of parsing a cut-off line.
    void Add(char c) {
        if (m_line.size() < MaxSatnogsLineLength) {
            m_line.push_back(c);
        } else {
            m_tooLong = true;
        }
    }

    void EndLine() {
        ++m_lineNumber;
        HandleLine();
        m_line.clear();
        m_tooLong = false;
    }

    bool HasPendingLine() const { return !m_line.empty() || m_tooLong; }

private:
    void HandleLine() {
        // Lines of only blanks are skipped without being counted. An overlong line is counted as
        // malformed even if it held only blanks.
        if (Trimmed(m_line).empty() && !m_tooLong)
            return;
        const auto parsed = m_tooLong ? std::nullopt : ParseSatnogsLine(m_line);
        if (!parsed) {
            if (m_result.MalformedLines++ == 0)
                m_result.FirstMalformedLine = m_lineNumber;
            return;
        }
        // 220 bytes are 440 digits; any other length is counted apart from malformed lines.
        if (parsed->Hex.size() != 2 * SatnogsFrameLength) {
            ++m_result.FramesOfOtherLength;
            return;
        }
        m_bits.Clear();
        // Skips the first 16 bytes (32 digits), so the 204 payload bytes give 408 digits.
        for (char digit : parsed->Hex.substr(2 * SatnogsPayloadOffset))
            m_bits.AppendHexDigit(digit);
        switch (TakeFrame(m_state, m_bits, parsed->Timestamp)) {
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
    }

    model::AppState& m_state;
    ReadResult& m_result;
    std::string m_line;
    bool m_tooLong = false;
    long long m_lineNumber = 0;
    decode::FrameBits m_bits;
};

}  // namespace

// Bytes held back while looking for the mark come out first. In UTF-8 mode bytes pass through
// unchanged, including those of 0x80 and above.
int SatnogsCharacters::Next() {
    if (m_encoding == Encoding::Unknown)
        ReadByteOrderMark();
    if (m_heldCount > 0) {
        const int byte = m_held[0];
        m_held = {m_held[1], m_held[2], -1};
        --m_heldCount;
        return byte;
    }
    if (m_encoding == Encoding::Utf8)
        return m_source.Next();
    const int first = m_source.Next();
    const int second = m_source.Next();
    // In UTF-16, an odd trailing byte ends the file.
    if (first < 0 || second < 0)
        return -1;
    // Little-endian 0x41 0x00 gives 0x41 'A'; any unit of 0x80 or above becomes NotAscii, which
    // fails the parse.
    const int unit = m_encoding == Encoding::Utf16Le ? first | second << 8 : first << 8 | second;
    return unit < 0x80 ? unit : NotAscii;
}

void SatnogsCharacters::ReadByteOrderMark() {
    m_encoding = Encoding::Utf8;
    const int first = m_source.Next();
    if (first == 0xFF || first == 0xFE) {
        const int second = m_source.Next();
        // Only FF FE or FE FF give this sum; FF FF, FE FE or the end (-1) do not, and those bytes
        // are held instead.
        if (first + second == 0xFF + 0xFE) {
            m_encoding = first == 0xFF ? Encoding::Utf16Le : Encoding::Utf16Be;
            return;
        }
        m_held = {first, second, -1};
        m_heldCount = 2;
    } else if (first == 0xEF) {
        const int second = m_source.Next();
        // The third byte is read only after 0xBB, so a byte that does not continue the mark stays
        // in the held bytes. For example, EF 41 holds two bytes.
        const int third = second == 0xBB ? m_source.Next() : -1;
        if (third == 0xBF)
            return;
        m_held = {first, second, third};
        m_heldCount = second == 0xBB ? 3 : 2;
    } else {
        m_held = {first, -1, -1};
        m_heldCount = 1;
    }
}

bool StartsLikeSatnogs(std::string_view line) {
    const std::string_view text = Trimmed(line);
    // A hex digit must follow the '|', so a line holding only a date does not select this reader.
    return MatchesDatePattern(text) && text.size() > DatePattern.size() &&
           decode::HexDigitValue(text[DatePattern.size()]) >= 0;
}

std::optional<SatnogsLine> ParseSatnogsLine(std::string_view line) {
    const std::string_view text = Trimmed(line);
    if (!MatchesDatePattern(text))
        return std::nullopt;
    const std::string_view hex = text.substr(DatePattern.size());
    // An odd number of digits cannot make whole bytes.
    if (hex.empty() || hex.size() % 2 != 0 || !IsHex(hex))
        return std::nullopt;
    auto stamp = KissTimestamp(text);
    if (!stamp)
        return std::nullopt;
    // Hex points into line and stays valid only while the caller's string does; HandleLine uses it
    // before m_line is cleared.
    return SatnogsLine{std::move(*stamp), hex};
}

ReadResult LoadSatnogsFile(model::AppState& state, const std::string& path, LoadObserver& observer,
                           const ReadAhead& ahead) {
    ReadResult result;
    observer.SetBusy(true);
    ByteSource source;
    if (auto error = source.Open(path, ahead)) {
        observer.SetBusy(false);
        result.Error = std::move(error);
        return result;
    }
    SatnogsLineReader reader(state, result);
    SatnogsCharacters characters(source);
    std::uint64_t reportedRefills = 0;
    bool afterCr = false;  // the LF of a CR LF ends no further line
    for (int character = characters.Next(); character >= 0; character = characters.Next()) {
        const char c = static_cast<char>(character);
        // CR always ends a line, and LF only when not right after CR: "\r\n" ends one line, while
        // "\n\n" ends two, the second blank and skipped.
        if (c == '\r' || (c == '\n' && !afterCr)) {
            reader.EndLine();
            observer.ProcessPendingEvents();
        } else if (c != '\n') {
            reader.Add(c);
        }
        afterCr = c == '\r';
        if (source.RefillCount() != reportedRefills) {
            reportedRefills = source.RefillCount();
            observer.Progress(source.BytesRead(), source.TotalBytes());
        }
    }
    // Handles a last line that has no line end.
    if (reader.HasPendingLine())
        reader.EndLine();
    observer.Progress(source.BytesRead(), source.TotalBytes());
    // A read error after opening is still reported; frames taken before it stay in the store.
    if (source.Error())
        result.Error = source.Error();
    observer.SetBusy(false);
    observer.FileLoaded(model::KissDefaultParameter);
    return result;
}

}  // namespace orvella::input
