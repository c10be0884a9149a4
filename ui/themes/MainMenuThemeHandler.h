#pragma once

// The active theme on the main menu: its scene, the task buttons that spend stardust to
// restore it stage by stage, the rewards due part-way, the button to the next theme, and the
// replay of a completed theme with its skip button.

#include <cstdint>
#include <map>
#include <string_view>

#include "core/scenes/IGameSceneManager.h"
#include "core/state/WorkMonitor.h"
#include "platform/di/Injectable.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/Object.h"
#include "progress/records/LifeManager.h"
#include "progress/records/Progress.h"
#include "progress/records/ProgressUtilities.h"
#include "ui/themes/ThemeAnimation.h"
#include "ui/themes/ThemeFormat.h"

namespace engine {
class Button;
class Text;
class Transform;
}  // namespace engine

namespace glimvale {

struct ButtonClickEventArgs;
struct ThemeInteractionCompletedEventArgs;
struct ThemeInteractionStartedEventArgs;

// The names of the theme screen's objects that others find by path.
struct ThemeObjects {
    static constexpr std::string_view ThemeAnimationParent = "Theme Animation Parent";
    static constexpr std::string_view AreasPanel = "Areas Panel";
    static constexpr std::string_view TaskContent = "Task Content";
    static constexpr std::string_view TaskButton = "Theme Task Button";
    static constexpr std::string_view AdvanceButton = "Next Theme Button";
    static constexpr std::string_view ComingSoonButton = "Theme Coming Soon Button";
    static constexpr std::string_view SkipButton = "Skip Theme Animations Button";
    static constexpr std::string_view ThemeName = "Theme Name";
};

// Gives a theme reward's prizes to the player (the infinite boosters and packages come
// through other screens and give nothing here).
void GiveThemeReward(const ThemeReward& reward, Progress& progress, LifeManager& lifeManager,
                     ProgressUtilities& progressUtilities);

// One task button: the task's name and cost; a click pays and plays the task's stage.
class ThemeInteraction final : public engine::MonoBehaviour {
public:
    static constexpr std::string_view Icon = "<sprite=4>";

    // Template values.
    engine::Ref<engine::Text> taskName;
    engine::Ref<engine::Text> taskCostTexts;

    void RemapReferences(const engine::ObjectRemap& remap) override;

    void Configure(ThemeFormat& themeFormat, Progress& progress, const ThemeTask& themeTask,
                   ThemeAnimation& themeAnimation, DummyWorkMonitor& dummyWorkMonitor);
    // Bound to the button. Short of stardust it raises NotEnoughStarDust; otherwise the button
    // stops taking clicks and the stage plays, paid for in the same frame.
    void ClickAction();

    int GetCost() const { return _cost; }
    int GetAnimationIndex() const { return _animationIndex; }
    const ThemeTask* Task() const { return _themeTask; }

private:
    static engine::Routine ClickRoutine(engine::Ref<ThemeInteraction> self, ThemeFormat* theme,
                                        const ThemeTask* task, engine::Ref<ThemeAnimation> animation);

    ThemeFormat* _activeThemeFormat = nullptr;
    Progress* _progress = nullptr;
    const ThemeTask* _themeTask = nullptr;
    engine::Ref<ThemeAnimation> _themeAnimation;
    DummyWorkMonitor* _dummyWorkMonitor = nullptr;
    int _cost = 0;
    int _animationIndex = 0;
};

// Scene component of the main menu. Subscribed from its start to its destruction.
class MainMenuThemeHandler final : public di::Injectable<MainMenuThemeHandler> {
public:
    // Template values.
    engine::Ref<engine::Transform> contentParent;
    engine::Ref<engine::GameObject> areasPanel;
    engine::Ref<engine::GameObject> areaButton;
    engine::Ref<engine::GameObject> advanceButton;
    engine::Ref<engine::GameObject> comingSoonButton;
    engine::Ref<engine::Button> skipButton;
    engine::Ref<engine::Transform> themeAnimationParent;
    engine::Ref<engine::Text> themeName;
    // The task button every offered task is made from.
    engine::Ref<engine::GameObject> themeTaskPopUp;

    void InstallDependencies(Progress& progress, ThemeLibrary& themeLibrary, IGameSceneManager& gameSceneManager,
                             DummyWorkMonitor& dummyWorkMonitor, LifeManager& lifeManager,
                             ProgressUtilities& progressUtilities);
    void Start() override;
    void OnDestroy() override;
    void RemapReferences(const engine::ObjectRemap& remap) override;

    ThemeFormat* GetActiveTheme();
    void DisplayActiveTheme();
    void SetInteractionButtons();
    bool IsThemeInteractionShown(int interactionIndex) const;
    void ConfigureInteractionButton(engine::GameObject& rowItem, const ThemeTask& themeTask);
    void AdvanceToTheNextTheme();
    void SkipAnimations() { _interruptFlag = true; }
    void ShowAnimationCompletedTheme(ThemeFormat& themeFormat);

    ThemeFormat* ActiveTheme() const { return _activeThemeFormat; }
    ThemeAnimation* ActiveThemeAnimation() const { return _activeThemeAnimation.Get(); }
    int ActiveButtonCount() const { return _curActiveItems; }
    bool IsReplaying() const { return static_cast<bool>(_replayRoutine); }

private:
    void ButtonClickEventHandler(const ButtonClickEventArgs& args);
    void InteractionStartedEventHandler(const ThemeInteractionStartedEventArgs& args);
    void InteractionCompletedEventHandler(const ThemeInteractionCompletedEventArgs& args);
    void AreaRewardFlightCompletedEventHandler(const EventArgsBase&);
    void ShowAnimationsCompletedThemeEventHandler(const ActiveThemeCompletedEventArgs& args);
    template <class Apply>
    void Subscriptions(Apply&& apply);

    bool IsCompleted(int animationIndex) const;
    int CompletedCount() const;
    // Shows the next-theme button, or coming soon after the last theme.
    void ShowThemeDone();
    engine::Routine AdvanceToTheNextThemeRoutine();
    engine::Routine ShowAnimationsCompletedThemeRoutine(ThemeFormat* theme);

    Progress* _progress = nullptr;
    ThemeLibrary* _themeLibrary = nullptr;
    IGameSceneManager* _gameSceneManager = nullptr;
    DummyWorkMonitor* _dummyWorkMonitor = nullptr;
    LifeManager* _lifeManager = nullptr;
    ProgressUtilities* _progressUtilities = nullptr;

    ThemeFormat* _activeThemeFormat = nullptr;
    engine::Ref<ThemeAnimation> _activeThemeAnimation;
    const ThemeInteractionSet* _currentInteractionSet = nullptr;
    // True: the task is completed or has a button on screen.
    std::map<const ThemeTask*, bool> _interaction2ActiveStatus;
    int _curActiveItems = 0;
    bool _interruptFlag = false;
    bool _subscribed = false;
    engine::Coroutine _replayRoutine;
    std::uint64_t _skipClickToken = 0;
};

}  // namespace glimvale
