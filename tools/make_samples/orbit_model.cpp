#include "make_samples/orbit_model.h"

#include <algorithm>
#include <cmath>

#include "model/parameter_indices.h"

namespace orvella::make_samples {

namespace {

constexpr double Pi = 3.141592653589793;
constexpr double TwoPi = 2.0 * Pi;
constexpr double HalfEclipseAngle = Pi * EclipseDuration / OrbitPeriod;
constexpr double PenumbraAngle = TwoPi * 12.0 / OrbitPeriod;  // about 12 s of twilight
constexpr double SpinPeriod = 600.0;     // the spacecraft turns slowly about its Z axis
constexpr double SunElevation = 0.55;    // radians between the sun and the spin plane
constexpr double FirstOrbitAngle = 0.3;  // the first sample lies early in the sunlit arc
constexpr double WarmUpSeconds = 2.0 * OrbitPeriod;  // lets the lagging states settle
constexpr double StepSeconds = 30.0;

enum AdcsMode { Detumble = 1, Coarse = 2, Fine = 4, Ground = 8 };
enum ObcMode { MainMode = 4, IdleMode = 8, DeployMode = 16, EclipseMode = 128 };

struct Vec3 {
    double X, Y, Z;
};

constexpr double Dot(const Vec3& a, const Vec3& b) {
    return a.X * b.X + a.Y * b.Y + a.Z * b.Z;
}

double Wrap(double value, double period) {
    const double wrapped = std::fmod(value, period);
    return wrapped < 0 ? wrapped + period : wrapped;
}

// A channel that settles at one level in the shade and another in the sun, with the lag of the
// thermal mass behind it.
struct LaggingChannel {
    int Index;
    double InShadow;
    double InSun;
    double TimeConstant;  // seconds
    double Noise;         // standard deviation of one reading
};

// clang-format off
constexpr LaggingChannel LaggingChannels[] = {
    // index shadow  sun   lag(s)  noise
    { 10,   14.0,  27.0, 1500, 0.35},  // PTRX PA Temp
    { 13,    6.0,  19.0, 1800, 0.40},  // DAB Temp
    { 42,    9.0,  26.0, 1400, 0.40},  // Reg. Board Temp
    { 47,    9.0,  15.5, 2400, 0.30},  // #1 Temp
    { 52,    8.5,  15.0, 2400, 0.30},  // #2 Temp
    { 57,    9.5,  16.0, 2400, 0.30},  // #3 Temp
    { 62,    8.8,  15.2, 2400, 0.30},  // #4 Temp
    { 66,    4.0,  22.0, 2000, 0.30},  // Plenum Temp
    { 67,   17.0,  29.0, 1300, 0.30},  // µController Temp
    {147,  -38.0,  58.0,  600, 0.60},  // Cell Temp Y-
    {148,  -35.0,  64.0,  600, 0.60},  // Cell Temp Y+
    {155,   13.0,  25.0, 1500, 0.35},  // ITRX PA Temp
    {157,   16.0,  31.0, 1600, 0.50},  // STX Temp
    {159,   -8.0,  21.0, 2200, 0.25},  // Struct Temp X-
    {160,   -6.0,  24.0, 2200, 0.25},  // Struct Temp X+
    {161,   -9.0,  20.0, 2200, 0.25},  // Struct Temp Y-
    {162,   -7.0,  23.0, 2200, 0.25},  // Struct Temp Y+
    {235,   -5.0,  27.0, 1200, 0.30},  // Sensor X+ Temp
    {236,   -7.0,  25.0, 1200, 0.30},  // Sensor X- Temp
    {237,   -4.0,  28.0, 1200, 0.30},  // Sensor Y+ Temp
    {238,   -6.0,  26.0, 1200, 0.30},  // Sensor Y- Temp
    {239,   -2.0,  33.0, 1200, 0.30},  // Sensor Z+ Temp
    {240,  -10.0,  18.0, 1200, 0.30},  // Sensor Z- Temp
};

// Readings that hold one level, with the scatter of the measurement.
struct SteadyChannel {
    int Index;
    double Level;
    double Noise;
};

constexpr SteadyChannel SteadyChannels[] = {
    {  4, 1650.0, 14.0},  // PTRX Doppler Volt
    {  5,  815.0, 25.0},  // PTRX RSSI
    {  6,   31.0,  2.5},  // PTRX Power refl
    {  7,  955.0, 18.0},  // PTRX Power forw
    {  8,  412.0,  6.0},  // PTRX TX Curr
    {  9,   57.0,  1.5},  // PTRX RX Curr
    { 12,   63.0,  0.0},  // Deployment Status: every deployable out
    { 16,   12.0,  0.05}, // Var. Bus Volt
    {129,    1.0,  0.0},  // Stat Cell Temp Y-
    {130,    1.0,  0.0},  // Stat Cell Temp Y+
    {149, 1655.0, 14.0},  // ITRX Doppler Volt
    {150,  790.0, 25.0},  // ITRX RSSI
    {151,   28.0,  2.5},  // ITRX Power refl
    {152,  940.0, 18.0},  // ITRX Power forw
    {153,  405.0,  6.0},  // ITRX TX Curr
    {154,   55.0,  1.5},  // ITRX RX Curr
    {165,    2.0,  0.0},  // ADCS Last Par Upl
    {167,    1.0,  0.0},  // ADCS Status
};

// The eight panel strings: two on each side face, one toward +Z and one toward -Z, in the order of
// their parameters (X+Z+, X+Z-, X-Z+, X-Z-, Y+Z+, Y+Z-, Y-Z+, Y-Z-).
struct SolarString {
    Vec3 Normal;
    double Efficiency;
};

constexpr SolarString SolarStrings[] = {
    {{ 1.0,  0.0,  0.12}, 1.00},
    {{ 1.0,  0.0, -0.12}, 0.98},
    {{-1.0,  0.0,  0.12}, 0.99},
    {{-1.0,  0.0, -0.12}, 1.01},
    {{ 0.0,  1.0,  0.12}, 0.97},
    {{ 0.0,  1.0, -0.12}, 1.00},
    {{ 0.0, -1.0,  0.12}, 1.02},
    {{ 0.0, -1.0, -0.12}, 0.99},
};

// The four batteries differ a little in how they share the currents and in their cells.
struct Battery {
    double ChargeShare;
    double DischargeShare;
    double VoltageOffset;  // mV
    double ChargeOffset;   // percent of state of charge
};

constexpr Battery Batteries[] = {
    {1.00, 1.00,  0.0,  0.0},
    {0.97, 1.02, -8.0, -0.6},
    {1.03, 0.99,  6.0,  0.4},
    {0.99, 1.01, -3.0, -0.2},
};

// The sun sensors: four quadrants on each of the six faces (X+, X-, Y+, Y-, Z+, Z-). A quadrant
// sees a little more of the sun when the sun leans toward its corner.
struct SunSensorFace {
    Vec3 Normal;
    Vec3 Across;  // the two directions in the face along which the quadrants are split
    Vec3 Along;
};

constexpr SunSensorFace SunSensorFaces[] = {
    {{ 1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
    {{-1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
    {{ 0, 1, 0}, {1, 0, 0}, {0, 0, 1}},
    {{ 0,-1, 0}, {1, 0, 0}, {0, 0, 1}},
    {{ 0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
    {{ 0, 0,-1}, {1, 0, 0}, {0, 1, 0}},
};

struct QuadrantCorner {
    double Across;
    double Along;
};

constexpr QuadrantCorner QuadrantCorners[] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};

// Where the eight points of an I-V sweep lie, as fractions of the open-circuit voltage; the sweep
// crowds its points toward the knee of the curve.
constexpr double IvSweep[] = {0.0, 0.34, 0.58, 0.73, 0.83, 0.90, 0.95, 0.985};
static_assert(std::size(IvSweep) == model::IvPointCount);
// clang-format on

constexpr std::size_t PanelStateOffset = std::size(LaggingChannels);
static_assert(PanelStateOffset + std::size(SolarStrings) == OrbitModel::LagStateCount);

constexpr int FirstSolarCurrent = 18;
constexpr int FirstSolarVoltage = 26;
constexpr int FirstSolarTemp = 34;
constexpr int FirstBattery = 43;  // discharge, charge current, discharge current, voltage, temp
constexpr int FirstSunSensor = 181;

double ChargeCurrent(double sunlight, double stateOfCharge) {
    return sunlight * std::clamp(45.0 * (100.2 - stateOfCharge), 0.0, 520.0);
}

double DischargeCurrent(double sunlight) {
    return (1.0 - sunlight) * 305.0;
}

// Panel strings warm in the sun, more so when they face it.
double PanelTarget(double sunlight, double facing) {
    return -30.0 + sunlight * (72.0 + 22.0 * facing);
}

}  // namespace

struct OrbitModel::Environment {
    double Elapsed;
    double SinceStart;         // seconds since the first sample
    double OrbitAngle;         // radians past the point nearest the sun
    double Sunlight;           // 0 in the shadow .. 1 in full sun
    double SinceEclipseExit;   // seconds
    double SinceEclipseEntry;  // seconds
    double SpinAngle;          // radians
    Vec3 SunBody;              // unit vector to the sun in body axes
    int Adcs;
    int Obc;
};

OrbitModel::OrbitModel(std::uint64_t seed, std::int64_t bootUnixSeconds, double firstElapsed)
    : m_random(seed),
      m_bootUnixSeconds(bootUnixSeconds),
      m_firstElapsed(firstElapsed),
      m_stateTime(firstElapsed - WarmUpSeconds) {
    for (std::size_t i = 0; i < PanelStateOffset; ++i)
        m_lagging[i] = LaggingChannels[i].InShadow;
    for (std::size_t i = PanelStateOffset; i < LagStateCount; ++i)
        m_lagging[i] = -20.0;
    for (double t = m_stateTime + StepSeconds; t < firstElapsed; t += StepSeconds)
        Advance(t);
}

OrbitModel::Environment OrbitModel::Observe(double elapsed) const {
    Environment env{};
    env.Elapsed = elapsed;
    env.SinceStart = elapsed - m_firstElapsed;
    const double orbitFraction = Wrap(env.SinceStart / OrbitPeriod + FirstOrbitAngle / TwoPi, 1.0);
    env.OrbitAngle = orbitFraction * TwoPi;
    const double fromShadowCentre = std::abs(env.OrbitAngle - Pi);
    env.Sunlight =
        std::clamp((fromShadowCentre - HalfEclipseAngle) / PenumbraAngle + 0.5, 0.0, 1.0);
    env.SinceEclipseExit =
        Wrap(env.OrbitAngle - (Pi + HalfEclipseAngle), TwoPi) / TwoPi * OrbitPeriod;
    env.SinceEclipseEntry =
        Wrap(env.OrbitAngle - (Pi - HalfEclipseAngle), TwoPi) / TwoPi * OrbitPeriod;
    env.SpinAngle = Wrap(elapsed, SpinPeriod) / SpinPeriod * TwoPi;
    env.SunBody = {std::cos(SunElevation) * std::cos(env.SpinAngle),
                   std::cos(SunElevation) * std::sin(env.SpinAngle), std::sin(SunElevation)};
    const bool inShadow = env.Sunlight < 0.5;
    if (env.SinceStart < 360.0) {
        env.Adcs = Detumble;  // the run begins just after a reset of attitude control
    } else if (inShadow) {
        env.Adcs = Coarse;  // no sun for the fine estimate
    } else if (env.OrbitAngle >= 0.55 && env.OrbitAngle < 0.95) {
        env.Adcs = Ground;  // pointing at the ground station
    } else {
        env.Adcs = Fine;
    }
    if (inShadow) {
        env.Obc = EclipseMode;
    } else if (env.SinceEclipseExit < 240.0) {
        env.Obc = IdleMode;  // waits for the batteries to recover
    } else if (env.SinceStart >= 900.0 && env.SinceStart < 1200.0) {
        env.Obc = DeployMode;  // a commanded deployment test
    } else {
        env.Obc = MainMode;
    }
    return env;
}

void OrbitModel::Advance(double elapsed) {
    const double dt = elapsed - m_stateTime;
    if (dt <= 0)
        return;
    const Environment env = Observe(elapsed);
    for (std::size_t i = 0; i < PanelStateOffset; ++i) {
        const LaggingChannel& channel = LaggingChannels[i];
        const double target = channel.InShadow + (channel.InSun - channel.InShadow) * env.Sunlight;
        m_lagging[i] += (target - m_lagging[i]) * (1.0 - std::exp(-dt / channel.TimeConstant));
    }
    for (std::size_t k = 0; k < std::size(SolarStrings); ++k) {
        const double facing = std::max(0.0, Dot(SolarStrings[k].Normal, env.SunBody));
        double& temp = m_lagging[PanelStateOffset + k];
        temp += (PanelTarget(env.Sunlight, facing) - temp) * (1.0 - std::exp(-dt / 900.0));
    }
    const double netCurrent =
        0.95 * ChargeCurrent(env.Sunlight, m_stateOfCharge) - DischargeCurrent(env.Sunlight);
    constexpr double CapacityMilliampSeconds = 2600.0 * 3600.0;
    m_stateOfCharge =
        std::min(100.0, m_stateOfCharge + 100.0 * netCurrent * dt / CapacityMilliampSeconds);
    m_stateTime = elapsed;
}

FrameValues OrbitModel::Sample(const FrameHeader& header, int frameType) {
    Advance(header.ElapsedSeconds);
    const Environment env = Observe(header.ElapsedSeconds);
    FrameValues values{};
    values[model::ElapsedTimeIndex] = header.ElapsedSeconds;
    values[1] = header.BootCount;
    values[2] = header.FrameCounter;
    values[model::FrameTypeIndex] = frameType;
    FillHousekeeping(env, values);
    FillPower(env, values);
    FillSolarPanels(env, values);
    FillPropulsion(env, values);
    if (frameType == 0)
        m_ivCurveId = (m_ivCurveId + 1) % 16;
    FillIvCurve(env, values);
    FillAttitude(env, values);
    FillSunSensors(env, values);
    return values;
}

void OrbitModel::FillHousekeeping(const Environment& env, FrameValues& values) {
    for (std::size_t i = 0; i < PanelStateOffset; ++i) {
        values[LaggingChannels[i].Index] = m_lagging[i] + Noise(LaggingChannels[i].Noise);
    }
    for (const SteadyChannel& channel : SteadyChannels)
        values[channel.Index] = channel.Level + Noise(channel.Noise);
    values[158] = 2045.0 + std::floor(env.Elapsed / 900.0);  // Latest File No.: a file every 15 min
}

void OrbitModel::FillPower(const Environment& env, FrameValues& values) {
    const double charge = ChargeCurrent(env.Sunlight, m_stateOfCharge);
    const double discharge = DischargeCurrent(env.Sunlight);
    double voltageSum = 0;
    for (std::size_t b = 0; b < std::size(Batteries); ++b) {
        const Battery& battery = Batteries[b];
        const double stateOfCharge = m_stateOfCharge + battery.ChargeOffset;
        const double chargeCurrent =
            charge > 0 ? std::max(0.0, charge * battery.ChargeShare + Noise(4.0)) : 0.0;
        const double dischargeCurrent =
            discharge > 0 ? std::max(0.0, discharge * battery.DischargeShare + Noise(5.0)) : 0.0;
        const double voltage = 3420.0 + 7.0 * stateOfCharge + 0.25 * chargeCurrent -
                               0.3 * dischargeCurrent + battery.VoltageOffset + Noise(5.0);
        const int first = FirstBattery + 5 * static_cast<int>(b);
        values[first] =
            99.5239 + (100.0 - stateOfCharge);  // depth of discharge above the count's offset
        values[first + 1] = chargeCurrent;
        values[first + 2] = dischargeCurrent;
        values[first + 3] = voltage;
        voltageSum += voltage;
    }
    // The main bus hangs on two cells in series.
    const double busVolts =
        2.0 * voltageSum / static_cast<double>(std::size(Batteries)) / 1000.0 - 0.02;
    values[15] = busVolts + Noise(0.01);
    values[11] = busVolts - 0.04 + Noise(0.02);
    values[156] = busVolts - 0.05 + Noise(0.02);
    const bool attitudeActive = env.Adcs == Fine || env.Adcs == Ground;
    values[14] = 365.0 + (attitudeActive ? 48.0 : 0.0) + Noise(9.0);
    const int sunBit = env.Sunlight >= 0.5 ? 0x01 : 0;
    const int chargingBit = charge > 20.0 ? 0x02 : 0;
    values[17] = 0xA4 | sunBit | chargingBit;
}

void OrbitModel::FillSolarPanels(const Environment& env, FrameValues& values) {
    for (std::size_t k = 0; k < std::size(SolarStrings); ++k) {
        const int offset = static_cast<int>(k);
        const double facing = Dot(SolarStrings[k].Normal, env.SunBody);
        const double temp = m_lagging[PanelStateOffset + k] + Noise(0.4);
        // Sunlight reflected by the earth reaches every string a little.
        const double current =
            env.Sunlight * (300.0 * SolarStrings[k].Efficiency * std::max(0.0, facing) + 8.0);
        double voltage = 0.15 + std::abs(Noise(0.08));
        if (env.Sunlight > 0.05)
            voltage = (facing > 0.02 ? 21.8 - 0.055 * (temp - 25.0) : 4.5) + Noise(0.1);
        values[FirstSolarCurrent + offset] = std::max(0.0, current + Noise(1.5));
        values[FirstSolarVoltage + offset] = std::max(0.0, voltage);
        values[FirstSolarTemp + offset] = temp;
    }
}

void OrbitModel::FillPropulsion(const Environment& env, FrameValues& values) {
    // The thruster is tested in the sun only; in the shade the plenum just leaks down slowly.
    const bool firing = env.Sunlight >= 0.5;
    values[63] = firing ? 138.0 + Noise(2.0) : 0.0;  // Valve Current
    const double restPressure =
        2350.0 * (273.15 + values[66]) / 293.15;  // follows the plenum temperature
    double lowest = restPressure;
    for (int k = 0; k < model::PressureCount; ++k) {
        double pressure = restPressure * (1.0 - 0.0004 * k);
        if (firing && k >= 6 && k < 34) {
            pressure =
                restPressure * (0.38 + 0.62 * std::exp(-(k - 6) / 8.0));  // valve open: blow-down
            lowest = pressure;
        } else if (firing && k >= 34) {
            pressure = lowest + (0.92 * restPressure - lowest) *
                                    (1.0 - std::exp(-(k - 33) / 7.0));  // refill
        }
        values[model::FirstPressureIndex + k] = pressure + Noise(1.2);
    }
}

void OrbitModel::FillIvCurve(const Environment& env, FrameValues& values) {
    values[model::IvCurveIdIndex] = m_ivCurveId;
    // The reference cell sits on the Y+ face but sees the sun through a wide window.
    const double shortCircuit =
        env.Sunlight * 4800.0 * (0.82 + 0.18 * std::max(0.0, env.SunBody.Y));
    if (shortCircuit <= 0)
        return;  // in the shadow every point reads 0
    const double openCircuit = 566.0 - 2.1 * (values[148] - 25.0);
    constexpr double DiodeVoltage = 45.0;     // mV: ideality factor times the thermal voltage
    constexpr double ShuntConductance = 0.5;  // µA per mV: the leak that tilts the flat part
    const double saturation = std::expm1(openCircuit / DiodeVoltage);
    for (int k = 0; k < model::IvPointCount; ++k) {
        const double voltage = std::max(0.0, openCircuit * IvSweep[k] + Noise(0.4));
        const double diode = shortCircuit * std::expm1(voltage / DiodeVoltage) / saturation;
        const double current = shortCircuit - diode - ShuntConductance * voltage;
        values[model::FirstIvCurrentIndex + k] = std::max(0.0, current + Noise(3.0));
        values[model::FirstIvVoltageIndex + k] = voltage;
    }
}

void OrbitModel::FillAttitude(const Environment& env, FrameValues& values) {
    const double spin = env.SpinAngle;
    const bool detumbling = env.Adcs == Detumble;
    values[168] = env.Adcs;
    values[234] = env.Obc;
    values[212] = env.Sunlight >= 0.5 ? 1.0 : 0.0;  // Sun Presence
    values[211] =
        env.SinceEclipseExit >= 600.0 && env.SinceEclipseExit < 660.0 ? 1.0 : 0.0;  // wheel unload
    values[244] =
        env.SinceStart >= 7200.0 && env.SinceStart < 7260.0 ? 1.0 : 0.0;  // one watchdog reset
    values[213] = std::floor(static_cast<double>(m_bootUnixSeconds) + env.Elapsed);  // ADCS Time

    // The earth's field along a polar orbit, turned into the spinning body axes.
    const double latitude = std::asin(0.991 * std::sin(env.OrbitAngle + 0.8));
    const double north = 27.0 * std::cos(latitude);
    const double radial = -54.0 * std::sin(latitude);
    constexpr double East = 4.0;
    const Vec3 field = {north * std::cos(spin) + East * std::sin(spin),
                        -north * std::sin(spin) + East * std::cos(spin), radial};
    double dipoleAmplitude = 4.0;
    if (detumbling)
        dipoleAmplitude = 6.0 + 38.0 * std::exp(-env.SinceStart / 400.0);
    if (env.Adcs == Coarse)
        dipoleAmplitude = 9.0;
    if (env.Adcs == Ground)
        dipoleAmplitude = 3.0;
    const double fieldAxes[] = {field.X, field.Y, field.Z};
    constexpr double Bias[] = {1.2, -0.8, 2.1};
    for (int axis = 0; axis < 3; ++axis) {
        const double dipole = dipoleAmplitude * std::sin(2.0 * spin + 2.1 * axis) + Noise(0.1);
        values[169 + axis] = fieldAxes[axis] + Noise(0.3);                  // torquers off
        values[172 + axis] = fieldAxes[axis] + 0.09 * dipole + Noise(0.3);  // torquers on
        values[175 + axis] = Bias[axis] + Noise(0.05);
        values[178 + axis] = dipole;
        values[241 + axis] = std::abs(dipole) > 1.5 ? 1.0 : 0.0;                  // Magquer switch
        values[245 + axis] = std::max(0.0, 1.1 * std::abs(dipole) + Noise(0.3));  // Magquer current
    }

    // Reaction wheels: stopped while detumbling, otherwise turning with small commanded torques.
    const double wheelRates[] = {1480.0 + 160.0 * std::sin(spin), -920.0 + 140.0 * std::cos(spin),
                                 2350.0 + 90.0 * std::sin(2.0 * spin)};
    const double torques[] = {9.0 * std::cos(spin), -8.0 * std::sin(spin),
                              4.0 * std::cos(2.0 * spin)};
    for (int axis = 0; axis < 3; ++axis) {
        values[205 + axis] = detumbling ? 0.0 : wheelRates[axis] + Noise(3.0);
        values[208 + axis] = detumbling ? 0.0 : torques[axis] + Noise(0.5);
    }

    // Attitude: the spin about Z on top of the turn once per orbit.
    const double halfOrbit = env.OrbitAngle / 2.0;
    const double halfSpin = spin / 2.0;
    values[214] = -std::sin(halfOrbit) * std::sin(halfSpin);
    values[215] = std::sin(halfOrbit) * std::cos(halfSpin);
    values[216] = std::cos(halfOrbit) * std::sin(halfSpin);
    values[217] = std::cos(halfOrbit) * std::cos(halfSpin);
    values[218] = env.SunBody.X;
    values[219] = env.SunBody.Y;
    values[220] = env.SunBody.Z;
    values[221] = spin * 180.0 / Pi;
    values[222] = env.OrbitAngle * 180.0 / Pi;
    values[223] = 31.5 + 3.0 * std::sin(env.OrbitAngle);

    const double scatter = env.Adcs == Coarse ? 0.12 : 0.04;
    const double tumble = detumbling ? 2.8 * std::exp(-env.SinceStart / 300.0) : 0.0;
    values[224] = tumble * std::sin(0.01 * env.Elapsed) + Noise(scatter);
    values[225] = tumble * std::cos(0.013 * env.Elapsed) + Noise(scatter);
    values[226] = 360.0 / SpinPeriod + tumble + Noise(scatter / 2.0);

    // The estimate's uncertainty grows through the eclipse, without sun for the filter.
    const double growth = env.Sunlight < 0.5 ? 1.0 + env.SinceEclipseEntry / 300.0 : 1.0;
    constexpr double QuaternionShare[] = {1.0, 0.93, 1.08, 0.6};
    for (int k = 0; k < 4; ++k) {
        values[227 + k] = 2.2e-4 * growth * QuaternionShare[k] * (1.0 + 0.03 * m_random.Gaussian());
    }
    constexpr double RateShare[] = {1.0, 1.1, 0.8};
    for (int axis = 0; axis < 3; ++axis) {
        values[231 + axis] = 1.1e-8 * growth * RateShare[axis] * (1.0 + 0.03 * m_random.Gaussian());
    }
}

void OrbitModel::FillSunSensors(const Environment& env, FrameValues& values) {
    int index = FirstSunSensor;
    for (const SunSensorFace& face : SunSensorFaces) {
        const double incidence = std::max(0.0, Dot(face.Normal, env.SunBody));
        const double across = Dot(face.Across, env.SunBody);
        const double along = Dot(face.Along, env.SunBody);
        for (const QuadrantCorner& corner : QuadrantCorners) {
            const double lean = 1.0 + 0.22 * (corner.Across * across + corner.Along * along);
            const double reading = env.Sunlight * 1450.0 * incidence * lean + 2.5 + Noise(1.2);
            values[index++] = std::max(0.0, reading);
        }
    }
}

}  // namespace orvella::make_samples
