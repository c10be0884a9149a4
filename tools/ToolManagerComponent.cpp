#include "tools/ToolManagerComponent.h"

#include <cstdlib>
#include <string>

#include "board/Board.h"
#include "core/events/EventManager.h"
#include "level/GameContext.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Random.h"
#include "platform/presentation/Camera.h"
#include "platform/tween/TransformTweens.h"
#include "progress/config/Configurations.h"
#include "progress/records/ProgressSnapshot.h"

namespace glimvale {

using Constants::ItemType;

ToolManagerComponent::ToolManagerComponent(const ToolManagerComponent& other) : Injectable(other) {}

void ToolManagerComponent::InstallDependencies(Configurations& configurations) {
    _configurations = &configurations;
}

template <class Apply>
void ToolManagerComponent::ForEachSubscription(Apply&& apply) {
    using Self = ToolManagerComponent;
    apply(EventManager::OnToolCountChanged, &Self::ToolCountChangedEventHandler);
    // The blast and combo requests join here with the tools' detonations.
    apply(EventManager::OnShakeCamera, &Self::ShakeCameraEventHandler);
    apply(EventManager::OnLinkCollapseFinished, &Self::LinkCollapseFinishedEventHandler);
}

void ToolManagerComponent::Awake() {
    WorkMonitorableBehaviour::Awake();
    ForEachSubscription(
        [this](auto& handlers, auto handler) { handlers.Subscribe(this, handler); });
    _subscribed = true;
}

void ToolManagerComponent::Start() {
    SetToolCounts();
    ShakeCamera();
    _cameraShakeTween.Complete();
}

void ToolManagerComponent::OnDestroy() {
    _cameraShakeTween.Kill();
    if (!_subscribed)
        return;
    _subscribed = false;
    ForEachSubscription(
        [this](auto& handlers, auto handler) { handlers.Unsubscribe(this, handler); });
}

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
    _toolCounts = ToolThresholds::FromConfiguration(*_configurations, &refusal);
    if (!refusal.empty())
        engine::Debug::LogWarning(refusal);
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
    const int dx = std::abs(endPosition.x - startPosition.x);
    const int dy = std::abs(endPosition.y - startPosition.y);
    if (dx > dy)
        return ItemType::RocketVertical;
    if (dy > dx)
        return ItemType::RocketHorizontal;
    return engine::Random::Range(0, 100) % 2 == 1 ? ItemType::RocketVertical
                                                  : ItemType::RocketHorizontal;
}

void ToolManagerComponent::CreateTool(int length, int startX, int startY, int endX, int endY,
                                      Constants::ItemColor color) {
    const ItemType kind = ChooseToolToCreate(length, color, engine::Vector2Int(startX, startY),
                                             engine::Vector2Int(endX, endY));
    if (kind != ItemType::None)
        EventManager::CreateItem(kind, endX, endY, true, nullptr, 0);
}

// --- Camera shake -----------------------------------------------------------------------------

void ToolManagerComponent::ShakeCamera() {
    engine::Camera* camera = GameContext::LevelCamera.Get();
    if (_cameraShaking || !camera)
        return;
    _cameraShaking = true;
    _cameraShakeTween =
        tween::ShakePosition(camera->transform(), ShakeCameraStrength, ShakeCameraDurationInSeconds,
                             ShakeCameraVibrato, ShakeCameraRandomness, true)
            .OnComplete([self = engine::Ref<ToolManagerComponent>(this)] {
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

void ToolManagerComponent::LinkCollapseFinishedEventHandler(
    const LinkCollapseFinishedEventArgs& args) {
    CreateTool(args.LinkLength, args.StartX, args.StartY, args.EndX, args.EndY, args.LinkColor);
}

}  // namespace glimvale
