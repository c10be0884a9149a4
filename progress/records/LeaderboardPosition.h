#pragma once

#include <string>
#include <string_view>

namespace glimvale {

// The position the leaderboard screen last showed a player at, kept in the preferences per
// user identifier: the player's leaderboard entry is written with it, so a screen that finds
// the position it shows already stored writes nothing. 0 until a screen has shown one.
struct LeaderboardPosition {
    static constexpr std::string_view KeyPrefix = "Leaderboard.LastPosition.";

    static int Stored(std::string_view userId);
    // Kept in the preferences; the next write of the entry carries it.
    static void Store(std::string_view userId, int position);
};

}  // namespace glimvale
