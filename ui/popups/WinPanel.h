#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "platform/engine/Coroutine.h"
#include "platform/engine/Object.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"
#include "ui/popups/Panel.h"

namespace engine {
class Text;
}
namespace skeleton {
class SkeletonComponent;
}

namespace glimvale {

// The won gold, counted up from 0 each time the panel is shown. The panel has no continue button
// of its own yet: it presses "return to the main menu" itself a moment after the count, and the
// headless batch and its golden runs go on through that. A real button here (a Button with a
// ButtonClickComponent, as the skip button has) changes that flow and those printouts.
class WinGoldPanel final : public Panel {
public:
    static constexpr float ContinueAfterCountInSeconds = 2.0f;

    // Template values.
    engine::Ref<engine::Text> goldText;
    engine::Ref<engine::Text> goldTextShadow;
    tween::Ease easeType = tween::Ease::OutQuad;
    float animationDurationInSeconds = 2.0f;

    void SetGainGold(int gold) { _gainGold = gold; }
    int ShownGold() const { return _shownGold; }

    void OnEnable() override;
    void OnDisable() override;
    void RemapReferences(const engine::ObjectRemap& remap) override;

private:
    void ShowGold(int gold);
    engine::Routine ContinueRoutine();

    int _gainGold = 0;
    int _shownGold = 0;
    tween::Tween _count;
};

// The win screen: banners, trumpets and logo play their start and end animations, then the
// skip button shows and the closing run may begin (LevelEndAnimationsComplete); once the win
// is booked the won gold takes their place. The animations run as monitored routines.
class WinPanel final : public WorkMonitorablePanel {
public:
    static constexpr std::string_view WinAnimationsStart = "win_animations_start";
    static constexpr std::string_view WinAnimationsEnd = "win_animations_end";

    // Template values.
    engine::Ref<engine::GameObject> winAnimationBanners;
    engine::Ref<engine::GameObject> winAnimationTrumpets;
    engine::Ref<engine::GameObject> winAnimationLogo;
    engine::Ref<engine::GameObject> winGoldStarDustPanel;
    engine::Ref<engine::GameObject> skipLevelEndDetonationsButton;

    void RemapReferences(const engine::ObjectRemap& remap) override;

    // Starts the win animation unless it was started before and not stopped since.
    void PlayWonAnimation();
    // Stops the animation, hides the skip button and shows the won gold.
    void ShowWinGoldStarDust(int goldAmount);
    void HideSkipButton();

private:
    engine::Routine PlayWonAnimationRoutine();
    // Plays the named animation once on each skeleton from its setup pose and waits for the
    // longest of them.
    engine::Routine RunAnimation(std::span<skeleton::SkeletonComponent* const> skeletons,
                                 std::string_view name);
    void StopWonAnimation();
    void SetAnimatedObjectsActive(bool active);

    // Kept from the start until the animation is stopped, so it starts once per showing.
    engine::Coroutine _playWonAnimationRoutine;
    std::vector<skeleton::SkeletonComponent*> _skeletons;
};

}  // namespace glimvale
