/*
 * Turns the game's global events into analytics events with typed parameters. A handler builds its
 * event with Parameters, in many cases appends the current level's defaults, and then either sends
 * it at once or queues it for Update to release in a later frame. The handlers share the defaults,
 * the moves left, the grid of tile touches and a lost level's end event, which is held back until
 * the loss is final. InstallDependencies has to run before InjectDependencies, whose first
 * defaults use the player ID. Awake and Start then subscribe, and OnDestroy undoes both.
 */
#include "ops/analytics/FirebaseAnalyticsManager.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "board/Board.h"
#include "board/BoardStateController.h"
#include "board/TileMatrix.h"
#include "core/constants/EconomyConstants.h"
#include "core/constants/EnumNames.h"
#include "core/events/EventManager.h"
#include "platform/di/Container.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "progress/config/Configurations.h"
#include "progress/records/Progress.h"
#include "tools/Tool.h"

namespace glimvale {

namespace {

using Constants::ItemType;
using services::AnalyticsEvent;

// Builds an event's parameters in the form the service takes: integers as integers,
// booleans as "True" and "False", texts as they are.
class Parameters {
public:
    // Room for the longest event with the level's defaults, so building one grows nothing.
    static constexpr std::size_t MostParameters = 20;

    explicit Parameters(std::string name) {
        _event.name = std::move(name);
        _event.parameters.reserve(MostParameters);
    }
    // Parameters keep the order of the calls, and nothing checks for a name used twice.
    Parameters& Integer(std::string name, std::int64_t value) {
        _event.parameters.push_back({std::move(name), value});
        return *this;
    }
    Parameters& Boolean(std::string name, bool value) {
        return Text(std::move(name), value ? "True" : "False");
    }
    Parameters& Text(std::string name, std::string value) {
        _event.parameters.push_back({std::move(name), std::move(value)});
        return *this;
    }
    // Adds one integer for each kind, named by the kind's text, with counts of zero included. A
    // null dictionary adds nothing, so callers can pass the event's pointer unchecked.
    Parameters& Tasks(const TaskDictionary* tasks) {
        if (tasks)
            for (const auto& [kind, count] : *tasks)
                Integer(ToString(kind), count);
        return *this;
    }
    // Moves the event out, so the builder is spent afterwards and this has to be the last call of
    // the chain.
    AnalyticsEvent Done() { return std::move(_event); }

private:
    AnalyticsEvent _event;
};

// Reads the device's wall clock, cut down to whole seconds, so it can jump either way when that
// clock is set. It suits a time stamp, not the measuring of a duration.
std::int64_t UnixSecondsNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Gives null both for an empty reference and for an item that is no tool, so callers need a single
// check. The pointer is borrowed from the reference and must not be kept past the handler.
const Tool* ToolOf(const engine::Ref<Item>& item) {
    return item ? dynamic_cast<const Tool*>(item.Get()) : nullptr;
}

// Tools the player made report their making and use; the magic ball's minis never do.
bool ReportsItsLife(const Tool& tool) {
    return tool.isCreatedByUser && tool.itemType != ItemType::MagicBallJr;
}

}  // namespace


void FirebaseAnalyticsManager::InstallDependencies(di::Container& container, Progress& progress,
                                                   Configurations& configurations) {
    // Only the addresses are kept, so the container, the progress and the configurations have to
    // outlive their use here.
    _diContainer = &container;
    _playerProgress = &progress;
    _configurations = &configurations;
    // The ID is copied once: a later change in the progress is not seen until this runs again. A
    // player without an ID is reported with an empty text.
    _playerID = progress.UserID().value_or("");
}

// A null service is accepted: the session becomes 0 and Send drops what it is given. The level
// "NONE" with attempt -1 stands in the defaults until boosters are chosen or a level starts.
void FirebaseAnalyticsManager::InjectDependencies(services::IAnalytics* analytics) {
    _analytics = analytics;
    _sessionID = analytics ? analytics->SessionId() : 0;
    ResetDefaultParameters("NONE", -1);
}

void FirebaseAnalyticsManager::Awake() {
    if (!Survive())
        return;
    // Room for the usual load, not a limit: both lists still grow when more arrives.
    _movesToJudge.reserve(16);
    _delayed.reserve(64);
    // Focus is subscribed here and not with the others in Start, so a change that comes between
    // the two is reported as well. For that reason it is absent from the shared list, and
    // OnDestroy removes it separately.
    EventManager::OnApplicationFocusChanged.Subscribe(
        this, &FirebaseAnalyticsManager::ApplicationFocusChangedEventHandler);
}

// The one list of events and handlers, walked by Start to subscribe and by OnDestroy to
// unsubscribe, so the two cannot drift apart. A new handler belongs here. Each event has its own
// argument type, which is why apply has to be a generic callable.
template <class Apply>
void FirebaseAnalyticsManager::ForEachSubscription(Apply&& apply) {
    using Self = FirebaseAnalyticsManager;
    apply(EventManager::OnButtonClick, &Self::ButtonClickEventHandler);
    apply(EventManager::OnBuyBooster, &Self::BuyBoosterEventHandler);
    apply(EventManager::OnLevelStarted, &Self::LevelStartedEventHandler);
    apply(EventManager::OnLevelEnded, &Self::LevelEndedEventHandler);
    apply(EventManager::OnExactLevelLost, &Self::ExactLevelLostEventHandler);
    apply(EventManager::OnLevelWon, &Self::LevelWonEventHandler);
    apply(EventManager::OnLinkCreated, &Self::LinkCreatedEventHandler);
    apply(EventManager::OnLinkReleased, &Self::LinkReleasedEventHandler);
    apply(EventManager::OnMoveSpent, &Self::MoveSpentEventHandler);
    apply(EventManager::OnMoveCountChanged, &Self::MoveCountChangedEventHandler);
    apply(EventManager::OnTileTouched, &Self::TileTouchedEventHandler);
    apply(EventManager::OnSpentVirtualCurrency, &Self::SpentVirtualCurrencyEventHandler);
    apply(EventManager::OnReturnedToLevel, &Self::ReturnedToLevelEventHandler);
    apply(EventManager::OnItemDestroyed, &Self::ItemDestroyedEventHandler);
    apply(EventManager::OnItemCreated, &Self::ItemCreatedEventHandler);
    apply(EventManager::OnComboCreated, &Self::ComboCreatedEventHandler);
    apply(EventManager::OnBoostersUsed, &Self::BoostersUsedEventHandler);
    apply(EventManager::OnBoardValuePointDecreased, &Self::BoardValuePointDecreasedEventHandler);
    apply(EventManager::OnLeaderboardUpdated, &Self::LeaderboardUpdatedEventHandler);
    apply(EventManager::OnSoundPreferenceChanged, &Self::SoundPreferenceChangedEventHandler);
    apply(EventManager::OnMusicPreferenceChanged, &Self::MusicPreferenceChangedEventHandler);
    apply(EventManager::OnVibrationPreferenceChanged,
          &Self::VibrationPreferenceChangedEventHandler);
    apply(EventManager::OnHintsPreferenceChanged, &Self::HintsPreferenceChangedEventHandler);
    apply(EventManager::OnNotificationPreferenceChanged,
          &Self::NotificationPreferenceChangedEventHandler);
    apply(EventManager::OnGoldChanged, &Self::GoldChangedEventHandler);
    apply(EventManager::OnStardustChanged, &Self::StardustChangedEventHandler);
    apply(EventManager::OnLifeChanged, &Self::LifeChangedEventHandler);
    apply(EventManager::OnNotEnoughStarDust, &Self::NotEnoughStarDustEventHandler);
}

void FirebaseAnalyticsManager::Start() {
    // A copy that did not survive must not subscribe, or each event would be reported twice.
    if (!IsSurvivor())
        return;
    ForEachSubscription(
        [this](auto& handlers, auto handler) { handlers.Subscribe(this, handler); });
    _subscribed = true;
}

void FirebaseAnalyticsManager::OnDestroy() {
    if (!IsSurvivor())
        return;
    EventManager::OnApplicationFocusChanged.Unsubscribe(
        this, &FirebaseAnalyticsManager::ApplicationFocusChangedEventHandler);
    // The flag is false when the object goes before Start has run; then only the focus
    // subscription is there to remove. The exchange also clears it, so the list is not
    // unsubscribed twice.
    if (std::exchange(_subscribed, false))
        ForEachSubscription(
            [this](auto& handlers, auto handler) { handlers.Unsubscribe(this, handler); });
    StopSurviving();
}

// Each frame: the moves spent last frame are judged now that the level has counted them, due
// moves wait for the still board, and what was gathered in an earlier frame goes out.
void FirebaseAnalyticsManager::Update() {
    // A move is reported when its number divides by five or when three or fewer moves are left.
    // Move 10 with 12 left passes, move 7 with 3 left passes, move 7 with 8 left does not. The
    // number runs on across levels, so the fives need not match the level's own count.
    for (const int move : _movesToJudge)
        if (move % 5 == 0 || _movesLeft <= 3)
            ++_movesWaitingForStillBoard;
    _movesToJudge.clear();
    // While the board is still moving the counter is left as it is, and the check repeats in the
    // next frame.
    if (_movesWaitingForStillBoard > 0) {
        const Board* board = _board.Get();
        if (!board || !board->TileMatrix() || !board->BoardStateController()) {
            _movesWaitingForStillBoard = 0;  // the board went: nothing to count on
        } else if (board->BoardStateController()->IsBoardStateStill()) {
            // Counted once for all the waiting moves, since the loop below changes nothing on the
            // board.
            std::int64_t pieces = 0;
            for ([[maybe_unused]] Piece* piece : board->TileMatrix()->PieceIterate())
                ++pieces;
            for (; _movesWaitingForStillBoard > 0; --_movesWaitingForStillBoard) {
                AnalyticsEvent event = Parameters("move_spent")
                                           .Integer("move", _moveSpent)
                                           .Integer("tile_count", pieces)
                                           .Done();
                AppendDefaults(event);
                SendNextFrame(std::move(event));
            }
        }
    }
    // Gathered in frame order, so what is due is a prefix.
    const int frame = engine::Time::frameCount();
    // Only events stamped with an earlier frame are due. In frame 100, entries from 98, 99 and 100
    // split before the last: two go out and one stays. The move events queued just above carry the
    // current frame, so they wait for the next one too.
    const auto firstKept = std::find_if(_delayed.begin(), _delayed.end(),
                                        [frame](const Delayed& d) { return d.frame >= frame; });
    for (auto delayed = _delayed.begin(); delayed != firstKept; ++delayed)
        Send(std::move(delayed->event));
    // The events before firstKept have been moved from; erasing them together keeps the rest in
    // order.
    _delayed.erase(_delayed.begin(), firstKept);
}

// The single way to the service for every event here. Without a service the event is dropped
// silently, so handlers need not check before sending.
void FirebaseAnalyticsManager::Send(AnalyticsEvent event) {
    if (_analytics)
        _analytics->LogEvent(std::move(event));
}

// Stamps the event with the current frame, and Update lets it go once the frame number has moved
// on. Callers append the defaults before queueing, so an event keeps the level in which it
// happened even if the defaults change while it waits.
void FirebaseAnalyticsManager::SendNextFrame(AnalyticsEvent event) {
    _delayed.push_back({engine::Time::frameCount(), std::move(event)});
}

// Copies the defaults behind the event's own parameters. A later reset therefore does not alter
// events already filled, and an event must pass through here only once or it would carry them
// twice.
void FirebaseAnalyticsManager::AppendDefaults(AnalyticsEvent& event) const {
    event.parameters.insert(event.parameters.end(), _currentDefaultParameters.Parameters.begin(),
                            _currentDefaultParameters.Parameters.end());
}

// Replaces the whole set, building it from the stored session and player. It has to run before
// AppendDefaults for an event that should carry the new level.
void FirebaseAnalyticsManager::ResetDefaultParameters(const std::string& levelId,
                                                      int attemptCount) {
    _currentDefaultParameters =
        LevelAttemptRelatedEventDefaultParameters(_sessionID, _playerID, levelId, attemptCount);
}

// Writes the grid row by row, with commas between columns and a slash after each row, the last one
// included. A grid of two by two with counts 0, 1 and then 3, 0 gives "0,1/3,0/". With no rows the
// text is empty.
std::string FirebaseAnalyticsManager::TileTouchCountsText() const {
    std::string text;
    for (int y = 0; y < _tileTouchHeight; ++y) {
        for (int x = 0; x < _tileTouchWidth; ++x) {
            if (x > 0)
                text += ',';
            text += std::to_string(_tileTouchCounts[std::size_t(y * _tileTouchWidth + x)]);
        }
        text += '/';
    }
    return text;
}

// --- Application, buttons, boosters --------------------------------------------------------

void FirebaseAnalyticsManager::ApplicationFocusChangedEventHandler(
    const ApplicationFocusChangedEventArgs& args) {
    // Focus can change outside a level, so the level comes from the progress and not from the
    // defaults. It is 0 when there is no progress.
    const int level = _playerProgress ? _playerProgress->PlayerLevel() : 0;
    if (!args.hasFocus) {
        Send(Parameters("application_paused").Integer("level_id", level).Done());
        if (_analytics)
            _analytics->Flush();  // the application may not come back
        return;
    }
    Send(Parameters("application_focused")
             .Integer("level_id", level)
             .Boolean("is_first_start", args.isFirstStart)
             .Done());
}

void FirebaseAnalyticsManager::ButtonClickEventHandler(const ButtonClickEventArgs& args) {
    Send(Parameters("button_clicked").Text("button_name", ToString(args.ButtonClick)).Done());
}

void FirebaseAnalyticsManager::BuyBoosterEventHandler(const BoosterBoughtEventArgs& args) {
    // Three handlers can send under this name and differ by their parameters: a cost and a booster
    // type here, an amount under "currency" for spent currency, and the gold balance with its
    // change when gold does not rise.
    Send(Parameters(SpendVirtualCurrencyEvent)
             .Integer("level_id", _playerProgress ? _playerProgress->PlayerLevel() : 0)
             .Integer("cost", args.Cost)
             .Text("booster_type", ToString(args.ItemType))
             .Done());
}

void FirebaseAnalyticsManager::BoostersUsedEventHandler(const BoostersUsedEventArgs& args) {
    const BoosterDictionary* chosen = args.boosterDict.get();
    // No dictionary, or one with every booster off, sends nothing and leaves the defaults
    // untouched.
    if (!chosen || std::none_of(chosen->begin(), chosen->end(),
                                [](const auto& booster) { return booster.second; }))
        return;
    // A kind missing from the dictionary counts as off, so the event carries all three booster
    // flags whatever was chosen.
    const auto on = [chosen](ItemType kind) {
        const auto found = chosen->find(kind);
        return found != chosen->end() && found->second;
    };
    // The boosters are reported for the level after the player's current one: at player level 6
    // the defaults name "7". Without this reset the event would carry the defaults of whatever
    // came before. The level's start sets them again from its own ID.
    if (_playerProgress)
        ResetDefaultParameters(std::to_string(_playerProgress->PlayerLevel() + 1),
                               _playerProgress->ConsecutiveFailCount());
    AnalyticsEvent event = Parameters("boosters_used")
                               .Boolean("bomb", on(ItemType::Bomb))
                               .Boolean("rocket", on(ItemType::Rocket))
                               .Boolean("spinner", on(ItemType::Spinner))
                               .Done();
    AppendDefaults(event);
    SendNextFrame(std::move(event));
}

// --- The level ------------------------------------------------------------------------------

void FirebaseAnalyticsManager::LevelStartedEventHandler(const LevelStartedEventArgs& args) {
    // Comes first so that the level_start event built below already carries the new level and
    // attempt.
    ResetDefaultParameters(args.LevelID,
                           _playerProgress ? _playerProgress->ConsecutiveFailCount() : 0);
    // Negative sizes become 0, which gives an empty grid: no touch passes the bounds check and the
    // text of counts is empty.
    _tileTouchWidth = std::max(0, args.Width);
    _tileTouchHeight = std::max(0, args.Height);
    // Also clears the counts of the previous level, so level_end reports this level's touches
    // alone.
    _tileTouchCounts.assign(std::size_t(_tileTouchWidth * _tileTouchHeight), 0);
    // Looked up again at each start, because the board belongs to the level. Update copes with a
    // null one.
    _board = _diContainer ? _diContainer->TryResolve<Board>() : nullptr;
    _movesLeft = args.MoveCount;
    // Moves not yet judged or still waiting belong to the previous level; left in place, they
    // would be counted on the new board.
    _movesToJudge.clear();
    _movesWaitingForStillBoard = 0;
    _levelEndParameters.reset();  // a loss never made final belongs to the level left
    AnalyticsEvent event = Parameters("level_start")
                               .Integer("move_count", args.MoveCount)
                               .Integer("current_player_life", args.PlayerLife)
                               .Integer("current_gold", args.PlayerGold)
                               .Integer("current_stardust", args.PlayerStardust)
                               .Integer("time_stamp", UnixSecondsNow())
                               .Tasks(args.LevelTasks.get())
                               .Done();
    AppendDefaults(event);
    Send(std::move(event));
}

void FirebaseAnalyticsManager::LevelEndedEventHandler(const LevelEndedEventArgs& args) {
    _movesLeft = args.MovesLeft;
    AnalyticsEvent event = Parameters("level_end")
                               .Boolean(SuccessParameter, args.Success)
                               .Integer("moves_left", args.MovesLeft)
                               .Integer("move_spent", _moveSpent)
                               .Integer("current_player_life", args.PlayerLife)
                               .Integer("current_gold", args.PlayerGold)
                               .Integer("current_stardust", args.PlayerStardust)
                               .Text("tile_touch_counts", TileTouchCountsText())
                               .Integer("time_stamp", UnixSecondsNow())
                               .Tasks(args.TasksLeft.get())
                               .Done();
    // Added before the event may be stored, so a loss sent later still names its own level and
    // attempt.
    AppendDefaults(event);
    if (!args.Success) {
        // A further loss after bought moves overwrites the one held, so only the latest can be
        // sent.
        _levelEndParameters = std::move(event);  // the player may still buy moves
        return;
    }
    // A win after bought moves discards the earlier loss. The sequence loss, more moves, win thus
    // reports a single level_end, the successful one.
    _levelEndParameters.reset();
    Send(std::move(event));
    if (_analytics)
        _analytics->Flush();
}

// Makes the held loss final and sends it with the values it had when the level ended. Only the
// sending time is new. With nothing held, as after a win, the call does nothing.
void FirebaseAnalyticsManager::ExactLevelLostEventHandler(const EventArgsBase&) {
    if (!_levelEndParameters)
        return;
    Send(std::move(*_levelEndParameters));
    // Moving the event out leaves the optional filled with an emptied event; without the reset, a
    // second call would send that one.
    _levelEndParameters.reset();
    if (_analytics)
        _analytics->Flush();
}

void FirebaseAnalyticsManager::LevelWonEventHandler(const LevelWonEventArgs& args) {
    AnalyticsEvent event = Parameters("level_won")
                               .Integer("won_gold_amount", args.WonGoldAmount)
                               .Integer("moves_left", _movesLeft)
                               .Done();
    AppendDefaults(event);
    Send(std::move(event));
}

void FirebaseAnalyticsManager::ReturnedToLevelEventHandler(const ReturnedToLevelEventArgs& args) {
    AnalyticsEvent event = Parameters("buy_5_moves")
                               .Integer("retry_count", args.returnCount)
                               .Integer("cost", CostCalculator::CostOfExtraMoves(args.returnCount))
                               .Done();
    AppendDefaults(event);
    Send(std::move(event));
}

// --- Links, moves and touches ---------------------------------------------------------------

AnalyticsEvent FirebaseAnalyticsManager::LinkEvent(std::size_t length, int color,
                                                   bool released) const {
    // Each later threshold overrides the earlier, as the tool choice does.
    const auto tiles = static_cast<int>(length);
    // With a rocket at 5, a bomb at 7 and a spinner at 9, say, a link of 8 passes the first two
    // checks and ends as "Bomb". The order of the checks matters: it gives the strongest name only
    // while the configured counts rise in the same order. Without configurations the name stays
    // "link".
    std::string toolName = "link";
    if (_configurations) {
        if (tiles >= _configurations->RocketCount())
            toolName = "Rocket";
        if (tiles >= _configurations->BombCount())
            toolName = "Bomb";
        if (tiles >= _configurations->SpinnerCount())
            toolName = "Spinner";
        if (tiles >= _configurations->LongLinkExplosionCount())
            toolName = "super_link";
    }
    AnalyticsEvent event = Parameters("link_created")
                               .Integer("length", tiles)
                               .Text("color", ToString(static_cast<Constants::ItemColor>(color)))
                               .Text("tool_name", std::move(toolName))
                               .Boolean("is_released_link", released)
                               .Integer("time_stamp", UnixSecondsNow())
                               .Done();
    AppendDefaults(event);
    return event;
}

void FirebaseAnalyticsManager::LinkCreatedEventHandler(const LinkCreatedEventArgs& args) {
    // A missing path is reported as length 0. The event is built now and only its sending waits,
    // so its time stamp is that of the link.
    SendNextFrame(LinkEvent(args.tilePath ? args.tilePath->size() : 0, int(args.linkColor), false));
}

void FirebaseAnalyticsManager::LinkReleasedEventHandler(const LinkReleasedEventArgs& args) {
    // Released links go out under the same event name as created ones; is_released_link tells them
    // apart.
    SendNextFrame(LinkEvent(args.tilePath ? args.tilePath->size() : 0, int(args.linkColor), true));
}

void FirebaseAnalyticsManager::MoveSpentEventHandler(const MoveSpentEventArgs& args) {
    ++_moveSpent;  // every move of the run, never reset
    // Not judged here, because the count of moves left may not have been updated for this move
    // yet; Update does it in a later pass. A move that belongs to the level's end is numbered but
    // not judged.
    if (!args.isLevelEnd)
        _movesToJudge.push_back(_moveSpent);
}

void FirebaseAnalyticsManager::MoveCountChangedEventHandler(const MoveCountChangedEventArgs& args) {
    // Update reads this when judging moves, and the level_won and combo_created events report it.
    _movesLeft = args.newMoveCount;
}

void FirebaseAnalyticsManager::TileTouchedEventHandler(const TileTouchedEventArgs& args) {
    // Touches before the first level start, or outside this level's board, count nowhere.
    if (args.XIndex < 0 || args.YIndex < 0 || args.XIndex >= _tileTouchWidth ||
        args.YIndex >= _tileTouchHeight)
        return;
    // Rows lie one after another: in a grid 8 wide, column 3 of row 2 is index 2 * 8 + 3 = 19.
    // TileTouchCountsText reads the same layout, so the two have to change together.
    ++_tileTouchCounts[std::size_t(args.YIndex * _tileTouchWidth + args.XIndex)];
}

// --- Tools ----------------------------------------------------------------------------------

void FirebaseAnalyticsManager::ItemDestroyedEventHandler(const ItemDestroyedEventArgs& args) {
    const Tool* tool = ToolOf(args.item);
    // Tools spent in a combo are left out here; combo_created is the event that carries the IDs of
    // both its tools.
    if (!tool || !ReportsItsLife(*tool) || tool->isUsedInCombo)
        return;
    // The tool's values are copied into the event now, so the queue holds no reference to an item
    // that may be gone by the next frame.
    AnalyticsEvent event = Parameters("tool_used")
                               .Text(ItemNameParameter, ToString(tool->itemType))
                               .Integer("x_index", tool->xIndex)
                               .Integer("y_index", tool->yIndex)
                               .Integer("tool_id", tool->GetToolID())
                               .Done();
    AppendDefaults(event);
    SendNextFrame(std::move(event));
}

void FirebaseAnalyticsManager::ItemCreatedEventHandler(const ItemCreatedEventArgs& args) {
    const Tool* tool = ToolOf(args.item);
    if (!tool || !ReportsItsLife(*tool))
        return;
    // The tool_id is the same value that tool_used reports, which lets a tool's making be matched
    // with its use. The kind is named "tool_name" here, while tool_used puts it under
    // ItemNameParameter.
    AnalyticsEvent event = Parameters("tool_created")
                               .Text("tool_name", ToString(tool->itemType))
                               .Integer("x_index", tool->xIndex)
                               .Integer("y_index", tool->yIndex)
                               .Integer("tool_id", tool->GetToolID())
                               .Done();
    AppendDefaults(event);
    SendNextFrame(std::move(event));
}

void FirebaseAnalyticsManager::ComboCreatedEventHandler(const ComboCreatedEventArgs& args) {
    const Tool* first = args.tool1.Get();
    const Tool* second = args.tool2.Get();
    // Both tools are needed for the names and IDs, so a combo with either one missing is not
    // reported. Unlike the making and use of single tools, a combo is reported whether or not the
    // player made its tools.
    if (!first || !second)
        return;
    AnalyticsEvent event = Parameters("combo_created")
                               .Text("first_tool", ToString(first->itemType))
                               .Text("second_tool", ToString(second->itemType))
                               .Integer("x_index", args.xIndex)
                               .Integer("y_index", args.yIndex)
                               .Integer("first_tool_id", first->GetToolID())
                               .Integer("second_tool_id", second->GetToolID())
                               .Integer("moves_left", _movesLeft)
                               .Done();
    AppendDefaults(event);
    SendNextFrame(std::move(event));
}

void FirebaseAnalyticsManager::BoardValuePointDecreasedEventHandler(
    const BoardValuePointDecreasedEventArgs& args) {
    // The new value and the size of the decrease are passed on as they come, with the level's
    // defaults behind them.
    AnalyticsEvent event = Parameters("board_value_changed")
                               .Integer("NewValuePoint", args.NewValuePoint)
                               .Integer("DecreaseAmount", args.DecreaseAmount)
                               .Done();
    AppendDefaults(event);
    SendNextFrame(std::move(event));
}

// --- Economy, preferences, leaderboard ------------------------------------------------------

void FirebaseAnalyticsManager::SpentVirtualCurrencyEventHandler(
    const SpentVirtualCurrencyEventArgs& args) {
    AnalyticsEvent event =
        Parameters(SpendVirtualCurrencyEvent).Integer("currency", args.currencyAmount).Done();
    // Of the handlers that report spending, this is the one that adds the level's defaults.
    AppendDefaults(event);
    Send(std::move(event));
}

void FirebaseAnalyticsManager::LeaderboardUpdatedEventHandler(
    const LeaderboardUpdateEventArgs& args) {
    // The player is named explicitly because this event goes out without the defaults.
    Send(Parameters("leaderboard_updated")
             .Text("player_id", _playerID)
             .Integer("new_position", args.NewLeaderboardPosition)
             .Done());
}

// The value tells whether the setting is off, so "True" means that the player has switched it off.
// The events bring no value of their own: the callers read it from the progress, which must
// already hold the new setting when the event is raised. Without progress "False" is sent.
void FirebaseAnalyticsManager::SendPreference(const char* eventName, const char* parameterName,
                                              bool off) {
    Send(Parameters(eventName).Boolean(parameterName, off).Done());
}

void FirebaseAnalyticsManager::SoundPreferenceChangedEventHandler(const EventArgsBase&) {
    SendPreference("sound_preference_changed", "sound_off",
                   _playerProgress && _playerProgress->SoundsOff());
}
void FirebaseAnalyticsManager::MusicPreferenceChangedEventHandler(const EventArgsBase&) {
    SendPreference("music_preference_changed", "music_off",
                   _playerProgress && _playerProgress->MusicOff());
}
void FirebaseAnalyticsManager::VibrationPreferenceChangedEventHandler(const EventArgsBase&) {
    SendPreference("vibration_preference_changed", "vibration_off",
                   _playerProgress && _playerProgress->VibrationsOff());
}
void FirebaseAnalyticsManager::HintsPreferenceChangedEventHandler(const EventArgsBase&) {
    SendPreference("hints_preference_changed", "hints_off",
                   _playerProgress && _playerProgress->HintsOff());
}
void FirebaseAnalyticsManager::NotificationPreferenceChangedEventHandler(const EventArgsBase&) {
    SendPreference("notification_preference_changed", "notification_off",
                   _playerProgress && _playerProgress->NotificationsOff());
}

void FirebaseAnalyticsManager::GoldChangedEventHandler(const GoldChangedEventArgs& args) {
    // The sign picks the name and stays in the quantity: a change of 50 is earned with 50, a
    // change of -30 is spent with -30. A change of 0 also counts as spent.
    Send(Parameters(args.AmountOfChange > 0 ? EarnVirtualCurrencyEvent : SpendVirtualCurrencyEvent)
             .Integer("current_gold", args.CurrentGold)
             .Integer(QuantityParameter, args.AmountOfChange)
             .Done());
}

void FirebaseAnalyticsManager::StardustChangedEventHandler(const StardustChangedEventArgs& args) {
    // Unlike gold, gains and losses share one event name here; the sign of amount_of_change tells
    // them apart.
    Send(Parameters("stardust_changed")
             .Integer("current_stardust", args.CurrentStardust)
             .Integer("amount_of_change", args.AmountOfChange)
             .Done());
}

void FirebaseAnalyticsManager::LifeChangedEventHandler(const LifeChangedEventArgs& args) {
    // Sent without the level's defaults; changed_by_level is what ties a change of lives to a
    // level.
    Send(Parameters("life_changed")
             .Integer("current_player_life", args.CurrentLife)
             .Integer("amount_of_change", args.AmountOfChange)
             .Boolean("is_life_empty", args.IsLifeEmpty)
             .Boolean("is_life_full", args.IsLifeFull)
             .Boolean("changed_by_level", args.ChangedByLevel)
             .Done());
}

void FirebaseAnalyticsManager::NotEnoughStarDustEventHandler(
    const NotEnoughStarDustEventArgs& args) {
    // The flag is fixed at false, because this handler runs only for the event that stardust was
    // lacking.
    Send(Parameters("theme_interacted")
             .Text("theme_id", args.themeID)
             .Integer("animation_index", args.animationIndex)
             .Text("task_name", args.taskName)
             .Integer("cost", args.cost)
             .Boolean("is_stardust_enough", false)
             .Done());
}

}  // namespace glimvale
