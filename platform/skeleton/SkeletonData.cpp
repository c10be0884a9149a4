/*
 * Turns JSON text into skeleton data that the runtime can use by index, and answers lookups and
 * key sampling on it. A file's text goes through FromJson to FromAsset, which reads bones, slots,
 * skins and animations in that order, because names are resolved against the lists read before. A
 * rejected asset ends in a SkeletonDataError, so a caller gets a whole object or none. Names are
 * matched by linear search, and the indexes stored in slots, skins and timelines are positions in
 * those lists, which must therefore keep their order.
 */
#include "platform/skeleton/SkeletonData.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/engine/Format.h"
#include "platform/engine/JsonInput.h"

namespace skeleton {
namespace {

using nlohmann::json;

// Callers rely on this not returning: right after a failed check they dereference the pointer or
// use the index that the check was about.
[[noreturn]] void Fail(const std::string& what) {
    throw SkeletonDataError("Skeleton data: " + what);
}

const json* Member(const json& object, const char* key) {
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

std::string NameOf(const json& object, const std::string& where) {
    const json* name = Member(object, "name");
    if (!name || !name->is_string() || name->get_ref<const std::string&>().empty())
        Fail(engine::Format("{0} has no name", where));
    return name->get<std::string>();
}

float SecondsOf(const json& object, const char* key, const std::string& where) {
    const json* value = Member(object, key);
    if (!value || !value->is_number())
        Fail(engine::Format("{0} has no \"{1}\" number", where, key));
    // The range is checked as a double, before narrowing, so the cast below fits a float. Both
    // ends are allowed: 0 and 1000000 pass.
    double seconds = value->get<double>();
    if (!std::isfinite(seconds) || seconds < 0.0 || seconds > 1.0e6)
        Fail(engine::Format("{0} has a \"{1}\" of {2}, not 0 to 1000000 seconds", where, key,
                            seconds));
    return static_cast<float>(seconds);
}

// An optional finite number, `fallback` when absent.
float NumberOf(const json& object, const char* key, float fallback, const std::string& where) {
    const json* value = Member(object, key);
    if (!value)
        return fallback;
    // The type test must come first, since reading text as a number would throw the JSON library's
    // own error instead of a SkeletonDataError.
    if (!value->is_number() || !std::isfinite(value->get<double>()) || std::abs(value->get<double>()) > 1.0e6)
        Fail(engine::Format("{0} has a \"{1}\" that is not a number from -1000000 to 1000000", where, key));
    return value->get<float>();
}

std::string TextOf(const json& object, const char* key, const std::string& where) {
    const json* value = Member(object, key);
    // Absent and empty text look the same to the caller, which BonesOf uses to take either as a
    // root.
    if (!value)
        return {};
    if (!value->is_string())
        Fail(engine::Format("{0} has a \"{1}\" that is not text", where, key));
    return value->get<std::string>();
}

// Works on a list still being filled, which is how the readers find duplicates and bones find
// their parents among the rows so far.
template <class Row>
int IndexByName(const std::vector<Row>& rows, std::string_view name) {
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].name == name)
            return static_cast<int>(i);
    return -1;
}

const json& ObjectMember(const json& object, const char* key, const std::string& where) {
    // Static so that the returned reference stays valid when the member is absent; the caller's
    // loop then runs zero times.
    static const json Empty = json::object();
    const json* value = Member(object, key);
    if (!value)
        return Empty;
    if (!value->is_object())
        Fail(engine::Format("{0} has \"{1}\" that are not an object", where, key));
    return *value;
}

std::vector<BoneData> BonesOf(const json& asset) {
    std::vector<BoneData> bones;
    const json* list = Member(asset, "bones");
    if (!list)
        return bones;
    if (!list->is_array())
        Fail("\"bones\" is not a list");
    for (std::size_t i = 0; i < list->size(); ++i) {
        const json& entry = (*list)[i];
        BoneData bone;
        if (entry.is_string() && !entry.get_ref<const std::string&>().empty()) {
            bone.name = entry.get<std::string>();
        } else if (entry.is_object()) {
            const std::string where = engine::Format("bone {0}", i);
            bone.name = NameOf(entry, where);
            if (const std::string parent = TextOf(entry, "parent", where); !parent.empty()) {
                // Only the bones read so far are searched, so a parent's index is always lower
                // than its child's. A bone naming itself or a later one fails here, which rules
                // out cycles.
                bone.parent = IndexByName(bones, parent);
                if (bone.parent < 0)
                    Fail(engine::Format("bone \"{0}\" names a parent \"{1}\" not listed before it", bone.name,
                                        parent));
            }
            // Scales default to 1 and the rest to 0, so a bone with only a name and a parent sits
            // on that parent unchanged.
            bone.setup = {NumberOf(entry, "x", 0.0f, where), NumberOf(entry, "y", 0.0f, where),
                          NumberOf(entry, "rotation", 0.0f, where), NumberOf(entry, "scaleX", 1.0f, where),
                          NumberOf(entry, "scaleY", 1.0f, where)};
        } else {
            Fail("\"bones\" holds something that is not a name or a bone");
        }
        if (IndexByName(bones, bone.name) >= 0)
            Fail(engine::Format("\"bones\" names \"{0}\" twice", bone.name));
        bones.push_back(std::move(bone));
    }
    return bones;
}

std::vector<SlotData> SlotsOf(const json& asset, const std::vector<BoneData>& bones) {
    std::vector<SlotData> slots;
    const json* list = Member(asset, "slots");
    if (!list)
        return slots;
    if (!list->is_array())
        Fail("\"slots\" is not a list");
    for (std::size_t i = 0; i < list->size(); ++i) {
        const json& entry = (*list)[i];
        std::string where = engine::Format("slot {0}", i);
        if (!entry.is_object())
            Fail(where + " is not an object");
        SlotData slot;
        slot.name = NameOf(entry, where);
        where = engine::Format("slot \"{0}\"", slot.name);
        if (IndexByName(slots, slot.name) >= 0)
            Fail(where + " appears twice");
        const std::string bone = TextOf(entry, "bone", where);
        // A slot without a bone fails too: the text is then empty, and no bone has an empty name.
        slot.bone = IndexByName(bones, bone);
        if (slot.bone < 0)
            Fail(engine::Format("{0} hangs from a bone \"{1}\" the skeleton lacks", where, bone));
        slot.attachment = TextOf(entry, "attachment", where);
        slot.x = NumberOf(entry, "x", 0.0f, where);
        slot.y = NumberOf(entry, "y", 0.0f, where);
        slot.rotation = NumberOf(entry, "rotation", 0.0f, where);
        slot.width = NumberOf(entry, "width", 0.0f, where);
        slot.height = NumberOf(entry, "height", 0.0f, where);
        if (slot.width < 0.0f || slot.height < 0.0f)
            Fail(where + " has a negative size");
        slots.push_back(std::move(slot));
    }
    return slots;
}

// The skin names and what each swaps.
void SkinsOf(const json& asset, const std::vector<SlotData>& slots, std::vector<std::string>& names,
             std::vector<SkinData>& skins) {
    // Both lists grow together, so a skin has the same index in each; FindSkin gives the index
    // from one and Attachment uses it on the other.
    const json* list = Member(asset, "skins");
    if (!list)
        return;
    if (!list->is_array())
        Fail("\"skins\" is not a list");
    for (const json& entry : *list) {
        SkinData skin;
        if (entry.is_string() && !entry.get_ref<const std::string&>().empty()) {
            skin.name = entry.get<std::string>();
        } else if (entry.is_object()) {
            skin.name = NameOf(entry, "a skin");
            const std::string where = engine::Format("skin \"{0}\"", skin.name);
            for (const auto& [slotName, sprite] : ObjectMember(entry, "attachments", where).items()) {
                const int slot = IndexByName(slots, slotName);
                // An empty sprite name is accepted and replaces the slot's picture with none.
                if (slot < 0 || !sprite.is_string())
                    Fail(engine::Format("{0} dresses \"{1}\", which is no slot with a sprite name", where,
                                        slotName));
                skin.attachments.emplace_back(slot, sprite.get<std::string>());
            }
        } else {
            Fail("\"skins\" holds something that is not a name");
        }
        if (std::find(names.begin(), names.end(), skin.name) != names.end())
            Fail(engine::Format("\"skins\" names \"{0}\" twice", skin.name));
        // The name is copied before the skin is moved from; the other way round the list would
        // receive a moved-from name.
        names.push_back(skin.name);
        skins.push_back(std::move(skin));
    }
}

Timeline TimelineOf(TimelineKind kind, int target, const json& keys, float duration, const std::string& where) {
    const bool pair = kind == TimelineKind::Translate || kind == TimelineKind::Scale;
    // A key is its time plus one or two values: rotate takes [0.6, 5], which becomes x = 5 with y
    // left at 0, while translate needs three numbers.
    const std::size_t width = pair ? 3 : 2;
    // Refusing an empty list here is what lets Sample read the first and last key unchecked.
    if (!keys.is_array() || keys.empty())
        Fail(where + " is not a list of keys");
    Timeline timeline{kind, target, {}};
    for (const json& key : keys) {
        if (!key.is_array() || key.size() != width ||
            !std::all_of(key.begin(), key.end(), [](const json& v) { return v.is_number() && std::isfinite(v.get<double>()); }))
            Fail(engine::Format("{0} holds a key that is not {1} numbers", where, width));
        Key parsed{key[0].get<float>(), key[1].get<float>(), pair ? key[2].get<float>() : 0.0f};
        // Both times are floats by now, so a key written with the same number as the duration
        // compares equal and passes.
        if (parsed.time < 0.0f || parsed.time > duration)
            Fail(engine::Format("{0} has a key at {1} s outside the animation", where, parsed.time));
        // Equal times are allowed and make a jump: with [0, 0], [0.5, 1], [0.5, 3] the value
        // climbs towards 1 and is 3 from 0.5 s on.
        if (!timeline.keys.empty() && parsed.time < timeline.keys.back().time)
            Fail(where + " has keys out of time order");
        timeline.keys.push_back(parsed);
    }
    return timeline;
}

}  // namespace

