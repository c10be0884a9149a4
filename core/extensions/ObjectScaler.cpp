/*
 * Picks one factor from the screen's shape and applies it to all three axes when the object
 * starts, which keeps its proportions.
 */
#include "core/extensions/ObjectScaler.h"

#include "platform/engine/Screen.h"
#include "platform/engine/Transform.h"

namespace glimvale {

float ObjectScaler::Factor(float screenWidth, float screenHeight) const {
    const float referenceAspect = referenceWidth / referenceHeight;
    const float screenAspect = screenWidth / screenHeight;
    // With the default reference, 1080x2400 has aspect 0.45, below 0.5625, so the factor is 2400 /
    // 1920 = 1.25.
    return referenceAspect > screenAspect ? screenHeight / referenceHeight : screenWidth / referenceWidth;
}

void ObjectScaler::Start() {
    const float factor =
        Factor(static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height()));
    transform().SetLocalScale(engine::Vector3(factor, factor, factor));
}

}  // namespace glimvale
