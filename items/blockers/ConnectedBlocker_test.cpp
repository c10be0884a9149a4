// Connected blockers joined by the board generator as a level loads: pairs, L corners and 2 x 2
// squares, the pieces' places and looks, separating on a break, and the inner first stage.
#include "items/blockers/ConnectedBlocker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "board/testing/BoardSceneTest.h"
#include "items/effects/ItemEffects.h"
#include "items/states/BasicItemStates.h"
#include "platform/engine/Transform.h"
#include "platform/presentation/SpriteRenderer.h"

namespace glimvale {
namespace {

using Constants::ItemType;

// Builds the honey template in code, so the tests need no asset files. Up and down sprites stay
// empty here, which makes straight joins use turned side pieces unless a test fills them in. A
// test changes the template before it loads a board, because blockers already placed are not
// touched by later changes.
class ConnectedBlockerPiecesTest : public testing::BoardSceneTest {
protected:
    ConnectedBlockerPiecesTest() : BoardSceneTest(TemplatesMadeInCode) {
        honey = &AddTemplate<ConnectedBlocker>(ItemType::Honey, 2);
        honey->gameObject().AddComponent<DefaultToolEffect>();
        honey->leftConnectionSprite = "Left";
        honey->rightConnectionSprite = "Right";
        honey->diagonalConnectionSprite = "Diagonal";
        honey->upCornerConnectionSprite = "Corner";
        honey->fourConnectionSprite = "Four";
        honey->sortingOrderStart = 10;
        auto& connection = engine::GameObject::Create("Connection");
        connection.transform().SetParent(&honey->transform(), false);
        // Switched off like the template part it stands for; it also has no leading space in its
        // name, so Pieces() does not take it for a finished piece.
        connection.SetActive(false);
        connection.AddComponent<engine::SpriteRenderer>();
        honey->connectionPrefab = &connection;
    }

    // Gives the template an inner first stage of one health.
    void AddFirstStage() {
        // The stage shares the honey's connection prefab but has no sprite names, and its own
        // activateFirstStage stays false, so stages do not nest. With health 1 against the honey's
        // 2 it is used up by the first hit.
        auto& stageObject = engine::GameObject::Create("First Stage");
        stageObject.transform().SetParent(&honey->transform(), false);
        stageObject.SetActive(false);
        auto& stage = stageObject.AddComponent<ConnectedBlocker>();
        stage.health = 1;
        stage.connectionPrefab = honey->connectionPrefab;
        honey->activateFirstStage = true;
        honey->firstStagePrefab = &stage;
    }

    // A picture where H is a honey.
    Board& LoadHoney(std::string_view picture) {
        // A test may load several pictures. The old board is destroyed and one frame stepped
        // first, so that it is gone before the next one is built.
        if (board) {
            engine::Destroy(board->gameObject());
            engine.StepFrames(1, FrameSeconds);
        }
        return LoadBoard(testing::MakeLevel(testing::PictureRows(picture),
                                            {{"H", testing::Cell("Fillable", "Honey")}}));
    }

    ConnectedBlocker& HoneyAt(int x, int y) {
        // The cast gives null for an empty cell as well as for another kind of item; throwing ends
        // the test there instead of handing out a reference to nothing.
        auto* found = dynamic_cast<ConnectedBlocker*>(MidAt(x, y));
        if (!found)
            throw std::logic_error("no honey there");
        return *found;
    }

    // The live pieces on the board by name, with the sprite each shows.
    std::multimap<std::string, const engine::SpriteRenderer*> Pieces() {
        // A multimap, since one name occurs once per join: a full square has four pieces called
        // "Left Connection".
        std::multimap<std::string, const engine::SpriteRenderer*> pieces;
        for (const Tile* tile : Grid().TileIterate()) {
            const auto* blocker = dynamic_cast<const ConnectedBlocker*>(
                tile->GetItemAtOrder(Constants::ItemOrder::Mid));
            if (!blocker)
                continue;
            // Pieces are children of whichever blocker made them, so walking every blocker's
            // direct children finds a shared piece once, under its maker.
            for (const engine::Transform* child : blocker->transform().children()) {
                const engine::GameObject& object = child->gameObject();
                // Pieces waiting to be destroyed may still hang under their blocker, so they are
                // left out by their request flag.
                if (object.activeSelf() && !object.IsDestroyRequested() &&
                    object.name().ends_with(" Connection"))
                    pieces.emplace(object.name(), object.GetComponent<engine::SpriteRenderer>());
            }
        }
        return pieces;
    }
    std::size_t Count(const std::string& name) { return Pieces().count(name); }

