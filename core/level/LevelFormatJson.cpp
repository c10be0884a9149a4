// The cloud text form of a level record.

#include <nlohmann/json.hpp>
#include <utility>

#include "core/level/LevelFormat.h"
#include "core/level/LevelJson.h"
#include "platform/engine/JsonInput.h"
#include "platform/engine/Resources.h"

namespace glimvale {

// The ordered JSON type keeps fields in the order they are added, where plain nlohmann::json would
// sort them by name, so the order of the assignments below is the stored order. The name and the
// identifier are left out; FromJson takes the name as an argument instead.
std::string LevelFormat::ToJson() const {
    nlohmann::ordered_json record = nlohmann::ordered_json::object();
    record["width"] = width;
    record["height"] = height;
    nlohmann::ordered_json columns = nlohmann::ordered_json::array();
    // Follows the columns actually held, not width and height. A record whose grid disagrees with
    // its size is still written, but FromJson then refuses the text.
    for (const auto& column : tileFormatMatrix) {
        nlohmann::ordered_json row = nlohmann::ordered_json::array();
        for (const auto& tile : column.row)
            row.push_back(detail::WriteTile(tile));
        nlohmann::ordered_json wrapper = nlohmann::ordered_json::object();
        wrapper["row"] = std::move(row);
        columns.push_back(std::move(wrapper));
    }
    record["tileFormatMatrix"] = std::move(columns);
    nlohmann::ordered_json tasks = nlohmann::ordered_json::array();
    for (const auto& task : levelTasks) {
        nlohmann::ordered_json object = nlohmann::ordered_json::object();
        object["itemType"] = static_cast<int>(task.itemType);
        object["count"] = task.count;
        tasks.push_back(std::move(object));
    }
    record["levelTasks"] = std::move(tasks);
    record["isBonusLevel"] = isBonusLevel;
    record["moveCount"] = moveCount;
    record["removeFromGenerationList"] = detail::WriteKinds(removeFromGenerationList);
    record["levelDifficulty"] = static_cast<int>(levelDifficulty);
    record["magicBallMaxFillStep"] = magicBallMaxFillStep;
    return record.dump();
}

LevelFormat LevelFormat::FromJson(std::string_view text, std::string name) {
    nlohmann::json document;
    try {
        // A cloud record is outside input just as an asset is, within the same limits.
        document = engine::ParseJson(text, engine::Resources::AssetLimits);
    } catch (const engine::JsonInputError& error) {
        // The name is moved into the record only further down, so the message can still use it
        // here.
        detail::FailLevel(name, {}, error.what());
    }

    LevelFormat level;
    level.name = std::move(name);
    detail::LevelJsonCursor record(document, level.name, detail::LevelForm::Cloud);
    // A field that is not in this list is refused as unknown, so a new stored field has to be
    // added here as well as in ToJson and in the reading code.
    record.ExpectObject({"width", "height", "tileFormatMatrix", "levelTasks", "isBonusLevel",
                         "moveCount", "removeFromGenerationList", "levelDifficulty",
                         "magicBallMaxFillStep"});
    // The size comes first because the counts below are checked against it. Negative values are
    // refused at this point, so the casts to std::size_t cannot wrap round.
    detail::ReadSize(record, level);

    detail::LevelJsonCursor columns = record.Field("tileFormatMatrix");
    std::size_t columnCount = columns.ArraySize();
    if (columnCount != static_cast<std::size_t>(level.width)) {
        columns.Fail(engine::Format("{0} columns for width {1}", columnCount, level.width));
    }
    level.tileFormatMatrix.resize(columnCount);
    for (std::size_t x = 0; x < columnCount; ++x) {
        detail::LevelJsonCursor column = columns.Element(x);
        column.ExpectObject({"row"});
        detail::LevelJsonCursor row = column.Field("row");
        std::size_t tileCount = row.ArraySize();
        if (tileCount != static_cast<std::size_t>(level.height)) {
            row.Fail(engine::Format("{0} tiles for height {1}", tileCount, level.height));
        }
        auto& tiles = level.tileFormatMatrix[x].row;
        tiles.reserve(tileCount);
        for (std::size_t y = 0; y < tileCount; ++y)
            tiles.push_back(detail::ReadTile(row.Element(y)));
    }

    detail::CheckGeneration(level);
    detail::ReadFieldsAfterGrid(record, level);
    return level;
}

// Everything is read into a separate record under a copy of this one's name, and the assignment at
// the end happens only if nothing threw.
void LevelFormat::OverwriteFromJson(std::string_view text) {
    LevelFormat read = FromJson(text, name);
    // Must stay after the read: moved out earlier, the identifier would be lost when FromJson
    // throws. Without this line the assignment below would clear it.
    read._uniqueID = std::move(_uniqueID);
    *this = std::move(read);
}

}  // namespace glimvale
