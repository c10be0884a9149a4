/*
 * Builds a sound library from a JSON asset and finds its entries by item type and audio type.
 * FromAsset reads strictly and throws on the first bad entry; Initialize then checks the entries,
 * logs and skips broken ones, and indexes the rest. Lookups and PreLoadAudioData go through that
 * index, so they find nothing until Initialize has run. The index holds positions in
 * DefaultAudioInfoList, so reordering or shrinking that list calls for another Initialize.
 */
#include "presentation/audio/AudioLibrary.h"

#include <cmath>
#include <stdexcept>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/engine/Debug.h"
#include "platform/engine/Format.h"
#include "platform/engine/JsonInput.h"
#include "platform/engine/Resources.h"
#include "platform/presentation/SoundArt.h"

namespace glimvale {
namespace {

using nlohmann::json;
using engine::Format;

constexpr float Tolerance = 0.0001f;

// Takes tiny values of either sign as zero: -0.00005 counts, 0.001 does not.
bool AlmostZero(float value) {
    return std::abs(value) <= Tolerance;
}

// Reads the entries of one asset in turn, remembering the present entry's index and name for error
// messages. One reader must serve the whole list, since its clip map is what lets entries share
// clips. It keeps a view of the resource name and a reference to the art, so both must outlive it.
class EntryReader {
public:
    EntryReader(std::string_view resourceName, const engine::SoundArtTable& art)
        : _resourceName(resourceName), _art(art) {}

    // Puts the entry's place before the complaint, as in: sounds: AudioInfoList[3] ("tap") loop is
    // not true or false.
    [[noreturn]] void Fail(std::string_view what) const {
        throw std::invalid_argument(Format("{0}: AudioInfoList[{1}] (\"{2}\") {3}", _resourceName, _index,
                                           engine::Excerpt(_name, 40), what));
    }

    AudioInfo Read(const json& entry, std::size_t index) {
        _index = index;
        // Cleared first, so that a failure before this entry's name is read isn't reported under
        // the previous entry's name.
        _name.clear();
        if (!entry.is_object())
            Fail("is not an object");
        AudioInfo info;
        info.name = Text(entry, "name", "");
        _name = info.name;
        info.audioType = Named<GameAudioType>(entry, "audioType", GameAudioType::None);
        info.itemType = Named<Constants::ItemType>(entry, "itemType", Constants::ItemType::None);
        info.audioMixerGroup = Text(entry, "audioMixerGroup", "");
        info.preLoadAudioData = Flag(entry, "preLoadAudioData");
        info.playRandomly = Flag(entry, "playRandomly");
        info.loop = Flag(entry, "loop");
        info.minDelayForRepeatInSeconds = Number(entry, "minDelayForRepeatInSeconds", 0.0f);
        // Read as a float and cut to an int: 12.7 becomes 12.
        info.priority = static_cast<int>(Number(entry, "priority", 128.0f));
        info.groupId = Named<AudioInfoGroupId>(entry, "groupId", AudioInfoGroupId::None);
        // A missing list is accepted here and leaves the entry without clips; ValidateAudioInfo
        // rejects it later, during Initialize.
        if (const auto clips = entry.find("audioClipInfoList"); clips != entry.end()) {
            if (!clips->is_array())
                Fail("audioClipInfoList is not a list");
            for (const json& clip : *clips)
                info.audioClipInfoList.push_back(ReadClip(clip));
        }
        return info;
    }

private:
    AudioClipInfo ReadClip(const json& clip) {
        if (!clip.is_object())
            Fail("has a clip that is not an object");
        const std::string name = Text(clip, "audioClip", "");
        // A missing clip name is looked up as an empty text, and fails like any other name the art
        // lacks.
        const engine::SoundArt* art = _art.Find(name);
        if (!art)
            Fail(Format("names the clip \"{0}\", which the sound art lacks", engine::Excerpt(name, 40)));
        // The first mention of a name inserts an empty pointer, filled just below; later mentions,
        // in other entries too, get the same AudioClip. Loading or unloading its data therefore
        // concerns each entry that uses it.
        auto& shared = _clips[name];
        if (!shared)
            shared = std::make_shared<engine::AudioClip>(name, art->lengthSeconds);
        return AudioClipInfo{.audioClip = shared,
                             .volume = Number(clip, "volume", 0.5f),
                             .pitch = Number(clip, "pitch", 1.0f)};
    }

