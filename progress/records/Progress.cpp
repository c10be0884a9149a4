/*
 * One player record is kept behind setters that check a value, store it, mark the data as changed
 * and, for most fields, raise an event. Loading takes the text from the preferences and checks it
 * against the same rules; a text that fails is set aside and a new record is used. Saving puts the
 * record into the preferences, and the disk write then happens either at once or on a worker when
 * there is a pool. No setter saves by itself.
 */
#include "progress/records/Progress.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "core/events/EventManager.h"
#include "platform/async/Dispatcher.h"
#include "platform/engine/AtomicFile.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Format.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Random.h"
#include "progress/records/LifeManager.h"
#include "progress/records/SaveUtility.h"

namespace glimvale {

using engine::Format;
using Orvek::Extensions::DateTime;

namespace {

[[noreturn]] void InvalidArgument(std::string message) {
    throw std::invalid_argument(std::move(message));
}

// The rules the setters keep, checked on a record read from the device as well: a save that
// breaks them was not written by the game.
void CheckStoredRecord(const ProgressData& record) {
    // The message is an argument, so it is built even when the rule holds.
    const auto check = [](bool holds, std::string message) {
        if (!holds)
            throw StoredRecordError(std::move(message));
    };
    check(record.PlayerLevel >= 0, "Player level cannot be less than zero");
    check(record.Gold >= 0, Format("Invalid Gold value '{0}'", record.Gold));
    check(record.StarDust >= 0, Format("Invalid Stardust value '{0}'", record.StarDust));
    check(record.Life >= 0, "Life cannot be less than zero");
    // A record without theme data passes, as its index reads as 0.
    check(!record.CurrentThemeData || record.CurrentThemeData->ThemeIndex >= 0,
          "ThemeIndex cannot be less than zero");
}

}  // namespace

// The record is taken as it is, without a check or an event; the rules are applied where saved
// text is read.
Progress::Progress(ProgressData record) : _progressData(std::move(record)) {}

// --- The local save -------------------------------------------------------------------------

namespace {

// Keeps the unreadable text in a file of its own beside the preferences, under a name no
// earlier copy holds ("Progress.corrupt-<UTC time>-<n>"), before the new player's first save
// replaces it. When even that fails the store's directory cannot be written, so that first
// save fails too and the text stays where it is.
void KeepCorruptSave(const std::string& text, std::string_view problem) {
    const std::filesystem::path directory = engine::PlayerPrefs::DataDirectory();
    // A failure in here is logged and goes no further, so ReadLocalSave can still return a new
    // record.
    try {
        std::filesystem::create_directories(directory);
        const std::filesystem::path copy = directory / Progress::ProgressPlayerPrefsKey;
        // The text is first written in full under the plain key name and then moved to its final
        // name, so a kept file is a complete one.
        engine::WriteFileAtomically(copy, text);
        const std::filesystem::path kept = engine::MoveFileAside(copy, "corrupt");
        engine::Debug::LogError(Format(
            "The saved progress cannot be read ({0}); starting as a new player. The saved text "
            "is kept in {1}",
            problem, kept.string()));
    } catch (const std::exception& failure) {
        engine::Debug::LogError(Format(
            "The saved progress cannot be read ({0}); starting as a new player. Keeping the "
            "saved text failed: {1}",
            problem, failure.what()));
    }
}

}  // namespace

// Counters pairs each name with a pointer to its member, so one loop serves them all. A count that
// is too high is lowered and logged instead of failing the load, unlike a negative purse, which
// makes the whole record unreadable. The source only names the record in the log.
void Progress::KeepCountersWithinMaximum(ProgressData& record, std::string_view source) {
    for (const auto& [name, member] : ProgressData::Counters()) {
        // This is a reference, so the assignment at the end of the loop changes the record itself.
        int& count = record.*member;
        if (count <= ProgressData::MaxCounterValue)
            continue;
        engine::Debug::LogWarning(
            Format("The {0} holds {1} {2}, more than any count may reach; it is read as {3}",
                   source, name, count, ProgressData::MaxCounterValue));
        count = ProgressData::MaxCounterValue;
    }
}

// Throws when the text cannot be read or a rule is broken; the caller decides what becomes of the
// text.
ProgressData Progress::ReadSavedProgress(std::string_view text, Timestamp now) {
    ProgressData stored = SaveUtility::ReadObject(text, ProgressData(now));
    CheckStoredRecord(stored);
    KeepCountersWithinMaximum(stored, "saved progress");
    return stored;
}

ProgressData Progress::ReadLocalSave(Timestamp now) {
    // Fetched outside the try so that the catch still has the text to keep. An exception from
    // GetText itself goes on to the caller.
    const std::string text = SaveUtility::GetText(ProgressPlayerPrefsKey);
    try {
        return ReadSavedProgress(text, now);
    } catch (const std::exception& problem) {
        KeepCorruptSave(text, problem.what());
        return ProgressData(now);
    }
}

void Progress::SaveProgressDataLocally() {
    SaveUtility::SaveObject(ProgressPlayerPrefsKey, _progressData);
    // Cleared only after the save has returned: if it throws, the record still counts as changed.
    _progressData.SetIsDirty(false);
}

namespace {

void LogSaveFailure(std::string_view failure) {
    engine::Debug::LogError(Format("The progress could not be saved: {0}", failure));
}

// The job refers to nothing of the service, and a job the workers drop at their end holds
// nothing that must be freed: Dispose writes what it would have. A failed write leaves the
// store's values unsaved, so the next save, or the one at Dispose, writes them; the failure
// is logged on the main thread.
void WritePreferencesOnAWorker(async::ThreadPool& workers) {
    // Taken on the calling thread, before the job runs elsewhere. The job keeps only this pointer,
    // so the dispatcher has to outlive it.
    async::Dispatcher* main = &async::Dispatcher::Current();
    workers.Enqueue([main] {
        try {
            engine::PlayerPrefs::Save();
        } catch (const std::exception& failure) {
            // The text is copied into the posted job because the exception is gone by the time the
            // main thread logs it.
            main->Post([message = std::string(failure.what())] { LogSaveFailure(message); });
        }
    });
}

}  // namespace

// With workers, only the disk write is moved away: the record is put into the preferences on the
// calling thread, so the worker never reads _progressData.
void Progress::SaveLocallyAndLogFailure() {
    try {
        if (!_saveWorkers) {
            SaveProgressDataLocally();
            return;
        }
        SaveUtility::StoreObject(ProgressPlayerPrefsKey, _progressData);
        // The mark is cleared once the preferences hold the record, before the disk write. A later
        // write failure does not set it again.
        _progressData.SetIsDirty(false);
    } catch (const std::exception& failure) {
        LogSaveFailure(failure.what());
        // Nothing new reached the preferences, so no write is queued.
        return;
    }
    WritePreferencesOnAWorker(*_saveWorkers);
}

// Writes on the calling thread and returns when done. Without workers there is nothing to do,
// because each save has already been written on the spot.
void Progress::FlushPendingSave() {
    if (!_saveWorkers)
        return;
    try {
        engine::PlayerPrefs::Save();
    } catch (const std::exception& failure) {
        LogSaveFailure(failure.what());
    }
}

// --- Properties -----------------------------------------------------------------------------

template <class Field, class Value>
void Progress::StoreAndNotify(Field ProgressData::*field, Value&& value) {
    // Stored before the event, so handlers that read the record find the new value. The event is
    // raised even when the value is the same as before.
    _progressData.SetPropertyAndMarkDirty(field, std::forward<Value>(value));
    EventManager::ProgressDataChanged();
}

// The device and user identifiers are stored without ProgressDataChanged.
void Progress::SetDeviceID(std::optional<std::string> value) {
    _progressData.SetPropertyAndMarkDirty(&ProgressData::DeviceID, std::move(value));
}
void Progress::SetDeviceName(std::optional<std::string> value) {
    _progressData.SetPropertyAndMarkDirty(&ProgressData::DeviceName, std::move(value));
}
void Progress::SetUserID(std::optional<std::string> value) {
    _progressData.SetPropertyAndMarkDirty(&ProgressData::UserID, std::move(value));
}
// Blanks and control characters are dropped at both ends, and a run of them inside becomes one
// space: " ab \t cd " gives "ab cd". The result is empty when nothing else was typed.
std::optional<std::string> Progress::CleanUsername(std::string_view typed) {
    // Each character in whole: a UTF-8 lead byte and its continuation bytes.
    std::string name;
    // Counts characters, not bytes, so a letter of two bytes uses up one place of the limit.
    std::size_t characters = 0;
    bool pendingSpace = false;
    for (std::size_t i = 0; i < typed.size() && characters < MaxUsernameLength;) {
        const auto lead = static_cast<unsigned char>(typed[i]);
        // The first byte tells the length: 0xC3 starts a character of 2 bytes. A continuation byte
        // without a lead is taken as a single byte, so the loop always moves on.
        std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        // A character cut off at the end of the text claims more bytes than are left; the index
        // must not run past the end.
        length = std::min(length, typed.size() - i);
        if (lead <= 0x20 || lead == 0x7F) {
            // Blanks before the first character leave no space behind. The space is only
            // remembered here and is written when another character follows, so none is left at
            // the end.
            pendingSpace = !name.empty();
            i += 1;
            continue;
        }
        // The space is added only if the character after it fits too, which keeps the name within
        // the limit and from ending in a space.
        if (pendingSpace && characters + 1 < MaxUsernameLength) {
            name += ' ';
            ++characters;
        }
        pendingSpace = false;
        name.append(typed.substr(i, length));
        ++characters;
        i += length;
    }
    if (name.empty())
        return std::nullopt;
    return name;
}

// No value clears the name, while a text with nothing but blanks is refused. The cleaned form is
// what gets stored.
void Progress::SetUsername(std::optional<std::string> value) {
    if (value) {
        value = CleanUsername(*value);
        if (!value)
            InvalidArgument("The player's name cannot be blank");
    }
    StoreAndNotify(&ProgressData::Username, std::move(value));
}

void Progress::SetPlayerLevel(int value) {
    if (value < 0)
        InvalidArgument("Player level cannot be less than zero");
    StoreAndNotify(&ProgressData::PlayerLevel, value);
}

void Progress::SetGold(int value) {
    // Spending 80 of 50 arrives here as -30: the event tells listeners that the gold is short,
    // then the exception stops the caller with the purse unchanged.
    if (value < 0) {
        EventManager::InsufficientGold();
        InvalidArgument(Format("Invalid Gold value '{0}'", value));
    }
    // Raised before the store because the difference needs the old value: from 100 to 80 it sends
    // -20 and 80. Handlers that read the record at this point still see 100, so they should use
    // the value passed to them.
    EventManager::GoldChanged(value - _progressData.Gold, value);
    StoreAndNotify(&ProgressData::Gold, value);
}

void Progress::SetStarDust(int value) {
    if (value < 0)
        InvalidArgument(Format("Invalid Stardust value '{0}'", value));
    // As with gold, handlers run before the new value is stored.
    EventManager::StardustChanged(value - _progressData.StarDust, value);
    StoreAndNotify(&ProgressData::StarDust, value);
}

void Progress::SetLife(int value) {
    if (value < 0)
        InvalidArgument("Life cannot be less than zero");
    // An unchanged count raises no event. The limit of five is not kept here but in LifeManager.
    if (value == _progressData.Life)
        return;
    StoreAndNotify(&ProgressData::Life, value);
}

// Takes the new total, not an amount to add, as do the setters for the other boosters, the
// power-ups and the win and fail counts; a caller that adds reads the old count first.
void Progress::SetBombBoosterCount(int value) {
    StoreAndNotify(&ProgressData::BombBooster, value);
}
void Progress::SetRocketBoosterCount(int value) {
    StoreAndNotify(&ProgressData::RocketBooster, value);
}
void Progress::SetSpinnerBoosterCount(int value) {
    StoreAndNotify(&ProgressData::SpinnerBooster, value);
}
void Progress::SetHammerPowerUp(int value) {
    StoreAndNotify(&ProgressData::HammerPowerUp, value);
}
void Progress::SetWreckingBallPowerUp(int value) {
    StoreAndNotify(&ProgressData::WreckingBallPowerUp, value);
}
void Progress::SetMagicBrushPowerUp(int value) {
    StoreAndNotify(&ProgressData::MagicBrushPowerUp, value);
}
void Progress::SetConsecutiveWinsCount(int value) {
    StoreAndNotify(&ProgressData::ConsecutiveWinsCount, value);
}
void Progress::SetConsecutiveDovrasWinsCount(int value) {
    StoreAndNotify(&ProgressData::ConsecutiveDovrasWinsCount, value);
}
void Progress::SetMegaSpinnerWinsCount(int value) {
    StoreAndNotify(&ProgressData::MegaSpinnerWinsCount, value);
}
void Progress::SetConsecutiveFailCount(int value) {
    StoreAndNotify(&ProgressData::ConsecutiveFailCount, value);
}

void Progress::SetCurrentDifficultyModifier(float value) {
    _progressData.SetPropertyAndMarkDirty(&ProgressData::CurrentDifficultyModifier, value);
}

// The step is drawn at random between the two change bounds, and the sum stops at the upper bound.
// DecreaseDifficultyModifier mirrors this at the lower bound.
void Progress::IncreaseDifficultyModifier() {
    const float step = engine::Random::Range(FailureProbabilityChangeLowerBound,
                                             FailureProbabilityChangeUpperBound);
    SetCurrentDifficultyModifier(
        std::min(CurrentDifficultyModifier() + step, CurrentDifficultyModifierUpperBound));
}

void Progress::DecreaseDifficultyModifier() {
    const float step = engine::Random::Range(FailureProbabilityChangeLowerBound,
                                             FailureProbabilityChangeUpperBound);
    SetCurrentDifficultyModifier(
        std::max(CurrentDifficultyModifier() - step, CurrentDifficultyModifierLowerBound));
}

void Progress::SetLastPlay(Timestamp value) {
    // The same time again is accepted; only an earlier one is refused.
    if (value < _progressData.LastPlayTimestamp)
        InvalidArgument("Last play cannot be earlier than previous value");
    _progressData.SetPropertyAndMarkDirty(&ProgressData::LastPlayTimestamp, value);
}

void Progress::SetLifeCountdownStartTimestamp(Timestamp value) {
    // The countdown start can only stay or move forwards. Callers that may hold an earlier time
    // have to compare first, as LifeManager does, or the exception ends their work midway.
    if (value < _progressData.LifeCountdownStartTimestamp)
        InvalidArgument("Life countdown start cannot be earlier than previous value");
    StoreAndNotify(&ProgressData::LifeCountdownStartTimestamp, value);
}

std::optional<std::string> Progress::CurrentThemeId() const {
    if (!_progressData.CurrentThemeData)
        return std::nullopt;
    return _progressData.CurrentThemeData->ThemeId;
}

std::optional<std::string> Progress::CurrentThemeName() const {
    if (!_progressData.CurrentThemeData)
        return std::nullopt;
    return _progressData.CurrentThemeData->ThemeName;
}

// 0 stands both for the first index and for a record without theme data; CurrentThemeId tells them
// apart only if an identifier was set.
int Progress::CurrentThemeIndex() const {
    return _progressData.CurrentThemeData ? _progressData.CurrentThemeData->ThemeIndex : 0;
}

// Creates the theme data on first use, with its other fields at their defaults. Only setters call
// it, so reading a theme never creates one. The reference is valid until the theme data is
// replaced.
ThemeData& Progress::ThemeDataForChange() {
    if (!_progressData.CurrentThemeData)
        _progressData.CurrentThemeData.emplace();
    return *_progressData.CurrentThemeData;
}

void Progress::SetCurrentThemeId(std::optional<std::string> value) {
    // The mark is set on the theme data and not on the record, so StoreAndNotify does not fit and
    // the event is raised separately.
    ThemeDataForChange().SetPropertyAndMarkDirty(&ThemeData::ThemeId, std::move(value));
    EventManager::ProgressDataChanged();
}

void Progress::SetCurrentThemeName(std::optional<std::string> value) {
    ThemeDataForChange().SetPropertyAndMarkDirty(&ThemeData::ThemeName, std::move(value));
    EventManager::ProgressDataChanged();
}

void Progress::SetCurrentThemeIndex(int value) {
    // Checked before ThemeDataForChange, so a refused index does not leave new, empty theme data
    // behind.
    if (value < 0)
        InvalidArgument("ThemeIndex cannot be less than zero");
    ThemeDataForChange().SetPropertyAndMarkDirty(&ThemeData::ThemeIndex, value);
    EventManager::ProgressDataChanged();
}

// The pointer leads into the record and must not be kept once the theme data may be replaced. It
// is null without a theme, and changes made through it raise no event.
std::vector<int>* Progress::CurrentThemeCompletedInteractions() {
    if (!_progressData.CurrentThemeData)
        return nullptr;
    // The caller may change the list in place, so the theme data counts as changed.
    _progressData.CurrentThemeData->SetIsDirty(true);
    return &_progressData.CurrentThemeData->CompletedInteractions;
}

void Progress::SetCurrentThemeCompletedInteractions(std::vector<int> value) {
    ThemeDataForChange().SetPropertyAndMarkDirty(&ThemeData::CompletedInteractions,
                                                 std::move(value));
}

void Progress::SetPrizeBarData(std::optional<glimvale::PrizeBarData> value) {
    StoreAndNotify(&ProgressData::PrizeBarData, std::move(value));
}
void Progress::SetVerarudIvadodiEventData(std::optional<glimvale::VerarudIvadodiEventData> value) {
    StoreAndNotify(&ProgressData::VerarudIvadodiEventData, std::move(value));
}
void Progress::SetDovrasTreasureEventData(std::optional<glimvale::DovrasTreasureEventData> value) {
    StoreAndNotify(&ProgressData::DovrasTreasureEventData, std::move(value));
}

// No value removes the bonus. The window is stored as given: extending a running bonus is worked
// out by the caller, as in LifeManager::SetInfiniteLife.
void Progress::SetInfiniteLifeBonus(std::optional<BonusData> value) {
    StoreAndNotify(&ProgressData::InfiniteLifeBonus, std::move(value));
}
void Progress::SetInfiniteBombBoosterBonus(std::optional<BonusData> value) {
    StoreAndNotify(&ProgressData::InfiniteBombBoosterBonus, std::move(value));
}
void Progress::SetInfiniteRocketBoosterBonus(std::optional<BonusData> value) {
    StoreAndNotify(&ProgressData::InfiniteRocketBoosterBonus, std::move(value));
}
void Progress::SetInfiniteSpinnerBoosterBonus(std::optional<BonusData> value) {
    StoreAndNotify(&ProgressData::InfiniteSpinnerBoosterBonus, std::move(value));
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

// The flag is chosen by member pointer and the event by function pointer, so the five setters
// share one path. Handlers run after the flag is stored, and ProgressDataChanged is not raised.
void Progress::SetPreference(bool PreferenceData::*flag, bool value, void (*raiseChanged)()) {
    _progressData.Preferences.SetPropertyAndMarkDirty(flag, value);
    raiseChanged();
}

// --- Questions ------------------------------------------------------------------------------

bool Progress::IsTeamActive() const {
    return PlayerLevel() >= TeamUnlockPlayerLevel;
}

bool Progress::LivesAreFull() const {
    return Life() == LifeManager::MaxLives;
}

DateTime Progress::GetFullLifeDateTimeLocal() const {
    // With a start at 10:00 and 2 lives, 3 are missing and the result is 11:30. The 30 minutes are
    // the 1800 seconds of LifeManager::ReplenishTimeInSeconds, so the two have to change together.
    const auto missingLives = LifeManager::MaxLives - Life();
    return Orvek::Extensions::LocalTimeZone::ToLocal(LifeCountdownStartTimestamp().ToDateTime()) +
           std::chrono::minutes(30 * missingLives);
}

}  // namespace glimvale
