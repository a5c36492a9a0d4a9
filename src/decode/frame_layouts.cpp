// Checks of the layout tables, made once at compile time.

#include "decode/frame_layouts.h"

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

}  // namespace

}  // namespace orvella::decode
