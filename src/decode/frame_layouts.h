#pragma once
// The field tables of the two frame types: for each value the bits that feed it and its
// calibration. Bit 80 (value 3) tells the types apart and is read by the decoder itself.

#include <array>
#include <cstdint>

#include "decode/calibration.h"
#include "model/telemetry_frame.h"

namespace orvella::decode {

struct LayoutField {
    std::uint8_t ValueIndex;  // 0..247
    std::uint16_t FirstBit;   // counted from 1
    std::uint8_t Width;       // 1..32
    Calibration Calib;
};

inline constexpr std::size_t FrameTypeBit = 80;
inline constexpr int FrameTypeValueIndex = 3;

extern const std::array<LayoutField, 148> FrameType0Layout;
extern const std::array<LayoutField, 99> FrameType1Layout;

// Whether the layout of frameType (0 or 1) carries value index; the frame type itself belongs to
// both. A value the layout does not carry holds 0 in every frame of that type, which is no
// measurement, so the window greys it and the history leaves such frames out. Computed at compile
// time from the two tables above.
bool LayoutCarries(int frameType, int index) noexcept;

// Whether frame's own layout (chosen by its value 3) carries value index.
bool FrameCarries(const model::TelemetryFrame& frame, int index) noexcept;

}  // namespace orvella::decode
