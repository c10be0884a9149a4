#pragma once

#include "core/constants/Constants.h"
#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/Object.h"
#include "platform/presentation/Fwd.h"

namespace glimvale {

// A spinner's beam: one particle system per colour under the object, of which the one in use
// (the trail) is switched on, stretched along x from the spinner to its target and turned
// towards it. The beam is done once its trail has stopped playing.
//
// A pooled effect object (Constants::ObjectType::SelectionLight); main thread only.
class SelectionLight final : public engine::MonoBehaviour {
public:
    // Template values.
    engine::Ref<engine::ParticleSystem> bluePiece;
    engine::Ref<engine::ParticleSystem> greenPiece;
    engine::Ref<engine::ParticleSystem> orangePiece;
    engine::Ref<engine::ParticleSystem> purplePiece;
    engine::Ref<engine::ParticleSystem> redPiece;
    engine::Ref<engine::ParticleSystem> yellowPiece;

    void RemapReferences(const engine::ObjectRemap& remap) override;

    // Switches on the trail of `itemColor` (blue for anything but a colour) from the start to
    // the destination.
    void Configure(float startX, float startY, float destinationX, float destinationY,
                   Constants::ItemColor itemColor);
    engine::ParticleSystem* GetColor(Constants::ItemColor itemColor) const;
    bool IsTrailPlaying() const;
    // The trail back at the origin, unit size, unturned and switched off.
    void ResetToDefaultState();

private:
    engine::Ref<engine::ParticleSystem> _trail;
};

}  // namespace glimvale
