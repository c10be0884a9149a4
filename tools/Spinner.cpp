/*
 * Detonates a tool that sends beams at the pieces of its chosen colours, either energising them or
 * turning them into tools. DetonateRoutine works through the colours one at a time; each fills a
 * shared queue, and each live target taken from it gets a beam routine of its own, so beams can
 * overlap. A beam stops its piece, shows a pooled light and settles the piece's fate on arrival,
 * while counters track the beams still out. Once none is left, the spinner damages backgrounds,
 * numbers the tools it made and announces completion. MegaSpinner adds a random id and its own
 * completion events.
 */
#include "tools/Spinner.h"

#include <algorithm>
#include <utility>

#include "board/BoardChecker.h"
#include "board/ItemHandlerComponent.h"
#include "board/Tile.h"
#include "board/TileMatrix.h"
#include "core/events/EventManager.h"
#include "core/extensions/DovraCollectionExtensions.h"
#include "items/Piece.h"
#include "items/states/BasicItemStates.h"
#include "items/states/ItemStateController.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/presentation/Animator.h"
#include "platform/presentation/Material.h"
#include "platform/presentation/ParticleSystem.h"
#include "platform/presentation/SpriteRenderer.h"
#include "presentation/pool/PoolManager.h"
#include "tools/SelectionLight.h"
#include "tools/SpinnerControllerComponent.h"
#include "tools/states/SpinnerStates.h"

namespace glimvale {

using Constants::ItemType;

namespace {

// The kinds a beam can turn a piece into: tools, either rocket and the mini magic ball.
bool IsToolKind(ItemType kind) {
    return Constants::Tools.Contains(kind) || kind == ItemType::Rocket ||
           kind == ItemType::MagicBallJr;
}

// A kind drawn from the list when there is one, else the kind given.
ItemType ChooseKind(ItemType toolType, Spinner::ToolKindList toolList) {
    if (toolList.empty())
        return toolType;
    // The draw relies on Range leaving out its upper bound: three kinds give Range(0, 3) and
    // indexes 0 to 2.
    return toolList[static_cast<std::size_t>(
        engine::Random::Range(0, static_cast<int>(toolList.size())))];
}

// An empty handle or a missing scheduler counts as not running, so a wait on a beam that was never
// started ends at once.
bool IsRoutineRunning(engine::Coroutine routine) {
    const engine::RoutineScheduler* scheduler = engine::RoutineScheduler::Current();
    return routine && scheduler && scheduler->IsRunning(routine);
}

// What a beam holds, given back however the beam ends: its light goes back to the pool, the
// counts of beams in flight and on their way go down and a piece it stopped that got nothing
// falls again.
class BeamHold {
public:
    // The counters are references into the spinner, so a hold must not outlive it.
    BeamHold(engine::Ref<Piece> stopped, int& activeEnergyCount, int& pendingEnergyCount)
        : piece(std::move(stopped)),
          _activeEnergyCount(activeEnergyCount),
          _pendingEnergyCount(pendingEnergyCount) {
        ++_activeEnergyCount;
        ++_pendingEnergyCount;
    }
    // A copy would lower the counts a second time when it was destroyed.
    BeamHold(const BeamHold&) = delete;
    BeamHold& operator=(const BeamHold&) = delete;

    engine::Ref<engine::GameObject> light;
    engine::Ref<Piece> piece;

    // Lowers the pending count once only. The beam calls it on arrival and the destructor calls it
    // again, which covers a beam that ended before it arrived.
    void Arrived() {
        if (!_arrived)
            --_pendingEnergyCount;
        _arrived = true;
    }

