#pragma once

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "core/state/WorkMonitor.h"
#include "platform/engine/AudioOutput.h"
#include "platform/engine/Engine.h"
#include "platform/engine/TemporaryDataDirectory.h"
#include "platform/presentation/SoundArt.h"
#include "presentation/audio/AudioLibrary.h"
#include "presentation/audio/AudioManager.h"
#include "progress/records/Progress.h"
#include "progress/records/ProgressData.h"

namespace glimvale::testing {

// Clips of the test sound art: "Short/1" and "Short/2" last 0.5 s, "Long" 10 s, "Track/1"
// and "Track/2" 1 s.
inline const engine::SoundArtTable& TestSoundArt() {
    static const engine::SoundArtTable art = engine::SoundArtTable::FromAsset(nlohmann::json::parse(R"({"clips": [
        {"name": "Short/1", "parts": [{"seconds": 0.5}]},
        {"name": "Short/2", "parts": [{"seconds": 0.5}]},
        {"name": "Long", "parts": [{"seconds": 10}]},
        {"name": "Track/1", "parts": [{"seconds": 1}]},
        {"name": "Track/2", "parts": [{"seconds": 1}]}]})"),
                                                                              "test art");
    return art;
}

// The sound table the audio tests play from, in the shipped asset's form.
inline const char* const TestAudioLibrary = R"({"AudioInfoList": [
    {"audioType": "ButtonClick", "audioMixerGroup": "Interface", "minDelayForRepeatInSeconds": 0.1,
     "audioClipInfoList": [{"audioClip": "Short/1"}, {"audioClip": "Short/2"}]},
    {"audioType": "ItemTap", "audioMixerGroup": "Effects",
     "audioClipInfoList": [{"audioClip": "Short/1", "volume": 0}]},
    {"audioType": "ItemDamage", "itemType": "Bomb", "audioMixerGroup": "Effects",
     "audioClipInfoList": [{"audioClip": "Long"}, {"audioClip": "Short/1"}, {"audioClip": "Short/2"}]},
    {"audioType": "OpenChestLoop", "loop": true, "audioClipInfoList": [{"audioClip": "Long"}]},
    {"audioType": "PieceShuffle", "audioMixerGroup": "Effects", "audioClipInfoList": [{"audioClip": "Long"}]},
    {"audioType": "MainMenuMusic", "audioMixerGroup": "Music",
     "audioClipInfoList": [{"audioClip": "Track/1"}, {"audioClip": "Track/2"}]},
    {"audioType": "LevelMusic", "audioMixerGroup": "Music", "audioClipInfoList": [{"audioClip": "Track/1"}]}],
  "BannedButtons": ["BackgroundButton"]})";

// A player record, the routine host and a sound service over a sound table, stepped a frame
// at a time as the program steps them, on the running engine (one of its own when none runs);
// the engine's null output records what would have been heard.
class AudioRig {
public:
    static constexpr float FrameSeconds = 0.05f;

    explicit AudioRig(const std::string& library = TestAudioLibrary)
        : AudioRig(AudioLibrary::FromAsset(nlohmann::json::parse(library), "test library", TestSoundArt())) {}
    explicit AudioRig(AudioLibrary library) : audioLibrary(std::move(library)) {
        audioLibrary.Initialize();
        audioManager.Initialize();
    }
    ~AudioRig() { audioManager.Dispose(); }

    void Frame(float seconds = FrameSeconds) {
        engine().Step(seconds);
        audioManager.Tick();
    }
    void Frames(int count, float seconds = FrameSeconds) {
        for (int frame = 0; frame < count; ++frame)
            Frame(seconds);
    }
    engine::Engine& engine() { return engine::Engine::Instance(); }
    engine::NullAudioOutput& Output() { return static_cast<engine::NullAudioOutput&>(engine().Audio()); }
    AudioSourcePool& Pool() { return *audioManager.Pool(); }

    std::unique_ptr<engine::Engine> ownEngine =
        engine::Engine::HasInstance() ? nullptr : std::make_unique<engine::Engine>();
    engine::TemporaryDataDirectory profile{"glimvale-audio"};
    Progress progress{ProgressData(Orvek::Extensions::Timestamp(1'700'000'000, 0))};
    DummyWorkMonitor routines;
    AudioLibrary audioLibrary;
    AudioManager audioManager{audioLibrary, routines, progress};
};

}  // namespace glimvale::testing
