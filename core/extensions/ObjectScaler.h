#pragma once

#include "platform/engine/MonoBehaviour.h"

namespace glimvale {

// Scales its object, when it starts, so that what was laid out for a screen of
// `referenceWidth` x `referenceHeight` pixels covers the screen: by the height on a screen
// narrower than the reference, else by the width. It overflows the screen along one side
// when the shapes differ.
class ObjectScaler final : public engine::MonoBehaviour {
public:
    float referenceWidth = 1080.0f;
    float referenceHeight = 1920.0f;

    void Start() override;
    // The factor for a screen of that many pixels.
    float Factor(float screenWidth, float screenHeight) const;
};

}  // namespace glimvale
