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
    double seconds = value->get<double>();
    if (!std::isfinite(seconds) || seconds < 0.0 || seconds > 1.0e6)
        Fail(engine::Format("{0} has a \"{1}\" of {2}, not 0 to 1000000 seconds", where, key,
                            seconds));
    return static_cast<float>(seconds);
}

// An optional list of unique, non-empty names.
std::vector<std::string> NamesOf(const json& asset, const char* key) {
    std::vector<std::string> names;
    const json* list = Member(asset, key);
    if (!list)
        return names;
    if (!list->is_array())
        Fail(engine::Format("\"{0}\" is not a list", key));
    for (const json& name : *list) {
        if (!name.is_string() || name.get_ref<const std::string&>().empty())
            Fail(engine::Format("\"{0}\" holds something that is not a name", key));
        if (std::find(names.begin(), names.end(), name.get_ref<const std::string&>()) !=
            names.end())
            Fail(engine::Format("\"{0}\" names \"{1}\" twice", key, name.get<std::string>()));
        names.push_back(name.get<std::string>());
    }
    return names;
}

}  // namespace

SkeletonData SkeletonData::FromJson(std::string_view text) {
    json asset;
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
        throw SkeletonDataError(engine::Format("{0} (in \"{1}\")", error.what(), file.string()));
    }
}

SkeletonData SkeletonData::FromAsset(const json& asset) {
    if (!asset.is_object())
        Fail("the asset is not an object");
    SkeletonData data;
    data._bones = NamesOf(asset, "bones");
    data._skins = NamesOf(asset, "skins");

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
            std::stable_sort(
                animation._events.begin(), animation._events.end(),
                [](const EventData& a, const EventData& b) { return a.time < b.time; });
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
    return std::any_of(_animations.begin(), _animations.end(),
                       [&](const Animation& own) { return &own == &animation; });
}

bool SkeletonData::HasSkin(std::string_view name) const {
    return std::find(_skins.begin(), _skins.end(), name) != _skins.end();
}

int SkeletonData::FindBone(std::string_view name) const {
    auto it = std::find(_bones.begin(), _bones.end(), name);
    return it == _bones.end() ? -1 : static_cast<int>(it - _bones.begin());
}

}  // namespace skeleton
