/*
 * Builds the process-wide hub that carries notifications between subsystems, generating its
 * members with macros. One macro line yields a public handler list and a raise function; for an
 * event with data, the listed field names become the raise's parameters and are then stored in a
 * fresh record. The raises end in SafeTriggerEvent, which gets a stamp and a count from the list,
 * walks the entries below that count, and then reports the raise as over. The lists are
 * constant-initialized, so they are usable even from another static object's initializer. The
 * helper macros are undefined at the end, so they do not reach including code.
 */
#pragma once

#include <exception>
#include <utility>

#include "core/events/EventArgs.h"
#include "core/events/EventHandlerList.h"
#include "platform/engine/Debug.h"

namespace glimvale {

namespace detail {
// Has no definition, so naming something that is not a pointer to a member fails to compile
// instead of yielding a type.
template <class Member>
struct FieldTypeOf;
// Takes a member pointer's type apart: for a field `int count` in a record the type is `int
// Record::*`, so Field becomes int. Record is deduced as well, which lets a field inherited from a
// base record work, since `&Derived::field` then carries the base class in its type.
template <class Record, class Field>
struct FieldTypeOf<Field Record::*> {
    using type = Field;
};
// The type of a record field, named by its member pointer.
template <auto Member>
using FieldOf = typename FieldTypeOf<decltype(Member)>::type;
}  // namespace detail

// Applies M(Record, field) to each field name, putting S() between the results.
#define GLIMVALE_EVENT_MAP_1(M, S, R, a) M(R, a)
// The preprocessor does not expand a macro again inside its own expansion, so a list cannot be
// walked by recursion. Each length has its own macro instead, which handles the first field and
// passes the rest to the next shorter one, down to MAP_1. The separator is written only where more
// fields follow, so none trails the last.
#define GLIMVALE_EVENT_MAP_2(M, S, R, a, ...) M(R, a) S() GLIMVALE_EVENT_MAP_1(M, S, R, __VA_ARGS__)
// With fields a, b and c this gives `M(R, a) S() M(R, b) S() M(R, c)`: three results and two
// separators, in the order listed.
#define GLIMVALE_EVENT_MAP_3(M, S, R, a, ...) M(R, a) S() GLIMVALE_EVENT_MAP_2(M, S, R, __VA_ARGS__)
#define GLIMVALE_EVENT_MAP_4(M, S, R, a, ...) M(R, a) S() GLIMVALE_EVENT_MAP_3(M, S, R, __VA_ARGS__)
#define GLIMVALE_EVENT_MAP_5(M, S, R, a, ...) M(R, a) S() GLIMVALE_EVENT_MAP_4(M, S, R, __VA_ARGS__)
#define GLIMVALE_EVENT_MAP_6(M, S, R, a, ...) M(R, a) S() GLIMVALE_EVENT_MAP_5(M, S, R, __VA_ARGS__)
#define GLIMVALE_EVENT_MAP_7(M, S, R, a, ...) M(R, a) S() GLIMVALE_EVENT_MAP_6(M, S, R, __VA_ARGS__)
#define GLIMVALE_EVENT_MAP_8(M, S, R, a, ...) M(R, a) S() GLIMVALE_EVENT_MAP_7(M, S, R, __VA_ARGS__)
// Nine fields is the longest list accepted, and LevelStarted and LevelEnded use all nine. A tenth
// needs another macro here, one more placeholder in GLIMVALE_EVENT_COUNT_, a 10 at the head of the
// numbers in GLIMVALE_EVENT_COUNT, and an #undef at the end.
#define GLIMVALE_EVENT_MAP_9(M, S, R, a, ...) M(R, a) S() GLIMVALE_EVENT_MAP_8(M, S, R, __VA_ARGS__)
// Yields its tenth argument. The fields come first and push the descending numbers to the right,
// so the number that lands in tenth place equals how many fields there are.
#define GLIMVALE_EVENT_COUNT_(_1, _2, _3, _4, _5, _6, _7, _8, _9, N, ...) N
// With two fields the arguments are `a, b, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0` and the tenth is 2. The
// closing 0 is never the result; it leaves one argument for the `...` when a single field is
// given. With ten fields the tenth field's own name would come out, and GLIMVALE_EVENT_MAP would
// then name a macro that does not exist.
#define GLIMVALE_EVENT_COUNT(...) GLIMVALE_EVENT_COUNT_(__VA_ARGS__, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0)
// Operands of ## are pasted as written, without being expanded first, so this macro must receive
// finished tokens.
#define GLIMVALE_EVENT_CAT_(a, b) a##b
// The extra step expands the arguments before they reach ##. Calling GLIMVALE_EVENT_CAT_ directly
// would paste the prefix onto the word `GLIMVALE_EVENT_COUNT` rather than onto the number it
// yields.
#define GLIMVALE_EVENT_CAT(a, b) GLIMVALE_EVENT_CAT_(a, b)
// Picks the macro for the list's length and applies it. For GoldChanged the fields AmountOfChange
// and CurrentGold count as 2, so GLIMVALE_EVENT_MAP_2 is chosen and the parameter form gives two
// typed parameters with a comma between them. M and S are passed as bare names, so they stay
// unexpanded until the chosen macro writes `M(...)` and `S()`.
#define GLIMVALE_EVENT_MAP(M, S, R, ...) \
    GLIMVALE_EVENT_CAT(GLIMVALE_EVENT_MAP_, GLIMVALE_EVENT_COUNT(__VA_ARGS__))(M, S, R, __VA_ARGS__)

// A literal comma given as the S argument would be read as an argument separator. Wrapped in a
// macro without parameters, it appears only when `S()` is expanded, after the argument list has
// been split.
#define GLIMVALE_EVENT_COMMA() ,
// Serves where each mapped result is a complete statement: GLIMVALE_EVENT_STORE brings its own
// semicolon, so nothing goes between.
#define GLIMVALE_EVENT_NOTHING()
// The type is read from the record, so a raise's signature follows when a field's type changes.
// The parameter is taken by value, so the raise owns what it receives. Going through the member
// pointer also works where a field has the same name as its type, as `ItemType` does.
#define GLIMVALE_EVENT_PARAMETER(R, field) ::glimvale::detail::FieldOf<&R::field> field
// Storing by name keeps the raise order independent of the record's: `GoldChanged(-40, 60)` puts
// -40 in AmountOfChange wherever that field stands. The compiler does not catch a caller that
// swaps two arguments of one type. The move empties the raise's own parameter, not the caller's
// variable, so a string or shared pointer enters the record without a second copy.
#define GLIMVALE_EVENT_STORE(R, field) args.field = std::move(field);

// An event without data: its handler list and its raise operation.
#define GLIMVALE_PLAIN_EVENT(Raise, HandlerList)                         \
    static inline constinit EventHandlerList<EventArgsBase> HandlerList; \
    static void Raise() {                                                \
        SafeTriggerEvent(HandlerList, EventArgsBase::Empty);             \
    }

// An event with a record: its handler list and its raise operation, which takes the
// record's fields in the order listed (the raise order, which may differ from the record's)
// and hands one new record to every handler.
#define GLIMVALE_EVENT(Raise, HandlerList, Record, ...)                                            \
    static inline constinit EventHandlerList<Record> HandlerList;                                  \
    static void Raise(                                                                             \
        GLIMVALE_EVENT_MAP(GLIMVALE_EVENT_PARAMETER, GLIMVALE_EVENT_COMMA, Record, __VA_ARGS__)) { \
        Record args{};                                                                             \
        GLIMVALE_EVENT_MAP(GLIMVALE_EVENT_STORE, GLIMVALE_EVENT_NOTHING, Record, __VA_ARGS__)      \
        SafeTriggerEvent(HandlerList, args);                                                       \
    }

// The one channel through which the subsystems notify each other. Each event has a handler
// list `On<Name>` (21 are named otherwise) and a raise operation `<Name>(...)`:
//
//     EventManager::OnTileLockReleased.Subscribe(this, &Falling::OnTileLockReleased);
//     EventManager::TileLockReleased(tile);
//     EventManager::OnTileLockReleased.Unsubscribe(this, &Falling::OnTileLockReleased);
//
// A handler takes `const <Name>EventArgs&` (a plain event's handler `const EventArgsBase&`).
// The record lives on the raiser's stack, so a handler that needs it after returning (from
// a routine, say) keeps a copy; records are small and hold handles, not objects.
//
// A raise calls every handler synchronously on the raising thread (always the main thread),
// in subscription order, with a record no handler may change; a handler may raise further
// events, which complete before the next handler runs. An exception thrown by a handler is
// written to the exception log and the remaining handlers still run. Handler lists are
// never reset: every subscriber unsubscribes before it ceases to exist, and stays valid
// until any raise that already started has finished with it.
class EventManager final {
public:
    // No instance can be made: the lists and raises below are static, and the class serves as
    // their scope. The raises may call SafeTriggerEvent although it is declared last, because
    // member function bodies are compiled as if the class were already complete.
    EventManager() = delete;

