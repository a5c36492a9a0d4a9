#pragma once
// The files the generator writes: the bundled samples, and captures of any length for benchmarks
// and memory measurements.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "make_samples/downlink.h"

namespace orvella::make_samples {

inline constexpr std::string_view KissSampleName = "orvella-pass.kss";
inline constexpr std::string_view LogSampleName = "orvella-pass.txt";

// The KISS capture of the settings' downlink; returns the number of telemetry frames written.
std::int64_t WriteKissCapture(std::ostream& out, const DownlinkSettings& settings);

// The hex log of the same telemetry frames; returns their number.
std::int64_t WriteHexLog(std::ostream& out, const DownlinkSettings& settings);

// Writes a KISS capture or hex log into path; returns the reason of a failure.
std::optional<std::string> WriteCaptureFile(const std::filesystem::path& path,
                                            const DownlinkSettings& settings, bool hexLog);

// The bundled samples, two passes, into folder; returns the reason of a failure.
std::optional<std::string> WriteBundledSamples(const std::filesystem::path& folder);

}  // namespace orvella::make_samples