    // Compares world positions, where a cell is one unit wide and cell (0, 0) lies at the origin.
    // A null piece ends only this helper, not the test that called it.
    static void ExpectAt(const engine::SpriteRenderer* piece, float x, float y, float angle) {
        ASSERT_NE(piece, nullptr);
        const engine::Vector3 at = piece->transform().position();
        EXPECT_NEAR(at.x, x, 1e-4f);
        EXPECT_NEAR(at.y, y, 1e-4f);
        // Both angles are brought into 0 to 360 before comparing, so -90 and 270 count as the same
        // turn.
        EXPECT_NEAR(std::fmod(piece->transform().eulerAngles().z + 360.0f, 360.0f),
                    std::fmod(angle + 360.0f, 360.0f), 1e-3f);
    }

    ConnectedBlocker* honey = nullptr;
};

TEST_F(ConnectedBlockerPiecesTest, SideBySideWithUpAndDownSpritesGetsTwoUnrotatedPieces) {
    honey->upConnectionSprite = "Up";
    honey->downConnectionSprite = "Down";
    LoadHoney("H H");
    const auto pieces = Pieces();
    ASSERT_EQ(pieces.size(), 2u);
    const auto* down = pieces.find("Down Connection")->second;
    const auto* up = pieces.find("Up Connection")->second;
    // The join of cells (0, 0) and (1, 0) lies at x = 0.5; the two pieces differ only in y, at
    // -0.29 and 0.29.
    ExpectAt(down, 0.5f, honey->downOffset, 0.0f);
    ExpectAt(up, 0.5f, honey->upOffset, 0.0f);
    EXPECT_EQ(down->sprite(), "Down");
    EXPECT_EQ(up->sprite(), "Up");
    // Straight pieces add nothing to sortingOrderStart, so the template's 10 comes through
    // unchanged.
    EXPECT_EQ(down->sortingOrder(), 10);
}

TEST_F(ConnectedBlockerPiecesTest, StraightPairsWithoutUpAndDownSpritesTurnTheSidePieces) {
    struct Case {
        const char* picture;
        float x1, y1, x2, y2, angle;
    };
    const Case cases[] = {
        // Side by side: turned by 90 degrees, one half below the join and one above.
        {"H H", 0.5f, -0.29f, 0.5f, 0.29f, 90.0f},
        // One above the other: unrotated, one half left of the join and one right.
        {"H / H", -0.29f, 0.5f, 0.29f, 0.5f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        LoadHoney(c.picture);
        const auto pieces = Pieces();
        ASSERT_EQ(pieces.size(), 2u);
        const auto* right = pieces.find("Right Connection")->second;
        const auto* left = pieces.find("Left Connection")->second;
        ExpectAt(right, c.x1, c.y1, c.angle);
        ExpectAt(left, c.x2, c.y2, c.angle);
        // Name and sprite are crossed: the piece named for the right shows the left sprite. In the
        // upright pair that piece also sits on the left, at x = -0.29.
        EXPECT_EQ(right->sprite(), "Left");
        EXPECT_EQ(left->sprite(), "Right");
    }
}

TEST_F(ConnectedBlockerPiecesTest, DiagonalNeighboursWithoutADiagonalSpriteKnowEachOtherWithoutAPiece) {
    // Cleared before loading, because the joins are made while the level loads.
    honey->diagonalConnectionSprite.clear();
    LoadHoney("H . / . H");
    // The first row of a picture is the top one, so its H is at y = 1 and the second row's H at y
    // = 0.
    ConnectedBlocker& a = HoneyAt(0, 1);
    ConnectedBlocker& b = HoneyAt(1, 0);
    EXPECT_TRUE(a.HasConnectionEntry(b));
    EXPECT_TRUE(b.HasConnectionEntry(a));
    EXPECT_TRUE(Pieces().empty());
}

// The generator offers every pair, L and square more than once; offering them again here too
// adds nothing.
TEST_F(ConnectedBlockerPiecesTest, ASquareHasOnePieceOfEachJoinHoweverOftenItIsOffered) {
    LoadHoney("H H / H H");
    const auto counts = [this] {
        return std::vector<std::size_t>{Count("Left Connection"), Count("Right Connection"),
                                        Count("Diagonal Connection"), Count("Corner Connection"),
                                        Count("Four Connection")};
    };
    // Four side-by-side or upright pairs give a left and a right piece each, two diagonals one
    // each, four L shapes (the square less one cell) a corner each, and the whole square one
    // centre.
    const std::vector<std::size_t> expected{4, 4, 2, 4, 1};
    EXPECT_EQ(counts(), expected);
    // Named counter-clockwise from the lower left, so a and b share a side, a and c a diagonal,
    // and a, b and c form an L.
    ConnectedBlocker& a = HoneyAt(0, 0);
    ConnectedBlocker& b = HoneyAt(1, 0);
    ConnectedBlocker& c = HoneyAt(1, 1);
    ConnectedBlocker& d = HoneyAt(0, 1);
    a.ConnectBlocker2(b);
    a.ConnectBlocker2(c);
    a.ConnectBlocker3(b, c);
    a.ConnectBlocker4(b, c, d);
    EXPECT_EQ(counts(), expected);
    const auto pieces = Pieces();
    ExpectAt(pieces.find("Four Connection")->second, 0.5f, 0.5f, 0.0f);
}

// Breaking the lower left of a square takes its straight and diagonal pieces, the three corners
// it is part of and the centre, and leaves what the other three share alone.
TEST_F(ConnectedBlockerPiecesTest, BreakingOneOfASquareRemovesEveryPieceItShares) {
    LoadHoney("H H / H H");
    ConnectedBlocker& gone = HoneyAt(0, 0);
    ConnectedBlocker& right = HoneyAt(1, 0);
    ConnectedBlocker& above = HoneyAt(0, 1);
    gone.Break();
    engine.StepFrames(3, FrameSeconds);
    // Two straight pairs remain, both with the upper right blocker, at two pieces each.
    EXPECT_EQ(Count("Left Connection") + Count("Right Connection"), 4u);
    EXPECT_EQ(Count("Diagonal Connection"), 1u);
    EXPECT_EQ(Count("Corner Connection"), 1u);
    EXPECT_EQ(Count("Four Connection"), 0u);
    // Two L shapes hold both of these blockers. The one through the broken cell has lost its
    // corner, the one through the upper right keeps it.
    EXPECT_EQ(right.ConnectionsWith(above).size(), 2u) << "their diagonal and their corner";
    EXPECT_FALSE(right.HasConnectionEntry(gone));
}

TEST_F(ConnectedBlockerPiecesTest, AFirstStageTakesTheFirstHitAndBreaksOneStageEarlier) {
    AddFirstStage();
    LoadHoney("H H");
    ConnectedBlocker& outer = HoneyAt(0, 0);
    ConnectedBlocker* stage = outer.FirstStage();
    ASSERT_NE(stage, nullptr);
    // A handle is kept because the stage is destroyed later on; it then tests false, where the
    // plain pointer would dangle.
    const engine::Ref<ConnectedBlocker> stageHandle(stage);
    EXPECT_TRUE(stage->CurrentStateIs<StateItemContained>());
    EXPECT_EQ(stage->transform().position(), outer.transform().position());
    EXPECT_EQ(stage->xIndex, 0);
    EXPECT_FALSE(stage->ConnectionsWith(*HoneyAt(1, 0).FirstStage()).empty())
        << "the stages join as their blockers do";

    // One hit costs both a health: the outer goes from 2 to 1 and stands, the stage from 1 to 0
    // and breaks.
    outer.TakeDamage();
    EXPECT_EQ(outer.health, 1);
    // Breaking takes some frames, so the handle is checked only after the board has come to rest.
    ASSERT_TRUE(StepUntilStill(*board, 600));
    EXPECT_FALSE(stageHandle) << "the first stage broke on the first hit";
    const engine::Ref<ConnectedBlocker> outerHandle(&outer);
    outer.TakeDamage();
    ASSERT_TRUE(StepUntilStill(*board, 600));
    EXPECT_FALSE(outerHandle);
}

TEST_F(ConnectedBlockerPiecesTest, ABlockerPlacedBelowItsTemplatesHealthHasNoFirstStage) {
    AddFirstStage();
    // The cell starts without an item and gets its midground by hand, to carry a health of 1 where
    // the template has 2.
    nlohmann::json weak = testing::Cell("Fillable", "");
    weak["midground"] = {{"itemType", "Honey"},
                         {"attributeList", {{{"kind", "HealthAttribute"}, {"health", 1}}}}};
    LoadBoard(testing::MakeLevel({"W H"}, {{"W", weak}, {"H", testing::Cell("Fillable", "Honey")}}));
    engine.StepFrames(1, FrameSeconds);
    EXPECT_EQ(HoneyAt(0, 0).FirstStage(), nullptr);
    // The flag is cleared on the placed blocker alone; its neighbour from the same template still
    // gets a stage.
    EXPECT_FALSE(HoneyAt(0, 0).activateFirstStage);
    EXPECT_NE(HoneyAt(1, 0).FirstStage(), nullptr);
}

}  // namespace
}  // namespace glimvale
