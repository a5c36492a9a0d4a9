#pragma once
// Which reader reads a file.

#include <string>
#include <string_view>

namespace orvella::input {

enum class InputFormat { Kiss, Log, Satnogs };

// A ".kss" extension, in any case, means a KISS capture; anything else a hex log.
InputFormat FormatForPath(std::string_view path);

// A file whose first non-empty line has the form of a SatNOGS export line is one, whatever its
// name and whether UTF-8 or UTF-16 (a hex log line never holds "|"); any other file, or one that
// cannot be read, goes by its extension as FormatForPath says.
InputFormat DetectInputFormat(const std::string& path);

}  // namespace orvella::input
