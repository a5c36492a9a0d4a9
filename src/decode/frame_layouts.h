#pragma once
// The field tables of the two frame types: for each value the bits that feed it and its
// calibration. Bit 80 (the frame type value) tells the types apart and is read by the decoder
// itself.

#include <array>
#include <cstdint>

#include "decode/calibration.h"
#include "model/parameter_indices.h"

namespace orvella::decode {

struct LayoutField {
    std::uint8_t ValueIndex;  // 0..247
    std::uint16_t FirstBit;   // counted from 1
    std::uint8_t Width;       // 1..32
    Calibration Calib;
};

inline constexpr std::size_t FrameTypeBit = 80;

extern const std::array<LayoutField, 148> FrameType0Layout;
extern const std::array<LayoutField, 99> FrameType1Layout;

}  // namespace orvella::decode
