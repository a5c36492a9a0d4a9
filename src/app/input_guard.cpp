#include "app/input_guard.h"

#include <sys/stat.h>
#include <unistd.h>

#include "input/byte_source.h"

namespace orvella::app {

namespace {

bool Identify(const std::string& path, struct stat& info) {
    if (path == input::StandardInputName)
        return ::fstat(STDIN_FILENO, &info) == 0;
    return ::stat(path.c_str(), &info) == 0;
}

}  // namespace

std::optional<std::string> InputAtTarget(const std::string& target,
                                         const std::vector<std::string>& inputs) {
    struct stat output {};
    if (target == "-" || ::stat(target.c_str(), &output) != 0)
        return std::nullopt;
    for (const std::string& input : inputs) {
        struct stat info {};
        if (Identify(input, info) && info.st_dev == output.st_dev && info.st_ino == output.st_ino)
            return input;
    }
    return std::nullopt;
}

std::string InputAtTargetText(const std::string& target, const std::string& input) {
    std::string text = target + " is an input of this run";
    if (input != target)
        text += " (" + (input == input::StandardInputName ? "standard input" : input) + ")";
    return text + "; it was not written";
}

}  // namespace orvella::app
