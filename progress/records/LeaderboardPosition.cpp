/*
 * Each user has one integer preference, stored under the prefix followed by the user identifier,
 * so a user with nothing stored reads as 0.
 */
#include "progress/records/LeaderboardPosition.h"

#include "platform/engine/PlayerPrefs.h"

namespace glimvale {

namespace {

std::string Key(std::string_view userId) {
    return std::string(LeaderboardPosition::KeyPrefix) + std::string(userId);
}

}  // namespace

int LeaderboardPosition::Stored(std::string_view userId) {
    return engine::PlayerPrefs::GetInt(Key(userId), 0);
}

void LeaderboardPosition::Store(std::string_view userId, int position) {
    engine::PlayerPrefs::SetInt(Key(userId), position);
}

}  // namespace glimvale
