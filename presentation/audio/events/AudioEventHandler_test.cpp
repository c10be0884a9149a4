/*
 * Drives the sound handler by raising real EventManager events and comparing the clips that reach
 * a recording output with those listed in the loaded sound table. Expected clips are looked up by
 * sound type and item type, so the tests do not spell out clip names. Heard empties the record
 * each time it is read, so each check covers only the events raised since the previous one. The
 * combo lookup is tested apart from this, as a plain function on spawned tools.
 */
#include "presentation/audio/events/AudioEventHandler.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "board/Tile.h"
#include "board/testing/LooseItems.h"
#include "core/events/EventManager.h"
#include "items/Piece.h"
#include "platform/engine/Resources.h"
#include "presentation/audio/testing/AudioTestSupport.h"
#include "progress/config/Configurations.h"
#include "tools/MagicBall.h"
#include "tools/Spinner.h"
#include "tools/ToolKinds.h"

namespace glimvale {
namespace {

using Constants::ItemType;
using Call = engine::NullAudioOutput::Call;

// Sound by game event over the shipped sound table, with loose tiles and items.
class AudioEventHandlerTest : public testing::LooseItemsTest {
protected:
    // Registers the two item types the tests spawn: one with the Piece class, which the link
    // handler accepts, and Grass without it. Initialize is called by hand, as no container runs
    // here to do it.
    AudioEventHandlerTest() {
        AddTemplate<Piece>(ItemType::RedPiece);
        AddTemplate(ItemType::Grass, 1, Constants::ItemOrder::Fore);
        // The link test depends on this number: its lengths 11, 12 and 13 lie just below, at and
        // just above the limit.
        configuration.SetLongLinkExplosionCount(12);
        handler.Initialize();
    }
    // Takes the handler out of the static event lists, so that events raised by a later test do
    // not reach it. The handler's own destructor calls Dispose again, which then does nothing.
    ~AudioEventHandlerTest() override { handler.Dispose(); }

    // The clips started since the last call, as the output heard them.
    std::vector<std::string> Heard() {
        // Only starts are collected, so a stopped sound does not show up here. The whole record is
        // then cleared, which makes each call an answer about the time since the last one.
        std::vector<std::string> clips;
        for (const auto& record : rig.Output().Records())
            if (record.call == Call::Start)
                clips.emplace_back(record.Clip());
        rig.Output().Clear();
        return clips;
    }
    // All clips of an entry in table order, or an empty list when the table has no such entry.
    std::vector<std::string> ClipsOf(GameAudioType type, ItemType itemType = ItemType::None) {
        std::vector<std::string> clips;
        if (const AudioInfo* info = rig.audioLibrary.GetAudioInfo(type, itemType))
            for (const AudioClipInfo& clip : info->audioClipInfoList)
                clips.push_back(clip.audioClip->name());
        return clips;
    }
    // Uses at, so a sound with too few clips throws and fails the test instead of reading past the
    // list.
    std::string Clip(GameAudioType type, int index, ItemType itemType = ItemType::None) {
        return ClipsOf(type, itemType).at(static_cast<std::size_t>(index));
    }
    // The piece on top matters: without it the link handler would return before it plays anything.
    Tile& TileWithPiece() {
        Tile& tile = MakeTile(0, 0);
        tile.AttachItemToTile(SpawnStill<Piece>(ItemType::RedPiece));
        return tile;
    }

