#pragma once
// The parameters that code refers to by number, named once: the decoder, the readers, the
// exports, the plots and the sample generator all read them from here, so that a reader of any
// of them sees which value is meant and a change of the layout is made in one place.

#include "model/telemetry_frame.h"

namespace orvella::model {

// clang-format off
inline constexpr int ElapsedTimeIndex     = 0;    // seconds since boot, shown as the uptime
inline constexpr int FrameTypeIndex       = 3;    // 0 or 1, from bit 80 of the payload
inline constexpr int SolarVoltageYzIndex  = 33;   // "Solar  Y-Z- Volt"
inline constexpr int FirstPressureIndex   = 68;   // plenum pressures P1..P60
inline constexpr int PressureCount        = 60;
inline constexpr int IvCurveIdIndex       = 128;  // which solar cell the I-V curve belongs to
inline constexpr int FirstIvCurrentIndex  = 131;  // I-V curve currents I1..I8
inline constexpr int FirstIvVoltageIndex  = 139;  // I-V curve voltages V1..V8
inline constexpr int IvPointCount         = 8;

// The parameter charted after a file was read: the frame type after a KISS capture, a solar
// panel voltage after a hex log.
inline constexpr int KissDefaultParameter = FrameTypeIndex;
inline constexpr int LogDefaultParameter  = SolarVoltageYzIndex;
// clang-format on

static_assert(FirstPressureIndex + PressureCount <= IvCurveIdIndex);
static_assert(FirstIvCurrentIndex + IvPointCount == FirstIvVoltageIndex);
static_assert(FirstIvVoltageIndex + IvPointCount <= ParameterCount);

}  // namespace orvella::model
