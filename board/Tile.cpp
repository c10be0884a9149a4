/*
 * Holds the items of one board cell in three layers, fore, mid and back, with a queue of further
 * mid items waiting behind the mid slot. Attaching and removing change those layers, and the fall,
 * fill and task queries read them. A removal moves the queue up and, on a generation tile left
 * without mid items, starts a monitored routine that brings in the next one. Locks and a fall
 * reservation keep the cell from being filled. Set-up goes in order: coordinates first, then
 * ConfigureTile, which uses them and clears the border flag, then SetInsideBorder. Hub events
 * drive the shading and end the combo suggestion.
 */
#include "board/Tile.h"

#include <algorithm>
#include <stdexcept>
#include <tuple>

#include "board/FallMotion.h"
#include "board/GenerationComponent.h"
#include "board/IGenerationComponent.h"
#include "core/events/EventManager.h"
#include "core/events/HubHandlers.h"
#include "items/Item.h"
#include "items/Piece.h"
#include "items/blockers/Blocker.h"
#include "items/blockers/ContainerBlocker.h"
#include "items/states/BasicItemStates.h"
#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Format.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Collider2D.h"
#include "platform/presentation/SpriteRenderer.h"
#include "tools/Tool.h"

namespace glimvale {

// The one list behind both subscribing in Awake and unsubscribing in OnDestroy, so a handler added
// here is also taken off again.
auto Tile::HubHandlers() {
    return std::tuple{
        Handle(EventManager::OnLightenTile, &Tile::LightenTileEventHandler),
        Handle(EventManager::OnDarkenTile, &Tile::DarkenTileEventHandler),
        Handle(EventManager::OnTouchPieceStateStarted, &Tile::TouchPieceStartedEventHandler),
        Handle(EventManager::OnTouchToolStateStarted, &Tile::TouchToolStateStartedEventHandler)};
}

namespace {

using ItemTypeSet = std::set<Constants::ItemType>;

// An item counts by its own type or by the task type it reports. A log whose TaskType is LogTask
// counts when the set holds LogTask, even if the set lacks the log's own type.
bool CountsForTasks(const Item& item, const ItemTypeSet& pointForItems) {
    return pointForItems.contains(item.itemType) || pointForItems.contains(item.TaskType());
}

// Goes by the class of the component, whereas GetItemBlocker goes by the range of the item type.
bool IsBlocker(const Item& item) {
    return engine::ComponentAs<Blocker>(&item) != nullptr;
}

// What one hit on the item counts, without the whole-tile rules.
int HitPoints(const Item& item, const ItemTypeSet& pointForItems) {
    // Worth scales with the health left: a counted item of value 5 and health 2 gives 10. An
    // uncounted blocker gives the default value per point of health, and any other uncounted item
    // gives 0.
    if (CountsForTasks(item, pointForItems))
        return item.valuePoint * item.health;
    return IsBlocker(item) ? Tile::DefaultValuePointForBlocker * item.health : 0;
}

}  // namespace

// Keeps only the address, so the container has to live for as long as ConfigureGenerationTile may
// be called.
void Tile::InstallDependencies(di::Container& container) {
    _container = &container;
}

void Tile::RemapReferences(const engine::ObjectRemap& remap) {
    remap.Remap(tileBackground);
    remap.Remap(touchExtensionDown);
    remap.Remap(touchExtensionLeft);
    remap.Remap(touchExtensionRight);
    remap.Remap(touchExtensionUp);
    remap.Remap(comboIndicatorFx);
}

void Tile::Awake() {
    WorkMonitorableBehaviour::Awake();
    SubscribeAll(this, HubHandlers());
    // Remembers that the handlers are on the hub, so OnDestroy takes them off only when Awake put
    // them there.
    _subscribed = true;
}

void Tile::OnDestroy() {
    if (_subscribed) {
        _subscribed = false;
        UnsubscribeAll(this, HubHandlers());
    }
    // Outside the check above, so the shade animation is stopped whether or not the tile ever
    // subscribed.
    CellShade::StopAnimation(BackgroundSprite());
}

// --- Set-up ---------------------------------------------------------------------------------

void Tile::PlaceTile(int x, int y) {
    xIndex = x;
    yIndex = y;
}

// Puts the tile back to lying outside the border. Until SetInsideBorder follows, IsFillable is
// false and the task value is 0.
void Tile::ConfigureTile() {
    isAtTheBottom = false;
    _isInsideBorder = false;
    gameObject().SetName("Empty Tile (" + std::to_string(xIndex) + "," + std::to_string(yIndex) +
                         ")");
    // Gives a chequered board: (0,0) and (1,1) have even sums and are dark, (1,0) and (0,1) have
    // odd sums and are light.
    SetBackgroundSprite((xIndex + yIndex) % 2 == 0 ? darkBackground : lightBackground);
}

// Has to come after ConfigureTile, which would clear the flag and set the name back.
void Tile::SetInsideBorder() {
    _isInsideBorder = true;
    if (auto* background = tileBackground.Get())
        background->SetActive(true);
    gameObject().SetName(engine::Format("Tile ({0},{1})", xIndex, yIndex));
}

// Marks the tile as a source but makes no item yet. The routine is started from RemoveItem, once
// the mid layer and its queue are empty.
void Tile::ConfigureGenerationTile(
    const std::vector<TileAttribute>& attributeList,
    const std::vector<Constants::ItemType>& allGeneratedPieceTypesInLevel) {
    _isGenerationTile = true;
    // A component the object already carries is used as it is.
    _generationComponent = GetComponent<IGenerationComponent>();
    if (!_generationComponent && _container)
        _generationComponent = &_container->AddComponent<GenerationComponent>(gameObject());
    if (auto* generation = _generationComponent.Get())
        generation->Configure(attributeList, allGeneratedPieceTypesInLevel);
}

IGenerationComponent* Tile::GetGenerationComponent() const {
    return _generationComponent.Get();
}

// Looked up anew on each call; null when the tile has no background object or that object carries
// no renderer.
engine::SpriteRenderer* Tile::BackgroundSprite() const {
    auto* background = tileBackground.Get();
    return background ? background->GetComponentInChildren<engine::SpriteRenderer>(true) : nullptr;
}

void Tile::SetBackgroundSprite(const std::string& sprite) {
    if (auto* renderer = BackgroundSprite())
        renderer->SetSprite(sprite);
}

// --- Layers ---------------------------------------------------------------------------------

bool Tile::InMidgroundQueue(const Item& item) const {
    // Compares identity, not type. A queued reference whose item is gone yields null and so
    // matches nothing.
    return std::any_of(_midgroundList.begin(), _midgroundList.end(),
                       [&](const engine::Ref<Item>& queued) { return queued.Get() == &item; });
}

// The item's own itemOrder picks the layer. Fore and back simply replace what was referenced
// there, while mid keeps the first item and queues later ones.
void Tile::AttachItemToTile(Item& item) {
    switch (item.itemOrder) {
        case Constants::ItemOrder::Fore:
            _foregroundItem = &item;
            break;
        case Constants::ItemOrder::Mid:
            if (!_midgroundItem) {
                _midgroundItem = &item;
            } else if (_midgroundItem.Get() == &item || InMidgroundQueue(item)) {
                // A second entry would list the item twice among the fallable ones. The throw
                // comes before the event, so listeners hear nothing of a refused attach.
                throw std::logic_error("Trying to attach the same item more than once to the tile");
            } else {
                // Attaching A, B and C to an empty tile leaves A in the mid slot with B and C
                // waiting; removing A then moves B up.
                _midgroundList.emplace_back(&item);
            }
            break;
        case Constants::ItemOrder::Back:
            _backgroundItem = &item;
            break;
        default:
            throw std::out_of_range(
                engine::Format("Item order {0} of '{1}' is not a layer of tile ({2}, {3})",
                               static_cast<int>(item.itemOrder), item.name(), xIndex, yIndex));
    }
    // Raised last, so a listener that asks the tile already finds the item in its layer or in the
    // queue.
    EventManager::ItemAttachedToTile(&item, this);
}

// Null, or an item this tile does not hold, changes no layer, but the refill check and the
// pass-through animations below still run.
void Tile::RemoveItem(Item* item) {
    if (item) {
        if (_backgroundItem.Get() == item) {
            _backgroundItem.Reset();
        } else if (_midgroundItem.Get() == item) {
            _midgroundItem.Reset();
            // The oldest waiting item still alive moves up.
            while (!_midgroundItem && !_midgroundList.empty()) {
                // A dead entry copied into the slot leaves it empty, so the loop goes on. A queue
                // of a dead entry, B and C ends with B in the slot and C waiting.
                _midgroundItem = _midgroundList.front();
                _midgroundList.erase(_midgroundList.begin());
            }
        } else if (_foregroundItem.Get() == item) {
            _foregroundItem.Reset();
        }
        // Catches an item removed while still waiting, which none of the three slots above would
        // match.
        std::erase_if(_midgroundList,
                      [&](const engine::Ref<Item>& queued) { return queued.Get() == item; });
    }

    // Generation waits for the whole queue to be used up and for no tool to hold the cell. The
    // running check keeps a second removal from starting another routine, which could bring two
    // items into one cell.
    if (_isGenerationTile && !_midgroundItem && _midgroundList.empty() && !reservedByTool &&
        !GenerationRoutineIsRunning())
        _generationRoutine = StartMonitoredCoroutine(GenerationRoutine());

    // Something has just passed between these two layers, so whichever of them remain are told to
    // play their pass-through animation.
    for (Item* layer : {_backgroundItem.Get(), _foregroundItem.Get()})
        if (layer)
            layer->PlayAnimation(Item::AnimationType::PassThrough);
}

void Tile::RemoveItemOnTop() {
    // On an empty tile this passes null, which still lets a generation tile start its refill.
    RemoveItem(GetTopDown());
}

// Sets the precedence that GetTopDown, GetItemBlocker and the task value rely on. Empty layers
// stay in the array as null, and waiting mid items are not included.
std::array<Item*, 3> Tile::GetLayerItemsTopDown() const {
    return {_foregroundItem.Get(), _midgroundItem.Get(), _backgroundItem.Get()};
}

Item* Tile::GetTopDown() const {
    for (Item* item : GetLayerItemsTopDown())
        if (item)
            return item;
    return nullptr;
}

std::vector<Item*> Tile::GetAllItems() const {
    std::vector<Item*> items;
    for (Item* item : GetLayerItemsTopDown())
        if (item)
            items.push_back(item);
    return items;
}

// An item above does not hide a blocker: with a piece in mid and a blocker in back, the back one
// is returned.
Item* Tile::GetItemBlocker() const {
    for (Item* item : GetLayerItemsTopDown())
        if (item && Constants::IsInBlockerRange(item->itemType))
            return item;
    return nullptr;
}

bool Tile::HasItemType(Constants::ItemType itemType, Constants::ItemOrder itemOrder) const {
    const Item* item = GetItemAtOrder(itemOrder);
    return item && item->itemType == itemType;
}

// Asks about layers strictly above the given one. For back, waiting mid items count as well; for
// fore the answer is false, as nothing lies higher.
bool Tile::HasItemOnAHigherOrder(Constants::ItemOrder order) const {
    switch (order) {
        case Constants::ItemOrder::Mid:
            return HasForegroundItem();
        case Constants::ItemOrder::Back:
            return HasMidgroundItem() || !_midgroundList.empty() || HasForegroundItem();
        default:
            return false;
    }
}

bool Tile::HasMidgroundItem() const {
    return static_cast<bool>(_midgroundItem);
}

bool Tile::HasForegroundItem() const {
    return static_cast<bool>(_foregroundItem);
}

// Looks at the three slots and not at the waiting queue.
bool Tile::HasNoItems() const {
    return !_backgroundItem && !_midgroundItem && !_foregroundItem;
}

// --- Falling --------------------------------------------------------------------------------

bool Tile::HasFallableItem() const {
    // A fore item pins the mid item in place unless it is marked passThrough, whatever canFallDown
    // says.
    const Item* mid = _midgroundItem.Get();
    const Item* fore = _foregroundItem.Get();
    return mid && mid->canFallDown && (!fore || fore->passThrough);
}

bool Tile::HasDiagonalFallableItem() const {
    const Item* mid = _midgroundItem.Get();
    const Item* fore = _foregroundItem.Get();
    return mid && mid->canFallDiagonal && (!fore || fore->passThrough);
}

// True for a mid item that cannot fall of itself or is pinned by a fore item. A tile without a mid
// item is not blocking.
bool Tile::HasBlockingItem() const {
    return HasMidgroundItem() && !HasFallableItem();
}

Item* Tile::GetFallableItem() const {
    return HasFallableItem() ? _midgroundItem.Get() : nullptr;
}

std::vector<Item*> Tile::GetFallableItemList() const {
    std::vector<Item*> items;
    GetFallableItemList(items);
    return items;
}

// Empties the caller's vector first, so one can be reused between calls. The mid item decides for
// the whole queue: if it cannot fall, none are listed, and the waiting ones are added without a
// check of their own.
void Tile::GetFallableItemList(std::vector<Item*>& items) const {
    items.clear();
    if (!HasFallableItem())
        return;
    items.push_back(_midgroundItem.Get());
    for (const auto& queued : _midgroundList)
        if (Item* item = queued.Get())
            items.push_back(item);
}

// A tile can be filled while its mid item is still on the way out, which lets a column fall
// together. A resting mid item, a lock or a reservation each rule it out.
bool Tile::IsFillable() const {
    if (!_isInsideBorder || _isReservedAsFallDestination || IsLocked())
        return false;
    const Item* mid = _midgroundItem.Get();
    // A moving mid item held by a fore item stops here: nothing can follow it in.
    const Item* fore = _foregroundItem.Get();
    return !mid || (mid->Moving() && (!fore || fore->passThrough));
}

// --- Locks ----------------------------------------------------------------------------------

void Tile::LockTile() {
    // Locks nest: after two calls the tile stays locked until the second release.
    ++_lockCount;
}

void Tile::ReleaseLock() {
    if (_lockCount <= 0) {
        // The count is put back to zero before the throw, so it never goes negative and a later
        // lock still locks.
        _lockCount = 0;
        throw std::logic_error(
            engine::Format("Tile ({0}, {1}) was released more than it was locked", xIndex, yIndex));
    }
    // Only the last release is announced. From a count of 2 the first call is silent and the
    // second raises the event.
    if (--_lockCount == 0)
        EventManager::TileLockReleased(this);
}

// The lock itself keeps HasWorkInProgress true during the delay, so this routine needs no
// monitoring of its own. A count of zero or less adds no wait.
void Tile::ReleaseLockAfterFrameDelay(int frameCount) {
    StartCoroutine(ReleaseLockAfterFrameDelayRoutine(frameCount));
}

engine::Routine Tile::ReleaseLockAfterFrameDelayRoutine(int frameCount) {
    if (frameCount > 0)
        co_await engine::WaitFrames{frameCount};
    ReleaseLock();
}

bool Tile::HasWorkInProgress() const {
    return WorkMonitorableBehaviour::HasWorkInProgress() || IsLocked();
}

// --- Link effects ---------------------------------------------------------------------------

void Tile::LinkEffect() {
    if (Item* top = GetTopDown())
        top->LinkEffect();
}

void Tile::LinkNeighbourEffect(const std::vector<Constants::ItemColor>& linkColors) {
    if (Item* top = GetTopDown())
        top->LinkNeighbourEffect(linkColors);
}

// Goes straight to the back item, even when other layers cover it, unlike the two effects above.
void Tile::BelowLinkEffect() {
    if (Item* back = _backgroundItem.Get())
        back->BelowLinkEffect();
}

// --- Feedback -------------------------------------------------------------------------------

namespace {

// The flag follows the request even without a template shape, so a recover always matches.
void Extend(const engine::Ref<engine::Collider2D>& extension, bool& extended) {
    // The flag makes repeated calls harmless: a side already extended is left alone until Recover
    // clears it.
    if (extended)
        return;
    if (auto* collider = extension.Get())
        collider->SetEnabled(true);
    extended = true;
}

void Recover(const engine::Ref<engine::Collider2D>& extension, bool& extended) {
    if (!extended)
        return;
    if (auto* collider = extension.Get())
        collider->SetEnabled(false);
    extended = false;
}

// Only the topmost item is asked, so a tool lying under a fore item is not found. A null tile
// gives null.
Tool* TopTool(const Tile* tile) {
    return tile ? engine::ComponentAs<Tool>(tile->GetTopDown()) : nullptr;
}

// The effect's turn towards the neighbour, in degrees about the axis out of the screen; at
// rest the effect points at the cell above.
float ComboIndicatorAngle(const Tile& tile, const Tile& neighbour) {
    // The difference is this tile minus the neighbour. From (3,2), the neighbour (4,2) gives -1
    // and a turn of -90 to the right, and (3,1) gives a row difference of 1 and 180, pointing
    // down.
    switch (tile.xIndex - neighbour.xIndex) {
        case -1:
            return -90.0f;
        case 1:
            return 90.0f;
        case 0:
            return tile.yIndex - neighbour.yIndex == 1 ? 180.0f : 0.0f;
        default:
            return 0.0f;
    }
}

// The effect interface is cast across to the component that implements it to reach its transform.
// A null effect gives null.
engine::Transform* EffectTransform(IParticleSystemGroup* effect) {
    auto* component = dynamic_cast<engine::Component*>(effect);
    return component ? &component->transform() : nullptr;
}

// Turns on from the present rotation, so a turn by 90 is undone by a later turn by -90.
void TurnEffect(IParticleSystemGroup* effect, float degrees) {
    if (engine::Transform* turned = EffectTransform(effect))
        turned->SetLocalRotation(turned->localRotation() *
                                 engine::Quaternion::Euler(0.0f, 0.0f, degrees));
}

}  // namespace

void Tile::DarkenTileEventHandler(const EventArgsBase&) {
    _shade.Darken(BackgroundSprite());
}

void Tile::LightenTileEventHandler(const EventArgsBase&) {
    _shade.Lighten(BackgroundSprite());
}

// A neighbour more than one column or row away moves neither side's extension.
void Tile::ExpandCollider(int xItem, int yItem) {
    // Column and row are judged separately, so a diagonal neighbour extends two sides: from (3,2),
    // an item at (4,3) enables right and up. Sides stay extended until RecoverColliders.
    if (xItem - xIndex == 1)
        Extend(touchExtensionRight, _extendedRight);
    else if (xItem == xIndex - 1)
        Extend(touchExtensionLeft, _extendedLeft);
    if (yItem - yIndex == 1)
        Extend(touchExtensionUp, _extendedUp);
    else if (yItem - yIndex == -1)
        Extend(touchExtensionDown, _extendedDown);
}

void Tile::RecoverColliders() {
    Recover(touchExtensionRight, _extendedRight);
    Recover(touchExtensionLeft, _extendedLeft);
    Recover(touchExtensionUp, _extendedUp);
    Recover(touchExtensionDown, _extendedDown);
}

// Tells whether a touched collider is one of this tile's extensions. A side without a collider is
// null and cannot match.
bool Tile::IsExpandCollider(const engine::Collider2D& collider) const {
    for (const engine::Collider2D* extension :
         {touchExtensionDown.Get(), touchExtensionLeft.Get(), touchExtensionRight.Get(),
          touchExtensionUp.Get()})
        if (extension == &collider)
            return true;
    return false;
}

// The handle is the guard: while it is set, further requests are ignored, even for a different
// neighbour.
void Tile::PlayComboSuggestionEffects(Tile& neighboringTile) {
    if (!_comboSuggestionRoutine)
        _comboSuggestionRoutine = StartCoroutine(ComboSuggestionRoutine(&neighboringTile));
}

engine::Routine Tile::ComboSuggestionRoutine(engine::Ref<Tile> neighboringTile) {
    engine::Ref<Tool> tool = TopTool(this);
    engine::Ref<Tool> neighboringTool = TopTool(neighboringTile.Get());
    IParticleSystemGroup* effect = comboIndicatorFx.Get();
    // Ended early, the handle stays: the pair counts as shown until the next touch.
    if (!effect || !tool || tool->ComboSuggestionMovementIsActive() || !neighboringTool ||
        neighboringTool->ComboSuggestionMovementIsActive())
        co_return;

    // The neighbour's tool was found through its tile a moment ago, with no wait in between, so
    // the reference still leads to a tile here.
    const float angle = ComboIndicatorAngle(*this, *neighboringTile);
    TurnEffect(effect, angle);
    effect->Play(false);
    co_await engine::WaitForSeconds{WaitAfterPlayingComboSuggestionParticlesInSeconds};

    // Either tool may have gone during the wait, and the movement needs both, so the references
    // are asked again.
    if (tool && neighboringTool) {
        tool->StartComboSuggestionMovementSequence(neighboringTool->transform().position());
        neighboringTool->StartComboSuggestionMovementSequence(transform().position());
    }
    // An effect or tool that has disappeared counts as finished, so the wait cannot hang on it.
    // The two references live in the coroutine's frame, which outlasts the wait.
    co_await engine::WaitUntil{[this, &tool, &neighboringTool] {
        const IParticleSystemGroup* fx = comboIndicatorFx.Get();
        return (!fx || fx->AllParticlesComplete()) &&
               !(tool && tool->ComboSuggestionMovementIsActive()) &&
               !(neighboringTool && neighboringTool->ComboSuggestionMovementIsActive());
    }};
    // Takes back the earlier turn, so the next suggestion starts from rest, then clears the handle
    // so that one can be shown again.
    TurnEffect(comboIndicatorFx.Get(), -angle);
    _comboSuggestionRoutine = {};
}

void Tile::StopComboSuggestionEffects() {
    if (_comboSuggestionRoutine) {
        StopCoroutine(_comboSuggestionRoutine);
        _comboSuggestionRoutine = {};
        if (IParticleSystemGroup* effect = comboIndicatorFx.Get()) {
            effect->Stop(false, engine::ParticleSystemStopBehavior::StopEmittingAndClear);
            // Resets to no rotation rather than turning back, since the angle was known only to
            // the stopped routine. This holds too when the routine ended before turning anything.
            if (engine::Transform* turned = EffectTransform(effect))
                turned->SetLocalRotation(engine::Quaternion::identity());
        }
    }
    // Outside the handle check, because the neighbour in a pair started no routine but still has
    // to switch off its own tool's indicator.
    if (Tool* tool = TopTool(this))
        tool->SetIndicatorOff();
}

void Tile::TouchPieceStartedEventHandler(const EventArgsBase&) {
    StopComboSuggestionEffects();
}

void Tile::TouchToolStateStartedEventHandler(const EventArgsBase&) {
    StopComboSuggestionEffects();
}

// --- Generation -----------------------------------------------------------------------------

// A routine stopped from outside (the tile switched off) leaves its handle behind.
bool Tile::GenerationRoutineIsRunning() const {
    // The handle alone is not enough: a stale one would keep RemoveItem from ever starting
    // generation again.
    return _generationRoutine &&
           engine::Engine::Instance().Routines().IsRunning(_generationRoutine);
}

engine::Routine Tile::GenerationRoutine() {
    // Waits out locks and reservations, but also wakes when a mid item arrives, since otherwise
    // the routine would wait on a tile that is already filled.
    co_await engine::WaitUntil{[this] { return IsFillable() || HasMidgroundItem(); }};
    // An item that fell or flew in meanwhile fills the tile instead.
    if (!HasMidgroundItem()) {
        ReserveAsFallDestination();
        IGenerationComponent* generation = _generationComponent.Get();
        if (Item* item = generation ? generation->GetNextItem() : nullptr) {
            // The item is positioned one row up and then placed at this tile's indices: for tile
            // (3,8) it starts at (3,9) and falls one cell into the board.
            item->SetItemPosition(xIndex, yIndex + 1);
            item->PlaceItem(xIndex, yIndex);
            // Entering the board raises ItemEnteredBoard, on which the item handler attaches
            // the item here, so it is this tile's mid item before its fall starts.
            item->ChangeState<StateItemEnterBoard>();
            if (FallMotion* motion = item->fallMotion.Get()) {
                Tile* const path[] = {this};
                motion->Fall(path, this, 0.0f);
            }
        }
    }
    // Ending here ends the monitoring too, in this same step.
    _generationRoutine = {};
}

// --- Task value ----------------------------------------------------------------------------

int Tile::TilePointsForTask(const std::set<Constants::ItemType>& pointForItems,
                            const TaskValueMatrix& magicBallValuePointMatrix,
                            bool isUpdate) const {
    // Without isUpdate the result is what the whole tile is worth; with it, what the next single
    // hit is worth, judged from the value now in the matrix.
    if (!_isInsideBorder)
        return 0;
    // Fore, mid, back, the empty layers left out.
    std::array<Item*, 3> items{};
    int count = 0;
    for (Item* item : GetLayerItemsTopDown()) {
        if (!item)
            continue;
        // A curtain in any layer makes the whole tile worth nothing, whatever else lies there.
        if (Constants::CurtainItemTypes.Contains(item->itemType))
            return 0;
        // Packed without gaps, so index 0 is the topmost item and count - 1 the lowest; the update
        // branch relies on this to walk upwards.
        items[static_cast<std::size_t>(count++)] = item;
    }
    if (count == 0)
        return 0;

    if (!isUpdate) {
        // Adds up the layers, though some cases return 0 for the whole tile and drop what was
        // added so far. A counted piece of value 10 and health 1 over an uncounted blocker of
        // health 2 gives 10 plus twice the default blocker value.
        int total = 0;
        for (int i = 0; i < count; ++i) {
            const Item& item = *items[static_cast<std::size_t>(i)];
            if (CountsForTasks(item, pointForItems)) {
                if (const auto* container = engine::ComponentAs<ContainerBlocker>(&item)) {
                    // A log is worth its value once, at its anchor cell.
                    if (container->TaskType() == Constants::ItemType::LogTask &&
                        (container->xIndex != xIndex || container->yIndex != yIndex))
                        return 0;
                    // A container is valued by its total health, not by the plain health field
                    // used for other items.
                    total += container->valuePoint * container->GetTotalHealth();
                } else if (Constants::ItemsNotTakingDamageWhenOnTop.Contains(item.itemType) &&
                           !engine::ComponentAs<Piece>(GetTopDown())) {
                    // An item of this kind adds its value only when the topmost item of the tile
                    // is a piece; otherwise the tile counts for nothing.
                    return 0;
                } else {
                    total += item.valuePoint * item.health;
                }
            } else if (engine::ComponentAs<Piece>(&item)) {
                // Asked first: most tiles hold a piece, and a piece is no blocker.
                const auto curtain = Constants::PieceType2CurtainType.TryGet(item.itemType);
                // A piece that is not counted itself still earns a flat value, regardless of
                // health, when the curtain type matched to it is wanted.
                if (curtain && pointForItems.contains(*curtain))
                    total += CurtainBlockerValuePoint;
            } else if (IsBlocker(item)) {
                total += DefaultValuePointForBlocker * item.health;
            }
        }
        return total;
    }

    // The next hit takes the lowest item that the current value still reaches.
    const int current = magicBallValuePointMatrix.at(static_cast<std::size_t>(xIndex))
                            .at(static_cast<std::size_t>(yIndex));
    // Sums from the lowest item up until the current value is covered. Take a counted piece of
    // value 10, health 1 over a counted back item of value 5, health 2. At 20 the back gives 10,
    // the piece makes 20, so the piece is hit; at 10 the back item alone suffices and is hit.
    int total = 0;
    int k = count - 1;
    for (; k >= 0; --k) {
        total += HitPoints(*items[static_cast<std::size_t>(k)], pointForItems);
        if (total >= current)
            break;
    }
    // The layers together are worth less than the matrix says, so no item can be singled out and
    // the value is returned unchanged.
    if (k < 0)
        return current;
    const Item& hit = *items[static_cast<std::size_t>(k)];
    // A single hit is valued, so health does not multiply here: an uncounted blocker gives the
    // default value once.
    if (!pointForItems.contains(hit.itemType))
        return IsBlocker(hit) ? DefaultValuePointForBlocker : 0;
    const Item* back = _backgroundItem.Get();
    // A hit on a mid piece reaches the counted back item below it too.
    if (&hit != _midgroundItem.Get() || !back || IsBlocker(hit))
        return hit.valuePoint;
    // With the piece of value 10 over the back item of value 5, a hit on the piece gives 15. A
    // back item that does not count adds 0.
    return hit.valuePoint + (CountsForTasks(*back, pointForItems) ? back->valuePoint : 0);
}

}  // namespace glimvale