    // Board, touch and link.
    GLIMVALE_PLAIN_EVENT(BoardCreated, OnBoardCreated)
    GLIMVALE_PLAIN_EVENT(FallTriggered, OnFallTriggered)
    GLIMVALE_PLAIN_EVENT(FallStateStarted, OnFallStateStarted)
    GLIMVALE_PLAIN_EVENT(StillStateStarted, OnStillStateStarted)
    GLIMVALE_PLAIN_EVENT(ShuffleMovementStarted, OnShuffleMovementStarted)
    GLIMVALE_PLAIN_EVENT(ShuffleMovementEnded, OnShuffleMovementEnded)
    GLIMVALE_EVENT(TileLockReleased, OnTileLockReleased, TileLockReleasedEventArgs, Tile)
    GLIMVALE_EVENT(ReservedAsFlyTarget, OnReservedAsFlyTarget, ReservedAsTargetEventArgs, xIndex,
                   yIndex)
    GLIMVALE_EVENT(FreedAsTarget, OnFreedAsTarget, FreedAsTargetEventArgs, xIndex, yIndex)
    GLIMVALE_PLAIN_EVENT(ShakeCamera, OnShakeCamera)
    GLIMVALE_PLAIN_EVENT(EnableTouch, OnEnableTouch)
    GLIMVALE_PLAIN_EVENT(DisableTouch, OnDisableTouch)
    GLIMVALE_PLAIN_EVENT(EnableTap, OnTapEnabled)
    GLIMVALE_PLAIN_EVENT(DisableTap, OnTapDisabled)
    GLIMVALE_PLAIN_EVENT(EnableSwipe, OnSwipeEnabled)
    GLIMVALE_PLAIN_EVENT(DisableSwipe, OnSwipeDisabled)
    GLIMVALE_PLAIN_EVENT(TouchPieceStateStarted, OnTouchPieceStateStarted)
    GLIMVALE_PLAIN_EVENT(TouchToolStateStarted, OnTouchToolStateStarted)
    GLIMVALE_PLAIN_EVENT(DarkenAllTiles, OnDarkenTile)
    GLIMVALE_PLAIN_EVENT(LightenAllTiles, OnLightenTile)
    GLIMVALE_EVENT(TileTouched, OnTileTouched, TileTouchedEventArgs, XIndex, YIndex)
    GLIMVALE_PLAIN_EVENT(EnableDebugHammer, OnDebugHammerEnabled)
    GLIMVALE_PLAIN_EVENT(DisableDebugHammer, OnDebugHammerDisabled)
    GLIMVALE_EVENT(AddedTileToLink, OnAddedTileToLink, AddedTileToLinkEventArgs, tile, linkLength,
                   allTiles, penultimateTile)
    GLIMVALE_EVENT(RemovedTileFromLink, OnRemovedTileFromLink, RemovedTileFromLinkEventArgs, tile,
                   linkLength, allTiles, newLastTile)
    GLIMVALE_EVENT(LinkCreated, OnLinkCreated, LinkCreatedEventArgs, tilePath, linkColor)
    GLIMVALE_EVENT(LinkReleased, OnLinkReleased, LinkReleasedEventArgs, tilePath, linkColor)
    GLIMVALE_EVENT(LinkCollapseFinished, OnLinkCollapseFinished, LinkCollapseFinishedEventArgs,
                   StartX, StartY, EndX, EndY, LinkLength, LinkColor)

