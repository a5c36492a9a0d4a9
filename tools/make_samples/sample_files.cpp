/*
 * Writes the generated downlink as capture files. Each format's public writer builds its own
 * writer object and hands it to WriteDownlink, which draws frames from a Downlink built from the
 * settings and counts them. WriteCaptureFile opens the target, truncating any old contents, and
 * picks the format. It checks the stream again after close, so a failure while flushing buffered
 * bytes is still reported. WriteBundledSamples writes both formats from default settings and stops
 * at the first failure.
 */
#include "make_samples/sample_files.h"

#include <fstream>

#include "make_samples/capture_writers.h"

namespace orvella::make_samples {

namespace {

// The hex log draws its line styles from a source of its own, so that they do not move the values.
constexpr std::uint64_t LineStyleSeed = 0x0F0E1A11ULL;

template <typename Writer>
std::int64_t WriteDownlink(const DownlinkSettings& settings, Writer& writer) {
    Downlink downlink(settings);
    ReceivedFrame frame{};
    std::int64_t count = 0;
    // The loop ends once Next reports no further frame, and the returned count is the number
    // written.
    while (downlink.Next(frame)) {
        writer.Write(frame);
        ++count;
    }
    return count;
}

}  // namespace

std::int64_t WriteKissCapture(std::ostream& out, const DownlinkSettings& settings) {
    KissCaptureWriter writer(out);
    return WriteDownlink(settings, writer);
}

std::int64_t WriteHexLog(std::ostream& out, const DownlinkSettings& settings) {
    // XOR with the settings' seed gives the line styles a seed apart from the values' seed that
    // still follows from the settings, so equal settings give equal logs.
    HexLogWriter writer(out, settings.Seed ^ LineStyleSeed);
    return WriteDownlink(settings, writer);
}

std::optional<std::string> WriteCaptureFile(const std::filesystem::path& path,
                                            const DownlinkSettings& settings, bool hexLog) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        return "cannot create " + path.string();
    if (hexLog) {
        // The returned frame count is dropped here, and only the stream's state decides success.
        WriteHexLog(out, settings);
    } else {
        WriteKissCapture(out, settings);
    }
    out.close();
    if (!out)
        return "cannot write " + path.string();
    return std::nullopt;
}

std::optional<std::string> WriteBundledSamples(const std::filesystem::path& folder) {
    const DownlinkSettings settings;
    if (auto error = WriteCaptureFile(folder / KissSampleName, settings, false))
        return error;
    return WriteCaptureFile(folder / LogSampleName, settings, true);
}

}  // namespace orvella::make_samples
