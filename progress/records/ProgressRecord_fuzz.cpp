// libFuzzer target for the reader of the saved progress record. Any text either reads into a
// record, or is refused with engine::JsonInputError or StoredRecordError; a record it reads
// writes both stored forms that read back to the same record. Anything else (a crash, a
// sanitizer report, another exception) is a finding.
//
// With GLIMVALE_FUZZ_SEEDS_DIR set, start-up first writes a few saved records there, so that
// scripts/fuzz.sh can seed the corpus.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "platform/engine/Debug.h"
#include "platform/engine/JsonInput.h"
#include "progress/records/Progress.h"
#include "progress/records/RecordJson.h"

namespace {

using glimvale::ProgressData;
using glimvale::Timestamp;

const Timestamp ReadAt(1'700'000'000, 0);

// A player some way into the game: every kind of field holds something.
ProgressData PlayedRecord() {
    ProgressData record(ReadAt);
    record.UserID = "user-1";
    record.Username = "Tarn";
    record.PlayerLevel = 12;
    record.Gold = ProgressData::MaxCounterValue;
    record.MegaSpinnerWinsCount = 10;
    record.LastPlayTimestamp = Timestamp(1'700'000'100, 500'000'000);
    record.InfiniteLifeBonus = glimvale::BonusData(ReadAt, Timestamp(1'700'003'600, 0));
    record.Preferences.MusicOff = true;
    record.CurrentThemeData->CompletedInteractions = {4, 7};
    glimvale::PrizeBarData bar;
    bar.PrizeBarEventId = "ZuzidUvuzRed";
    auto& step = bar.TasksAndPrizePackages.emplace_back();
    step.TaskAmount = 20;
    step.Prizes.emplace_back().Amount = 150;
    record.PrizeBarData = bar;
    record.VerarudIvadodiEventData.emplace().RewardIndex = 4;
    return record;
}

void WriteSeeds(const std::filesystem::path& directory) {
    std::filesystem::create_directories(directory);
    std::ofstream(directory / "progress new player.json", std::ios::binary)
        << glimvale::WriteRecordJson(ProgressData(ReadAt)).dump();
    std::ofstream(directory / "progress played.json", std::ios::binary)
        << glimvale::WriteRecordJson(PlayedRecord()).dump();
}

// The record's two stored forms each read back to the record itself.
void ExpectStableRoundTrips(const ProgressData& record) {
    const nlohmann::json saved = glimvale::WriteRecordJson(record);
    if (glimvale::WriteRecordJson(glimvale::Progress::ReadSavedProgress(saved.dump(), ReadAt)) !=
        saved)
        __builtin_trap();
    const nlohmann::json document = glimvale::WriteRecordDocument(record);
    ProgressData fromCloud(ReadAt);
    glimvale::ReadRecordDocument(document, fromCloud, "");
    if (glimvale::WriteRecordDocument(fromCloud) != document)
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (const char* seeds = std::getenv("GLIMVALE_FUZZ_SEEDS_DIR"); seeds && *seeds)
        WriteSeeds(seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    engine::LogCapture quiet;  // counts past their maximum are logged
    try {
        ExpectStableRoundTrips(glimvale::Progress::ReadSavedProgress(text, ReadAt));
    } catch (const engine::JsonInputError&) {
    } catch (const glimvale::StoredRecordError&) {
    }
    return 0;
}