    // Items and blockers.
    GLIMVALE_EVENT(ItemCreated, OnItemCreated, ItemCreatedEventArgs, item)
    GLIMVALE_EVENT(CreateItem, OnCreateItem, CreateItemEventArgs, ItemType, XIndex, YIndex,
                   CreatedByUser, ParentTransform, Offset)
    GLIMVALE_EVENT(ItemEnteredBoard, OnItemEnteredBoard, ItemEnteredBoardEventArgs, item)
    GLIMVALE_EVENT(ItemAttachedToTile, OnItemAttachedToTile, ItemAttachedToTileEventArgs, item,
                   tile)
    GLIMVALE_EVENT(ItemRemovedFromBoard, OnItemRemovedFromBoard, ItemRemovedFromBoardEventArgs,
                   item)
    GLIMVALE_EVENT(ItemDestroyed, OnItemDestroyed, ItemDestroyedEventArgs, item)
    GLIMVALE_EVENT(ItemBroken, OnItemBroken, ItemBrokenEventArgs, item)
    GLIMVALE_EVENT(ItemTookDamage, OnItemTookDamage, ItemTookDamageEventArgs, item)
    GLIMVALE_EVENT(ItemTapped, OnItemTapped, ItemTappedEventArgs, item)
    GLIMVALE_EVENT(ItemStartedMoving, OnItemStartedMoving, ItemStartedMovingEventArgs, item)
    GLIMVALE_EVENT(ItemArrivedDestination, OnItemArrivedDestination,
                   ItemArrivedDestinationEventArgs, item)
    GLIMVALE_EVENT(ItemStartedFlying, OnItemStartedFlying, ItemStartedFlyingEventArgs, xIndex,
                   yIndex)
    GLIMVALE_EVENT(ItemEndedFlying, OnItemEndedFlying, ItemEndedFlyingEventArgs, xIndex, yIndex)
    GLIMVALE_EVENT(ItemStartedFlyingToTask, OnItemStartedFlyingToTask,
                   ItemStartedFlyingToTaskEventArgs, itemType)
    GLIMVALE_EVENT(ItemEndedFlyingToTask, OnItemEndedFlyingToTask, ItemEndedFlyingToTaskEventArgs,
                   item)
    GLIMVALE_EVENT(ItemEndedFlyingToBoard, OnItemEndedFlyingToBoard,
                   ItemEndedFlyingToBoardEventArgs, item)
    GLIMVALE_EVENT(ContainerShrink, OnContainerShrink, ContainerShrinkEventArgs, xIndex, yIndex,
                   item)
    GLIMVALE_EVENT(ShrinkActionStarted, OnShrinkActionStarted, ItemEventArgs, item)
    GLIMVALE_EVENT(ShrinkActionFinished, OnShrinkActionFinished, ItemEventArgs, item)
    GLIMVALE_EVENT(SpreadingBlockerSpread, OnSpreadingBlockerSpread,
                   SpreadingBlockerSpreadEventArgs, item)
    GLIMVALE_EVENT(CurtainStartedBreaking, OnCurtainStartedBreaking, ItemEventArgs, item)
    GLIMVALE_PLAIN_EVENT(RollUpCurtain, OnRollUpCurtain)
    GLIMVALE_EVENT(CurtainFinishedBreaking, OnCurtainFinishedBreaking, ItemEventArgs, item)
    GLIMVALE_EVENT(PieceStartedFlyingToCurtain, OnPieceStartedFlyingToCurtain,
                   PieceStartedFlyingToCurtainEventArgs, Piece, CurtainBlocker)
    GLIMVALE_PLAIN_EVENT(PieceEndedFlyingToCurtain, OnPieceEndedFlyingToCurtain)

