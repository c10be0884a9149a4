/*
 * Turns the JSON of a difficulty look into a DifficultyAssets value and answers lookups in it.
 * SkinOf maps a level difficulty to one of three looks, and ResourceNameOf gives the resource that
 * look is loaded from. FromAsset reads the document through a SetReader, which carries the
 * resource name so that its refusals leave as std::invalid_argument with the resource and the
 * place in it. The set is built in a local value and returned only after its entries have passed,
 * so a caller gets a whole set or an exception.
 */
#include "ui/difficulty/DifficultyAssets.h"

#include <algorithm>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/engine/Format.h"
#include "platform/text/RichText.h"
#include "platform/text/Text.h"

namespace glimvale {

using nlohmann::json;

std::optional<DifficultySkin> SkinOf(Constants::LevelDifficulty difficulty) {
    switch (difficulty) {
    case Constants::LevelDifficulty::Easy: return DifficultySkin::Normal;
    case Constants::LevelDifficulty::Medium:
    case Constants::LevelDifficulty::Hard: return DifficultySkin::Hard;
    case Constants::LevelDifficulty::Nightmare: return DifficultySkin::SuperHard;
    }
    // Reached by a value that matches no case, such as a cast 7. The empty result has to be
    // handled before a resource is chosen.
    return std::nullopt;
}

// Writes outline and shadow together, defaults included, so a material that leaves the shadow out
// still replaces the one an earlier look gave the text.
void DifficultyTextMaterial::ApplyTo(engine::Text& text) const {
    text.SetOutline(outlineWidth, outlineColor);
    text.SetShadow(shadowOffset, shadowColor);
}

std::string_view DifficultyAssets::ResourceNameOf(DifficultySkin skin) {
    switch (skin) {
    case DifficultySkin::Normal: return EasyResourceName;
    case DifficultySkin::Hard: return HardResourceName;
    case DifficultySkin::SuperHard: return SuperHardResourceName;
    }
    return EasyResourceName;
}

namespace {

class SetReader {
public:
    explicit SetReader(std::string_view resource) : _resource(resource) {}

    // Throws on every path, so the callers can go on after it as if the check had passed. A
    // message reads: Broken Set: picture 0 has no field "image".
    [[noreturn]] void Fail(std::string_view where, std::string_view what) const {
        throw std::invalid_argument(engine::Format("{0}: {1} {2}", _resource, where, what));
    }

    // The result refers into the given object, which must outlive it. On a value that is not an
    // object find() gives end(), so a list entry that is a bare number is refused here as lacking
    // the field.
    const json& Field(const json& object, const char* name, std::string_view where) const {
        auto it = object.find(name);
        if (it == object.end())
            Fail(where, engine::Format("has no field \"{0}\"", name));
        return *it;
    }

    template <Constants::NamedEnum E>
    E Enum(const json& object, const char* name, std::string_view where) const {
        const json& value = Field(object, name, where);
        // The integer test comes first because get<int>() would cut 1.7 down to 1, and on a string
        // would throw a library error that names no entry.
        if (!value.is_number_integer() || !Constants::IsDefined(static_cast<E>(value.get<int>())))
            Fail(where, engine::Format("field \"{0}\": not a known value", name));
        return static_cast<E>(value.get<int>());
    }

    // Only a missing field takes the fallback; one that is present but null or malformed is
    // refused.
    engine::Color Colour(const json& object, const char* name, std::string_view where,
                         engine::Color fallback) const {
        auto it = object.find(name);
        if (it == object.end())
            return fallback;
        // A value that is not a string ends as the same empty result as an unreadable string, so
        // one check below reports both.
        const auto colour = it->is_string() ? engine::ParseHexColor(it->get<std::string>()) : std::nullopt;
        if (!colour)
            Fail(where, engine::Format("field \"{0}\": \"#RRGGBB\" or \"#RRGGBBAA\" is expected", name));
        return *colour;
    }

