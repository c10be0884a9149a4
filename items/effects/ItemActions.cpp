/*
 * Holds the extra things an item does when it is hit or broken: placing new items on random tiles,
 * spreading a kind around itself, sending items to the task panel, and shrinking a container tile
 * by tile. Each action is a coroutine started through Invoke, and the work reaches the rest of the
 * game through EventManager, the item handler and item states. The task action also listens for
 * the end of its task and can then break its item. The shrink action keeps the most state: hits
 * queue by turn number, and its look is worked out from a noted template look, which has to be
 * recorded before anything is stretched.
 */
#include "items/effects/ItemActions.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "board/BoardChecker.h"
#include "board/ItemHandlerComponent.h"
#include "board/Tile.h"
#include "core/events/EventManager.h"
#include "items/Item.h"
#include "items/blockers/ContainerBlocker.h"
#include "items/states/BasicItemStates.h"
#include "items/states/ItemFlightStates.h"
#include "level/LevelManagerComponent.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Collider2D.h"
#include "platform/presentation/SpriteRenderer.h"
#include "platform/skeleton/SkeletonComponent.h"

namespace glimvale {

// The default does nothing and finishes without waiting a frame.
engine::Routine SpecialBreakAction::Invoke(Item&) {
    co_return;
}

engine::Routine SpecialDamageAction::Invoke() {
    co_await engine::NextFrame{};
}

// --- Place on break ---------------------------------------------------------------------------

std::vector<Tile*> PlaceOnBreakAction::GatherCandidateTiles() const {
    // Sources are tried in order of preference, and a later one is added only while the list is
    // shorter than count. A source is added whole, so the list can be longer than count and Invoke
    // draws from all of it alike: with count 3, two piece tiles and ten empty ones make twelve
    // candidates.
    std::vector<Tile*> candidates;
    // A tile stands once in the list, and only while nothing is bound to land on it.
    const auto add = [&candidates](const std::vector<Tile*>& tiles) {
        for (Tile* tile : tiles)
            if (tile && tile->IsInsideBorder() && !tile->IsReservedAsFlyTarget() &&
                std::find(candidates.begin(), candidates.end(), tile) == candidates.end())
                candidates.push_back(tile);
    };
    const auto enough = [this, &candidates] { return static_cast<int>(candidates.size()) >= count; };

    BoardChecker& checker = BoardChecker::RequireOf(*this);
    add(placeOnTopHalf ? checker.GetAvailablePieceTilesOnTopHalf()
                       : checker.GetAvailablePieceTiles());
    if (!enough() && placeOnTopHalf)
        add(checker.GetAvailablePieceTilesOnBottomHalf());
    if (enough())
        return candidates;
    // The placed kind's layer, from its template in the library the breaking item was made with.
    const Constants::ItemOrder layer = [this] {
        const Item* own = GetComponent<Item>();
        const IPrefabLibrary* library = own ? own->PrefabLibrary() : nullptr;
        const engine::GameObject* prefab =
            library ? library->GetPrefabFromItemType(placedItemType, 0) : nullptr;
        const Item* placed = prefab ? prefab->GetComponent<Item>() : nullptr;
        // Without a library, a template or an Item on that template, the Mid layer is assumed.
        return placed ? placed->itemOrder : Constants::ItemOrder::Mid;
    }();
    add(checker.GetAvailableTilesWithNoItems(layer));
    if (!enough())
        add(checker.GetLockedTilesWithNoItems(layer));
    return candidates;
}

// Draws up to count different tiles, then makes one item for each at the breaking item's place and
// sends it flying there. With fewer candidates than count, fewer items are made.
engine::Routine PlaceOnBreakAction::Invoke(Item&) {
    std::vector<Tile*> candidates = GatherCandidateTiles();
    std::vector<engine::Vector2Int> chosen;
    engine::RandomGenerator random;
    while (static_cast<int>(chosen.size()) < count && !candidates.empty()) {
        const auto pick = static_cast<std::size_t>(random.Next(static_cast<int>(candidates.size())));
        chosen.emplace_back(candidates[pick]->xIndex, candidates[pick]->yIndex);
        // A drawn tile leaves the list, so no two items of this call get the same target.
        candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(pick));
    }

