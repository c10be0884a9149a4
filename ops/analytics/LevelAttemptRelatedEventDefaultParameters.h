#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/services/Telemetry.h"

namespace glimvale {

// What every level-related analytics event carries after its own parameters: the session,
// the player and the attempt, in this order.
class LevelAttemptRelatedEventDefaultParameters {
public:
    LevelAttemptRelatedEventDefaultParameters(std::int64_t sessionId, const std::string& playerId,
                                              const std::string& levelId, int attemptCount)
        : Parameters{{
              {"session_id", sessionId},
              {"player_id", playerId},
              {"play_id", levelId + std::to_string(attemptCount) + playerId},
              {"level_id", levelId},
              {"attempt_count", std::int64_t{attemptCount}},
          }} {}

    std::array<services::AnalyticsParameter, 5> Parameters;
};

}  // namespace glimvale
