#pragma once

#include <filesystem>
#include <nlohmann/json_fwd.hpp>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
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

// A bone's place relative to its parent (or to the skeleton's origin for a root): where it
// stands, how far it is turned (degrees, counter-clockwise) and how it is scaled.
struct BonePose {
    float x = 0.0f;
    float y = 0.0f;
    float rotation = 0.0f;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
};

struct BoneData {
    std::string name;
    int parent = -1;  // an earlier bone's index; -1 for a root
    BonePose setup;
};

// Where a picture hangs from a bone: the sprite of the sprite art it shows (empty: none),
// its offset and turn in the bone's space and its size in skeleton units (0: the sprite's own).
struct SlotData {
    std::string name;
    int bone = 0;
    std::string attachment;
    float x = 0.0f;
    float y = 0.0f;
    float rotation = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

// A skin swaps the pictures of some slots.
struct SkinData {
    std::string name;
    std::vector<std::pair<int, std::string>> attachments;  // slot index, sprite
};

// One keyed value of a bone or slot over an animation, linear between keys and held before
// the first and after the last. Rotation and alpha key `x` only.
struct Key {
    float time = 0.0f;
    float x = 0.0f;
    float y = 0.0f;
};

enum class TimelineKind : unsigned char { Rotate, Translate, Scale, Alpha };

struct Timeline {
    TimelineKind kind = TimelineKind::Rotate;
    int target = 0;  // the bone's index, or the slot's for Alpha
    std::vector<Key> keys;  // in time order, at least one

    Key Sample(float time) const;
};

class Animation {
public:
    const std::string& name() const { return _name; }
    float duration() const { return _duration; }
    // In time order.
    std::span<const EventData> events() const { return _events; }
    std::span<const Timeline> timelines() const { return _timelines; }

private:
    friend class SkeletonData;
    std::string _name;
    float _duration = 0.0f;
    std::vector<EventData> _events;
    std::vector<Timeline> _timelines;
};

// What a skeleton asset holds for the runtime: its bones with their setup poses, the slots
// that hang pictures from them in drawing order, the skins that swap those pictures, and its
// animations with their durations, events and keyed bone and slot values.
//
// The JSON form, every key but "animations" optional:
//   { "bones": ["root", { "name": "body", "parent": "root", "y": 0.1, "rotation": 0,
//                         "scaleX": 1, "scaleY": 1 }],
//     "slots": [ { "name": "body", "bone": "body", "attachment": "Pieces/Blue",
//                  "x": 0, "y": 0, "rotation": 0, "width": 1, "height": 1 } ],
//     "skins": ["default", { "name": "hard", "attachments": { "body": "Pieces/Hard" } }],
//     "animations": [ { "name": "idle1", "duration": 1.2,
//                       "events": [ { "name": "action", "time": 0.4 } ],
//                       "bones": { "body": { "rotate": [[0, 0], [0.6, 5]],
//                                            "translate": [[0, 0, 0]], "scale": [[0, 1, 1]] } },
//                       "slots": { "body": { "alpha": [[0, 1], [1.2, 0]] } } } ] }
// A bone named by a string alone is a root at the origin. A bone's parent comes before it.
// Keys are [time, value] or [time, x, y]: a turn in degrees and a move added to the setup
// pose, a scale multiplying it, an alpha from 0 to 1. Names are unique and not empty;
// durations are at least 0; events and keys lie within their animation. Animations keep the
// asset's order.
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
    // The skin's index, or -1.
    int FindSkin(std::string_view name) const;
    // What the skin shows in the slot: its own picture there, else the slot's.
    const std::string& Attachment(int slot, int skin) const;
    std::span<const BoneData> bones() const { return _bones; }
    // The bone's index, or -1.
    int FindBone(std::string_view name) const;
    std::span<const SlotData> slots() const { return _slots; }
    // The slot's index, or -1.
    int FindSlot(std::string_view name) const;

private:
    std::vector<Animation> _animations;
    std::vector<std::string> _skins;
    std::vector<SkinData> _skinAttachments;  // by skin index
    std::vector<BoneData> _bones;
    std::vector<SlotData> _slots;
};

}  // namespace skeleton
