/*
 * Decodes a frame of 204 zero bytes into a fresh state and expects slot 1 to hold -23.2 as value
 * 13.
 */
#include <gtest/gtest.h>

#include "decode/frame_bits.h"
#include "decode/frame_decoder.h"
#include "model/app_state.h"

TEST(Smoke, ZeroFrameDecodes) {
    orvella::model::AppState state;
    orvella::decode::FrameBits bits;
    for (int i = 0; i < 204; ++i)
        bits.AppendByte(0);
    ASSERT_TRUE(orvella::decode::DecodeFrame(state.Store, bits, ""));
    EXPECT_DOUBLE_EQ(state.Store.Slot(1).Values[13], -23.2);
}
