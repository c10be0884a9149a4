/*
 * Drives a pooled blast through one life: OnEnable wipes the previous use, Configure locks the
 * tiles and arms it, FixedUpdate grows the box and then waits, and Finish hands everything back.
 * Hits arrive separately through OnTriggerEnter2D while the box is enabled. The _configured flag
 * ties these together: while it is false, physics steps and overlaps are ignored.
 */
#include "tools/BlastCollider.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

#include "board/Tile.h"
#include "board/TileMatrix.h"
#include "platform/engine/Component.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Format.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/physics/Collider2D.h"
#include "platform/presentation/Material.h"
#include "platform/presentation/SpriteRenderer.h"
#include "presentation/pool/PoolManager.h"
#include "tools/Spinner.h"
#include "tools/ToolHits.h"

namespace glimvale {

void BlastCollider::Awake() {
    _boxCollider = GetComponent<engine::BoxCollider2D>();
    // A board-wide blast locks every tile of the largest board.
    _tilesHit.reserve(Constants::BoardMaxWidth * Constants::BoardMaxHeight);
}

// Configure must run after activation, because this clears its state. Emptying the list here
// releases no lock; that is the work of ReleaseTiles.
void BlastCollider::OnEnable() {
    _tilesHit.clear();
    _triggeringTool = nullptr;
    _blackOut = nullptr;
    _configured = false;
    _secondsAfterRadiusReachesMaximum = 0.0f;
    if (auto* box = _boxCollider.Get()) {
        box->SetSize(engine::Vector2::zero());
        box->SetEnabled(true);
    }
}

bool BlastCollider::Configure(float radius, Tool& tool,
                              Orvek::Extensions::TimeSpan delayBeforeReleasingTiles,
                              const TileMatrix& tileMatrix) {
    // The finite test also catches NaN, which would pass the comparison with zero. An infinite
    // radius would give a full size the box never reaches.
    if (!std::isfinite(radius) || radius <= 0.0f) {
        engine::Debug::LogWarning(
            engine::Format("A blast of radius {0} clears nothing and is not set off", radius));
        return false;
    }
    // This pass only looks, so a refusal leaves no tile locked and no tool held. The radius is cut
    // for the lookup: 2.7 asks for the tiles within 2.
    bool reachesPlayingTile = false;
    for (Tile* tile : tileMatrix.GetBlastHitTiles(tool.transform().position(),
                                                  static_cast<int>(radius)))
        reachesPlayingTile = reachesPlayingTile || tile->IsInsideBorder();
    if (!reachesPlayingTile) {
        const engine::Vector3 position = tool.transform().position();
        engine::Debug::LogWarning(engine::Format(
            "A blast at ({0}, {1}) reaches no tile of the board and is not set off", position.x,
            position.y));
        return false;
    }

    _triggeringTool = &tool;
    const auto* spinner = engine::ComponentAs<Spinner>(&tool);
    _blackOut = spinner && spinner->createdBySuperSpinner ? spinner->blackOut : nullptr;
    // Paired with ReleaseAreaEffect in Finish; an early return added after this line would leave
    // the tool held.
    tool.HoldForAreaEffect();
    _configured = true;
    // A radius of 2 gives a side of 4. At 40 per second and a step of 0.02 s the box gains 0.8 a
    // step, so it is full after about five.
    _maxSize = 2.0f * radius;
    _delayBeforeReleasingTilesInSeconds =
        std::chrono::duration<float>(delayBeforeReleasingTiles).count();
    for (Tile* tile : tileMatrix.GetBlastHitTiles(tool.transform().position(),
                                                  static_cast<int>(radius))) {
        // One list entry goes with one lock, which lets ReleaseTiles undo exactly what was taken
        // here.
        _tilesHit.emplace_back(tile);
        tile->LockTile();
    }
    return true;
}

float BlastCollider::Side() const {
    const auto* box = _boxCollider.Get();
    return box ? box->size().x : 0.0f;
}

void BlastCollider::FixedUpdate() {
    auto* box = _boxCollider.Get();
    if (!_configured || !box)
        return;
    const float step = engine::Time::fixedDeltaTime();
    if (box->enabled()) {
        const float side = box->size().x;
        if (side < _maxSize) {
            // Never past full size, so the box hits no tile beyond those it locked.
            const float grown = std::min(side + enlargeSpeed * step, _maxSize);
            box->SetSize(engine::Vector2(grown, grown));
            if (auto* overlay = _blackOut.Get())
                overlay->SetMaterialFloat(
                    Spinner::RadiusProperty,
                    grown / BlackoutRadiusDividingModifier + BlackoutRadiusOffset);
            // Returning even when full size was just reached leaves the box enabled until the next
            // call, so physics can still report the last overlaps.
            return;
        }
        // The full-size box had its physics step: no further hits.
        box->SetEnabled(false);
    }
    // The wait starts in the same call that disables the box, so a zero delay finishes at once.
    // With a delay of 0.05 s and steps of 0.02 s, three calls add up to 0.06 and the fourth
    // finishes.
    if (_secondsAfterRadiusReachesMaximum >= _delayBeforeReleasingTilesInSeconds) {
        Finish();
        return;
    }
    _secondsAfterRadiusReachesMaximum += step;
}

void BlastCollider::OnTriggerEnter2D(engine::Collider2D& other) {
    if (!_configured)
        return;
    if (Tile* tile = other.GetComponent<Tile>())
        ToolHits::HitTile(*tile, _triggeringTool.Get());
}

void BlastCollider::ReleaseTiles() {
    for (const engine::Ref<Tile>& tile : _tilesHit)
        if (Tile* held = tile.Get())
            held->ReleaseLock();
    // With the list empty, a second call releases nothing.
    _tilesHit.clear();
}

void BlastCollider::Finish() {
    _secondsAfterRadiusReachesMaximum = 0.0f;
    ReleaseTiles();
    _configured = false;
    // The member is emptied before the call, so the tool is let go once and this object no longer
    // refers to it.
    if (Tool* tool = std::exchange(_triggeringTool, nullptr).Get())
        tool->ReleaseAreaEffect();
    // Comes last, once locks and tool are free; without a pool manager the object is only
    // deactivated.
    if (PoolManager* pools = PoolManager::Of(*this))
        pools->ReturnObjectToPool(gameObject(), Constants::ObjectType::Blast);
    else
        gameObject().SetActive(false);
}

}  // namespace glimvale
