#include "decode/frame_decoder.h"

#include <algorithm>
#include <utility>

#include "decode/frame_layouts.h"

namespace orvella::decode {

namespace {

// The last bit that a layout reads.
template <std::size_t N>
constexpr std::size_t LastBitRead(const std::array<LayoutField, N>& layout) {
    std::size_t last = 0;
    for (const LayoutField& field : layout)
        last = std::max<std::size_t>(last, field.FirstBit + field.Width - 1U);
    return last;
}

// One row of a layout with its position and calibration known at compile time.
template <const auto& Layout, std::size_t Row>
[[gnu::always_inline]] inline void WriteFieldUnchecked(const std::uint8_t* bytes,
                                                       double* values) noexcept {
    constexpr LayoutField Field = Layout[Row];
    const auto raw =
        static_cast<std::int32_t>(FrameBits::ReadBits(bytes, Field.FirstBit - 1U, Field.Width));
    values[Field.ValueIndex] = Field.Calib.Apply(raw);
}

template <const auto& Layout, std::size_t... Rows>
void WriteFieldsUnchecked(const std::uint8_t* bytes, double* values,
                          std::index_sequence<Rows...>) noexcept {
    (WriteFieldUnchecked<Layout, Rows>(bytes, values), ...);
}

// Every field of the layout. Where all of its bits are present (every KISS telemetry frame and
// every full hex log line), each field is read straight from the packed bytes; a shorter frame
// takes the checked path, which reads what exists of a field that runs past the end.
template <const auto& Layout>
void WriteLayout(const FrameBits& bits, double* values) noexcept {
    constexpr std::size_t LastBit = LastBitRead(Layout);
    if (bits.BitLength() >= LastBit) {
        WriteFieldsUnchecked<Layout>(bits.Bytes(), values,
                                     std::make_index_sequence<Layout.size()>{});
        return;
    }
    for (const LayoutField& field : Layout)
        values[field.ValueIndex] =
            field.Calib.Apply(bits.ExtractField(field.FirstBit, field.Width));
}

// The value indices that each type writes: type 0 0..148, type 1 149..247, index 3 both.
constexpr std::size_t FirstType1Index = FrameType1Layout.front().ValueIndex;
static_assert(FrameType0Layout.back().ValueIndex + 1U == FirstType1Index);
static_assert(FrameType1Layout.back().ValueIndex + 1U == model::ParameterCount);

// Writes all values of the record: the type's own and zeros at the other type's.
void DecodeInto(model::TelemetryFrame& frame, const FrameBits& bits) noexcept {
    double* values = frame.Values.data();
    const std::int32_t type = bits.ExtractField(FrameTypeBit, 1);
    if (type == 0) {
        std::fill(values + FirstType1Index, values + model::ParameterCount, 0.0);
        WriteLayout<FrameType0Layout>(bits, values);
    } else {
        std::fill(values, values + FirstType1Index, 0.0);
        WriteLayout<FrameType1Layout>(bits, values);
    }
    values[model::FrameTypeIndex] = static_cast<double>(type);
}

}  // namespace

bool DecodeFrame(model::FrameStore& store, const FrameBits& bits,
                 std::string_view timestamp) noexcept {
    model::TelemetryFrame* frame = store.AppendToOverwrite(timestamp);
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
