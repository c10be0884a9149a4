/*
 * Builds a level library from a JSON asset that holds two lists of resource names, and answers
 * lookups over the loaded levels. FromAsset validates the keys, then ReadLevelList loads each name
 * through engine::Resources into shared pointers to const levels. The searches scan levelList
 * only, while GetLevelList hands out either list.
 */
#include "core/level/LevelLibrary.h"

#include <nlohmann/json.hpp>

#include "platform/engine/Format.h"
#include "platform/engine/Resources.h"

namespace glimvale {
namespace {

// Keeps the asset's order and duplicates, so an index into the result matches the position in the
// file. An empty array gives an empty list, but the key itself must exist.
LevelLibrary::LevelList ReadLevelList(const nlohmann::json& asset, std::string_view key) {
    auto found = asset.find(key);
    if (found == asset.end()) {
        throw LevelFormatException(engine::Format("missing field \"{0}\"", key));
    }
    if (!found->is_array()) {
        throw LevelFormatException(engine::Format("{0}: expected an array of level names", key));
    }
    LevelLibrary::LevelList levels;
    levels.reserve(found->size());
    for (std::size_t i = 0; i < found->size(); ++i) {
        const nlohmann::json& name = (*found)[i];
        if (!name.is_string()) {
            throw LevelFormatException(
                engine::Format("{0}[{1}]: expected the resource name of a level", key, i));
        }
        levels.push_back(engine::Resources::Load<LevelFormat>(name.get_ref<const std::string&>()));
    }
    return levels;
}

}  // namespace

// Compares addresses, not contents: a copy of a listed level gives -1.
int LevelLibrary::FindIndex(const LevelFormat& level) const {
    for (std::size_t i = 0; i < levelList.size(); ++i) {
        if (levelList[i].get() == &level)
            return static_cast<int>(i);
    }
    return -1;
}

// Skips null entries and returns the first match, so a later level with the same name is not
// reached.
std::shared_ptr<const LevelFormat> LevelLibrary::FindLevelByName(std::string_view name) const {
    for (const auto& level : levelList) {
        if (level && level->name == name)
            return level;
    }
    return nullptr;
}

std::shared_ptr<const LevelFormat> LevelLibrary::LargestLevel() const {
    std::shared_ptr<const LevelFormat> largest;
    // Starting at -1 lets a level with no filled cells still be chosen, as 0 is greater; only a
    // list without levels gives null.
    int largestCells = -1;
    for (const auto& level : levelList) {
        if (!level)
            continue;
        int cells = 0;
        for (const auto& column : level->tileFormatMatrix)
            for (const TileFormat& tile : column.row)
                cells += tile.type != Constants::TileType::Empty ? 1 : 0;
        // The strict comparison keeps the earlier level on a tie.
        if (cells > largestCells) {
            largest = level;
            largestCells = cells;
        }
    }
    return largest;
}

// The pointer refers to the library's own member and is valid only while the library lives. Other
// level types give null, so test the result.
const LevelLibrary::LevelList* LevelLibrary::GetLevelList(Constants::LevelType levelType) const {
    switch (levelType) {
        case Constants::LevelType::Main:
            return &levelList;
        case Constants::LevelType::Variant:
            return &variantLevels;
        default:
            return nullptr;
    }
}

std::string LevelLibrary::GetLevelIdentifier(const LevelFormat& level) const {
    if (auto id = level.GetUniqueId())
        return *id;
    // The fallback is the position in levelList, which is "-1" for a level not held there.
    return std::to_string(FindIndex(level));
}

LevelLibrary LevelLibrary::FromAsset(const nlohmann::json& asset) {
    if (!asset.is_object())
        throw LevelFormatException("a level library is a JSON object");
    // Unknown keys are refused before any level is loaded.
    for (const auto& [key, value] : asset.items()) {
        if (key != "levelList" && key != "variantLevels") {
            throw LevelFormatException(engine::Format("unknown field \"{0}\"", key));
        }
    }
    LevelLibrary library;
    library.levelList = ReadLevelList(asset, "levelList");
    library.variantLevels = ReadLevelList(asset, "variantLevels");
    return library;
}

}  // namespace glimvale
