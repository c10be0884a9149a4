#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/extensions/DateTime.h"
#include "platform/async/AsyncLock.h"
#include "platform/async/Task.h"
#include "platform/async/ThreadPool.h"
#include "platform/di/Lifecycle.h"
#include "platform/services/docdb/Document.h"
#include "progress/records/ProgressData.h"

namespace docdb {
class DocumentDatabase;
class Transaction;
}

namespace glimvale {

class IAuthenticationManager;
struct EventArgsBase;
struct UserLoginStatusChangedEventArgs;

// The one service through which the game reads and changes the player's progress record.
//
//     Progress progress(Progress::ReadLocalSave(timeManager.ReadDeviceClock()));
//     progress.SetGold(progress.Gold() - 300);   // GoldChanged(-300, ...), ProgressDataChanged
//     progress.SaveProgressDataLocally();
//
// Every setter validates first and throws std::invalid_argument with the rule's fixed message
// before anything is stored; a stored change goes through the owning record's
// SetPropertyAndMarkDirty, so the record knows it changed, and is announced on the hub:
// most setters raise ProgressDataChanged right after storing, gold and stardust raise their
// own change event (change and new value) before storing, the five settings raise only their
// own event, and a few (device, user, difficulty, last play) raise nothing.
//
// Setters do not save. The record reaches the device's preference store under
// "Progress" on SaveProgressDataLocally, which every synchronisation starts with; the store
// replaces its file atomically, so a crash leaves the previous save or the new one.
//
// The record's cloud copy is the document "progress"/<user identifier>, with a public entry
// in "leaderboard"/<user identifier> while Username is set. A synchronisation saves locally,
// reads the cloud copy and lets ProgressSanitizer decide: the local copy is uploaded (both
// documents in one transaction) or the cloud copy replaces it and is saved locally. Offline,
// signed out, or with a cloud copy that only the device cache had, nothing is exchanged.
// Synchronisations are serialised by one lock: an ordinary one saves locally before it waits
// (so a change never waits on the server to reach the device), waits at most
// SyncLockWaitLimit for the lock and otherwise answers Pending; a forced one (when sign-in has
// finished and whenever the signed-in user changes) waits as long as it takes and, when the
// cloud copy won, reloads the main menu and raises ProgressDataSyncedAfterLoginStatusChanged.
// Cloud failures fault the awaited tasks; the fire-and-forget forms and the hub handlers log
// them as warnings. Main thread only, except the save, which may run from anywhere.
class Progress final : public di::IInitializable, public di::IDisposable {
public:
    // How a synchronisation ended; stored and reported as these numbers.
    enum class SyncStatus {
        SyncedUsingRemote = 0,  // the cloud copy replaced the local one
        SyncedUsingLocal = 1,   // the local copy was uploaded
        NotSynced = 2,          // nothing was exchanged
        Pending = 3,            // the lock was not free in time; nothing was done
    };
    static std::string_view ToString(SyncStatus status);

    static constexpr async::Milliseconds SyncLockWaitLimit{1000};
    static constexpr std::string_view ProgressCollection = "progress";
    static constexpr std::string_view LeaderboardCollection = "leaderboard";
    static constexpr std::string_view MainMenuScene = "Main Menu";
    static constexpr std::string_view LevelEditorScene = "Level Editor";
    // Reloads the scene when it is the active one, else loads it; does not wait.
    using SceneReloader = std::function<void(std::string_view sceneName)>;

    static constexpr std::string_view ProgressPlayerPrefsKey = "Progress";
    // The step of the difficulty modifier and the bounds it is kept in.
    static constexpr float FailureProbabilityChangeLowerBound = 0.05f;
    static constexpr float FailureProbabilityChangeUpperBound = 0.1f;
    static constexpr float CurrentDifficultyModifierLowerBound = 0.25f;
    static constexpr float CurrentDifficultyModifierUpperBound = 0.85f;
    static constexpr int TeamUnlockPlayerLevel = 20;

