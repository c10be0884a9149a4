/*
 * Draws a beam between two points by stretching and turning one of six particle systems. Configure
 * picks the system by colour and keeps it in _trail, which IsTrailPlaying and ResetToDefaultState
 * then work on. Reset before configuring again, since only the latest trail is remembered.
 */
#include "tools/SelectionLight.h"

#include <cmath>
#include <utility>

#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Transform.h"
#include "platform/presentation/ParticleSystem.h"

namespace glimvale {

using Constants::ItemColor;

void SelectionLight::RemapReferences(const engine::ObjectRemap& remap) {
    for (engine::Ref<engine::ParticleSystem>* system :
         {&bluePiece, &greenPiece, &orangePiece, &purplePiece, &redPiece, &yellowPiece})
        remap.Remap(*system);
}

engine::ParticleSystem* SelectionLight::GetColor(ItemColor itemColor) const {
    switch (itemColor) {
        case ItemColor::Green:
            return greenPiece.Get();
        case ItemColor::Orange:
            return orangePiece.Get();
        case ItemColor::Purple:
            return purplePiece.Get();
        case ItemColor::Red:
            return redPiece.Get();
        case ItemColor::Yellow:
            return yellowPiece.Get();
        default:
            return bluePiece.Get();
    }
}

void SelectionLight::Configure(float startX, float startY, float destinationX, float destinationY,
                               ItemColor itemColor) {
    engine::ParticleSystem* trail = GetColor(itemColor);
    // Stored even when null, so a colour with no system reads as not playing and the reset has
    // nothing to undo.
    _trail = trail;
    if (!trail)
        return;
    engine::Transform& look = trail->transform();
    const float dx = destinationX - startX;
    const float dy = destinationY - startY;
    trail->gameObject().SetActive(true);
    trail->Play();
    // The length goes into the x scale alone and the turn about z then aims it: from (2, 3) to (5,
    // 7) the scale is 5 and the angle about 53 degrees.
    look.SetLocalScale(engine::Vector3(std::hypot(dx, dy), 1.0f, 1.0f));
    look.SetPosition(engine::Vector3(startX, startY, 0.0f));
    look.SetEulerAngles(engine::Vector3(0.0f, 0.0f, std::atan2(dy, dx) * engine::Mathf::Rad2Deg));
}

bool SelectionLight::IsTrailPlaying() const {
    const engine::ParticleSystem* trail = _trail.Get();
    return trail && trail->isPlaying();
}

void SelectionLight::ResetToDefaultState() {
    // _trail is emptied as it is read, so a second reset does nothing.
    engine::ParticleSystem* trail = std::exchange(_trail, nullptr).Get();
    if (!trail)
        return;
    engine::Transform& look = trail->transform();
    look.SetLocalPosition(engine::Vector3());
    look.SetLocalScale(engine::Vector3(1.0f, 1.0f, 1.0f));
    look.SetLocalRotation(engine::Quaternion::identity());
    trail->gameObject().SetActive(false);
}

}  // namespace glimvale
