#pragma once
// Input files for the benchmarks, made by the sample generator in a scratch folder that is
// removed when the benchmark program ends.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "make_samples/sample_files.h"

namespace orvella::bench {

inline constexpr int FullStoreFrames = 10000;

class ScratchFolder {
public:
    ScratchFolder()
        : m_path(std::filesystem::temp_directory_path() /
                 ("orvella-bench-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(m_path);
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    std::string File(const std::string& name) const { return (m_path / name).string(); }

private:
    std::filesystem::path m_path;
};

inline const ScratchFolder& Scratch() {
    static const ScratchFolder folder;
    return folder;
}

// A capture of frames telemetry frames as the generator writes it (KISS, or a hex log), written
// once per program and name.
inline std::string GeneratedCapture(const std::string& name, std::int64_t frames, bool hexLog) {
    const std::string path = Scratch().File(name);
    if (!std::filesystem::exists(path)) {
        make_samples::DownlinkSettings settings;
        settings.TelemetryFrames = frames;
        make_samples::WriteCaptureFile(path, settings, hexLog);
    }
    return path;
}

inline std::string ReadWhole(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

}  // namespace orvella::bench
