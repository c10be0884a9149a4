/*
 * Turns game events into analytics events with text parameters and hands them to an IAnalytics.
 * Awake settles through Survive whether this instance stays, and only a survivor subscribes its
 * handlers in Start and takes them back in OnDestroy. The handlers build name and value pairs and
 * pass them to SendEventWithThread, which adds the player's identifier. InstallDependencies
 * supplies that identifier and InjectDependencies the receiver; while there is no receiver, events
 * are dropped.
 */
#include "ops/analytics/AppsflyerAnalyticsManager.h"

#include <algorithm>
#include <utility>

#include "core/constants/EnumNames.h"
#include "core/events/EventManager.h"
#include "platform/engine/GameObject.h"
#include "progress/records/Progress.h"
#include "tools/Tool.h"

namespace glimvale {

namespace {

using Constants::ItemType;

// Beware of passing a string literal: a pointer converts to bool, so it would come out as "True".
std::string Text(bool value) { return value ? "True" : "False"; }
// A size_t or a ptrdiff_t fits both overloads equally well and does not compile, which is why the
// handlers cast their counts to int.
std::string Text(int value) { return std::to_string(value); }

}  // namespace


// The identifier is copied once, so a later change of user shows only after another call. Without
// a user it is empty. The progress is kept by pointer and not owned.
void AppsflyerAnalyticsManager::InstallDependencies(Progress& progress) {
    _playerProgress = &progress;
    _playerID = progress.UserID().value_or("");
}

// Null is allowed and turns sending off.
void AppsflyerAnalyticsManager::InjectDependencies(services::IAnalytics* analytics) {
    _analytics = analytics;
}

void AppsflyerAnalyticsManager::Awake() {
    if (!Survive())
        return;
}

// The one table of events and their handlers, used both to subscribe and to unsubscribe, so the
// two cannot drift apart; a new event needs a line here only. The pairs differ in type, so apply
// has to be generic.
template <class Apply>
void AppsflyerAnalyticsManager::ForEachSubscription(Apply&& apply) {
    using Self = AppsflyerAnalyticsManager;
    apply(EventManager::OnBoostersUsed, &Self::BoostersUsedEventHandler);
    apply(EventManager::OnComboCreated, &Self::ComboCreatedEventHandler);
    apply(EventManager::OnLevelStarted, &Self::LevelStartedEventHandler);
    apply(EventManager::OnLevelEnded, &Self::LevelEndedEventHandler);
    apply(EventManager::OnLevelQuit, &Self::LevelQuitEventHandler);
    apply(EventManager::OnSpentVirtualCurrency, &Self::SpentVirtualCurrencyEventHandler);
    apply(EventManager::OnLeaderboardUpdated, &Self::LeaderboardUpdatedEventHandler);
    apply(EventManager::OnGiftActivated, &Self::GiftActivatedEventHandler);
    apply(EventManager::OnBonusClaimed, &Self::BonusClaimedEventHandler);
    apply(EventManager::OnLifeChanged, &Self::LifeChangedEventHandler);
}

void AppsflyerAnalyticsManager::Start() {
    if (!IsSurvivor())
        return;
    ForEachSubscription(
        [this](auto& handlers, auto handler) { handlers.Subscribe(this, handler); });
    _subscribed = true;
}

void AppsflyerAnalyticsManager::OnDestroy() {
    // An instance that did not survive has subscribed nothing and must not give up the survivor's
    // place.
    if (!IsSurvivor())
        return;
    // Reads the flag and clears it in one step: an instance destroyed before its Start has nothing
    // to undo, and a second call would not unsubscribe twice.
    if (std::exchange(_subscribed, false))
        ForEachSubscription(
            [this](auto& handlers, auto handler) { handlers.Unsubscribe(this, handler); });
    StopSurviving();
}

// Runs on the caller's thread and starts none itself. The values are taken by value so that their
// strings can be moved into the event.
void AppsflyerAnalyticsManager::SendEventWithThread(std::string eventName,
                                                    EventValues eventValues) {
    if (!_analytics)
        return;
    services::AnalyticsEvent event(std::move(eventName));
    // One more than the given values, for the customer_user_id added at the end.
    event.parameters.reserve(eventValues.size() + 1);
    for (auto& [name, value] : eventValues)
        event.parameters.push_back({std::move(name), std::move(value)});
    event.parameters.push_back({"customer_user_id", _playerID});
    _analytics->LogEvent(std::move(event));
}

void AppsflyerAnalyticsManager::SendLevelAchievedEvent(const std::string& levelName,
                                                       const std::string& score) {
    SendEventWithThread("af_level_achieved", {{"af_level", levelName}, {"af_score", score}});
}

void AppsflyerAnalyticsManager::BoostersUsedEventHandler(const BoostersUsedEventArgs& args) {
    // No dictionary, or one with every booster switched off, sends nothing.
    const BoosterDictionary* chosen = args.boosterDict.get();
    if (!chosen || std::none_of(chosen->begin(), chosen->end(),
                                [](const auto& booster) { return booster.second; }))
        return;
    // A booster missing from the dictionary counts as off: with only Bomb set to true, the event
    // says bomb True, rocket False, spinner False.
    const auto on = [chosen](ItemType kind) {
        const auto found = chosen->find(kind);
        return Text(found != chosen->end() && found->second);
    };
    SendEventWithThread("af_booster_used", {{"bomb", on(ItemType::Bomb)},
                                            {"rocket", on(ItemType::Rocket)},
                                            {"spinner", on(ItemType::Spinner)}});
}

void AppsflyerAnalyticsManager::ComboCreatedEventHandler(const ComboCreatedEventArgs& args) {
    const Tool* first = args.tool1.Get();
    const Tool* second = args.tool2.Get();
    // Either tool may be gone by now, and the event needs the type of both.
    if (!first || !second)
        return;
    SendEventWithThread("af_combo_created", {{"first_tool", ToString(first->itemType)},
                                             {"second_tool", ToString(second->itemType)}});
}

void AppsflyerAnalyticsManager::LevelStartedEventHandler(const LevelStartedEventArgs& args) {
    // A missing task list is sent as a count of 0.
    SendEventWithThread(
        "af_level_started",
        {{"level_id", args.LevelID},
         {"move_count", Text(args.MoveCount)},
         {"task_count", Text(args.LevelTasks ? int(args.LevelTasks->size()) : 0)},
         {"current_gold", Text(args.PlayerGold)},
         {"current_stardust", Text(args.PlayerStardust)},
         {"current_player_life", Text(args.PlayerLife)}});
}

void AppsflyerAnalyticsManager::LevelEndedEventHandler(const LevelEndedEventArgs& args) {
    // A won level sends two events, af_level_achieved first, with the moves left as its score, and
    // then af_level_ended like a lost one.
    if (args.Success)
        SendLevelAchievedEvent(args.LevelID, Text(args.MovesLeft));
    // Counts the tasks still open, not the amounts left in them: amounts of 0, 3 and 5 give 2. A
    // missing list gives 0.
    const auto open = args.TasksLeft ? std::count_if(args.TasksLeft->begin(), args.TasksLeft->end(),
                                                     [](const auto& task) { return task.second > 0; })
                                     : 0;
    SendEventWithThread("af_level_ended", {{"level_id", args.LevelID},
                                           {"Success", Text(args.Success)},
                                           {"moves_left", Text(args.MovesLeft)},
                                           {"current_gold", Text(args.PlayerGold)},
                                           {"current_stardust", Text(args.PlayerStardust)},
                                           {"current_player_life", Text(args.PlayerLife)},
                                           {"tasks_left", Text(int(open))}});
}

void AppsflyerAnalyticsManager::LevelQuitEventHandler(const EventArgsBase&) {
    // No values of its own, but the customer_user_id is still added.
    SendEventWithThread("af_level_quit", {});
}

void AppsflyerAnalyticsManager::SpentVirtualCurrencyEventHandler(
    const SpentVirtualCurrencyEventArgs& args) {
    SendEventWithThread("af_virtual_currency_spend",
                        {{"currency_amount", Text(args.currencyAmount)}});
}

void AppsflyerAnalyticsManager::LeaderboardUpdatedEventHandler(
    const LeaderboardUpdateEventArgs& args) {
    // The same identifier goes out twice in this event, here as player_id and again as
    // customer_user_id.
    SendEventWithThread("af_leaderboard_updated",
                        {{"player_id", _playerID},
                         {"new_position", Text(args.NewLeaderboardPosition)}});
}

void AppsflyerAnalyticsManager::GiftActivatedEventHandler(const GiftActivatedArgs& args) {
    // The names are joined in list order with nothing between them, and a repeated tool appears
    // again. Without a list the text is empty and the event is still sent.
    std::string tools;
    if (args.toolList)
        for (const ItemType kind : *args.toolList)
            tools += ToString(kind);
    SendEventWithThread("af_gift_activated", {{"tool_list", std::move(tools)}});
}

void AppsflyerAnalyticsManager::BonusClaimedEventHandler(const BonusClaimedEventArgs& args) {
    SendEventWithThread("af_bonus_claimed", {{"count", Text(args.count)}, {"name", args.name}});
}

void AppsflyerAnalyticsManager::LifeChangedEventHandler(const LifeChangedEventArgs& args) {
    // This name has no "af_" in front, unlike the others here; whoever reads the events has to
    // look for it exactly as written.
    SendEventWithThread("life_changed", {{"current_player_life", Text(args.CurrentLife)},
                                         {"amount_of_change", Text(args.AmountOfChange)},
                                         {"is_life_empty", Text(args.IsLifeEmpty)},
                                         {"is_life_full", Text(args.IsLifeFull)},
                                         {"changed_by_level", Text(args.ChangedByLevel)}});
}

}  // namespace glimvale
