#pragma once

#include "platform/di/Container.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/events/EventArgs.h"
#include "platform/di/Lifecycle.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Signal.h"
#include "presentation/audio/GameAudioType.h"

namespace engine {
class Scene;
enum class LoadSceneMode;
}  // namespace engine

namespace glimvale {

class AudioManager;
class DummyWorkMonitor;
class Progress;

// The background music of the scene shown: one music entry for the main menu and one for
// the level scene, each with any number of tracks, on the music source. When a track runs
// out another track of the scene plays, never the one just played while there are two or
// more. A scene load stops the music at once, lets the 0.2 s fade of the stop run, then
// plays the new scene's music; a win fades it out, a loss and some panels pause it, and
// returning to the level or closing the store resumes it. The music switch is read before
// the settings toggle flips it (this service subscribes first), so turning music on plays
// from the next frame and turning it off fades it. All routines run on the shared host.
class MusicManager final : public di::IInitializable, public di::IDisposable {
public:
    using Inject = di::Inject<AudioManager&, Progress&, DummyWorkMonitor&>;
    MusicManager(AudioManager& audioManager, Progress& progress, DummyWorkMonitor& routineRunner);
    ~MusicManager() override;

    void Initialize() override;
    void Dispose() override;

    // An empty name means the active scene.
    engine::Routine PlaySceneMusic(std::string sceneName);
    engine::Routine StopSceneMusic();
    engine::Routine PlaySceneMusicRoutine(std::string scene);
    void PauseSceneMusic();

    // The scene whose music was last asked for.
    const std::optional<std::string>& CurrentScene() const { return _currentScene; }
    bool IsStopping() const { return _stopMusicRoutine; }

    static std::optional<GameAudioType> SceneMusicType(std::string_view sceneName);

private:
    void Start(engine::Routine routine);
    // Starts StopSceneMusic, marked as the running stop.
    void StartRecordedStop();

    // Its hub handlers, listed once for subscribing and unsubscribing.
    static auto HubHandlers();
    void AudioPlaybackFinishedEventHandler(const AudioPlaybackFinishedEventArgs& args);
    void ButtonClickEventHandler(const ButtonClickEventArgs& args);
    void LevelEndedEventHandler(const LevelEndedEventArgs& args);
    void LevelEndGameEventHandler(const LevelEndGameEventArgs& args);
    void StartShowAnimationsCompletedThemeEventHandler(const EventArgsBase& args);
    void ReturnedToLevelEventHandler(const ReturnedToLevelEventArgs& args);
    void InsufficientGoldEventHandler(const EventArgsBase& args);
    void SceneChangeEventHandler(const EventArgsBase& args);
    void SceneLoaded(engine::Scene& scene);

    AudioManager& _audioManager;
    DummyWorkMonitor& _routineRunner;
    Progress& _progress;
    std::optional<std::string> _currentScene;
    bool _stopMusicRoutine = false;  // a recorded stop is running
    std::optional<std::uint64_t> _sceneLoadedToken;
};

}  // namespace glimvale