    explicit Progress(ProgressData record);
    ~Progress() override;
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    // The sign-in service whose database holds the cloud copy, and the scene service the
    // forced synchronisation reloads the main menu with. Without them every synchronisation
    // is the local save and answers NotSynced.
    // Workers for the disk's wait: the saves of the synchronisations store the record in
    // memory and write the preference file on a worker, so a frame that saves does not wait
    // for the disk. Dispose writes what is still pending. Without workers saves wait.
    void SetSaveWorkers(async::ThreadPool& workers) { _saveWorkers = &workers; }
    void SetCloudDependencies(IAuthenticationManager& authenticationManager,
                              SceneReloader reloadOrLoadScene);
    // Subscribes the handlers of AuthenticationInitialized and UserLoginStatusChanged.
    void Initialize() override;
    void Dispose() override;

    // The record saved on this device, or a new player's record (whose life countdown starts
    // at `now`) when nothing is saved. A save that cannot be read (nested deeper than outside
    // JSON may, too) or breaks the record's rules never stops the start: its text is kept
    // beside the preferences as "Progress.corrupt-<UTC time>-<n>", the problem is logged, and
    // the player starts anew. A count past ProgressData::MaxCounterValue is read as that.
    static ProgressData ReadLocalSave(Timestamp now);
    // The record a saved text holds, read over a new player's record (as ReadLocalSave reads
    // it; a new player for empty text). Throws engine::JsonInputError or StoredRecordError for
    // a text that does not hold a record the game could have written.
    static ProgressData ReadSavedProgress(std::string_view text, Timestamp now);

    const ProgressData& progressData() const { return _progressData; }

    const std::optional<std::string>& DeviceID() const { return _progressData.DeviceID; }
    void SetDeviceID(std::optional<std::string> value);
    const std::optional<std::string>& DeviceName() const { return _progressData.DeviceName; }
    void SetDeviceName(std::optional<std::string> value);
    const std::optional<std::string>& UserID() const { return _progressData.UserID; }
    void SetUserID(std::optional<std::string> value);
    const std::optional<std::string>& Username() const { return _progressData.Username; }
    // The name as typed, trimmed and cut to MaxUsernameLength characters; other players see
    // it on the leaderboard. "The player's name cannot be blank".
    void SetUsername(std::optional<std::string> value);
    static constexpr std::size_t MaxUsernameLength = 20;
    // A typed name as it is stored: spaces and control characters trimmed from both ends and
    // replaced inside, cut to MaxUsernameLength characters (never inside one); none when
    // nothing is left.
    static std::optional<std::string> CleanUsername(std::string_view typed);

    int PlayerLevel() const { return _progressData.PlayerLevel; }
    // "Player level cannot be less than zero".
    void SetPlayerLevel(int value);
    int Gold() const { return _progressData.Gold; }
    // Negative: raises InsufficientGold, then "Invalid Gold value '{0}'".
    void SetGold(int value);
    int StarDust() const { return _progressData.StarDust; }
    // "Invalid Stardust value '{0}'".
    void SetStarDust(int value);
    int Life() const { return _progressData.Life; }
    // "Life cannot be less than zero"; the current value again changes and raises nothing.
    void SetLife(int value);
    int GiftLifeCount() const { return _progressData.GiftLife; }

    int BombBoosterCount() const { return _progressData.BombBooster; }
    void SetBombBoosterCount(int value);
    int RocketBoosterCount() const { return _progressData.RocketBooster; }
    void SetRocketBoosterCount(int value);
    int SpinnerBoosterCount() const { return _progressData.SpinnerBooster; }
    void SetSpinnerBoosterCount(int value);
    int HammerPowerUp() const { return _progressData.HammerPowerUp; }
    void SetHammerPowerUp(int value);
    int WreckingBallPowerUp() const { return _progressData.WreckingBallPowerUp; }
    void SetWreckingBallPowerUp(int value);
    int MagicBrushPowerUp() const { return _progressData.MagicBrushPowerUp; }
    void SetMagicBrushPowerUp(int value);

