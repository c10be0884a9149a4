/*
 * Drives the in-level admin bars: a double tap shows them, one sub panel at a time opens, and
 * small panels show the frame rate and level, jump between levels, fill lives, reload the scene or
 * dump the level. The panels share no state with one another; each works on its own scene
 * references and on the services handed to its InstallDependencies. Both are tested for null
 * before use, so a missing one skips its step. A level jump changes the player level first and
 * asks for the scene reload last.
 */
#include "ops/devtools/AdminPanels.h"

#include <algorithm>
#include <cmath>

#include "core/events/EventManager.h"
#include "core/level/LevelLibrary.h"
#include "core/scenes/IGameSceneManager.h"
#include "level/GameContext.h"
#include "level/LevelManagerComponent.h"
#include "level/SessionManager.h"
#include "ops/devtools/DevelopmentOnly.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/text/Text.h"
#include "platform/ui/InputField.h"
#include "progress/records/LifeManager.h"
#include "progress/records/Progress.h"
#include "progress/records/ProgressUtilities.h"

namespace glimvale {

namespace {

void SetShown(engine::Transform* bar, bool shown) {
    if (bar)
        bar->gameObject().SetActive(shown);
}

}  // namespace

// --- the hidden button ------------------------------------------------------------------

void AdminPanelUIButtonController::Awake() {
    engine::Transform* top = topPanel.Get();
    engine::Transform* bottom = bottomPanel.Get();
    // The bars are passed along because they are objects of their own, with null standing for an
    // unassigned one. Returning here leaves _subscribed false, so a controller on its way out has
    // no handler to take back.
    if (RemovedOutsideDevelopment({top ? &top->gameObject() : nullptr, bottom ? &bottom->gameObject() : nullptr}))
        return;
    // Starts from a known state: bars hidden and the flag false, so the first double tap opens
    // them.
    ShowPanels(false);
    EventManager::OnLevelEnded.Subscribe(this, &AdminPanelUIButtonController::LevelEndedEventHandler);
    _subscribed = true;
}

void AdminPanelUIButtonController::OnDestroy() {
    // The flag keeps this in step with Awake, which may have returned before subscribing.
    if (_subscribed)
        EventManager::OnLevelEnded.Unsubscribe(this, &AdminPanelUIButtonController::LevelEndedEventHandler);
    _subscribed = false;
}

void AdminPanelUIButtonController::RemapReferences(const engine::ObjectRemap& remap) {
    devtools::RemapAll(remap, topPanel, bottomPanel);
}

// The first tap stores its time; the second compares with it and clears the count whether or not
// it came in time. Taps at 10.0 and 10.4 toggle the bars. Taps at 10.0 and 10.6 do not, and the
// one at 10.6 is used up: a tap at 10.7 begins a new pair.
void AdminPanelUIButtonController::HiddenButtonClicked() {
    const float now = engine::Time::time();
    if (_tapCount == 0) {
        _tapCount = 1;
        _lastClickTime = now;
        return;
    }
    if (now - _lastClickTime <= DoubleTapTimeWindowInSeconds)
        ShowPanels(!_isDebugMenuOpen);
    _tapCount = 0;
}

void AdminPanelUIButtonController::LevelEndedEventHandler(const LevelEndedEventArgs&) {
    ShowPanels(false);
}

// Sets the flag together with both bars, since the next double tap decides by the flag and not by
// the bars' own state.
void AdminPanelUIButtonController::ShowPanels(bool shown) {
    SetShown(topPanel.Get(), shown);
    SetShown(bottomPanel.Get(), shown);
    _isDebugMenuOpen = shown;
}

// --- sub panels -------------------------------------------------------------------------

void AdminPanelSubPanelController::RemapReferences(const engine::ObjectRemap& remap) {
    for (auto& panel : subPanels)
        remap.Remap(panel);
}

void AdminPanelSubPanelController::TogglePanel(engine::GameObject& panel) {
    // Matches by object address; an empty entry yields null and so matches no panel.
    const bool listed = std::any_of(subPanels.begin(), subPanels.end(),
                                    [&panel](const auto& candidate) { return candidate.Get() == &panel; });
    if (!listed) {
        engine::Debug::LogError("Panel " + panel.name() +
                                " is not assigned to the subPanels array in " + gameObject().name());
        return;
    }
    // Read before the loop, which closes `panel` too and would make it look closed every time.
    // With A open, toggling B closes A and opens B; toggling B again leaves none open.
    const bool wasOpen = panel.activeSelf();
    for (auto& candidate : subPanels)
        if (engine::GameObject* other = candidate.Get())
            other->SetActive(false);
    panel.SetActive(!wasOpen);
}

// --- frame rate -------------------------------------------------------------------------

engine::Color ColorGradient::Evaluate(float position) const {
    // Keys must be in ascending position. Outside their range the nearest end key's colour is
    // used, and without keys the result is white.
    if (keys.empty())
        return engine::Color::white();
    position = std::clamp(position, 0.0f, 1.0f);
    if (position <= keys.front().position)
        return keys.front().color;
    for (std::size_t i = 1; i < keys.size(); ++i) {
        const Key& low = keys[i - 1];
        const Key& high = keys[i];
        if (position <= high.position) {
            const float span = high.position - low.position;
            // The front key and each earlier `high` lie below `position`, or the method would have
            // returned, so the fraction stays within 0 to 1. With the default keys, 0.75 falls
            // between 0.5 and 1.0 and gives 0.25 / 0.5 = 0.5, half way from yellow to green.
            return engine::Color::Lerp(low.color, high.color,
                                       span > 0.0f ? (position - low.position) / span : 1.0f);
        }
    }
    return keys.back().color;
}

void AdminPanelFpsCounter::Update() {
    // No frame time, no rate: time standing still must not divide by zero.
    const float smoothed = engine::Time::smoothDeltaTime();
    // Truncated to whole frames: 0.016 s gives 62. A 0 marks a slot without a sample, which the
    // mean leaves out.
    _samples[_sampleIndex] = smoothed >= MinimumFrameTimeInSeconds ? static_cast<int>(1.0f / smoothed) : 0;
    // Wraps from 99 to 0, so once the ring is full each frame replaces the oldest sample.
    _sampleIndex = (_sampleIndex + 1) % SampleSize;
    // Samples are taken on every frame, but the label changes only when the timer runs out.
    // Unscaled time keeps the readout refreshing while game time is slowed or stopped.
    if (engine::Time::unscaledTime() <= _timer)
        return;
    _timer = engine::Time::unscaledTime() + HUDRefreshRate;
    if (engine::Text* label = text.Get()) {
        const int mean = MeanFramesPerSecond();
        label->SetText(std::to_string(mean));
        // Both casts are needed, as whole-number division would give 0 for any mean below 60. A
        // mean of 30 gives 0.5, the yellow key; above 60 Evaluate clamps to green.
        label->SetColor(color.Evaluate(static_cast<float>(mean) / static_cast<float>(GoodFpsLimit)));
    }
}

int AdminPanelFpsCounter::MeanFramesPerSecond() const {
    long long sum = 0;
    int count = 0;
    // Skipping zeros keeps slots not yet filled from pulling the mean down: 60, 61 and 98 zeros
    // give 121 / 2 = 60.
    for (const int sample : _samples)
        if (sample != 0) {
            sum += sample;
            ++count;
        }
    return count == 0 ? 0 : static_cast<int>(sum / count);
}

void AdminPanelFpsCounter::RemapReferences(const engine::ObjectRemap& remap) { remap.Remap(text); }

// --- stats ------------------------------------------------------------------------------

std::string LevelInfoText(int playerLevel, std::string_view levelName) {
    // The stored level counts from 0, so level 4 named "Canyon" reads "Level 5 - Canyon".
    return "Level " + std::to_string(playerLevel + 1) + " - " + std::string(levelName);
}

void AdminPanelStats::InstallDependencies(Progress* progress) { _progress = progress; }

void AdminPanelStats::Start() {
    if (!_progress)
        return;
    if (engine::Text* field = deviceIdField.Get())
        field->SetText("Device ID: " + _progress->DeviceID().value_or(""));
    if (engine::Text* field = levelInfoField.Get()) {
        // Looks in the panel's own scene. Without a manager or a current level the name is empty
        // and only the number is shown.
        const LevelManagerComponent* manager = LevelManagerComponent::In(gameObject().scene());
        const LevelFormat* level = manager ? manager->GetCurrentLevel() : nullptr;
        field->SetText(LevelInfoText(_progress->PlayerLevel(), level ? level->name : ""));
    }
}

void AdminPanelStats::RemapReferences(const engine::ObjectRemap& remap) {
    devtools::RemapAll(remap, levelInfoField, deviceIdField);
}

// --- level jumps ------------------------------------------------------------------------

bool GoToLevel(std::string_view typed, Progress& progress, int maxLevelIndex,
               IGameSceneManager* gameSceneManager) {
    const std::optional<int> number = devtools::ParseWholeNumber(typed);
    if (!number || *number <= 0)
        return false;
    // With 50 levels the last index is 49: 7 becomes 6, and 80 is held to 49. An empty library
    // passes -1, which max raises to 0 so that the player level cannot turn negative.
    progress.SetPlayerLevel(std::min(*number - 1, std::max(0, maxLevelIndex)));
    progress.SendProgressDataToFirestoreFireAndForget();
    // Without a scene manager the new level is still set and sent, so the result stays true.
    if (gameSceneManager)
        gameSceneManager->ReloadActiveSceneAsync();
    return true;
}

void AdminPanelGoToLevel::InstallDependencies(Progress* playerProgress,
                                              ProgressUtilities* progressUtilities,
                                              IGameSceneManager* gameSceneManager,
                                              const LevelLibrary* levelLibrary, SessionManager* session) {
    _playerProgress = playerProgress;
    _progressUtilities = progressUtilities;
    _gameSceneManager = gameSceneManager;
    _levelLibrary = levelLibrary;
    _session = session;
}

void AdminPanelGoToLevel::RemapReferences(const engine::ObjectRemap& remap) { remap.Remap(levelIndexInput); }

void AdminPanelGoToLevel::GoToLevel() {
    const engine::InputField* input = levelIndexInput.Get();
    if (!input || !_playerProgress || !_levelLibrary)
        return;
    // The namespace is needed because the member of the same name hides the free function. The
    // size is cast before subtracting, so an empty library gives -1 and not a huge unsigned value.
    glimvale::GoToLevel(input->text(), *_playerProgress,
                        static_cast<int>(_levelLibrary->levelList.size()) - 1, _gameSceneManager);
}

void AdminPanelGoToLevel::NextLevel() {
    // The session is only tested for being there; no call is made on it.
    if (!_session || !_progressUtilities)
        return;
    _progressUtilities->IncreasePlayerLevel();
    if (_gameSceneManager)
        _gameSceneManager->ReloadActiveSceneAsync();
}

void AdminPanelGoToLevel::PreviousLevel() {
    if (_session && _gameSceneManager)
        _gameSceneManager->ReloadActiveSceneAsync();
}

void AdminPanelMaxLife::InstallDependencies(LifeManager* lifeManager) { _lifeManager = lifeManager; }

void AdminPanelMaxLife::MaxLife() {
    if (_lifeManager)
        _lifeManager->SetMaximumLife();
}

void AdminPanelReload::InstallDependencies(IGameSceneManager* gameSceneManager) {
    _gameSceneManager = gameSceneManager;
}

void AdminPanelReload::Reload() {
    if (_gameSceneManager)
        _gameSceneManager->ReloadActiveSceneAsync();
}

// --- level snapshot ---------------------------------------------------------------------

void AdminPanelDumpLevel::RemapReferences(const engine::ObjectRemap& remap) {
    devtools::RemapAll(remap, gameContext, descriptionInput, doneObjects);
    for (auto& object : panelObjects)
        remap.Remap(object);
}

void AdminPanelDumpLevel::SendLevelDump() {
    GameContext* context = gameContext.Get();
    if (!context)
        return;
    const engine::InputField* input = descriptionInput.Get();
    // The description is optional: without an input field the dump goes out with an empty one.
    context->DumpLevel(input ? input->text() : std::string());
    for (auto& object : panelObjects)
        if (engine::GameObject* shown = object.Get())
            shown->SetActive(false);
    // Comes after the hiding loop, so an object that is also in panelObjects ends up shown.
    if (engine::GameObject* done = doneObjects.Get())
        done->SetActive(true);
}

}  // namespace glimvale
