/*
 * Draws a small board with items on two layers and compares the entire text, including spacing,
 * the skipped Fore layer and the legend.
 */
#include "app/BoardReport.h"

#include <gtest/gtest.h>

#include <sstream>

#include "board/testing/BoardScene.h"
#include "board/TileMatrix.h"

namespace glimvale {
namespace {

using testing::BoardScene;
using testing::Cell;
using testing::MakeLevel;

TEST(BoardReportTest, DrawsEachUsedLayerTopRowFirstWithALegendOfTheKindsOnIt) {
    BoardScene scene;
    // This cell holds a piece and a background at once, so it must show up in both the Mid and the
    // Back grid.
    nlohmann::json grass = Cell("Fillable", "RedPiece");
    grass["background"] = "Grass";
    Board& board =
        scene.LoadBoard(MakeLevel({"B . -", "g R R"}, {{"B", Cell("Fillable", "BluePiece")},
                                                       {"R", Cell("Fillable", "RedPiece")},
                                                       {"g", grass},
                                                       {"-", Cell("Fillable")},
                                                       {".", Cell("Empty")}}));
    std::ostringstream text;
    WriteBoard(*board.TileMatrix(), text);
    // The "." cell is drawn as blanks and the "-" cell as "--". The red piece over the grass
    // counts with the other two, hence RP x 3.
    EXPECT_EQ(text.str(),
              "Mid layer:\n"
              "    BP    --\n"
              "    RP RP RP\n"
              "Back layer:\n"
              "    --    --\n"
              "    Gr -- --\n"
              "Legend: BP BluePiece x 1, RP RedPiece x 3, Gr Grass x 1\n");
}

}  // namespace
}  // namespace glimvale
