/*
 * Reads the rows of tags and sprite names from JSON and finds a sprite by scanning them. FromAsset
 * checks the shape of the library and of each row before touching its values, and gives back a
 * library only if every row passed.
 */
#include "presentation/pool/SpriteLibrary.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/engine/Format.h"
#include "platform/engine/JsonInput.h"

namespace glimvale {

std::string_view SpriteLibrary::GetSprite(SpriteTag tag) const {
    // A scan in list order, so with two rows for one tag the earlier one hides the later.
    for (const TagAndSprite& row : tagAndSprites)
        if (row.tag == tag)
            return row.sprite;
    return {};
}

SpriteLibrary SpriteLibrary::FromAsset(const nlohmann::json& asset) {
    // The order matters: operator[] on a const JSON object requires the key to exist, so contains
    // is asked first.
    if (!asset.is_object() || asset.size() != 1 || !asset.contains("tagAndSprites") ||
        !asset["tagAndSprites"].is_array())
        throw std::invalid_argument("the library is {\"tagAndSprites\": [rows]}");
    SpriteLibrary library;
    const nlohmann::json& rows = asset["tagAndSprites"];
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const nlohmann::json& row = rows[i];
        // A size of exactly two, with both names present, also rules out extra keys.
        const bool wellFormed = row.is_object() && row.size() == 2 && row.contains("tag") &&
                                row["tag"].is_string() && row.contains("sprite") &&
                                row["sprite"].is_string();
        if (!wellFormed)
            throw std::invalid_argument(engine::Format(
                "tagAndSprites[{0}]: a row is {{\"tag\": name, \"sprite\": name}}", i));
        const auto tag = Constants::TryParse<SpriteTag>(row["tag"].get<std::string>());
        if (!tag)
            throw std::invalid_argument(engine::Format("tagAndSprites[{0}]: \"{1}\" is not a tag",
                                                       i, engine::Excerpt(row["tag"].get_ref<const std::string&>())));
        library.tagAndSprites.push_back({*tag, row["sprite"].get<std::string>()});
    }
    return library;
}

}  // namespace glimvale
