/*
 * Runs the detonations of the bomb and of the rockets that split in two. The bomb hides itself and
 * asks for a blast through EventManager, so its own routine ends without waiting for that blast.
 * The rocket locks and hits its tile, plays its animation, then takes two pieces from the pool and
 * waits for them to leave the board. What it has locked is kept in a scope object inside the
 * routine, which gives it back on a normal end and on an early stop alike.
 */
#include "tools/ToolKinds.h"

#include <cmath>
#include <utility>

#include "board/BoardChecker.h"
#include "board/Tile.h"
#include "core/events/EventManager.h"
#include "presentation/ItemServices.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "presentation/pool/PoolManager.h"
#include "progress/config/Configurations.h"
#include "tools/RocketPiece.h"
#include "tools/ToolHits.h"

namespace glimvale {

// --- Bomb ----------------------------------------------------------------------------------

void Bomb::RemapReferences(const engine::ObjectRemap& remap) {
    Tool::RemapReferences(remap);
    remap.Remap(blastParticles);
    remap.Remap(fuseParticles);
}

void Bomb::Start() {
    Tool::Start();
    // Without a configuration the radius keeps the value it already has.
    if (const glimvale::Configurations* configurations = Configurations())
        radius = configurations->BombRadius();
}

void Bomb::ResetToDefaultState() {
    Tool::ResetToDefaultState();
    // A bomb used again would otherwise show a lit fuse before its creation animation has played.
    if (auto* fuse = fuseParticles.Get())
        fuse->SetActive(false);
}

void Bomb::PlayCreationAndIdleAnimations() {
    if (ISkeletonAnimationController* skeleton = SkeletonAnimationController()) {
        // The controller lives on the bomb's child, so the bomb outlives its routine.
        skeleton->PlayCreationAnimation(false, [this] {
            if (auto* fuse = fuseParticles.Get()) {
                fuse->SetActive(true);
                fuse->Play(false);
            }
        });
        skeleton->PlayIdleAnimation(0.15f);
    }
    PlayAnimation(AnimationType::Creation);
    PlayAnimation(AnimationType::idle, -1, AnimationPlay::Looping);
}

engine::Routine Bomb::DetonateRoutine() {
    if (auto* idle = idleParticleSystemGroup.Get())
        idle->SetActive(false);
    DisableSpriteRenderer(true);
    if (auto* blast = blastParticles.Get())
        blast->PlayAndReturnToParent(&transform());
    EventManager::CreateBlast(radius, this, _delayBeforeReleasingTiles);
    co_await engine::NextFrame{};
}

// --- Rockets -------------------------------------------------------------------------------

void RocketTool::ResetToDefaultState() {
    Tool::ResetToDefaultState();
    createdByWreckingBall = false;
    // A pooled rocket of a rocket-bomb combo must not sweep containers as one when used again.
    createdByBomb = false;
}

namespace {

// The rocket's locks, given back once however its detonation ends: at its last step, or when
// the routine is stopped on the way (the rocket taken off the board with its pieces flying).
struct RocketLocks {
    engine::Ref<Tile> ownTile;
    std::array<engine::Ref<RocketPiece>, 2> pieces;

    void Release() {
        // Each reference is emptied before it is used, so a second call finds nothing to do. That
        // matters because the destructor runs Release again after the explicit call at the end of
        // the routine, and the tile's lock must be given back only once.
        if (Tile* tile = std::exchange(ownTile, nullptr).Get())
            tile->ReleaseLock();
        for (engine::Ref<RocketPiece>& reference : pieces) {
            RocketPiece* piece = std::exchange(reference, nullptr).Get();
            if (!piece)
                continue;
            // Tiles are released even for a piece that is already inactive. Only one still active,
            // such as the down piece of a vertical rocket in flight, is told to finish by itself.
            piece->ReleaseTiles();
            if (piece->gameObject().activeInHierarchy())
                piece->WaitReleaseAndDestroy();
        }
    }
    ~RocketLocks() { Release(); }
};

}  // namespace

engine::Routine RocketTool::DetonateRoutine() {
    if (auto* idle = idleParticleSystemGroup.Get())
        idle->SetActive(false);
    // Read before the animation wait, so the hit and the pieces' starting cell both come from
    // where the rocket stood when it began to detonate.
    const engine::Vector3 position = transform().position();
    const TileMatrix* grid = BoardChecker::TryGridOf(*this);

    RocketLocks locks;
    // Off a grid there is no tile to lock or hit, but the pieces are still fired, configured with
    // a null grid.
    if (grid)
        if (Tile* tile = grid->TryGet(xIndex, yIndex)) {
            tile->LockTile();
            locks.ownTile = tile;
            if (Item* top = tile->GetTopDown())
                ToolHits::DamageItem(*top, this, position);
        }

    // Halves go to the even neighbour, as the default rounding mode does.
    const engine::Vector3 cell(std::nearbyint(position.x), std::nearbyint(position.y), 0.0f);
    // The pieces leave once the rocket's own detonation has played; the tile stays locked.
    if (ISkeletonAnimationController* skeleton = SkeletonAnimationController())
        co_await skeleton->PlayAndWaitForDetonationAnimation();
    DisableSpriteRenderer(true);
    PoolManager* pools = PoolManager::Of(*this);
    const std::array<Direction::Point, 2> directions = PieceDirections();
    // Without a pool manager no piece is fired; both slots stay empty, the wait below ends at
    // once, and the tile is still held for the closing frames.
    for (std::size_t index = 0; pools && index < directions.size(); ++index) {
        engine::GameObject& object = pools->GetObjectFromPool(
            RocketPiece::PoolKindOf(directions[index]), &transform(), false);
        // For example, a rocket at (2.5, 3.5) sends both pieces out from (2, 4).
        object.transform().SetPosition(cell);
        object.SetActive(true);
        auto* piece = object.GetComponent<RocketPiece>();
        if (!piece) {
            // The slot stays null, which the wait below counts as a piece that has already left.
            object.SetActive(false);
            continue;
        }
        piece->SetRoot(*this);
        piece->Configure(directions[index], grid);
        if (createdByWreckingBall)
            piece->DisableAnimation();
        else
            piece->EnableAnimation();
        locks.pieces[index] = piece;
    }

    const bool waitForBoth = WaitsForBothPieces();
    // The predicate may refer to `locks` because both live in the routine's frame. A piece that
    // was destroyed reads as null and no longer holds the rocket back.
    co_await engine::WaitUntil{[&locks, waitForBoth] {
        for (std::size_t index = 0; index < locks.pieces.size(); ++index) {
            const RocketPiece* piece = locks.pieces[index].Get();
            if (piece && !piece->IsOutOfBoard() && (index == 0 || waitForBoth))
                return false;
        }
        return true;
    }};
    for (int frame = 0; frame < FrameCountBeforeReleasingTiles; ++frame)
        co_await engine::NextFrame{};
    locks.Release();
}

}  // namespace glimvale
