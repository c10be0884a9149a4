/*
 * Turns finished links into tools, blast requests into pooled blast objects and pairs of tools
 * into combos, driven by EventManager events. Awake subscribes the handlers, Configure supplies
 * the board data and Start reads the thresholds that decide which tool a link earns. Blasts and
 * combos run as monitored coroutines, and a finished blast sets the board falling. Configuration,
 * board and snapshot are checked for null where they are used, so an event that comes before they
 * are set does less instead of failing.
 */
#include "tools/ToolManagerComponent.h"

#include <cstdlib>
#include <string>

#include "board/Board.h"
#include "board/FallManagerComponent.h"
#include "core/events/EventManager.h"
#include "level/LevelView.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Random.h"
#include "platform/presentation/Camera.h"
#include "platform/tween/TransformTweens.h"
#include "presentation/pool/PoolManager.h"
#include "progress/config/Configurations.h"
#include "progress/records/ProgressSnapshot.h"
#include "tools/BlastCollider.h"
#include "tools/Tool.h"
#include "tools/ToolCombos.h"
#include "tools/states/ToolStates.h"

namespace glimvale {

using Constants::ItemType;

// Only the Injectable base is copied. Subscriptions, the shake tween and the combo handler belong
// to one instance, so a copy has to get its own through Awake.
ToolManagerComponent::ToolManagerComponent(const ToolManagerComponent& other) : Injectable(other) {}

void ToolManagerComponent::InstallDependencies(Configurations& configurations) {
    _configurations = &configurations;
}

// The one list of events and their handlers. Awake and OnDestroy both walk it, so a pair added
// here is subscribed and unsubscribed alike.
template <class Apply>
void ToolManagerComponent::ForEachSubscription(Apply&& apply) {
    using Self = ToolManagerComponent;
    apply(EventManager::OnToolCountChanged, &Self::ToolCountChangedEventHandler);
    apply(EventManager::OnCreateBlast, &Self::CreateBlastEventHandler);
    apply(EventManager::OnShakeCamera, &Self::ShakeCameraEventHandler);
    apply(EventManager::OnLinkCollapseFinished, &Self::LinkCollapseFinishedEventHandler);
    apply(EventManager::OnComboCreated, &Self::ComboCreatedEventHandler);
}

void ToolManagerComponent::Awake() {
    WorkMonitorableBehaviour::Awake();
    ForEachSubscription(
        [this](auto& handlers, auto handler) { handlers.Subscribe(this, handler); });
    _subscribed = true;
    _comboHandler = std::make_unique<ToolCombos>(*this);
}

void ToolManagerComponent::Start() {
    SetToolCounts();
    ShakeCamera();
    // Completed as soon as it is started, so this first shake is not left running after Start.
    _cameraShakeTween.Complete();
}

void ToolManagerComponent::OnDestroy() {
    // Comes before the subscription check, so the tween is killed even when Awake never ran.
    _cameraShakeTween.Kill();
    if (!_subscribed)
        return;
    _subscribed = false;
    ForEachSubscription(
        [this](auto& handlers, auto handler) { handlers.Unsubscribe(this, handler); });
}

// The snapshot and the tile matrix are fetched once, here. If the board replaces either, this must
// be called again for the change to be seen.
void ToolManagerComponent::Configure(Board& board) {
    _board = &board;
    _progressSnapshot = board.ProgressSnapshot();
    _tileMatrix = board.TileMatrix();
}

// --- Thresholds and the choice of tool --------------------------------------------------------

void ToolManagerComponent::SetToolCounts() {
    if (!_configurations)
        return;
    std::string refusal;
    // A refusal only adds a warning to the log; the returned thresholds are used either way.
    _toolCounts = ToolThresholds::FromConfiguration(*_configurations, &refusal);
    if (!refusal.empty())
        engine::Debug::LogWarning(refusal);
    // Copies for reading: ChooseToolToCreate asks _toolCounts, so changing these fields does not
    // change which tool a link makes.
    bombCount = _toolCounts.BombCount();
    rocketCount = _toolCounts.RocketCount();
    spinnerCount = _toolCounts.SpinnerCount();
    superBombRadius = _configurations->SuperBombRadius();
}

ItemType ToolManagerComponent::ChooseToolToCreate(int length, Constants::ItemColor,
                                                  engine::Vector2Int startPosition,
                                                  engine::Vector2Int endPosition) const {
    switch (const ItemType kind = _toolCounts.KindForLength(length)) {
        case ItemType::Spinner:
            // Without a snapshot the ordinary spinner is made.
            return _progressSnapshot && _progressSnapshot->IsMegaSpinnerActive()
                       ? ItemType::MegaSpinner
                       : ItemType::Spinner;
        case ItemType::Rocket:
            return HorizontalOrVertical(startPosition, endPosition);
        default:
            return kind;
    }
}

ItemType ToolManagerComponent::HorizontalOrVertical(engine::Vector2Int startPosition,
                                                    engine::Vector2Int endPosition) {
    // Only the two ends of the link count, not the path between them. From (2, 3) to (5, 4) dx is
    // 3 and dy is 1, which gives a vertical rocket, so the rocket fires across the link's main
    // direction.
    const int dx = std::abs(endPosition.x - startPosition.x);
    const int dy = std::abs(endPosition.y - startPosition.y);
    if (dx > dy)
        return ItemType::RocketVertical;
    if (dy > dx)
        return ItemType::RocketHorizontal;
    // Equal distances, such as 2 and 2, are settled by whether a random number is odd.
    return engine::Random::Range(0, 100) % 2 == 1 ? ItemType::RocketVertical
                                                  : ItemType::RocketHorizontal;
}

void ToolManagerComponent::CreateTool(int length, int startX, int startY, int endX, int endY,
                                      Constants::ItemColor color) {
    const ItemType kind = ChooseToolToCreate(length, color, engine::Vector2Int(startX, startY),
                                             engine::Vector2Int(endX, endY));
    // A link that earns no tool ends here; otherwise the tool appears on the link's last cell.
    if (kind != ItemType::None)
        EventManager::CreateItem(kind, endX, endY, true, nullptr, 0);
}

// --- Blasts -----------------------------------------------------------------------------------

engine::Coroutine ToolManagerComponent::CreateBlast(
    float radius, Tool& tool, Orvek::Extensions::TimeSpan delayBeforeReleasingTiles) {
    return StartMonitoredCoroutine(CreateBlastRoutine(radius, &tool, delayBeforeReleasingTiles));
}

// The tool is held by Ref, not by reference, because the routine spans many frames and the tool
// may be gone before the blast ends.
engine::Routine ToolManagerComponent::CreateBlastRoutine(
    float radius, engine::Ref<Tool> tool, Orvek::Extensions::TimeSpan delayBeforeReleasingTiles) {
    PoolManager* pools = PoolManager::Of(*this);
    if (!tool || !pools || !_tileMatrix)
        co_return;
    const engine::Vector3 position = tool->transform().position();
    engine::GameObject& object =
        pools->GetObjectFromPool(Constants::ObjectType::Blast, nullptr, false);
    // Enabled (and so cleared) before it is armed.
    object.SetActive(true);
    auto* blast = object.GetComponent<BlastCollider>();
    // A blast that cannot be armed goes straight back to the pool, with no camera shake and no
    // drop.
    if (!blast || !blast->Configure(radius, *tool, delayBeforeReleasingTiles, *_tileMatrix)) {
        pools->ReturnObjectToPool(object, Constants::ObjectType::Blast);
        co_return;
    }
    ShakeCamera();
    object.transform().SetPosition(engine::Vector3(position.x, position.y, 0.0f));
    // The wait ends when the blast object is switched off and also when it is destroyed, since the
    // Ref then tests false.
    const engine::Ref<engine::GameObject> live = &object;
    while (live && live->activeSelf())
        co_await engine::NextFrame{};
    // Reached only after the blast is over, so items do not start to fall on its account while it
    // is still running.
    if (FallManagerComponent* falling = _board ? _board->FallManager() : nullptr)
        falling->StartDropRoutineOrIncrementDropCounter();
}

// --- Camera shake -----------------------------------------------------------------------------

void ToolManagerComponent::ShakeCamera() {
    engine::Camera* camera = LevelView::CameraOf(gameObject().scene());
    // A shake already running is neither restarted nor added to: two bombs going off together
    // shake the camera once. The flag falls only in the completion callback below.
    if (_cameraShaking || !camera)
        return;
    _cameraShaking = true;
    _cameraShakeTween =
        tween::ShakePosition(camera->transform(), ShakeCameraStrength, ShakeCameraDurationInSeconds,
                             ShakeCameraVibrato, ShakeCameraRandomness, true)
            .OnComplete([self = engine::Ref<ToolManagerComponent>(this)] {
                // Looked up through a Ref, so a completion that arrives after the component is
                // gone does nothing.
                if (ToolManagerComponent* manager = self.Get())
                    manager->_cameraShaking = false;
            });
}

// --- Event handlers ---------------------------------------------------------------------------

void ToolManagerComponent::ToolCountChangedEventHandler(const EventArgsBase&) {
    SetToolCounts();
}

void ToolManagerComponent::ShakeCameraEventHandler(const EventArgsBase&) {
    ShakeCamera();
}

void ToolManagerComponent::CreateBlastEventHandler(const CreateBlastEventArgs& args) {
    // The event carries a reference that may have expired; with no tool left there is no blast.
    if (Tool* tool = args.Tool.Get())
        CreateBlast(args.Radius, *tool, args.delayBeforeReleasingTiles);
}

void ToolManagerComponent::LinkCollapseFinishedEventHandler(
    const LinkCollapseFinishedEventArgs& args) {
    CreateTool(args.LinkLength, args.StartX, args.StartY, args.EndX, args.EndY, args.LinkColor);
}

void ToolManagerComponent::ComboCreatedEventHandler(const ComboCreatedEventArgs& args) {
    for (const engine::Ref<Tool>& tool : {args.tool1, args.tool2})
        if (Tool* met = tool.Get())
            met->SetIndicatorOff();
    // The handler exists from Awake on. Without it the two tools simply detonate in turn.
    if (_comboHandler)
        StartMonitoredCoroutine(_comboHandler->ProcessComboRoutine(
            args.tool1, args.tool2, engine::Vector2Int(args.xIndex, args.yIndex)));
    else
        StartMonitoredCoroutine(DetonateOneAfterAnotherRoutine(args.tool1, args.tool2));
}

// --- Combos -----------------------------------------------------------------------------------

engine::Routine ToolManagerComponent::DetonateOneAfterAnotherRoutine(engine::Ref<Tool> first,
                                                                     engine::Ref<Tool> second) {
    // The one still waiting in the combo state ignores the other's hits.
    for (const engine::Ref<Tool>* tool : {&first, &second}) {
        // The loop holds pointers to the routine's own parameters, which live in its frame and
        // stay valid across the waits.
        if (Tool* met = tool->Get())
            met->ChangeState<StateToolDetonating>();
        // Holds the second tool back until the first has left the detonating state or been
        // destroyed. A tool that was already gone makes the condition false at once, and the loop
        // moves on.
        co_await engine::WaitWhile{
            [tool] { return *tool && (*tool)->CurrentStateIs<StateToolDetonating>(); }};
    }
}

}  // namespace glimvale