    // Tools, power-ups and boosters.
    GLIMVALE_EVENT(ToolStartedDetonating, OnToolStartedDetonating, ToolStartedDetonatingEventArgs,
                   tool)
    GLIMVALE_EVENT(MagicBallFillEligibleToolStartedDetonating,
                   OnMagicBallFillEligibleToolStartedDetonating,
                   MagicBallFillEligibleToolStartedDetonatingEventArgs, tool)
    GLIMVALE_EVENT(ToolDetonationFinished, OnToolDetonationFinished,
                   ToolDetonationFinishedEventArgs, Tool)
    GLIMVALE_EVENT(CreateBlast, OnCreateBlast, CreateBlastEventArgs, Radius, Tool,
                   delayBeforeReleasingTiles)
    GLIMVALE_EVENT(ComboCreated, OnComboCreated, ComboCreatedEventArgs, tool1, tool2, xIndex,
                   yIndex)
    GLIMVALE_PLAIN_EVENT(SpinnerEnergySent, OnSpinnerEnergySent)
    GLIMVALE_EVENT(SpinnerActivationCompleted, OnSpinnerActivationCompleted,
                   SpinnerActivationCompleteEventArgs, spinner)
    GLIMVALE_EVENT(MegaSpinnerActivationCompleted, OnMegaSpinnerActivationCompleted,
                   MegaSpinnerActivationCompletedEventArgs, MegaSpinner, IsFirstActivation)
    GLIMVALE_EVENT(MagicBallJrStartedFlying, OnMagicBallJrStartedFlying,
                   MagicBallJrStartedFlyingEventArgs, MagicBallJr)
    GLIMVALE_EVENT(MagicBallJrTargetChanged, OnMagicBallJrTargetChanged,
                   MagicBallJrTargetChangedEventArgs, MagicBallJr)
    GLIMVALE_PLAIN_EVENT(StartFlingMagicBallToBoard, OnStartFlingMagicBallToBoard)
    GLIMVALE_PLAIN_EVENT(ToolCountsChanged, OnToolCountChanged)
    GLIMVALE_EVENT(PowerUpCreated, OnPowerUpUsed, PowerUpEventArgs, powerUp, xIndex, yIndex)
    GLIMVALE_EVENT(TileSelectionMadeForPowerUp, OnTileSelectionMadeForPowerUp, PowerUpEventArgs,
                   powerUp, xIndex, yIndex)
    GLIMVALE_EVENT(BoostersUsed, OnBoostersUsed, BoostersUsedEventArgs, boosterDict)
    GLIMVALE_EVENT(BoosterToggle, OnBoosterToggle, BoosterToggleEventArgs, ItemType, IsOn)
    GLIMVALE_EVENT(BoosterBought, OnBuyBooster, BoosterBoughtEventArgs, ItemType, Cost)
    GLIMVALE_PLAIN_EVENT(MegaSpinnerChange, OnMegaSpinnerChanged)
    GLIMVALE_PLAIN_EVENT(MegaSpinnerUnlock, OnMegaSpinnerUnlock)
    GLIMVALE_PLAIN_EVENT(MegaSpinnerComplete, OnMegaSpinnerCompleted)

