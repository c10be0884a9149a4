#pragma once

#include <string>
#include <vector>

#include "core/constants/Constants.h"

namespace glimvale {

// What one store product gives when it is bought (also the free offers, whose product is
// None): counts added to the purses and minutes added to the unlimited bonuses, 0 for none.
// Authored in the "Bundle Library" asset; granted by ProgressUtilities::AddBundleToPlayer.
struct IAPProductBundle {
    Constants::GameProductId gameProductId = Constants::GameProductId::None;
    std::string productNameLocalizationKey;
    int goldAmount = 0;
    int rocketBoosterAmount = 0;
    int bombBoosterAmount = 0;
    int spinnerBoosterAmount = 0;
    int hammerPowerUpAmount = 0;
    int wreckingBallPowerUpAmount = 0;
    int magicBrushPowerUpAmount = 0;
    int infiniteRocketBoosterDurationInMinutes = 0;
    int infiniteBombBoosterDurationInMinutes = 0;
    int infiniteSpinnerBoosterDurationInMinutes = 0;
    int infiniteLifeDurationInMinutes = 0;
    std::vector<std::string> spriteTags;  // names of the sprite library's tags
};

}  // namespace glimvale
