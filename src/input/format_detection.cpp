#include <unistd.h>

#include <array>
#include <cerrno>
#include <filesystem>

#include "input/byte_source.h"
#include "input/input_format.h"
#include "input/load_run.h"
#include "input/satnogs_reader.h"

namespace orvella::input {

namespace {

// Enough of a line to tell the SatNOGS form: the date, the time, "|" and the first digit.
constexpr std::size_t TellingLength = 21;
// How much of standard input is read at most to find its first line: blank lines beyond it are
// not worth holding in memory.
constexpr std::size_t MaxReadAhead = std::size_t{1} << 16;

struct LineStart {
    std::string Text;       // at most TellingLength characters
    bool Complete = false;  // TellingLength characters, or the line ended before
};

// The start of the first line that holds more than blanks.
LineStart FirstLineStart(ByteSource& source) {
    LineStart start;
    SatnogsCharacters characters(source);
    for (int character = characters.Next(); character >= 0; character = characters.Next()) {
        const char c = static_cast<char>(character);
        if (c == '\n' || c == '\r') {
            if (!start.Text.empty()) {
                start.Complete = true;
                return start;
            }
        } else if (!start.Text.empty() || (c != ' ' && c != '\t')) {
            start.Text.push_back(c);
            if (start.Text.size() == TellingLength) {
                start.Complete = true;
                return start;
            }
        }
    }
    return start;
}

LineStart FirstLineStart(const ReadAhead& ahead) {
    ByteSource source;
    source.OpenBytes(ahead.Bytes);
    return FirstLineStart(source);
}

// Reads standard input until its first line tells its form; the bytes read stay in the result.
ReadAhead ReadStandardInputStart() {
    ReadAhead ahead;
    std::array<char, 4096> chunk{};
    while (ahead.Bytes.size() < MaxReadAhead && !FirstLineStart(ahead).Complete) {
        const ssize_t got = ::read(STDIN_FILENO, chunk.data(), chunk.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            break;  // the reader meets the failure again and reports it
        if (got == 0) {
            ahead.HoldsAll = true;
            break;
        }
        ahead.Bytes.append(chunk.data(), static_cast<std::size_t>(got));
    }
    return ahead;
}

}  // namespace

InputFormat DetectInputFormat(const std::string& path) {
    // Reading a pipe would take bytes away from its reader.
    std::error_code ignored;
    if (!std::filesystem::is_regular_file(path, ignored))
        return FormatForPath(path);
    ByteSource source;
    if (!source.Open(path) && StartsLikeSatnogs(FirstLineStart(source).Text))
        return InputFormat::Satnogs;
    return FormatForPath(path);
}

InputFile DetectInput(const std::string& path) {
    if (path != StandardInputName)
        return {path, DetectInputFormat(path), {}};
    ReadAhead ahead = ReadStandardInputStart();
    const bool satnogs = StartsLikeSatnogs(FirstLineStart(ahead).Text);
    return {path, satnogs ? InputFormat::Satnogs : FormatForPath(path), std::move(ahead)};
}

}  // namespace orvella::input