    float Number(const json& object, const char* name, std::string_view where) const {
        auto it = object.find(name);
        if (it == object.end())
            return 0.0f;
        if (!it->is_number())
            Fail(where, engine::Format("field \"{0}\": a number is expected", name));
        return it->get<float>();
    }

    // The list must be present but may be empty, in which case the loop over it adds nothing.
    const json& List(const json& object, const char* name) const {
        const json& list = Field(object, name, "the set");
        if (!list.is_array())
            Fail("the set", engine::Format("field \"{0}\": a list is expected", name));
        return list;
    }

private:
    // A view, not a copy: the name must outlive the reader, which in FromAsset lasts no longer
    // than the call.
    std::string_view _resource;
};

}  // namespace

DifficultyAssets DifficultyAssets::FromAsset(const json& asset, std::string_view resourceName) {
    const SetReader read(resourceName);
    // Without this test an array would be reported as lacking "difficulty" rather than as the
    // wrong kind of value.
    if (!asset.is_object())
        read.Fail("the set", "is not an object");
    DifficultyAssets set;
    set.difficulty = read.Enum<Constants::LevelDifficulty>(asset, "difficulty", "the set");
    set.color = read.Colour(asset, "color", "the set", set.color);
    const json& sprites = read.List(asset, "assets");
    for (std::size_t i = 0; i < sprites.size(); ++i) {
        // Counted from zero: the second picture is reported as "picture 1".
        const std::string where = engine::Format("picture {0}", i);
        DifficultySpritePack pack;
        pack.uiImageType = read.Enum<Constants::UIImageType>(sprites[i], "uiImageType", where);
        const json& image = read.Field(sprites[i], "image", where);
        if (!image.is_string() || image.get<std::string>().empty())
            read.Fail(where, "field \"image\": a sprite name is expected");
        pack.image = image.get<std::string>();
        set.assets.push_back(std::move(pack));
    }
    const json& materials = read.List(asset, "materials");
    for (std::size_t i = 0; i < materials.size(); ++i) {
        const std::string where = engine::Format("material {0}", i);
        const json& entry = materials[i];
        DifficultyMaterialPack pack;
        pack.uiMaterialType = read.Enum<Constants::UIMaterialType>(entry, "uiMaterialType", where);
        const json& material = read.Field(entry, "material", where);
        if (!material.is_object())
            read.Fail(where, "field \"material\": an object is expected");
        pack.material.outlineWidth = read.Number(material, "outlineWidth", where);
        pack.material.outlineColor = read.Colour(material, "outlineColor", where, pack.material.outlineColor);
        // Optional, like the other material fields: an empty material object gives no width, a
        // black outline and a clear shadow. The size is tested before the elements are read, as
        // indexing a const array past its end is undefined.
        if (auto offset = material.find("shadowOffset"); offset != material.end()) {
            if (!offset->is_array() || offset->size() != 2 || !(*offset)[0].is_number() || !(*offset)[1].is_number())
                read.Fail(where, "field \"shadowOffset\": two numbers are expected");
            pack.material.shadowOffset = engine::Vector2((*offset)[0].get<float>(), (*offset)[1].get<float>());
        }
        pack.material.shadowColor = read.Colour(material, "shadowColor", where, pack.material.shadowColor);
        set.materials.push_back(pack);
    }
    return set;
}

// The pointer leads into the set's own list, so it holds only while the set lives and the list is
// unchanged.
const std::string* DifficultyAssets::FindImage(Constants::UIImageType type) const {
    auto found = std::find_if(assets.begin(), assets.end(),
                              [type](const DifficultySpritePack& pack) { return pack.uiImageType == type; });
    return found == assets.end() ? nullptr : &found->image;
}

const DifficultyTextMaterial* DifficultyAssets::FindMaterial(Constants::UIMaterialType type) const {
    auto found = std::find_if(materials.begin(), materials.end(), [type](const DifficultyMaterialPack& pack) {
        return pack.uiMaterialType == type;
    });
    return found == materials.end() ? nullptr : &found->material;
}

}  // namespace glimvale