    const engine::Vector3 from = transform().position();
    for (const engine::Vector2Int& cell : chosen) {
        // The index runs on from one call to the next, so successive items take successive
        // variants.
        const int variant = multiplePrefabItem ? _currentIndex++ : 0;
        Item* item = ItemHandlerComponent::RequireOf(*this).CreateItem(
            placedItemType, ItemActivation::Active,
            {.maker = ItemMaker::Player, .variant = variant});
        if (!item)
            break;  // a kind without a template: nothing of it can be placed
        item->SetItemPosition(from);
        // Tile indices serve directly as world coordinates: cell (3, 5) is the point (3, 5, 0).
        item->FlyTarget = engine::Vector3(static_cast<float>(cell.x), static_cast<float>(cell.y),
                                          0.0f);
        item->PlaceItem(cell.x, cell.y);
        item->ChangeState<StateItemFlyingToBoard>();
        if (incrementTask)
            EventManager::TaskItemCreated(placedItemType, 1);
    }
    co_await engine::NextFrame{};
}

// --- Spread on break --------------------------------------------------------------------------

engine::Routine SpreadOnBreakAction::Invoke(Item& parent) {
    BoardChecker& checker = BoardChecker::RequireOf(*this);
    // Both ends are included, and so is the parent's own cell: with all four offsets at 1, a
    // parent at (4, 4) covers x 3 to 5 and y 3 to 5, nine cells. Bounds are checked first, so the
    // border is asked about only for cells that are on the board.
    for (int x = parent.xIndex - leftOffset; x <= parent.xIndex + rightOffset; ++x)
        for (int y = parent.yIndex - bottomOffset; y <= parent.yIndex + topOffset; ++y)
            if (checker.IsWithinBounds(x, y) && checker.IsInsideBorder(x, y))
                EventManager::CreateItem(spreadingItemType, x, y, true, nullptr, 0);
    co_return;
}

// --- Task fly ---------------------------------------------------------------------------------

void TaskFlyAction::Awake() {
    _item = GetComponent<Item>();
}

// A new use forgets that the task was completed before. The subscription is paired with the one
// removed in OnDisable, so a disabled action hears nothing.
void TaskFlyAction::OnEnable() {
    _taskComplete = false;
    EventManager::OnTaskFlyActionCompleted.Subscribe(
        this, &TaskFlyAction::TaskFlyActionCompletedEventHandler);
}

void TaskFlyAction::OnDisable() {
    EventManager::OnTaskFlyActionCompleted.Unsubscribe(
        this, &TaskFlyAction::TaskFlyActionCompletedEventHandler);
}

// Once the completion event has been heard the task counts as closed, whatever the level's counts
// say. No level, no entry for the kind, or a count of zero also mean closed.
bool TaskFlyAction::TaskIsOpen() const {
    if (_taskComplete)
        return false;
    const LevelManagerComponent* level = LevelManagerComponent::In(gameObject().scene());
    if (!level)
        return false;
    const auto& remaining = level->RemainingGenerationTask();
    const auto task = remaining.find(taskType);
    return task != remaining.end() && task->second != 0;
}

engine::Routine TaskFlyAction::Invoke() {
    if (!TaskIsOpen())
        co_return;
    // Taken before the wait, so the sent item starts from where this one stood when it was hit.
    const engine::Vector3 position = transform().position();
    co_await engine::WaitForSeconds{waitBeforeCreationItemInSeconds};
    // The hits just before the last item of the task was made send nothing more.
    if (!TaskIsOpen())
        co_return;
    Item* sent = ItemHandlerComponent::RequireOf(*this).CreateItem(taskType, ItemActivation::Active,
                                                                   {.maker = ItemMaker::Player});
    if (!sent)
        co_return;
    sent->SetItemPosition(position);
    sent->ChangeState<StateItemFlyingToTaskPanel>();
}

void TaskFlyAction::TaskFlyActionCompletedEventHandler(const TaskFlyActionCompletedEventArgs& args) {
    // The event is raised for other kinds of task as well; only this action's own kind counts.
    if (args.ItemType != taskType)
        return;
    // Set even when the item is not to be destroyed, since it also stops hits still waiting in
    // Invoke from sending more.
    _taskComplete = true;
    // On the item: the board stays busy until it has broken.
    if (Item* item = _item.Get(); item && destroyOnTaskComplete)
        item->StartMonitoredCoroutine(TaskCountReachedRoutine());
}

