#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/di/Injectable.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/Object.h"
#include "platform/localisation/Localization.h"
#include "progress/records/LifeManager.h"
#include "progress/records/Progress.h"

namespace di {
class Container;
}
namespace engine {
class LocalizedString;
}

namespace glimvale {

class Board;
struct EventArgsBase;
struct LevelEndedEventArgs;
struct MoveCountChangedEventArgs;
struct PowerUpEventArgs;
struct TickedForASecondEventArgs;

// The themes' task costs in progression order, as the theme library lists them.
class IThemeTaskCosts {
public:
    virtual ~IThemeTaskCosts() = default;
    virtual int ThemeCount() const = 0;
    virtual std::span<const int> TaskCosts(int themeIndex) const = 0;
};

// How many of a theme's remaining tasks, from position `done` on and in list order, the
// stardust pays for: a task that costs more than is left is skipped and the next tried.
int CountAffordableThemeTasks(std::span<const int> costs, int done, int starDust);

// The named values the localised text on its object shows (the player level as the level
// played next, lives with the unlimited-lives icon, prices, theme progress ...), and the
// trigger that formats it again when one may have changed. Listens only while enabled; an
// object named "TimerText" also refreshes on every second's tick.
class LocalizationComponent final : public di::Injectable<LocalizationComponent>, public engine::IStringArguments {
public:
    static constexpr std::string_view Icon = "<sprite=";
    static constexpr std::string_view TimerTextName = "TimerText";
    static constexpr int UnlimitedLivesIcon = 10;

    void InstallDependencies(Progress* progress, LifeManager* lifeManager, const IThemeTaskCosts* themes,
                             di::Container& container);
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void RefreshString();

    bool Argument(std::string_view name, engine::StringArgument& value) const override;

    int NewPrizeCount = 0;
    int MoveCount = 0;

    // The named values, each read when the text is formatted.
    int PlayerLevel() const;
    std::string PlayerLife() const;
    std::string LifeCountdownText() const;
    std::string LifeCountdown() const;
    bool IsLifeFull() const;
    int ThemeTask() const;
    int BuyExtraMoveCount() const;
    int CurrentThemeProgressAmount() const;
    int CurrentThemeTargetAmount() const;

private:
    void LevelEndedEventHandler(const LevelEndedEventArgs& args);
    void MoveCountChangedEventHandler(const MoveCountChangedEventArgs& args);
    void PowerUpUsedEventHandler(const PowerUpEventArgs& args);
    // Its hub handlers, listed once for subscribing and unsubscribing.
    static auto HubHandlers();
    void ProgressDataChangedEventHandler(const EventArgsBase& args);
    void TickedForASecondEventHandler(const TickedForASecondEventArgs& args);
    // The current theme's task costs, none past the last theme.
    std::span<const int> CurrentThemeCosts() const;

    Progress* _progress = nullptr;
    LifeManager* _lifeManager = nullptr;
    const IThemeTaskCosts* _themes = nullptr;
    di::Container* _container = nullptr;
    engine::Ref<Board> _board;
    engine::Ref<engine::LocalizedString> _localizedString;
    bool _subscribed = false;
    // What OnEnable subscribed to, so a rename before OnDisable leaves no handler behind.
    bool _subscribedToTick = false;
};

// Formats the localised text on its object once the string tables have started.
class LocalizedStringRefreshComponent final : public engine::MonoBehaviour {
public:
    void Awake() override;
    void Start() override;

private:
    engine::Routine RefreshWhenReady();
    engine::Ref<engine::LocalizedString> _localizeStringEvent;
};

}  // namespace glimvale
