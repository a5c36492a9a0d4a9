#pragma once
// A parameter as the user names it on the command line: its index 0..247 or its name, in any
// case, trailing blanks ignored ("plot --param", "archive query --param").

#include <optional>
#include <string>

namespace orvella::cli {

std::optional<int> FindParameter(const std::string& word);

}  // namespace orvella::cli
