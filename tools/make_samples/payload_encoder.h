#pragma once
// Turns engineering values back into the bits of a telemetry payload: each field of the frame
// type's layout receives the raw number whose calibrated value lies nearest to the wanted value.

#include <array>
#include <cstdint>

#include "decode/frame_layouts.h"
#include "make_samples/orbit_model.h"

namespace orvella::make_samples {

inline constexpr std::size_t PayloadLength = 204;
using Payload = std::array<std::uint8_t, PayloadLength>;

// The raw number, within the field's width, whose calibrated value lies nearest to value. Of two
// raw numbers that calibrate alike (the battery temperature's parabola) the smaller one is taken.
std::uint32_t RawForValue(const decode::LayoutField& field, double value);

// A payload of the type in values[3]. Both types carry the frame header (elapsed time, boot
// counter, frame counter) in bits 1..79; a type-1 decoder just does not read it. Bits that no
// field of the type covers stay 0.
Payload EncodePayload(const FrameValues& values);

}  // namespace orvella::make_samples
