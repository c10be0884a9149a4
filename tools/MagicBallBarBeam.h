#pragma once

#include <string_view>

#include "platform/engine/Math.h"
#include "platform/engine/MonoBehaviour.h"
#include "platform/tween/Tween.h"

namespace glimvale {

// The beam of energy a tool the player made sends to the magic-ball meter as it goes off: a
// pooled effect that flies from the tool to the meter and goes back to its pool. It only shows
// the feeding; the meter is fed by the hub's event at once, so no play waits for a beam.
class MagicBallBarBeam final : public engine::MonoBehaviour {
public:
    // The tag of the meter's object in the level's interface.
    static constexpr std::string_view MeterTag = "MagicBallBar";
    static constexpr float DefaultFlightDurationInSeconds = 0.5f;

    // Template.
    float flightDurationInSeconds = DefaultFlightDurationInSeconds;

    // Takes a beam from the sender's scene's pool at `from` and sends it to the meter; nothing
    // without pools or without a meter on screen.
    static void Send(const engine::Component& sender, engine::Vector3 from);

    void OnDisable() override;

private:
    void FlyTo(engine::Vector3 target);
    void ReturnToPool();

    tween::Tween _flight;
};

}  // namespace glimvale
