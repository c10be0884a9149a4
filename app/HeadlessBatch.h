#pragma once

#include <filesystem>
#include <iosfwd>
#include <optional>

#include "bot/BotPlayer.h"
#include "platform/engine/Screen.h"
#include "platform/services/CloudSettings.h"

namespace glimvale {

struct HeadlessBatchOptions {
    int maxFrames = 600;
    float frameSeconds = 1.0f / 60.0f;
    // The entry of the shipped level library to play; none: the player's next level.
    std::optional<int> levelIndex;
    // Where the game's cloud is; nowhere by default: the run plays signed out.
    services::CloudSettings cloud;
    // The player's data directory to play on; none: a temporary one, removed afterwards.
    std::optional<std::filesystem::path> profileDirectory;
    // Seeds the game's randomness, so one seed and one script replay the same run; none: the
    // seed the script names, else the game is unseeded, as it plays on a device.
    std::optional<int> seed;
    // A replay script (app/PointerScript.h) to play the level with; none: the run ends once
    // the board is still.
    std::optional<std::filesystem::path> script;
    // A bot to play with instead (app/BotBatch.h): the level, or every level, `plays` times.
    std::optional<BotKind> bot;
    int plays = 1;
    // The bot's plays print no board after each move, only each play's line and the summary.
    bool fast = false;
    // Prints the interface's visible, interactable elements whenever they change
    // (engine::WriteInterface), so menus and popups replay and compare like boards.
    bool printInterface = false;
    // The levels' tutorials play (--no-tutorials turns them off).
    bool tutorials = true;
    // The screen's safe-area insets (--safe-area); none: the whole screen is safe.
    std::optional<engine::Screen::Insets> safeAreaInsets{};
    // Development builds (--play-level): a level file to play in the level editor's level
    // scene (app/LevelFile.h) instead of a library entry.
    std::optional<std::filesystem::path> playLevel{};
    // A developer run (--developer): the level scene's developer keys work. Never in a
    // player's run.
    bool developer = false;
    // The program's own runs set it: a fatal signal leaves a crash report in the profile.
    bool catchFatalSignals = false;
};

// The exit statuses of the batch and bot runs beside 0 (a still board without a script, a
// won level, every bot play ended), the table in the README. Of several that apply, the run
// ends with the first of: BatchScriptRefused (bad usage, before anything runs),
// BatchProgressNotSaved, BatchFailed, then the level's result.
enum HeadlessBatchStatus : int {
    // The run failed, or a cloud was set and the progress was not exchanged with it.
    BatchFailed = 1,
    BatchScriptRefused = 2,
    BatchLevelLost = 3,
    BatchStillPlaying = 4,
    // The player's progress could not be written to the profile.
    BatchProgressNotSaved = 5,
};

// Starts the game on the running engine the way the program starts, with the level scene set
// to play the chosen level, and steps fixed frames until the board of the level scene is
// still (its still state, nothing on it at work) or `maxFrames` have passed. Writes what
// happened to `out`: the scenes loaded and unloaded frame by frame, the scenes on screen, the
// level, the board as a grid of item kinds per layer, and the hub events raised from the
// board's creation on, in order, how the start's synchronisation of progress with the cloud
// ended (waiting up to 15 s of real time for it once the board is still), and the player's
// progress at the start and at the end. The
// run uses a temporary profile of its own (preferences, progress, device identity), removed
// afterwards, so it never touches the player's saved data, unless `profileDirectory` names
// one: then it plays on, and saves to, that profile, and a second run continues the same
// player. The consent dialog, which shows on a new profile, is accepted as a player would.
// Errors and exceptions logged during the run are listed too. Returns 0 when the board came
// to rest without an exception, else 1 (also for a level index the library does not hold);
// BatchProgressNotSaved when the progress, saved as the run ends, could not be, and
// BatchFailed too when a cloud was set and the start's synchronisation did not reach it.
//
// With a script the run plays the level: once the board is first still the script's frames
// count from 0 and its pointer steps are fed to the engine's input, the board is printed each
// time it comes to rest after a move, the batch stands in for the win panel (its animations
// end at once), and the run ends with the level's result: 0 won, 3 lost, 4 still playing when
// the frames ran out; 2 for a script that cannot be read, before anything runs. A script's taps
// are printed as they happen. A script with steps left once the level has ended plays on
// (through the popups and the main menu, and into the next level) until its last step or the
// last frame; the status stays the first level's result.
//
// With `printInterface`, after every frame whose interface differs from the frame before's, the
// run prints "frame N: the interface:" and one line per element that could be pressed, its path
// in quotes and what it holds (engine::WriteInterface), or "frame N: nothing on the interface
// can be pressed" once it has emptied.
int RunHeadlessBatch(const HeadlessBatchOptions& options, std::ostream& out);

}  // namespace glimvale
