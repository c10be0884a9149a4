/*
 * Checks how a piece looks while it is linked, lit, hinted and reset. Pieces come from the fixture
 * and share the scene's lighting, so highlighting one can change the wishes of the others and
 * start the ghost wave. Wishes and list entries can be read at once, whereas fades and waves show
 * only after the engine has been stepped. The timed tests therefore step by the piece's own
 * durations plus a margin, and watch the lowest alpha, since a dip may be over by the last frame.
 */
#include "items/Piece.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "board/Tile.h"
#include "core/events/EventManager.h"
#include "items/testing/PieceTestSupport.h"
#include "items/states/BasicItemStates.h"
#include "items/states/PieceStates.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Transform.h"
#include "platform/presentation/SpriteRenderer.h"
#include "platform/tween/Tween.h"

namespace glimvale {
namespace {

using Constants::ItemType;
using engine::Vector2Int;

class PieceLookTest : public testing::PieceTest {
protected:
    // A link of `length` tiles from `first` to `last`; the tiles between lie anywhere.
    Piece::TileList Link(int length, Vector2Int first, Vector2Int last) {
        // The tiles between all sit on cell (0, 0), so an expected picture can depend only on the
        // length and the two ends. With a length of one, `last` is not used.
        Piece::TileList tiles;
        for (int i = 0; i < length; ++i) {
            const Vector2Int cell = i == 0 ? first : i == length - 1 ? last : Vector2Int(0, 0);
            tiles.emplace_back(&MakeTile(cell.x, cell.y));
        }
        return tiles;
    }

    static float Alpha(const Piece& piece) { return piece.spriteRenderer->color().a; }

    // The lowest alpha each piece's sprite shows while the engine runs for `seconds`.
    std::vector<float> LowestAlphas(const std::vector<Piece*>& pieces, float seconds) {
        // Starts from full alpha, so a piece that never fades reports 1. The frame count is cut to
        // a whole number, so the run may end just short of `seconds`.
        std::vector<float> lowest(pieces.size(), 1.0f);
        for (int frame = 0; frame < static_cast<int>(seconds / FrameSeconds); ++frame) {
            engine.Step(FrameSeconds);
            for (size_t i = 0; i < pieces.size(); ++i)
                lowest[i] = std::min(lowest[i], Alpha(*pieces[i]));
        }
        return lowest;
    }

    // Pieces are highlighted in the order returned, which is also the order in which the wave
    // visits them. The wave starts with the first piece, before the rest have joined.
    std::vector<Piece*> HighlightedPieces(int count) {
        std::vector<Piece*> pieces;
        for (int i = 0; i < count; ++i) {
            pieces.push_back(&NewPiece());
            pieces.back()->HighlightItem(true, Piece::HighlightAnimator::Driven);
        }
        return pieces;
    }

