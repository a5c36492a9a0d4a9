#include "app/state_folder.h"

#include <cstdlib>
#include <filesystem>

namespace orvella::app {

namespace {

bool IsAbsolute(std::string_view path) {
    return !path.empty() && path.front() == '/';
}

std::string_view Variable(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string_view() : std::string_view(value);
}

// Joined without a doubled or trailing slash: a service's home may be "/".
std::string Joined(std::string_view folder, std::string_view below) {
    std::string joined = (std::filesystem::path(folder) / below).lexically_normal().string();
    if (joined.size() > 1 && joined.back() == '/')
        joined.pop_back();
    return joined;
}

}  // namespace

std::string StateFolderOf(std::string_view stateDirectory, std::string_view xdgStateHome,
                          std::string_view home) {
    // A unit with several StateDirectory= entries gets them separated by colons.
    const std::string_view first = stateDirectory.substr(0, stateDirectory.find(':'));
    if (IsAbsolute(first))
        return Joined(first, "");
    if (IsAbsolute(xdgStateHome))
        return Joined(xdgStateHome, "orvella");
    if (IsAbsolute(home))
        return Joined(home, ".local/state/orvella");
    return {};
}

std::string StateFolder() {
    return StateFolderOf(Variable("STATE_DIRECTORY"), Variable("XDG_STATE_HOME"), Variable("HOME"));
}

}  // namespace orvella::app
