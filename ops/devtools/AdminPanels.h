#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "ops/devtools/DevelopmentOnly.h"
#include "platform/di/Injectable.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace engine {
class InputField;
class Text;
class Transform;
}  // namespace engine

namespace glimvale {

struct EventArgsBase;
struct LevelEndedEventArgs;
class GameContext;
class IGameSceneManager;
class LevelLibrary;
class LifeManager;
class Progress;
class ProgressUtilities;
class SessionManager;

// The level's two admin bars, hidden behind a button tapped twice within
// DoubleTapTimeWindowInSeconds of game time; a late second tap only starts the count again.
// Every level end hides them. Outside a development build the bars and the controller's object
// leave the scene as it wakes (devtools::DeveloperScreen).
class AdminPanelUIButtonController final : public devtools::DeveloperScreen {
public:
    static constexpr float DoubleTapTimeWindowInSeconds = 0.5f;

    engine::Ref<engine::Transform> topPanel;
    engine::Ref<engine::Transform> bottomPanel;

    void Awake() override;
    void OnDestroy() override;
    void RemapReferences(const engine::ObjectRemap& remap) override;

    // Bound to the hidden button.
    void HiddenButtonClicked();
    bool IsDebugMenuOpen() const { return _isDebugMenuOpen; }

private:
    void LevelEndedEventHandler(const LevelEndedEventArgs& args);
    void ShowPanels(bool shown);

    bool _isDebugMenuOpen = false;
    bool _subscribed = false;
    int _tapCount = 0;
    float _lastClickTime = 0.0f;
};

// The bars' sub panels, at most one open.
class AdminPanelSubPanelController final : public engine::MonoBehaviour {
public:
    std::vector<engine::Ref<engine::GameObject>> subPanels;

    void RemapReferences(const engine::ObjectRemap& remap) override;
    // Closes them all and sets `panel` to the opposite of what it was; a panel not listed is
    // left alone and logged.
    void TogglePanel(engine::GameObject& panel);
};

// A colour by position from 0 to 1, linear between its keys.
struct ColorGradient {
    struct Key {
        float position;
        engine::Color color;
    };
    std::vector<Key> keys;
    engine::Color Evaluate(float position) const;
};

// The frame rate of the last SampleSize frames, from the engine's smoothed frame time, shown
// every HUDRefreshRate seconds of unscaled time and coloured from red to green up to
// GoodFpsLimit. While time stands still there is no sample; with none the readout shows 0.
// The samples' ring is made once.
class AdminPanelFpsCounter final : public engine::MonoBehaviour {
public:
    static constexpr std::size_t SampleSize = 100;
    static constexpr float HUDRefreshRate = 0.2f;
    static constexpr int GoodFpsLimit = 60;
    // A smoothed frame time below this (time standing still, the average fading towards 0)
    // is no sample: one over it is no frame rate and beyond what an int holds.
    static constexpr float MinimumFrameTimeInSeconds = 1e-5f;

    ColorGradient color{{{0.0f, {1.0f, 0.0f, 0.0f, 1.0f}},
                         {0.5f, {1.0f, 0.92f, 0.016f, 1.0f}},
                         {1.0f, {0.0f, 1.0f, 0.0f, 1.0f}}}};
    engine::Ref<engine::Text> text;

    void Update() override;
    void RemapReferences(const engine::ObjectRemap& remap) override;
    // The mean of the non-zero samples, 0 without one.
    int MeanFramesPerSecond() const;

private:
    std::array<int, SampleSize> _samples{};
    std::size_t _sampleIndex = 0;
    float _timer = 0.0f;
};

// The device's identifier and the level being played.
class AdminPanelStats final : public di::Injectable<AdminPanelStats> {
public:
    engine::Ref<engine::Text> levelInfoField;
    engine::Ref<engine::Text> deviceIdField;

    void InstallDependencies(Progress* progress);
    void Start() override;
    void RemapReferences(const engine::ObjectRemap& remap) override;

private:
    Progress* _progress = nullptr;
};

// "Level {0} - {1}": the player level + 1 and the level's name.
std::string LevelInfoText(int playerLevel, std::string_view levelName);

// Jumps to a typed level number n (1-based): the player level becomes n - 1, at most the
// last level's index, the record goes to the cloud without waiting and the scene reloads.
// Empty, not a whole number, or below 1: nothing. Returns whether it jumped.
bool GoToLevel(std::string_view typed, Progress& progress, int maxLevelIndex,
               IGameSceneManager* gameSceneManager);

// Jumps between levels: to a typed one, or (while a level is played through the loading
// scene, a session existing) to the next or the same one again.
class AdminPanelGoToLevel final : public di::Injectable<AdminPanelGoToLevel> {
public:
    engine::Ref<engine::InputField> levelIndexInput;

    void InstallDependencies(Progress* playerProgress, ProgressUtilities* progressUtilities,
                             IGameSceneManager* gameSceneManager, const LevelLibrary* levelLibrary,
                             SessionManager* session);
    void RemapReferences(const engine::ObjectRemap& remap) override;

    void GoToLevel();
    void NextLevel();
    // Reloads the level; the player level stays.
    void PreviousLevel();

private:
    Progress* _playerProgress = nullptr;
    ProgressUtilities* _progressUtilities = nullptr;
    IGameSceneManager* _gameSceneManager = nullptr;
    const LevelLibrary* _levelLibrary = nullptr;
    SessionManager* _session = nullptr;
};

class AdminPanelMaxLife final : public di::Injectable<AdminPanelMaxLife> {
public:
    void InstallDependencies(LifeManager* lifeManager);
    void MaxLife();

private:
    LifeManager* _lifeManager = nullptr;
};

class AdminPanelReload final : public di::Injectable<AdminPanelReload> {
public:
    void InstallDependencies(IGameSceneManager* gameSceneManager);
    void Reload();

private:
    IGameSceneManager* _gameSceneManager = nullptr;
};

// Uploads the board as it stood before the last move with the typed description, then shows
// that it went.
class AdminPanelDumpLevel final : public engine::MonoBehaviour {
public:
    engine::Ref<GameContext> gameContext;
    engine::Ref<engine::InputField> descriptionInput;
    std::vector<engine::Ref<engine::GameObject>> panelObjects;
    engine::Ref<engine::GameObject> doneObjects;

    void RemapReferences(const engine::ObjectRemap& remap) override;
    void SendLevelDump();
};

}  // namespace glimvale
