/*
 * Builds the bitmap and PNG snapshot paths by appending the prefix and the input's file name to
 * imagePath, then having ReplaceExtension put each extension on that stem.
 */
#include "app/snapshot_name.h"

#include <filesystem>

#include "app/export_path.h"

namespace orvella::app {

namespace {

constexpr std::string_view Prefix = "orvella_";
constexpr std::string_view NameBeforeAnyFile = "snapshot";

std::string BaseName(std::string_view inputPath) {
    if (inputPath.empty())
        return std::string(NameBeforeAnyFile);
    // filename() drops the folders, so "/data/pass.kss" contributes only "pass.kss".
    return std::filesystem::path(inputPath).filename().string();
}

}  // namespace

SnapshotPaths SnapshotPathsFor(std::string_view imagePath, std::string_view inputPath) {
    std::string stem(imagePath);
    stem += Prefix;
    stem += BaseName(inputPath);
    return {ReplaceExtension(stem, ".bmp"), ReplaceExtension(stem, ".png")};
}

}  // namespace orvella::app