    // Level, tasks, moves and the gift chest.
    GLIMVALE_EVENT(LevelStarted, OnLevelStarted, LevelStartedEventArgs, LevelID, MoveCount,
                   LevelTasks, PlayerGold, PlayerLife, PlayerStardust, Width, Height, IsBonus)
    GLIMVALE_EVENT(LevelTasksSet, OnLevelTasksSet, LevelTasksSetEventArgs, TasksDict, IsReward)
    GLIMVALE_EVENT(LevelGoldRewardAmountChanged, OnLevelGoldRewardAmountChanged,
                   LevelGoldRewardAmountChangedEventArgs, NewGoldRewardAmount)
    GLIMVALE_EVENT(MoveCountChanged, OnMoveCountChanged, MoveCountChangedEventArgs, newMoveCount)
    GLIMVALE_EVENT(MoveSpent, OnMoveSpent, MoveSpentEventArgs, isLevelEnd)
    GLIMVALE_EVENT(TaskItemCreated, OnTaskItemCreated, TaskItemCreatedEventArgs, itemType,
                   taskCount)
    GLIMVALE_EVENT(TaskItemGenerated, OnTaskItemGenerated, TaskItemGeneratedEventArgs, item)
    GLIMVALE_EVENT(TaskCountReached, OnTaskCountReached, TaskCountReachedEventArgs, itemType)
    GLIMVALE_EVENT(TaskCompleted, OnTaskCompleted, TaskCompletedEventArgs, itemType)
    GLIMVALE_EVENT(TaskFlyActionCompleted, OnTaskFlyActionCompleted,
                   TaskFlyActionCompletedEventArgs, ItemType)
    GLIMVALE_EVENT(LevelEndGame, OnLevelEndGame, LevelEndGameEventArgs, Success)
    GLIMVALE_EVENT(LevelEnded, OnLevelEnded, LevelEndedEventArgs, LevelID, Success, TasksLeft,
                   MovesLeft, PlayerGold, PlayerLife, PlayerStardust, PrizeCount, WonGoldAmount)
    GLIMVALE_EVENT(LevelWon, OnLevelWon, LevelWonEventArgs, WonGoldAmount)
    GLIMVALE_EVENT(LevelLost, OnLevelLost, LevelLostEventArgs, RetryTimes)
    GLIMVALE_PLAIN_EVENT(ExactLevelLost, OnExactLevelLost)
    GLIMVALE_PLAIN_EVENT(LevelQuit, OnLevelQuit)
    GLIMVALE_EVENT(ReturnedToLevel, OnReturnedToLevel, ReturnedToLevelEventArgs, levelID,
                   returnCount)
    GLIMVALE_PLAIN_EVENT(OutOfMovePanelAnimationFinished, OnOutOfMovePanelAnimationFinished)
    GLIMVALE_PLAIN_EVENT(LevelEndAnimationsComplete, OnLevelEndAnimationsComplete)
    GLIMVALE_PLAIN_EVENT(SkipLevelEndDetonations, OnSkipLevelEndDetonations)
    GLIMVALE_PLAIN_EVENT(IncrementTutorial, OnTutorialIncremented)
    GLIMVALE_PLAIN_EVENT(DovrasGiftChestStartedEnteringBoard, OnDovrasGiftChestStartedEnteringBoard)
    GLIMVALE_EVENT(DovrasGiftItemCreated, OnDovrasGiftItemCreated, DovrasGiftItemCreatedEventArgs,
                   ItemIndex)
    GLIMVALE_PLAIN_EVENT(DovrasGiftChestStartedExitingBoard, OnDovrasGiftChestStartedExitingBoard)
    GLIMVALE_EVENT(GiftActivated, OnGiftActivated, GiftActivatedArgs, toolList)
    GLIMVALE_PLAIN_EVENT(GiftAnimationsCompleted, OnGiftAnimationsCompleted)
    GLIMVALE_EVENT(BonusClaimed, OnBonusClaimed, BonusClaimedEventArgs, count, name)