    // The margin below full alpha keeps rounding from counting as a dip.
    static bool Dipped(float lowestAlpha) { return lowestAlpha < 0.9f; }
};

// --- Tool preview ----------------------------------------------------------------------------

TEST_F(PieceLookTest, PreviewsTheToolOfTheLinkLength) {
    struct Case {
        int length;
        Vector2Int first, last;
        std::string shown;
    };
    // From (2, 3) to (5, 4) the link spans 3 across and 1 up, so the rocket is vertical; to (3, 7)
    // it spans 1 and 4, so horizontal; to (5, 6) it spans 3 and 3, so diagonal. The row from (5,
    // 6) back to (2, 3) shows that the drawing direction does not matter.
    const Case cases[] = {
        {3, {2, 3}, {3, 4}, "Own"},
        // A rocket goes across the link's longer extent.
        {5, {2, 3}, {5, 4}, "RocketVertical"},
        {5, {2, 3}, {3, 7}, "RocketHorizontal"},
        {5, {2, 3}, {5, 6}, "RocketDiagonal"},
        {6, {5, 6}, {2, 3}, "RocketDiagonal"},
        {7, {2, 3}, {5, 4}, "Bomb"},
        {8, {2, 3}, {5, 4}, "Bomb"},
        {9, {2, 3}, {5, 4}, "Spinner"},
        {11, {2, 3}, {5, 4}, "Spinner"},
        // A long link blasts the whole board and leaves no tool.
        {12, {2, 3}, {5, 4}, "Own"},
        {14, {2, 3}, {5, 4}, "Own"},
    };
    // One piece goes through all the rows, so the link of twelve must also replace the spinner
    // left by the row before.
    Piece& piece = NewPiece();
    for (const Case& c : cases) {
        piece.SetSprite(Link(c.length, c.first, c.last));
        EXPECT_EQ(piece.spriteRenderer->sprite(), c.shown) << "link of " << c.length;
    }
    piece.ResetSpriteToDefault();
    EXPECT_EQ(piece.spriteRenderer->sprite(), "Own");
}

TEST_F(PieceLookTest, ThresholdsTheToolsRefuseArePreviewedAsTheDefaultsThatStandForThem) {
    // These counts are in the wrong order for the tools. Four still previews a rocket although the
    // bomb count says 4, and seven a bomb although the rocket count says 7.
    configurations.SetRocketCount(7);
    configurations.SetBombCount(4);
    Piece& piece = NewPiece();
    piece.SetSprite(Link(4, {2, 3}, {5, 4}));
    EXPECT_EQ(piece.spriteRenderer->sprite(), "RocketVertical");
    piece.SetSprite(Link(7, {2, 3}, {5, 4}));
    EXPECT_EQ(piece.spriteRenderer->sprite(), "Bomb");
}

TEST_F(PieceLookTest, MissingPicturesFallBackToThePiecesOwn) {
    // The template is changed before the piece is made from it, so the piece starts life without
    // these pictures.
    Piece& prefab = *library.templates.at(ItemType::BluePiece)->GetComponent<Piece>();
    prefab.spriteDefault.clear();
    prefab.spriteBomb.clear();
    Piece& piece = NewPiece();
    // The main sprite's picture stands in for a missing default, and the default for a
    // missing preview.
    EXPECT_EQ(piece.spriteDefault, "BluePiece");
    piece.SetSprite(Link(7, {0, 0}, {3, 0}));
    EXPECT_EQ(piece.spriteRenderer->sprite(), "BluePiece");
}

TEST_F(PieceLookTest, WithoutTunableValuesEveryLinkShowsThePlainPiece) {
    const Piece& prefab = *library.templates.at(ItemType::BluePiece)->GetComponent<Piece>();
    // Spawned straight from the template, without the tunable values a piece from NewPiece has.
    // The same length of seven shows a bomb in the table above.
    Piece& piece = Spawn(prefab);
    piece.SetSprite(Link(7, {0, 0}, {3, 0}));
    EXPECT_EQ(piece.spriteRenderer->sprite(), "Own");
}

// --- Lighting ----------------------------------------------------------------------------------

TEST_F(PieceLookTest, ApplyingTheSameLightTwiceFadesOnce) {
    Piece& piece = NewPiece();
    piece.DarkenPiece();
    piece.ApplyLight();
    // Taken after the first apply, so the check is that the second adds no tween, however many
    // already run.
    const int running = tween::ActiveCount();
    piece.ApplyLight();
    EXPECT_EQ(tween::ActiveCount(), running);

    StepSeconds(Piece::ApplyLightDurationInSeconds + 0.1f);
    EXPECT_EQ(piece.spriteRenderer->color(), Piece::DarkenedColor);
    piece.LightenPiece();
    piece.ApplyLight();
    // Halfway through the fade the red must lie strictly between dark and lit, which rules out a
    // jump to the final colour. The full duration stepped next carries it well past the end.
    StepSeconds(Piece::ApplyLightDurationInSeconds / 2);
    EXPECT_GT(piece.spriteRenderer->color().r, 0.5f);
    EXPECT_LT(piece.spriteRenderer->color().r, 1.0f);
    StepSeconds(Piece::ApplyLightDurationInSeconds);
    EXPECT_EQ(piece.spriteRenderer->color(), Piece::LightenedColor);
}

TEST_F(PieceLookTest, DarkeningSparesHighlightedPiecesAndUnhighlightingWaitsForTheNextApply) {
    Piece& linked = NewPiece();
    Piece& other = NewPiece();
    // Highlighted before the darkening, because a piece is spared only if it is highlighted when
    // the wish is raised.
    linked.HighlightItem(true, Piece::HighlightAnimator::Untouched);
    Lighting().DarkenAll();
    EXPECT_TRUE(linked.IsLightened());
    EXPECT_FALSE(other.IsLightened());
    StepSeconds(0.5f);
    EXPECT_EQ(other.spriteRenderer->color(), Piece::DarkenedColor);

    // The last highlighted piece lets go: every piece wishes to be lit, none fades yet.
    linked.HighlightItem(false, Piece::HighlightAnimator::Untouched);
    // IsLightened tells the wish and the sprite's colour tells what was applied, so the two may
    // differ until the next apply.
    EXPECT_TRUE(other.IsLightened());
    StepSeconds(0.5f);
    EXPECT_EQ(other.spriteRenderer->color(), Piece::DarkenedColor);

    Lighting().ApplyLightingAll();
    StepSeconds(0.5f);
    EXPECT_EQ(other.spriteRenderer->color(), Piece::LightenedColor);
}

TEST_F(PieceLookTest, DisabledPiecesHearNoLighting) {
    Piece& resting = NewPiece();
    // Switched off before the signal is raised; its wish must stay as it was.
    resting.gameObject().SetActive(false);
    Lighting().DarkenAll();
    EXPECT_TRUE(resting.IsLightened());
}

// --- Ghost wave --------------------------------------------------------------------------------

TEST_F(PieceLookTest, GhostWaveRunsAlongTheHighlightedPiecesAfterAPause) {
    const std::vector<Piece*> pieces = HighlightedPieces(3);
    ASSERT_TRUE(Lighting().GhostWaveIsRunning());
    // This run ends 0.1 seconds before the pause does, so no sprite may have dipped yet.
    for (float lowest :
         LowestAlphas(pieces, Piece::WaitDurationBetweenTwoGhostWavesInSeconds - 0.1f))
        EXPECT_FALSE(Dipped(lowest));
    // The next second covers the rest of the pause and the dips of all three sprites, each caught
    // at its own lowest point.
    const std::vector<float> lowest = LowestAlphas(pieces, 1.0f);
    for (float alpha : lowest)
        EXPECT_NEAR(alpha, Piece::GhostWaveStartFadeStrength, 0.05f);
    // Each sprite comes back.
    StepSeconds(0.5f);
    EXPECT_FLOAT_EQ(Alpha(*pieces.back()), 1.0f);
}

TEST_F(PieceLookTest, GhostWaveStopsPastElevenPiecesAndRestartsOnlyOnANewHighlight) {
    std::vector<Piece*> pieces = HighlightedPieces(12);
    // The wave started with the first piece; its next test sees twelve.
    StepSeconds(3.5f);
    EXPECT_FALSE(Lighting().GhostWaveIsRunning());

    // Eleven pieces are within the limit again, but a shrinking list does not restart a wave that
    // has ended.
    pieces.back()->HighlightItem(false, Piece::HighlightAnimator::Driven);
    pieces.pop_back();
    for (float lowest : LowestAlphas(pieces, 3.0f))
        EXPECT_FALSE(Dipped(lowest));
    EXPECT_FALSE(Lighting().GhostWaveIsRunning());

    // The piece leaves and joins again, so the count goes from eleven to ten and back, and the new
    // highlight starts the wave. It rejoins at the end of the list, which leaves the front piece
    // first in line.
    pieces.back()->HighlightItem(false, Piece::HighlightAnimator::Driven);
    pieces.back()->HighlightItem(true, Piece::HighlightAnimator::Driven);
    EXPECT_TRUE(Lighting().GhostWaveIsRunning());
    EXPECT_TRUE(Dipped(LowestAlphas(pieces, 2.0f).front()));

    for (Piece* piece : pieces)
        piece->HighlightItem(false, Piece::HighlightAnimator::Driven);
    // Removing sprites from the list does not stop the coroutine; it needs this time to reach its
    // next count, where zero ends it.
    StepSeconds(3.0f);
    EXPECT_FALSE(Lighting().GhostWaveIsRunning());
}

TEST_F(PieceLookTest, AShiningPieceIsLeftOutOfTheGhostWave) {
    const std::vector<Piece*> pieces = HighlightedPieces(2);
    // Starting the shine takes the sprite off the list at once, before any engine step. The one
    // piece left is still enough for a wave.
    pieces.front()->StartMonitoredCoroutine(pieces.front()->Shine(1.0f, 0.25f));
    EXPECT_EQ(Lighting().HighPieces().size(), 1u);
    const std::vector<float> lowest = LowestAlphas(pieces, 2.0f);
    EXPECT_FALSE(Dipped(lowest[0]));
    EXPECT_TRUE(Dipped(lowest[1]));
    // The shine lit the sprite's own material up to its strength.
    EXPECT_NEAR(pieces.front()->spriteRenderer->material().GetFloat(Piece::LightProperty), 1.0f,
                0.1f);
}

TEST_F(PieceLookTest, WithoutALinkDisplayNoGhostWaveStarts) {
    // Withdrawn before the first highlight, since that is when a wave would look for its host.
    engine.ActiveScene().services().Withdraw<ILinkDisplay>(*linkDisplay);
    HighlightedPieces(2);
    EXPECT_FALSE(Lighting().GhostWaveIsRunning());
}

// Highlighted pieces that leave the level must not linger into the next one.
TEST_F(PieceLookTest, HighPiecesForgetsDisabledAndDestroyedPiecesAndClearsOnLevelStart) {
    const std::vector<Piece*> pieces = HighlightedPieces(4);
    ASSERT_EQ(Lighting().HighPieces().size(), 4u);

    // A disabled piece leaves the list at once, while the destroyed one below is checked only
    // after a step.
    pieces[0]->gameObject().SetActive(false);
    EXPECT_EQ(Lighting().HighPieces().size(), 3u);
    engine::Destroy(pieces[1]->gameObject());
    engine.Step(FrameSeconds);
    EXPECT_EQ(Lighting().HighPieces().size(), 2u);
    for (const auto& sprite : Lighting().HighPieces())
        EXPECT_NE(sprite, nullptr);

    // Two pieces are still highlighted here, so it is the level start that empties the list and
    // stops the wave.
    EventManager::LevelStarted("1", 20, nullptr, 0, 5, 0, 9, 9, false);
    EXPECT_TRUE(Lighting().HighPieces().empty());
    EXPECT_FALSE(Lighting().GhostWaveIsRunning());
}

// --- Link look ---------------------------------------------------------------------------------

TEST_F(PieceLookTest, HighlightShowsTheGlowAndScalingPutsTheHeadOnTop) {
    Piece& piece = NewPiece();
    EXPECT_FALSE(piece.highlightSpriteRenderer->enabled());
    piece.HighlightItem(true, Piece::HighlightAnimator::Driven);
    EXPECT_TRUE(piece.IsHighlighted());
    EXPECT_TRUE(piece.highlightSpriteRenderer->enabled());
    EXPECT_TRUE(AnimatorBool(piece, Piece::HighlightParameter));

    // The sprite and its glow rise together from 1 and 0 to 3 and 2, so the glow stays right
    // behind its own sprite and above pieces at rest. Ending the highlight also puts the orders
    // back, without a separate call to scale down.
    piece.ScaleUp();
    EXPECT_EQ(piece.spriteRenderer->sortingOrder(), 3);
    EXPECT_EQ(piece.highlightSpriteRenderer->sortingOrder(), 2);
    EXPECT_TRUE(AnimatorBool(piece, Piece::ScaleUpParameter));
    piece.HighlightItem(false, Piece::HighlightAnimator::Driven);
    EXPECT_EQ(piece.spriteRenderer->sortingOrder(), 1);
    EXPECT_EQ(piece.highlightSpriteRenderer->sortingOrder(), 0);
    EXPECT_FALSE(piece.highlightSpriteRenderer->enabled());
    EXPECT_FALSE(AnimatorBool(piece, Piece::HighlightParameter));
}

TEST_F(PieceLookTest, SuperEnergisedLookSwitchesTheGlow) {
    Piece& piece = NewPiece();
    piece.EnableSuperEnergize();
    EXPECT_EQ(GlowOf(piece), "SuperGlow");
    EXPECT_TRUE(AnimatorBool(piece, Piece::SuperEnergizedParameter));
    piece.DisableSuperEnergize();
    EXPECT_EQ(GlowOf(piece), "Glow");
    EXPECT_FALSE(AnimatorBool(piece, Piece::SuperEnergizedParameter));
}

TEST_F(PieceLookTest, ALinkedPieceDoesNotFallThoughItMayChangeToFalling) {
    Piece& piece = NewPiece();
    EXPECT_FALSE(piece.FallDisabled());
    piece.AddToLink();
    ASSERT_TRUE(piece.CurrentStateIs<StatePieceLinked>());
    // The state change is allowed and the fall is refused separately, so code that moves pieces
    // must ask FallDisabled too.
    EXPECT_TRUE(piece.CanChangeStateTo<StateItemFalling>());
    EXPECT_TRUE(piece.FallDisabled());
}

TEST_F(PieceLookTest, HintWiggleEndsAtRestWhenKilled) {
    Piece& piece = NewPiece();
    piece.PlayHintMovement();
    // A few frames let the wiggle grow the piece, so that there is something to undo.
    engine.StepFrames(3, FrameSeconds);
    EXPECT_GT(piece.transform().localScale().x, 1.0f);
    piece.KillHintMovement();
    EXPECT_FLOAT_EQ(piece.transform().localScale().x, 1.0f);
    // An angle just below zero may read as nearly 360, so the shorter way round is measured:
    // 359.9995 counts as 0.0005.
    const float z = piece.transform().eulerAngles().z;
    EXPECT_NEAR(std::min(z, 360.0f - z), 0.0f, 1e-3f);
}

TEST_F(PieceLookTest, LeavingTheStillStateEndsTheHintWiggleAtRest) {
    Piece& piece = NewPiece();
    ASSERT_TRUE(piece.CurrentStateIs<StateItemStill>());
    piece.PlayHintMovement();
    engine.StepFrames(3, FrameSeconds);
    // Neither KillHintMovement nor an engine step comes between this call and the check, so
    // leaving the state must itself restore the scale at once.
    piece.InterruptAndDisableFall();
    EXPECT_FLOAT_EQ(piece.transform().localScale().x, 1.0f);
}

TEST_F(PieceLookTest, ResetLeavesNoLinkLookBehind) {
    Piece& piece = NewPiece();
    // Sets each part of the link look first, so that the checks after the reset cannot pass on
    // untouched defaults.
    piece.AddToLink();
    piece.EnableSuperEnergize();
    piece.SetSprite(Link(7, {0, 0}, {3, 0}));
    piece.collapsePathIndex = 2;

    piece.ResetToDefaultState();
    EXPECT_FALSE(piece.IsHighlighted());
    EXPECT_TRUE(Lighting().HighPieces().empty());
    EXPECT_EQ(piece.spriteRenderer->sprite(), "Own");
    EXPECT_EQ(GlowOf(piece), "Glow");
    // Index -1 means that the piece has no place in a collapse path; 0 would be the first.
    EXPECT_EQ(piece.collapsePathIndex, -1);
    EXPECT_EQ(piece.spriteRenderer->maskInteraction(), Piece::DefaultPieceMaskInteraction);
    EXPECT_TRUE(piece.StateController()->HasState(typeid(StatePieceFlyingToCurtain)));
}

}  // namespace
}  // namespace glimvale