    // The fallback stands in for an absent key only. A key that is present with the wrong kind of
    // value, null included, fails; Flag, Number and Named follow the same rule.
    std::string Text(const json& object, const char* key, const char* fallback) const {
        const auto value = object.find(key);
        if (value == object.end())
            return fallback;
        if (!value->is_string())
            Fail(Format("{0} is not a text", key));
        return value->get<std::string>();
    }

    bool Flag(const json& object, const char* key) const {
        const auto value = object.find(key);
        if (value == object.end())
            return false;
        if (!value->is_boolean())
            Fail(Format("{0} is not true or false", key));
        return value->get<bool>();
    }

    float Number(const json& object, const char* key, float fallback) const {
        const auto value = object.find(key);
        if (value == object.end())
            return fallback;
        // The kind is tested before get, which would otherwise throw the JSON library's own error,
        // without the entry's index and name.
        if (!value->is_number() || !std::isfinite(value->get<double>()))
            Fail(Format("{0} is not a number", key));
        return value->get<float>();
    }

    template <class E>
    E Named(const json& object, const char* key, E fallback) const {
        const auto value = object.find(key);
        if (value == object.end())
            return fallback;
        // Only texts are parsed, so an enum value given as a number is refused. The message uses
        // dump because the value may be of any JSON kind.
        const auto parsed = value->is_string() ? Constants::TryParse<E>(value->get<std::string>()) : std::nullopt;
        if (!parsed)
            Fail(Format("{0} {1} is not known", key, engine::Excerpt(value->dump(), 40)));
        return *parsed;
    }

