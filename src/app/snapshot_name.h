#pragma once
// Names of the window snapshot files: the snapshot folder, "orvella_", and the input file's name
// with its extension replaced, so a snapshot of pass.kss is orvella_pass.bmp and orvella_pass.png.
// Before any file is loaded the name is orvella_snapshot.

#include <string>
#include <string_view>

namespace orvella::app {

struct SnapshotPaths {
    std::string Bitmap;
    std::string Png;
};

// imagePath is used as a prefix (a folder with its trailing separator, or empty); inputPath is
// the current input file, empty before any file was loaded.
SnapshotPaths SnapshotPathsFor(std::string_view imagePath, std::string_view inputPath);

}  // namespace orvella::app
