#pragma once

#include <vector>

#include "core/extensions/DateTime.h"
#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/Object.h"

namespace engine {
class BoxCollider2D;
class Collider2D;
class SpriteRenderer;
}  // namespace engine

namespace glimvale {

class Tile;
class TileMatrix;
class Tool;

// A tool's area effect: a square trigger that grows from the tool's position, at enlargeSpeed
// per second of physics time, until its side is twice the radius. It hits each tile it comes
// to overlap (ToolHits::HitTile in the tool's name) and holds the tiles of its square locked,
// so that nothing falls into the area while it is being cleared. Once the box is full size it
// stops hitting; on the first physics step at which the release delay has passed since then,
// it releases every lock it took, once each, and goes back to its pool.
//
// The tiles it locks are the grid cells of its square of the radius cut to a whole number;
// the tiles it hits are those its box overlaps, by the physics' edge rule (half-open boxes),
// and the two sets are the same for every radius: a side of 2r around a whole cell reaches
// into cell c + k exactly when k <= r.
//
// The blast of a spinner made into a super spinner widens that spinner's darkening overlay
// with its box.
//
// A pooled effect object (Constants::ObjectType::Blast) with a BoxCollider2D; main thread only.
class BlastCollider final : public engine::MonoBehaviour {
public:
    static constexpr float BlackoutRadiusOffset = 0.2f;
    static constexpr float BlackoutRadiusDividingModifier = 1.675f;

    // Template value: growth of the box's side per second.
    float enlargeSpeed = 40.0f;

    void Awake() override;
    void OnEnable() override;
    void FixedUpdate() override;
    void OnTriggerEnter2D(engine::Collider2D& other) override;

    // Arms the blast: keeps the tool, takes the locks of the square and marks it live. False,
    // with nothing locked and a warning logged, for a radius that is not positive and finite
    // or a square without a playing tile: such a blast would clear nothing, or never end.
    bool Configure(float radius, Tool& tool, Orvek::Extensions::TimeSpan delayBeforeReleasingTiles,
                   const TileMatrix& tileMatrix);
    // Releases each lock this blast took, once.
    void ReleaseTiles();

    bool IsLive() const { return _configured; }
    float Side() const;
    const std::vector<engine::Ref<Tile>>& TilesHit() const { return _tilesHit; }

private:
    void Finish();

    engine::Ref<engine::BoxCollider2D> _boxCollider;
    engine::Ref<Tool> _triggeringTool;
    // The overlay of the super spinner whose blast this is; none for any other tool.
    engine::Ref<engine::SpriteRenderer> _blackOut;
    std::vector<engine::Ref<Tile>> _tilesHit;
    float _maxSize = 0.0f;
    float _delayBeforeReleasingTilesInSeconds = 0.0f;
    float _secondsAfterRadiusReachesMaximum = 0.0f;
    bool _configured = false;
};

}  // namespace glimvale