    std::string_view _resourceName;
    const engine::SoundArtTable& _art;
    std::size_t _index = 0;
    std::string _name;
    std::unordered_map<std::string, std::shared_ptr<engine::AudioClip>> _clips;
};

}  // namespace

std::string AudioInfo::ToString() const {
    return Format("{0} - {1}", Constants::ToString(itemType), Constants::ToString(audioType));
}

AudioLibrary AudioLibrary::FromAsset(const json& asset, std::string_view resourceName) {
    return FromAsset(asset, resourceName,
                     *engine::Resources::Load<engine::SoundArtTable>(engine::SoundArtTable::ResourceName));
}

// Any fault throws and no library is returned, unlike Initialize, which drops single entries. Only
// AudioInfoList and BannedButtons are filled here; the caller still has to run Initialize before
// looking anything up.
AudioLibrary AudioLibrary::FromAsset(const json& asset, std::string_view resourceName,
                                     const engine::SoundArtTable& art) {
    if (!asset.is_object() || !asset.contains("AudioInfoList") || !asset["AudioInfoList"].is_array())
        throw std::invalid_argument(Format("{0}: an \"AudioInfoList\" list is expected", resourceName));
    AudioLibrary library;
    EntryReader reader(resourceName, art);
    const json& entries = asset["AudioInfoList"];
    for (std::size_t index = 0; index < entries.size(); ++index)
        library.AudioInfoList.push_back(reader.Read(entries[index], index));
    // The list may be left out, but when present each item must be the name of a known button.
    if (const auto banned = asset.find("BannedButtons"); banned != asset.end()) {
        if (!banned->is_array())
            throw std::invalid_argument(Format("{0}: \"BannedButtons\" is not a list", resourceName));
        for (const json& button : *banned) {
            const auto parsed = button.is_string() ? Constants::TryParse<Constants::ButtonClick>(button.get<std::string>())
                                                   : std::nullopt;
            if (!parsed)
                throw std::invalid_argument(Format("{0}: BannedButtons holds {1}, which is not a button",
                                                   resourceName, engine::Excerpt(button.dump(), 40)));
            library.BannedButtons.push_back(*parsed);
        }
    }
    return library;
}

// Corrects the entry in place besides checking it. A volume or pitch near zero counts as not set,
// so a clip given volume 0 plays at 0.5, the same default ReadClip uses.
void AudioLibrary::ValidateAudioInfo(AudioInfo& info) {
    if (info.audioClipInfoList.empty())
        throw std::invalid_argument(Format("AudioInfo for '{0}.{1}' has no audio clips",
                                           Constants::ToString(info.itemType), Constants::ToString(info.audioType)));
    if (AlmostZero(info.minDelayForRepeatInSeconds))
        info.minDelayForRepeatInSeconds = 0.0f;
    for (AudioClipInfo& clip : info.audioClipInfoList) {
        if (AlmostZero(clip.volume))
            clip.volume = 0.5f;
        if (AlmostZero(clip.pitch))
            clip.pitch = 1.0f;
    }
}

void AudioLibrary::Initialize() {
    _itemType2AudioType2AudioInfo.clear();
    // Only an empty default list is filled, so a second Initialize keeps the entries it has and
    // ignores later changes to AudioInfoList. Corrections made by validation land in this copy.
    if (DefaultAudioInfoList.empty())
        DefaultAudioInfoList = AudioInfoList;
    for (std::size_t index = 0; index < DefaultAudioInfoList.size(); ++index) {
        AudioInfo& info = DefaultAudioInfoList[index];
        try {
            ValidateAudioInfo(info);
        } catch (const std::invalid_argument& error) {
            // One broken entry costs its own sound only.
            engine::Debug::LogError(error.what());
            // The entry stays in the list but out of the index, so lookups don't reach it.
            continue;
        }
        for (AudioClipInfo& clip : info.audioClipInfoList)
            clip.isplaying = false;
        // The last entry of a pair wins: if entries 2 and 5 have the same item type and audio
        // type, lookups give entry 5.
        _itemType2AudioType2AudioInfo[info.itemType][info.audioType] = index;
        if (info.preLoadAudioData)
            for (AudioClipInfo& clip : info.audioClipInfoList)
                clip.audioClip->LoadAudioData();
    }
}

// Gives nullptr when either the item type or the audio type is unknown. The pointer leads into
// DefaultAudioInfoList and dangles once that list is refilled or reallocated.
const AudioInfo* AudioLibrary::GetAudioInfo(GameAudioType type, Constants::ItemType itemType) const {
    const auto kind = _itemType2AudioType2AudioInfo.find(itemType);
    if (kind == _itemType2AudioType2AudioInfo.end())
        return nullptr;
    const auto entry = kind->second.find(type);
    return entry == kind->second.end() ? nullptr : &DefaultAudioInfoList[entry->second];
}

AudioInfo* AudioLibrary::GetAudioInfo(GameAudioType type, Constants::ItemType itemType) {
    // The const_cast only takes off the const that as_const put on; this object itself is not
    // const here.
    return const_cast<AudioInfo*>(std::as_const(*this).GetAudioInfo(type, itemType));
}

// Loads the clips of each indexed entry of the item type, whatever its preLoadAudioData says.
void AudioLibrary::PreLoadAudioData(Constants::ItemType itemType) {
    const auto kind = _itemType2AudioType2AudioInfo.find(itemType);
    if (kind == _itemType2AudioType2AudioInfo.end())
        return;
    for (const auto& [type, index] : kind->second)
        for (AudioClipInfo& clip : DefaultAudioInfoList[index].audioClipInfoList)
            clip.audioClip->LoadAudioData();
}

// Unloads the clips of entries not marked for preloading, such as those PreLoadAudioData brought
// in. It walks the list and not the index, so entries Initialize skipped are covered too; marked
// entries are passed over, not loaded again.
void AudioLibrary::SetDefaultPreLoadAudioData() {
    for (AudioInfo& info : DefaultAudioInfoList) {
        if (info.preLoadAudioData)
            continue;
        for (AudioClipInfo& clip : info.audioClipInfoList)
            if (clip.audioClip)
                clip.audioClip->UnloadAudioData();
    }
}

}  // namespace glimvale
