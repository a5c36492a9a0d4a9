#include "input/satnogs_reader.h"

#include <cstdio>

#include "decode/frame_bits.h"
#include "input/byte_source.h"
#include "input/frame_intake.h"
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

int Number(std::string_view text, std::size_t at, std::size_t digits) {
    int value = 0;
    for (std::size_t i = at; i < at + digits; ++i)
        value = value * 10 + (text[i] - '0');
    return value;
}

int DaysInMonth(int year, int month) {
    constexpr int Days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : Days[month - 1];
}

// The KISS form of the date and time at the start of text, or nothing for an impossible date.
std::optional<std::string> KissTimestamp(std::string_view text) {
    const int year = Number(text, 0, 4);
    const int month = Number(text, 5, 2);
    const int day = Number(text, 8, 2);
    const int hour = Number(text, 11, 2);
    const int minute = Number(text, 14, 2);
    const int second = Number(text, 17, 2);
    if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) || hour > 23 ||
        minute > 59 || second > 59) {
        return std::nullopt;
    }
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "%02d.%02d.%04d %02d:%02d:%02d.000 UTC", day, month, year,
                  hour, minute, second);
    return std::string(stamp);
}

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

    void Add(char c) {
        if (m_line.size() < MaxSatnogsLineLength) {
            m_line.push_back(c);
        } else {
            m_tooLong = true;
        }
    }

    void EndLine() {
        if (!m_line.empty() && m_line.back() == '\r')
            m_line.pop_back();  // the CR of a CR LF line end
        ++m_lineNumber;
        HandleLine();
        m_line.clear();
        m_tooLong = false;
    }

    bool HasPendingLine() const { return !m_line.empty() || m_tooLong; }

private:
    void HandleLine() {
        if (Trimmed(m_line).empty() && !m_tooLong)
            return;
        const auto parsed = m_tooLong ? std::nullopt : ParseSatnogsLine(m_line);
        if (!parsed) {
            if (m_result.MalformedLines++ == 0)
                m_result.FirstMalformedLine = m_lineNumber;
            return;
        }
        if (parsed->Hex.size() != 2 * SatnogsFrameLength) {
            ++m_result.FramesOfOtherLength;
            return;
        }
        m_bits.Clear();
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

bool StartsLikeSatnogs(std::string_view line) {
    const std::string_view text = Trimmed(line);
    return MatchesDatePattern(text) && text.size() > DatePattern.size() &&
           decode::HexDigitValue(text[DatePattern.size()]) >= 0;
}

std::optional<SatnogsLine> ParseSatnogsLine(std::string_view line) {
    const std::string_view text = Trimmed(line);
    if (!MatchesDatePattern(text))
        return std::nullopt;
    const std::string_view hex = text.substr(DatePattern.size());
    if (hex.empty() || hex.size() % 2 != 0 || !IsHex(hex))
        return std::nullopt;
    auto stamp = KissTimestamp(text);
    if (!stamp)
        return std::nullopt;
    return SatnogsLine{std::move(*stamp), hex};
}

ReadResult LoadSatnogsFile(model::AppState& state, const std::string& path,
                           LoadObserver& observer) {
    ReadResult result;
    observer.SetBusy(true);
    ByteSource source;
    if (auto error = source.Open(path)) {
        observer.SetBusy(false);
        result.Error = std::move(error);
        return result;
    }
    SatnogsLineReader reader(state, result);
    std::uint64_t reportedRefills = 0;
    for (int byte = source.Next(); byte >= 0; byte = source.Next()) {
        const char c = static_cast<char>(byte);
        if (c == '\n') {
            reader.EndLine();
            observer.ProcessPendingEvents();
        } else {
            reader.Add(c);
        }
        if (source.RefillCount() != reportedRefills) {
            reportedRefills = source.RefillCount();
            observer.Progress(source.BytesRead(), source.TotalBytes());
        }
    }
    if (reader.HasPendingLine())
        reader.EndLine();
    observer.Progress(source.BytesRead(), source.TotalBytes());
    if (source.Error())
        result.Error = source.Error();
    observer.SetBusy(false);
    observer.FileLoaded(model::KissDefaultParameter);
    return result;
}

}  // namespace orvella::input