    // Economy, progress, preferences and services.
    GLIMVALE_EVENT(GoldChanged, OnGoldChanged, GoldChangedEventArgs, AmountOfChange, CurrentGold)
    GLIMVALE_EVENT(StardustChanged, OnStardustChanged, StardustChangedEventArgs, AmountOfChange,
                   CurrentStardust)
    GLIMVALE_EVENT(LifeChanged, OnLifeChanged, LifeChangedEventArgs, AmountOfChange, CurrentLife,
                   IsLifeEmpty, IsLifeFull, ChangedByLevel)
    GLIMVALE_PLAIN_EVENT(InsufficientGold, OnInsufficientGold)
    GLIMVALE_EVENT(SpentVirtualCurrency, OnSpentVirtualCurrency, SpentVirtualCurrencyEventArgs,
                   currencyAmount)
    GLIMVALE_EVENT(GoldAndStardustEarned, OnGoldAndStardustEarned, GoldAndStardustEarnedEventArgs,
                   PreviousGold)
    GLIMVALE_EVENT(NotEnoughStarDust, OnNotEnoughStarDust, NotEnoughStarDustEventArgs, themeID,
                   animationIndex, taskName, cost)
    GLIMVALE_PLAIN_EVENT(ProgressDataChanged, OnProgressDataChanged)
    GLIMVALE_PLAIN_EVENT(ProgressDataSyncedAfterLoginStatusChanged,
                         OnProgressDataSyncedAfterLoginStatusChanged)
    GLIMVALE_PLAIN_EVENT(SoundPreferenceChanged, OnSoundPreferenceChanged)
    GLIMVALE_PLAIN_EVENT(MusicPreferenceChanged, OnMusicPreferenceChanged)
    GLIMVALE_PLAIN_EVENT(VibrationPreferenceChanged, OnVibrationPreferenceChanged)
    GLIMVALE_PLAIN_EVENT(HintsPreferenceChanged, OnHintsPreferenceChanged)
    GLIMVALE_PLAIN_EVENT(NotificationPreferenceChanged, OnNotificationPreferenceChanged)
    GLIMVALE_PLAIN_EVENT(AuthenticationInitialized, OnAuthenticationInitialized)
    GLIMVALE_EVENT(UserLoginStatusChanged, OnUserLoginStatusChanged,
                   UserLoginStatusChangedEventArgs, newUser, oldUser)
    GLIMVALE_EVENT(FirebaseAccessibilityChanged, OnFirebaseAccessibilityChanged,
                   FirebaseAccessibilityChangedEventArgs, firebaseIsAccessible)
    GLIMVALE_EVENT(TickedForASecond, OnTickedForASecond, TickedForASecondEventArgs, currentTime)
    GLIMVALE_EVENT(ApplicationFocusChanged, OnApplicationFocusChanged,
                   ApplicationFocusChangedEventArgs, hasFocus, isFirstStart)
    GLIMVALE_PLAIN_EVENT(SceneChanged, OnSceneChange)
    GLIMVALE_PLAIN_EVENT(LoadingSceneTimeOut, OnLoadingSceneTimeOut)
    GLIMVALE_EVENT(AudioPlaybackFinished, OnAudioPlaybackFinished, AudioPlaybackFinishedEventArgs,
                   AudioType, ItemType)
    GLIMVALE_EVENT(InAppPurchaseCompleted, OnInAppPurchaseCompleted,
                   InAppPurchaseCompletedEventArgs, ProductBundle, PurchaseEvent)
    GLIMVALE_EVENT(InAppPurchaseFailed, OnInAppPurchaseFailed, InAppPurchaseFailedEventArgs, Reason)
    GLIMVALE_EVENT(LeaderboardUpdated, OnLeaderboardUpdated, LeaderboardUpdateEventArgs,
                   NewLeaderboardPosition)
    GLIMVALE_EVENT(BoardValuePointDecreased, OnBoardValuePointDecreased,
                   BoardValuePointDecreasedEventArgs, NewValuePoint, DecreaseAmount)