    int ConsecutiveWinsCount() const { return _progressData.ConsecutiveWinsCount; }
    void SetConsecutiveWinsCount(int value);
    int ConsecutiveDovrasWinsCount() const { return _progressData.ConsecutiveDovrasWinsCount; }
    void SetConsecutiveDovrasWinsCount(int value);
    int MegaSpinnerWinsCount() const { return _progressData.MegaSpinnerWinsCount; }
    void SetMegaSpinnerWinsCount(int value);
    int ConsecutiveFailCount() const { return _progressData.ConsecutiveFailCount; }
    void SetConsecutiveFailCount(int value);

    float CurrentDifficultyModifier() const { return _progressData.CurrentDifficultyModifier; }
    void SetCurrentDifficultyModifier(float value);
    // Moves the modifier by a random step of 0.05 to 0.1 (both included), kept within 0.25 to
    // 0.85.
    void IncreaseDifficultyModifier();
    void DecreaseDifficultyModifier();

    Timestamp LastPlay() const { return _progressData.LastPlayTimestamp; }
    // "Last play cannot be earlier than previous value"; the stored time again is accepted.
    void SetLastPlay(Timestamp value);
    Timestamp LifeCountdownStartTimestamp() const {
        return _progressData.LifeCountdownStartTimestamp;
    }
    // "Life countdown start cannot be earlier than previous value".
    void SetLifeCountdownStartTimestamp(Timestamp value);

    // Absent when the record has no current theme data. Setting makes one when it is missing.
    std::optional<std::string> CurrentThemeId() const;
    void SetCurrentThemeId(std::optional<std::string> value);
    std::optional<std::string> CurrentThemeName() const;
    void SetCurrentThemeName(std::optional<std::string> value);
    // 0, the first theme, when the record has no current theme data.
    int CurrentThemeIndex() const;
    // "ThemeIndex cannot be less than zero".
    void SetCurrentThemeIndex(int value);
    // The stored list itself, for callers that add to it; reading it marks the theme data as
    // changed. Null when the record has no current theme data.
    std::vector<int>* CurrentThemeCompletedInteractions();
    void SetCurrentThemeCompletedInteractions(std::vector<int> value);

    const std::optional<glimvale::PrizeBarData>& PrizeBarData() const {
        return _progressData.PrizeBarData;
    }
    void SetPrizeBarData(std::optional<glimvale::PrizeBarData> value);
    const std::optional<glimvale::VerarudIvadodiEventData>& VerarudIvadodiEventData() const {
        return _progressData.VerarudIvadodiEventData;
    }
    void SetVerarudIvadodiEventData(std::optional<glimvale::VerarudIvadodiEventData> value);
    const std::optional<glimvale::DovrasTreasureEventData>& DovrasTreasureEventData() const {
        return _progressData.DovrasTreasureEventData;
    }
    void SetDovrasTreasureEventData(std::optional<glimvale::DovrasTreasureEventData> value);
    // The screens that own the flags set them directly.
    glimvale::TutorialCompletionData& TutorialCompletionData() {
        return _progressData.TutorialCompletionData;
    }

    const std::optional<BonusData>& InfiniteLifeBonus() const {
        return _progressData.InfiniteLifeBonus;
    }
    void SetInfiniteLifeBonus(std::optional<BonusData> value);
    const std::optional<BonusData>& InfiniteBombBoosterBonus() const {
        return _progressData.InfiniteBombBoosterBonus;
    }
    void SetInfiniteBombBoosterBonus(std::optional<BonusData> value);
    const std::optional<BonusData>& InfiniteRocketBoosterBonus() const {
        return _progressData.InfiniteRocketBoosterBonus;
    }
    void SetInfiniteRocketBoosterBonus(std::optional<BonusData> value);
    const std::optional<BonusData>& InfiniteSpinnerBoosterBonus() const {
        return _progressData.InfiniteSpinnerBoosterBonus;
    }
    void SetInfiniteSpinnerBoosterBonus(std::optional<BonusData> value);

    // The player's settings; true means switched off.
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

    // Player level 20 and up.
    bool IsTeamActive() const;
    bool LivesAreFull() const;
    // The local date and time at which lives are full: 30 minutes per missing life from the
    // countdown start.
    Orvek::Extensions::DateTime GetFullLifeDateTimeLocal() const;

