// The level manager's start tools: the boosters chosen before the level and the DovrasGift
// chest's tools, put on the board in place of random still pieces before the first move.

#include <algorithm>

#include "board/Board.h"
#include "board/BoardStateController.h"
#include "board/ItemHandlerComponent.h"
#include "board/Tile.h"
#include "board/TileMatrix.h"
#include "core/constants/EconomyConstants.h"
#include "core/events/EventManager.h"
#include "items/Piece.h"
#include "items/states/ItemFlightStates.h"
#include "level/DovrasGiftHandler.h"
#include "level/LevelManagerComponent.h"
#include "level/tutorial/ITutorialState.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/engine/Transform.h"
#include "platform/skeleton/SkeletonComponent.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/Tween.h"
#include "presentation/effects/ParticleSystemGroup.h"
#include "progress/records/Progress.h"
#include "progress/records/ProgressSnapshot.h"
#include "progress/records/ProgressUtilities.h"
#include "tools/Tool.h"

namespace glimvale {

using Constants::ItemType;

// Without a board or a progress record the level counts as 0.
int LevelManagerComponent::PlayerLevel() const {
    const glimvale::Progress* progress = _board ? _board->Progress() : nullptr;
    return progress ? progress->PlayerLevel() : 0;
}

// Replaces the earlier choice, and a null dictionary leaves none. Kinds present but not selected
// are dropped: bomb true and spinner false give a list of bomb alone.
void LevelManagerComponent::BoostersUsedEventHandler(const BoostersUsedEventArgs& args) {
    _boostersUsed.clear();
    if (!args.boosterDict)
        return;
    for (const auto& [kind, selected] : *args.boosterDict)
        if (selected)
            _boostersUsed.push_back(kind);
}

// Replaces the list, a null one emptying it. CheckBoostersAndGiftsRoutine clears and refills the
// same list from the progression whenever it gets past its tutorial wait.
void LevelManagerComponent::GiftActivatedEventHandler(const GiftActivatedArgs& args) {
    _gifts = args.toolList ? *args.toolList : std::vector<ItemType>{};
}

// The stored coroutine is the guard: while it is set, further calls are dropped along with their
// onMoveSpent. The routine empties it on both of its ways out, so that a later move can check
// again.
void LevelManagerComponent::SafeStartCheckGiftAndBoostersRoutine(bool onMoveSpent) {
    if (!_checkGiftAndBoosterRoutine)
        _checkGiftAndBoosterRoutine = StartCoroutine(CheckBoostersAndGiftsRoutine(onMoveSpent));
}

engine::Routine LevelManagerComponent::CheckBoostersAndGiftsRoutine(bool onMoveSpent) {
    // A tutorial of the scene holding the board goes first; without one nothing waits.
    if (ITutorialState::In(gameObject().scene()))
        co_await engine::WaitWhile{[this] {
            // Looked up afresh at each poll, so a tutorial that goes away during the wait releases
            // it as one that turns inactive does.
            const ITutorialState* holding = ITutorialState::In(gameObject().scene());
            return holding && holding->IsTutorialActive();
        }};

    // The check can run more than once in a level, so the gifts of an earlier run must not add to
    // this one's.
    _gifts.clear();
    _activeGiftType = Constants::DovrasGiftType::None;
    const int wins = _progressSnapshot ? _progressSnapshot->ConsecutiveDovrasWinsCount() : 0;
    const int playerLevel = PlayerLevel();
    // Every active step adds its tool, but only the last one names the chest. If the rocket, bomb
    // and spinner steps are all active, three tools come out of the spinner step's chest.
    for (const Constants::DovrasGift& step : Constants::DovrasGiftProgression)
        if (step.IsActive(wins, playerLevel)) {
            _gifts.push_back(step.GiftToolType());
            _activeGiftType = step.GiftChestType();
        }
    // Nothing to place: the check is complete and touch was never shut.
    if (_boostersUsed.empty() && _gifts.empty()) {
        _boosterAndGiftCheckCompleted = true;
        _checkGiftAndBoosterRoutine = engine::Coroutine();
        co_return;
    }

    // From here on there is no early return, so this is matched by the EnableTouch at the end,
    // also when nothing is placed.
    EventManager::DisableTouch();
    const int needed = static_cast<int>(_boostersUsed.size() + _gifts.size());
    // A move's falls begin only after it is spent: the count waits for the board they leave.
    if (onMoveSpent && BoardIsInStillState())
        co_await engine::WaitWhile{[this] { return BoardIsInStillState(); }};
    co_await engine::WaitUntil{[this] { return BoardIsInStillState(); }};

    const glimvale::TileMatrix* grid = _board ? _board->TileMatrix() : nullptr;
    // All or nothing: two boosters and one gift need three pieces, and with two available none is
    // placed. The completed flag then stays false and the boosters stay listed for another check.
    if (grid && grid->GetAvailablePieceCount(needed) >= needed) {
        _boosterAndGiftCheckCompleted = true;
        engine::Routine placement = BoosterAndGiftPlacementRoutine();
        // The id has to be read before the routine is moved away; it is then the only hold on the
        // running placement.
        const engine::RoutineId placementId = placement.Id();
        StartMonitoredCoroutine(std::move(placement));
        co_await engine::WaitWhile{[this, placementId] { return IsRunning(placementId); }};
    }
    // Emptied before touch reopens, so that a check asked for from then on is not turned away.
    _checkGiftAndBoosterRoutine = engine::Coroutine();
    EventManager::EnableTouch();
}

engine::Routine LevelManagerComponent::BoosterAndGiftPlacementRoutine() {
    // Stays up until the last tool has landed, not merely until the last was created. The gift
    // tools go first, and the boosters then avoid the cells they took.
    _boosterAndGiftRoutineIsPlaying = true;
    _startToolCells.clear();
    if (_activeGiftType != Constants::DovrasGiftType::None) {
        co_await engine::WaitForSeconds{WaitBeforeGiftPlacementInSeconds};
        co_await DovrasGiftRoutine();
    }
    co_await engine::WaitForSeconds{WaitBetweenGiftAndBoosterPlacementInSeconds};

    // Only what landed is spent: a booster that found no piece or no tool stays the player's.
    std::vector<ItemType> placed;
    placed.reserve(_boostersUsed.size());
    // Walks a copy, because other code runs during the waits and BoostersUsedEventHandler may
    // rewrite the member meanwhile.
    for (const ItemType kind : std::vector<ItemType>(_boostersUsed)) {
        if (BoosterSpawnToolAtRandom(kind))
            placed.push_back(kind);
        co_await engine::WaitForSeconds{WaitBetweenGiftAndBoosterCreationInSeconds};
    }
    for (const ItemType kind : placed) {
        // Looked up again, since the list may have changed during the waits. One entry goes for
        // each tool placed, so a kind listed twice and placed once stays listed once.
        if (auto used = std::find(_boostersUsed.begin(), _boostersUsed.end(), kind);
            used != _boostersUsed.end())
            _boostersUsed.erase(used);
        if (_progressUtilities)
            _progressUtilities->RemoveBoosterFromPlayer(kind);
    }

    // The count covers gift tools and boosters together. Each creation raises it and each landing
    // routine lowers it, so a tool without a landing routine would hold the placement here.
    co_await engine::WaitUntil{[this] { return _toolCreatedForGiftOrBoosterCount <= 0; }};
    _startToolCells.clear();
    _boosterAndGiftRoutineIsPlaying = false;
}

engine::Routine LevelManagerComponent::DovrasGiftRoutine() {
    const glimvale::TileMatrix* grid = _board ? _board->TileMatrix() : nullptr;
    const float width = grid ? static_cast<float>(grid->Width()) : 0.0f;
    const float height = grid ? static_cast<float>(grid->Height()) : 0.0f;
    // Tile centres lie on whole numbers, hence the half taken off. On a 5 by 5 board the centre is
    // 2, the chest enters from x = -3 at y = 0 and leaves towards x = 7.
    const float centre = width * 0.5f - 0.5f;
    const engine::Vector3 entry(centre - width, height * 0.5f - 2.5f, 0.0f);

    DovrasGiftHandler* chest = nullptr;
    if (const engine::GameObject* prefab = dovrasGiftHandler.Get())
        // Under the board, so that it and its listeners go with the level.
        chest = engine::Instantiate(*prefab, entry, engine::Quaternion::identity(), &transform())
                    .GetComponent<DovrasGiftHandler>();
    if (!chest) {
        // No chest to show: the tools rise from where it would open.
        int index = 0;
        for (const ItemType kind : std::vector<ItemType>(_gifts)) {
            // The index counts from 0 and is announced before its tool is created, in the same
            // order as with a chest.
            EventManager::DovrasGiftItemCreated(index++);
            GiftCreateToolAtRandom(kind, engine::Vector3(centre, entry.y, 0.0f));
            co_await engine::WaitForSeconds{WaitBetweenGiftAndBoosterCreationInSeconds};
        }
        _gifts.clear();
        co_return;
    }

    engine::GameObject& chestObject = chest->gameObject();
    chestObject.SetActive(true);
    chest->Configure(_activeGiftType);
    EventManager::DovrasGiftChestStartedEnteringBoard();

    // An earlier chest leaves both flags true; without the reset, the waits below would pass at
    // once.
    _chestOpened = _chestLeaving = false;
    // With no animation to send the events, the other branch sets both flags, so that neither wait
    // can hang.
    if (engine::GameObject* parent = chest->activeSkeletonAnimationParent.Get())
        for (skeleton::SkeletonComponent* animation :
             parent->GetComponentsInChildren<skeleton::SkeletonComponent>()) {
            // The listener is attached before the animation starts, so that no event is missed.
            // With several skeletons, the first to send an event raises the flag and repeats
            // change nothing.
            animation->animationState().OnEvent(
                [this](skeleton::TrackEntry&, const skeleton::EventData& event) {
                    if (event.name == DovrasGiftAnimationChestOpenedEventName)
                        _chestOpened = true;
                    else if (event.name == DovrasGiftToolCreationFinishedEventName)
                        _chestLeaving = true;
                });
            animation->animationState().SetAnimation(0, DovrasGiftAnimationName, false);
        }
    else
        _chestOpened = _chestLeaving = true;

    co_await tween::MoveX(chestObject.transform(), centre, DovrasGiftAnimationEntryDurationInSeconds)
        .SetEase(tween::Ease::InOutSine);
    // The opening event may come while the chest is still sliding in. The flag remembers it, and
    // the wait then ends at once.
    co_await engine::WaitUntil{[this] { return _chestOpened; }};

    int index = 0;
    for (const ItemType kind : std::vector<ItemType>(_gifts)) {
        EventManager::DovrasGiftItemCreated(index++);
        // Tools start from where the chest stands now, which is why they wait for the slide to
        // end.
        GiftCreateToolAtRandom(kind, chestObject.transform().position());
        co_await engine::WaitForSeconds{WaitBetweenGiftAndBoosterCreationInSeconds};
    }
    if (ParticleSystemGroup* particles = chest->particles.Get())
        particles->Play(true);

    co_await engine::WaitUntil{[this] { return _chestLeaving; }};
    EventManager::DovrasGiftChestStartedExitingBoard();
    co_await tween::MoveX(chestObject.transform(), centre + width, DovrasGiftAnimationExitDurationInSeconds);
    // Destroyed only after the exit slide, which moves this object's transform.
    engine::Destroy(chestObject);
    _gifts.clear();
}

Tool* LevelManagerComponent::CreateRelevantTool(ItemType toolType) {
    // A spinner is upgraded only if the mega spinner is unlocked and active, either by the live
    // progress or by the snapshot. Other kinds pass unchanged.
    if (toolType == ItemType::Spinner && _progressUtilities &&
        _progressUtilities->IsMegaSpinnerUnLock() &&
        (_progressUtilities->IsMegaSpinnerActive() ||
         (_progressSnapshot && _progressSnapshot->IsMegaSpinnerActive())))
        toolType = ItemType::MegaSpinner;
    Item* item = ItemHandlerComponent::RequireOf(*this).CreateItem(toolType);
    auto* tool = engine::ComponentAs<Tool>(item);
    // An item that is no tool is destroyed here, since the caller gets null and could not remove
    // it.
    if (item && !tool)
        engine::Destroy(item->gameObject());
    return tool;
}

// Returns null if there is no grid, no free piece tile or no tool. Every failure comes before the
// piece or the cell list is touched, so the board stays as it was.
Tool* LevelManagerComponent::ReplaceRandomPieceWithTool(ItemType toolType) {
    const glimvale::TileMatrix* grid = _board ? _board->TileMatrix() : nullptr;
    if (!grid)
        return nullptr;
    // Two start tools never share a cell, whatever the first has made of it meanwhile.
    std::vector<Tile*> tiles = grid->GetAvailablePieceTiles();
    std::erase_if(tiles, [this](const Tile* tile) {
        return std::find(_startToolCells.begin(), _startToolCells.end(),
                         engine::Vector2Int(tile->xIndex, tile->yIndex)) != _startToolCells.end();
    });
    if (tiles.empty())
        return nullptr;
    // Relies on Range leaving out its upper end: three tiles must give 0, 1 or 2.
    Tile& tile = *tiles[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(tiles.size())))];
    auto* piece = tile.GetTopDown<Piece>();
    if (!piece)
        return nullptr;
    Tool* tool = CreateRelevantTool(toolType);
    if (!tool)
        return nullptr;
    // The fall is stopped while the piece still holds the tile, before the tool is placed there.
    piece->InterruptAndDisableFall();
    _startToolCells.emplace_back(tile.xIndex, tile.yIndex);
    ItemHandlerComponent::RequireOf(*this).PlaceItemToTile(*tool, tile.xIndex, tile.yIndex);
    // One tile is one unit, so the cell's indices are the landing point: cell (3, 1) gives (3, 1,
    // 0).
    tool->FlyTarget = engine::Vector3(static_cast<float>(tile.xIndex), static_cast<float>(tile.yIndex), 0.0f);
    return tool;
}

