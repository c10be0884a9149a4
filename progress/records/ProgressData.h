#pragma once

#include <array>
#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "core/constants/Constants.h"
#include "core/extensions/Timestamp.h"
#include "core/extensions/VersionUtility.h"
#include "progress/records/PropertyChangeTracker.h"

namespace glimvale {

using Orvek::Extensions::Timestamp;

// Base of every cloud document: the application's version and the time of the last write,
// which the database server sets on every write of the document.
template <class Record>
struct BaseData : PropertyChangeTracker<Record> {
    // Always the running application's version: a stored value is never read back.
    std::string Version() const { return std::string(Orvek::VersionUtility::ApplicationVersion()); }

    Timestamp ModificationTimestamp;

protected:
    static constexpr auto BaseFields() {
        return engine::FieldTable(
            Derived("Version", static_cast<std::string (Record::*)() const>(&BaseData::Version)),
            Stored("ModificationTimestamp",
                   static_cast<Timestamp Record::*>(&BaseData::ModificationTimestamp),
                   StoredForms::EverywhereSetByServer));
    }
};

// An event window or a bonus: both ends count as inside.
inline bool IsWithin(Timestamp start, Timestamp end, Timestamp now) {
    return start <= now && now <= end;
}

// Player settings; true means the feature is switched off.
struct PreferenceData : PropertyChangeTracker<PreferenceData> {
    static constexpr std::string_view TypeName = "PreferenceData";
    static constexpr auto Fields() {
        using R = PreferenceData;
        return engine::FieldTable(
            Stored("MusicOff", &R::MusicOff), Stored("SoundsOff", &R::SoundsOff),
            Stored("VibrationsOff", &R::VibrationsOff), Stored("HintsOff", &R::HintsOff),
            Stored("NotificationsOff", &R::NotificationsOff));
    }

    bool MusicOff = false;
    bool SoundsOff = false;
    bool VibrationsOff = false;
    bool HintsOff = false;
    bool NotificationsOff = false;
};

// The themed area being restored.
struct ThemeData : PropertyChangeTracker<ThemeData> {
    static constexpr std::string_view TypeName = "ThemeData";
    static constexpr auto Fields() {
        using R = ThemeData;
        return engine::FieldTable(Stored("ThemeId", &R::ThemeId),
                                  Stored("ThemeName", &R::ThemeName),
                                  Stored("ThemeIndex", &R::ThemeIndex),
                                  Stored("CompletedInteractions", &R::CompletedInteractions));
    }

    std::optional<std::string> ThemeId = "theme_1";
    std::optional<std::string> ThemeName = "Theme 1";
    int ThemeIndex = 0;  // in the theme library; never negative
    std::vector<int> CompletedInteractions;
};

// One-time tutorial and pop-up flags, read and set by the screens that own them.
struct TutorialCompletionData : PropertyChangeTracker<TutorialCompletionData> {
    static constexpr std::string_view TypeName = "TutorialCompletionData";
    static constexpr auto Fields() {
        using R = TutorialCompletionData;
        return engine::FieldTable(
            Stored("ZuzidUvuzTutorialCompleted", &R::ZuzidUvuzTutorialCompleted),
            Stored("RestartZuzidUvuzEvent", &R::RestartZuzidUvuzEvent),
            Stored("MegaSpinnerTutorialCompleted", &R::MegaSpinnerTutorialCompleted),
            Stored("DovrasGiftUnlockAnimationPlayed", &R::DovrasGiftUnlockAnimationPlayed),
            Stored("LightningRaceComingSoonPopUpActivated",
                   &R::LightningRaceComingSoonPopUpActivated),
            Stored("TeamBattlesComingSoonPopUpActivated", &R::TeamBattlesComingSoonPopUpActivated),
            Stored("DovrasPassComingSoonPopUpActivated", &R::DovrasPassComingSoonPopUpActivated),
            Stored("VerarudIvadodiActivationPopUpShown", &R::VerarudIvadodiActivationPopUpShown),
            Stored("DovrasTreasureActivationPopUpShown", &R::DovrasTreasureActivationPopUpShown));
    }

    bool ZuzidUvuzTutorialCompleted = false;
    bool RestartZuzidUvuzEvent = false;
    bool MegaSpinnerTutorialCompleted = false;
    bool DovrasGiftUnlockAnimationPlayed = false;
    bool LightningRaceComingSoonPopUpActivated = false;
    bool TeamBattlesComingSoonPopUpActivated = false;
    bool DovrasPassComingSoonPopUpActivated = false;
    bool VerarudIvadodiActivationPopUpShown = false;
    bool DovrasTreasureActivationPopUpShown = false;
};

// A timed unlimited bonus.
struct BonusData : PropertyChangeTracker<BonusData> {
    static constexpr std::string_view TypeName = "BonusData";
    static constexpr auto Fields() {
        using R = BonusData;
        return engine::FieldTable(Stored("StartTimestamp", &R::StartTimestamp),
                                  Stored("EndTimestamp", &R::EndTimestamp));
    }

