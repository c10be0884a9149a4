#pragma once

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "core/constants/EnumNames.h"
#include "core/level/LevelFormat.h"

namespace glimvale {

namespace Constants {
// The level lists tools tell apart.
#define GLIMVALE_LEVEL_TYPE_VALUES(X) X(Main, 0) X(Variant, 1) X(Template, 2)
GLIMVALE_DECLARE_ENUM(LevelType, GLIMVALE_LEVEL_TYPE_VALUES);
#undef GLIMVALE_LEVEL_TYPE_VALUES
}  // namespace Constants

// The levels that ship with the program. A player at player level n plays the
// entry at index n + 1 of the chosen list, so a new player starts at index 1.
// The lists share their records: one record object for every holder.
class LevelLibrary {
public:
    using LevelList = std::vector<std::shared_ptr<const LevelFormat>>;

    // The main library and the replacements the remote configuration can
    // substitute by name.
    static constexpr std::string_view MainResourceName = "Level Library";
    static constexpr std::string_view BackupResourceName = "Backup Levels";

    LevelList levelList;      // the main levels in play order
    LevelList variantLevels;  // played instead when the remote configuration asks

    // The index of this very record in levelList, or -1.
    int FindIndex(const LevelFormat& level) const;
    // The first record of levelList with exactly this name, or none.
    std::shared_ptr<const LevelFormat> FindLevelByName(std::string_view name) const;
    // The record of levelList with the most playing (non-empty) cells, the first of equals;
    // none for an empty list. The benchmarks and soaks measure on it.
    std::shared_ptr<const LevelFormat> LargestLevel() const;
    // levelList for Main, variantLevels for Variant, none for anything else.
    const LevelList* GetLevelList(Constants::LevelType levelType) const;
    // The record's unique identifier, or else its index in levelList as a
    // decimal number ("-1" when it is not there).
    std::string GetLevelIdentifier(const LevelFormat& level) const;

    // The shipped form: {"levelList": [names], "variantLevels": [names]}, each
    // name the resource of one level, loaded through Resources.
    static LevelLibrary FromAsset(const nlohmann::json& asset);
};

}  // namespace glimvale
