/*
 * Runs the detonation of the ball and of the minis it releases. The ball's routine hits and locks
 * the tiles around its cell, starts a separate routine that gives those locks back, waits for the
 * take-off animation, then creates the minis and puts each into its flying state. The mode the
 * ball holds when it goes off passes to each mini, where it decides both the look and the hit on
 * arrival. The targeting writes a mini's target and rocket flags while it flies, and the mini's
 * own detonation reads them. Both resets must run before an instance is used, since they clear the
 * last use and register the flight state.
 */
#include "tools/MagicBall.h"

#include <typeinfo>
#include <utility>

#include "board/BoardChecker.h"
#include "board/ItemHandlerComponent.h"
#include "board/Tile.h"
#include "core/state/WorkMonitor.h"
#include "items/states/ItemStateController.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/presentation/Animator.h"
#include "platform/presentation/Renderer.h"
#include "platform/presentation/SpriteRenderer.h"
#include "platform/skeleton/SkeletonComponent.h"
#include "platform/tween/TransformTweens.h"
#include "presentation/pool/PrefabLibrary.h"
#include "tools/ToolHits.h"
#include "tools/ToolKinds.h"
#include "tools/states/MagicBallStates.h"
#include "tools/states/ToolStates.h"

namespace glimvale {

namespace {

using Constants::ItemType;

constexpr std::string_view DetonationSortingLayerName = "Animation";
constexpr int DetonationSortingOrder = 99;

// A reset may meet a controller that already holds the state from an earlier reset, so the
// registration is skipped then, as it is without a controller.
template <class State>
void RegisterOnce(ItemStateController* controller) {
    if (controller && !controller->HasState(typeid(State)))
        controller->RegisterState<State>();
}

void FinishAndReturn(IParticleSystemGroup* group, engine::Transform& parent) {
    if (group)
        group->WaitForCompletionAndReturnToParent(&parent);
}

// The tile locks of a lift-off, given back twenty frames on by whatever outlives the ball.
engine::Routine ReleaseLiftOffLocks(engine::Ref<MagicBall> ball,
                                    std::vector<engine::Ref<Tile>> tiles) {
    // Both parameters are taken by value, so the coroutine keeps its own handles through this
    // wait; the ball or a tile may be gone when it resumes, hence the checks below.
    co_await engine::WaitFrames{MagicBall::LiftOffReleaseFrameCount};
    for (const engine::Ref<Tile>& reference : tiles) {
        Tile* tile = reference.Get();
        if (!tile)
            continue;
        // The ball is taken off while the lock is still held, and only if it is the tile's top
        // item: a neighbour's tile, or one that something else tops by now, keeps its items.
        if (MagicBall* live = ball.Get(); live && tile->GetTopDown() == live)
            tile->RemoveItem(live);
        // One release for each entry, matching the one LockTile call made when the entry was
        // added.
        tile->ReleaseLock();
    }
}

}  // namespace

// --- MagicBall ---------------------------------------------------------------------------------

void MagicBall::RemapReferences(const engine::ObjectRemap& remap) {
    Tool::RemapReferences(remap);
    remap.Remap(activationParticles);
    remap.Remap(animationChild);
    remap.Remap(tailBoneFollower);
}

skeleton::SkeletonComponent* MagicBall::Skeleton() const {
    return GetComponentInChildren<skeleton::SkeletonComponent>(true);
}

void MagicBall::ResetToDefaultState() {
    Tool::ResetToDefaultState();
    DisableTailParticles();
    _magicBallMode = Mode::None;
    // Handles left from an earlier lift-off would otherwise have their locks given back a second
    // time by the next one.
    _tilesHitAtLiftOff.clear();
    transform().SetLocalRotation(engine::Quaternion::Euler(0.0f, 0.0f, OnBoardRotationDegrees));
    // DetonateRoutine sets the regular speed again before the take-off plays.
    SetSkipAnimationTimeScale();
    RegisterOnce<StateMagicBallFlyingToBoard>(StateController());
}

void MagicBall::SetMode(Mode mode) {
    // The mode is stored before the early return, so it holds even when the prefab tables are not
    // filled and the look cannot be changed.
    _magicBallMode = mode;
    if (mode != Mode::Spinner || !PrefabLibrary::Tables().IsFilled())
        return;
    const engine::GameObject* prefab = PrefabLibrary::Tables().MagicBallJr();
    const Item* mini = prefab ? prefab->GetComponent<Item>() : nullptr;
    const engine::SpriteRenderer* look = mini ? mini->spriteRenderer.Get() : nullptr;
    if (engine::SpriteRenderer* own = spriteRenderer.Get(); own && look)
        own->SetSprite(look->sprite());
}

void MagicBall::EnableTailParticles() {
    if (engine::GameObject* tail = tailBoneFollower.Get())
        tail->SetActive(true);
}

void MagicBall::DisableTailParticles() {
    if (engine::GameObject* tail = tailBoneFollower.Get())
        tail->SetActive(false);
}

void MagicBall::SetRegularAnimationTimeScale() {
    if (skeleton::SkeletonComponent* skeleton = Skeleton())
        skeleton->SetTimeScale(RegularAnimationTimeScale);
}

void MagicBall::SetSkipAnimationTimeScale() {
    if (skeleton::SkeletonComponent* skeleton = Skeleton())
        skeleton->SetTimeScale(SkipAnimationTimeScale);
}

// The comparison is strict: at 6.8 the name is still "damage", at 7.0 it is "damageFlipped".
std::string MagicBall::DestroyAnimationNameAt(float worldX) const {
    std::string name = DestroyAnimationName;
    if (worldX > FlippedTakeoffMinimumX)
        name += DestroyAnimationFlipSuffix;
    return name;
}

// Each LockTile call here is paired with an entry in _tilesHitAtLiftOff, which is what the later
// release works from; a lock without an entry would stay on its tile. The action particles play
// even when the ball's cell has no tile, but then nothing is hit or locked.
void MagicBall::HitTilesAtLiftOff() {
    const TileMatrix* grid = BoardChecker::TryGridOf(*this);
    if (_magicBallMode == Mode::MagicBallSubsequent || !grid)
        return;
    PlayActionParticleSystemGroup();
    Tile* own = grid ? grid->TryGet(xIndex, yIndex) : nullptr;
    if (!own)
        return;
    // The ball's own tile goes in first: DetonateRoutine takes the front entry as the fallback
    // host for the release.
    own->LockTile();
    _tilesHitAtLiftOff.emplace_back(own);
    if (Item* back = own->GetItemAtOrder(Constants::ItemOrder::Back))
        back->ToolEffect(this);
    // An empty neighbour takes no hit but is locked and recorded all the same. A ball at (3, 4)
    // with all its neighbours present hits (2, 4), (4, 4), (3, 3) and (3, 5) and ends with five
    // entries.
    for (Tile* neighbour : grid->GetNeighbours4(*own)) {
        if (Item* top = neighbour->GetTopDown())
            ToolHits::DamageItem(*top, this);
        neighbour->LockTile();
        _tilesHitAtLiftOff.emplace_back(neighbour);
    }
}

engine::Routine MagicBall::ReleaseTilesHitAfterLiftOff() {
    // The exchange moves the list into the routine and leaves the member empty, so a second call
    // has no lock to give back twice.
    return ReleaseLiftOffLocks(this, std::exchange(_tilesHitAtLiftOff, {}));
}

engine::Routine MagicBall::DetonateRoutine() {
    if (IParticleSystemGroup* idle = idleParticleSystemGroup.Get())
        idle->SetActive(false);
    // The resting ball runs its animations at a hundred times the speed, at which the take-off
    // would be over almost at once.
    SetRegularAnimationTimeScale();
    transform().SetLocalScale(RequireTemplate().transform().localScale());
    std::string destroyAnimation = DestroyAnimationNameAt(transform().position().x);
    if (engine::GameObject* child = animationChild.Get()) {
        engine::Transform& animation = child->transform();
        animation.SetLocalRotation(engine::Quaternion::Euler(0.0f, 0.0f, TakeoffRotationDegrees));
        animation.SetLocalPosition(TakeoffAnimationLocalPosition);
        // The names differ only when the flip suffix was added, so this comparison is the test for
        // a ball on the right side; the turn runs beside the take-off and is not waited for.
        if (destroyAnimation != DestroyAnimationName)
            tween::RotateLocal(animation, flippedTakeoffEndRotation, flippedTakeoffRotationTime);
    }
    EnableTailParticles();
    if (engine::Renderer* renderer = GetRenderer()) {
        renderer->SetSortingLayerName(DetonationSortingLayerName);
        renderer->SetSortingOrder(DetonationSortingOrder);
    }

    // The hits land before the first wait, so the tiles are struck as the take-off begins, not
    // when it ends.
    HitTilesAtLiftOff();
    if (IParticleSystemGroup* particles = activationParticles.Get()) {
        particles->SetActive(true);
        particles->Play(false);
    }
    // The locks are given back by the shared routine host, else by the ball's own tile: both
    // outlive the ball.
    if (!_tilesHitAtLiftOff.empty()) {
        // The release is started as a routine of its own and not awaited: its frame count runs
        // alongside the take-off, however long that animation lasts.
        DummyWorkMonitor* shared = SharedWorkMonitor();
        engine::MonoBehaviour* host = shared ? shared->CoroutineRunner.Get() : nullptr;
        if (!host)
            host = _tilesHitAtLiftOff.front().Get();
        host->StartCoroutine(ReleaseTilesHitAfterLiftOff());
    }

    // Without a skeleton, its data or the named animation there is no wait here, and the minis
    // still come out.
    if (skeleton::SkeletonComponent* skeleton = Skeleton();
        skeleton && skeleton->skeletonData() &&
        skeleton->skeletonData()->FindAnimation(destroyAnimation)) {
        const skeleton::TrackEntryRef entry =
            skeleton->animationState().SetAnimation(DestroyAnimationTrack, destroyAnimation, false);
        // The lambda's reference to `entry` stays valid because the local lives in the coroutine's
        // frame while it is suspended. An entry that has gone empty ends the wait too, so the
        // routine cannot hang on it.
        co_await engine::WaitUntil{[&entry] { return !entry || entry->IsComplete(); }};
    }

    DisableSpriteRenderer(true);
    // The start is worked out from the cell and the template's offsets instead of the transform,
    // because the animation moves the look and not the cell. Cell (3, 4) with offsets 0.5 and 1.0
    // gives (3.5, 5.0).
    const engine::Vector3 start(static_cast<float>(xIndex) + xPositionOffsetAfterAnimation,
                                static_cast<float>(yIndex) + yPositionOffsetAfterAnimation, 0.0f);
    PlayAnimation(AnimationType::Destroy);
    co_await engine::WaitForSeconds{WaitForDetonationEffectsInSeconds};

    for (int i = 0; i < MagicBallJrCount; ++i) {
        auto* mini =
            engine::ComponentAs<MagicBallJr>(ItemHandlerComponent::RequireOf(*this).CreateItem(
                ItemType::MagicBallJr, ItemActivation::Active, {.maker = ItemMaker::Player}));
        // A mini that could not be created is left out, and the others still fly.
        if (!mini)
            continue;
        mini->SetItemPosition(start);
        // The order matters: SetSprite reads the mode, and the flying state comes last so that it
        // starts with position, mode and look in place.
        mini->SetMode(_magicBallMode);
        mini->SetSprite();
        mini->ChangeState<StateMagicBallJrFlying>();
    }

    FinishAndReturn(actionParticleSystemGroup.Get(), transform());
    FinishAndReturn(activationParticles.Get(), transform());
    DisableTailParticles();
}

// --- MagicBallJr -------------------------------------------------------------------------------

void MagicBallJr::OnEnable() {
    Tool::OnEnable();
    // A mini that carries a spinner's id gets the spinner look here from the id alone; its mode is
    // neither read nor changed.
    if (creatorSpinnerId != 0) {
        DisableAnimation();
        ShowSprite(spriteSpinnerCombo);
    }
}

void MagicBallJr::RemapReferences(const engine::ObjectRemap& remap) {
    Tool::RemapReferences(remap);
    remap.Remap(animator);
    remap.Remap(blastParticles);
}

void MagicBallJr::ResetToDefaultState() {
    Tool::ResetToDefaultState();
    // The targeting tells a new mini from one already aimed by this vector. With an old target
    // left in place it would not take the mini off its tile.
    _targetCoord = TargetCoordinatesResetVector;
    _targetTile.Reset();
    targetValue = 0;
    singleRocket = false;
    rocketIsHorizontal = false;
    flying = false;
    _mode = MagicBall::Mode::None;
    // Undoes a combo look: SetSprite leaves the combo sprite in place and the animator off.
    ResetSprite();
    EnableAnimation();
    if (IParticleSystemGroup* blast = blastParticles.Get())
        blast->SetActive(true);
    RegisterOnce<StateMagicBallJrFlying>(StateController());
}

Tile* MagicBallJr::TargetTile() const {
    return _targetTile.Get();
}

void MagicBallJr::SetTargetTile(Tile* tile) {
    _targetTile = tile;
}

void MagicBallJr::ShowSprite(const std::string& sprite) {
    // A template without the look keeps the sprite it was made with.
    if (engine::SpriteRenderer* renderer = spriteRenderer.Get(); renderer && !sprite.empty())
        renderer->SetSprite(sprite);
}

void MagicBallJr::SetSprite() {
    switch (_mode) {
        case MagicBall::Mode::Bomb:
            ShowSprite(spriteBombCombo);
            DisableAnimation();
            break;
        case MagicBall::Mode::Rocket:
            ShowSprite(spriteRocketCombo);
            DisableAnimation();
            break;
        case MagicBall::Mode::Spinner:
            ShowSprite(spriteSpinnerCombo);
            DisableAnimation();
            break;
        // None, MagicBall and MagicBallSubsequent share the default look.
        default:
            ResetSprite();
            EnableAnimation();
            break;
    }
}

void MagicBallJr::ResetSprite() {
    ShowSprite(spriteDefault);
}

void MagicBallJr::EnableAnimation() {
    if (engine::Animator* idle = animator.Get())
        idle->SetEnabled(true);
}

void MagicBallJr::DisableAnimation() {
    if (engine::Animator* idle = animator.Get())
        idle->SetEnabled(false);
}

void MagicBallJr::PlayBlastParticles() {
    if (IParticleSystemGroup* blast = blastParticles.Get())
        blast->PlayAndReturnToParent(&transform());
}

// The three helpers are plain functions despite their names, so the whole hit is done in the
// routine's first step; co_return is what makes this a coroutine. Spinner and the magic-ball modes
// fall to the single hit.
engine::Routine MagicBallJr::DetonateRoutine() {
    switch (_mode) {
        case MagicBall::Mode::Rocket:
            DetonateRocketComboRoutine(rocketIsHorizontal);
            break;
        case MagicBall::Mode::Bomb:
            DetonateBombComboRoutine();
            break;
        default:
            DetonateNoComboRoutine();
            break;
    }
    FinishAndReturn(actionParticleSystemGroup.Get(), transform());
    co_return;
}

void MagicBallJr::DetonateNoComboRoutine() {
    PlayBlastParticles();
    DisableSpriteRenderer(true);
    Tile* target = _targetTile.Get();
    Item* top = target ? target->GetTopDown() : nullptr;
    if (!top)
        return;  // the tile emptied on the way: the mini goes off on nothing
    // The lock is taken after the check for an empty tile, so the early return leaves none behind,
    // and before the hit, so the tile is already held while the damage plays out. Its release is
    // counted in frames by the tile and does not depend on the mini.
    target->LockTile();
    target->ReleaseLockAfterFrameDelay(NoComboLockReleaseFrameCount);
    ToolHits::DamageItem(*top, this);
}

void MagicBallJr::DetonateBombComboRoutine() {
    PlayBlastParticles();
    DisableSpriteRenderer(true);
    auto* bomb = engine::ComponentAs<Bomb>(
        ItemHandlerComponent::RequireOf(*this).CreateItem(ItemType::Bomb));
    if (!bomb)
        return;
    // The bomb lends its blast and not its look, so its sprite is hidden before it is placed.
    bomb->DisableSpriteRenderer(true);
    bomb->SetDelayBeforeReleasingTiles(Bomb::DefaultDelayBeforeReleasingTiles);
    // The targeting writes whole cell numbers into _targetCoord, so the casts lose nothing. The
    // bomb is placed before its state changes, as it detonates from the cell it stands on.
    bomb->PlaceItem(static_cast<int>(_targetCoord.x), static_cast<int>(_targetCoord.y));
    bomb->SetItemPosition(_targetCoord);
    bomb->ChangeState<StateToolDetonating>();
}

void MagicBallJr::DetonateRocketComboRoutine(bool horizontal) {
    DisableSpriteRenderer(true);
    const engine::Vector3 position = transform().position();
    ItemHandlerComponent& handler = ItemHandlerComponent::RequireOf(*this);
    // The captures by reference hold because the lambda is called only within this function.
    const auto fire = [&position, &handler](ItemType kind) {
        Item* rocket = handler.CreateItem(kind);
        if (!rocket)
            return;
        rocket->SetItemPosition(position);
        rocket->PlaceItem(static_cast<int>(position.x), static_cast<int>(position.y));
        rocket->ChangeState<StateToolDetonating>();
    };
    // A pair passes both tests and fires both rockets. With singleRocket set, exactly one test
    // passes: the first for a horizontal rocket, the second for a vertical one.
    if (!singleRocket || horizontal)
        fire(ItemType::RocketHorizontal);
    if (!singleRocket || !horizontal)
        fire(ItemType::RocketVertical);
}

}  // namespace glimvale
