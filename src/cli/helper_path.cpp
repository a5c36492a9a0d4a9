/*
 * Locates helper files relative to the running program, whose path is read from the /proc/self/exe
 * link.
 */
#include "cli/helper_path.h"

namespace orvella::cli {

std::filesystem::path ProgramFolder() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    // When the link cannot be read, the empty folder turns every candidate into a relative path.
    return error ? std::filesystem::path() : program.parent_path();
}

std::vector<std::filesystem::path> HelperCandidates(const char* fileName,
                                                    const char* installedFolder) {
    const std::filesystem::path folder = ProgramFolder();
    return {folder / installedFolder / fileName, folder / fileName};
}

}  // namespace orvella::cli