    BonusData() = default;
    BonusData(Timestamp start, Timestamp end) : StartTimestamp(start), EndTimestamp(end) {}

    bool BonusIsActive(Timestamp now) const { return IsWithin(StartTimestamp, EndTimestamp, now); }

    // The bonus after granting `duration` more of it at `now`: a bonus active now keeps its
    // start and ends `duration` later; otherwise (absent, expired, not begun) it runs from now
    // for `duration`. std::invalid_argument for a negative or non-finite duration.
    static BonusData Extended(const std::optional<BonusData>& current, Timestamp now,
                              std::chrono::duration<double> duration);

    Timestamp StartTimestamp;
    Timestamp EndTimestamp;
};

// The weekly ladder of offers in progress.
struct VerarudIvadodiEventData : PropertyChangeTracker<VerarudIvadodiEventData> {
    static constexpr std::string_view TypeName = "VerarudIvadodiEventData";
    static constexpr auto Fields() {
        using R = VerarudIvadodiEventData;
        return engine::FieldTable(Stored("EndTimestamp", &R::EndTimestamp),
                                  Stored("RewardIndex", &R::RewardIndex),
                                  Stored("StartTimestamp", &R::StartTimestamp));
    }

    bool IsEventActive(Timestamp now) const { return IsWithin(StartTimestamp, EndTimestamp, now); }
    bool IsEventRewardsCompleted(int rewardCount) const { return RewardIndex >= rewardCount; }
    void SetRewardIndex(int index) { SetPropertyAndMarkDirty(&VerarudIvadodiEventData::RewardIndex, index); }

    Timestamp EndTimestamp;
    int RewardIndex = 0;  // the next reward box
    Timestamp StartTimestamp;
};

// The monthly DovrasTreasure packs.
struct DovrasTreasureEventData : PropertyChangeTracker<DovrasTreasureEventData> {
    static constexpr std::string_view TypeName = "DovrasTreasureEventData";
    static constexpr auto Fields() {
        using R = DovrasTreasureEventData;
        return engine::FieldTable(Stored("EndTimestamp", &R::EndTimestamp),
                                  Stored("StartTimestamp", &R::StartTimestamp),
                                  Stored("HasAnyBundleBeenBought", &R::HasAnyBundleBeenBought));
    }

    bool IsEventActive(Timestamp now) const { return IsWithin(StartTimestamp, EndTimestamp, now); }
    void SetBundleBuyStatus(bool hasBeenBought) {
        SetPropertyAndMarkDirty(&DovrasTreasureEventData::HasAnyBundleBeenBought, hasBeenBought);
    }

    Timestamp EndTimestamp;
    Timestamp StartTimestamp;
    bool HasAnyBundleBeenBought = false;
};

// One prize of a prize-bar step.
struct PrizeData : PropertyChangeTracker<PrizeData> {
    static constexpr std::string_view TypeName = "PrizeData";
    static constexpr auto Fields() {
        using R = PrizeData;
        return engine::FieldTable(
            Stored("Amount", &R::Amount), Stored("Prize", &R::Prize),
            Stored("PrizeDurationInMinutes", &R::PrizeDurationInMinutes),
            // For whoever reads the local save; the cloud form has neither.
            Derived("IsDurationPrize", &R::IsDurationPrize, StoredForms::JsonWritten),
            Derived("IsGoldPrize", &R::IsGoldPrize, StoredForms::JsonWritten));
    }

    bool IsDurationPrize() const { return PrizeDurationInMinutes > 0; }
    bool IsGoldPrize() const { return Prize == Constants::PrizeType::Gold; }

    int Amount = 0;
    Constants::PrizeType Prize = Constants::PrizeType::None;
    int PrizeDurationInMinutes = 0;
    // Pictures come from the event's configuration and are never stored.
    std::string PrizeSprite;
    std::string PrizeSpriteWithRibbon;
};

// One step of the prize bar: the task items it needs and what filling it gives.
struct TaskAndPrizePackageData : PropertyChangeTracker<TaskAndPrizePackageData> {
    static constexpr std::string_view TypeName = "TaskAndPrizePackageData";
    static constexpr auto Fields() {
        using R = TaskAndPrizePackageData;
        return engine::FieldTable(Stored("TaskAmount", &R::TaskAmount),
                                  Stored("Prizes", &R::Prizes),
                                  Stored("name", &R::name, StoredForms::Json));
    }

