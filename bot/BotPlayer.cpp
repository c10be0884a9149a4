/*
 * Plays a level on a live board the way a finger would, one engine frame per Step, and checks
 * after every move that the game did what the finger asked. A move goes through the phases
 * Choosing, Fingering and Settling, then back to Choosing, or to Ending once the level is won,
 * until Finish sets Over. Event handlers run while the engine steps and only count or record;
 * Choose takes snapshots of those counts before the first press, and CheckSettledMove judges the
 * differences once the board rests. The snapshots must therefore be taken before any input is fed
 * and renewed only after a check has passed. A play that makes no progress for too long is failed
 * with a description of what holds it up.
 */
#include "bot/BotPlayer.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <typeinfo>
#include <vector>

#include "board/Board.h"
#include "board/BoardInvariants.h"
#include "board/BoardStateController.h"
#include "board/FallManagerComponent.h"
#include "board/ItemHandlerComponent.h"
#include "board/Tile.h"
#include "board/TileMatrix.h"
#include "core/events/EventManager.h"
#include "core/events/HubHandlers.h"
#include "items/Item.h"
#include "items/states/BasicItemStates.h"
#include "items/states/ItemStateController.h"
#include "level/GameStateController.h"
#include "level/LevelManagerComponent.h"
#include "level/tutorial/TutorialManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Format.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/ui/InterfaceReport.h"
#include "platform/ui/RectTransform.h"
#include "tools/MagicBallControllerComponent.h"
#include "tools/SpinnerControllerComponent.h"
#include "tools/ToolManagerComponent.h"
#include "tools/powerups/PowerUp.h"