    // The order of these members counts. The handler keeps references to the rig's audio manager
    // and to the configuration, so both are declared before it, and as members are destroyed in
    // reverse order it goes first.
    testing::AudioRig rig{*engine::Resources::Load<AudioLibrary>(AudioLibrary::ResourceName)};
    Configurations configuration;
    AudioEventHandler handler{rig.audioManager, configuration};
};

// With a long-link length of 12: a tile per clip up the scale, the long link from the 12th
// tile on, and back down.
TEST_F(AudioEventHandlerTest, TheLinkClimbsClipByClipIntoTheLongLink) {
    // One tile serves for every step, since the handler reads the link length from the event and
    // not from the board.
    Tile& tile = TileWithPiece();
    for (int length = 1; length <= 11; ++length) {
        EventManager::AddedTileToLink(&tile, length, nullptr, nullptr);
        // Lengths 1 to 11 expect clips 0 to 10, so the upper limit of 11 is never reached in this
        // loop. Exactly one clip per tile also shows that no long-link sound begins early.
        EXPECT_EQ(Heard(), std::vector<std::string>{Clip(GameAudioType::AddTileToLink, std::min(length - 1, 11))})
            << length;
    }
    EventManager::AddedTileToLink(&tile, 12, nullptr, nullptr);
    EXPECT_EQ(Heard(), (std::vector<std::string>{Clip(GameAudioType::LongLinkStart, 0), Clip(GameAudioType::LongLinkLoop, 0)}));
    // Past the limit the loop is started again but the start sound is not, so one clip is heard
    // where length 12 gave two.
    EventManager::AddedTileToLink(&tile, 13, nullptr, nullptr);
    EXPECT_EQ(Heard(), std::vector<std::string>{Clip(GameAudioType::LongLinkLoop, 0)});
    // A length of 11 is under the limit, so the loop gives way to removal clip 11 - 1 = 10.
    EventManager::RemovedTileFromLink(&tile, 11, nullptr, nullptr);
    EXPECT_EQ(Heard(), std::vector<std::string>{Clip(GameAudioType::RemoveTileFromLink, 10)});
    rig.Frames(5);  // the stopped loops fade out
    EXPECT_FALSE(rig.audioManager.IsPlaying(GameAudioType::LongLinkLoop, ItemType::None, 9999));

    // The handler looks only at the size of the path, so twelve references to the same tile are
    // enough.
    auto path = std::make_shared<TileList>(12, engine::Ref<Tile>(&tile));
    EventManager::LinkCreated(path, Constants::ItemColor::Red);
    EXPECT_EQ(Heard(), std::vector<std::string>{Clip(GameAudioType::LongLinkExplode, 0)});
    // One tile fewer is below the limit, and a short link finishes without a sound.
    path->resize(11);
    EventManager::LinkCreated(path, Constants::ItemColor::Red);
    EXPECT_TRUE(Heard().empty());
}

// Length 1 would play the first step clip on a tile topped by a piece, so the silence here comes
// from the item alone.
TEST_F(AudioEventHandlerTest, ATileTopNotAPieceMakesNoLinkSound) {
    Tile& tile = MakeTile(1, 1);
    tile.AttachItemToTile(SpawnStill(ItemType::Grass));
    EventManager::AddedTileToLink(&tile, 1, nullptr, nullptr);
    EXPECT_TRUE(Heard().empty());
}

TEST_F(AudioEventHandlerTest, ClicksOfBannedButtonsAndFakeClicksAreSilent) {
    // Each of the two clicks has one reason to be silent: the first is real but its button is
    // banned, the second is on an allowed button but marked as fake. The last click has neither
    // and is heard.
    EventManager::ButtonClicked(Constants::ButtonClick::BackgroundButton, false);
    EventManager::ButtonClicked(Constants::ButtonClick::PlayButton, true);
    EXPECT_TRUE(Heard().empty());
    EventManager::ButtonClicked(Constants::ButtonClick::PlayButton, false);
    // Compares with the full clip list, which holds only while the click sound has a single clip.
    EXPECT_EQ(Heard(), ClipsOf(GameAudioType::ButtonClick));
}

// Covers every row of the handler's plain table, followed by a few events with arguments that also
// lead to one sound.
TEST_F(AudioEventHandlerTest, EventsWithoutArgumentsPlayTheirRow) {
    struct Row {
        std::function<void()> raise;
        GameAudioType sound;
    };
    const Row rows[] = {
        {[] { EventManager::OpenChestAnimationCompleted(); }, GameAudioType::OpenChestLoop},
        {[] { EventManager::VerarudIvadodiGiveRewardStart(); }, GameAudioType::VerarudIvadodiGiveRewardStart},
        {[] { EventManager::ShowRewardAfterOpenChest(); }, GameAudioType::ShowRewardAfterOpenChest},
        {[] { EventManager::OpenAreaRewardPanel(); }, GameAudioType::OpenChestAreaReward},
        {[] { EventManager::ShuffleMovementStarted(); }, GameAudioType::PieceShuffle},
        {[] { EventManager::PieceEndedFlyingToCurtain(); }, GameAudioType::PieceEndedFlyingToCurtain},
        {[] { EventManager::RollUpCurtain(); }, GameAudioType::CurtainRollUp},
        {[] { EventManager::StartFlingMagicBallToBoard(); }, GameAudioType::MagicBallSpawn},
        {[] { EventManager::ExactLevelLost(); }, GameAudioType::LevelFail},
        {[] { EventManager::OutOfMovePanelAnimationFinished(); }, GameAudioType::LoseCollectedItems},
        {[] { EventManager::DovrasGiftChestStartedEnteringBoard(); }, GameAudioType::DovrasGiftEnterBoard},
        {[] { EventManager::DovrasGiftChestStartedExitingBoard(); }, GameAudioType::DovrasGiftExitBoard},
        {[] { EventManager::LevelEndGame(true); }, GameAudioType::LevelSuccess},
        {[] { EventManager::LevelEnded("1", false, nullptr, 0, 0, 5, 0, 0, 0); }, GameAudioType::NoMovesLeft},
        {[] { EventManager::FlownRewardToTarget(GameAudioType::FlyingGoldToTarget); }, GameAudioType::FlyingGoldToTarget},
        {[] { EventManager::FlownRewardToTargetEnded(GameAudioType::ArrivedGold); }, GameAudioType::ArrivedGold},
        {[] { EventManager::ItemStartedFlyingToTask(ItemType::RedPiece); }, GameAudioType::ItemFly},
    };
    for (const Row& row : rows) {
        row.raise();
        const auto heard = Heard();
        // ItemFly is the one sound in these rows that is keyed by item type, so its clips are
        // looked up under the piece that was sent flying.
        const auto clips = ClipsOf(row.sound, row.sound == GameAudioType::ItemFly ? ItemType::RedPiece : ItemType::None);
        // Has to be an assertion that ends the test, because the next line reads the first
        // element.
        ASSERT_EQ(heard.size(), 1u) << Constants::ToString(row.sound);
        // Any clip of the entry is accepted, as the clip may be picked at random.
        EXPECT_NE(std::ranges::find(clips, heard[0]), clips.end()) << Constants::ToString(row.sound);
    }
    // A win plays two sounds; a reward flight without a sound plays none; a won level's end
    // and a lost level's panel are not the loss and the win.
    EventManager::LevelWon(5);
    EXPECT_EQ(Heard().size(), 2u);
    EventManager::FlownRewardToTarget(GameAudioType::None);
    EventManager::LevelEndGame(false);
    EventManager::LevelEnded("1", true, nullptr, 0, 0, 5, 0, 0, 0);
    EXPECT_TRUE(Heard().empty());
}

// Chest and gift numbers must come through unchanged as clip numbers. Four events are raised but
// three clips expected, since a RedPiece reaching its task makes no mailbox sound.
TEST_F(AudioEventHandlerTest, ClipsByNumberFollowTheEvent) {
    EventManager::DovrasOpenChest(2);
    EventManager::DovrasGiftItemCreated(1);
    EventManager::TaskFlyActionCompleted(ItemType::Mail);
    EventManager::TaskFlyActionCompleted(ItemType::RedPiece);
    EXPECT_EQ(Heard(), (std::vector<std::string>{Clip(GameAudioType::DovrasOpenChest, 2),
                                                 Clip(GameAudioType::DovrasGiftItemCreate, 1),
                                                 Clip(GameAudioType::ItemDamage, 0, ItemType::MailBox)}));
}

TEST_F(AudioEventHandlerTest, SpinnerEnergySentThriceWithinATenthPlaysOnce) {
    // The sends fall at 0, 0.03 and 0.06 seconds, all well inside the gap of 0.2 seconds, so only
    // the first may start a clip.
    for (int sent = 0; sent < 3; ++sent) {
        EventManager::SpinnerEnergySent();
        rig.Frame(0.03f);
    }
    EXPECT_EQ(Heard().size(), 1u);
}

// A scene change leaves nothing of the scene playing, not even a loop without a mixer group.
TEST_F(AudioEventHandlerTest, ASceneChangeStopsEverySound) {
    // Sets two effects and the music going, so that both kinds of stop have something to act on.
    EventManager::OpenChestAnimationCompleted();
    EventManager::ShuffleMovementStarted();
    rig.audioManager.PlayMusic(GameAudioType::LevelMusic);
    rig.Frame();
    EventManager::SceneChanged();
    // The music source must be silent straight after the event, while the pooled sounds are given
    // a few frames to finish stopping.
    EXPECT_FALSE(rig.Pool().MusicSource().IsPlaying());
    rig.Frames(5);
    // A free count equal to the pool size means that every source was given back, which catches
    // any sound left running and not just the two started above.
    EXPECT_EQ(rig.Pool().FreeCount(), static_cast<std::size_t>(AudioSourcePool::PooledSourceCount));
}

// ComboSound is static and needs no audio manager, so this fixture registers only the tool classes
// whose real types decide the result.
class ComboSoundTest : public testing::LooseItemsTest {
protected:
    ComboSoundTest() {
        AddTemplate<Bomb>(ItemType::Bomb);
        AddTemplate<RocketHorizontal>(ItemType::RocketHorizontal);
        AddTemplate<RocketVertical>(ItemType::RocketVertical);
        AddTemplate<Spinner>(ItemType::Spinner);
        AddTemplate<MegaSpinner>(ItemType::MegaSpinner);
        AddTemplate<MagicBall>(ItemType::MagicBall);
    }
    // Returns the tool by its base class, as the event does, so the lookup has to find the real
    // class by itself.
    const Tool* Make(ItemType kind) { return &Spawn<Tool>(kind); }
};

TEST_F(ComboSoundTest, EachPairHasItsSoundOrNone) {
    struct Case {
        ItemType first;
        ItemType second;
        GameAudioType sound;
    };
    // The mixed pairs show that either order of bomb and rocket, or of spinner and mega spinner,
    // gives the same sound, and that both rocket directions count as one kind. Two mega spinners
    // would give the plain spinner sound if the lookup tested for Spinner first. The last two rows
    // have no combo sound.
    const Case cases[] = {
        {ItemType::Bomb, ItemType::RocketVertical, GameAudioType::ComboBombRocket},
        {ItemType::RocketHorizontal, ItemType::Bomb, GameAudioType::ComboBombRocket},
        {ItemType::RocketVertical, ItemType::RocketHorizontal, GameAudioType::ComboRocketRocket},
        {ItemType::Bomb, ItemType::Bomb, GameAudioType::ComboBombBomb},
        {ItemType::Spinner, ItemType::MegaSpinner, GameAudioType::ComboSpinnerSpinner},
        {ItemType::MegaSpinner, ItemType::Spinner, GameAudioType::ComboSpinnerSpinner},
        {ItemType::MegaSpinner, ItemType::MegaSpinner, GameAudioType::ComboMegaSpinnerMegaSpinner},
        {ItemType::MagicBall, ItemType::MagicBall, GameAudioType::ComboMagicBallMagicBall},
        {ItemType::Bomb, ItemType::Spinner, GameAudioType::None},
        {ItemType::MagicBall, ItemType::Bomb, GameAudioType::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AudioEventHandler::ComboSound(Make(c.first), Make(c.second)), c.sound)
            << Constants::ToString(c.first) << " + " << Constants::ToString(c.second);
    // A missing tool must give None even when the other one is valid.
    EXPECT_EQ(AudioEventHandler::ComboSound(nullptr, Make(ItemType::Bomb)), GameAudioType::None);
}

}  // namespace
}  // namespace glimvale
