/*
 * Checks whether an export's target is the same file as one of the run's inputs, by device and
 * inode from stat, or from fstat for the standard streams. InputAtTarget identifies the target
 * once, then tries the inputs in order and returns the first match. InputAtTargetText words the
 * refusal.
 */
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

// Standard output counts only as a regular file: a terminal or /dev/null that is also read is
// never changed by the writing.
bool IdentifyOutput(const std::string& target, struct stat& info) {
    if (target == StandardOutputName)
        return ::fstat(STDOUT_FILENO, &info) == 0 && S_ISREG(info.st_mode);
    return ::stat(target.c_str(), &info) == 0;
}

}  // namespace

std::optional<std::string> InputAtTarget(const std::string& target,
                                         const std::vector<std::string>& inputs) {
    struct stat output {};
    // A target that cannot be identified, such as one not yet created or a non-regular standard
    // output, returns before any input is checked.
    if (!IdentifyOutput(target, output))
        return std::nullopt;
    for (const std::string& input : inputs) {
        struct stat info {};
        if (Identify(input, info) && info.st_dev == output.st_dev && info.st_ino == output.st_ino)
            return input;
    }
    return std::nullopt;
}

std::string InputAtTargetText(const std::string& target, const std::string& input) {
    std::string text =
        (target == StandardOutputName ? "standard output" : target) + " is an input of this run";
    // The input is named only when it differs from the target. For example, "a.txt" with input
    // "link" gives "a.txt is an input of this run (link); it was not written".
    if (input != target || target == StandardOutputName)
        text += " (" + (input == input::StandardInputName ? "standard input" : input) + ")";
    return text + "; it was not written";
}

}  // namespace orvella::app
