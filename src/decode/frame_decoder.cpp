#include "decode/frame_decoder.h"

#include "decode/frame_layouts.h"

namespace orvella::decode {

namespace {

template <std::size_t N>
void ApplyLayout(const std::array<LayoutField, N>& layout, const FrameBits& bits,
                 model::TelemetryFrame& frame) noexcept {
    for (const LayoutField& field : layout) {
        const std::int32_t raw = bits.ExtractField(field.FirstBit, field.Width);
        frame.Values[field.ValueIndex] = field.Calib.Apply(raw);
    }
}

void DecodeInto(model::TelemetryFrame& frame, const FrameBits& bits) noexcept {
    const std::int32_t type = bits.ExtractField(FrameTypeBit, 1);
    frame.Values[FrameTypeValueIndex] = static_cast<double>(type);
    if (type == 0) {
        ApplyLayout(FrameType0Layout, bits, frame);
    } else {
        ApplyLayout(FrameType1Layout, bits, frame);
    }
}

}  // namespace

bool DecodeFrame(model::FrameStore& store, const FrameBits& bits,
                 std::string_view timestamp) noexcept {
    model::TelemetryFrame* frame = store.Append(timestamp);
    if (frame == nullptr)
        return false;
    DecodeInto(*frame, bits);
    return true;
}

void DecodeFrameInto(model::TelemetryFrame& frame, const FrameBits& bits) noexcept {
    frame.Values.fill(0.0);
    DecodeInto(frame, bits);
}

}  // namespace orvella::decode
