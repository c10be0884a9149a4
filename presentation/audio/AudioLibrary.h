#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/constants/Constants.h"
#include "platform/presentation/AudioClip.h"
#include "presentation/audio/GameAudioType.h"

namespace engine {
class SoundArtTable;
}

namespace glimvale {

// One clip of a sound entry. `isplaying` marks the clip of its entry that played last; it is
// state of the run, never read from the asset.
struct AudioClipInfo {
    std::shared_ptr<engine::AudioClip> audioClip;
    float volume = 0.5f;
    float pitch = 1.0f;  // kept for the editor; playback does not apply it
    bool isplaying = false;
};

#define GLIMVALE_AUDIO_GROUP_ID_VALUES(X)                                                    \
    X(None, 0) X(Balloons, 1) X(Music, 2) X(Theme, 3) X(PowerUp, 4) X(Booster, 5)             \
    X(WoodCrate, 6) X(Cabinet, 7) X(Leaves, 8) X(Lantern, 9) X(BottleShelf, 10) X(Log, 11)    \
    X(Mailbox, 12) X(FlowerPot, 13) X(UI, 14) X(BirdNest, 15) X(Resin, 16) X(Apple, 17)       \
    X(Curtain, 18) X(Rope, 19) X(Statue, 20) X(Ice, 21)

GLIMVALE_DECLARE_ENUM(AudioInfoGroupId, GLIMVALE_AUDIO_GROUP_ID_VALUES);

// One sound entry: a sound type for an item kind (None for sounds of no item) and its clips.
struct AudioInfo {
    using GroupId = AudioInfoGroupId;

    struct Signature {
        GameAudioType AudioType{};
        Constants::ItemType ItemType{};
        bool operator==(const Signature&) const = default;
    };
    struct SignatureHash {
        std::size_t operator()(const Signature& key) const {
            return std::hash<int>{}(static_cast<int>(key.AudioType)) ^
                   std::hash<int>{}(static_cast<int>(key.ItemType));
        }
    };

    std::string name;
    GameAudioType audioType = GameAudioType::None;
    Constants::ItemType itemType = Constants::ItemType::None;
    std::string audioMixerGroup;  // empty for none; "Music" marks music
    std::vector<AudioClipInfo> audioClipInfoList;
    bool preLoadAudioData = false;
    bool playRandomly = false;
    bool loop = false;
    float minDelayForRepeatInSeconds = 0.0f;
    int priority = 128;
    GroupId groupId = GroupId::None;

    Signature GetSignature() const { return {audioType, itemType}; }
    bool IsMusic() const { return audioMixerGroup == MusicGroup; }
    // "<item kind> - <sound type>".
    std::string ToString() const;
    bool operator==(const AudioInfo& other) const { return GetSignature() == other.GetSignature(); }

    static constexpr std::string_view MusicGroup = "Music";
};

// The sound table, the asset "AudioLibrary": sound entries by sound type and item kind, and
// the buttons whose clicks make no sound. Each clip names an entry of the sound-art table,
// which gives its length; loading refuses a clip the sound art lacks, an unknown sound type,
// item kind, group or button, naming the entry and the field.
//
// Initialize builds the lookup table; an entry without clips is left out with an error in
// the log, and every later entry is still registered. The last of two entries with one key
// wins. Clip data is "loaded" per item kind as a level's items are pooled and let go again
// at a change of scene, except for entries marked to preload, which stay.
class AudioLibrary {
public:
    static constexpr std::string_view ResourceName = "AudioLibrary";

    static AudioLibrary FromAsset(const nlohmann::json& asset, std::string_view resourceName);
    // The same over a sound-art table of the caller's.
    static AudioLibrary FromAsset(const nlohmann::json& asset, std::string_view resourceName,
                                  const engine::SoundArtTable& art);

    void Initialize();
    // The entry of a key, or nullptr.
    AudioInfo* GetAudioInfo(GameAudioType type, Constants::ItemType itemType);
    const AudioInfo* GetAudioInfo(GameAudioType type, Constants::ItemType itemType) const;
    void PreLoadAudioData(Constants::ItemType itemType);
    void SetDefaultPreLoadAudioData();
    // Throws std::invalid_argument for an entry without clips; evens out near-zero values.
    static void ValidateAudioInfo(AudioInfo& info);

    std::vector<AudioInfo> AudioInfoList;
    std::vector<Constants::ButtonClick> BannedButtons;
    // The working copy that initialisation and unloading walk.
    std::vector<AudioInfo> DefaultAudioInfoList;

private:
    std::unordered_map<Constants::ItemType, std::unordered_map<GameAudioType, std::size_t>>
        _itemType2AudioType2AudioInfo;
};

}  // namespace glimvale
