#include <filesystem>

#include "input/byte_source.h"
#include "input/input_format.h"
#include "input/satnogs_reader.h"

namespace orvella::input {

namespace {

// Enough of a line to tell the SatNOGS form: the date, the time, "|" and the first digit.
constexpr std::size_t TellingLength = 21;

// The start of the first line that holds more than blanks, at most TellingLength characters.
std::string FirstLineStart(ByteSource& source) {
    std::string start;
    for (int byte = source.Next(); byte >= 0 && start.size() < TellingLength;
         byte = source.Next()) {
        const char c = static_cast<char>(byte);
        if (c == '\n' || c == '\r') {
            if (!start.empty())
                break;
        } else if (!start.empty() || (c != ' ' && c != '\t')) {
            start.push_back(c);
        }
    }
    return start;
}

}  // namespace

InputFormat DetectInputFormat(const std::string& path) {
    // Reading a pipe would take bytes away from its reader.
    std::error_code ignored;
    if (!std::filesystem::is_regular_file(path, ignored))
        return FormatForPath(path);
    ByteSource source;
    if (!source.Open(path) && StartsLikeSatnogs(FirstLineStart(source)))
        return InputFormat::Satnogs;
    return FormatForPath(path);
}

}  // namespace orvella::input
