#pragma once

#include <string>

#include "core/constants/Constants.h"
#include "items/blockers/Blocker.h"
#include "platform/engine/Object.h"
#include "platform/presentation/Fwd.h"

namespace glimvale {

class SpreadingShaderController;

// A blocker that grows over the board: the board's spreading-blocker manager makes a new one
// beside an existing one after a move that left every spreading blocker unharmed. A new one
// shows the piece it swallowed until its own look has grown over it.
class SpreadingBlocker : public Blocker {
public:
    // Template value: the child that shows the swallowed piece, hidden by default.
    engine::Ref<engine::SpriteRenderer> consumingPieceSpriteObject;

    void RemapReferences(const engine::ObjectRemap& remap) override;
    // A new use shows no swallowed piece.
    void ResetToDefaultState() override;

    // Called on a blocker made by spreading, with the side it grew from.
    virtual void Initialize(Constants::SpreadingDirection direction);

    void SetConsumingPieceSprite(std::string sprite);
    void ResetConsumingPieceSprite();
};

// The spreading blocker whose new growth is drawn from the side it came from.
class Resin final : public SpreadingBlocker {
public:
    Constants::SpreadingDirection spreadingDirection = Constants::SpreadingDirection::FromCenter;
    engine::Ref<SpreadingShaderController> spreadingShaderController;

    void RemapReferences(const engine::ObjectRemap& remap) override;
    // Grows step by step from that side, with its spawn effect.
    void Initialize(Constants::SpreadingDirection direction) override;
};

}  // namespace glimvale
