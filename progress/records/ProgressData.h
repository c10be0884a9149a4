#pragma once

#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "core/extensions/Timestamp.h"
#include "progress/records/PropertyChangeTracker.h"

namespace glimvale {

// Player settings; true means the feature is switched off.
struct PreferenceData : PropertyChangeTracker<PreferenceData> {
    bool MusicOff = false;
    bool SoundsOff = false;
    bool VibrationsOff = false;
    bool HintsOff = false;
    bool NotificationsOff = false;
};

// The themed area being restored.
struct ThemeData : PropertyChangeTracker<ThemeData> {
    std::optional<std::string> ThemeId = "theme_1";
    std::optional<std::string> ThemeName = "Theme 1";
    int ThemeIndex = 0;  // in the theme library; never negative
    std::vector<int> CompletedInteractions;
};

// A timed unlimited bonus.
struct BonusData : PropertyChangeTracker<BonusData> {
    BonusData() = default;
    BonusData(Orvek::Extensions::Timestamp start, Orvek::Extensions::Timestamp end)
        : StartTimestamp(start), EndTimestamp(end) {}

    // Both ends count as inside the bonus.
    bool BonusIsActive(Orvek::Extensions::Timestamp now) const {
        return StartTimestamp <= now && now <= EndTimestamp;
    }

    Orvek::Extensions::Timestamp StartTimestamp;
    Orvek::Extensions::Timestamp EndTimestamp;
};

// The player's persistent state, as far as play reads it so far. Only `Progress` writes it.
struct ProgressData : PropertyChangeTracker<ProgressData> {
    // A new player's record; the life countdown starts at its creation.
    explicit ProgressData(Orvek::Extensions::Timestamp createdAt)
        : LifeCountdownStartTimestamp(createdAt) {}

    static constexpr auto TrackedFields() {
        return std::tuple{&ProgressData::InfiniteLifeBonus, &ProgressData::Preferences,
                          &ProgressData::CurrentThemeData};
    }

    std::optional<std::string> UserID;  // the cloud user who owns the record; none before sign-in
    int PlayerLevel = 0;  // levels won so far: the index of the next level; never negative
    int Gold = 2000;
    int Life = 5;  // 0 to 5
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
    std::optional<BonusData> InfiniteLifeBonus;
    Orvek::Extensions::Timestamp LifeCountdownStartTimestamp;  // never moves backwards
    int StarDust = 0;
    float CurrentDifficultyModifier = 0.5f;  // kept within 0.25 to 0.85
    PreferenceData Preferences;
    std::optional<ThemeData> CurrentThemeData = ThemeData{};
};

}  // namespace glimvale
