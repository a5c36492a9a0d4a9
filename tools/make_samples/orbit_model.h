#pragma once
// A small simulation of the spacecraft along its orbit, good enough to make telemetry that looks
// like a real downlink: sunlight and eclipse, temperatures that follow them with a thermal lag,
// batteries that charge in the sun and discharge in the shade, a slow spin that sweeps the sun
// across the panels and sun sensors, the modes of attitude control and on-board computer, and the
// propulsion payload's plenum pressure.

#include <array>
#include <cstdint>

#include "make_samples/random.h"
#include "model/telemetry_frame.h"

namespace orvella::make_samples {

// Engineering values by parameter index, as the decoder gives them back.
using FrameValues = std::array<double, model::ParameterCount>;

inline constexpr double OrbitPeriod = 5700.0;      // seconds: 95 minutes
inline constexpr double EclipseDuration = 2100.0;  // seconds: 35 minutes in the earth's shadow

// The header that every frame carries in its first 79 bits.
struct FrameHeader {
    double ElapsedSeconds;  // since the last boot
    int BootCount;
    std::uint32_t FrameCounter;
};

class OrbitModel {
public:
    // The spacecraft booted at bootUnixSeconds; the first sample is taken firstElapsed seconds
    // after that.
    OrbitModel(std::uint64_t seed, std::int64_t bootUnixSeconds, double firstElapsed);

    // All 248 values of a frame of frameType (0 or 1) sampled at header.ElapsedSeconds. Samples
    // come in time order: the thermal and battery states advance to the sample's time.
    FrameValues Sample(const FrameHeader& header, int frameType);

    // Thermal states, one per lagging channel and one per solar panel string.
    static constexpr std::size_t LagStateCount = 31;

private:
    struct Environment;

    Environment Observe(double elapsed) const;
    void Advance(double elapsed);
    void FillHousekeeping(const Environment& env, FrameValues& values);
    void FillPower(const Environment& env, FrameValues& values);
    void FillSolarPanels(const Environment& env, FrameValues& values);
    void FillPropulsion(const Environment& env, FrameValues& values);
    void FillIvCurve(const Environment& env, FrameValues& values);
    void FillAttitude(const Environment& env, FrameValues& values);
    void FillSunSensors(const Environment& env, FrameValues& values);
    double Noise(double deviation) { return deviation * m_random.Gaussian(); }

    SampleRandom m_random;
    std::int64_t m_bootUnixSeconds;
    double m_firstElapsed;
    double m_stateTime;
    std::array<double, LagStateCount> m_lagging{};
    double m_stateOfCharge = 95.0;  // percent
    int m_ivCurveId = 0;
};

}  // namespace orvella::make_samples
