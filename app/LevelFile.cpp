/*
 * Measures a level file, reads it whole and picks the reader that fits the shape of its JSON; a
 * refusal on the way becomes an exception with the file's name in front.
 */
#include "app/LevelFile.h"

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <system_error>

#include "platform/engine/Format.h"

namespace glimvale {

std::shared_ptr<const LevelFormat> ReadLevelFile(const std::filesystem::path& file) {
    const auto refused = [&file](std::string_view why) {
        return std::invalid_argument(
            engine::Format("The level file \"{0}\" is refused: {1}", file.string(), why));
    };
    std::error_code error;
    const auto size = std::filesystem::file_size(file, error);
    if (error)
        throw refused(error.message());
    // The limit itself still passes: 4194304 bytes are read, 4194305 are refused.
    if (size > MaxLevelFileBytes)
        throw refused(engine::Format("it is {0} bytes long; at most {1} are read", size,
                                     MaxLevelFileBytes));
    std::ifstream in(file, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A failed open sets the fail bit without the end-of-file bit, so it is refused here instead
    // of being parsed as empty text.
    if (!in.good() && !in.eof())
        throw refused("it cannot be read");

    const std::string name = file.stem().string();
    try {
        const nlohmann::json parsed = nlohmann::json::parse(text);
        // FromJson gets the raw text and the bare name, FromAsset the parsed document and a
        // prefixed one: "12.json" becomes "Levels/12".
        if (parsed.is_object() && parsed.contains("tileFormatMatrix"))
            return std::make_shared<const LevelFormat>(LevelFormat::FromJson(text, name));
        return std::make_shared<const LevelFormat>(LevelFormat::FromAsset(parsed, "Levels/" + name));
    } catch (const std::exception& reason) {
        throw refused(reason.what());
    }
}

}  // namespace glimvale
