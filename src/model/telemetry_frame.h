#pragma once
// One decoded telemetry frame: the time stamp it was received with and its 248 engineering values.

#include <array>
#include <string>

namespace orvella::model {

inline constexpr int ParameterCount = 248;

struct TelemetryFrame {
    // Chooses the constructor that leaves the values for the caller to write.
    struct ValuesUnwritten {};

    TelemetryFrame() : Values{} {}
    // For the frame store, whose decoder writes every value of a new record: zeros written first
    // would only be written over.
    explicit TelemetryFrame(ValuesUnwritten) {}

    // Bytes as the ground station wrote them (Windows-1252); empty when no time stamp was known.
    std::string Timestamp;
    std::array<double, ParameterCount> Values;
};

}  // namespace orvella::model
