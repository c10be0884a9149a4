/*
 * Connects the static event lists of EventManager to AudioManager, so that a raised event ends in
 * a play or stop call, or in silence. Initialize hooks up two groups: handlers that read their
 * event's arguments, named in one macro list, and argument-free events, each tied to a fixed sound
 * in a table. Dispose walks the same two groups to undo this. The link handlers work as a set:
 * whatever changes or ends a link must also settle the long-link sounds an earlier event may have
 * left running. Between events the object keeps no link state and works from the length each event
 * carries.
 */
#include "presentation/audio/events/AudioEventHandler.h"

#include <algorithm>
#include <array>

#include "board/Tile.h"
#include "core/events/EventManager.h"
#include "items/Item.h"
#include "items/Piece.h"
#include "presentation/audio/AudioManager.h"
#include "progress/config/Configurations.h"
#include "tools/MagicBall.h"
#include "tools/Spinner.h"
#include "tools/Tool.h"
#include "tools/ToolKinds.h"

namespace glimvale {
namespace {

using Constants::ItemType;

// A tool's place in the combo table. A class test holds for the class and those derived
// from it, and the mega spinner derives from the spinner, so it is tested first.
enum class ComboKind { None, MegaSpinner, Bomb, Rocket, Spinner, MagicBall };

// Returns the first class that matches, so the order of the tests is part of the result. A null
// pointer fails every dynamic_cast and falls through to None, as does a tool of some other class.
ComboKind KindOf(const Tool* tool) {
    if (dynamic_cast<const MegaSpinner*>(tool))
        return ComboKind::MegaSpinner;
    if (dynamic_cast<const Bomb*>(tool))
        return ComboKind::Bomb;
    // Both rocket classes share one kind, so the table needs no rows by direction: a vertical
    // rocket on a horizontal one is looked up as Rocket, Rocket.
    if (dynamic_cast<const RocketVertical*>(tool) || dynamic_cast<const RocketHorizontal*>(tool))
        return ComboKind::Rocket;
    if (dynamic_cast<const Spinner*>(tool))
        return ComboKind::Spinner;
    if (dynamic_cast<const MagicBall*>(tool))
        return ComboKind::MagicBall;
    return ComboKind::None;
}

// The match is on first and second in that order. A pair that should sound the same both ways
// needs two rows, as Bomb, Rocket and Rocket, Bomb have.
struct ComboSoundRow {
    ComboKind first;
    ComboKind second;
    GameAudioType sound;
};

// First tool, second tool, sound; a pair not listed makes no sound.
constexpr ComboSoundRow ComboSounds[] = {
    {ComboKind::MegaSpinner, ComboKind::MegaSpinner, GameAudioType::ComboMegaSpinnerMegaSpinner},
    {ComboKind::MegaSpinner, ComboKind::Spinner, GameAudioType::ComboSpinnerSpinner},
    {ComboKind::Spinner, ComboKind::Spinner, GameAudioType::ComboSpinnerSpinner},
    {ComboKind::Spinner, ComboKind::MegaSpinner, GameAudioType::ComboSpinnerSpinner},
    {ComboKind::Bomb, ComboKind::Bomb, GameAudioType::ComboBombBomb},
    {ComboKind::Bomb, ComboKind::Rocket, GameAudioType::ComboBombRocket},
    {ComboKind::Rocket, ComboKind::Bomb, GameAudioType::ComboBombRocket},
    {ComboKind::Rocket, ComboKind::Rocket, GameAudioType::ComboRocketRocket},
    {ComboKind::MagicBall, ComboKind::MagicBall, GameAudioType::ComboMagicBallMagicBall},
};

}  // namespace

// The banned buttons are held in a set of the handler's own, filled here, so a button banned in
// the manager later is not seen. The manager and the configuration are held by reference and must
// outlive the handler. Nothing is subscribed until Initialize.
AudioEventHandler::AudioEventHandler(AudioManager& audioManager, Configurations& configuration)
    : _audioManager(audioManager), _bannedButtons(audioManager.GetBannedButtonList()), _configuration(configuration) {}

// The event lists are static and were given this object's address, so it has to be taken out of
// them before it goes. After an earlier Dispose this call returns at the flag.
AudioEventHandler::~AudioEventHandler() {
    Dispose();
}

// The events behind this carry no data to choose a sound by, so the sound is fixed as a template
// argument. Each instantiation is a separate member function with the signature that a PlainSound
// row can point to.
template <GameAudioType Type>
void AudioEventHandler::PlainSoundEventHandler(const EventArgsBase&) {
    _audioManager.PlaySound(Type, ItemType::None);
}

std::span<const AudioEventHandler::PlainSound> AudioEventHandler::PlainSounds() {
    using H = AudioEventHandler;
    using A = GameAudioType;
    // Built on the first call and kept for the rest of the program, which keeps the returned span
    // valid. Subscribing and unsubscribing therefore read the very same list and handler pointers.
    // A new argument-free event with one fixed sound needs only a row here.
    static const PlainSound table[] = {
        {&EventManager::OnOpenChestAnimationCompleted, &H::PlainSoundEventHandler<A::OpenChestLoop>},
        {&EventManager::OnVerarudIvadodiGiveRewardStart, &H::PlainSoundEventHandler<A::VerarudIvadodiGiveRewardStart>},
        {&EventManager::OnShowRewardAfterOpenChest, &H::PlainSoundEventHandler<A::ShowRewardAfterOpenChest>},
        {&EventManager::OnOpenAreaRewardPanel, &H::PlainSoundEventHandler<A::OpenChestAreaReward>},
        {&EventManager::OnShuffleMovementStarted, &H::PlainSoundEventHandler<A::PieceShuffle>},
        {&EventManager::OnPieceEndedFlyingToCurtain, &H::PlainSoundEventHandler<A::PieceEndedFlyingToCurtain>},
        {&EventManager::OnRollUpCurtain, &H::PlainSoundEventHandler<A::CurtainRollUp>},
        {&EventManager::OnStartFlingMagicBallToBoard, &H::PlainSoundEventHandler<A::MagicBallSpawn>},
        {&EventManager::OnExactLevelLost, &H::PlainSoundEventHandler<A::LevelFail>},
        {&EventManager::OnOutOfMovePanelAnimationFinished, &H::PlainSoundEventHandler<A::LoseCollectedItems>},
        {&EventManager::OnDovrasGiftChestStartedEnteringBoard, &H::PlainSoundEventHandler<A::DovrasGiftEnterBoard>},
        {&EventManager::OnDovrasGiftChestStartedExitingBoard, &H::PlainSoundEventHandler<A::DovrasGiftExitBoard>},
    };
    return table;
}

// Subscribes (`on`) or unsubscribes every handler, so the two lists cannot drift apart.
#define GLIMVALE_AUDIO_EVENT_HANDLERS(X)                                      \
    X(OnButtonClick, ButtonClickEventHandler)                                 \
    X(OnFlownRewardToTarget, FlownRewardToTargetEventHandler)                 \
    X(OnFlownRewardToTargetEnded, FlownRewardToTargetEndedEventHandler)       \
    X(OnDovrasOpenChest, DovrasOpenChestEventHandler)                         \
    X(OnEventItemJump, EventItemJumpEventHandler)                             \
    X(OnAddedTileToLink, AddedTileToLinkEventHandler)                         \
    X(OnRemovedTileFromLink, RemovedTileFromLinkEventHandler)                 \
    X(OnLinkCreated, LinkCreatedEventHandler)                                 \
    X(OnLinkReleased, LinkReleasedEventHandler)                               \
    X(OnSpreadingBlockerSpread, SpreadingBlockerSpreadEventHandler)           \
    X(OnItemTapped, ItemTappedEventHandler)                                   \
    X(OnItemTookDamage, ItemTookDamageEventHandler)                           \
    X(OnItemEnteredBoard, ItemEnteredBoardEventHandler)                       \
    X(OnItemStartedFlyingToTask, ItemStartedFlyingToTaskEventHandler)         \
    X(OnItemEndedFlyingToTask, ItemEndedFlyingToTaskEventHandler)             \
    X(OnTaskFlyActionCompleted, TaskFlyActionCompletedEventHandler)           \
    X(OnToolStartedDetonating, ToolStartedDetonatingEventHandler)             \
    X(OnSpinnerEnergySent, SpinnerEnergySentEventHandler)                     \
    X(OnSpinnerActivationCompleted, SpinnerActivationCompletedEventHandler)   \
    X(OnComboCreated, ComboCreatedEventHandler)                               \
    X(OnMagicBallJrStartedFlying, MagicBallJrStartedFlyingEventHandler)       \
    X(OnLevelEndGame, LevelEndGameEventHandler)                               \
    X(OnLevelEnded, LevelEndedEventHandler)                                   \
    X(OnLevelWon, LevelWonEventHandler)                                       \
    X(OnDovrasGiftItemCreated, DovrasGiftItemCreatedEventHandler)             \
    X(OnSceneChange, SceneChangeEventHandler)

// The flag makes a second call do nothing. Without it each handler would be subscribed again, and
// one event could ask for its sound twice.
void AudioEventHandler::Initialize() {
    if (_subscribed)
        return;
    _subscribed = true;
// Each X(list, handler) entry expands to one statement, so the first entry becomes
// EventManager::OnButtonClick.Subscribe(this, &AudioEventHandler::ButtonClickEventHandler). The
// list name must match a member of EventManager and the handler a method of this class, or the
// build fails.
#define GLIMVALE_SUBSCRIBE(list, handler) EventManager::list.Subscribe(this, &AudioEventHandler::handler);
    GLIMVALE_AUDIO_EVENT_HANDLERS(GLIMVALE_SUBSCRIBE)
#undef GLIMVALE_SUBSCRIBE
    for (const PlainSound& row : PlainSounds())
        row.event->Subscribe(this, row.handler);
}

// Undoes Initialize with the same object and handler pairs. It may be called more than once, or
// without Initialize, and clearing the flag lets a later Initialize subscribe again.
void AudioEventHandler::Dispose() {
    if (!_subscribed)
        return;
    _subscribed = false;
#define GLIMVALE_UNSUBSCRIBE(list, handler) EventManager::list.Unsubscribe(this, &AudioEventHandler::handler);
    GLIMVALE_AUDIO_EVENT_HANDLERS(GLIMVALE_UNSUBSCRIBE)
#undef GLIMVALE_UNSUBSCRIBE
    for (const PlainSound& row : PlainSounds())
        row.event->Unsubscribe(this, row.handler);
}

#undef GLIMVALE_AUDIO_EVENT_HANDLERS

// Reduces both tools to their kinds and looks for the row with that ordered pair. A RocketVertical
// with a Bomb becomes Rocket, Bomb and gives ComboBombRocket, while a Bomb with a Spinner has no
// row and gives None. A missing tool gives None before any lookup.
GameAudioType AudioEventHandler::ComboSound(const Tool* tool1, const Tool* tool2) {
    if (!tool1 || !tool2)
        return GameAudioType::None;
    const ComboKind first = KindOf(tool1);
    const ComboKind second = KindOf(tool2);
    const auto row = std::ranges::find_if(ComboSounds, [&](const ComboSoundRow& r) {
        return r.first == first && r.second == second;
    });
    // No row contains ComboKind::None, so a tool of an unlisted class ends here as well, without a
    // check of its own.
    return row == std::end(ComboSounds) ? GameAudioType::None : row->sound;
}

void AudioEventHandler::ButtonClickEventHandler(const ButtonClickEventArgs& args) {
    if (!args.FakeClick && !_bannedButtons.contains(args.ButtonClick))
        _audioManager.PlaySound(GameAudioType::ButtonClick, ItemType::None);
}

// The sender chooses the sound and passes it in the event. None means a silent flight, so it is
// filtered out before the manager is asked.
void AudioEventHandler::FlownRewardToTargetEventHandler(const StartFlyObjectAnimationEventArgs& args) {
    if (args.GameAudioType != GameAudioType::None)
        _audioManager.PlaySound(args.GameAudioType, ItemType::None);
}

void AudioEventHandler::FlownRewardToTargetEndedEventHandler(const EndedFlyObjectAnimationEventArgs& args) {
    if (args.GameAudioType != GameAudioType::None)
        _audioManager.PlaySound(args.GameAudioType, ItemType::None);
}

// The chest number is used directly as the clip number. It is not limited to the clip count here,
// as PlayLinkStep does for link lengths, so the clips must be in chest order.
void AudioEventHandler::DovrasOpenChestEventHandler(const DovrasOpenChestEventArgs& args) {
    _audioManager.PlaySoundOnIndex(GameAudioType::DovrasOpenChest, ItemType::None, args.ChestIndex);
}

void AudioEventHandler::EventItemJumpEventHandler(const EventItemJumpEventArgs& args) {
    _audioManager.PlaySound(GameAudioType::EventItemJump, args.ItemType);
}

// Ends both parts of the long link together, since the start sound may still be running when the
// link changes. Callers use it without checking whether a long link was ever reached.
void AudioEventHandler::StopLongLink() {
    _audioManager.StopSound(GameAudioType::LongLinkStart, ItemType::None);
    _audioManager.StopSound(GameAudioType::LongLinkLoop, ItemType::None);
}

void AudioEventHandler::PlayLinkStep(GameAudioType type, int linkLength) {
    // Clips count from 0 and links from 1, so a link of 1 plays clip 0. With 12 clips the last is
    // 11, and a link of 15 stays on clip 11 instead of asking for clip 14.
    const int lastClip = _audioManager.GetCount(type, ItemType::None) - 1;
    _audioManager.PlaySoundOnIndex(type, ItemType::None, std::min(linkLength - 1, lastClip));
}

// Sounds only when the top item of the tile is a Piece; a tile that is gone or topped by something
// else returns before the length is looked at. With a long-link length of 12, tile 11 plays step
// clip 10, tile 12 brings in the start and the loop, and tile 13 restarts the loop alone.
void AudioEventHandler::AddedTileToLinkEventHandler(const AddedTileToLinkEventArgs& args) {
    const Tile* tile = args.tile.Get();
    if (!tile || !dynamic_cast<const Piece*>(tile->GetTopDown()))
        return;
    // Read anew for each event, so a changed setting applies from the next tile on.
    const int longLink = _configuration.LongLinkExplosionCount();
    if (args.linkLength == longLink) {
        _audioManager.PlaySound(GameAudioType::LongLinkStart, ItemType::None);
        _audioManager.PlaySound(GameAudioType::LongLinkLoop, ItemType::None);
    } else if (args.linkLength < longLink) {
        PlayLinkStep(GameAudioType::AddTileToLink, args.linkLength);
    } else {
        // The running loop, and the start sound if it is still going, are stopped before the loop
        // is played again. Otherwise each further tile would ask for one more loop on top of the
        // last.
        StopLongLink();
        _audioManager.PlaySound(GameAudioType::LongLinkLoop, ItemType::None);
    }
}

// Stops first in both cases, because the link may just have dropped out of the long range. With a
// long-link length of 12, a reported length of 12 brings the loop back without the start sound,
// and 11 plays step clip 10 of the removal sound.
void AudioEventHandler::RemovedTileFromLinkEventHandler(const RemovedTileFromLinkEventArgs& args) {
    StopLongLink();
    if (args.linkLength >= _configuration.LongLinkExplosionCount())
        _audioManager.PlaySound(GameAudioType::LongLinkLoop, ItemType::None);
    else
        PlayLinkStep(GameAudioType::RemoveTileFromLink, args.linkLength);
}

// The loop ends for every finished link, but the explosion needs a path of at least the long-link
// length: 12 tiles explode at a setting of 12, and 11 do not. An event without a path only stops
// the loop. The cast avoids comparing an unsigned size with a signed setting.
void AudioEventHandler::LinkCreatedEventHandler(const LinkCreatedEventArgs& args) {
    StopLongLink();
    if (args.tilePath && static_cast<int>(args.tilePath->size()) >= _configuration.LongLinkExplosionCount())
        _audioManager.PlaySound(GameAudioType::LongLinkExplode, ItemType::None);
}

// A link let go has no sound of its own, but a long one would leave its loop running without this
// stop.
void AudioEventHandler::LinkReleasedEventHandler(const LinkReleasedEventArgs&) {
    StopLongLink();
}

void AudioEventHandler::SpreadingBlockerSpreadEventHandler(const SpreadingBlockerSpreadEventArgs& args) {
    if (const Item* item = args.item.Get())
        _audioManager.PlaySound(GameAudioType::SpreadingBlockerSpread, item->itemType);
}

void AudioEventHandler::ItemTappedEventHandler(const ItemTappedEventArgs& args) {
    if (const Item* item = args.item.Get())
        _audioManager.PlaySound(GameAudioType::ItemTap, item->itemType);
}

void AudioEventHandler::ItemTookDamageEventHandler(const ItemTookDamageEventArgs& args) {
    const Item* item = args.item.Get();
    if (!item)
        return;
    // A randomized entry leaves the choice of clip to the manager. For the others the item's
    // health at the time of the event is the clip number, so health 2 plays clip 2 and health 0
    // plays clip 0; the clips must be ordered by health, not by hit.
    if (_audioManager.AudioIsRandomized(GameAudioType::ItemDamage, item->itemType))
        _audioManager.PlaySound(GameAudioType::ItemDamage, item->itemType);
    else
        _audioManager.PlaySoundOnIndex(GameAudioType::ItemDamage, item->itemType, item->health);
}

// The cast lets only tools through. Other items entering the board, and an item reference that
// yields null, stay silent.
void AudioEventHandler::ItemEnteredBoardEventHandler(const ItemEnteredBoardEventArgs& args) {
    if (const auto* tool = dynamic_cast<const Tool*>(args.item.Get()))
        _audioManager.PlaySound(GameAudioType::ItemCreate, tool->itemType);
}

void AudioEventHandler::ItemStartedFlyingToTaskEventHandler(const ItemStartedFlyingToTaskEventArgs& args) {
    _audioManager.PlaySound(GameAudioType::ItemFly, args.itemType);
}

void AudioEventHandler::ItemEndedFlyingToTaskEventHandler(const ItemEndedFlyingToTaskEventArgs& args) {
    if (const Item* item = args.item.Get())
        _audioManager.PlaySound(GameAudioType::TaskItemCollected, item->itemType);
}

// Mail that arrives is heard as the mailbox being hit, with the first clip of the MailBox damage
// sound. All other item types are silent here.
void AudioEventHandler::TaskFlyActionCompletedEventHandler(const TaskFlyActionCompletedEventArgs& args) {
    if (args.ItemType == ItemType::Mail)
        _audioManager.PlaySoundOnIndex(GameAudioType::ItemDamage, ItemType::MailBox, 0);
}

// The tool itself can veto its sound through SoundCanBePlayed. The sound is keyed by the tool's
// item type, which is what allows a later stop to find it.
void AudioEventHandler::ToolStartedDetonatingEventHandler(const ToolStartedDetonatingEventArgs& args) {
    const Tool* tool = args.tool.Get();
    if (tool && tool->SoundCanBePlayed())
        _audioManager.PlaySound(GameAudioType::ToolDetonation, tool->itemType);
}

// Energy can be sent several times in quick succession. Sends at 0, 0.03 and 0.06 seconds start
// one clip, as the later two find it playing and still within the gap.
void AudioEventHandler::SpinnerEnergySentEventHandler(const EventArgsBase&) {
    if (!_audioManager.IsPlaying(GameAudioType::SpinnerEnergySend, ItemType::Spinner, SpinnerEnergySendGapInSeconds))
        _audioManager.PlaySound(GameAudioType::SpinnerEnergySend, ItemType::Spinner);
}

// The Spinner detonation sound, started when the tool began to detonate, is ended before the
// completion sound so that the two do not overlap.
void AudioEventHandler::SpinnerActivationCompletedEventHandler(const SpinnerActivationCompleteEventArgs&) {
    _audioManager.StopSound(GameAudioType::ToolDetonation, ItemType::Spinner);
    _audioManager.PlaySound(GameAudioType::SpinnerActivationComplete, ItemType::Spinner);
}

// A tool reference that no longer resolves reaches ComboSound as null and comes back as None, so
// the one check below covers both missing tools and silent pairs.
void AudioEventHandler::ComboCreatedEventHandler(const ComboCreatedEventArgs& args) {
    const GameAudioType sound = ComboSound(args.tool1.Get(), args.tool2.Get());
    if (sound != GameAudioType::None)
        _audioManager.PlaySound(sound, ItemType::None);
}

void AudioEventHandler::MagicBallJrStartedFlyingEventHandler(const MagicBallJrStartedFlyingEventArgs& args) {
    if (const MagicBallJr* mini = args.MagicBallJr.Get())
        _audioManager.PlaySound(GameAudioType::MagicBallJrStartFlying, mini->itemType);
}

// Speaks only on success, while LevelEndedEventHandler speaks only on failure. A level that raises
// both events thus gets one sound from the pair, not two.
void AudioEventHandler::LevelEndGameEventHandler(const LevelEndGameEventArgs& args) {
    if (args.Success)
        _audioManager.PlaySound(GameAudioType::LevelSuccess, ItemType::None);
}

void AudioEventHandler::LevelEndedEventHandler(const LevelEndedEventArgs& args) {
    if (!args.Success)
        _audioManager.PlaySound(GameAudioType::NoMovesLeft, ItemType::None);
}

// Both sounds are requested at once and belong to the same moment; neither waits for the other.
void AudioEventHandler::LevelWonEventHandler(const LevelWonEventArgs&) {
    _audioManager.PlaySound(GameAudioType::Congratulations, ItemType::None);
    _audioManager.PlaySound(GameAudioType::StarDustParticle, ItemType::None);
}

void AudioEventHandler::DovrasGiftItemCreatedEventHandler(const DovrasGiftItemCreatedEventArgs& args) {
    _audioManager.PlaySoundOnIndex(GameAudioType::DovrasGiftItemCreate, ItemType::None, args.ItemIndex);
}

// A scene change stops every pooled sound, also those without a mixer group: a looping
// sound of one scene must not play on into the next.
void AudioEventHandler::SceneChangeEventHandler(const EventArgsBase&) {
    _audioManager.StopAllSounds(StopAllReach::EverySource);
    // Music has a stop of its own, as the call above deals with sounds and not with music.
    _audioManager.StopAllMusic();
    _audioManager.SetDefaultPreLoadAudioData();
}

}  // namespace glimvale
