#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bot/BotMoves.h"
#include "core/constants/Constants.h"
#include "level/input/PointerDriver.h"
#include "platform/engine/Math.h"

namespace engine {
class Engine;
}

namespace glimvale {

class Board;
class BoardInvariants;
class PowerUp;
struct PowerUpEventArgs;
struct LevelEndedEventArgs;
struct LevelLostEventArgs;
struct LevelWonEventArgs;
struct LinkCreatedEventArgs;
struct MoveSpentEventArgs;
struct TaskItemCreatedEventArgs;

// How a bot picks among the moves the board allows: `Random` uniformly; `Greedy` the move that
// takes most from the open tasks, then the longest, then at random among equals.
enum class BotKind { Random, Greedy };
std::string_view ToString(BotKind kind);
// "random" or "greedy"; none for anything else.
std::optional<BotKind> ParseBotKind(std::string_view text);

enum class BotPlayOutcome { Playing, Won, Lost, MoveLimitReached, Failed };
std::string_view ToString(BotPlayOutcome outcome);

struct BotPlayOptions {
    BotKind kind = BotKind::Random;
    // Seeds the bot's own choices; the game's randomness is seeded apart.
    std::uint32_t seed = 0;
    float frameSeconds = 1.0f / 60.0f;
    // The play stops once the bot has made this many moves and the board is still; 0: none.
    int moveLimit = 0;
    // The longest the game may go, in game seconds, without the bot starting a move or the
    // level ending, before the play fails as stuck. The closing run of a won level stays well
    // inside it.
    float stuckAfterSeconds = 120.0f;
    // While a power-up move is offered (UsePowerUps), the bot takes one of those.
    bool preferPowerUps = false;
};

struct BotPlayResult {
    BotPlayOutcome outcome = BotPlayOutcome::Playing;
    int movesMade = 0;  // moves the bot made
    int frames = 0;     // frames the play has stepped
    // At the level's end as the level reported it (the moves left before the closing run),
    // else as the level manager counts them now.
    int movesLeft = 0;
    int tasksLeft = 0;  // items the open tasks still ask for
    int powerUpsUsed = 0;  // power-up moves made, each charged once
    // A lost level's open task that could no longer be met for want of its items
    // (LevelManagerComponent::FindTaskLeftShort); None otherwise.
    Constants::ItemType taskLeftShort = Constants::ItemType::None;
    std::string failure;  // what went wrong, for a failed play
};

// A bot playing a level on a board at rest, only through the engine's pointer, as a finger
// would: it presses the first piece of a link and drags one cell a frame along it before it
// lifts, taps a tool by a press and a release on it, swipes one by dragging it into the next
// cell. Every frame is one engine step of the fixed frame time, so falls, flights,
// detonations and the level's end (the win panel's animations, then the closing run) all run
// as they do in play.
//
// After every move, once the board is still with touch open (or the level has ended), it
// checks what it saw against the level: the move was charged once (a link: exactly the link it
// drew) unless the touch gate shut under the finger, the moves left are the start's less the
// moves charged, no task grows by more than the items announced for it (TaskItemCreated), and,
// given BoardInvariants, the board at rest is in order. A tutorial step that takes no move is
// skipped by a tap on its skip button. The first fault ends the play as failed, as does a board that stays busy, a still board that offers no move
// and does not end, or touch left shut, for `stuckAfterSeconds`.
//
// Made once the level's board is still; lives no longer than the board. Main thread only.
class BotPlayer {
public:
    static constexpr int SettleFrames = 3;  // a lifted finger is seen, then the board is busy

    BotPlayer(Board& board, engine::Engine& engine, BotPlayOptions options,
              const BoardInvariants* invariants = nullptr);
    ~BotPlayer();
    BotPlayer(const BotPlayer&) = delete;
    BotPlayer& operator=(const BotPlayer&) = delete;

