#pragma once

#include <cstdint>
#include <vector>

#include "platform/di/Injectable.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace engine {
class Button;
class Transform;
}  // namespace engine

namespace glimvale {

class Board;
class LevelManagerComponent;

// The level's settings cog: a tap slides its sub-buttons out from the screen's edge one after
// another over a background that closes them again; the board takes no touch from the start of
// the opening to the end of the closing. While the level's start boosters play, a closed cog
// only bumps. The sub-buttons are switched off while closed, so nothing off screen takes a press.
class LevelSettingsButtonController final : public di::Injectable<LevelSettingsButtonController> {
public:
    static constexpr float DisabledButtonScaleChange = 0.08f;
    static constexpr float DisabledButtonReactionTimeInSeconds = 0.07f;
    static constexpr float AnimationDurationInSeconds = 0.4f;
    static constexpr float StartAnimationDurationInSeconds = 0.25f;
    static constexpr float StartAnimationDelayInSeconds = 0.4f;
    static constexpr float DefaultPositionOffset = 50.0f;
    static constexpr float FirstSlideInSeconds = 0.1f;
    static constexpr float NextSlideLongerInSeconds = 0.08f;

    // Template values.
    engine::Ref<engine::GameObject> background;
    engine::Ref<engine::Transform> settingsButtonTransform;
    engine::Ref<engine::Transform> settingsImageTransform;
    std::vector<engine::Ref<engine::Transform>> subButtons;
    engine::Vector3 settingsImageRotation{0.0f, 0.0f, -90.0f};
    engine::Ref<engine::GameObject> vibrationToggle;
    // Whose start routine the cog waits out; the board's level manager when left unset.
    engine::Ref<LevelManagerComponent> levelManager;

    void InstallDependencies(di::Container& container);
    void Start() override;
    void RemapReferences(const engine::ObjectRemap& remap) override;

    // Bound to the cog.
    void SettingsPanelClickAction();
    void OpenSettingsPanel();
    void CloseSettingsPanel();
    // Back to closed at once, touch given back when this cog had taken it.
    void Initialization();
    void ForwardToBack();
    void RotateSettingsImage(int rotationCount);
    void DisabledButtonReaction();

    bool IsSettingsOpen() const { return _isSettingsOpen; }
    bool IsSwitching() const { return static_cast<bool>(_switchRoutine); }

private:
    engine::Routine OpenRoutine();
    engine::Routine CloseRoutine();
    bool StartRoutinePlaying() const;
    void GiveTouchBack();

    di::Container* _diContainer = nullptr;
    engine::Ref<Board> _board;
    float _defaultPositionX = 0.0f;
    bool _isSettingsOpen = false;
    float _offset = 0.0f;
    engine::Coroutine _switchRoutine;
    // The DisableTouch this cog raised and has not matched yet.
    bool _touchTaken = false;
    std::uint64_t _backgroundToken = 0;
};

}  // namespace glimvale