    ~BeamHold() {
        // Empty when the beam got no light. The reset comes before the return, so the pool gets
        // back a light that is switched off.
        if (engine::GameObject* object = light.Get()) {
            if (auto* selection = object->GetComponent<SelectionLight>())
                selection->ResetToDefaultState();
            if (PoolManager* pools = PoolManager::In(object->scene()))
                pools->ReturnObjectToPool(*object, Constants::ObjectType::SelectionLight);
            else
                object->SetActive(false);
        }
        // Only a piece still in the interrupted state is let go; one that has moved to another
        // state meanwhile keeps that state.
        if (Piece* stopped = piece.Get();
            stopped && stopped->CurrentStateIs<StateItemFallInterrupted>())
            stopped->ChangeState<StateItemStill>();
        Arrived();
        --_activeEnergyCount;
    }

private:
    int& _activeEnergyCount;
    int& _pendingEnergyCount;
    bool _arrived = false;
};

}  // namespace

// --- Life cycle -------------------------------------------------------------------------------

void Spinner::OnEnable() {
    Tool::OnEnable();
    _iterQueue.clear();
    // Head and queue are reset together: a head left over from an earlier run would skip the first
    // new entries.
    _iterHead = 0;
    _detonatePieces.clear();
    _selectedPieceColors.clear();
    secondaryToolType = ItemType::None;
}

void Spinner::OnDisable() {
    // The subscription is dropped here as well as at the end of a detonation, since a spinner
    // disabled halfway never reaches that end.
    ListenForEnteringPieces(false);
    Tool::OnDisable();
}

void Spinner::OnDestroy() {
    ListenForEnteringPieces(false);
    Tool::OnDestroy();
}

void Spinner::RemapReferences(const engine::ObjectRemap& remap) {
    Tool::RemapReferences(remap);
    remap.Remap(activationParticles);
    remap.Remap(detonationEffectController);
    remap.Remap(detonationAnimationSpriteRenderer);
    remap.Remap(blackOut);
}

void Spinner::ResetToDefaultState() {
    Tool::ResetToDefaultState();
    _createdTools.clear();
    if (auto* sprite = detonationAnimationSpriteRenderer.Get())
        sprite->SetSprite("");
    if (auto* overlay = blackOut.Get()) {
        overlay->SetMaterialFloat(RadiusProperty, 0.0f);
        overlay->SetEnabled(false);
    }
    _selectedPieceColors.clear();
    secondaryToolType = ItemType::None;
    createdBySuperSpinner = false;
    createdBySuperLink = false;
    levelEndDetonationTargets.clear();
    _activeEnergyCount = 0;
    _pendingEnergyCount = 0;
    _lastEnergy = {};
    if (ItemStateController* controller = StateController())
        controller->RegisterStateOnce<StateSpinnerLevelEndDetonation>();
}

void Spinner::BindToController(SpinnerControllerComponent& controller) {
    _spinnerControllerComponent = &controller;
}

void Spinner::LevelEndDetonation(std::vector<engine::Ref<Item>> items) {
    // Stored before the state change, so the targets are in place by the time the state is
    // entered.
    levelEndDetonationTargets = std::move(items);
    ChangeState<StateSpinnerLevelEndDetonation>();
}

void Spinner::StopLevelEndDetonation() {
    // A spinner that is not in its level end detonation ignores the call.
    if (!CurrentStateIs<StateSpinnerLevelEndDetonation>())
        return;
    StateController()->GetState<StateSpinnerLevelEndDetonation>().Stop();
}

void Spinner::SwipedOnto(Item& target) {
    // Only a piece gives its colour to the spinner; a swipe onto any other item adds nothing.
    if (engine::ComponentAs<Piece>(&target))
        AddPieceColorToSelect(target.itemType);
}

void Spinner::AddPieceColorToSelect(ItemType pieceType) {
    // Duplicates are kept, and each entry gets its own pass in SendEnergyToValidPieces. With more
    // than one entry the beams also take the colour of their piece instead of blue.
    _selectedPieceColors.push_back(pieceType);
    if (SpinnerControllerComponent* controller = _spinnerControllerComponent.Get())
        controller->AddItemColorToSelect(pieceType);
}

// --- Detonation -------------------------------------------------------------------------------

engine::Routine Spinner::DetonateRoutine() {
    if (auto* idle = idleParticleSystemGroup.Get())
        idle->SetActive(false);
    PlayAnimation(AnimationType::Destroy, -1, AnimationPlay::LoopInTheMiddle);
    if (auto* particles = activationParticles.Get())
        particles->Play(false);
    if (auto* effect = detonationEffectController.Get())
        effect->SetTrigger(Detonated);
    if (engine::Renderer* renderer = GetRenderer()) {
        renderer->SetSortingLayerName(Constants::ToString(Constants::SortingLayerName::Animation));
        renderer->SetSortingOrder(SortingOrderAfterActivation);
    }
    if (auto* particles = GetComponentInChildren<engine::ParticleSystem>())
        particles->Play();
    // Called before any beam is sent, because the targets are chosen from _selectedPieceColors.
    if (SpinnerControllerComponent* controller = _spinnerControllerComponent.Get())
        controller->GetPieceColorsToSelect(*this);
    _iterQueue.clear();
    _iterHead = 0;
    // Listening starts before the first wait, so a matching piece that enters during the opening
    // delay is queued too.
    ListenForEnteringPieces(true);

    // Returns only when no beam is in flight, so _detonatePieces and the tools made by beams are
    // complete below.
    co_await SendEnergyToValidPieces();

    // The ring around the energised pieces feels a link of the spinner's colours pass.
    std::vector<Piece*> energised;
    // Raw pointers will do here: no co_await lies between this point and their last use, so they
    // are not carried over a suspension.
    energised.reserve(_detonatePieces.size());
    for (const engine::Ref<Piece>& piece : _detonatePieces)
        if (Piece* alive = piece.Get())
            energised.push_back(alive);
    std::vector<Constants::ItemColor> colors;
    colors.reserve(_selectedPieceColors.size());
    // A kind without an entry in the colour table is left out.
    for (ItemType pieceType : _selectedPieceColors)
        if (const auto* color = Constants::PieceType2ItemColor.TryGet(pieceType))
            colors.push_back(*color);
    if (BoardChecker* checker = BoardChecker::Of(*this); checker && checker->HasBoard()) {
        for (Tile* tile : checker->GetBoundaryTiles(energised, false))
            if (Item* top = tile->GetTopDown())
                top->LinkNeighbourEffect(colors);
    }
    // Covers only the energised pieces; those replaced by a tool were never added to
    // _detonatePieces.
    for (const Piece* piece : energised)
        DamageBackgroundItem(piece->xIndex, piece->yIndex);

    // The spinner's own cell either receives a tool of the secondary kind or has its background
    // damaged, not both. The empty list makes the kind fixed rather than drawn.
    if (secondaryToolType != ItemType::None)
        CreateAndPlaceToolOnTargetPosition(xIndex, yIndex, secondaryToolType, {});
    else
        DamageBackgroundItem(xIndex, yIndex);

    if (auto* particles = activationParticles.Get())
        particles->Clear();
    PlayDamageFx();
    // Has to follow the creation above, so that the tool on the spinner's own cell is numbered and
    // counted with the others.
    InformToolsOfTheirDetonationOrder();
    ListenForEnteringPieces(false);
    co_await SendDetonationCompletedEventRoutine();
}

engine::Routine Spinner::SendDetonationCompletedEventRoutine() {
    EventManager::SpinnerActivationCompleted(this);
    // Nothing is awaited here; co_return is what makes the function a coroutine that the caller
    // can await. MegaSpinner has its own form with a delay.
    co_return;
}

engine::Routine Spinner::SendEnergyToValidPieces() {
    co_await engine::WaitForSeconds{waitBeforeActivationInSeconds};
    // The size is read again on each round and the colour is reached by index, so a colour added
    // during a wait is served and a reallocation does no harm. The next colour starts only when
    // the beams of this one are gone.
    for (std::size_t index = 0; index < _selectedPieceColors.size(); ++index)
        co_await SendEnergyToPiece(_selectedPieceColors[index]);
}

engine::Routine Spinner::SendEnergyToPiece(ItemType pieceType) {
    if (BoardChecker* checker = BoardChecker::Of(*this); checker && checker->HasBoard()) {
        std::vector<Tile*> tiles = checker->GetTilesWithTypeTop(pieceType);
        // Shuffled so that the beams do not go out in the board's order.
        Orvek::Extensions::Shuffle(tiles);
        for (Tile* tile : tiles)
            if (Item* top = tile->GetTopDown())
                Enqueue(*top);
    }
    // Targets queued while this loop runs, by this colour or pieces entering, are served too.
    while (_iterHead < _iterQueue.size()) {
        // Copied out of the queue, since Enqueue may reallocate it while this routine is
        // suspended.
        const engine::Ref<Item> target = _iterQueue[_iterHead++];
        // A target destroyed while it waited costs one frame instead of the full gap between
        // beams.
        if (!target) {
            co_await engine::NextFrame{};
            continue;
        }
        // Started rather than awaited: the next beam leaves after the gap, whether or not this one
        // has landed.
        _lastEnergy = StartMonitoredCoroutine(SendEnergyRoutine(target, secondaryToolType, {}));
        co_await engine::WaitForSeconds{waitBetweenEnergiesInSeconds};
    }
    co_await engine::WaitForSeconds{waitBetweenEnergiesInSeconds *
                                    WaitBetweenEnergiesCoefficientOnEmptyQueue};
    co_await engine::WaitUntil{[this] { return !IsRoutineRunning(_lastEnergy); }};
    // The last beam's end is not enough, as an earlier one may outlast it while its trail is still
    // playing. The count covers them all.
    co_await engine::WaitUntil{[this] { return _activeEnergyCount == 0; }};
}

void Spinner::Enqueue(Item& target) {
    // Only the part not yet served is searched. With A, B and C queued and the head at 2, C is
    // refused as a duplicate, while A, already served, may be queued again.
    const auto waiting = _iterQueue.begin() + static_cast<std::ptrdiff_t>(_iterHead);
    if (std::find(waiting, _iterQueue.end(), &target) == _iterQueue.end())
        _iterQueue.emplace_back(&target);
}

void Spinner::ListenForEnteringPieces(bool listen) {
    // The flag keeps subscribing and unsubscribing paired, so the life cycle methods can ask for a
    // stop without knowing whether a detonation is under way.
    if (listen == _listensForEnteringPieces)
        return;
    _listensForEnteringPieces = listen;
    if (listen)
        EventManager::OnItemEnteredBoard.Subscribe(this, &Spinner::ItemEnteredBoardEventHandler);
    else
        EventManager::OnItemEnteredBoard.Unsubscribe(this, &Spinner::ItemEnteredBoardEventHandler);
}

void Spinner::ItemEnteredBoardEventHandler(const ItemEnteredBoardEventArgs& args) {
    auto* piece = engine::ComponentAs<Piece>(args.item.Get());
    if (!piece || std::find(_selectedPieceColors.begin(), _selectedPieceColors.end(),
                            piece->itemType) == _selectedPieceColors.end())
        return;
    const TileMatrix* grid = BoardChecker::TryGridOf(*this);
    const Tile* tile = grid ? grid->TryGet(piece->xIndex, piece->yIndex) : nullptr;
    // The piece has to be the top item of its own tile; one that is covered, or not yet in the
    // grid at its indexes, is not queued.
    if (tile && tile->GetTopDown() == piece)
        Enqueue(*piece);
}

// --- Beams ------------------------------------------------------------------------------------

engine::Routine Spinner::SendEnergyRoutine(engine::Ref<Item> target, ItemType toolType,
                                           ToolKindList toolList) {
    // Held as a Ref because the piece may be destroyed while this routine is suspended.
    const engine::Ref<Piece> piece = engine::ComponentAs<Piece>(target.Get());
    // Leaves before the hold exists, so the counts are untouched and no event is sent.
    if (!piece || !piece->gameObject().activeInHierarchy())
        co_return;
    // The beam is aimed at xIndex and yIndex, so the piece is brought onto the grid first.
    piece->SnapPositionToGrid();
    EventManager::SpinnerEnergySent();
    // A local of the routine, so its destructor runs when the routine returns and also when its
    // frame is destroyed during a wait.
    BeamHold hold(piece, _activeEnergyCount, _pendingEnergyCount);
    piece->InterruptAndDisableFall();

    // Without a pool the beam has no light, yet it keeps its timing and still acts on the piece.
    if (PoolManager* pools = PoolManager::Of(*this)) {
        engine::GameObject& object =
            pools->GetObjectFromPool(Constants::ObjectType::SelectionLight, nullptr, false);
        object.SetActive(true);
        hold.light = &object;
        if (auto* light = object.GetComponent<SelectionLight>()) {
            const engine::Vector3 from = transform().position();
            // A spinner with a single colour sends blue beams whatever that colour is.
            const Constants::ItemColor color =
                _selectedPieceColors.size() > 1 ? piece->color : Constants::ItemColor::Blue;
            light->Configure(from.x, from.y, static_cast<float>(piece->xIndex),
                             static_cast<float>(piece->yIndex), color);
        }
    }

    // The time line runs at half the physics time; the beam arrives at 0.8 of it.
    const float arrival = SendEnergyTimeArrivalCoefficient * sendEnergyTimeInSeconds;
    // By the figures above, a sendEnergyTimeInSeconds of 1 puts the arrival at 1.6 seconds of
    // physics time and the end of the loop at 2.
    float time = 0.0f;
    bool arrived = false;
    // Needs both the arrival and the full time, so a long step cannot skip the arrival: going from
    // 0.7 straight to 1.1 of a time of 1 still runs it before the loop ends.
    while (!arrived || time < sendEnergyTimeInSeconds) {
        if (time >= arrival && !arrived) {
            arrived = true;
            hold.Arrived();
            if (Piece* reached = piece.Get())
                ArriveAt(*reached, toolType, toolList);
            continue;
        }
        co_await engine::WaitForFixedUpdate{};
        time += engine::Time::fixedDeltaTime() / static_cast<float>(SendEnergyTimeStep);
    }
    // Awaited predicates capture only references: a routine's awaiter may be copied bitwise.
    co_await engine::WaitWhile{[&hold] {
        // Looked up afresh on each poll; a light that is gone, or was never taken, ends the wait.
        const engine::GameObject* light = hold.light.Get();
        const auto* selection = light ? light->GetComponent<SelectionLight>() : nullptr;
        return selection && selection->IsTrailPlaying();
    }};
}

void Spinner::ArriveAt(Piece& piece, ItemType toolType, ToolKindList toolList) {
    // A piece taken meanwhile (broken, flown, reused elsewhere) gets nothing.
    if (!piece.CurrentStateIs<StateItemFallInterrupted>())
        return;
    if (toolType == ItemType::None && toolList.empty()) {
        // Remembered for DetonateRoutine, which uses these pieces for the ring effect and the
        // background damage after the last beam.
        _detonatePieces.emplace_back(&piece);
        piece.Energize(*this);
        return;
    }
    // The piece gives way only to a tool that could be made; otherwise it stays, and falls
    // again once the beam has let it go.
    Tool* tool = CreateTool(ChooseKind(toolType, toolList));
    if (!tool)
        return;
    // Noted before the piece is destroyed, so the tool's place does not depend on what that does
    // to the indexes. The piece then goes before the tool is put in its cell.
    const int column = piece.xIndex;
    const int row = piece.yIndex;
    piece.ChangeState<StateItemDestroy>();
    PlaceCreatedTool(*tool, column, row);
}

// Gives null for a kind that is not a tool, or when the created item turns out not to be one.
// Callers check this before they change the board.
Tool* Spinner::CreateTool(ItemType kind) {
    if (!IsToolKind(kind))
        return nullptr;
    Item* item = ItemHandlerComponent::RequireOf(*this).CreateItem(kind, ItemActivation::Inactive);
    auto* tool = engine::ComponentAs<Tool>(item);
    // An item of the wrong class would otherwise be left behind with nobody holding it.
    if (item && !tool)
        engine::Destroy(item->gameObject());
    return tool;
}

void Spinner::PlaceCreatedTool(Tool& tool, int column, int row) {
    // Recorded for InformToolsOfTheirDetonationOrder, which numbers the tools after the last beam.
    _createdTools.emplace_back(&tool);
    tool.PlaceItem(column, row);
    tool.SetItemPosition(column, row);
    EventManager::ItemEnteredBoard(&tool);
    // Woken first, so that a tool made from its template has its states.
    tool.gameObject().SetActive(true);
    tool.WaitSpinnerDetonation(*this);
}

// True means that no tool could be made and the cell was left as it was; false means that the new
// tool stands there.
bool Spinner::CreateAndPlaceToolOnTargetPosition(int column, int row, ItemType toolType,
                                                 ToolKindList toolList) {
    Tool* tool = CreateTool(ChooseKind(toolType, toolList));
    if (!tool)
        return true;
    PlaceCreatedTool(*tool, column, row);
    return false;
}

void Spinner::InformToolsOfTheirDetonationOrder() {
    // Has to come first: the comparison and the loop below dereference each entry.
    std::erase_if(_createdTools, [](const engine::Ref<Tool>& tool) { return !tool; });
    // Higher rows come first, and within a row the lower column. Tools at (3, 1), (2, 4) and (0,
    // 4), as column and row, become (0, 4), (2, 4), (3, 1) with orders 0, 1, 2 and a total of 3.
    std::stable_sort(_createdTools.begin(), _createdTools.end(),
                     [](const engine::Ref<Tool>& a, const engine::Ref<Tool>& b) {
                         if (a->yIndex != b->yIndex)
                             return a->yIndex > b->yIndex;
                         return a->xIndex < b->xIndex;
                     });
    const int total = static_cast<int>(_createdTools.size());
    for (int index = 0; index < total; ++index) {
        Tool& tool = *_createdTools[static_cast<std::size_t>(index)];
        tool.spinnerCreationOrder = index;
        tool.totalCreatedBySpinner = total;
    }
}

void Spinner::DamageBackgroundItem(int column, int row) {
    // No grid, no tile at the position or no item in the back layer each end in doing nothing, so
    // callers need not check the cell.
    const TileMatrix* grid = BoardChecker::TryGridOf(*this);
    const Tile* tile = grid ? grid->TryGet(column, row) : nullptr;
    if (Item* back = tile ? tile->GetItemAtOrder(Constants::ItemOrder::Back) : nullptr)
        back->ToolEffect(this);
}

// --- Mega spinner -----------------------------------------------------------------------------

void MegaSpinner::OnEnable() {
    Spinner::OnEnable();
    // Drawn on enabling and again on reset, so a reused spinner does not simply keep its earlier
    // draw.
    SetRandomSecondaryToolID();
}

void MegaSpinner::ResetToDefaultState() {
    Spinner::ResetToDefaultState();
    SetRandomSecondaryToolID();
}

int MegaSpinner::SetRandomSecondaryToolID() {
    _secondaryToolId = engine::Random::Range(ToolIDMinimumValue, ToolIDMaximumValue);
    return _secondaryToolId;
}

engine::Routine MegaSpinner::SendDetonationCompletedEventRoutine() {
    // With a bomb as secondary tool the mega event is sent twice, first with true and, after the
    // delay, with false. Any other kind sends only the second, without a delay. The ordinary
    // completion event comes last in both cases.
    if (secondaryToolType == ItemType::Bomb) {
        EventManager::MegaSpinnerActivationCompleted(this, true);
        co_await engine::WaitForSeconds{DelayBetweenDetonationInSeconds};
    }
    EventManager::MegaSpinnerActivationCompleted(this, false);
    EventManager::SpinnerActivationCompleted(this);
}

}  // namespace glimvale