    // Writes the record under "Progress" and clears the record's own changed flag (nested
    // records keep theirs). Throws engine::PlayerPrefsException when the store cannot be
    // written; the previous save is then still whole.
    void SaveProgressDataLocally();

    // --- The cloud copy ---
    // `transaction` is an open transaction of the caller, or null.
    async::Task<SyncStatus> SyncProgressWithFirestoreAsync(docdb::Transaction* transaction = nullptr);
    // Starts a synchronisation and returns at once; its result is dropped, a failure logged.
    void SyncProgressWithFirestoreAsyncFireAndForget(docdb::Transaction* transaction = nullptr);
    async::Task<SyncStatus> ForceSyncProgressWithFirestoreAsync();
    // The synchronisation proper, for callers that hold the lock.
    async::Task<SyncStatus> SyncProgressWithFirestoreImplAsync(docdb::Transaction* transaction);
    // The cloud copy as read (from the server, or the device cache when it cannot be
    // reached); none when nobody is signed in.
    async::Task<std::optional<docdb::DocumentSnapshot>> RetrieveProgressDataSnapshotFromFirestoreAsync();
    // Replaces the record by `progressData` when one is given, saves locally and uploads the
    // record whole, in the caller's transaction or a new one, without the merge rule.
    async::Task<void> SendProgressDataToFirestoreAsync(docdb::Transaction* transaction,
                                                       std::optional<ProgressData> progressData);
    // Uploads without waiting, as a deliberate change does; signed out, only saves locally.
    void SendProgressDataToFirestoreFireAndForget();
    // The two documents' writes within `transaction`.
    void SendProgressDataToFirestoreImpl(docdb::Transaction& transaction);
    void SendProgressDataToFirestoreWithTransaction(docdb::Transaction& transaction);
    // Nothing while Username is not set.
    void SendLeaderboardDataToFirestoreWithTransaction(docdb::Transaction& transaction);
    // The leaderboard entry alone, in a transaction of its own.
    async::Task<void> SyncLeaderboardDataWithFirestoreAsync();

    // How the last forced synchronisation ended; none until one has.
    std::optional<SyncStatus> LastForcedSyncStatus() const { return _lastForcedSyncStatus; }
    // How the start's synchronisation, forced once sign-in has finished, ended; none until it
    // has.
    std::optional<SyncStatus> StartSyncStatus() const { return _startSyncStatus; }

private:
    template <class Field, class Value>
    void StoreAndNotify(Field ProgressData::*field, Value&& value);
    glimvale::ThemeData& ThemeDataForChange();
    void SetPreference(bool PreferenceData::*flag, bool value, void (*raiseChanged)());
    // A stored purse or counter beyond ProgressData::MaxCounterValue is read as that, with a
    // warning naming `source` (where the record came from).
    static void KeepCountersWithinMaximum(ProgressData& record, std::string_view source);
    void SaveLocallyAndLogFailure();
    // Writes a save still waiting for a worker, at once: nothing stored is lost at shutdown.
    void FlushPendingSave();
    // The forced sync's work once it holds the lock.
    async::Task<SyncStatus> ForcedSyncUnderLockAsync();
    // Its hub handlers, listed once for subscribing and unsubscribing.
    static auto HubHandlers();
    void AuthenticationInitializedEventHandler(const EventArgsBase& args);
    async::Task<SyncStatus> StartSyncAsync();
    void UserLoginStatusChangedEventHandler(const UserLoginStatusChangedEventArgs& args);
    // The signed-in user's document in `collection`; none when nobody is signed in.
    std::optional<docdb::DocumentReference> UserDocument(std::string_view collection) const;
    docdb::DocumentDatabase* Database() const;

    ProgressData _progressData;
    IAuthenticationManager* _authenticationManager = nullptr;
    SceneReloader _reloadOrLoadScene;
    async::AsyncLock _writeLock;
    std::optional<SyncStatus> _lastForcedSyncStatus;
    std::optional<SyncStatus> _startSyncStatus;
    bool _subscribed = false;
    // False once the service is gone; synchronisations still running end when they resume.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    async::ThreadPool* _saveWorkers = nullptr;
};

}  // namespace glimvale
