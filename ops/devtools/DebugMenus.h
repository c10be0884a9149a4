#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "ops/devtools/DevelopmentOnly.h"
#include "platform/di/Injectable.h"
#include "platform/engine/Object.h"

namespace engine {
class GameObject;
class InputField;
class Text;
class Toggle;
class Transform;
}  // namespace engine

namespace services {
class ICrashReporter;
}

namespace glimvale {

class Configurations;
class DynamicGenerationManager;
class IGameSceneManager;
class LevelLibrary;
class LifeManager;
class Progress;
class ProgressUtilities;
class TimeManager;
struct LevelDump;

// The older in-level debug menu: the dynamic-generation switches and values, the tool settings,
// level jumps, full lives and scene switches. Keys while it is active: G closes an open
// go-to-level panel with the main panel, else acts as its go-to-level button; L does the same
// for the console panel and the max-life button. Outside a development build it removes itself
// as it wakes (devtools::DeveloperScreen), keys and all.
class DebugUIManager final : public di::Injectable<DebugUIManager, devtools::DeveloperScreen> {
public:
    engine::Ref<engine::InputField> levelIndexInput;
    engine::Ref<engine::Text> levelInfoText;
    engine::Ref<engine::InputField> bombRadius;
    engine::Ref<engine::InputField> superBombRadius;
    engine::Ref<engine::InputField> bombCountField;
    engine::Ref<engine::InputField> rocketCountField;
    engine::Ref<engine::InputField> spinnerCountField;
    engine::Ref<engine::InputField> enhancedDynamicGenerationReductionPercentage;
    engine::Ref<engine::InputField> dynamicGenerationExponent;
    engine::Ref<engine::Toggle> dynamicGeneration;
    engine::Ref<engine::Toggle> enhancedDynamicGeneration;
    engine::Ref<engine::GameObject> gotoLevelButton;
    engine::Ref<engine::GameObject> maxLifeButton;
    engine::Ref<engine::GameObject> mainPanel;
    engine::Ref<engine::GameObject> gotoLevelPanel;
    engine::Ref<engine::GameObject> consolePanel;

    void InstallDependencies(Configurations& configurations,
                             DynamicGenerationManager& dynamicGenerationManager,
                             IGameSceneManager* gameSceneManager, LifeManager* lifeManager,
                             Progress* progress, const LevelLibrary* levelLibrary,
                             services::ICrashReporter* crashReporter);
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void RemapReferences(const engine::ObjectRemap& remap) override;

    // Each field in its own guard: one that does not parse keeps its setting, logs its line
    // and goes to the crash reporter as non-fatal; ToolCountsChanged is raised once after all.
    void SetToolCounts();
    // Buttons.
    void ToggleBackgroundColor();
    void ToggleToolDiagonal();
    void ToggleSpinnerColor();
    void SetLevelVariant(bool useVariantLevels);
    void Reload();
    void MaxLife();
    void GoToLevel();

private:
    void ShowPresentValues();
    // G and L: close `panel` with the main panel when it is open, else click `button`.
    void CloseOrClick(engine::GameObject* panel, engine::GameObject* button);

    Configurations* _configurations = nullptr;
    DynamicGenerationManager* _dynamicGenerationManager = nullptr;
    IGameSceneManager* _gameSceneManager = nullptr;
    LifeManager* _lifeManager = nullptr;
    Progress* _progress = nullptr;
    const LevelLibrary* _levelLibrary = nullptr;
    services::ICrashReporter* _crashReporter = nullptr;
};

// The main menu's debug bar: the player level and the mega spinner's win count up and down or
// set, full lives, a scene reload, and a reset of the cloud copy of progress. Outside a
// development build it removes itself as it wakes.
class MainMenuDebugManager final : public di::Injectable<MainMenuDebugManager, devtools::DeveloperScreen> {
public:
    // The largest count "set mega spinner count" takes, typed 1-based.
    static constexpr int MaximumTypedMegaSpinnerCount = 11;

    engine::Ref<engine::InputField> inputField;
    engine::Ref<engine::InputField> megaSpinnerWinCount;

    void InstallDependencies(IGameSceneManager* gameSceneManager, LifeManager* lifeManager,
                             Progress& progress, ProgressUtilities& progressUtilities,
                             const TimeManager& timeManager);
    void Awake() override;
    void RemapReferences(const engine::ObjectRemap& remap) override;

    // Buttons.
    void IncrementLevel();
    // Shows the level again; the level itself stays.
    void DecrementLevel();
    // A typed number of at least 1 becomes the player level + 1.
    void SetLevel();
    void IncreaseMegaSpinnerCount();
    void DecreaseMegaSpinnerCount();
    // The level field's number, 1 to MaximumTypedMegaSpinnerCount, less one.
    void SetMegaSpinnerCount();
    void MaxLife();
    void Reload();
    // Sends a fresh record to the cloud in place of the player's, then reloads.
    void ResetProgress();

private:
    void ShowLevel();
    void ShowMegaSpinnerCount(int count);

    IGameSceneManager* _gameSceneManager = nullptr;
    LifeManager* _lifeManager = nullptr;
    Progress* _progress = nullptr;
    ProgressUtilities* _progressUtilities = nullptr;
    const TimeManager* _timeManager = nullptr;
};

// The debug scene's list of uploaded level snapshots. Each document added is one row copied
// from the row template under `content`; what fills a row is the debug scene's to say
// (`configureEntry`, given the new row, the document's identifier and its snapshot).
class DebugLevelSelectUI final : public devtools::DeveloperScreen {
public:
    using ConfigureEntry =
        std::function<void(engine::GameObject& row, const std::string& documentId, const LevelDump& levelDump)>;

    engine::Ref<engine::Transform> content;
    engine::Ref<engine::GameObject> levelSelectPanelEntryPrefab;
    ConfigureEntry configureEntry;

    void RemapReferences(const engine::ObjectRemap& remap) override;

    // Nothing without a row template or a list parent. Returns the new row.
    engine::GameObject* AddLevelDocument(const std::string& documentId, const LevelDump& levelDump);
};

// A readout of the dynamic-generation exponent and reduction percentage.
class DynamicGenerationPanel final : public di::Injectable<DynamicGenerationPanel, devtools::DeveloperScreen> {
public:
    static constexpr std::string_view ExponentTextPrefix = "dg exp: ";
    static constexpr std::string_view PercentageTextPrefix = "dg perc: ";

    engine::Ref<engine::Text> exponentText;
    engine::Ref<engine::Text> percentageText;

    void InstallDependencies(Configurations& configurations,
                             DynamicGenerationManager& dynamicGenerationManager);
    void Start() override;
    void RemapReferences(const engine::ObjectRemap& remap) override;

private:
    Configurations* _configurations = nullptr;
    DynamicGenerationManager* _dynamicGenerationManager = nullptr;
};

}  // namespace glimvale