    int TaskAmount = 0;
    std::vector<PrizeData> Prizes;
    std::string PackageSprite;  // from the configuration; never stored
    std::optional<std::string> name;  // the editor's label
};

// The Zuzid Uvuz prize bar in progress.
struct PrizeBarData : PropertyChangeTracker<PrizeBarData> {
    static constexpr std::string_view TypeName = "PrizeBarData";
    static constexpr auto Fields() {
        using R = PrizeBarData;
        return engine::FieldTable(
            Stored("EndTimestamp", &R::EndTimestamp),
            Stored("StartTimestamp", &R::StartTimestamp),
            Stored("LastClaimedPrize", &R::LastClaimedPrize),
            Stored("PrizeBarEventId", &R::PrizeBarEventId),
            Stored("CurrentStep", &R::CurrentStep),
            Stored("CurrentStepProgress", &R::CurrentStepProgress),
            Stored("UnprocessedTaskCompletionAmount", &R::UnprocessedTaskCompletionAmount),
            Stored("TaskType", &R::TaskType),
            Stored("TasksAndPrizePackages", &R::TasksAndPrizePackages));
    }

    bool IsEventActive(Timestamp now) const { return IsWithin(StartTimestamp, EndTimestamp, now); }
    // The last step is being filled and holds what it needs.
    bool IsEventCompleted() const {
        const auto steps = static_cast<int>(TasksAndPrizePackages.size());
        return steps > 0 && CurrentStep == steps - 1 &&
               CurrentStepProgress >= TasksAndPrizePackages.back().TaskAmount;
    }

    Timestamp EndTimestamp;
    Timestamp StartTimestamp;
    int LastClaimedPrize = -1;  // kept with the event; nothing reads it
    std::optional<std::string> PrizeBarEventId;
    int CurrentStep = 0;
    int CurrentStepProgress = 0;
    int UnprocessedTaskCompletionAmount = 0;  // earned in levels, not yet shown on the bar
    Constants::ItemType TaskType = Constants::ItemType::None;
    std::vector<TaskAndPrizePackageData> TasksAndPrizePackages;
    std::string TaskSprite;  // from the configuration; never stored
};

// One level as the play-record logger keeps it in the cloud.
struct LevelData : BaseData<LevelData> {
    static constexpr std::string_view TypeName = "LevelData";
    static constexpr auto Fields() {
        using R = LevelData;
        return engine::FieldTable(BaseFields(),
                                  Stored("LevelIndex", &R::LevelIndex, StoredForms::Cloud),
                                  Stored("LevelID", &R::LevelID, StoredForms::Cloud),
                                  Stored("Tasks", &R::Tasks, StoredForms::Cloud),
                                  Stored("ToolsGiven", &R::ToolsGiven, StoredForms::Cloud));
    }

    int LevelIndex = 0;
    std::optional<std::string> LevelID;
    std::map<std::string, int> Tasks;
    int ToolsGiven = 0;
};

struct ProgressData;

// One purse or counter of the record, by its stored name.
struct ProgressCounter {
    std::string_view name;
    int ProgressData::*member;
};

// The player's whole persistent state. Only `Progress` writes it.
struct ProgressData : BaseData<ProgressData> {
    static constexpr std::string_view TypeName = "ProgressData";

    // The most a purse or counter holds (gold, stardust, boosters, power-ups, the player level
    // and the streaks): a stored value beyond it is read as this, with a warning, and a grant
    // that would pass it stops at it, so no booking ever fails on a sum.
    static constexpr int MaxCounterValue = 999'999'999;
    // `count` with `amount` (0 or more) granted, stopping at MaxCounterValue; a count already
    // past it stays where it is.
    static constexpr int CountAfterGrant(int count, int amount) {
        if (count >= MaxCounterValue)
            return count;
        return amount >= MaxCounterValue - count ? MaxCounterValue : count + amount;
    }
    static constexpr auto Counters() {
        using R = ProgressData;
        return std::array{
            ProgressCounter{"PlayerLevel", &R::PlayerLevel},
            ProgressCounter{"Gold", &R::Gold},
            ProgressCounter{"GiftLife", &R::GiftLife},
            ProgressCounter{"BombBooster", &R::BombBooster},
            ProgressCounter{"RocketBooster", &R::RocketBooster},
            ProgressCounter{"SpinnerBooster", &R::SpinnerBooster},
            ProgressCounter{"ConsecutiveWinsCount", &R::ConsecutiveWinsCount},
            ProgressCounter{"ConsecutiveDovrasWinsCount", &R::ConsecutiveDovrasWinsCount},
            ProgressCounter{"MegaSpinnerWinsCount", &R::MegaSpinnerWinsCount},
            ProgressCounter{"ConsecutiveFailCount", &R::ConsecutiveFailCount},
            ProgressCounter{"HammerPowerUp", &R::HammerPowerUp},
            ProgressCounter{"WreckingBallPowerUp", &R::WreckingBallPowerUp},
            ProgressCounter{"MagicBrushPowerUp", &R::MagicBrushPowerUp},
            ProgressCounter{"StarDust", &R::StarDust},
        };
    }

