#include "progress/records/Progress.h"

#include <utility>

#include "core/events/EventManager.h"

namespace glimvale {

Progress::Progress(ProgressData record) : _progressData(std::move(record)) {}

std::optional<std::string> Progress::CurrentThemeName() const {
    if (!_progressData.CurrentThemeData)
        return std::nullopt;
    return _progressData.CurrentThemeData->ThemeName;
}

int Progress::CurrentThemeIndex() const {
    return _progressData.CurrentThemeData ? _progressData.CurrentThemeData->ThemeIndex : 0;
}

std::vector<int>* Progress::CurrentThemeCompletedInteractions() {
    if (!_progressData.CurrentThemeData)
        return nullptr;
    // The caller may change the list in place, so the theme data counts as changed.
    _progressData.CurrentThemeData->SetIsDirty(true);
    return &_progressData.CurrentThemeData->CompletedInteractions;
}

void Progress::SetMusicOff(bool value) {
    SetPreference(&PreferenceData::MusicOff, value, &EventManager::MusicPreferenceChanged);
}
void Progress::SetSoundsOff(bool value) {
    SetPreference(&PreferenceData::SoundsOff, value, &EventManager::SoundPreferenceChanged);
}
void Progress::SetVibrationsOff(bool value) {
    SetPreference(&PreferenceData::VibrationsOff, value, &EventManager::VibrationPreferenceChanged);
}
void Progress::SetHintsOff(bool value) {
    SetPreference(&PreferenceData::HintsOff, value, &EventManager::HintsPreferenceChanged);
}
void Progress::SetNotificationsOff(bool value) {
    SetPreference(&PreferenceData::NotificationsOff, value,
                  &EventManager::NotificationPreferenceChanged);
}

void Progress::SetPreference(bool PreferenceData::*flag, bool value, void (*raiseChanged)()) {
    _progressData.Preferences.SetPropertyAndMarkDirty(flag, value);
    raiseChanged();
}

}  // namespace glimvale
