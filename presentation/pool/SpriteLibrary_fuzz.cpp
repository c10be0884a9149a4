// libFuzzer target for the sprite library asset. Any input is either refused (by the asset
// limits or the library's reader, with std::invalid_argument) or reads into a library whose
// every lookup answers; anything else is a finding.
//
// With GLIMVALE_FUZZ_SEEDS_DIR set, start-up first copies the shipped library there.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string_view>

#include "platform/engine/JsonInput.h"
#include "platform/engine/Resources.h"
#include "presentation/pool/SpriteLibrary.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (const char* seeds = std::getenv("GLIMVALE_FUZZ_SEEDS_DIR"); seeds && *seeds) {
        std::filesystem::create_directories(seeds);
        std::filesystem::copy_file(
            engine::Resources::PathOf(glimvale::SpriteLibrary::ResourceName),
            std::filesystem::path(seeds) / "sprite library.json",
            std::filesystem::copy_options::overwrite_existing);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    nlohmann::json asset;
    try {
        asset = engine::ParseJson(std::string_view(reinterpret_cast<const char*>(data), size),
                                  engine::Resources::AssetLimits);
    } catch (const engine::JsonInputError&) {
        return 0;
    }
    try {
        const glimvale::SpriteLibrary library = glimvale::SpriteLibrary::FromAsset(asset);
        for (const auto& entry : glimvale::Constants::EnumEntries<glimvale::SpriteTag>)
            library.GetSprite(entry.value);
    } catch (const std::invalid_argument&) {
    }
    return 0;
}
