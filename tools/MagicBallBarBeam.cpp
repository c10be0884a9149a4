/*
 * Sends a pooled beam from a world position to the magic-ball meter. Send looks up the pool and
 * the meter, places a beam and starts its flight; the end of the flight gives the beam back to the
 * pool. The running tween is kept in the beam so that disabling the object can stop it.
 */
#include "tools/MagicBallBarBeam.h"

#include <optional>
#include <string>

#include "level/hud/InterfaceWorldPosition.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/tween/TransformTweens.h"
#include "presentation/pool/PoolManager.h"

namespace glimvale {
namespace {

constexpr Constants::ObjectType BeamKind = Constants::ObjectType::ToolDetonationMagicBallBarFillBeam;

std::optional<engine::Vector3> MeterPosition() {
    const engine::GameObject* meter = engine::GameObject::FindWithTag(MagicBallBarBeam::MeterTag);
    return meter ? InterfaceWorldPosition(meter->transform()) : std::nullopt;
}

}  // namespace

void MagicBallBarBeam::Send(const engine::Component& sender, engine::Vector3 from) {
    PoolManager* pools = PoolManager::Of(sender);
    const std::optional<engine::Vector3> target = MeterPosition();
    // Checked before a beam is taken, so there is none to give back on this path.
    if (!pools || !target)
        return;
    engine::GameObject& object = pools->GetObjectFromPool(BeamKind, nullptr, false);
    object.transform().SetPosition(from);
    object.transform().SetRotation(engine::Quaternion::identity());
    object.SetActive(true);
    if (auto* beam = object.GetComponent<MagicBallBarBeam>())
        beam->FlyTo(*target);
    else
        pools->ReturnObjectToPool(object, BeamKind);
}

void MagicBallBarBeam::FlyTo(engine::Vector3 target) {
    // InQuad starts slowly: at half the time the beam has covered a quarter of the way.
    _flight = tween::Move(transform(), target, flightDurationInSeconds)
                  .SetEase(tween::Ease::InQuad)
                  .OnComplete([this] { ReturnToPool(); });
}

void MagicBallBarBeam::OnDisable() {
    // The completion callback holds a bare `this`, so the tween must not outlive the beam's use.
    _flight.Kill();
}

void MagicBallBarBeam::ReturnToPool() {
    if (PoolManager* pools = PoolManager::Of(*this))
        pools->ReturnObjectToPool(gameObject(), BeamKind);
    else
        gameObject().SetActive(false);
}

}  // namespace glimvale