// Finds the first key later than the time and blends from the one before it. With keys (0, 0) and
// (0.6, 5), time 0.3 gives t = 0.5 and x = 2.5. Up to the first key and from the last one on, that
// key is returned as it is, with its own time instead of the one asked for.
Key Timeline::Sample(float time) const {
    if (time <= keys.front().time)
        return keys.front();
    for (std::size_t i = 1; i < keys.size(); ++i) {
        const Key& to = keys[i];
        if (time >= to.time)
            continue;
        const Key& from = keys[i - 1];
        const float t = to.time > from.time ? (time - from.time) / (to.time - from.time) : 1.0f;
        return {time, from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t};
    }
    return keys.back();
}

SkeletonData SkeletonData::FromJson(std::string_view text) {
    json asset;
    // A parse error is turned into a SkeletonDataError so callers have one type to catch.
    // FromAsset stays outside the try, as its errors already have that type.
    try {
        asset = engine::ParseJson(text, engine::OutsideJsonLimits);
    } catch (const engine::JsonInputError& error) {
        Fail(error.what());
    }
    return FromAsset(asset);
}

SkeletonData SkeletonData::FromFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        Fail(engine::Format("cannot read \"{0}\"", file.string()));
    std::ostringstream text;
    text << in.rdbuf();
    try {
        return FromJson(text.str());
    } catch (const SkeletonDataError& error) {
        // Built directly instead of through Fail, which would put the "Skeleton data: " prefix in
        // front a second time.
        throw SkeletonDataError(engine::Format("{0} (in \"{1}\")", error.what(), file.string()));
    }
}

