/*
 * Checks the sprite library in two ways: with small JSON texts for lookup order and refused rows,
 * and with the shipped asset for completeness.
 */
#include "presentation/pool/SpriteLibrary.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "platform/engine/Resources.h"

namespace glimvale {
namespace {

TEST(SpriteLibraryTest, TheFirstRowOfATagWinsAndAMissingTagHasNoSprite) {
    // AwardBomb has two rows with different sprites, so the result tells which one was taken.
    const SpriteLibrary library = SpriteLibrary::FromAsset(nlohmann::json::parse(R"({
        "tagAndSprites": [
            {"tag": "AwardBomb", "sprite": "Rewards/Bomb"},
            {"tag": "AwardGoldV1", "sprite": "Rewards/Gold"},
            {"tag": "AwardBomb", "sprite": "Rewards/OtherBomb"}
        ]})"));
    EXPECT_EQ(library.GetSprite(SpriteTag::AwardBomb), "Rewards/Bomb");
    EXPECT_EQ(library.GetSprite(SpriteTag::AwardGoldV1), "Rewards/Gold");
    EXPECT_TRUE(library.GetSprite(SpriteTag::DovrasGiftGold).empty());
}

TEST(SpriteLibraryTest, ABrokenRowIsRefusedNamingIt) {
    // The second text has a good row 0 and a row 1 without a sprite, so the message must name
    // index 1. The third has well-formed rows but a second key at the top level, which the whole
    // library is refused for.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"tagAndSprites": [{"tag": "AwardBmob", "sprite": "x"}]})",
         "tagAndSprites[0]: \"AwardBmob\" is not a tag"},
        {R"({"tagAndSprites": [{"tag": "AwardBomb", "sprite": "x"}, {"tag": "AwardBomb"}]})",
         "tagAndSprites[1]"},
        {R"({"tagAndSprites": [], "extra": 1})", "tagAndSprites"},
    };
    for (const auto& [text, expected] : cases) {
        try {
            SpriteLibrary::FromAsset(nlohmann::json::parse(text));
            ADD_FAILURE() << text;
        } catch (const std::invalid_argument& error) {
            EXPECT_NE(std::string(error.what()).find(expected), std::string::npos) << error.what();
        }
    }
}

// Guards against a tag being added to the enumeration without a row in the asset: the loop follows
// the enumeration, not the rows.
TEST(SpriteLibraryTest, TheShippedLibraryHasASpriteForEveryTag) {
    const auto library = engine::Resources::Load<SpriteLibrary>(SpriteLibrary::ResourceName);
    for (const auto& entry : Constants::EnumEntries<SpriteTag>) {
        // None stands for no tag and needs no sprite.
        if (entry.value != SpriteTag::None) {
            EXPECT_FALSE(library->GetSprite(entry.value).empty()) << entry.name;
        }
    }
}

}  // namespace
}  // namespace glimvale
