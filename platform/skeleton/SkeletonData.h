#pragma once

#include <filesystem>
#include <nlohmann/json_fwd.hpp>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace skeleton {

// Skeleton data that cannot be read: the message says what is wrong and where.
class SkeletonDataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A named moment of an animation, reported to listeners when playback passes it.
struct EventData {
    std::string name;
    float time = 0.0f;  // seconds from the animation's start
};

class Animation {
public:
    const std::string& name() const { return _name; }
    float duration() const { return _duration; }
    // In time order.
    std::span<const EventData> events() const { return _events; }

private:
    friend class SkeletonData;
    std::string _name;
    float _duration = 0.0f;
    std::vector<EventData> _events;
};

// What a skeleton asset holds for the runtime: its bones and skins by name and
// its animations with their durations and events. Without geometry, a pose is
// which animation is shown at which time (see Skeleton).
//
// The JSON form, every key but "animations" optional:
//   { "bones": ["root", "body"],
//     "skins": ["default", "hard"],
//     "animations": [ { "name": "idle1", "duration": 1.2,
//                       "events": [ { "name": "action", "time": 0.4 } ] } ] }
// Names are unique and not empty; durations are at least 0; an event lies
// within its animation. Animations keep the asset's order.
class SkeletonData {
public:
    // Each throws SkeletonDataError for text that is not JSON or not skeleton data.
    static SkeletonData FromJson(std::string_view text);
    static SkeletonData FromFile(const std::filesystem::path& file);
    // The form Resources::Load uses.
    static SkeletonData FromAsset(const nlohmann::json& asset);

    std::span<const Animation> animations() const { return _animations; }
    const Animation* FindAnimation(std::string_view name) const;
    // Whether the animation is one of this data's (not a copy from other data).
    bool Owns(const Animation& animation) const;

    std::span<const std::string> skins() const { return _skins; }
    bool HasSkin(std::string_view name) const;
    std::span<const std::string> bones() const { return _bones; }
    // The bone's index, or -1.
    int FindBone(std::string_view name) const;

private:
    std::vector<Animation> _animations;
    std::vector<std::string> _skins;
    std::vector<std::string> _bones;
};

}  // namespace skeleton