SkeletonData SkeletonData::FromAsset(const json& asset) {
    if (!asset.is_object())
        Fail("the asset is not an object");
    SkeletonData data;
    data._bones = BonesOf(asset);
    data._slots = SlotsOf(asset, data._bones);
    SkinsOf(asset, data._slots, data._skins, data._skinAttachments);

    // The one required list; it may be empty.
    const json* animations = Member(asset, "animations");
    if (!animations || !animations->is_array())
        Fail("there is no \"animations\" list");
    for (std::size_t i = 0; i < animations->size(); ++i) {
        const json& entry = (*animations)[i];
        std::string where = engine::Format("animation {0}", i);
        if (!entry.is_object())
            Fail(where + " is not an object");
        Animation animation;
        animation._name = NameOf(entry, where);
        where = engine::Format("animation \"{0}\"", animation._name);
        // The new animation is not in the list yet, so a match means an earlier one with the same
        // name.
        if (data.FindAnimation(animation._name))
            Fail(where + " appears twice");
        animation._duration = SecondsOf(entry, "duration", where);

        if (const json* events = Member(entry, "events")) {
            if (!events->is_array())
                Fail(where + " has \"events\" that are not a list");
            for (std::size_t k = 0; k < events->size(); ++k) {
                const json& event = (*events)[k];
                std::string at = engine::Format("event {0} of {1}", k, where);
                if (!event.is_object())
                    Fail(at + " is not an object");
                EventData parsed{NameOf(event, at), SecondsOf(event, "time", at)};
                if (parsed.time > animation._duration)
                    Fail(engine::Format("{0} at {1} s lies after the animation's end at {2} s", at,
                                        parsed.time, animation._duration));
                animation._events.push_back(std::move(parsed));
            }
            // Events may be listed in any order, unlike keys. The stable sort keeps those with
            // equal times in the order of the asset.
            std::stable_sort(
                animation._events.begin(), animation._events.end(),
                [](const EventData& a, const EventData& b) { return a.time < b.time; });
        }
        static constexpr std::pair<const char*, TimelineKind> BoneKinds[] = {
            {"rotate", TimelineKind::Rotate}, {"translate", TimelineKind::Translate}, {"scale", TimelineKind::Scale}};
        for (const auto& [boneName, keyed] : ObjectMember(entry, "bones", where).items()) {
            const int bone = IndexByName(data._bones, boneName);
            if (bone < 0 || !keyed.is_object())
                Fail(engine::Format("{0} keys a bone \"{1}\" the skeleton lacks", where, boneName));
            for (const auto& [kindName, keys] : keyed.items()) {
                // Named: clang 14 cannot capture a structured binding.
                const std::string& named = kindName;
                const auto* kind = std::find_if(std::begin(BoneKinds), std::end(BoneKinds),
                                                [&](const auto& row) { return named == row.first; });
                if (kind == std::end(BoneKinds))
                    Fail(engine::Format("{0} keys \"{1}\" of bone \"{2}\", not rotate, translate or scale", where,
                                        kindName, boneName));
                // Keys are checked against the duration read above, so that must be parsed before
                // the timelines.
                animation._timelines.push_back(TimelineOf(
                    kind->second, bone, keys, animation._duration,
                    engine::Format("{0} of bone \"{1}\" in {2}", kindName, boneName, where)));
            }
        }
        for (const auto& [slotName, keyed] : ObjectMember(entry, "slots", where).items()) {
            const int slot = IndexByName(data._slots, slotName);
            if (slot < 0 || !keyed.is_object())
                Fail(engine::Format("{0} keys a slot \"{1}\" the skeleton lacks", where, slotName));
            for (const auto& [kindName, keys] : keyed.items()) {
                if (kindName != "alpha")
                    Fail(engine::Format("{0} keys \"{1}\" of slot \"{2}\", not alpha", where, kindName, slotName));
                // The target is a slot index here; only the kind tells a reader of the timeline
                // which list it belongs to.
                animation._timelines.push_back(TimelineOf(TimelineKind::Alpha, slot, keys, animation._duration,
                                                          engine::Format("alpha of slot \"{0}\" in {1}", slotName, where)));
            }
        }
        data._animations.push_back(std::move(animation));
    }
    return data;
}

