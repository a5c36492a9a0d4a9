#pragma once
// Which reader reads a file.

#include <string_view>

namespace orvella::input {

enum class InputFormat { Kiss, Log };

// A ".kss" extension, in any case, means a KISS capture; anything else a hex log.
InputFormat FormatForPath(std::string_view path);

}  // namespace orvella::input
