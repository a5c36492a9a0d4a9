#pragma once
// Export files lie beside the input file they come from.

#include <string>
#include <string_view>

namespace orvella::app {

// path with the extension of its file name replaced by extension (which starts with "."); a file
// name without "." gets it appended. A "." in a folder name is never taken for an extension.
std::string ReplaceExtension(std::string_view path, std::string_view extension);

}  // namespace orvella::app
