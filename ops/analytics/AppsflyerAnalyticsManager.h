#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/di/Injectable.h"
#include "platform/engine/Object.h"
#include "platform/engine/SceneSurvivor.h"
#include "platform/services/Telemetry.h"

namespace glimvale {

class Progress;
struct BoostersUsedEventArgs;
struct BonusClaimedEventArgs;
struct ComboCreatedEventArgs;
struct EventArgsBase;
struct GiftActivatedArgs;
struct LeaderboardUpdateEventArgs;
struct LevelEndedEventArgs;
struct LevelStartedEventArgs;
struct LifeChangedEventArgs;
struct SpentVirtualCurrencyEventArgs;

// Reports the player's progress as attribution events: every value a text, the player named
// by "customer_user_id" on each. They go to the analytics service, whose one worker sends
// them in the order they came and outlives no one: it is drained and joined when the service
// ends, and nothing it meets reaches the game. One lives for the whole run (a later copy
// removes itself). Main thread only.
class AppsflyerAnalyticsManager final : public di::Injectable<AppsflyerAnalyticsManager>,
                                        public engine::SceneSurvivor<AppsflyerAnalyticsManager> {
public:
    using EventValues = std::vector<std::pair<std::string, std::string>>;

    // The player is named here, where the services arrive, not when the component is made.
    void InstallDependencies(Progress& progress);
    void InjectDependencies(services::IAnalytics* analytics);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Hands the event to the service; an empty map is an event without values.
    void SendEventWithThread(std::string eventName, EventValues eventValues);
    void SendLevelAchievedEvent(const std::string& levelName, const std::string& score);

private:
    template <class Apply>
    void ForEachSubscription(Apply&& apply);

    void BoostersUsedEventHandler(const BoostersUsedEventArgs& args);
    void ComboCreatedEventHandler(const ComboCreatedEventArgs& args);
    void LevelStartedEventHandler(const LevelStartedEventArgs& args);
    void LevelEndedEventHandler(const LevelEndedEventArgs& args);
    void LevelQuitEventHandler(const EventArgsBase& args);
    void SpentVirtualCurrencyEventHandler(const SpentVirtualCurrencyEventArgs& args);
    void LeaderboardUpdatedEventHandler(const LeaderboardUpdateEventArgs& args);
    void GiftActivatedEventHandler(const GiftActivatedArgs& args);
    void BonusClaimedEventHandler(const BonusClaimedEventArgs& args);
    void LifeChangedEventHandler(const LifeChangedEventArgs& args);

    services::IAnalytics* _analytics = nullptr;
    Progress* _playerProgress = nullptr;
    std::string _playerID;
    bool _subscribed = false;
};

}  // namespace glimvale