engine::Routine TaskFlyAction::TaskCountReachedRoutine() {
    // With offset 0.5 and a wait of 0.4, the break comes between 0.5 and 0.9 seconds later. Each
    // item draws its own delay, so items that heard the same event tend to break at different
    // moments.
    co_await engine::WaitForSeconds{offset +
                                    engine::Random::Range(0.0f, waitBeforeCreationItemInSeconds)};
    if (Item* item = _item.Get())
        item->Break();
    StopAllCoroutines();
}

// --- Shrink -----------------------------------------------------------------------------------

namespace {
// Zero counts as positive, which gives a container a thickness of 1 across its direction.
int SignOf(int value) {
    return value < 0 ? -1 : 1;
}
// Here f is a share of the way and not a distance: 0 gives from, 1 gives to. It is not clamped.
engine::Vector3 MoveTowards(const engine::Vector3& from, const engine::Vector3& to, float f) {
    return from + (to - from) * f;
}
}  // namespace

void ShrinkAction::Awake() {
    _boxCollider2D = GetComponent<engine::BoxCollider2D>();
    _skeletonAnimation = GetComponentInChildren<skeleton::SkeletonAnimation>(true);
}

void ShrinkAction::RemapReferences(const engine::ObjectRemap& remap) {
    remap.Remap(activationParticles);
    remap.Remap(lastHealthParticles);
    remap.Remap(shrinkStartSpriteRenderer);
    remap.Remap(shrinkMiddleSpriteRenderer);
    remap.Remap(shrinkEndSpriteRenderer);
}

ContainerBlocker* ShrinkAction::Container() const {
    return GetComponent<ContainerBlocker>();
}

// Records the unstretched look once and keeps it. It has to run before the first stretch, or the
// stretched look would be taken for the template, and after Awake, which finds the collider.
void ShrinkAction::NoteTemplateLook() {
    if (_templateLook)
        return;
    Look look;
    if (const engine::SpriteRenderer* start = shrinkStartSpriteRenderer.Get())
        look.start = start->transform().localPosition();
    if (const engine::SpriteRenderer* middle = shrinkMiddleSpriteRenderer.Get()) {
        look.middle = middle->transform().localPosition();
        look.middleSize = middle->size();
    }
    if (const engine::SpriteRenderer* end = shrinkEndSpriteRenderer.Get())
        look.end = end->transform().localPosition();
    if (const engine::BoxCollider2D* collider = _boxCollider2D.Get()) {
        look.colliderSize = collider->size();
        look.colliderOffset = collider->offset();
    }
    _templateLook = look;
}

// Both turn counters go back to zero together: a hit waits until its turn number equals the number
// served, so counters that differed here would leave the next hit waiting.
void ShrinkAction::ResetToTemplateLook() {
    _invokeCount = 0;
    _shrinkInProgress = false;
    _loopPlaying = false;
    _turnsTaken = 0;
    _turnServed = 0;
    RestoreTemplateLook();
}

void ShrinkAction::RestoreTemplateLook() {
    if (!_templateLook)
        return;
    const Look& look = *_templateLook;
    if (engine::SpriteRenderer* start = shrinkStartSpriteRenderer.Get())
        start->transform().SetLocalPosition(look.start);
    if (engine::SpriteRenderer* middle = shrinkMiddleSpriteRenderer.Get()) {
        middle->transform().SetLocalPosition(look.middle);
        middle->SetSize(look.middleSize);
    }
    if (engine::SpriteRenderer* end = shrinkEndSpriteRenderer.Get())
        end->transform().SetLocalPosition(look.end);
    if (engine::BoxCollider2D* collider = _boxCollider2D.Get()) {
        collider->SetSize(look.colliderSize);
        collider->SetOffset(look.colliderOffset);
    }
}

