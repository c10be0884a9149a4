// The effects of the three power-ups. Each charges its use (UpdateProgress) at the moment it
// acts on the board; its tile locks and its effect object go with the routine however it ends.

#include <array>
#include <string>

#include "board/Board.h"
#include "board/BoardChecker.h"
#include "board/ItemHandlerComponent.h"
#include "board/Tile.h"
#include "board/TileLockHold.h"
#include "board/TileMatrix.h"
#include "core/events/EventManager.h"
#include "items/Item.h"
#include "items/Piece.h"
#include "platform/engine/Format.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/engine/Transform.h"
#include "platform/skeleton/SkeletonComponent.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/Tween.h"
#include "presentation/effects/ParticleSystemGroup.h"
#include "tools/Tool.h"
#include "tools/ToolHits.h"
#include "tools/ToolKinds.h"
#include "tools/powerups/PowerUp.h"
#include "tools/states/ToolStates.h"

namespace glimvale {

namespace {

using engine::Vector3;

// The effect object of one use, destroyed when the use is over or cut short.
class EffectObjectHold {
public:
    // The object may be null when there is no template; the getters then return null and the
    // effect keeps its timing and its action on the board.
    explicit EffectObjectHold(engine::GameObject* object) : _object(object) {}
    // Not copyable, since two holds on one object would destroy it as soon as the first of them
    // ended.
    EffectObjectHold(const EffectObjectHold&) = delete;
    EffectObjectHold& operator=(const EffectObjectHold&) = delete;
    ~EffectObjectHold() {
        if (engine::GameObject* object = _object.Get())
            engine::Destroy(*object);
    }
    engine::GameObject* Get() const { return _object.Get(); }
    // Looks the skeleton up afresh on each call, so a routine back from a wait does not use a
    // pointer to an object destroyed meanwhile.
    skeleton::SkeletonComponent* Skeleton() const {
        engine::GameObject* object = _object.Get();
        return object ? object->GetComponentInChildren<skeleton::SkeletonComponent>() : nullptr;
    }

private:
    engine::Ref<engine::GameObject> _object;
};

Vector3 CellPosition(int column, int row) {
    // One cell is one unit: column 3, row 5 lies at (3, 5, 0).
    return Vector3(static_cast<float>(column), static_cast<float>(row), 0.0f);
}

// Plays the effect's particles at the hit, off the effect object so they outlive it.
void PlayParticlesAt(const EffectObjectHold& effect, int column, int row) {
    engine::GameObject* object = effect.Get();
    auto* particles = object ? object->GetComponentInChildren<ParticleSystemGroup>() : nullptr;
    if (!particles)
        return;
    particles->transform().SetParent(nullptr, true);
    // Half a cell above the cell's own position: a hit on row 5 plays at a height of 5.5.
    particles->transform().SetPosition(Vector3(static_cast<float>(column), static_cast<float>(row) + 0.5f, 0.0f));
    particles->Play(false);
}

// Seconds an animation of the effect's skeleton lasts, `fallback` without it.
float PlayAnimation(const EffectObjectHold& effect, int track, std::string_view name, float fallback) {
    // Starts the animation as well as measuring it. If the skeleton or the named animation is
    // missing nothing starts, and the fallback gives the caller a length to wait for.
    skeleton::SkeletonComponent* skeleton = effect.Skeleton();
    if (!skeleton || !skeleton->skeletonData() || !skeleton->skeletonData()->FindAnimation(name))
        return fallback;
    return skeleton->animationState().SetAnimation(track, name, false)->animationEnd();
}

}  // namespace

// --- Hammer ----------------------------------------------------------------------------------

HammerPowerUp::HammerPowerUp(const HammerPowerUp& other) : Injectable(other) {}

// _dummyTool needs no remap: the copy constructor does not carry it over, and Awake gives each
// button its own.
void HammerPowerUp::RemapReferences(const engine::ObjectRemap& remap) { PowerUp::RemapReferences(remap); }

void HammerPowerUp::Awake() {
    PowerUp::Awake();
    engine::GameObject& holder = engine::GameObject::Create("Hammer Hits");
    // Switched off before the Tool is added, so the component does not wake; the order matters.
    holder.SetActive(false);
    holder.transform().SetParent(&transform(), false);
    // Its identity is drawn at each hit: a draw here would move the level's random sequence.
    _dummyTool = &holder.AddComponent<Tool>();
}

int HammerPowerUp::Variant(int column) const {
    // The middle column belongs to the first variant: with a middle of 4, column 4 gives 1 and
    // column 5 gives 2; with 3.5, column 3 gives 1 and column 4 gives 2.
    return static_cast<float>(column) <= BoardChecker::RequireOf(*this).GetMiddleX() ? 1 : 2;
}

bool HammerPowerUp::Accepts(const Item& topItem) const { return topItem.CanHammer(); }

// The hit falls 0.58 + 0.96 = 1.54 seconds after the tap is taken, and the hammer needs another
// 0.3 + 1.0 seconds to leave. A use stopped before the hit is not charged.
engine::Routine HammerPowerUp::HandleSelection(engine::Ref<Tile> tile) {
    Tile* chosen = tile.Get();
    if (!chosen)
        co_return;
    // Copied now because the waits below may outlast the tile; the event, particles and charge
    // still need the cell.
    const int column = chosen->xIndex;
    const int row = chosen->yIndex;
    TileLockHold lock(chosen);
    EventManager::TileSelectionMadeForPowerUp(this, column, row);
    const EffectObjectHold effect(MakeAnimationObject(StartPosition));
    BoardChecker::RequireOf(*this).lastMove =
        engine::Format("Used hit single tile power up at ({0}, {1})", column, row);
    if (engine::GameObject* object = effect.Get()) {
        object->transform().SetRotation(engine::Quaternion::Euler(StartRotation.x, StartRotation.y, StartRotation.z));
        tween::Rotate(object->transform(), EndRotation, moveTime);
        // The move lasts 0.73 seconds but the wait below 0.58, so the hit animation begins while
        // the hammer is still settling over the cell.
        tween::Move(object->transform(), CellPosition(column, row), moveTime).SetEase(tween::Ease::OutBack);
    }
    co_await engine::WaitForSeconds{startAfter};

    const int variant = Variant(column);
    if (skeleton::SkeletonComponent* skeleton = effect.Skeleton(); skeleton && variant == 1)
        skeleton->transform().SetLocalPosition(Vector3(FirstVariantShift.x, FirstVariantShift.y, 0.0f));
    // The returned length is ignored: the hit comes after the fixed wait below, whether or not the
    // skeleton has the animation.
    PlayAnimation(effect, 0, "hit" + std::to_string(variant), hitAfter);
    co_await engine::WaitForSeconds{hitAfter};

    PlayParticlesAt(effect, column, row);
    if (Tool* hits = _dummyTool.Get())
        hits->SetRandomToolID();
    // Tile and top item are read again after the waits, so the hit lands on what is there now. If
    // nothing is, the use is still charged below.
    if (Tile* hit = tile.Get())
        if (Item* top = hit->GetTopDown())
            ToolHits::DamageItem(*top, _dummyTool.Get());
    EventManager::ShakeCamera();
    UpdateProgress(column, row);
    // The lock goes 20 frames after the hit instead of at the end, so the cell is not held while
    // the hammer swings away. Touch stays shut until the routine is over.
    lock.ReleaseAfterFrames(WaitBeforeReleaseFrameCount);
    co_await engine::WaitForSeconds{moveAfter};

    if (engine::GameObject* object = effect.Get()) {
        tween::Rotate(object->transform(), StartRotation, destroyAfter);
        // Only the move is awaited; the rotation started above has the same length and ends with
        // it.
        co_await tween::Move(object->transform(), LeaveTo, destroyAfter);
    }
    co_await engine::NextFrame{};
}

// --- Wrecking ball ---------------------------------------------------------------------------

int WreckingBallPowerUp::Variant(int column) const {
    // With a middle of 4, column 3 gives 1, column 4 draws 1 to 3 and column 5 draws 2 or 3, as
    // the upper bound of Range is left out. A middle of 3.5 equals no column, so the full draw
    // does not occur.
    const float middle = BoardChecker::RequireOf(*this).GetMiddleX();
    if (static_cast<float>(column) < middle)
        return 1;
    if (static_cast<float>(column) == middle)
        return engine::Random::Range(1, 4);
    return engine::Random::Range(2, 4);
}

bool WreckingBallPowerUp::Accepts(const Item& topItem) const { return topItem.CanWreckingBall(); }

// The rockets go off 0.5 seconds in, the tile is unlocked 0.4 seconds later, and the effect object
// stays for another 0.4.
engine::Routine WreckingBallPowerUp::HandleSelection(engine::Ref<Tile> tile) {
    Tile* chosen = tile.Get();
    if (!chosen)
        co_return;
    const int column = chosen->xIndex;
    const int row = chosen->yIndex;
    const int variant = Variant(column);
    TileLockHold lock(chosen);
    EventManager::TileSelectionMadeForPowerUp(this, column, row);
    const EffectObjectHold effect(MakeAnimationObject(Vector3(static_cast<float>(column), static_cast<float>(row) + 2.0f, 0.0f)));
    BoardChecker::RequireOf(*this).lastMove =
        engine::Format("Used detonate plus power up at ({0}, {1})", column, row);
    PlayAnimation(effect, 0, "hit" + std::to_string(variant), hitAfter);
    co_await engine::WaitForSeconds{hitAfter};

    // The two rockets count as one tool.
    std::array<engine::Ref<RocketTool>, 2> rockets;
    // Zero means no identity drawn yet. The first rocket made draws one and the other takes it
    // over, so if the first draws 57 both carry 57; if the horizontal one cannot be made, the
    // vertical one draws.
    int toolID = 0;
    constexpr std::array<Constants::ItemType, 2> Kinds{Constants::ItemType::RocketHorizontal,
                                                      Constants::ItemType::RocketVertical};
    for (std::size_t index = 0; index < Kinds.size(); ++index) {
        auto* rocket = engine::ComponentAs<RocketTool>(
            ItemHandlerComponent::RequireOf(*this).CreateItem(Kinds[index]));
        if (!rocket)
            continue;
        rocket->PlaceItem(column, row);
        rocket->SetItemPosition(column, row);
        rocket->createdByWreckingBall = true;
        if (toolID == 0)
            toolID = rocket->SetRandomToolID();
        else
            rocket->SetToolID(toolID);
        rockets[index] = rocket;
    }
    PlayParticlesAt(effect, column, row);
    // A loop of its own, so both rockets are placed and share their identity before either
    // detonates. The Ref is checked because the first detonation may remove the second rocket.
    for (const engine::Ref<RocketTool>& rocket : rockets)
        if (RocketTool* alive = rocket.Get())
            alive->ChangeState<StateToolDetonating>();
    EventManager::ShakeCamera();
    UpdateProgress(column, row);
    co_await engine::WaitForSeconds{destroyAfter * 0.5f};
    // Halfway through the remaining time: the cell is freed while the effect object is still
    // finishing.
    lock.Release();
    co_await engine::WaitForSeconds{destroyAfter * 0.5f};
    co_await engine::NextFrame{};
}

// --- Magic brush -----------------------------------------------------------------------------

// Only a piece has a colour to spread: a tap on anything else keeps the brush selected, as a
// tap any power-up cannot act on does, rather than ending the selection for nothing.
bool MagicBrushPowerUp::Accepts(const Item& topItem) const {
    return topItem.CanMagicBrush() && engine::ComponentAs<Piece>(&topItem) != nullptr;
}

bool MagicBrushPowerUp::PaintNeighbour(const TileMatrix& grid, int column, int row, engine::Vector2Int offset,
                                       Constants::ItemType kind) {
    // Null beyond the grid's edge, so a brush used on an outer cell simply paints fewer
    // neighbours.
    Tile* neighbour = grid.TryGet(column + offset.x, row + offset.y);
    if (!neighbour || !neighbour->IsInsideBorder())
        return false;
    // Just the top item counts: a neighbour whose top is something other than a piece is left as
    // it is.
    auto* piece = neighbour->GetTopDown<Piece>();
    if (!piece)
        return false;
    // Holds the cell while its old piece is broken and the new one is made, so it is not open to
    // others in between; released on return.
    TileLockHold lock(neighbour);
    piece->BreakWithoutFlyingToCurtain();
    EventManager::CreateItem(kind, neighbour->xIndex, neighbour->yIndex, true, nullptr, 0);
    return true;
}

engine::Routine MagicBrushPowerUp::HandleSelection(engine::Ref<Tile> tile) {
    Tile* chosen = tile.Get();
    const Piece* piece = chosen ? chosen->GetTopDown<Piece>() : nullptr;
    if (!piece)
        co_return;  // only a piece has a colour to spread; nothing is charged
    const int column = chosen->xIndex;
    const int row = chosen->yIndex;
    // Kind and colour are copied before the first wait, since the chosen piece may be gone by the
    // time the strokes are painted.
    const Constants::ItemType kind = piece->itemType;
    const Constants::ItemColor color = piece->color;
    EventManager::TileSelectionMadeForPowerUp(this, column, row);
    const EffectObjectHold effect(MakeAnimationObject(CellPosition(column, row)));
    if (engine::GameObject* object = effect.Get())
        if (auto* handler = object->GetComponentInChildren<MagicBrushAnimationObjectHandler>())
            handler->PlayParticleSystemGroupAccordingToColor(color);
    BoardChecker::RequireOf(*this).lastMove =
        engine::Format("Used Magic Brush power up at ({0}, {1})", column, row);

    // Waits out the first animation, or 0.3 seconds without it. A use stopped during this wait has
    // cost nothing.
    co_await engine::WaitForSeconds{PlayAnimation(effect, 1, FirstAnimationName, 0.3f)};

    // The brush's strokes: each event of the second animation paints one neighbour; without
    // the skeleton all four are painted at once.
    struct Stroke {
        std::string_view eventName;
        engine::Vector2Int offset;
    };
    // Offsets from the chosen cell: from (4, 4) the first stroke paints (4, 5) and the last (3,
    // 4). Being static, the table can be read in the listener without a capture.
    static constexpr std::array<Stroke, 4> Strokes{{{TopTileEntryEventName, {0, 1}},
                                                    {BottomTileEntryEventName, {0, -1}},
                                                    {RightTileEntryEventName, {1, 0}},
                                                    {LeftTileEntryEventName, {-1, 0}}}};
    // Charged once, ahead of the first stroke, however many neighbours turn out to hold a piece.
    UpdateProgress(column, row);
    const Board* board = FindBoard();
    const TileMatrix* grid = board ? board->TileMatrix() : nullptr;
    // Captures by value because the animation state keeps a copy in its listener, which must not
    // refer to this routine's locals.
    const auto paint = [grid, column, row, kind](engine::Vector2Int offset) {
        if (grid)
            PaintNeighbour(*grid, column, row, offset, kind);
    };
    skeleton::SkeletonComponent* skeleton = effect.Skeleton();
    if (skeleton && skeleton->skeletonData() && skeleton->skeletonData()->FindAnimation(SecondAnimationName)) {
        // Registered before the animation is queued, so an event at its very start still paints.
        const skeleton::ListenerId listener = skeleton->animationState().OnEvent(
            [paint](skeleton::TrackEntry&, const skeleton::EventData& event) {
                // Events with other names match no stroke and paint nothing.
                for (const Stroke& stroke : Strokes)
                    if (event.name == stroke.eventName)
                        paint(stroke.offset);
            });
        // The three animations use tracks 1, 2 and 3, so starting one does not replace another.
        const float length = skeleton->animationState().AddAnimation(2, SecondAnimationName, false, 0.0f)->animationEnd();
        co_await engine::WaitForSeconds{length};
        // Fetched again, as the skeleton may have gone during the wait. Removing the listener
        // keeps later events from painting a neighbour twice.
        if (skeleton::SkeletonComponent* still = effect.Skeleton())
            still->animationState().RemoveListener(listener);
    } else {
        for (const Stroke& stroke : Strokes)
            paint(stroke.offset);
    }

    // Not waited for: it plays while the brush shrinks and moves off, so its length is dropped.
    PlayAnimation(effect, 3, ThirdAnimationName, 0.0f);
    if (engine::GameObject* object = effect.Get()) {
        const Vector3 button = transform().position();
        tween::Scale(object->transform(), MoveAwayScaleFactor, AnimationObjectMoveAwayDurationInSeconds);
        // Ends 2.5 units above this power-up's button, whose position is read at this moment.
        // Scale and move both take 1 second, so waiting for the move covers both.
        co_await tween::Move(object->transform(),
                             Vector3(button.x, button.y + MoveAwayDestinationYPositionOffset, 0.0f),
                             AnimationObjectMoveAwayDurationInSeconds);
    }
    co_await engine::NextFrame{};
}

}  // namespace glimvale
