#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "core/constants/EnumNames.h"

namespace glimvale {

// The pictures of rewards, chests and event prizes, by tag.
#define GLIMVALE_SPRITE_TAG_VALUES(X) \
    X(None, 0)                        \
    X(AwardGoldV1, 1)                 \
    X(AwardGoldV1Ribbon, 2)           \
    X(AwardInfiniteHealth, 3)         \
    X(AwardInfiniteHealthRibbon, 4)   \
    X(AwardBomb, 5)                   \
    X(AwardBombRibbon, 6)             \
    X(AwardRocket, 7)                 \
    X(AwardRocketRibbon, 8)           \
    X(AwardSpinner, 9)                \
    X(AwardSpinnerRibbon, 10)         \
    X(AwardBombInfinite, 11)          \
    X(AwardBombInfiniteRibbon, 12)    \
    X(AwardRocketInfinite, 13)        \
    X(AwardRocketInfiniteRibbon, 14)  \
    X(AwardSpinnerInfinite, 15)       \
    X(AwardSpinnerInfiniteRibbon, 16) \
    X(AwardGoldV2, 17)                \
    X(AwardGoldV2Ribbon, 18)          \
    X(AwardGoldV3, 19)                \
    X(AwardGoldV3Ribbon, 20)          \
    X(AwardHammer, 21)                \
    X(AwardHammerStrong, 22)          \
    X(AwardWreckingBall, 23)          \
    X(AwardWreckingBallStrong, 24)    \
    X(AwardMagicBrush, 25)            \
    X(AwardMagicBrushStrong, 26)      \
    X(AwardRocketStrong, 27)          \
    X(AwardBombStrong, 28)            \
    X(AwardSpinnerStrong, 29)         \
    X(AwardCommonChestV1, 30)         \
    X(AwardCommonChestV2, 31)         \
    X(AwardCommonChestV3, 32)         \
    X(DovrasGiftBronze, 33)           \
    X(DovrasGiftIron, 34)             \
    X(DovrasGiftGold, 35)             \
    X(AwardPackage, 100)
GLIMVALE_DECLARE_ENUM(SpriteTag, GLIMVALE_SPRITE_TAG_VALUES);
#undef GLIMVALE_SPRITE_TAG_VALUES

// The sprite library ("Sprite Library"): the sprite of each reward tag, for the reward and
// event screens. Loaded once and shared read-only.
class SpriteLibrary {
public:
    static constexpr std::string_view ResourceName = "Sprite Library";

    struct TagAndSprite {
        SpriteTag tag = SpriteTag::None;
        std::string sprite;
    };
    std::vector<TagAndSprite> tagAndSprites;

    // The sprite of the first row with the tag, in list order; empty when no row has it.
    std::string_view GetSprite(SpriteTag tag) const;

    // {"tagAndSprites": [{"tag": "AwardGoldV1", "sprite": "Rewards/AwardGoldV1"}, ...]}.
    // Throws std::invalid_argument naming the row for an unknown tag or key.
    static SpriteLibrary FromAsset(const nlohmann::json& asset);
};

}  // namespace glimvale
