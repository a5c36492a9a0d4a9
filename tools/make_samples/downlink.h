#pragma once
// The telemetry frames as a ground station receives them. The spacecraft stores a frame every
// 30 seconds, type 0 and type 1 in turn, and sends the frames of the last orbit while it passes
// over the station: one pass per orbit, a frame every two to three seconds, a few of them lost
// on the way.

#include <cstdint>

#include "make_samples/orbit_model.h"
#include "make_samples/payload_encoder.h"
#include "make_samples/random.h"

namespace orvella::make_samples {

struct DownlinkSettings {
    std::uint64_t Seed = 20210318;
    int Passes = 2;
    // When not negative: exactly this many received telemetry frames, over as many passes as
    // they need (Passes is then ignored).
    std::int64_t TelemetryFrames = -1;
};

// How the ground station wrote the time stamp before a frame.
enum class StampForm { Binary, Text };

struct ReceivedFrame {
    std::uint64_t ReceivedMs;  // milliseconds since 1970-01-01 UTC
    Payload Bytes;
    StampForm Stamp;
    int Pass;          // counted from 0
    bool FirstOfPass;  // the first frame the station received in this pass
};

class Downlink {
public:
    explicit Downlink(const DownlinkSettings& settings);

    // The next received frame; false when the settings' frames have all been given.
    bool Next(ReceivedFrame& frame);

private:
    bool Finished() const;

    DownlinkSettings m_settings;
    OrbitModel m_model;
    SampleRandom m_random;
    std::int64_t m_onboardIndex = 0;
    std::int64_t m_received = 0;
    std::uint64_t m_receptionMs = 0;
    int m_receivedInPass = 0;
};

}  // namespace orvella::make_samples