    // Menus, themes, rewards and live operations.
    GLIMVALE_EVENT(ButtonClicked, OnButtonClick, ButtonClickEventArgs, ButtonClick, FakeClick)
    GLIMVALE_EVENT(MainMenuSectionSwitched, OnMainMenuSectionSwitched,
                   MainMenuSectionSwitchedEventArgs, MainMenuSection)
    GLIMVALE_PLAIN_EVENT(ShowLevelStartPanel, OnShowLevelStartPanel)
    GLIMVALE_EVENT(ThemeInteractionStarted, OnThemeInteractionStarted,
                   ThemeInteractionStartedEventArgs, ActiveTheme, ThemeTaskList, ThemeInteraction,
                   InteractionMadeByButtonClick)
    GLIMVALE_EVENT(ThemeInteractionCompleted, OnThemeInteractionCompleted,
                   ThemeInteractionCompletedEventArgs, ActiveTheme, ThemeTask, ThemeInteraction,
                   InteractionMadeByButtonClick)
    GLIMVALE_EVENT(ActiveThemeCompleted, OnActiveThemeCompleted, ActiveThemeCompletedEventArgs,
                   ThemeFormat)
    GLIMVALE_PLAIN_EVENT(PlayAnimationsCompletedOnMainMenuTheme,
                         OnStartShowAnimationsCompletedTheme)
    GLIMVALE_EVENT(PlayAnimationsOnThemePageCompletedTheme, OnShowAnimationsCompletedTheme,
                   ActiveThemeCompletedEventArgs, ThemeFormat)
    GLIMVALE_PLAIN_EVENT(EnableCurrentThemeAnimation, OnEnableCurrentThemeAnimation)
    GLIMVALE_PLAIN_EVENT(DisableCurrentThemeAnimation, OnDisableCurrentThemeAnimation)
    GLIMVALE_PLAIN_EVENT(AreaFlyingRewardFlightCompleted, OnAreaFlyingRewardFlightCompleted)
    GLIMVALE_PLAIN_EVENT(OpenAreaRewardPanel, OnOpenAreaRewardPanel)
    GLIMVALE_EVENT(FlownRewardToTarget, OnFlownRewardToTarget, StartFlyObjectAnimationEventArgs,
                   GameAudioType)
    GLIMVALE_EVENT(FlownRewardToTargetEnded, OnFlownRewardToTargetEnded,
                   EndedFlyObjectAnimationEventArgs, GameAudioType)
    GLIMVALE_EVENT(DovrasGiftProgressBarChanged, OnDovrasGiftProgressBarChanged,
                   DovrasGiftProgressBarEventArgs, CurrentValue, MaxValue)
    GLIMVALE_EVENT(DovrasOpenChest, OnDovrasOpenChest, DovrasOpenChestEventArgs, ChestIndex)
    GLIMVALE_PLAIN_EVENT(ShowRewardAfterOpenChest, OnShowRewardAfterOpenChest)
    GLIMVALE_PLAIN_EVENT(OpenChestAnimationCompleted, OnOpenChestAnimationCompleted)
    GLIMVALE_EVENT(EventItemJump, OnEventItemJump, EventItemJumpEventArgs, ItemType)
    GLIMVALE_PLAIN_EVENT(UpdatePrizeProgress, OnPrizeProgressUpdated)
    GLIMVALE_PLAIN_EVENT(HourlyEventDurationFinish, OnHourlyEventDurationFinished)
    GLIMVALE_PLAIN_EVENT(VerarudIvadodiAllRewardsComplete, OnVerarudIvadodiAllRewardsCompleted)
    GLIMVALE_PLAIN_EVENT(VerarudIvadodiGiveRewardStart, OnVerarudIvadodiGiveRewardStart)
    GLIMVALE_PLAIN_EVENT(DovrasTreasureEventUsed, OnDovrasTreasureEventUsed)

private:
    // Calls the handlers the event had when the raise began; a handler that throws is
    // logged and skipped, so a raise never fails. The handlers of engine objects destroyed
    // without unsubscribing are skipped, then dropped from the list.
    template <class Args>
    static void SafeTriggerEvent(EventHandlerList<Args>& handlers, const Args& args) noexcept {
        // Fixes the extent of this raise before a handler runs. A handler subscribed during the
        // raise lies beyond `count` and waits for the next one; a nested raise of the same event
        // takes its own stamp and count. The stamp goes back with each lookup, so an entry is
        // judged as of the start of this raise: a handler that another one has just unsubscribed
        // is still called.
        const auto [stamp, count] = handlers.BeginRaise();
        // Set when a dead subscriber is met. The loop only notes the fact and removes nothing
        // itself, since the entries still to be visited are found by index.
        bool destroyedSubscriber = false;
        for (std::size_t index = 0; index < count; ++index) {
            // Each entry is looked up by index when its turn comes, with no iterator held across
            // calls, because a handler may subscribe or unsubscribe and so change the list under
            // the loop.
            const auto call = handlers.CallAt(index, stamp);
            // A position without a call for this raise is passed over; later ones may still have
            // one, so the loop goes on.
            if (!call)
                continue;
            // Asked right before the call, not once up front, because an earlier handler in this
            // same raise can destroy the object a later entry belongs to. Calling that entry would
            // run a member function on an object that no longer exists.
            if (!call->SubscriberLives()) {
                destroyedSubscriber = true;
                continue;
            }
            // There is one try per handler, so a throw ends only that handler's turn. Catching
            // more than std::exception matters because the function is noexcept: a thrown int that
            // got past this point would end the program through std::terminate. A nested raise
            // catches its own handlers' exceptions, so the handler that raised it carries on as
            // usual.
            try {
                (*call)(args);
            } catch (...) {
                // Inside the catch block current_exception returns the exception being handled,
                // whatever its type.
                engine::Debug::LogException(std::current_exception());
            }
        }
        // Pairs with BeginRaise. No path through the loop returns early or lets a handler's
        // exception out, so the two stay matched even when handlers fail. The flag tells the list
        // that dead handlers were met, and the result says whether handlers were dropped.
        const bool dropped = handlers.EndRaise(destroyedSubscriber);
#ifndef NDEBUG
        // Dropping happens in release builds as well; just the message is limited to debug builds,
        // and the cast in the other branch keeps the unused result from drawing a compiler
        // warning.
        if (dropped)
            engine::Debug::LogWarning(
                "An engine object was destroyed without unsubscribing from an event; its "
                "handler is dropped");
#else
        (void)dropped;
#endif
    }
};

#undef GLIMVALE_EVENT
#undef GLIMVALE_PLAIN_EVENT
#undef GLIMVALE_EVENT_STORE
#undef GLIMVALE_EVENT_PARAMETER
#undef GLIMVALE_EVENT_NOTHING
#undef GLIMVALE_EVENT_COMMA
#undef GLIMVALE_EVENT_MAP
#undef GLIMVALE_EVENT_CAT
#undef GLIMVALE_EVENT_CAT_
#undef GLIMVALE_EVENT_COUNT
#undef GLIMVALE_EVENT_COUNT_
#undef GLIMVALE_EVENT_MAP_9
#undef GLIMVALE_EVENT_MAP_8
#undef GLIMVALE_EVENT_MAP_7
#undef GLIMVALE_EVENT_MAP_6
#undef GLIMVALE_EVENT_MAP_5
#undef GLIMVALE_EVENT_MAP_4
#undef GLIMVALE_EVENT_MAP_3
#undef GLIMVALE_EVENT_MAP_2
#undef GLIMVALE_EVENT_MAP_1

}  // namespace glimvale
