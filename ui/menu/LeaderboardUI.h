#pragma once

#include <vector>

#include "platform/async/Task.h"
#include "platform/di/Injectable.h"
#include "platform/engine/Object.h"
#include "platform/services/Telemetry.h"
#include "progress/auth/IAuthenticationManager.h"
#include "progress/records/CloudRecords.h"
#include "progress/records/Progress.h"

namespace engine {
class Text;
class Transform;
}  // namespace engine

namespace glimvale {

class MainMenuUIManager;

// One row of the leaderboard: position, picture, name and level.
class LeaderboardRow final : public engine::MonoBehaviour {
public:
    // Template values; the picture stays as the template has it.
    engine::Ref<engine::Text> PositionText;
    engine::Ref<engine::GameObject> ProfileImage;
    engine::Ref<engine::Text> UsernameText;
    engine::Ref<engine::Text> LevelText;

    void RemapReferences(const engine::ObjectRemap& remap) override;
};

// The leaderboard section: the ten players with the highest level, one row each, built once
// when the section starts. Other players' names are shown as plain text, never as markup, cut
// as the game cuts the player's own. When the player's own row shows a position other than
// the one stored with its entry, the entry is written with the position shown and
// LeaderboardUpdated raised; a stored position equal to the shown one writes nothing. A failed
// fetch or write ends the building silently; rows built so far stay. The rows go with the
// section.
class LeaderboardUI final : public di::Injectable<LeaderboardUI> {
public:
    // Template values.
    engine::Ref<engine::Transform> content;
    engine::Ref<MainMenuUIManager> _mainMenuUIManager;
    engine::Ref<LeaderboardRow> rowTemplate;

    void InstallDependencies(IAuthenticationManager* authenticationManager, Progress* progress,
                             services::IAnalytics* analytics);
    void Start() override;
    void OnEnable() override;
    void OnDestroy() override;
    void RemapReferences(const engine::ObjectRemap& remap) override;

    // Builds a row per entry, in order, and checks the player's own position after each.
    async::Task<void> UpdateContent(std::vector<LeaderboardData> leaderboardEntries);
    async::Task<void> CheckLeaderboardPositionChange(LeaderboardData& entry, int leaderboardPosition);

    bool IsBuilt() const { return _built; }

private:
    async::Task<void> StartAsync();

    IAuthenticationManager* _authenticationManager = nullptr;
    Progress* _progress = nullptr;
    services::IAnalytics* _analytics = nullptr;
    bool _built = false;
};

// The leaderboard page in `section`: the rows' column and their template, the screen reading
// its entries through `menu`.
LeaderboardUI& BuildLeaderboardSection(di::Container& container, engine::GameObject& section,
                                       MainMenuUIManager& menu);

}  // namespace glimvale