    static constexpr auto Fields() {
        using R = ProgressData;
        return engine::FieldTable(
            BaseFields(),
            Stored("UserID", &R::UserID),
            Stored("Username", &R::Username),
            Stored("PlayerLevel", &R::PlayerLevel),
            Stored("Gold", &R::Gold),
            Stored("Life", &R::Life),
            Stored("GiftLife", &R::GiftLife),
            Stored("BombBooster", &R::BombBooster),
            Stored("RocketBooster", &R::RocketBooster),
            Stored("SpinnerBooster", &R::SpinnerBooster),
            Stored("ConsecutiveWinsCount", &R::ConsecutiveWinsCount),
            Stored("ConsecutiveDovrasWinsCount", &R::ConsecutiveDovrasWinsCount),
            Stored("MegaSpinnerWinsCount", &R::MegaSpinnerWinsCount),
            Stored("ConsecutiveFailCount", &R::ConsecutiveFailCount),
            Stored("HammerPowerUp", &R::HammerPowerUp),
            Stored("WreckingBallPowerUp", &R::WreckingBallPowerUp),
            Stored("MagicBrushPowerUp", &R::MagicBrushPowerUp),
            Stored("PrizeBarData", &R::PrizeBarData),
            Stored("VerarudIvadodiEventData", &R::VerarudIvadodiEventData),
            Stored("DovrasTreasureEventData", &R::DovrasTreasureEventData),
            Stored("InfiniteBombBoosterBonus", &R::InfiniteBombBoosterBonus),
            Stored("InfiniteRocketBoosterBonus", &R::InfiniteRocketBoosterBonus),
            Stored("InfiniteSpinnerBoosterBonus", &R::InfiniteSpinnerBoosterBonus),
            Stored("InfiniteLifeBonus", &R::InfiniteLifeBonus),
            Stored("LastPlayTimestamp", &R::LastPlayTimestamp),
            Stored("LifeCountdownStartTimestamp", &R::LifeCountdownStartTimestamp),
            Stored("StarDust", &R::StarDust),
            Stored("DeviceName", &R::DeviceName),
            Stored("CurrentDifficultyModifier", &R::CurrentDifficultyModifier),
            Stored("Preferences", &R::Preferences),
            Stored("CurrentThemeData", &R::CurrentThemeData),
            Stored("TutorialCompletionData", &R::TutorialCompletionData),
            // Names the device that last played, for whoever reads the file; each device
            // fills in its own.
            Stored("DeviceID", &R::DeviceID, StoredForms::JsonWritten));
    }

    // A new player's record; the life countdown starts at its creation.
    explicit ProgressData(Timestamp createdAt) : LifeCountdownStartTimestamp(createdAt) {}

    std::optional<std::string> UserID;
    std::optional<std::string> Username;  // the leaderboard is written only while it is set
    int PlayerLevel = 0;  // levels won so far: the index of the next level; never negative
    int Gold = 2000;      // never negative
    int Life = 5;         // 0 to 5
    int GiftLife = 0;
    int BombBooster = 5;
    int RocketBooster = 3;
    int SpinnerBooster = 1;
    int ConsecutiveWinsCount = 0;
    int ConsecutiveDovrasWinsCount = 0;  // 0 to 3
    int MegaSpinnerWinsCount = 0;        // 0 to 10; 10 means the mega spinner is active
    int ConsecutiveFailCount = 0;        // a started level counts as lost until won
    int HammerPowerUp = 5;
    int WreckingBallPowerUp = 3;
    int MagicBrushPowerUp = 1;
    std::optional<glimvale::PrizeBarData> PrizeBarData;
    std::optional<glimvale::VerarudIvadodiEventData> VerarudIvadodiEventData;
    std::optional<glimvale::DovrasTreasureEventData> DovrasTreasureEventData;
    std::optional<BonusData> InfiniteBombBoosterBonus;
    std::optional<BonusData> InfiniteRocketBoosterBonus;
    std::optional<BonusData> InfiniteSpinnerBoosterBonus;
    std::optional<BonusData> InfiniteLifeBonus;
    Timestamp LastPlayTimestamp;            // never moves backwards
    Timestamp LifeCountdownStartTimestamp;  // never moves backwards
    int StarDust = 0;                       // never negative
    std::optional<std::string> DeviceName = "default";
    float CurrentDifficultyModifier = 0.5f;  // kept within 0.25 to 0.85
    PreferenceData Preferences;
    std::optional<ThemeData> CurrentThemeData = ThemeData{};
    glimvale::TutorialCompletionData TutorialCompletionData;
    std::optional<std::string> DeviceID;
};

}  // namespace glimvale