// Lays the container out for its present health. It starts from the template look each time, so
// calling it again does not add a second stretch.
void ShrinkAction::SetItemProperties() {
    ContainerBlocker* container = Container();
    if (!container)
        return;
    NoteTemplateLook();
    RestoreTemplateLook();
    const Look& look = *_templateLook;
    const int total = container->GetTotalHealth();
    const float health = static_cast<float>(container->health);
    // The sign carries the direction: a total of 3 with direction (-1, 0) gives width -1 - 3 = -4
    // and height 1. Width and height use the total health, while the look below uses the health
    // that is left.
    container->width = SignOf(directionX) + total * directionX;
    container->height = SignOf(directionY) + total * directionY;

    const engine::Vector3 stretch(health * static_cast<float>(directionX),
                                  health * static_cast<float>(directionY), 0.0f);
    for (engine::SpriteRenderer* renderer :
         {shrinkStartSpriteRenderer.Get(), shrinkMiddleSpriteRenderer.Get(),
          shrinkEndSpriteRenderer.Get()})
        if (renderer)
            renderer->SetEnabled(true);
    if (engine::SpriteRenderer* end = shrinkEndSpriteRenderer.Get())
        end->transform().SetLocalPosition(look.end + stretch);
    if (engine::SpriteRenderer* middle = shrinkMiddleSpriteRenderer.Get()) {
        middle->transform().SetLocalPosition(look.middle + stretch);
        middle->SetDrawMode(engine::SpriteDrawMode::Tiled);
        // The length is the sprite's own x in both directions, so the y size stays as it was.
        middle->SetSize(look.middleSize + engine::Vector2(health, 0.0f));
    }
    if (engine::BoxCollider2D* collider = _boxCollider2D.Get()) {
        // Size grows by the absolute direction and the offset by half the signed one, so the edge
        // at the start stays put. Health 3 to the right adds 3 to the width and 1.5 to the offset;
        // to the left it adds 3 and -1.5.
        collider->SetSize(look.colliderSize +
                          engine::Vector2(health * static_cast<float>(std::abs(directionX)),
                                          health * static_cast<float>(std::abs(directionY))));
        collider->SetOffset(look.colliderOffset +
                            engine::Vector2(health * static_cast<float>(directionX) / 2.0f,
                                            health * static_cast<float>(directionY) / 2.0f));
    }
}

// Does nothing while the loop is already playing, so queued hits share one loop and do not start
// it over.
void ShrinkAction::StartSkeletonLoop() {
    skeleton::SkeletonAnimation* skeleton = _skeletonAnimation.Get();
    if (!skeleton || _loopPlaying)
        return;
    skeleton->animationState().SetAnimation(0, "loopStart", false);
    skeleton->animationState().AddAnimation(0, "loopMiddle", true, 0.0f);
    _loopPlaying = true;
}

// Called once for each hit that was counted in. Only the last one out ends the loop.
void ShrinkAction::EndInvoke() {
    if (--_invokeCount > 0 || !_loopPlaying)
        return;
    _loopPlaying = false;
    if (skeleton::SkeletonAnimation* skeleton = _skeletonAnimation.Get())
        if (skeleton::TrackEntryRef current = skeleton->animationState().GetCurrent(0)) {
            // The clip on the track stops looping and loopEnd is queued behind it, so the end does
            // not cut in halfway through.
            current->SetLoop(false);
            skeleton->animationState().AddAnimation(0, "loopEnd", false, 0.0f);
        }
}

