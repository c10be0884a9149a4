#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ops/analytics/LevelAttemptRelatedEventDefaultParameters.h"
#include "platform/di/Injectable.h"
#include "platform/engine/Object.h"
#include "platform/engine/SceneSurvivor.h"
#include "platform/services/Telemetry.h"

namespace di {
class Container;
}

namespace glimvale {

class Board;
class Configurations;
class Progress;
struct ApplicationFocusChangedEventArgs;
struct BoardValuePointDecreasedEventArgs;
struct BoosterBoughtEventArgs;
struct BoostersUsedEventArgs;
struct ButtonClickEventArgs;
struct ComboCreatedEventArgs;
struct EventArgsBase;
struct GoldChangedEventArgs;
struct ItemCreatedEventArgs;
struct ItemDestroyedEventArgs;
struct LeaderboardUpdateEventArgs;
struct LevelEndedEventArgs;
struct LevelStartedEventArgs;
struct LevelWonEventArgs;
struct LifeChangedEventArgs;
struct LinkCreatedEventArgs;
struct LinkReleasedEventArgs;
struct MoveCountChangedEventArgs;
struct MoveSpentEventArgs;
struct NotEnoughStarDustEventArgs;
struct ReturnedToLevelEventArgs;
struct SpentVirtualCurrencyEventArgs;
struct StardustChangedEventArgs;
struct TileTouchedEventArgs;

// Turns the hub's game events into analytics events with their parameters. One lives for the
// whole run (a later copy removes itself). Events the table marks "next frame" are gathered
// when the hub event comes and sent by the next frame's Update; a "move_spent" that is due
// waits for the level's board to be still, and is dropped if that board went meanwhile.
// Main thread only; the service it writes to never blocks.
class FirebaseAnalyticsManager final : public di::Injectable<FirebaseAnalyticsManager>,
                                       public engine::SceneSurvivor<FirebaseAnalyticsManager> {
public:
    // Predefined names of the analytics service.
    static constexpr const char* SpendVirtualCurrencyEvent = "spend_virtual_currency";
    static constexpr const char* EarnVirtualCurrencyEvent = "earn_virtual_currency";
    static constexpr const char* SuccessParameter = "success";
    static constexpr const char* QuantityParameter = "quantity";
    static constexpr const char* ItemNameParameter = "item_name";

    void InstallDependencies(di::Container& container, Progress& progress,
                             Configurations& configurations);
    void InjectDependencies(services::IAnalytics* analytics);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    const LevelAttemptRelatedEventDefaultParameters& CurrentDefaultParameters() const {
        return _currentDefaultParameters;
    }
    // The "tile_touch_counts" text: rows from the bottom, counts of a row separated by ",",
    // every row ended by "/".
    std::string TileTouchCountsText() const;

private:
    template <class Apply>
    void ForEachSubscription(Apply&& apply);

    struct Delayed {
        int frame;
        services::AnalyticsEvent event;
    };

    void Send(services::AnalyticsEvent event);
    void SendNextFrame(services::AnalyticsEvent event);
    void AppendDefaults(services::AnalyticsEvent& event) const;
    void ResetDefaultParameters(const std::string& levelId, int attemptCount);
    services::AnalyticsEvent LinkEvent(std::size_t length, int color, bool released) const;
    void SendPreference(const char* eventName, const char* parameterName, bool off);

    void ApplicationFocusChangedEventHandler(const ApplicationFocusChangedEventArgs& args);
    void ButtonClickEventHandler(const ButtonClickEventArgs& args);
    void BuyBoosterEventHandler(const BoosterBoughtEventArgs& args);
    void LevelStartedEventHandler(const LevelStartedEventArgs& args);
    void LevelEndedEventHandler(const LevelEndedEventArgs& args);
    void ExactLevelLostEventHandler(const EventArgsBase& args);
    void LevelWonEventHandler(const LevelWonEventArgs& args);
    void LinkCreatedEventHandler(const LinkCreatedEventArgs& args);
    void LinkReleasedEventHandler(const LinkReleasedEventArgs& args);
    void MoveSpentEventHandler(const MoveSpentEventArgs& args);
    void MoveCountChangedEventHandler(const MoveCountChangedEventArgs& args);
    void TileTouchedEventHandler(const TileTouchedEventArgs& args);
    void SpentVirtualCurrencyEventHandler(const SpentVirtualCurrencyEventArgs& args);
    void ReturnedToLevelEventHandler(const ReturnedToLevelEventArgs& args);
    void ItemDestroyedEventHandler(const ItemDestroyedEventArgs& args);
    void ItemCreatedEventHandler(const ItemCreatedEventArgs& args);
    void ComboCreatedEventHandler(const ComboCreatedEventArgs& args);
    void BoostersUsedEventHandler(const BoostersUsedEventArgs& args);
    void BoardValuePointDecreasedEventHandler(const BoardValuePointDecreasedEventArgs& args);
    void LeaderboardUpdatedEventHandler(const LeaderboardUpdateEventArgs& args);
    void SoundPreferenceChangedEventHandler(const EventArgsBase& args);
    void MusicPreferenceChangedEventHandler(const EventArgsBase& args);
    void VibrationPreferenceChangedEventHandler(const EventArgsBase& args);
    void HintsPreferenceChangedEventHandler(const EventArgsBase& args);
    void NotificationPreferenceChangedEventHandler(const EventArgsBase& args);
    void GoldChangedEventHandler(const GoldChangedEventArgs& args);
    void StardustChangedEventHandler(const StardustChangedEventArgs& args);
    void LifeChangedEventHandler(const LifeChangedEventArgs& args);
    void NotEnoughStarDustEventHandler(const NotEnoughStarDustEventArgs& args);

    services::IAnalytics* _analytics = nullptr;
    Progress* _playerProgress = nullptr;
    Configurations* _configurations = nullptr;
    di::Container* _diContainer = nullptr;
    std::int64_t _sessionID = 0;
    std::string _playerID;
    LevelAttemptRelatedEventDefaultParameters _currentDefaultParameters{0, "", "NONE", -1};
    engine::Ref<Board> _board;
    int _tileTouchWidth = 0;
    int _tileTouchHeight = 0;
    std::vector<int> _tileTouchCounts;  // row by row from the bottom
    int _moveSpent = 0;
    int _movesLeft = 0;
    std::optional<services::AnalyticsEvent> _levelEndParameters;
    // Moves spent this frame, judged once the level manager has counted them down.
    std::vector<int> _movesToJudge;
    int _movesWaitingForStillBoard = 0;
    std::vector<Delayed> _delayed;
    bool _subscribed = false;
};

}  // namespace glimvale
