#include "platform/backends/SdlMixerOutput.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "platform/presentation/SoundArt.h"

namespace backends {
namespace {

// SDL's dummy driver mixes without a device, so the mixer's own counts can be read on a
// machine with no sound card.
class SdlMixerOutputTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { setenv("SDL_AUDIODRIVER", "dummy", 1); }

    engine::SoundArtTable art = engine::SoundArtTable::FromAsset(nlohmann::json::parse(R"({"clips": [
        {"name": "Tick", "parts": [{"wave": "square", "from": 880, "seconds": 2}]},
        {"name": "Tune", "parts": [{"wave": "triangle", "from": 220, "seconds": 4}]}]})"),
                                                                 "test");
};

TEST_F(SdlMixerOutputTest, VoicesTakeChannelsInTheirGroupsAndGiveThemBack) {
    SdlMixerOutput output(art);
    EXPECT_EQ(output.DriverName(), "dummy");
    output.Start(1, {.clip = "Tick", .volume = 0.5f, .group = "Effects"});
    output.Start(2, {.clip = "Tick", .volume = 0.5f, .group = "Effects"});
    output.Start(3, {.clip = "Tune", .volume = 0.5f, .loop = true, .group = "Music"});
    output.Start(4, {.clip = "Unknown", .group = "Effects"});
    EXPECT_EQ(output.PlayingChannels(), 3);
    EXPECT_EQ(output.PlayingChannels("Effects"), 2);
    EXPECT_EQ(output.PlayingChannels("Music"), 1);

    // A paused voice still holds its channel; a restarted voice keeps its one channel.
    output.Pause(3);
    output.Start(1, {.clip = "Tick", .volume = 0.25f, .group = "Effects"});
    EXPECT_EQ(output.PlayingChannels(), 3);
    output.Resume(3);
    output.Stop(1);
    output.Stop(3);
    output.Stop(99);
    EXPECT_EQ(output.PlayingChannels("Effects"), 1);
    EXPECT_EQ(output.PlayingChannels("Music"), 0);
}

}  // namespace
}  // namespace backends
