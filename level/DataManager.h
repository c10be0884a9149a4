#pragma once

#include <cstdint>
#include <initializer_list>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "board/DynamicGenerationManager.h"
#include "core/level/LevelFormat.h"
#include "core/level/LevelLibrary.h"
#include "platform/async/Task.h"
#include "platform/di/Injectable.h"
#include "platform/di/Lifecycle.h"
#include "platform/engine/Object.h"
#include "platform/engine/SceneSurvivor.h"
#include "platform/services/Telemetry.h"
#include "progress/auth/IAuthenticationManager.h"
#include "progress/cloud/IClientManager.h"
#include "progress/config/Configurations.h"
#include "progress/records/CloudRecords.h"
#include "progress/records/Progress.h"
#include "progress/records/ProgressData.h"
#include "progress/records/ProgressUtilities.h"
#include "progress/records/TimeManager.h"

namespace glimvale {

class Tool;
struct ComboCreatedEventArgs;
struct ItemCreatedEventArgs;
struct ItemDestroyedEventArgs;
struct LevelEndedEventArgs;
struct LevelStartedEventArgs;
struct LinkCreatedEventArgs;
struct PowerUpEventArgs;

// Which shipped level a level number means: the entry of the main list (or of the variant
// list, at the main list's clamped position) with the index clamped into the main list, then
// the backup level the remote configuration names for it, when the backup library has one.
// An empty main list is std::invalid_argument; a variant list too short for the position
// falls back to the main entry.
std::shared_ptr<const LevelFormat> LookUpLevel(const LevelLibrary& levels,
                                               const LevelLibrary* backupLevels,
                                               const ReplaceLevelMap* replacements, int index,
                                               bool variant);

// Knows the level lists and records what happens in play: one play record per level attempt
// (LevelAttemptData), one record of this run of the application (SessionData) and the board
// value score. At every level end it books the difficulty modifier and writes progress, the
// play record and the session record to the cloud database in one transaction.
//
// The first one made survives every scene change and is bound in the application's container
// (a later copy removes itself), so the level manager finds it there; the loading scene makes
// it, so the level editor and the test scenes have none. Main thread only; the level end's
// cloud work resumes on the main thread.
class DataManager final : public di::Injectable<DataManager>,
                          public engine::SceneSurvivor<DataManager> {
public:
    static constexpr int InitialBoardValuePoint = 2000;
    static constexpr int LinkBoardValuePenalty = 10;
    static constexpr int PowerUpBoardValuePenalty = 50;

    void InstallDependencies(Progress& progress, Configurations& configurations,
                             const LevelLibrary& levelLibrary, TimeManager& timeManager,
                             di::Container& container);
    // Without the cloud client nothing is sent; without the crash reporter no key is set.
    // The services' lifetime keeps the level end's cloud work, finishing as the application
    // ends, from reaching services already gone.
    void InjectDependencies(IClientManager* clientManager, ProgressUtilities* progressUtilities,
                            DynamicGenerationManager* dynamicGenerationManager,
                            IAuthenticationManager* authenticationManager,
                            services::ICrashReporter* crashReporter,
                            const di::ServicesLifetime* servicesLifetime);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnApplicationFocus(bool hasFocus) override;

    std::shared_ptr<const LevelFormat> GetLevelByIndex(int index, bool variant) const;
    // The level for the player's current level number: player level + 1, main list.
    std::shared_ptr<const LevelFormat> GetNextLevel() const;
    int GetMaxLevelIndex() const;

    // Once: waits for sign-in to initialise, then synchronises progress without a
    // transaction; later calls complete at once.
    async::Task<void> WaitForInitializationAsync();
    void UpdateBoardValuePoint(std::string_view action, int penalty);
    // The level end's transaction: progress, the play record (once, however often the
    // database runs the body) and the session record. Signed out, the play record alone.
    async::Task<void> LogDataToFirestore();
    void SetPlayerProgress();
    void AddItemInformationToList(std::initializer_list<const Tool*> tools,
                                  std::string_view itemType, std::string_view operationMode);
    void LogTaskStatusToFirebase();

    int BoardValuePoint() const { return _boardValuePoint; }
    const LevelAttemptData& LevelAttempt() const { return _levelAttempt; }
    const SessionData& Session() const { return _sessionData; }
    const LevelData& CurrentLevelData() const { return _levelData; }

private:
    template <class Apply>
    void ForEachSubscription(Apply&& apply);

    void ItemCreatedEventHandler(const ItemCreatedEventArgs& args);
    void ItemDestroyedEventHandler(const ItemDestroyedEventArgs& args);
    void ComboCreatedEventHandler(const ComboCreatedEventArgs& args);
    void PowerUpUsedEventHandler(const PowerUpEventArgs& args);
    void LinkCreatedEventHandler(const LinkCreatedEventArgs& args);
    void LevelStartedEventHandler(const LevelStartedEventArgs& args);
    void LevelEndedEventHandler(const LevelEndedEventArgs& args);

    async::Task<void> LevelEndedAsync(bool success);
    async::Task<void> FocusChangedAsync(bool hasFocus);
    // What work resuming after an await checks before it touches this or a service.
    struct Liveness {
        std::shared_ptr<const bool> component;
        std::shared_ptr<const bool> services;  // none: services outlive the component
        bool Holds() const { return *component && (!services || *services); }
    };
    Liveness CurrentLiveness() const { return {_alive, _servicesAlive}; }
    // Runs work nobody awaits; a failure goes to the engine's log.
    void RunLogged(async::Task<void> work, std::string_view what);
    void CountTool(const Tool& tool, bool detonated);
    Orvek::Extensions::Timestamp Now() const;
    // The written local time of the second an item was last logged at: the time zone's rules
    // are read from the system's files, too slow to ask for each item of a blast.
    const std::string& LocalTimeTextOf(Orvek::Extensions::Timestamp now);

    Progress* _progress = nullptr;
    Configurations* _configurations = nullptr;
    const LevelLibrary* _levelLibrary = nullptr;
    TimeManager* _timeManager = nullptr;
    di::Container* _container = nullptr;
    IClientManager* _clientManager = nullptr;
    ProgressUtilities* _progressUtilities = nullptr;
    DynamicGenerationManager* _dynamicGenerationManager = nullptr;
    IAuthenticationManager* _authenticationManager = nullptr;
    services::ICrashReporter* _crashReporter = nullptr;

    std::optional<std::int64_t> _localTimeTextSecond;
    std::string _localTimeText;
    std::shared_ptr<const LevelLibrary> _backupLevels;
    std::string _uniqueDeviceID;
    LevelAttemptData _levelAttempt;
    SessionData _sessionData;
    LevelData _levelData;
    int _boardValuePoint = InitialBoardValuePoint;
    bool _dataManagerInitialized = false;
    bool _subscribed = false;
    // Let the level end's work, still waiting on the cloud, find this component or the
    // services gone.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    std::shared_ptr<const bool> _servicesAlive;
};

}  // namespace glimvale
