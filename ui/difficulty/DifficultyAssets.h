#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/constants/Constants.h"
#include "platform/engine/Math.h"

namespace engine {
class Text;
}

namespace glimvale {

// Which of the three looks a difficulty wears. Easy wears the normal look, medium and hard the
// hard one, nightmare the super-hard one; a value outside the enumeration wears none.
enum class DifficultySkin { Normal, Hard, SuperHard };
std::optional<DifficultySkin> SkinOf(Constants::LevelDifficulty difficulty);

// How a text is drawn beside its face colour: the outline and the drop shadow. What the
// difficulty sets give a text of each material type.
struct DifficultyTextMaterial {
    float outlineWidth = 0.0f;
    engine::Color outlineColor = engine::Color::black();
    engine::Vector2 shadowOffset{0.0f, 0.0f};
    engine::Color shadowColor{0.0f, 0.0f, 0.0f, 0.0f};

    void ApplyTo(engine::Text& text) const;
};

struct DifficultySpritePack {
    Constants::UIImageType uiImageType{};
    std::string image;  // a sprite name
};

struct DifficultyMaterialPack {
    Constants::UIMaterialType uiMaterialType{};
    DifficultyTextMaterial material;
};

// One look of the interface: the text colour, a picture per image type and a text material per
// material type. The asset names its difficulty; a type given twice keeps its first pack.
struct DifficultyAssets {
    static constexpr std::string_view EasyResourceName = "DifficultyAssets/EasyDifficultyAssets";
    static constexpr std::string_view HardResourceName = "DifficultyAssets/HardDifficultyAssets";
    static constexpr std::string_view SuperHardResourceName = "DifficultyAssets/SuperHardDifficultyAssets";

    Constants::LevelDifficulty difficulty = Constants::LevelDifficulty::Easy;
    engine::Color color = engine::Color::white();
    std::vector<DifficultySpritePack> assets;
    std::vector<DifficultyMaterialPack> materials;

    // The set a look is loaded from.
    static std::string_view ResourceNameOf(DifficultySkin skin);

    // Refuses an unknown difficulty, image or material type and a colour that is not
    // "#RRGGBB" or "#RRGGBBAA", naming the resource and the entry.
    static DifficultyAssets FromAsset(const nlohmann::json& asset, std::string_view resourceName);

    // The first pack of the type; none when the set has no such pack.
    const std::string* FindImage(Constants::UIImageType type) const;
    const DifficultyTextMaterial* FindMaterial(Constants::UIMaterialType type) const;
};

}  // namespace glimvale