// Takes one health and one tile from the container per call. A call that has taken a turn must
// raise the served counter and call EndInvoke on each way out; otherwise later hits wait forever
// and the loop keeps playing.
engine::Routine ShrinkAction::Invoke() {
    ContainerBlocker* container = Container();
    // Already given back whole: a hit that arrives after the last shrink has nothing to take.
    if (!container || container->health <= 0)
        co_return;
    // Queued hits count from the start, so the loop runs until the last of them has finished.
    ++_invokeCount;
    StartSkeletonLoop();
    // Hits shrink in the order they came, one at a time, however many wake in one frame.
    const int turn = _turnsTaken++;
    co_await engine::WaitUntil{[this, turn] { return _turnServed == turn; }};
    // Checked again because earlier turns may have used up the health during the wait. With health
    // 1 and two queued hits, the second finds 0 here and only passes the turn on.
    if (container->health <= 0) {
        ++_turnServed;
        EndInvoke();
        co_return;
    }

    _shrinkInProgress = true;
    EventManager::ShrinkActionStarted(container);
    if (container->health == 1)
        if (IParticleSystemGroup* particles = lastHealthParticles.Get())
            particles->Play(false);
    if (IParticleSystemGroup* particles = activationParticles.Get())
        particles->Play(false);

    const std::vector<engine::Vector2Int>& covered = container->GetIndices();
    // Copied by value, because the routine waits over several frames and the covered tiles change
    // before it ends. A container with no listed tiles uses its own cell.
    const engine::Vector2Int lastTile = covered.empty()
                                            ? engine::Vector2Int(container->xIndex, container->yIndex)
                                            : covered.back();
    engine::SpriteRenderer* start = shrinkStartSpriteRenderer.Get();
    engine::SpriteRenderer* middle = shrinkMiddleSpriteRenderer.Get();
    engine::SpriteRenderer* end = shrinkEndSpriteRenderer.Get();
    // The animation works from these starting values on every frame, so rounding and uneven frame
    // times do not add up.
    const engine::Vector3 startFrom = start ? start->transform().localPosition() : engine::Vector3();
    const engine::Vector3 middleFrom = middle ? middle->transform().localPosition() : engine::Vector3();
    const engine::Vector3 endFrom = end ? end->transform().localPosition() : engine::Vector3();
    const engine::Vector2 middleSize = middle ? middle->size() : engine::Vector2();

    // Health and collider change at once, before the sprites move, so during the animation they
    // already hold the result of this hit.
    --container->health;
    const bool last = container->health == 0;
    if (engine::BoxCollider2D* collider = _boxCollider2D.Get()) {
        // One tile comes off the far end: a size of 4 with offset 1.5 becomes 3 with offset 1 when
        // the direction is (1, 0), and the near edge stays at -0.5.
        collider->SetSize(collider->size() - engine::Vector2(static_cast<float>(std::abs(directionX)),
                                                             static_cast<float>(std::abs(directionY))));
        collider->SetOffset(collider->offset() -
                            engine::Vector2(static_cast<float>(directionX) / 2.0f,
                                            static_cast<float>(directionY) / 2.0f));
    }

    const engine::Vector3 step(static_cast<float>(directionX), static_cast<float>(directionY), 0.0f);
    const auto show = [&](float f) {
        if (end)
            end->transform().SetLocalPosition(MoveTowards(endFrom, endFrom - step, f));
        if (middle)
            middle->transform().SetLocalPosition(MoveTowards(middleFrom, middleFrom - step, f));
        // On the last shrink there is no length left to take, so the start slides along with the
        // other parts. Before that the start stands still and the middle gets shorter as it moves.
        if (last) {
            if (start)
                start->transform().SetLocalPosition(MoveTowards(startFrom, startFrom - step, f));
        } else if (middle) {
            middle->SetSize(engine::Vector2(middleSize.x - f, middleSize.y));
        }
    };
    // The time is added after the routine resumes, so the first frame shows the parts unmoved and
    // each later one counts the frame just begun.
    for (float elapsed = 0.0f; elapsed < ShrinkTimeInSeconds; elapsed += engine::Time::deltaTime()) {
        show(std::clamp(elapsed / ShrinkTimeInSeconds, 0.0f, 1.0f));
        co_await engine::NextFrame{};
    }
    // The loop ends without showing the full step, so the exact end position is set here.
    show(1.0f);
    if (middle)
        middle->SetSize(engine::Vector2(middleSize.x - 1.0f, middleSize.y));

    // Raised while the container still covers the tile; only afterwards is the tile taken from it.
    EventManager::ContainerShrink(lastTile.x, lastTile.y, container);
    container->RemoveCoveredTile(lastTile);
    if (last) {
        for (engine::SpriteRenderer* renderer : {start, middle, end})
            if (renderer)
                renderer->SetEnabled(false);
        container->Break();
    }
    _shrinkInProgress = false;
    // Raised after the break, so a hit still waiting finds the health at 0 and does not start
    // another shrink.
    ++_turnServed;
    EventManager::ShrinkActionFinished(container);
    EndInvoke();
}

}  // namespace glimvale