const Animation* SkeletonData::FindAnimation(std::string_view name) const {
    for (const Animation& animation : _animations)
        if (animation.name() == name)
            return &animation;
    return nullptr;
}

bool SkeletonData::Owns(const Animation& animation) const {
    // Compares addresses, so an animation with the same name and content from a copied data object
    // does not count.
    return std::any_of(_animations.begin(), _animations.end(),
                       [&](const Animation& own) { return &own == &animation; });
}

bool SkeletonData::HasSkin(std::string_view name) const {
    return std::find(_skins.begin(), _skins.end(), name) != _skins.end();
}

int SkeletonData::FindSkin(std::string_view name) const {
    auto it = std::find(_skins.begin(), _skins.end(), name);
    return it == _skins.end() ? -1 : static_cast<int>(it - _skins.begin());
}

const std::string& SkeletonData::Attachment(int slot, int skin) const {
    // A skin of -1, as FindSkin gives for an unknown name, falls through to the slot's own
    // picture, and so does a skin with no entry for the slot. The slot gets no such check and must
    // be a valid index.
    if (skin >= 0 && static_cast<std::size_t>(skin) < _skinAttachments.size())
        for (const auto& [own, sprite] : _skinAttachments[static_cast<std::size_t>(skin)].attachments)
            if (own == slot)
                return sprite;
    return _slots[static_cast<std::size_t>(slot)].attachment;
}

int SkeletonData::FindBone(std::string_view name) const {
    return IndexByName(_bones, name);
}

int SkeletonData::FindSlot(std::string_view name) const {
    return IndexByName(_slots, name);
}

}  // namespace skeleton
