#pragma once

#include <iosfwd>

#include "app/HeadlessBatch.h"

namespace glimvale {

// The batch run with a bot (options.bot): plays the chosen level, or every level of the
// shipped library in turn, `plays` times each. Play i (from 0) of a level is seeded with the
// run's seed (1 when none is given) plus i, for the game's randomness and the bot's choices
// alike, so "--bot B --level L --seed S --plays 1" replays it exactly. Each play is the
// program's own start on an engine of its own and a profile of its own: consent, the loading
// scene, the level scene, then the bot's moves through the pointer until the level ends
// (bot/BotPlayer.h). Printed: the board after each move (not with `fast`), a line per play
// (level, seed, moves made, result, frames) and per level a summary (plays, win rate, average
// moves left on a win, average task items left on a loss). A play whose board never turns
// still, that offers no move and does not end, that breaks a check of the bot's, or that logs
// an exception fails, and its line says how to replay it.
//
// Each play ends by saving the player's progress on its profile and, with a cloud set,
// waiting for the start's synchronisation (AwaitStartSync); a play line says when either
// failed. Returns 0 when every play ended as won or lost, BatchProgressNotSaved when a play
// could not save, else BatchFailed when one failed, did not reach the cloud, or the game could
// not start. Runs on no engine: it makes one per play.
int RunBotBatch(const HeadlessBatchOptions& options, std::ostream& out);

}  // namespace glimvale
