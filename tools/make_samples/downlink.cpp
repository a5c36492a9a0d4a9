#include "make_samples/downlink.h"

namespace orvella::make_samples {

namespace {

constexpr double StorageInterval = 30.0;  // seconds between stored frames
constexpr std::int64_t FramesPerPass = static_cast<std::int64_t>(OrbitPeriod / StorageInterval);
constexpr double LossProbability = 0.03;
constexpr int BootCount = 17;
constexpr std::uint32_t FirstFrameCounter = 1203377;
constexpr std::int64_t FirstSampleElapsed = 357120;  // 4 days, 3 hours and 12 minutes after boot
constexpr std::uint64_t FirstAosMs = 1616062447481;  // 18.03.2021 10:14:07.481 UTC
constexpr std::int64_t AosAfterOrbit =
    95;  // seconds from the end of a dumped orbit to the next pass
constexpr std::int64_t AosDriftPerPass = 37;  // seconds: the passes move a little each orbit
constexpr std::int64_t OrbitSeconds = static_cast<std::int64_t>(OrbitPeriod);
constexpr std::int64_t BootUnixSeconds = static_cast<std::int64_t>(FirstAosMs / 1000) -
                                         FirstSampleElapsed - OrbitSeconds - AosAfterOrbit;

// The station hears the spacecraft after the orbit that the pass dumps has ended.
std::uint64_t AcquisitionMs(std::int64_t pass) {
    const std::int64_t orbitEnd = BootUnixSeconds + FirstSampleElapsed + OrbitSeconds * (pass + 1);
    return static_cast<std::uint64_t>(orbitEnd + AosAfterOrbit + AosDriftPerPass * pass) * 1000 +
           FirstAosMs % 1000;
}

}  // namespace

Downlink::Downlink(const DownlinkSettings& settings)
    : m_settings(settings),
      m_model(settings.Seed, BootUnixSeconds, static_cast<double>(FirstSampleElapsed)),
      m_random(settings.Seed ^ 0xD0A11C5EULL) {}

bool Downlink::Finished() const {
    if (m_settings.TelemetryFrames >= 0)
        return m_received >= m_settings.TelemetryFrames;
    return m_onboardIndex >= FramesPerPass * m_settings.Passes;
}

bool Downlink::Next(ReceivedFrame& frame) {
    while (!Finished()) {
        const std::int64_t index = m_onboardIndex++;
        const std::int64_t pass = index / FramesPerPass;
        if (index % FramesPerPass == 0) {
            m_receptionMs =
                AcquisitionMs(pass) + static_cast<std::uint64_t>(m_random.Uniform() * 900.0);
            m_receivedInPass = 0;
        } else {
            m_receptionMs += 2400 + static_cast<std::uint64_t>(m_random.Uniform() * 1000.0);
        }
        const FrameHeader header{
            static_cast<double>(FirstSampleElapsed) + StorageInterval * static_cast<double>(index),
            BootCount, FirstFrameCounter + static_cast<std::uint32_t>(index)};
        // Lost frames are sampled too, so that the spacecraft's states move on without them.
        const FrameValues values = m_model.Sample(header, static_cast<int>(index % 2));
        if (m_random.Chance(LossProbability))
            continue;
        frame.ReceivedMs = m_receptionMs;
        frame.Bytes = EncodePayload(values);
        frame.Pass = static_cast<int>(pass);
        frame.FirstOfPass = m_receivedInPass == 0;
        // Now and then the station writes its time stamp as text.
        frame.Stamp = (m_received % 50 == 25) ? StampForm::Text : StampForm::Binary;
        ++m_receivedInPass;
        ++m_received;
        return true;
    }
    return false;
}

}  // namespace orvella::make_samples
