// libFuzzer target for the template library asset with the component registry: every
// component type the game registers, so the descriptions build real items and effects. It
// lives with the board because the board library is the one that knows every type.
//
// Any input is either refused (by the asset limits, the library's reader or its build, with
// std::invalid_argument or engine::TemplateError, leaving no template behind) or builds a
// library whose every lookup answers; anything else is a finding.
//
// With GLIMVALE_FUZZ_SEEDS_DIR set, start-up first copies the shipped library there.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string_view>

#include "board/BoardComponentTypes.h"
#include "core/constants/Constants.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Engine.h"
#include "platform/engine/JsonInput.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Scene.h"
#include "presentation/pool/PlatformComponentTypes.h"
#include "presentation/pool/PrefabLibrary.h"

namespace {

using glimvale::PrefabLibrary;
using glimvale::PrefabLibraryAsset;
namespace Constants = glimvale::Constants;

void UseTables() {
    const glimvale::PrefabTables& tables = PrefabLibrary::Tables();
    for (const auto& entry : Constants::EnumEntries<Constants::ItemType>) {
        tables.FindPrefabFromItemType(entry.value, 3);
        tables.ContainsItemPrefab(entry.value);
    }
    tables.MagicBallJr();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    glimvale::RegisterPlatformComponentTypes();
    glimvale::RegisterBoardComponentTypes();
    if (const char* seeds = std::getenv("GLIMVALE_FUZZ_SEEDS_DIR"); seeds && *seeds) {
        std::filesystem::create_directories(seeds);
        std::filesystem::copy_file(engine::Resources::PathOf(PrefabLibraryAsset::ResourceName),
                                   std::filesystem::path(seeds) / "prefab library.json",
                                   std::filesystem::copy_options::overwrite_existing);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    nlohmann::json json;
    try {
        json = engine::ParseJson(std::string_view(reinterpret_cast<const char*>(data), size),
                                 engine::Resources::AssetLimits);
    } catch (const engine::JsonInputError&) {
        return 0;
    }
    std::shared_ptr<const PrefabLibraryAsset> asset;
    try {
        asset = std::make_shared<const PrefabLibraryAsset>(
            PrefabLibraryAsset::FromAsset(json, PrefabLibraryAsset::ResourceName));
    } catch (const std::invalid_argument&) {
        return 0;
    }

    engine::Engine engine;
    PrefabLibrary library(asset);
    try {
        library.Initialize();
    } catch (const std::invalid_argument&) {
    } catch (const engine::TemplateError&) {
    }
    if (PrefabLibrary::Tables().IsFilled()) {
        UseTables();
    } else if (engine.PersistentScene().rootCount() != 0) {
        __builtin_trap();  // a refused library left templates behind
    }
    return 0;
}