bool LevelManagerComponent::BoosterSpawnToolAtRandom(ItemType toolType) {
    Tool* tool = ReplaceRandomPieceWithTool(toolType);
    if (!tool)
        return false;
    // Raised before the landing routine starts, so that the count cannot be lowered first.
    ++_toolCreatedForGiftOrBoosterCount;
    // Starts at the end scale times the modifier; BoosterLandingRoutine brings it to the end scale
    // in place of a flight across the board.
    tool->transform().SetLocalScale(engine::Vector3::one() * (BoosterSpawnEndScale * BoosterSpawnInitialScaleModifier));
    tool->triggerItemFlyRoutine = false;
    tool->ChangeState<StateItemFlyingToBoard>();
    StartCoroutine(BoosterLandingRoutine(tool));
    return true;
}

bool LevelManagerComponent::GiftCreateToolAtRandom(ItemType toolType, engine::Vector3 startPosition) {
    Tool* tool = ReplaceRandomPieceWithTool(toolType);
    if (!tool)
        return false;
    ++_toolCreatedForGiftOrBoosterCount;
    // Moves the tool back to the chest after it was placed on its tile. The flying state then
    // carries it to the FlyTarget set by ReplaceRandomPieceWithTool.
    tool->SetItemPosition(startPosition);
    tool->ChangeState<StateItemFlyingToBoard>();
    StartCoroutine(GiftToolLandingRoutine(tool));
    return true;
}

// Each landing lowers the count once, whatever became of its tool meanwhile.
engine::Routine LevelManagerComponent::BoosterLandingRoutine(engine::Ref<Tool> tool) {
    // A tool already gone skips the tween and goes straight to the count.
    if (Tool* shrinking = tool.Get())
        co_await tween::Scale(shrinking->transform(), BoosterSpawnEndScale, BoosterSpawnScaleDuration)
            .SetEase(tween::Ease::Linear);
    --_toolCreatedForGiftOrBoosterCount;
}

engine::Routine LevelManagerComponent::GiftToolLandingRoutine(engine::Ref<Tool> tool) {
    // Ends when the tool has stopped moving, was switched off or no longer exists. The reference
    // is polled anew each time, so a tool destroyed in flight cannot block the placement.
    co_await engine::WaitWhile{[&tool] {
        const Tool* flying = tool.Get();
        return flying && flying->gameObject().activeInHierarchy() && flying->Moving();
    }};
    --_toolCreatedForGiftOrBoosterCount;
}

}  // namespace glimvale
