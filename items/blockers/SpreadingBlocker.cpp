/*
 * Shows and hides the picture of the piece a blocker has swallowed, and starts the growing look of
 * a new resin. The picture is set by sprite name and cleared when the blocker goes back to its
 * default state. Resin passes its direction to the shader controller, which runs the growth from
 * then on.
 */
#include "items/blockers/SpreadingBlocker.h"

#include <utility>

#include "items/blockers/SpreadingShaderController.h"
#include "platform/engine/GameObject.h"
#include "platform/presentation/SpriteRenderer.h"

namespace glimvale {

void SpreadingBlocker::RemapReferences(const engine::ObjectRemap& remap) {
    Blocker::RemapReferences(remap);
    remap.Remap(consumingPieceSpriteObject);
}

void SpreadingBlocker::ResetToDefaultState() {
    Blocker::ResetToDefaultState();
    ResetConsumingPieceSprite();
}

void SpreadingBlocker::Initialize(Constants::SpreadingDirection /*direction*/) {}

void SpreadingBlocker::SetConsumingPieceSprite(std::string sprite) {
    if (auto* renderer = consumingPieceSpriteObject.Get()) {
        renderer->gameObject().SetActive(true);
        renderer->SetSprite(std::move(sprite));
    }
}

void SpreadingBlocker::ResetConsumingPieceSprite() {
    if (auto* renderer = consumingPieceSpriteObject.Get()) {
        renderer->gameObject().SetActive(false);
        renderer->SetSprite({});
    }
}

void Resin::RemapReferences(const engine::ObjectRemap& remap) {
    SpreadingBlocker::RemapReferences(remap);
    remap.Remap(spreadingShaderController);
}

// Has to run before the controller's first physics step: with the level-start flag still set, that
// step would finish the growth at once.
void Resin::Initialize(Constants::SpreadingDirection direction) {
    spreadingDirection = direction;
    if (SpreadingShaderController* controller = spreadingShaderController.Get()) {
        controller->SetDirection(direction);
        controller->UnsetAtLevelStart();
        controller->SetPlaySpawnParticles();
    }
}

}  // namespace glimvale
