/*
 * Connects debug controls to the game's configuration, player progress and scene reloads, for an
 * in-level menu, a main-menu bar, a snapshot list and a dynamic-generation readout. In the
 * in-level menu, Start subscribes to the controls and OnEnable fills several of them with the
 * present values. Input is parsed and passed to the configuration, the generation manager or the
 * progress record; some changes then raise an event, others reload the scene. InstallDependencies
 * must run before Start and before the button handlers, because services received by reference are
 * mostly used without a null test.
 */
#include "ops/devtools/DebugMenus.h"

#include <exception>
#include <stdexcept>

#include "board/DynamicGenerationManager.h"
#include "core/events/EventManager.h"
#include "core/level/LevelDump.h"
#include "core/level/LevelLibrary.h"
#include "core/scenes/IGameSceneManager.h"
#include "level/LevelManagerComponent.h"
#include "ops/devtools/AdminPanels.h"
#include "ops/devtools/DevelopmentOnly.h"
#include "platform/async/Combinators.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Transform.h"
#include "platform/services/Telemetry.h"
#include "platform/text/Text.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Selectable.h"
#include "progress/config/Configurations.h"
#include "progress/records/LifeManager.h"
#include "progress/records/Progress.h"
#include "progress/records/ProgressData.h"
#include "progress/records/ProgressUtilities.h"
#include "progress/records/TimeManager.h"