namespace glimvale {

// The constructor and destructor both use this one list, so whatever is subscribed is also
// unsubscribed. Its deduced return type means the definition has to stand above both of them.
auto BotPlayer::HubHandlers() {
    return std::tuple{
        Handle(EventManager::OnLinkCreated, &BotPlayer::LinkCreatedEventHandler),
        Handle(EventManager::OnMoveSpent, &BotPlayer::MoveSpentEventHandler),
        Handle(EventManager::OnLevelEnded, &BotPlayer::LevelEndedEventHandler),
        Handle(EventManager::OnLevelWon, &BotPlayer::LevelWonEventHandler),
        Handle(EventManager::OnLevelLost, &BotPlayer::LevelLostEventHandler),
        Handle(EventManager::OnTaskItemCreated, &BotPlayer::TaskItemCreatedEventHandler),
        Handle(EventManager::OnPowerUpUsed, &BotPlayer::PowerUpUsedEventHandler)};
}

using engine::Format;
using engine::Vector2Int;

std::string_view ToString(BotKind kind) {
    return kind == BotKind::Greedy ? "greedy" : "random";
}

// Accepts exactly the names ToString prints, case included: "greedy" gives Greedy, while "Greedy"
// gives nothing. A new kind must be added to the loop's list as well as to ToString, which answers
// "random" for whatever is not Greedy.
std::optional<BotKind> ParseBotKind(std::string_view text) {
    for (const BotKind kind : {BotKind::Random, BotKind::Greedy})
        if (text == ToString(kind))
            return kind;
    return std::nullopt;
}

std::string_view ToString(BotPlayOutcome outcome) {
    switch (outcome) {
    case BotPlayOutcome::Playing: return "playing";
    case BotPlayOutcome::Won: return "won";
    case BotPlayOutcome::Lost: return "lost";
    case BotPlayOutcome::MoveLimitReached: return "move limit reached";
    case BotPlayOutcome::Failed: return "failed";
    }
    // Reached only by a value outside the enumerators. The switch has no default, so a compiler
    // that checks enum switches can point out an outcome without a name.
    return "?";
}

namespace {

std::string_view Describe(BotMoveKind kind) {
    switch (kind) {
    case BotMoveKind::Link: return "link";
    case BotMoveKind::Tap: return "tap";
    case BotMoveKind::Swipe: return "swipe";
    case BotMoveKind::PowerUp: return "power-up";
    }
    return "?";
}

// An item without a state is still described, as "no state", because this text is built for boards
// that are stuck in odd conditions.
std::string Describe(const Item& item) {
    const ItemState* state = item.CurrentState();
    return Format("{0} at ({1}, {2}) in {3}", item.name(), item.xIndex, item.yIndex,
                  state ? ItemStateController::StateName(typeid(*state)) : std::string("no state"));
}

// Adds up the items left over all kinds: 3 of one and 5 of another give 8, and an empty dictionary
// gives 0, which is how a fully met task list reads.
int SumOf(const LevelManagerComponent::TaskDictionary& tasks) {
    int sum = 0;
    for (const auto& [kind, left] : tasks)
        sum += left;
    return sum;
}

}  // namespace

// The starting move count and task list are the baseline for the first move's check, so the player
// has to be built before any move is spent on the level.
BotPlayer::BotPlayer(Board& board, engine::Engine& engine, BotPlayOptions options,
                     const BoardInvariants* invariants)
    : _board(board), _engine(engine), _options(options), _invariants(invariants),
      _random(options.seed) {
    SubscribeAll(this, HubHandlers());
    if (const LevelManagerComponent* level = _board.LevelManager()) {
        _startMoves = level->MoveCount();
        for (const auto& task : level->GetCurrentLevelTask())
            _tasksBefore.emplace_back(task);
        _result.movesLeft = _startMoves;
        _result.tasksLeft = SumOf(level->GetCurrentLevelTask());
    } else {
        // This leaves the phase at Over, so Step returns false at once. Choose and
        // CheckSettledMove rely on it when they use the level manager without a null check.
        Fail("the board has no level manager");
    }
    _moveCells.reserve(64);
    _linkPlayed.reserve(64);
}

// The handlers are bound to this object, so they must leave the hub before it is gone.
BotPlayer::~BotPlayer() {
    UnsubscribeAll(this, HubHandlers());
}

// The pointers are kept for the whole play and never deleted here, so the power-ups must outlive
// it. A chosen power-up move holds an index into this list, so the list must not be replaced while
// such a move is under way.
void BotPlayer::UsePowerUps(std::vector<PowerUp*> powerUps) { _powerUps = std::move(powerUps); }

void BotPlayer::PowerUpUsedEventHandler(const PowerUpEventArgs&) { ++_powerUpAnnouncements; }

const BotPlayResult& BotPlayer::Play() {
    while (Step()) {
    }
    return _result;
}

// Runs at most one frame and returns whether the play goes on. A move chosen here gets its first
// press in the same frame, since Choose changes the phase just before Fingering is tested.
bool BotPlayer::Step() {
    if (_phase == Phase::Over)
        return false;
    // A tutorial step that used the pointer takes the whole frame, so no move is chosen on top of
    // its press or release.
    if (_phase == Phase::Choosing && !SkipTutorialStep())
        Choose();
    if (_phase == Phase::Fingering)
        Finger();
    // Choose may have met the move limit, or the finger may have failed the play; then no further
    // frame is run or counted.
    if (_phase == Phase::Over)
        return false;
    // The input goes in before the engine steps, so the board reacts to it within this frame and
    // AfterFrame already sees the result.
    _pointer.FeedNextFrame();
    if (onFrameBegin)
        onFrameBegin();
    _engine.Step(_options.frameSeconds);
    if (onFrameEnd)
        onFrameEnd();
    ++_result.frames;
    AfterFrame();
    return _phase != Phase::Over;
}

// Both conditions are needed: the state alone can read still while a routine is at work. A board
// without a state controller counts as not still.
bool BotPlayer::BoardIsStill() const {
    const BoardStateController* states = _board.BoardStateController();
    return states && states->IsBoardStateStill() && !_board.HasWorkInProgress();
}

// What keeps the board from turning still, for a stuck play's message: its state, the locked
// and busy tiles, the busy items on them and, with the invariants' watch, busy items elsewhere.
std::string BotPlayer::DescribeBusyBoard() const {
    // Keeps the message readable: with eight reasons found, six are written out and followed by ";
    // 2 more".
    constexpr int MostNamed = 6;
    std::vector<std::string> busy;
    const BoardStateController* states = _board.BoardStateController();
    if (states && !states->IsBoardStateStill())
        busy.emplace_back("the board is in its falling state");
    const std::pair<const char*, const IWorkMonitorable*> components[] = {
        {"the fall manager", _board.FallManager()},
        {"the item handler", _board.ItemHandler()},
        {"the level manager", _board.LevelManager()},
        {"the tool manager", _board.ToolManager()},
        {"the spinner controller", _board.SpinnerController()},
        {"the magic-ball controller", _board.MagicBallController()},
    };
    // The qualified call runs the base class's version instead of any override in Board, so this
    // entry speaks for the board alone; the components are asked one by one below.
    if (_board.WorkMonitorableBehaviour::HasWorkInProgress())
        busy.emplace_back("a routine of the board's own runs");
    for (const auto& [name, component] : components)
        if (component && component->HasWorkInProgress())
            busy.push_back(Format("{0} is at work", name));
    std::vector<const Item*> onGrid;
    if (const TileMatrix* grid = _board.TileMatrix())
        for (const Tile* tile : grid->TileIterate()) {
            // A locked tile is reported by its lock count only, even if it is also at work. Its
            // queue and its items are reported separately in either case.
            if (tile->IsLocked())
                busy.push_back(Format("tile ({0}, {1}) locked {2} times", tile->xIndex, tile->yIndex,
                                      tile->LockCount()));
            else if (tile->HasWorkInProgress())
                busy.push_back(Format("tile ({0}, {1}) at work", tile->xIndex, tile->yIndex));
            if (!tile->MidgroundQueueIsEmpty())
                busy.push_back(Format("tile ({0}, {1}) with {2} items queued", tile->xIndex,
                                      tile->yIndex, tile->MidgroundQueueCount()));
            for (const Item* item : tile->GetAllItems()) {
                onGrid.push_back(item);
                if (item->HasWorkInProgress())
                    busy.push_back(Describe(*item) + " busy");
            }
        }
    // Looks for items the grid walk could not reach, such as one in flight. Empty handles,
    // inactive items and those already seen on the grid are passed over; the rest are named if
    // they have work or are not in the still state.
    if (_invariants)
        for (const engine::Ref<Item>& handle : _invariants->HandedOutItems())
            if (const Item* item = handle.Get();
                item && item->gameObject().activeInHierarchy() &&
                std::find(onGrid.begin(), onGrid.end(), item) == onGrid.end() &&
                (item->HasWorkInProgress() || !item->CurrentStateIs<StateItemStill>()))
                busy.push_back(Describe(*item) + (item->HasWorkInProgress() ? " busy" : "") +
                               " off the grid");
    // The board can be busy for a reason not asked about above, and the failure message should not
    // end in nothing.
    if (busy.empty())
        return "a board component is busy";
    std::string text;
    for (std::size_t i = 0; i < busy.size() && i < MostNamed; ++i)
        text += (i ? "; " : "") + busy[i];
    if (busy.size() > MostNamed)
        text += Format("; {0} more", busy.size() - MostNamed);
    return text;
}

// A board without a gate counts as shut, so the bot waits instead of pressing.
bool BotPlayer::TouchIsOpen() const {
    const GameStateController* gate = _board.GameStateController();
    return gate && gate->IsTouchEnabled();
}

// Presses the skip button in one frame and releases it in the next, with _skipPressed carrying the
// press over between the two calls. Returns true when it has used the pointer in this frame.
bool BotPlayer::SkipTutorialStep() {
    if (std::exchange(_skipPressed, false)) {
        _pointer.Release();
        return true;
    }
    const engine::GameObject* skip = engine::FindObjectByPath(TutorialManager::SkipButtonPath);
    if (!skip || !BoardIsStill())
        return false;
    // A tutorial that leaves a move open is played, not skipped. Power-ups are not passed to this
    // search, so one of them alone does not keep the button from being pressed; Choose searches
    // again with them included.
    if (TouchIsOpen()) {
        _finder.Find(_board);
        if (!_finder.Moves().empty())
            return false;
    }
    _pointer.PressOnScreen(engine::RectTransform::LocalPointToScreenPoint(skip->transform(), {}));
    _skipPressed = true;
    // The wait for the tutorial to react is measured from the press, not from the last move.
    _framesSinceProgress = 0;
    return true;
}

// Picks a move and notes what its check will be compared with. Each early return without Finish
// leaves the phase at Choosing, so the question is simply asked again next frame.
void BotPlayer::Choose() {
    // Once the level is decided a move would only be cut short when touch closes.
    if (!BoardIsStill() || !TouchIsOpen() || _board.LevelManager()->IsLevelEndRoutineStarted())
        return;
    // A limit of 0 or less means none. The test comes when the board is ready for another move, so
    // the last move allowed has already been settled and checked.
    if (_options.moveLimit > 0 && _result.movesMade >= _options.moveLimit) {
        Finish(BotPlayOutcome::MoveLimitReached);
        return;
    }
    _finder.Find(_board, _powerUps);
    const auto moves = _finder.Moves();
    if (moves.empty())
        return;  // a dead board is shuffled once it is still; the stuck watch sees the rest
    std::size_t pick = 0;
    const auto powerUpMove = std::find_if(moves.begin(), moves.end(),
                                          [](const BotMove& move) { return move.kind == BotMoveKind::PowerUp; });
    if (_options.preferPowerUps && powerUpMove != moves.end()) {
        // Among the power-up moves, which come last.
        const auto first = static_cast<std::size_t>(powerUpMove - moves.begin());
        // Both bounds are inclusive: with 12 moves and the first power-up move at index 10, the
        // pick is 10 or 11. This holds only as long as the finder puts its power-up moves at the
        // end of the list.
        pick = std::uniform_int_distribution<std::size_t>(first, moves.size() - 1)(_random);
    } else if (_options.kind == BotKind::Random) {
        // The seed fixes the sequence of draws, but standard libraries may turn the same generator
        // output into different picks, so a seed need not replay the same game on every platform.
        pick = std::uniform_int_distribution<std::size_t>(0, moves.size() - 1)(_random);
    } else {
        // The take decides and length only breaks ties: a link of 3 that takes 3 beats a link of 5
        // that takes 2, while of two moves that take 3 the one with more cells wins.
        const auto better = [](const BotMove& a, const BotMove& b) {
            return a.take != b.take ? a.take > b.take : a.cellCount > b.cellCount;
        };
        std::size_t ties = 0;
        // One pass picks evenly among the best moves without storing them. The second equal draws
        // from 0 to 1 and replaces the first with chance 1/2, the third draws from 0 to 2 and
        // replaces with chance 1/3, so each of three ends at 1/3. A strictly better move resets
        // the count to 1.
        for (std::size_t index = 0; index < moves.size(); ++index) {
            if (index == 0 || better(moves[index], moves[pick])) {
                pick = index;
                ties = 1;
            } else if (!better(moves[pick], moves[index]) &&
                       std::uniform_int_distribution<std::size_t>(0, ties++)(_random) == 0) {
                pick = index;  // each of the equals is kept with the same chance
            }
        }
    }
    _move = moves[pick];
    const auto cells = _finder.CellsOf(_move);
    // The span points into the finder's storage, which the next Find refills, while the finger
    // needs the cells over several frames and the check needs them after that. Hence the copy.
    _moveCells.assign(cells.begin(), cells.end());
    _fingerStep = 0;
    _moveCutShort = false;
    // The counters run over the whole play, so what this move caused is the later count less this
    // one.
    _chargedBeforeMove = _movesCharged;
    _linkSeen = false;
    if (_move.kind == BotMoveKind::PowerUp) {
        const PowerUp& powerUp = *_powerUps[static_cast<std::size_t>(_move.powerUp)];
        _announcementsBeforeMove = _powerUpAnnouncements;
        // Whether the use is free and how much stock there was are read before the button is
        // touched, so that the check judges by the state the use started from.
        _freeUse = powerUp.isFree;
        _stockBeforeMove = powerUp.Stock();
    }
    _phase = Phase::Fingering;
}

// A cell without a tile falls back to its indices as world coordinates, so the finger always has
// somewhere to go.
engine::Vector2 BotPlayer::WorldOf(Vector2Int cell) const {
    const Tile* tile = _board.TileMatrix()->TryGet(cell.x, cell.y);
    return tile ? tile->transform().position().xy()
                : engine::Vector2(static_cast<float>(cell.x), static_cast<float>(cell.y));
}

// One step of the finger a frame: the press on the first cell, a drag to each further cell,
// then the lift. A tap has no drag; a swipe drags its tool into the next cell.
void BotPlayer::Finger() {
    if (_move.kind == BotMoveKind::PowerUp) {
        FingerPowerUp();
        return;
    }
    const int cells = static_cast<int>(_moveCells.size());
    // The gate may close under the finger (a ball thrown), or a cell still ahead be taken for
    // a flight: the press freezes, the link is cut or the swipe refused, and the finger goes on
    // as a player's would.
    if (!TouchIsOpen() || CellAheadIsLocked())
        _moveCutShort = true;
    // A link of three cells takes four frames: press at step 0, drags at steps 1 and 2, release at
    // step 3. A tap has one cell and goes straight from press to release.
    if (_fingerStep == 0) {
        _pointer.Press(WorldOf(_moveCells.front()));
    } else if (_fingerStep < cells) {
        _pointer.DragTo(WorldOf(_moveCells[static_cast<std::size_t>(_fingerStep)]));
    } else {
        _pointer.Release();
        // The move counts from the lift, whether or not the touch accepted it, so failure messages
        // can use this count as the move's number.
        ++_result.movesMade;
        _framesSinceProgress = 0;
        _settleFrames = 0;
        _phase = Phase::Settling;
    }
    ++_fingerStep;
}

// A press and release on the button; once the power-up is selected and its delay is over, a
// tap on the tile.
void BotPlayer::FingerPowerUp() {
    const PowerUp& powerUp = *_powerUps[static_cast<std::size_t>(_move.powerUp)];
    // Rounds up and adds a small margin, so the tile is not tapped before the delay is over. With
    // a delay of 0.2 s and frames of 0.1 s, 0.25 / 0.1 rounds up to 3: steps 2 to 4 wait, step 5
    // presses the tile and step 6 releases it.
    const int waitFrames =
        static_cast<int>(std::ceil((PowerUp::SelectionDelayInSeconds + 0.05f) / _options.frameSeconds));
    if (_fingerStep == 0) {
        _pointer.PressOnScreen(engine::RectTransform::LocalPointToScreenPoint(powerUp.transform(), {}));
    } else if (_fingerStep == 1) {
        _pointer.Release();
    } else if (_fingerStep < 2 + waitFrames) {
        // Step 2 is not judged, which gives the selection one more frame to show after the
        // button's release. The message adds 1 because this move is counted only when the tile is
        // released.
        if (_fingerStep > 2 && !powerUp.IsSelected()) {
            Fail(Format("move {0}: the {1} was pressed but not selected", _result.movesMade + 1,
                        Constants::ToString(powerUp.GetPowerUpType())));
            return;
        }
    } else if (_fingerStep == 2 + waitFrames) {
        _pointer.Press(WorldOf(_moveCells.front()));
    } else {
        _pointer.Release();
        ++_result.movesMade;
        ++_result.powerUpsUsed;
        _framesSinceProgress = 0;
        _settleFrames = 0;
        _phase = Phase::Settling;
    }
    ++_fingerStep;
}

// A use must cost no move, be announced once and take one unit of stock, or none if it was free: a
// stock of 3 before and 2 after is right for a paid use and wrong for a free one. The power-up
// must also have let go of its selection and of the touch.
bool BotPlayer::CheckSettledPowerUp() {
    const PowerUp& powerUp = *_powerUps[static_cast<std::size_t>(_move.powerUp)];
    const int charged = _movesCharged - _chargedBeforeMove;
    const int announced = _powerUpAnnouncements - _announcementsBeforeMove;
    const int spent = _stockBeforeMove - powerUp.Stock();
    if (charged != 0 || announced != 1 || spent != (_freeUse ? 0 : 1) || powerUp.IsSelected() ||
        powerUp.HoldsTouch()) {
        Fail(Format("move {0} ({1} on {2},{3}) was charged {4} moves and {5} of its stock, announced {6} "
                    "times{7}",
                    _result.movesMade, Constants::ToString(powerUp.GetPowerUpType()), _moveCells.front().x,
                    _moveCells.front().y, charged, spent, announced,
                    powerUp.IsSelected() || powerUp.HoldsTouch() ? ", and is still held" : ""));
        return false;
    }
    return true;
}

// For a link of three cells, steps 0 and 1 look at all three, step 2 at the last two, and the
// release at step 3 at the last one.
bool BotPlayer::CellAheadIsLocked() const {
    const TileMatrix& grid = *_board.TileMatrix();
    // From the cell the finger was sent to last frame: the lock may have come in that frame.
    for (auto next = static_cast<std::size_t>(std::max(_fingerStep - 1, 0)); next < _moveCells.size();
         ++next)
        if (const Tile* tile = grid.TryGet(_moveCells[next].x, _moveCells[next].y);
            tile && tile->IsLocked())
            return true;
    return false;
}

void BotPlayer::AfterFrame() {
    // An event handler may have finished the play during the engine's frame; its outcome must not
    // be judged again.
    if (_phase == Phase::Over)
        return;
    ++_framesSinceProgress;
    // The least number of frames matters because a board can still look at rest right after the
    // lift, before the move has begun to act. A won level passes without stillness or open touch,
    // since touch may not open again after it.
    if (_phase == Phase::Settling && ++_settleFrames >= SettleFrames &&
        ((BoardIsStill() && TouchIsOpen()) || _ended)) {
        if (!CheckSettledMove())
            return;
        if (onMoveSettled)
            onMoveSettled(_result.movesMade);
        _phase = _ended ? Phase::Ending : Phase::Choosing;
    }
    // The win can also be announced after the last move has settled and the phase has gone back to
    // Choosing; no further move may be chosen then.
    if (_ended && _phase == Phase::Choosing)
        _phase = Phase::Ending;
    // With frames of 0.5 s and a limit of 30 s, the play fails at the 60th frame without progress.
    // The reasons below are tried in order, so each message may take for granted that the earlier
    // conditions do not apply.
    if (static_cast<float>(_framesSinceProgress) * _options.frameSeconds < _options.stuckAfterSeconds)
        return;
    if (!BoardIsStill())
        Fail(Format("the board never turned still after move {0}: {1}", _result.movesMade,
                    DescribeBusyBoard()));
    else if (_ended)
        Fail("the level ended but its result never came");
    else if (!TouchIsOpen())
        Fail(Format("after move {0} the board is still but touch stays shut and the level does "
                    "not end", _result.movesMade));
    else
        Fail(Format("after move {0} the still board offers no move and the level does not end",
                    _result.movesMade));
}

// Judges the move just settled and returns false once it has failed the play. The snapshots for
// the next move are renewed only after the charge, link and task checks have passed.
bool BotPlayer::CheckSettledMove() {
    const LevelManagerComponent& level = *_board.LevelManager();
    if (_move.kind == BotMoveKind::PowerUp && !CheckSettledPowerUp())
        return false;
    // A move is charged once, and a move made with the gate open always: a link exactly as
    // drawn. With the gate shut under the finger the touch may have dropped it, or played what
    // was drawn after the gate opened again.
    const int charged = _movesCharged - _chargedBeforeMove;
    const bool cut = _moveCutShort;
    // More than one charge is wrong in any case, and none is accepted only if the move was cut
    // short. For a link the event and the charge must also agree: a cut link with neither passes,
    // but one that was played without a charge fails.
    if (_move.kind != BotMoveKind::PowerUp && (charged > 1 || (!cut && charged != 1) ||
        (_move.kind == BotMoveKind::Link && _linkSeen != (charged == 1)))) {
        Fail(Format("move {0} ({1}) was charged {2} moves{3}", _result.movesMade,
                    Describe(_move.kind), charged,
                    _move.kind == BotMoveKind::Link && !_linkSeen ? " and played no link" : ""));
        return false;
    }
    // Compares cells and their order, so the same cells played in another order fail too.
    if (_move.kind == BotMoveKind::Link && !cut && _linkPlayed != _moveCells) {
        std::string planned;
        for (const Vector2Int cell : _moveCells)
            planned += Format(" {0},{1}", cell.x, cell.y);
        std::string played;
        for (const Vector2Int cell : _linkPlayed)
            played += Format(" {0},{1}", cell.x, cell.y);
        Fail(Format("move {0}: the link drawn through{1} played{2}", _result.movesMade, planned,
                    played));
        return false;
    }
    // A start of 20 moves with 3 charged must read 17. This is left out once the level is won,
    // because moves spent by the level's end are not counted in _movesCharged.
    if (!_ended && level.MoveCount() != _startMoves - _movesCharged) {
        Fail(Format("move {0}: the level counts {1} moves left, {2} less the {3} charged is {4}",
                    _result.movesMade, level.MoveCount(), _startMoves, _movesCharged,
                    _startMoves - _movesCharged));
        return false;
    }
    const auto& tasks = level.GetCurrentLevelTask();
    // A task may shrink or stay, but grow only by what was added to it: one that read 5 and had 2
    // added may read up to 7. A met task has to be gone from the list, so a reading of 0 fails, as
    // does a kind that was not there before.
    for (const auto& [kind, left] : tasks) {
        const auto before = std::find_if(_tasksBefore.begin(), _tasksBefore.end(),
                                         [&](const auto& task) { return task.first == kind; });
        if (before == _tasksBefore.end() || left > before->second || left <= 0) {
            Fail(Format("move {0}: the task {1} reads {2}; it read {3}", _result.movesMade,
                        Constants::ToString(kind), left,
                        before == _tasksBefore.end() ? std::string("nothing (it was met)")
                                                     : std::to_string(before->second) +
                                                           " with what was added to it"));
            return false;
        }
    }
    // From here on TaskItemCreatedEventHandler adds to this new baseline, on behalf of the next
    // move.
    _tasksBefore.clear();
    for (const auto& task : tasks)
        _tasksBefore.emplace_back(task);
    // After a win the figures from the level's end event stand and are not overwritten.
    if (!_ended) {
        _result.movesLeft = level.MoveCount();
        _result.tasksLeft = SumOf(tasks);
    }
    // A won level can get here while the board is still moving, and the check is meant for a
    // resting board.
    if (_invariants && BoardIsStill()) {
        // Blockers that stay put may leave tiles below them that nothing can fall into.
        if (std::string fault = _invariants->Check(_board, true); !fault.empty()) {
            Fail(Format("after move {0}: {1}", _result.movesMade, fault));
            return false;
        }
    }
    return true;
}

// The phase is Over on return, so callers leave at once instead of going on with the move.
void BotPlayer::Fail(std::string failure) {
    _result.failure = std::move(failure);
    Finish(BotPlayOutcome::Failed);
}

void BotPlayer::Finish(BotPlayOutcome outcome) {
    _result.outcome = outcome;
    _phase = Phase::Over;
    // A play can end in the middle of a gesture, and the pointer should not stay held down
    // afterwards.
    if (_pointer.IsDown())
        _pointer.Release();
}

// Keeps only the latest link. A missing path, or a tile that no longer exists, leaves the record
// short, which then shows as a difference from the drawn link.
void BotPlayer::LinkCreatedEventHandler(const LinkCreatedEventArgs& args) {
    _linkSeen = true;
    _linkPlayed.clear();
    if (args.tilePath)
        for (const engine::Ref<Tile>& tile : *args.tilePath)
            if (const Tile* linked = tile.Get())
                _linkPlayed.emplace_back(linked->xIndex, linked->yIndex);
}

void BotPlayer::MoveSpentEventHandler(const MoveSpentEventArgs& args) {
    // Moves spent by the level's end are not the finger's doing and would upset the count of one
    // charge per move.
    if (!args.isLevelEnd)
        ++_movesCharged;
}

// A spreading blocker or a placed item adds to its task: the task may read that much more.
void BotPlayer::TaskItemCreatedEventHandler(const TaskItemCreatedEventArgs& args) {
    const auto task = std::find_if(_tasksBefore.begin(), _tasksBefore.end(),
                                   [&](const auto& entry) { return entry.first == args.itemType; });
    // A task that was already met has left the list and can come back this way, so a missing kind
    // gets a new entry.
    if (task == _tasksBefore.end())
        _tasksBefore.emplace_back(args.itemType, args.taskCount);
    else
        task->second += args.taskCount;
}

void BotPlayer::LevelEndedEventHandler(const LevelEndedEventArgs& args) {
    // Only a successful end sets this. After a lost one it is false, which is what FinishLevel
    // expects when the lost event arrives.
    _ended = args.Success;
    _framesSinceProgress = 0;
    _result.movesLeft = args.MovesLeft;
    _result.tasksLeft = args.TasksLeft ? SumOf(*args.TasksLeft) : 0;
    // A win must leave no task items, except on a bonus level, and a loss must leave no moves. A
    // missing task list counts as 0 items left.
    if (args.Success ? _result.tasksLeft != 0 && !(_board.Level() && _board.Level()->isBonusLevel)
                     : args.MovesLeft != 0)
        Fail(Format("the level ended {0} with {1} moves and {2} task items left",
                    args.Success ? "won" : "lost", args.MovesLeft, _result.tasksLeft));
}

void BotPlayer::LevelWonEventHandler(const LevelWonEventArgs&) { FinishLevel(true); }

void BotPlayer::LevelLostEventHandler(const LevelLostEventArgs&) { FinishLevel(false); }

void BotPlayer::FinishLevel(bool won) {
    // A failure found earlier, for instance when the level's end was announced, keeps its message.
    if (_phase == Phase::Over)
        return;
    const std::string_view result = won ? "won" : "lost";
    if (_invariants && BoardIsStill())
        if (std::string fault = _invariants->Check(_board, true); !fault.empty()) {
            Fail(Format("once the level was {0}: {1}", result, fault));
            return;
        }
    // The result has to match the end announced before it: a win without a successful end fails,
    // and so does a loss after one.
    if (_ended != won) {
        Fail(Format("the level was {0} without ending as {0}", result));
        return;
    }
    // Asked only after a loss, and before Finish closes the play.
    if (const LevelManagerComponent* level = _board.LevelManager(); level && !won)
        _result.taskLeftShort = level->FindTaskLeftShort();
    Finish(won ? BotPlayOutcome::Won : BotPlayOutcome::Lost);
}

}  // namespace glimvale
