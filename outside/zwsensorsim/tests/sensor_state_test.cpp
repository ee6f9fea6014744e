/*
 * Drives SensorState with the same text commands the simulator window receives and checks its
 * answers. Time is passed in as a number, so readout delays are tested without waiting. The run
 * helper parses a text, hands it to the state and keeps only the answer; a test that needs the
 * picture or the quit flag calls Handle itself. Tests that need an accepted exposure go through
 * arm first, because memory, acquisition and start must come in order before it.
 */
#include "zwsensorsim/sensor_state.h"

#include <gtest/gtest.h>

#include <cstring>

#include "packed_dib.h"

namespace {

using namespace zwsensorsim;

SimSettings small(int readout_ms = 100) {
    SimSettings s;
    s.width = 30;
    s.height = 40;
    s.readout_ms = readout_ms;
    return s;
}

std::int32_t run(SensorState& state, const char* text, std::uint32_t now = 0) {
    return state.Handle(ReadCommand(text), now).answer;
}

void arm(SensorState& state) {
    // A failed ASSERT leaves only this helper; the calling test goes on, so look at the first
    // failure reported.
    ASSERT_EQ(run(state, "InitRVGMemory|10"), 1);
    ASSERT_EQ(run(state, "InitRVGAcquiry|0"), 1);
    ASSERT_EQ(run(state, "StartRVGAcquiry"), 1);
}

TEST(SensorState, AnExposureIsReadAfterItsReadoutThenHandedOverOnce) {
    SensorState state(small(100));
    arm(state);
    EXPECT_EQ(run(state, "sim expose --level 7", 1000), 1);
    // Exposed at 1000 with a readout of 100, the image is due at 1100. One tick earlier neither
    // the test nor the buffer request may show it.
    EXPECT_EQ(run(state, "TestRVGAcquiry", 1099), 0);
    EXPECT_EQ(run(state, "GetRVGBufferHandle", 1099), 0);
    EXPECT_EQ(run(state, "TestRVGAcquiry", 1100), kAnswerImageWaiting);
    EXPECT_EQ(run(state, "StartRVGAcquiry", 1100), 1); // arming again keeps the image
    EXPECT_EQ(run(state, "TestRVGAcquiry", 1100), kAnswerImageWaiting);
    // The level stays unknown while the image waits; it is answered only after the picture has
    // been handed over.
    EXPECT_EQ(run(state, "GetImageLevel"), 0);

    Outcome got = state.Handle(ReadCommand("GetRVGBufferHandle"), 1200);
    EXPECT_EQ(got.answer, 1);
    ASSERT_TRUE(got.hand_over);
    BITMAPINFOHEADER h;
    std::memcpy(&h, got.hand_over->data(), sizeof h);
    EXPECT_EQ(h.biWidth, 30);
    EXPECT_EQ(h.biHeight, 40);
    // The answer combines a flag with the level, so that a level of 0 can be told from no level at
    // all.
    EXPECT_EQ(run(state, "GetImageLevel"), kLevelKnown | 7);
    EXPECT_EQ(run(state, "GetRVGBufferHandle", 1200), 0);
    EXPECT_EQ(run(state, "TestRVGAcquiry", 1200), 0);
    EXPECT_FALSE(state.armed()); // one exposure per arming
}

TEST(SensorState, ExposuresAreRefusedWhenTheSensorCannotTakeThem) {
    SensorState fresh(small());
    EXPECT_EQ(run(fresh, "sim expose"), 0);
    EXPECT_EQ(fresh.refusal(), "not armed");

    SensorState waiting(small());
    arm(waiting);
    EXPECT_EQ(run(waiting, "sim expose"), 1);
    // The first image is still in its readout at this time, but it already blocks a second
    // exposure.
    EXPECT_EQ(run(waiting, "sim expose"), 0);
    EXPECT_EQ(waiting.refusal(), "an image is already waiting");

    SensorState unplugged(small());
    arm(unplugged);
    EXPECT_EQ(run(unplugged, "sim unplug"), 1);
    EXPECT_EQ(run(unplugged, "sim expose"), 0);
    EXPECT_EQ(unplugged.refusal(), "unplugged");

    SensorState stopped(small());
    arm(stopped);
    // Stopping disarms the sensor, so the exposure after it is refused.
    EXPECT_EQ(run(stopped, "StopRVGAcquiry"), 1);
    EXPECT_EQ(run(stopped, "sim expose"), 0);

    SensorState missing_file(small());
    arm(missing_file);
    // The file is looked for when the exposure is made, so the command itself is refused and no
    // image is held.
    EXPECT_EQ(run(missing_file, "sim expose --image C:\\NOWHERE\\none.bmp"), 0);
    EXPECT_FALSE(missing_file.image_held());
}

TEST(SensorState, ArmingAnswersAsSetAndFailsAsAsked) {
    SimSettings coexist = small();
    coexist.coexist = true;
    SensorState second_mode(coexist);
    // In coexist mode a successful arming answers 2 where the normal mode answers 1.
    EXPECT_EQ(run(second_mode, "InitRVGAcquiry|0"), 2);

    SensorState failing(small());
    EXPECT_EQ(run(failing, "sim fail init"), 1);
    EXPECT_EQ(run(failing, "InitRVGAcquiry|0"), kAnswerSensorError);
    // The failed arming left nothing to start, so this answers 0 and not an error.
    EXPECT_EQ(run(failing, "StartRVGAcquiry"), 0);
    EXPECT_EQ(run(failing, "InitRVGAcquiry|0"), 1); // once only

    SimSettings unplugged = small();
    unplugged.plugged = false;
    SensorState off(unplugged);
    EXPECT_EQ(run(off, "InitRVGAcquiry|0"), 0);
    // An unplugged sensor reports a waiting status although no status text was sent; plugging it
    // in ends that.
    EXPECT_EQ(run(off, "TestRVGAcquiry"), kAnswerStatusWaiting);
    EXPECT_EQ(run(off, "sim plug"), 1);
    EXPECT_EQ(run(off, "TestRVGAcquiry"), 0);
    EXPECT_EQ(run(off, "InitRVGAcquiry|0"), 1);
}

TEST(SensorState, AStatusWaitsUntilClearedAndAnImageComesFirst) {
    SensorState state(small(0));
    arm(state);
    EXPECT_EQ(run(state, "sim status Capteur chaud"), 1);
    EXPECT_EQ(run(state, "TestRVGAcquiry"), kAnswerStatusWaiting);
    // Asked twice on purpose: reading the status does not use it up.
    EXPECT_EQ(run(state, "TestRVGAcquiry"), kAnswerStatusWaiting);
    EXPECT_EQ(run(state, "sim expose"), 1);
    EXPECT_EQ(run(state, "TestRVGAcquiry"), kAnswerImageWaiting);
    // A status command without words clears the text.
    EXPECT_EQ(run(state, "sim status"), 1);
    EXPECT_EQ(state.status(), "");
}

TEST(SensorState, AFailedGrabLosesTheImage) {
    SensorState state(small(0));
    arm(state);
    EXPECT_EQ(run(state, "sim fail grab"), 1);
    // The exposure succeeds and the image is announced as usual; the failure shows only when the
    // buffer is asked for, and the image is gone afterwards.
    EXPECT_EQ(run(state, "sim expose"), 1);
    EXPECT_EQ(run(state, "TestRVGAcquiry"), kAnswerImageWaiting);
    const Outcome got = state.Handle(ReadCommand("GetRVGBufferHandle"), 0);
    EXPECT_EQ(got.answer, 0);
    EXPECT_FALSE(got.hand_over);
    EXPECT_EQ(run(state, "TestRVGAcquiry"), 0);
}

TEST(SensorState, UnknownWordsAnswerZero) {
    SensorState state(small());
    EXPECT_EQ(run(state, "SnapFrame|1"), 0);
    EXPECT_EQ(run(state, "sim log"), 0); // the window answers it
    // The state only raises the flag; closing is left to the window.
    EXPECT_TRUE(state.Handle(ReadCommand("sim quit"), 0).quit);
}

} // namespace