namespace glimvale {

namespace {

void SetCrashKey(services::ICrashReporter* reporter, std::string_view key, std::string_view value) {
    if (reporter)
        reporter->SetCustomKey(key, value);
}

// A line in the log and, as non-fatal, with the error in the crash report.
void ReportNonFatal(services::ICrashReporter* reporter, std::string_view line, std::exception_ptr error) {
    // Logged with or without a crash reporter, which may be null.
    engine::Debug::LogError(line);
    if (reporter) {
        reporter->Log(line);
        reporter->RecordException(error);
    }
}

// Reads `field` as T into `store`; a field that does not read keeps the setting and reports
// `line`.
template <class Read, class Store>
void ApplyField(services::ICrashReporter* reporter, const engine::Ref<engine::InputField>& field, Read read,
                Store store, std::string_view line) {
    const engine::InputField* input = field.Get();
    if (!input)
        return;
    try {
        const auto value = read(input->text());
        // Turned into an exception so that unreadable text and a failure inside `store` end in the
        // same report. With "abc" as the bomb count, `store` is not reached, the old count stays
        // and "bombCount setting issue" is logged.
        if (!value)
            throw std::invalid_argument("'" + input->text() + "' is not a number");
        store(*value);
    } catch (...) {
        // Catches every type of exception and does not rethrow, so one bad field does not keep
        // SetToolCounts from applying the next.
        ReportNonFatal(reporter, line, std::current_exception());
    }
}

void Click(engine::GameObject* button) {
    if (!button)
        return;
    // Raises the button's own event, so a key press runs whatever is bound to the button. An
    // object without a Button component is passed over.
    if (auto* control = button->GetComponent<engine::Button>())
        control->onClick.Raise();
}

}  // namespace

// --- the in-level debug menu ------------------------------------------------------------

void DebugUIManager::InstallDependencies(Configurations& configurations,
                                         DynamicGenerationManager& dynamicGenerationManager,
                                         IGameSceneManager* gameSceneManager, LifeManager* lifeManager,
                                         Progress* progress, const LevelLibrary* levelLibrary,
                                         services::ICrashReporter* crashReporter) {
    // Only addresses are kept, so the services must outlive the menu. The two taken by reference
    // cannot be null once installed; the others can, and are tested where they are used.
    _crashReporter = crashReporter;
    _configurations = &configurations;
    _dynamicGenerationManager = &dynamicGenerationManager;
    _gameSceneManager = gameSceneManager;
    _lifeManager = lifeManager;
    _progress = progress;
    _levelLibrary = levelLibrary;
}

void DebugUIManager::RemapReferences(const engine::ObjectRemap& remap) {
    devtools::RemapAll(remap, levelIndexInput, levelInfoText, bombRadius, superBombRadius, bombCountField,
             rocketCountField, spinnerCountField, enhancedDynamicGenerationReductionPercentage,
             dynamicGenerationExponent, dynamicGeneration, enhancedDynamicGeneration, gotoLevelButton,
             maxLifeButton, mainPanel, gotoLevelPanel, consolePanel);
}

void DebugUIManager::Start() {
    using devtools::WhileAlive;
    // The handlers capture nothing and receive the menu as an argument from WhileAlive, so the
    // lambdas themselves hold no pointer to it.
    if (engine::Toggle* toggle = dynamicGeneration.Get())
        toggle->onValueChanged.Subscribe(
            WhileAlive(*this, [](DebugUIManager& menu, bool on) { menu._configurations->SetDynamicGeneration(on); }));
    if (engine::Toggle* toggle = enhancedDynamicGeneration.Get())
        toggle->onValueChanged.Subscribe(WhileAlive(
            *this, [](DebugUIManager& menu, bool on) { menu._configurations->SetEnhancedDynamicGeneration(on); }));
    if (engine::InputField* field = enhancedDynamicGenerationReductionPercentage.Get())
        field->onSubmit.Subscribe(WhileAlive(*this, [](DebugUIManager& menu, const std::string& text) {
            // Text that is not a whole number leaves the percentage as it was, without a report,
            // unlike the tool fields.
            if (const std::optional<int> percentage = devtools::ParseWholeNumber(text))
                menu._dynamicGenerationManager->SetEnhancedDynamicGenerationReductionPercentage(*percentage);
        }));
    if (engine::InputField* field = dynamicGenerationExponent.Get())
        field->onSubmit.Subscribe(WhileAlive(*this, [](DebugUIManager& menu, const std::string& text) {
            if (const std::optional<float> exponent = devtools::ParseDecimal(text))
                menu._configurations->SetDynamicGenerationExponent(*exponent);
        }));
    // Five fields share one handler that ignores the submitted text, as SetToolCounts reads the
    // fields itself. Submitting any one of them therefore applies what is typed in all five. The
    // list holds pointers so that the references are not copied.
    for (const auto* field : {&bombRadius, &superBombRadius, &bombCountField, &rocketCountField, &spinnerCountField})
        if (engine::InputField* input = field->Get())
            input->onSubmit.Subscribe(
                WhileAlive(*this, [](DebugUIManager& menu, const std::string&) { menu.SetToolCounts(); }));
}

// Refreshes on each enabling, so values changed while the menu was off show up when it returns.
void DebugUIManager::OnEnable() { ShowPresentValues(); }

void DebugUIManager::ShowPresentValues() {
    // An OnEnable that comes before InstallDependencies leaves the controls as they are. This one
    // test also covers the generation manager, which is set in the same call.
    if (!_configurations)
        return;
    if (engine::Text* info = levelInfoText.Get(); info && _progress) {
        const LevelManagerComponent* manager = LevelManagerComponent::In(gameObject().scene());
        const LevelFormat* level = manager ? manager->GetCurrentLevel() : nullptr;
        info->SetText(LevelInfoText(_progress->PlayerLevel(), level ? level->name : ""));
    }
    // Set without notifying, or filling the toggle would run the handler from Start and write the
    // value back to the configuration.
    if (engine::Toggle* toggle = dynamicGeneration.Get())
        toggle->SetIsOnWithoutNotify(_configurations->DynamicGeneration());
    if (engine::Toggle* toggle = enhancedDynamicGeneration.Get())
        toggle->SetIsOnWithoutNotify(_configurations->EnhancedDynamicGeneration());
    if (engine::InputField* field = enhancedDynamicGenerationReductionPercentage.Get())
        field->SetText(std::to_string(_dynamicGenerationManager->EnhancedDynamicGenerationReductionPercentage()));
    if (engine::InputField* field = dynamicGenerationExponent.Get())
        field->SetText(devtools::DecimalText(_configurations->DynamicGenerationExponent()));
}

// Closes a sub panel that is still open, and the main panel with it, so that the menu does not
// come back with them open. If neither sub panel is open, the main panel keeps its state.
void DebugUIManager::OnDisable() {
    engine::GameObject* main = mainPanel.Get();
    for (engine::GameObject* panel : {gotoLevelPanel.Get(), consolePanel.Get()})
        if (panel && panel->activeSelf()) {
            panel->SetActive(false);
            if (main)
                main->SetActive(false);
        }
}

// Closing and clicking exclude each other. With the go-to-level panel open, G closes it and the
// main panel; the next G finds it inactive and clicks the button instead.
void DebugUIManager::CloseOrClick(engine::GameObject* panel, engine::GameObject* button) {
    if (panel && panel->activeSelf()) {
        panel->SetActive(false);
        if (engine::GameObject* main = mainPanel.Get())
            main->SetActive(false);
        return;
    }
    Click(button);
}

void DebugUIManager::Update() {
    // GetKeyDown holds only for the frame in which the key goes down, so a held key does not open
    // and close the panel over and over. G and L are tested separately, and both count if pressed
    // in the same frame.
    if (engine::Input::GetKeyDown(engine::KeyCode::G))
        CloseOrClick(gotoLevelPanel.Get(), gotoLevelButton.Get());
    if (engine::Input::GetKeyDown(engine::KeyCode::L))
        CloseOrClick(consolePanel.Get(), maxLifeButton.Get());
}

void DebugUIManager::SetToolCounts() {
    // Set ahead of the fields, so the key is in place before any of them reports a failure.
    SetCrashKey(_crashReporter, "MethodName", "SetToolCounts");
    Configurations& settings = *_configurations;
    const auto whole = [](const std::string& text) { return devtools::ParseWholeNumber(text); };
    const auto decimal = [](const std::string& text) { return devtools::ParseDecimal(text); };
    // The fields are independent of each other. With 3, 1.5, "abc", 2 and 4 typed in this order,
    // four settings change and only the super bomb radius keeps its value and is reported.
    // Capturing by reference is fine here because each lambda runs before its ApplyField call
    // returns.
    ApplyField(_crashReporter, bombCountField, whole, [&](int value) { settings.SetBombCount(value); }, "bombCount setting issue");
    ApplyField(_crashReporter, bombRadius, decimal, [&](float value) { settings.SetBombRadius(value); }, "bombRadius setting issue");
    ApplyField(_crashReporter, superBombRadius, decimal, [&](float value) { settings.SetSuperBombRadius(value); },
               "superBombRadius setting issue costly generic exception try-catch");
    ApplyField(_crashReporter, rocketCountField, whole, [&](int value) { settings.SetRocketCount(value); },
               "rocketCountField setting issue costly generic exception try-catch");
    ApplyField(_crashReporter, spinnerCountField, whole, [&](int value) { settings.SetSpinnerCount(value); },
               "spinnerCountField setting issue costly generic exception try-catch");
    // Raised after the last field, so listeners find all the new values together. It is raised
    // even when a field failed or no value differs from before.
    EventManager::ToolCountsChanged();
}

void DebugUIManager::ToggleBackgroundColor() {
    // The setting is written before the reload is asked for, so the scene that comes up can read
    // the new value.
    _configurations->SetDarkBackground(!_configurations->DarkBackground());
    Reload();
}

void DebugUIManager::ToggleToolDiagonal() {
    _configurations->SetToolDiagonalEnabled(!_configurations->ToolDiagonalEnabled());
    Reload();
}

void DebugUIManager::ToggleSpinnerColor() {
    _configurations->SetSpinnerHasColor(!_configurations->SpinnerHasColor());
    SetCrashKey(_crashReporter, "ClassName", "DebugUIManager");
    engine::Debug::Log("spinner color not set, reloading the active scene");
    Reload();
}

// Takes the wanted value instead of flipping the present one, and reloads even if the value is
// already set.
void DebugUIManager::SetLevelVariant(bool useVariantLevels) {
    _configurations->SetUseVariantLevels(useVariantLevels);
    Reload();
}

void DebugUIManager::Reload() {
    // Without a scene manager the callers' settings are still stored; only the reload is left out.
    if (_gameSceneManager)
        _gameSceneManager->ReloadActiveSceneAsync();
}

void DebugUIManager::MaxLife() {
    if (_lifeManager)
        _lifeManager->SetMaximumLife();
}

void DebugUIManager::GoToLevel() {
    const engine::InputField* input = levelIndexInput.Get();
    // Uses the admin panel's free function, so both menus apply the same limits: numbers below 1
    // are refused and numbers past the last level are held to its index. The namespace is needed
    // because this member hides the function's name.
    if (input && _progress && _levelLibrary)
        glimvale::GoToLevel(input->text(), *_progress, static_cast<int>(_levelLibrary->levelList.size()) - 1,
                            _gameSceneManager);
}

// --- the main menu's debug bar ----------------------------------------------------------

void MainMenuDebugManager::InstallDependencies(IGameSceneManager* gameSceneManager, LifeManager* lifeManager,
                                               Progress& progress, ProgressUtilities& progressUtilities,
                                               const TimeManager& timeManager) {
    // As in DebugUIManager, only addresses are kept. The scene and life managers may be null and
    // are tested before use; the other three are references and so must exist.
    _timeManager = &timeManager;
    _gameSceneManager = gameSceneManager;
    _lifeManager = lifeManager;
    _progress = &progress;
    _progressUtilities = &progressUtilities;
}

void MainMenuDebugManager::RemapReferences(const engine::ObjectRemap& remap) {
    devtools::RemapAll(remap, inputField, megaSpinnerWinCount);
}

void MainMenuDebugManager::Awake() {
    // Outside a development build the bar is being removed, so its field is not filled.
    if (!RemovedOutsideDevelopment())
        ShowLevel();
}

void MainMenuDebugManager::ShowLevel() {
    // The test for progress lets Awake run ahead of InstallDependencies; the field then keeps its
    // text. The stored level counts from 0 and is shown from 1, so level 0 reads "1".
    if (engine::InputField* field = inputField.Get(); field && _progress)
        field->SetText(std::to_string(_progress->PlayerLevel() + 1));
}

// Shows the count as stored, without the 1 that ShowLevel adds.
void MainMenuDebugManager::ShowMegaSpinnerCount(int count) {
    if (engine::InputField* field = megaSpinnerWinCount.Get())
        field->SetText(std::to_string(count));
}

void MainMenuDebugManager::IncrementLevel() {
    _progressUtilities->IncreasePlayerLevel();
    // Reads the level back from the progress record instead of adding 1 to the field, so text
    // typed but not set is overwritten.
    ShowLevel();
}

void MainMenuDebugManager::DecrementLevel() { ShowLevel(); }

void MainMenuDebugManager::SetLevel() {
    const engine::InputField* field = inputField.Get();
    if (!field)
        return;
    // A typed 12 stores 11; 0, a negative number or other text changes nothing. Unlike the free
    // GoToLevel, this does not hold the number to the library's size and does not reload the
    // scene.
    if (const std::optional<int> number = devtools::ParseWholeNumber(field->text()); number && *number >= 1)
        _progress->SetPlayerLevel(*number - 1);
}

void MainMenuDebugManager::IncreaseMegaSpinnerCount() {
    // The count changes first, then the field, and the event comes last, so that its listeners
    // find the new count.
    _progressUtilities->IncreaseMegaSpinnerWinsCount();
    ShowMegaSpinnerCount(_progress->MegaSpinnerWinsCount());
    EventManager::MegaSpinnerChange();
}

void MainMenuDebugManager::DecreaseMegaSpinnerCount() {
    _progress->SetMegaSpinnerWinsCount(_progress->MegaSpinnerWinsCount() - 1);
    ShowMegaSpinnerCount(_progress->MegaSpinnerWinsCount());
    EventManager::MegaSpinnerChange();
}

void MainMenuDebugManager::SetMegaSpinnerCount() {
    const engine::InputField* field = inputField.Get();
    if (!field)
        return;
    const std::optional<int> number = devtools::ParseWholeNumber(field->text());
    // Typed 1 to 11 is stored as 0 to 10. Anything else returns early, with the count and field
    // unchanged and no event raised.
    if (!number || *number < 1 || *number > MaximumTypedMegaSpinnerCount)
        return;
    _progress->SetMegaSpinnerWinsCount(*number - 1);
    ShowMegaSpinnerCount(_progress->MegaSpinnerWinsCount());
    EventManager::MegaSpinnerChange();
}

void MainMenuDebugManager::MaxLife() {
    if (_lifeManager)
        _lifeManager->SetMaximumLife();
}

void MainMenuDebugManager::Reload() {
    if (_gameSceneManager)
        _gameSceneManager->ReloadActiveSceneAsync();
}

void MainMenuDebugManager::ResetProgress() {
    // Passes a new ProgressData, built from the device clock's reading, in place of the player's
    // present record. The upload is not awaited, so the reload is asked for while it may still be
    // running.
    async::FireAndForget(_progress->SendProgressDataToFirestoreAsync(nullptr, ProgressData(_timeManager->ReadDeviceClock())));
    Reload();
}

// --- the snapshot list ------------------------------------------------------------------

void DebugLevelSelectUI::RemapReferences(const engine::ObjectRemap& remap) {
    devtools::RemapAll(remap, content, levelSelectPanelEntryPrefab);
}

engine::GameObject* DebugLevelSelectUI::AddLevelDocument(const std::string& documentId,
                                                         const LevelDump& levelDump) {
    const engine::GameObject* prefab = levelSelectPanelEntryPrefab.Get();
    engine::Transform* list = content.Get();
    // Both are needed: the template to copy and the parent to put the row under. Null tells the
    // caller that no row was made.
    if (!prefab || !list)
        return nullptr;
    engine::GameObject& row = engine::Instantiate(*prefab, list);
    // Filled before it is returned, so the caller gets a finished row; without a callback the row
    // stays a plain copy of the template. Identifiers are not compared, so adding the same
    // document twice gives two rows.
    if (configureEntry)
        configureEntry(row, documentId, levelDump);
    return &row;
}

// --- the dynamic-generation readout -----------------------------------------------------

void DynamicGenerationPanel::InstallDependencies(Configurations& configurations,
                                                 DynamicGenerationManager& dynamicGenerationManager) {
    _configurations = &configurations;
    _dynamicGenerationManager = &dynamicGenerationManager;
}

void DynamicGenerationPanel::RemapReferences(const engine::ObjectRemap& remap) {
    devtools::RemapAll(remap, exponentText, percentageText);
}

// Writes each text once, so it shows the values as they stood when the panel started. A percentage
// of 30 reads "dg perc: 30". The prefixes are string views and are made into strings first, so
// that they can be joined with +.
void DynamicGenerationPanel::Start() {
    if (engine::Text* text = exponentText.Get())
        text->SetText(std::string(ExponentTextPrefix) +
                      devtools::DecimalText(_configurations->DynamicGenerationExponent()));
    if (engine::Text* text = percentageText.Get())
        text->SetText(std::string(PercentageTextPrefix) +
                      std::to_string(_dynamicGenerationManager->EnhancedDynamicGenerationReductionPercentage()));
}

}  // namespace glimvale
