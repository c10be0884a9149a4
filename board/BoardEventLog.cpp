/*
 * Keeps a text log of hub events by expanding one macro list four times: into a catalogue of
 * names, an enum of indices, and the subscribe and unsubscribe calls, so a new row takes effect in
 * all four places. While subscribed, a raise reaches the Record instantiation of its row, which
 * turns the arguments into text through the Details overloads and passes it to Add, which appends
 * an entry. Trace, Names and Write read those entries without changing them. Start and Stop
 * bracket the recording, and what was recorded stays readable after Stop.
 */
#include "board/BoardEventLog.h"

#include <algorithm>
#include <ostream>
#include <string_view>
#include <utility>

#include "core/events/EventManager.h"
#include "board/Tile.h"
#include "items/Item.h"
#include "platform/engine/Format.h"
#include "platform/engine/Time.h"
#include "tools/Tool.h"

namespace glimvale {

namespace {

// The recorded events: raise name, handler list, and whether it is an item event.
// clang-format off
#define GLIMVALE_LOGGED_EVENTS(X)                                    \
    X(BoardCreated, OnBoardCreated, false)                           \
    X(FallTriggered, OnFallTriggered, false)                         \
    X(FallStateStarted, OnFallStateStarted, false)                   \
    X(StillStateStarted, OnStillStateStarted, false)                 \
    X(EnableTouch, OnEnableTouch, false)                             \
    X(DisableTouch, OnDisableTouch, false)                           \
    X(EnableDebugHammer, OnDebugHammerEnabled, false)                \
    X(DisableDebugHammer, OnDebugHammerDisabled, false)              \
    X(ShuffleMovementStarted, OnShuffleMovementStarted, false)       \
    X(ShuffleMovementEnded, OnShuffleMovementEnded, false)           \
    X(TileLockReleased, OnTileLockReleased, true)                    \
    X(ItemCreated, OnItemCreated, true)                              \
    X(ItemAttachedToTile, OnItemAttachedToTile, true)                \
    X(ItemEnteredBoard, OnItemEnteredBoard, true)                    \
    X(ItemStartedMoving, OnItemStartedMoving, true)                  \
    X(ItemArrivedDestination, OnItemArrivedDestination, true)        \
    X(ItemRemovedFromBoard, OnItemRemovedFromBoard, true)            \
    X(ItemDestroyed, OnItemDestroyed, true)                          \
    X(ItemEndedFlyingToBoard, OnItemEndedFlyingToBoard, true)        \
    X(ItemStartedFlyingToTask, OnItemStartedFlyingToTask, true)      \
    X(ItemEndedFlyingToTask, OnItemEndedFlyingToTask, true)          \
    X(ReservedAsFlyTarget, OnReservedAsFlyTarget, true)              \
    X(FreedAsTarget, OnFreedAsTarget, true)                          \
    X(LevelGoldRewardAmountChanged, OnLevelGoldRewardAmountChanged, false) \
    X(LevelTasksSet, OnLevelTasksSet, false)                         \
    X(MoveCountChanged, OnMoveCountChanged, false)                   \
    X(TaskItemGenerated, OnTaskItemGenerated, true)                  \
    X(TaskCountReached, OnTaskCountReached, false)                   \
    X(TaskCompleted, OnTaskCompleted, false)                         \
    X(TaskFlyActionCompleted, OnTaskFlyActionCompleted, false)       \
    X(LevelStarted, OnLevelStarted, false)                           \
    X(ToolStartedDetonating, OnToolStartedDetonating, false)         \
    X(ToolDetonationFinished, OnToolDetonationFinished, false)       \
    X(ComboCreated, OnComboCreated, false)                           \
    X(AddedTileToLink, OnAddedTileToLink, false)                     \
    X(RemovedTileFromLink, OnRemovedTileFromLink, false)             \
    X(LinkReleased, OnLinkReleased, false)                           \
    X(LinkCreated, OnLinkCreated, false)                             \
    X(MoveSpent, OnMoveSpent, false)                                 \
    X(LevelEndGame, OnLevelEndGame, false)                           \
    X(LevelEnded, OnLevelEnded, false)                               \
    X(LevelWon, OnLevelWon, false)                                   \
    X(LevelLost, OnLevelLost, false)                                 \
    X(GoldAndStardustEarned, OnGoldAndStardustEarned, false)
// clang-format on

struct LoggedEvent {
    // Points at a string literal made by the macro, so the view stays valid for the whole run of
    // the program.
    std::string_view name;
    bool itemEvent;
};

// The logged name is the raise name in the first column, not the handler list: the row with
// OnDebugHammerEnabled is logged as "EnableDebugHammer".
#define GLIMVALE_LOGGED_ENTRY(Raise, List, item) {#Raise, item},
constexpr LoggedEvent Catalogue[] = {GLIMVALE_LOGGED_EVENTS(GLIMVALE_LOGGED_ENTRY)};
#undef GLIMVALE_LOGGED_ENTRY

// The enumerators come from the same rows in the same order as Catalogue, which is what makes
// Catalogue[index] the right row: BoardCreated is 0, FallTriggered is 1.
#define GLIMVALE_LOGGED_INDEX(Raise, List, item) Raise,
enum LoggedIndex : int { GLIMVALE_LOGGED_EVENTS(GLIMVALE_LOGGED_INDEX) };
#undef GLIMVALE_LOGGED_INDEX

// Left undefined for other types, so a row that names something other than an EventHandlerList
// fails to compile.
template <class List>
struct ArgsOfList;
template <class Args>
struct ArgsOfList<EventHandlerList<Args>> {
    using type = Args;
};
// decltype of a reference parameter is a reference type, so it must be stripped before the
// specialization above can match.
template <auto& List>
using ArgsOf = typename ArgsOfList<std::remove_cvref_t<decltype(List)>>::type;

// Counts of 5 and 3 give "5 x A, 3 x B", in the dictionary's own iteration order. A null
// dictionary gives the same empty text as an empty one.
std::string Tasks(const TaskDictionary* tasks) {
    std::string text;
    if (!tasks)
        return text;
    // The emptiness test runs before the new piece is appended, so the first task gets no leading
    // comma.
    for (const auto& [kind, count] : *tasks)
        text += engine::Format("{0}{1} x {2}", text.empty() ? "" : ", ", count,
                               Constants::ToString(kind));
    return text;
}

// What tells one raise of an event from another.
std::string Details(const EventArgsBase&) {
    // The fallback for argument types without an overload of their own: an exact match beats the
    // conversion to the base class. The empty text makes Trace show the bare event name.
    return {};
}
std::string Details(const ReservedAsTargetEventArgs& args) {
    return engine::Format("{0},{1}", args.xIndex, args.yIndex);
}
std::string Details(const FreedAsTargetEventArgs& args) {
    return engine::Format("{0},{1}", args.xIndex, args.yIndex);
}
std::string Details(const LevelGoldRewardAmountChangedEventArgs& args) {
    return std::to_string(args.NewGoldRewardAmount);
}
std::string Details(const MoveCountChangedEventArgs& args) {
    return std::to_string(args.newMoveCount);
}
std::string Details(const LevelTasksSetEventArgs& args) {
    return Tasks(args.TasksDict.get()) + (args.IsReward ? " (reward)" : "");
}
std::string Details(const TaskCountReachedEventArgs& args) {
    return Constants::ToString(args.itemType);
}
std::string Details(const TaskCompletedEventArgs& args) {
    return Constants::ToString(args.itemType);
}
std::string Details(const TaskFlyActionCompletedEventArgs& args) {
    return Constants::ToString(args.ItemType);
}
std::string Details(const LevelStartedEventArgs& args) {
    return engine::Format("level {0}, {1} moves, {2} x {3} tiles, tasks {4}", args.LevelID,
                          args.MoveCount, args.Width, args.Height, Tasks(args.LevelTasks.get()));
}

// A null tile still yields a word, so the other cells of a link keep their place in the text.
std::string Cell(const engine::Ref<Tile>& tile) {
    const Tile* cell = tile.Get();
    return cell ? engine::Format("{0},{1}", cell->xIndex, cell->yIndex) : std::string("none");
}
// Tiles (1,2) and (1,3) in colour C give "C: 1,2 1,3"; a null list leaves just "C:".
std::string Link(const TileList* tiles, Constants::ItemColor color) {
    std::string text = engine::Format("{0}:", Constants::ToString(color));
    if (tiles)
        for (const engine::Ref<Tile>& tile : *tiles)
            text += ' ' + Cell(tile);
    return text;
}
std::string Details(const AddedTileToLinkEventArgs& args) {
    return engine::Format("{0}, length {1}", Cell(args.tile), args.linkLength);
}
std::string Details(const RemovedTileFromLinkEventArgs& args) {
    return engine::Format("{0}, length {1}", Cell(args.tile), args.linkLength);
}
std::string Details(const LinkReleasedEventArgs& args) {
    return Link(args.tilePath.get(), args.linkColor);
}
std::string Details(const LinkCreatedEventArgs& args) {
    return Link(args.tilePath.get(), args.linkColor);
}
std::string Details(const MoveSpentEventArgs& args) {
    // An ordinary move has empty details, so Trace shows it as plain "MoveSpent".
    return args.isLevelEnd ? "by the closing run" : "";
}
std::string Details(const LevelEndGameEventArgs& args) {
    return args.Success ? "won" : "lost";
}
std::string Details(const LevelEndedEventArgs& args) {
    return engine::Format("{0}: {1}, moves left {2}, tasks left {3}, gold {4}, won gold {5}",
                          args.LevelID.empty() ? "no identifier" : args.LevelID,
                          args.Success ? "won" : "lost", args.MovesLeft,
                          Tasks(args.TasksLeft.get()), args.PlayerGold, args.WonGoldAmount);
}
std::string Details(const LevelWonEventArgs& args) {
    return engine::Format("gold {0}", args.WonGoldAmount);
}
std::string Details(const GoldAndStardustEarnedEventArgs& args) {
    return engine::Format("previous gold {0}", args.PreviousGold);
}
std::string Details(const LevelLostEventArgs& args) {
    return engine::Format("retry {0}", args.RetryTimes);
}

// Kind and cell are read at the moment of the raise and kept as text, so an entry holds no pointer
// to a tool that may be destroyed later.
std::string ToolAndCell(const Item* tool) {
    return tool ? engine::Format("{0} at {1},{2}", Constants::ToString(tool->itemType),
                                 tool->xIndex, tool->yIndex)
                : std::string();
}
std::string Details(const ToolStartedDetonatingEventArgs& args) {
    return ToolAndCell(args.tool.Get());
}
std::string Details(const ToolDetonationFinishedEventArgs& args) {
    return ToolAndCell(args.Tool.Get());
}
std::string Details(const ComboCreatedEventArgs& args) {
    // A null tool leaves its side of "onto" blank instead of failing.
    return engine::Format("{0} onto {1}", ToolAndCell(args.tool1.Get()),
                          ToolAndCell(args.tool2.Get()));
}

}  // namespace

// The unnamed namespace's Details overloads must be declared above this template. Ordinary lookup
// sees those declared before this point, and one added further down would be passed over in favour
// of the base fallback without an error.
template <int Index, class Args>
void BoardEventLog::Record(const Args& args) {
    Add(Index, Details(args));
}

// The hub's lists are static and hold this object's address, so the handlers have to be gone
// before it is.
BoardEventLog::~BoardEventLog() {
    Stop();
}

// A repeated call does nothing, so one raise cannot be subscribed and logged twice. Entries of an
// earlier recording are kept and new ones follow them; Clear is what empties the log.
void BoardEventLog::Start() {
    if (_recording)
        return;
    _recording = true;
// Each row gets its own Record instantiation, and ArgsOf takes the argument type from the handler
// list, so the macro table need not repeat it.
#define GLIMVALE_LOGGED_SUBSCRIBE(Raise, List, item) \
    EventManager::List.Subscribe(this, &BoardEventLog::Record<Raise, ArgsOf<EventManager::List>>);
    GLIMVALE_LOGGED_EVENTS(GLIMVALE_LOGGED_SUBSCRIBE)
#undef GLIMVALE_LOGGED_SUBSCRIBE
}

void BoardEventLog::Stop() {
    if (!_recording)
        return;
    _recording = false;
// Must name exactly the instantiations Start subscribed; both take them from the same rows, so the
// two cannot drift apart.
#define GLIMVALE_LOGGED_UNSUBSCRIBE(Raise, List, item) \
    EventManager::List.Unsubscribe(this, &BoardEventLog::Record<Raise, ArgsOf<EventManager::List>>);
    GLIMVALE_LOGGED_EVENTS(GLIMVALE_LOGGED_UNSUBSCRIBE)
#undef GLIMVALE_LOGGED_UNSUBSCRIBE
}

// The index is not range-checked: it arrives as Record's template argument, taken from
// LoggedIndex.
void BoardEventLog::Add(int index, std::string details) {
    const LoggedEvent& event = Catalogue[index];
    _entries.push_back(
        {engine::Time::frameCount(), std::string(event.name), std::move(details), event.itemEvent});
}

// Outside a recording the note is dropped. It is flagged as an item event, so Names leaves it out
// by default and Write folds it into the counts without its details; Trace shows them.
void BoardEventLog::Note(std::string name, std::string details) {
    if (_recording)
        _entries.push_back({engine::Time::frameCount(), std::move(name), std::move(details), true});
}

std::vector<std::string> BoardEventLog::Trace(std::initializer_list<std::string_view> only) const {
    std::vector<std::string> trace;
    for (const Entry& entry : _entries) {
        // An empty filter means no filter. Names are compared whole, so a filter of "ItemCreated"
        // keeps nothing else.
        if (only.size() != 0 && std::find(only.begin(), only.end(), entry.name) == only.end())
            continue;
        trace.push_back(entry.details.empty() ? entry.name
                                              : entry.name + "(" + entry.details + ")");
    }
    return trace;
}

std::vector<std::string> BoardEventLog::Names(bool withItemEvents) const {
    std::vector<std::string> names;
    for (const Entry& entry : _entries)
        if (withItemEvents || !entry.itemEvent)
            names.push_back(entry.name);
    return names;
}

void BoardEventLog::Write(std::ostream& out) const {
    // The header has no step because the two branches advance differently: by one entry for a
    // plain event, by a whole run for item events.
    for (std::size_t i = 0; i < _entries.size();) {
        const Entry& entry = _entries[i];
        if (!entry.itemEvent) {
            out << engine::Format("  frame {0}: {1}", entry.frame, entry.name);
            if (!entry.details.empty())
                out << ' ' << entry.details;
            out << '\n';
            ++i;
            continue;
        }
        // A run of item events of one frame: counts by event, in order of first raise.
        std::vector<std::pair<std::string_view, int>> counts;
        // The entry at i meets the loop condition itself, so end moves at least one past i and the
        // outer loop cannot stall. A plain event or a new frame ends the run.
        std::size_t end = i;
        for (;
             end < _entries.size() && _entries[end].itemEvent && _entries[end].frame == entry.frame;
             ++end) {
            // A linear search over a vector keeps the order of first raise, which a sorted map
            // would lose. The names are views into the entries, which do not change while writing.
            auto found = std::find_if(counts.begin(), counts.end(), [&](const auto& count) {
                return count.first == _entries[end].name;
            });
            if (found == counts.end())
                counts.emplace_back(_entries[end].name, 1);
            else
                ++found->second;
        }
        out << engine::Format("  frame {0}:", entry.frame);
        const char* separator = " ";
        for (const auto& [name, count] : counts) {
            out << separator << name << " x " << count;
            separator = ", ";
        }
        out << '\n';
        i = end;
    }
}

}  // namespace glimvale
