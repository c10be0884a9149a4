/*
 * Checks the sound table from both ends: small tables parsed from JSON text and rendered to
 * samples, broken entries matched against their exact error text, and the real asset loaded
 * through Resources.
 */
#include "platform/presentation/SoundArt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/engine/Resources.h"

namespace engine {
namespace {

using nlohmann::json;

// Both clips leave fields out on purpose. The first part of Beep has no "to", so its pitch stays
// at 440, and its second has no "at", so it starts at 0.25 s, where the first ends. Chord sets
// "at" to 0 to make its parts overlap.
TEST(SoundArtTest, PartsFollowOneAnotherAndRenderToTheirLength) {
    const auto table = SoundArtTable::FromAsset(json::parse(R"({"clips": [
        {"name": "Beep", "parts": [{"wave": "square", "from": 440, "seconds": 0.25},
                                   {"wave": "noise", "from": 2000, "to": 200, "seconds": 0.5}]},
        {"name": "Chord", "parts": [{"from": 440, "seconds": 1, "volume": 1},
                                    {"from": 660, "at": 0, "seconds": 1, "volume": 1}]}]})"),
                                                "test");
    const SoundArt* beep = table.Find("Beep");
    ASSERT_NE(beep, nullptr);
    EXPECT_FLOAT_EQ(beep->parts[1].atSeconds, 0.25f);
    EXPECT_FLOAT_EQ(beep->lengthSeconds, 0.75f);
    EXPECT_FLOAT_EQ(beep->parts[0].toHz, 440.0f);
    const auto samples = RenderSound(*beep, 8000);
    // 0.75 s at 8000 samples a second gives 6000 samples.
    EXPECT_EQ(samples.size(), 6000u);
    // Beep holds a noise part, so equal renders also show that the noise repeats.
    EXPECT_EQ(samples, RenderSound(*beep, 8000));
    EXPECT_TRUE(std::ranges::any_of(samples, [](std::int16_t s) { return s != 0; }));

    // Two full-scale parts at once clip instead of wrapping round.
    const auto chord = RenderSound(*table.Find("Chord"), 8000);
    EXPECT_EQ(*std::ranges::max_element(chord), 32767);
    EXPECT_EQ(table.Find("Missing"), nullptr);
}

// Each case holds one fault, and the whole message is compared, so a change of wording in the
// loader has to be made here too. Clip and part numbers count from 0, and a repeated name is
// reported at the second clip.
TEST(SoundArtTest, BrokenEntriesAreRefusedByNameAndField) {
    struct Case {
        const char* clips;
        const char* message;
    };
    const Case cases[] = {
        {R"([{"parts": [{"seconds": 1}]}])", "test: clip 0 (\"\") has no name"},
        {R"([{"name": "A", "parts": []}])", "test: clip 0 (\"A\") has no parts"},
        {R"([{"name": "A", "parts": [{"wave": "hum"}]}])",
         "test: clip 0 (\"A\") parts[0].wave \"hum\" is not sine, square, triangle, saw or noise"},
        {R"([{"name": "A", "parts": [{"seconds": 0}]}])", "test: clip 0 (\"A\") parts[0].seconds must be above 0"},
        {R"([{"name": "A", "parts": [{"from": -3}]}])", "test: clip 0 (\"A\") parts[0].from -3 is outside 0..20000"},
        {R"([{"name": "A", "parts": [{"seconds": 100}, {"seconds": 100}]}])", "test: clip 0 (\"A\") lasts more than 120 s"},
        {R"([{"name": "A", "parts": [{}]}, {"name": "A", "parts": [{}]}])", "test: clip 1 (\"A\") repeats a name given before"},
    };
    for (const Case& c : cases) {
        try {
            SoundArtTable::FromAsset(json::parse(std::string(R"({"clips": )") + c.clips + "}"), "test");
            // Reached only when the loader accepts a broken entry.
            ADD_FAILURE() << c.clips;
        } catch (const std::invalid_argument& error) {
            EXPECT_EQ(std::string(error.what()), c.message) << c.clips;
        }
    }
}

TEST(SoundArtTest, TheShippedTableLoads) {
    const auto table = Resources::Load<SoundArtTable>(SoundArtTable::ResourceName);
    // Without this an empty table would pass, as the loop below would check nothing.
    EXPECT_FALSE(table->entries().empty());
    for (const SoundArt& art : table->entries())
        EXPECT_GT(art.lengthSeconds, 0.0f) << art.name;
}

}  // namespace
}  // namespace engine
