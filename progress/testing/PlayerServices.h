#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/events/EventManager.h"
#include "core/extensions/Timestamp.h"
#include "core/extensions/TimestampExtensions.h"
#include "core/level/LevelFormat.h"
#include "core/level/LevelLibrary.h"
#include "platform/engine/Format.h"
#include "platform/engine/TemporaryDataDirectory.h"
#include "progress/records/LifeManager.h"
#include "progress/records/Progress.h"
#include "progress/records/ProgressUtilities.h"
#include "progress/records/TimeManager.h"

namespace glimvale::testing {

// 2023-11-14T22:13:20Z.
inline const Orvek::Extensions::Timestamp PlayerServicesStart(1'700'000'000, 0);

// The player's services over one record, on a device clock the test moves: `deviceNow` is
// what the device reads, and Tick() hands it to the frame clock as a frame would. The level
// library holds `levelCount` empty levels. Saves go to a profile directory of its own.
struct PlayerServices {
    explicit PlayerServices(ProgressData record = ProgressData(PlayerServicesStart),
                            int levelCount = 10)
        : progress(std::move(record)) {
        for (int i = 0; i < levelCount; ++i)
            levelLibrary.levelList.push_back(std::make_shared<const LevelFormat>());
    }

    void Tick() { timeManager.Tick(); }
    // Moves the device clock and the frame clock on by `seconds`.
    void Advance(double seconds) {
        deviceNow = Orvek::Extensions::AddSeconds(deviceNow, seconds);
        Tick();
    }

    // What the last save left on the device.
    static ProgressData Saved() { return Progress::ReadLocalSave(PlayerServicesStart); }

    engine::TemporaryDataDirectory profile{"glimvale-player"};
    Orvek::Extensions::Timestamp deviceNow = PlayerServicesStart;
    TimeManager timeManager{[this] { return deviceNow; }};
    Progress progress;
    LevelLibrary levelLibrary;
    LifeManager lifeManager{timeManager, progress};
    ProgressUtilities utilities{progress, lifeManager, timeManager, levelLibrary};
};

// The progress events in the order raised, each as a line such as "GoldChanged(-60, 40)",
// with the gold or stardust the record held while a change event ran ("held 100").
class ProgressEventLog {
public:
    explicit ProgressEventLog(const Progress* progress = nullptr) : _progress(progress) {
        EventManager::OnGoldChanged.Subscribe(this, &ProgressEventLog::OnGold);
        EventManager::OnStardustChanged.Subscribe(this, &ProgressEventLog::OnStardust);
        EventManager::OnLifeChanged.Subscribe(this, &ProgressEventLog::OnLife);
        EventManager::OnSpentVirtualCurrency.Subscribe(this, &ProgressEventLog::OnSpent);
        EventManager::OnProgressDataChanged.Subscribe(this, &ProgressEventLog::OnProgressData);
        EventManager::OnInsufficientGold.Subscribe(this, &ProgressEventLog::OnInsufficientGold);
        EventManager::OnMusicPreferenceChanged.Subscribe(this, &ProgressEventLog::OnMusic);
    }
    ~ProgressEventLog() {
        EventManager::OnGoldChanged.Unsubscribe(this, &ProgressEventLog::OnGold);
        EventManager::OnStardustChanged.Unsubscribe(this, &ProgressEventLog::OnStardust);
        EventManager::OnLifeChanged.Unsubscribe(this, &ProgressEventLog::OnLife);
        EventManager::OnSpentVirtualCurrency.Unsubscribe(this, &ProgressEventLog::OnSpent);
        EventManager::OnProgressDataChanged.Unsubscribe(this, &ProgressEventLog::OnProgressData);
        EventManager::OnInsufficientGold.Unsubscribe(this, &ProgressEventLog::OnInsufficientGold);
        EventManager::OnMusicPreferenceChanged.Unsubscribe(this, &ProgressEventLog::OnMusic);
    }
    ProgressEventLog(const ProgressEventLog&) = delete;
    ProgressEventLog& operator=(const ProgressEventLog&) = delete;

    std::vector<std::string> lines;

private:
    void OnGold(const GoldChangedEventArgs& args) {
        lines.push_back(engine::Format("GoldChanged({0}, {1}){2}", args.AmountOfChange,
                                       args.CurrentGold,
                                       _progress ? engine::Format(" held {0}", _progress->Gold())
                                                 : std::string()));
    }
    void OnStardust(const StardustChangedEventArgs& args) {
        lines.push_back(engine::Format(
            "StardustChanged({0}, {1}){2}", args.AmountOfChange, args.CurrentStardust,
            _progress ? engine::Format(" held {0}", _progress->StarDust()) : std::string()));
    }
    void OnLife(const LifeChangedEventArgs& args) {
        lines.push_back(engine::Format("LifeChanged({0}, {1}, empty {2}, full {3}, by level {4})",
                                       args.AmountOfChange, args.CurrentLife, args.IsLifeEmpty,
                                       args.IsLifeFull, args.ChangedByLevel));
    }
    void OnSpent(const SpentVirtualCurrencyEventArgs& args) {
        lines.push_back(engine::Format("SpentVirtualCurrency({0})", args.currencyAmount));
    }
    void OnProgressData(const EventArgsBase&) { lines.emplace_back("ProgressDataChanged"); }
    void OnInsufficientGold(const EventArgsBase&) { lines.emplace_back("InsufficientGold"); }
    void OnMusic(const EventArgsBase&) { lines.emplace_back("MusicPreferenceChanged"); }

    const Progress* _progress;
};

}  // namespace glimvale::testing
