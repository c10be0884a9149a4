#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/extensions/Timestamp.h"
#include "progress/records/ProgressData.h"

namespace glimvale {

// The one service through which the game reads and changes the player's progress record.
// It holds the record in memory; the local save, the cloud synchronisation and the setters
// of the inventory, streaks and lives are not part of it yet, so nothing written here
// outlives the process.
class Progress {
public:
    explicit Progress(ProgressData record);
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    const ProgressData& progressData() const { return _progressData; }

    const std::optional<std::string>& UserID() const { return _progressData.UserID; }
    int PlayerLevel() const { return _progressData.PlayerLevel; }
    int Life() const { return _progressData.Life; }
    int Gold() const { return _progressData.Gold; }
    int StarDust() const { return _progressData.StarDust; }
    int GiftLifeCount() const { return _progressData.GiftLife; }
    int BombBoosterCount() const { return _progressData.BombBooster; }
    int RocketBoosterCount() const { return _progressData.RocketBooster; }
    int SpinnerBoosterCount() const { return _progressData.SpinnerBooster; }
    int HammerPowerUp() const { return _progressData.HammerPowerUp; }
    int WreckingBallPowerUp() const { return _progressData.WreckingBallPowerUp; }
    int MagicBrushPowerUp() const { return _progressData.MagicBrushPowerUp; }
    int ConsecutiveWinsCount() const { return _progressData.ConsecutiveWinsCount; }
    int ConsecutiveDovrasWinsCount() const { return _progressData.ConsecutiveDovrasWinsCount; }
    int MegaSpinnerWinsCount() const { return _progressData.MegaSpinnerWinsCount; }
    int ConsecutiveFailCount() const { return _progressData.ConsecutiveFailCount; }
    float CurrentDifficultyModifier() const { return _progressData.CurrentDifficultyModifier; }
    Orvek::Extensions::Timestamp LifeCountdownStartTimestamp() const {
        return _progressData.LifeCountdownStartTimestamp;
    }
    const std::optional<BonusData>& InfiniteLifeBonus() const {
        return _progressData.InfiniteLifeBonus;
    }

    // Absent when the record has no current theme data (or the theme has no name).
    std::optional<std::string> CurrentThemeName() const;
    // 0, the first theme, when the record has no current theme data.
    int CurrentThemeIndex() const;
    // The stored list itself, for callers that add to it; reading it marks the theme data as
    // changed. Null when the record has no current theme data.
    std::vector<int>* CurrentThemeCompletedInteractions();

    // The player's settings; true means switched off. Each setter stores the flag, marks the
    // preferences as changed and raises the flag's own hub event (not ProgressDataChanged).
    bool MusicOff() const { return _progressData.Preferences.MusicOff; }
    bool SoundsOff() const { return _progressData.Preferences.SoundsOff; }
    bool VibrationsOff() const { return _progressData.Preferences.VibrationsOff; }
    bool HintsOff() const { return _progressData.Preferences.HintsOff; }
    bool NotificationsOff() const { return _progressData.Preferences.NotificationsOff; }
    void SetMusicOff(bool value);
    void SetSoundsOff(bool value);
    void SetVibrationsOff(bool value);
    void SetHintsOff(bool value);
    void SetNotificationsOff(bool value);

private:
    void SetPreference(bool PreferenceData::*flag, bool value, void (*raiseChanged)());

    ProgressData _progressData;
};

}  // namespace glimvale
