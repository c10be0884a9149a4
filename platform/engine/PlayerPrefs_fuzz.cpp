// libFuzzer target for the preferences file. Whatever the file holds, the store either reads
// it or moves it aside and starts empty; either way a value saved afterwards reads back after
// a restart. A crash, a sanitizer report or an exception is a finding.
//
// With GLIMVALE_FUZZ_SEEDS_DIR set, start-up first writes a few saved files there, so that
// scripts/fuzz.sh can seed the corpus.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/engine/Debug.h"
#include "platform/engine/PlayerPrefs.h"

namespace {

using engine::PlayerPrefs;

std::filesystem::path Directory() {
    static const std::filesystem::path directory =
        std::filesystem::temp_directory_path() / ("glimvale-prefs-fuzz-" + std::to_string(getpid()));
    return directory;
}

void WriteSeeds(const std::filesystem::path& seeds) {
    PlayerPrefs::SetDataDirectory(Directory());
    PlayerPrefs::SetString("Progress", R"({"level": 3, "name": "Zoë"})");
    PlayerPrefs::SetInt("Music", 1);
    PlayerPrefs::SetFloat("Volume", 0.5f);
    PlayerPrefs::SetFloat("Edge", -1.0f / 0.0f);
    PlayerPrefs::Save();
    std::filesystem::create_directories(seeds);
    std::filesystem::copy_file(PlayerPrefs::FilePath(), seeds / "prefs saved.json",
                               std::filesystem::copy_options::overwrite_existing);
    std::ofstream(seeds / "prefs empty.json") << R"({"int": {}, "float": {}, "string": {}})";
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (const char* seeds = std::getenv("GLIMVALE_FUZZ_SEEDS_DIR"); seeds && *seeds)
        WriteSeeds(seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path directory = Directory();
    std::filesystem::remove_all(directory);
    std::filesystem::create_directories(directory);
    std::ofstream(directory / "PlayerPrefs.json", std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    engine::LogCapture quiet;
    PlayerPrefs::SetDataDirectory(directory);
    const int level = PlayerPrefs::GetInt("Level", 0);
    PlayerPrefs::SetInt("Level", level == 7 ? 8 : 7);
    PlayerPrefs::Save();
    PlayerPrefs::SetDataDirectory(directory);  // a restart
    if (PlayerPrefs::GetInt("Level", 0) != (level == 7 ? 8 : 7))
        __builtin_trap();
    PlayerPrefs::SetDataDirectory({});
    return 0;
}
