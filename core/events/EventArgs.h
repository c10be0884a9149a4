#pragma once

// The argument records of the event hub's typed events. A record is plain data filled by
// its raise operation; every handler of one raise receives the same record and never
// changes it. A record does not own the game objects it names. Collections are shared with
// their owner and stay live: the link's tiles and the level manager's task dictionary go
// on changing after the raise, so a handler that needs them later copies them.
//
// The record lives as long as its raise. A handler that starts a routine hands the routine
// its own copy: a routine takes a record by value, and one that takes it by reference does
// not compile (see the end of this file), since it would read the record frames later.

#include <coroutine>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "core/constants/Constants.h"
#include "core/events/GameTypes.h"
#include "core/extensions/DateTime.h"
#include "core/extensions/Timestamp.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Object.h"

namespace glimvale {

using TileList = std::vector<engine::Ref<Tile>>;
// A task's item kind and the count still to collect.
using TaskDictionary = std::map<Constants::ItemType, int>;
// For each booster tool kind, whether it was selected for the level.
using BoosterDictionary = std::map<Constants::ItemType, bool>;
using ItemTypeList = std::vector<Constants::ItemType>;

// The record of every plain event, and the base of every other record.
struct EventArgsBase {
    using EventRecordTag = void;
    // What every handler of a plain event receives.
    static const EventArgsBase Empty;
};
inline const EventArgsBase EventArgsBase::Empty{};

// Board, touch and link.

struct TileLockReleasedEventArgs : EventArgsBase {
    engine::Ref<::glimvale::Tile> Tile;
};
struct ReservedAsTargetEventArgs : EventArgsBase {
    int xIndex{};
    int yIndex{};
};
struct FreedAsTargetEventArgs : EventArgsBase {
    int xIndex{};
    int yIndex{};
};
struct TileTouchedEventArgs : EventArgsBase {
    int XIndex{};
    int YIndex{};
};
struct AddedTileToLinkEventArgs : EventArgsBase {
    int linkLength{};
    engine::Ref<Tile> tile;
    engine::Ref<Tile> penultimateTile;  // null when the link has one tile
    std::shared_ptr<const TileList> allTiles;
};
struct RemovedTileFromLinkEventArgs : EventArgsBase {
    int linkLength{};
    engine::Ref<Tile> tile;
    engine::Ref<Tile> newLastTile;
    std::shared_ptr<const TileList> allTiles;
};
struct LinkCreatedEventArgs : EventArgsBase {
    std::shared_ptr<const TileList> tilePath;
    Constants::ItemColor linkColor{};
};
struct LinkReleasedEventArgs : EventArgsBase {
    std::shared_ptr<const TileList> tilePath;
    Constants::ItemColor linkColor{};
};
struct LinkCollapseFinishedEventArgs : EventArgsBase {
    int StartX{};
    int StartY{};
    int EndX{};
    int EndY{};
    int LinkLength{};
    Constants::ItemColor LinkColor{};
};

// Items and blockers.

struct ItemEventArgs : EventArgsBase {
    engine::Ref<Item> item;
};
struct ItemCreatedEventArgs : ItemEventArgs {};
struct ItemEnteredBoardEventArgs : ItemEventArgs {};
struct ItemRemovedFromBoardEventArgs : ItemEventArgs {};
struct ItemDestroyedEventArgs : ItemEventArgs {};
struct ItemBrokenEventArgs : ItemEventArgs {};
struct ItemTookDamageEventArgs : ItemEventArgs {};
struct ItemTappedEventArgs : ItemEventArgs {};
struct ItemStartedMovingEventArgs : ItemEventArgs {};
struct ItemArrivedDestinationEventArgs : ItemEventArgs {};
struct ItemEndedFlyingToTaskEventArgs : ItemEventArgs {};
struct ItemEndedFlyingToBoardEventArgs : ItemEventArgs {};
struct SpreadingBlockerSpreadEventArgs : ItemEventArgs {};
struct TaskItemGeneratedEventArgs : ItemEventArgs {};

struct CreateItemEventArgs : EventArgsBase {
    Constants::ItemType ItemType{};
    int XIndex{};
    int YIndex{};
    bool CreatedByUser = true;
    engine::Ref<engine::Transform> ParentTransform;  // null for the default parent
    int Offset{};
};
struct ItemAttachedToTileEventArgs : EventArgsBase {
    engine::Ref<Item> item;
    engine::Ref<Tile> tile;
};
struct ItemStartedFlyingToTaskEventArgs : EventArgsBase {
    Constants::ItemType itemType{};
};
struct ItemStartedFlyingEventArgs : EventArgsBase {
    int xIndex{};
    int yIndex{};
};
struct ItemEndedFlyingEventArgs : EventArgsBase {
    int xIndex{};
    int yIndex{};
};
struct ContainerShrinkEventArgs : EventArgsBase {
    int xIndex{};
    int yIndex{};
    engine::Ref<Item> item;
};
struct PieceStartedFlyingToCurtainEventArgs : EventArgsBase {
    engine::Ref<::glimvale::Piece> Piece;
    engine::Ref<::glimvale::CurtainBlocker> CurtainBlocker;
};

// Tools, power-ups and boosters.

struct ToolStartedDetonatingEventArgs : EventArgsBase {
    engine::Ref<Tool> tool;
};
struct MagicBallFillEligibleToolStartedDetonatingEventArgs : EventArgsBase {
    engine::Ref<Tool> tool;
};
struct ToolDetonationFinishedEventArgs : EventArgsBase {
    engine::Ref<::glimvale::Tool> Tool;
};
struct CreateBlastEventArgs : EventArgsBase {
    float Radius{};  // in tiles
    engine::Ref<::glimvale::Tool> Tool;
    Orvek::Extensions::TimeSpan delayBeforeReleasingTiles{};
};
struct ComboCreatedEventArgs : EventArgsBase {
    engine::Ref<Tool> tool1;  // the swiped tool
    engine::Ref<Tool> tool2;  // the tool it was swiped onto
    int xIndex{};
    int yIndex{};
};
struct SpinnerActivationCompleteEventArgs : EventArgsBase {
    engine::Ref<Spinner> spinner;
};
struct MegaSpinnerActivationCompletedEventArgs : EventArgsBase {
    engine::Ref<::glimvale::MegaSpinner> MegaSpinner;
    bool IsFirstActivation{};
};
struct MagicBallJrStartedFlyingEventArgs : EventArgsBase {
    engine::Ref<::glimvale::MagicBallJr> MagicBallJr;
};
struct MagicBallJrTargetChangedEventArgs : EventArgsBase {
    engine::Ref<::glimvale::MagicBallJr> MagicBallJr;
};
struct PowerUpEventArgs : EventArgsBase {
    engine::Ref<PowerUp> powerUp;
    int xIndex{};
    int yIndex{};
};
struct BoostersUsedEventArgs : EventArgsBase {
    std::shared_ptr<const BoosterDictionary> boosterDict;
};
struct BoosterToggleEventArgs : EventArgsBase {
    Constants::ItemType ItemType{};
    bool IsOn{};
};
struct BoosterBoughtEventArgs : EventArgsBase {
    Constants::ItemType ItemType{};
    int Cost{};
};

// Level, tasks, moves and the gift chest.

struct LevelStartedEventArgs : EventArgsBase {
    std::string LevelID;
    int MoveCount{};
    std::shared_ptr<const TaskDictionary> LevelTasks;
    int PlayerLife{};
    int PlayerGold{};
    int PlayerStardust{};
    int Width{};
    int Height{};
    bool IsBonus{};
};
struct LevelTasksSetEventArgs : EventArgsBase {
    std::shared_ptr<const TaskDictionary> TasksDict;
    bool IsReward{};
};
struct LevelGoldRewardAmountChangedEventArgs : EventArgsBase {
    int NewGoldRewardAmount{};
};
struct MoveCountChangedEventArgs : EventArgsBase {
    int newMoveCount{};
};
struct MoveSpentEventArgs : EventArgsBase {
    bool isLevelEnd{};  // spent by the closing run
};
struct TaskItemCreatedEventArgs : EventArgsBase {
    Constants::ItemType itemType{};
    int taskCount{};
};
struct TaskCountReachedEventArgs : EventArgsBase {
    Constants::ItemType itemType{};
};
struct TaskCompletedEventArgs : EventArgsBase {
    Constants::ItemType itemType{};
};
struct TaskFlyActionCompletedEventArgs : EventArgsBase {
    Constants::ItemType ItemType{};
};
struct LevelEndGameEventArgs : EventArgsBase {
    bool Success{};
};
struct LevelEndedEventArgs : EventArgsBase {
    std::string LevelID;
    bool Success{};
    std::shared_ptr<const TaskDictionary> TasksLeft;
    int PlayerLife{};
    int PlayerGold{};
    int PlayerStardust{};
    int MovesLeft{};
    int PrizeCount{};
    int WonGoldAmount{};
};
struct LevelWonEventArgs : EventArgsBase {
    int WonGoldAmount{};
};
struct LevelLostEventArgs : EventArgsBase {
    int RetryTimes{};
};
struct ReturnedToLevelEventArgs : EventArgsBase {
    std::string levelID;
    int returnCount{};
};
struct DovrasGiftItemCreatedEventArgs : EventArgsBase {
    int ItemIndex{};
};
struct GiftActivatedArgs : EventArgsBase {
    std::shared_ptr<const ItemTypeList> toolList;
};
struct BonusClaimedEventArgs : EventArgsBase {
    int count{};
    std::string name;
};

// Economy, progress, preferences and services.

struct GoldChangedEventArgs : EventArgsBase {
    int CurrentGold{};
    int AmountOfChange{};  // new minus old
};
struct StardustChangedEventArgs : EventArgsBase {
    int CurrentStardust{};
    int AmountOfChange{};
};
struct LifeChangedEventArgs : EventArgsBase {
    int CurrentLife{};
    int AmountOfChange{};  // as requested, even when a gain was capped
    bool IsLifeEmpty{};
    bool IsLifeFull{};
    bool ChangedByLevel{};
};
struct SpentVirtualCurrencyEventArgs : EventArgsBase {
    int currencyAmount{};
};
struct GoldAndStardustEarnedEventArgs : EventArgsBase {
    int PreviousGold{};
};
struct NotEnoughStarDustEventArgs : EventArgsBase {
    std::string themeID;
    int animationIndex{};
    std::string taskName;
    int cost{};
};
struct UserLoginStatusChangedEventArgs : EventArgsBase {
    std::shared_ptr<const CloudUser> newUser;
    std::shared_ptr<const CloudUser> oldUser;
};
struct FirebaseAccessibilityChangedEventArgs : EventArgsBase {
    bool firebaseIsAccessible{};
};
struct TickedForASecondEventArgs : EventArgsBase {
    Orvek::Extensions::Timestamp currentTime;
};
struct ApplicationFocusChangedEventArgs : EventArgsBase {
    bool hasFocus{};
    bool isFirstStart{};
};
struct AudioPlaybackFinishedEventArgs : EventArgsBase {
    GameAudioType AudioType{};
    Constants::ItemType ItemType{};
};
struct InAppPurchaseCompletedEventArgs : EventArgsBase {
    const IAPProductBundle* ProductBundle = nullptr;
    std::shared_ptr<const Purchase> PurchaseEvent;
};
struct InAppPurchaseFailedEventArgs : EventArgsBase {
    PurchaseFailureReason Reason{};
};
struct LeaderboardUpdateEventArgs : EventArgsBase {
    int NewLeaderboardPosition{};
};
struct BoardValuePointDecreasedEventArgs : EventArgsBase {
    int NewValuePoint{};
    int DecreaseAmount{};
};

// Menus, themes, rewards and live operations.

struct ButtonClickEventArgs : EventArgsBase {
    Constants::ButtonClick ButtonClick{};
    bool FakeClick{};  // pressed by code, not by the player
};
struct MainMenuSectionSwitchedEventArgs : EventArgsBase {
    engine::Ref<engine::GameObject> MainMenuSection;
};
struct ThemeInteractionStartedEventArgs : EventArgsBase {
    const ThemeFormat* ActiveTheme = nullptr;
    const ThemeTask* ThemeTaskList = nullptr;  // the one task the interaction belongs to
    engine::Ref<::glimvale::ThemeInteraction> ThemeInteraction;  // null when the theme plays it
    bool InteractionMadeByButtonClick{};
};
struct ThemeInteractionCompletedEventArgs : EventArgsBase {
    const ThemeFormat* ActiveTheme = nullptr;
    const ::glimvale::ThemeTask* ThemeTask = nullptr;
    engine::Ref<::glimvale::ThemeInteraction> ThemeInteraction;
    bool InteractionMadeByButtonClick{};
};
struct ActiveThemeCompletedEventArgs : EventArgsBase {
    const ::glimvale::ThemeFormat* ThemeFormat = nullptr;
};
struct StartFlyObjectAnimationEventArgs : EventArgsBase {
    ::glimvale::GameAudioType GameAudioType{};  // 0 for silence
};
struct EndedFlyObjectAnimationEventArgs : EventArgsBase {
    ::glimvale::GameAudioType GameAudioType{};
};
struct DovrasGiftProgressBarEventArgs : EventArgsBase {
    int CurrentValue{};
    int MaxValue{};
};
struct DovrasOpenChestEventArgs : EventArgsBase {
    int ChestIndex{};
};
struct EventItemJumpEventArgs : EventArgsBase {
    Constants::ItemType ItemType{};
};

}  // namespace glimvale

namespace glimvale {
// A parameter through which a routine would reach a record that dies with its raise. The
// record is known by its base's tag, which needs no complete type: a lambda routine's own
// closure, still incomplete while its body is compiled, is one of the parameters looked at.
template <class T>
concept EventRecordReference =
    std::is_reference_v<T> && requires { typename std::remove_cvref_t<T>::EventRecordTag; };
}  // namespace glimvale

// A routine whose parameters name an event record by reference is refused where it is
// written; every other routine is untouched.
template <class... Parameters>
requires(glimvale::EventRecordReference<Parameters> ||
         ...) struct std::coroutine_traits<engine::Routine, Parameters...> {
    static_assert(!(glimvale::EventRecordReference<Parameters> || ...),
                  "A routine takes an event record by value: the record of a raise is gone "
                  "when the routine reads it frames later");
    using promise_type = engine::Routine::promise_type;
};
