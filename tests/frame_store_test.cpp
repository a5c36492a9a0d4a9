/*
 * Checks the FrameStore held inside AppState, whose slots are numbered from 1 to FrameCapacity.
 * Append takes the slot after the current count, zeroes its values and sets its time stamp, and
 * returns null once the count reaches FrameCapacity. BeginRun only resets the count, so a shorter
 * new run leaves older frames in the slots above it. A fresh AppState also starts with an empty
 * pending time stamp and input path.
 */
#include <gtest/gtest.h>

#include <memory>

#include "model/app_state.h"

namespace orvella::model {
namespace {

// Appends a frame whose every value is marker.
void AppendMarked(FrameStore& store, double marker, std::string_view timestamp = "") {
    // ASSERT_NE can only be used in a function returning void; a null frame ends this helper, and
    // the calling test goes on with its own checks.
    TelemetryFrame* frame = store.Append(timestamp);
    ASSERT_NE(frame, nullptr);
    frame->Values.fill(marker);
}

class FrameStoreTest : public ::testing::Test {
protected:
    // gtest builds a new fixture for each test, so every test starts from a fresh AppState.
    std::unique_ptr<AppState> m_state = std::make_unique<AppState>();
    FrameStore& Store() { return m_state->Store; }
};

TEST_F(FrameStoreTest, StartsEmptyWithEverySlotBlank) {
    EXPECT_EQ(Store().FrameCount(), 0);
    EXPECT_EQ(m_state->PendingTimestamp, "");
    EXPECT_EQ(m_state->CurrentInputPath, "");
    for (int slot = 1; slot <= FrameCapacity; ++slot) {
        const TelemetryFrame& frame = Store().Slot(slot);
        ASSERT_EQ(frame.Timestamp, "") << "slot " << slot;
        for (double value : frame.Values)
            ASSERT_EQ(value, 0.0) << "slot " << slot;
    }
}

TEST_F(FrameStoreTest, AppendFillsSlotsInOrderWithTheirTimestamps) {
    AppendMarked(Store(), 1, "first");
    AppendMarked(Store(), 2, "second");
    EXPECT_EQ(Store().FrameCount(), 2);
    EXPECT_EQ(Store().Slot(1).Timestamp, "first");
    EXPECT_EQ(Store().Slot(2).Timestamp, "second");
    EXPECT_EQ(Store().Slot(2).Values[247], 2);
}

TEST_F(FrameStoreTest, NewRunKeepsSlotsAboveTheCountFromTheRunBefore) {
    for (int i = 1; i <= 8; ++i)
        AppendMarked(Store(), i, "old");
    Store().BeginRun();
    EXPECT_EQ(Store().FrameCount(), 0);
    for (int i = 1; i <= 4; ++i)
        AppendMarked(Store(), 100 + i, "new");

    EXPECT_EQ(Store().FrameCount(), 4);
    for (int slot = 1; slot <= 4; ++slot)
        EXPECT_EQ(Store().Slot(slot).Values[0], 100 + slot);
    // With 8 old frames and then 4 new ones, slots 1 to 4 hold 101 to 104, while slots 5 to 8
    // still hold 5 to 8 and the stamp "old".
    for (int slot = 5; slot <= 8; ++slot) {
        EXPECT_EQ(Store().Slot(slot).Values[0], slot);
        EXPECT_EQ(Store().Slot(slot).Timestamp, "old");
    }
}

TEST_F(FrameStoreTest, NewRecordStartsFromZeroValuesAndItsOwnTimestamp) {
    AppendMarked(Store(), 7.5, "earlier run");
    Store().BeginRun();
    const TelemetryFrame* frame = Store().Append("");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame, &Store().Slot(1));
    EXPECT_EQ(frame->Timestamp, "");
    for (double value : frame->Values)
        EXPECT_EQ(value, 0.0);
}

TEST_F(FrameStoreTest, FrameBeyondCapacityIsRefusedUntilANewRun) {
    for (int i = 1; i <= FrameCapacity; ++i)
        AppendMarked(Store(), i);
    EXPECT_EQ(Store().Append("late"), nullptr);
    EXPECT_EQ(Store().Append("later"), nullptr);

    EXPECT_EQ(Store().FrameCount(), FrameCapacity);
    EXPECT_EQ(Store().Slot(FrameCapacity).Values[0], FrameCapacity);
    EXPECT_EQ(Store().Slot(FrameCapacity).Timestamp, "");

    Store().BeginRun();
    EXPECT_NE(Store().Append(""), nullptr);
}

}  // namespace
}  // namespace orvella::model
