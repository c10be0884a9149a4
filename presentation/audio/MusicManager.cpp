/*
 * Turns scene loads, button clicks and level events into starts, stops and pauses of the
 * background music. A scene load runs PlaySceneMusicRoutine, which waits for StopSceneMusic and
 * then starts PlaySceneMusic; the end of a track takes a similar path to the next one. The flag
 * _stopMusicRoutine links these routines: it is set when a recorded stop begins and cleared when
 * its fade is over, and PlaySceneMusic holds back until then.
 */
#include "presentation/audio/MusicManager.h"

#include "core/events/EventManager.h"
#include "core/events/HubHandlers.h"
#include "core/scenes/Scenes.h"
#include "core/state/WorkMonitor.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "presentation/audio/AudioManager.h"
#include "progress/records/Progress.h"

namespace glimvale {

// The return type is deduced, so this definition has to stand above Initialize and Dispose, which
// use it.
auto MusicManager::HubHandlers() {
    return std::tuple{
        Handle(EventManager::OnAudioPlaybackFinished,
               &MusicManager::AudioPlaybackFinishedEventHandler),
        Handle(EventManager::OnButtonClick, &MusicManager::ButtonClickEventHandler),
        Handle(EventManager::OnLevelEnded, &MusicManager::LevelEndedEventHandler),
        Handle(EventManager::OnLevelEndGame, &MusicManager::LevelEndGameEventHandler),
        Handle(EventManager::OnStartShowAnimationsCompletedTheme,
               &MusicManager::StartShowAnimationsCompletedThemeEventHandler),
        Handle(EventManager::OnReturnedToLevel, &MusicManager::ReturnedToLevelEventHandler),
        Handle(EventManager::OnInsufficientGold, &MusicManager::InsufficientGoldEventHandler),
        Handle(EventManager::OnSceneChange, &MusicManager::SceneChangeEventHandler)};
}
namespace {

struct SceneMusic {
    std::string_view scene;
    GameAudioType music;
};
constexpr SceneMusic Scene2MusicType[] = {
    {Scenes::MainMenuScene, GameAudioType::MainMenuMusic},
    {Scenes::LevelScene, GameAudioType::LevelMusic},
};

// Played as long as anything of the track is left.
constexpr float AnyDurationInSeconds = 9999.0f;

}  // namespace

MusicManager::MusicManager(AudioManager& audioManager, Progress& progress, DummyWorkMonitor& routineRunner)
    : _audioManager(audioManager), _routineRunner(routineRunner), _progress(progress) {}

MusicManager::~MusicManager() {
    Dispose();
}

std::optional<GameAudioType> MusicManager::SceneMusicType(std::string_view sceneName) {
    for (const SceneMusic& entry : Scene2MusicType)
        if (entry.scene == sceneName)
            return entry.music;
    return std::nullopt;
}

void MusicManager::Initialize() {
    SubscribeAll(this, HubHandlers());
    _sceneLoadedToken = engine::SceneManager::sceneLoaded().Subscribe(
        [this](engine::Scene& scene, engine::LoadSceneMode) { SceneLoaded(scene); });
}

void MusicManager::Dispose() {
    // The token also marks that Initialize has run, so a repeated Dispose, such as the
    // destructor's, does nothing.
    if (!_sceneLoadedToken)
        return;
    UnsubscribeAll(this, HubHandlers());
    if (engine::Engine::HasInstance())
        engine::SceneManager::sceneLoaded().Unsubscribe(*_sceneLoadedToken);
    _sceneLoadedToken.reset();
}

void MusicManager::Start(engine::Routine routine) {
    if (auto* runner = _routineRunner.CoroutineRunner.Get())
        runner->StartCoroutine(std::move(routine));
}

void MusicManager::StartRecordedStop() {
    // Set before the start: StopSceneMusic clears the flag, and setting it afterwards could undo
    // that if the stop completed at once.
    _stopMusicRoutine = true;
    Start(StopSceneMusic());
}

engine::Routine MusicManager::StopSceneMusic() {
    co_await _audioManager.StopAllMusicRoutine();
    _stopMusicRoutine = false;
}

// The name is taken by value because the coroutine still needs it after its waits, when a caller's
// string may be gone.
engine::Routine MusicManager::PlaySceneMusic(std::string sceneName) {
    if (sceneName.empty())
        sceneName = engine::SceneManager::GetActiveScene().name();
    // Waits at least one frame, and longer while a recorded stop runs, so that no new track is
    // handed to the music source with that fade pending.
    do {
        co_await engine::NextFrame{};
    } while (_stopMusicRoutine);
    const std::optional<GameAudioType> music = SceneMusicType(sceneName);
    // A scene other than the last one goes straight on to its music. For the same scene a track
    // still running is left alone, so a second request does not restart it. A scene without an
    // entry is recorded too but starts nothing.
    if (!_currentScene || *_currentScene != sceneName) {
        _currentScene = sceneName;
    } else if (music && _audioManager.IsPlaying(*music, Constants::ItemType::None, AnyDurationInSeconds)) {
        co_return;
    }
    if (music)
        _audioManager.PlayMusic(*music);
}

engine::Routine MusicManager::PlaySceneMusicRoutine(std::string scene) {
    // With a stop already running no second one is begun; PlaySceneMusic then does the waiting.
    if (!_stopMusicRoutine) {
        _stopMusicRoutine = true;
        co_await StopSceneMusic();
    }
    // Read after the fade, so a switch turned off in the meantime still counts.
    if (!_progress.MusicOff())
        Start(PlaySceneMusic(std::move(scene)));
}

void MusicManager::PauseSceneMusic() {
    _audioManager.PauseAllMusic();
}

void MusicManager::SceneLoaded(engine::Scene& scene) {
    Start(PlaySceneMusicRoutine(scene.name()));
}

void MusicManager::SceneChangeEventHandler(const EventArgsBase&) {
    _audioManager.StopAllMusic();
}

void MusicManager::AudioPlaybackFinishedEventHandler(const AudioPlaybackFinishedEventArgs& args) {
    if (_progress.MusicOff())
        return;
    // Ends of other sounds are ignored; without this check every finished effect would stop and
    // restart the music.
    if (args.AudioType != GameAudioType::MainMenuMusic && args.AudioType != GameAudioType::LevelMusic)
        return;
    if (!_stopMusicRoutine)
        StartRecordedStop();
    Start(PlaySceneMusic({}));
}

void MusicManager::ButtonClickEventHandler(const ButtonClickEventArgs& args) {
    switch (args.ButtonClick) {
        case Constants::ButtonClick::MusicToggle:
            // MusicOff still holds the value from before the click, so true here means the music
            // is being turned on. PlaySceneMusic does not read the switch itself, so the old value
            // does not hold it back.
            if (_progress.MusicOff())
                Start(PlaySceneMusic({}));
            else
                StartRecordedStop();
            break;
        case Constants::ButtonClick::PopUpStoreCloseButton:
        case Constants::ButtonClick::SkipThemeAnimationsButton:
            _audioManager.UnPauseAllMusic();
            break;
        default:
            break;
    }
}

void MusicManager::LevelEndGameEventHandler(const LevelEndGameEventArgs& args) {
    if (args.Success)
        Start(StopSceneMusic());
}

void MusicManager::LevelEndedEventHandler(const LevelEndedEventArgs& args) {
    // Pausing keeps the track and its position, which lets ReturnedToLevelEventHandler resume it.
    if (!args.Success)
        PauseSceneMusic();
}

void MusicManager::ReturnedToLevelEventHandler(const ReturnedToLevelEventArgs&) {
    if (!_progress.MusicOff())
        _audioManager.UnPauseAllMusic();
}

void MusicManager::StartShowAnimationsCompletedThemeEventHandler(const EventArgsBase&) {
    PauseSceneMusic();
}

void MusicManager::InsufficientGoldEventHandler(const EventArgsBase&) {
    PauseSceneMusic();
}

}  // namespace glimvale