    // One frame: the finger's part in it, the engine's step, then what the frame brought.
    // False once the play is over.
    bool Step();
    // Steps until the play is over.
    const BotPlayResult& Play();

    const BotPlayResult& Result() const { return _result; }
    // The level interface's power-ups the bot may press, each use aimed at a tile as a finger
    // does: a press and release on the button, then a tap on the tile once it is selected.
    // After such a move no level move may be charged, the stock must be one less (none for a
    // free use), the use announced once, and the power-up released. They live as long as the
    // bot.
    void UsePowerUps(std::vector<PowerUp*> powerUps);

    // Called each time the board has come to rest after a move, with the moves made so far.
    std::function<void(int movesMade)> onMoveSettled;
    // Called right before and right after each engine frame: a caller timing the game's
    // frames leaves out the bot's own choosing and checking.
    std::function<void()> onFrameBegin;
    std::function<void()> onFrameEnd;

private:
    enum class Phase { Choosing, Fingering, Settling, Ending, Over };

    void Choose();
    // A tutorial step that waits for no move (a pop-up, a pointer at the HUD) is skipped by a
    // tap on its skip button, as a player would; true while the bot is at it.
    bool SkipTutorialStep();
    void Finger();
    void AfterFrame();
    // The checks of a move that has settled; false after a fault.
    bool CheckSettledMove();
    bool BoardIsStill() const;
    bool TouchIsOpen() const;
    bool CellAheadIsLocked() const;
    std::string DescribeBusyBoard() const;
    void Fail(std::string failure);
    // The level's result has come: the board must be in order and the result the one ended.
    void FinishLevel(bool won);
    void Finish(BotPlayOutcome outcome);
    engine::Vector2 WorldOf(engine::Vector2Int cell) const;

    // Its hub handlers, listed once for subscribing and unsubscribing.
    static auto HubHandlers();
    void LinkCreatedEventHandler(const LinkCreatedEventArgs& args);
    void MoveSpentEventHandler(const MoveSpentEventArgs& args);
    void LevelEndedEventHandler(const LevelEndedEventArgs& args);
    void LevelWonEventHandler(const LevelWonEventArgs& args);
    void LevelLostEventHandler(const LevelLostEventArgs& args);
    void TaskItemCreatedEventHandler(const TaskItemCreatedEventArgs& args);
    void PowerUpUsedEventHandler(const PowerUpEventArgs& args);
    void FingerPowerUp();
    bool CheckSettledPowerUp();

    Board& _board;
    engine::Engine& _engine;
    BotPlayOptions _options;
    const BoardInvariants* _invariants;
    PointerDriver _pointer{PointerDevice::Touch};
    BotMoveFinder _finder;
    std::mt19937 _random;
    BotPlayResult _result;
    Phase _phase = Phase::Choosing;

    // The move being made: its kind, cells, and the finger's next step through them.
    BotMove _move;
    std::vector<engine::Vector2Int> _moveCells;
    int _fingerStep = 0;
    // The board took the move from under the finger: the touch gate shut while it was down, or
    // a cell it had still to reach was locked (a thrown magic ball lands there).
    bool _moveCutShort = false;
    int _chargedBeforeMove = 0;
    int _framesSinceProgress = 0;
    int _settleFrames = 0;
    bool _skipPressed = false;

    // What the bot saw of the level.
    int _startMoves = 0;
    int _movesCharged = 0;  // MoveSpent raised outside the closing run
    std::vector<engine::Vector2Int> _linkPlayed;
    bool _linkSeen = false;
    std::vector<std::pair<Constants::ItemType, int>> _tasksBefore;
    std::optional<bool> _ended;  // LevelEnded's verdict

    std::vector<PowerUp*> _powerUps;
    int _powerUpAnnouncements = 0;  // PowerUpCreated raised
    int _announcementsBeforeMove = 0;
    int _stockBeforeMove = 0;
    bool _freeUse = false;
};

}  // namespace glimvale
