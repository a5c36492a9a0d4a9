// Checks of the layout tables and the table of the values each layout carries, made once at
// compile time.

#include "decode/frame_layouts.h"

#include "model/parameter_indices.h"
#include "model/telemetry_frame.h"

namespace orvella::decode {

namespace {

constexpr bool IsAscendingWithin(const auto& layout, int lowestBit, int highestBit) {
    for (std::size_t i = 0; i < layout.size(); ++i) {
        const LayoutField& f = layout[i];
        if (i > 0 && f.ValueIndex <= layout[i - 1].ValueIndex)
            return false;
        if (f.ValueIndex >= model::ParameterCount || f.ValueIndex == model::FrameTypeIndex)
            return false;
        if (f.Width < 1 || f.Width > 32)
            return false;
        if (f.FirstBit < lowestBit || f.FirstBit + f.Width - 1 > highestBit)
            return false;
    }
    return true;
}

static_assert(IsAscendingWithin(FrameType0Layout, 1, 1632),
              "type-0 layout out of order or out of its bits");
static_assert(IsAscendingWithin(FrameType1Layout, 81, 1248),
              "type-1 layout out of order or out of its bits");
static_assert(FrameType0Layout.back().ValueIndex == 148 &&
              FrameType1Layout.front().ValueIndex == 149);

// carried[type][index]: which values each layout fills.
using CarriageTable = std::array<std::array<bool, model::ParameterCount>, 2>;

constexpr CarriageTable ComputeCarriage() {
    CarriageTable carried{};
    for (const LayoutField& field : FrameType0Layout)
        carried[0][field.ValueIndex] = true;
    for (const LayoutField& field : FrameType1Layout)
        carried[1][field.ValueIndex] = true;
    carried[0][model::FrameTypeIndex] = true;
    carried[1][model::FrameTypeIndex] = true;
    return carried;
}

constexpr CarriageTable Carried = ComputeCarriage();

// Every value is measured by at least one type, and only the frame type by both.
constexpr bool EachValueCarriedOnce() {
    for (int index = 0; index < model::ParameterCount; ++index) {
        const int carriers = int{Carried[0][index]} + int{Carried[1][index]};
        if (carriers != (index == model::FrameTypeIndex ? 2 : 1))
            return false;
    }
    return true;
}
static_assert(EachValueCarriedOnce(), "a value carried by neither layout or by both");

}  // namespace

bool LayoutCarries(int frameType, int index) noexcept {
    if (frameType < 0 || frameType > 1 || index < 0 || index >= model::ParameterCount)
        return false;
    return Carried[static_cast<std::size_t>(frameType)][static_cast<std::size_t>(index)];
}

bool FrameCarries(const model::TelemetryFrame& frame, int index) noexcept {
    // The type is a single bit, so the value is 0 or 1.
    const int frameType = frame.Values[model::FrameTypeIndex] != 0.0 ? 1 : 0;
    return LayoutCarries(frameType, index);
}

}  // namespace orvella::decode
