#pragma once

// Levels for tests, written in the shipped level form: a grid of keys, top row first, the keys
// of a row apart by one space, and a legend that says what each key is. A test's legend is laid
// over the default legend, so most pictures need none:
//   .  no cell (outside the playing area)      -  an empty fillable cell
//   *  a random piece                          ^  a generation cell with a random piece,
//                                                 making the five colours (as shipped)
//   b g o p r y  a piece of that colour          #  a statue, a blocker that never falls
//   B  a bomb
//   G  an empty generation cell making blue, green and red pieces; 1 to 6 the same holding a
//      piece of that colour number
// A picture in one string has one row per line (or between slashes); blanks around a row and
// empty rows are ignored.

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/constants/Constants.h"
#include "core/level/LevelFormat.h"

namespace glimvale::testing {

inline nlohmann::json Cell(std::string_view type, std::string_view midground = "") {
    nlohmann::json cell = {{"type", type}};
    if (!midground.empty())
        cell["midground"] = midground;
    return cell;
}

inline nlohmann::json GenerationCell(std::initializer_list<std::string_view> kinds,
                                     std::string_view midground = "RandomPiece") {
    nlohmann::json list = nlohmann::json::array();
    for (std::string_view kind : kinds)
        list.push_back(kind);
    nlohmann::json cell = {{"type", "Generation"},
                           {"tileAttributeList",
                            {{{"kind", "GenerationListAttribute"},
                              {"generationList", list},
                              {"generationQueue", nlohmann::json::array()},
                              {"weights", nlohmann::json::array()}}}}};
    if (!midground.empty())
        cell["midground"] = midground;
    return cell;
}

inline const nlohmann::json& DefaultLegend() {
    static const nlohmann::json legend = [] {
        nlohmann::json keys = {
            {".", Cell("Empty")},
            {"-", Cell("Fillable")},
            {"*", Cell("Fillable", "RandomPiece")},
            {"^",
             GenerationCell({"BluePiece", "GreenPiece", "PurplePiece", "RedPiece", "YellowPiece"})},
            {"b", Cell("Fillable", "BluePiece")},
            {"g", Cell("Fillable", "GreenPiece")},
            {"o", Cell("Fillable", "OrangePiece")},
            {"p", Cell("Fillable", "PurplePiece")},
            {"r", Cell("Fillable", "RedPiece")},
            {"y", Cell("Fillable", "YellowPiece")},
            {"#", Cell("Fillable", "Statue")},
            {"B", Cell("Fillable", "Bomb")},
            {"G", GenerationCell({"BluePiece", "GreenPiece", "RedPiece"}, "")},
        };
        for (int colour = 1; colour <= 6; ++colour)
            keys[std::to_string(colour)] =
                GenerationCell({"BluePiece", "GreenPiece", "RedPiece"},
                               Constants::ToString(static_cast<Constants::ItemType>(colour)));
        return keys;
    }();
    return legend;
}

// The level of `grid` (top row first) with `legend` laid over the default legend.
inline std::shared_ptr<const LevelFormat> MakeLevel(const std::vector<std::string>& grid,
                                                    const nlohmann::json& legend = {},
                                                    nlohmann::json tasks = nlohmann::json::array(),
                                                    int moves = 20,
                                                    std::string name = "Test Level") {
    int width = 0;  // the keys of the first row
    if (!grid.empty()) {
        std::istringstream keysOfRow(grid.front());
        for (std::string key; keysOfRow >> key;)
            ++width;
    }
    nlohmann::json keys = DefaultLegend();
    if (legend.is_object())
        keys.update(legend);
    nlohmann::json asset = {
        {"width", width},
        {"height", static_cast<int>(grid.size())},
        {"grid", grid},
        {"legend", std::move(keys)},
        {"levelTasks", std::move(tasks)},
        {"isBonusLevel", false},
        {"moveCount", moves},
        {"removeFromGenerationList", nlohmann::json::array()},
        {"levelDifficulty", "Easy"},
        {"magicBallMaxFillStep", 10},
    };
    return std::make_shared<const LevelFormat>(LevelFormat::FromAsset(asset, "Levels/" + name));
}

// The rows of a picture written in one string (DrawLevel).
inline std::vector<std::string> PictureRows(std::string_view picture) {
    std::vector<std::string> rows;
    while (!picture.empty()) {
        const size_t end = std::min(picture.find_first_of("\n/"), picture.size());
        std::string_view line = picture.substr(0, end);
        picture.remove_prefix(std::min(end + 1, picture.size()));
        const size_t first = line.find_first_not_of(' ');
        if (first == std::string_view::npos)
            continue;
        line = line.substr(first, line.find_last_not_of(' ') - first + 1);
        rows.emplace_back(line);
    }
    return rows;
}

inline std::shared_ptr<const LevelFormat> DrawLevel(std::string_view picture) {
    return MakeLevel(PictureRows(picture));
}

}  // namespace glimvale::testing
