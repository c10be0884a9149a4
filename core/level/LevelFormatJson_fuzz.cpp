// libFuzzer target for the level readers. Any input either reads into a record
// that writes back to the same record, or is refused with LevelFormatException;
// anything else (a crash, a sanitizer report, another exception) is a finding.
//
// With GLIMVALE_FUZZ_SEEDS_DIR set, start-up first writes the cloud text of
// every shipped level there, so that scripts/fuzz.sh can seed the corpus.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string_view>

#include "core/level/LevelFormat.h"
#include "core/level/LevelLibrary.h"
#include "platform/engine/Resources.h"

namespace {

using glimvale::LevelFormat;
using glimvale::LevelFormatException;

void WriteSeeds(const std::filesystem::path& directory) {
    std::filesystem::create_directories(directory);
    for (auto name :
         {glimvale::LevelLibrary::MainResourceName, glimvale::LevelLibrary::BackupResourceName}) {
        auto library = engine::Resources::Load<glimvale::LevelLibrary>(name);
        for (const auto* list : {&library->levelList, &library->variantLevels}) {
            for (const auto& level : *list) {
                std::ofstream(directory / ("cloud " + level->name + ".json"), std::ios::binary)
                    << level->ToJson();
            }
        }
    }
}

// A record read back from its own text must be the same record.
void ExpectStableRoundTrip(const LevelFormat& level) {
    if (!(LevelFormat::FromJson(level.ToJson(), level.name) == level))
        __builtin_trap();
}

// The operations tools run on records read from the cloud must not fail on them.
void UseRecord(const LevelFormat& level) {
    level.GetAllGenerationTypes(false);
    LevelFormat copy;
    copy.CopySizeOfLevelFormat(level);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (const char* seeds = std::getenv("GLIMVALE_FUZZ_SEEDS_DIR"); seeds && *seeds) {
        WriteSeeds(seeds);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        LevelFormat level = LevelFormat::FromJson(text, "Fuzzed");
        ExpectStableRoundTrip(level);
        UseRecord(level);
    } catch (const LevelFormatException&) {
    }

    nlohmann::json asset = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (!asset.is_discarded()) {
        try {
            LevelFormat level = LevelFormat::FromAsset(asset, "Levels/Fuzzed");
            ExpectStableRoundTrip(level);
            UseRecord(level);
        } catch (const LevelFormatException&) {
        }
    }
    return 0;
}
