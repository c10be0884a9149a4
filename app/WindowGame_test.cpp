#include "app/WindowGame.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/BoardReport.h"
#include "app/GameApplication.h"
#include "board/Board.h"
#include "board/Tile.h"
#include "board/TileMatrix.h"
#include "core/constants/Constants.h"
#include "core/events/EventManager.h"
#include "core/level/LevelFormat.h"
#include "items/Item.h"
#include "level/GameContext.h"
#include "level/LevelManagerComponent.h"
#include "platform/backends/SdlSession.h"
#include "platform/backends/SpriteArt.h"
#include "platform/backends/testing/DisplayLeakSuppressions.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Physics2DWorld.h"
#include "platform/text/Text.h"
#include "platform/presentation/Camera.h"
#include "progress/records/Progress.h"

namespace glimvale {
namespace {

// The display stays open to the end of the test program, never shut, so the display's
// libraries stay loaded until the leak check has read them.
class DisplayEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        static backends::SdlSession* const session =
            std::getenv("DISPLAY") ? new backends::SdlSession(true) : nullptr;
        static_cast<void>(session);
    }
};

const auto* const Display = ::testing::AddGlobalTestEnvironment(new DisplayEnvironment);

constexpr float FrameSeconds = 1.0f / 60.0f;
constexpr int MaxFramesToRest = 900;

// Where the pictures of failed window tests are kept: GLIMVALE_TEST_ARTIFACTS, else a folder
// in the system's temporary directory.
std::filesystem::path ArtifactsDirectory() {
    if (const char* chosen = std::getenv("GLIMVALE_TEST_ARTIFACTS"); chosen && *chosen)
        return chosen;
    return std::filesystem::temp_directory_path() / "glimvale-test-artifacts";
}

// Where a test's picture is also kept for the docs, when GLIMVALE_SCREENSHOTS names a folder.
void KeepForTheDocs(const backends::Screenshot& picture, const char* name) {
    if (const char* folder = std::getenv("GLIMVALE_SCREENSHOTS"); folder && *folder)
        picture.SavePng(std::filesystem::path(folder) / name);
}

// The game in a real window on the display the test command started (Xvfb), drawn by SDL's
// software renderer so every machine draws the same pixels, on a device and profile of its
// own. Without a display the tests are skipped, unless GLIMVALE_REQUIRE_DISPLAY says the run
// must have one. A failing test leaves its last picture among the artefacts.
class WindowGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) {
            if (std::getenv("GLIMVALE_REQUIRE_DISPLAY"))
                FAIL() << "GLIMVALE_REQUIRE_DISPLAY is set but there is no DISPLAY";
            GTEST_SKIP() << "No display: the window tests run under the test command's Xvfb";
        }
        _dataDirectory = std::filesystem::temp_directory_path() /
                         ("glimvale-window-" + std::to_string(::getpid()));
        std::filesystem::remove_all(_dataDirectory);
        engine::PlayerPrefs::SetDataDirectory(_dataDirectory);
        engine::SystemInfo::SetDeviceUniqueIdentifier("window-device");
        _engine.emplace();
        _physics.emplace();
    }

    void TearDown() override {
        if (HasFailure() && _lastPicture) {
            const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
            std::string name = std::string(test->test_suite_name()) + "." + test->name();
            for (char& c : name)
                if (c == '/') c = '_';
            const auto file = ArtifactsDirectory() / (name + ".png");
            _lastPicture->SavePng(file);
            std::cerr << "The last picture of the failed test: " << file << '\n';
        }
        _game.reset();
        _physics.reset();
        _engine.reset();
        if (!_dataDirectory.empty()) {
            engine::SystemInfo::SetDeviceUniqueIdentifier("");
            engine::PlayerPrefs::SetDataDirectory({});
            std::filesystem::remove_all(_dataDirectory);
        }
    }

    WindowGame& Start(int levelIndex, int width = 540, int height = 960,
                      std::shared_ptr<const LevelFormat> level = nullptr) {
        HeadlessBatchOptions options;
        options.levelIndex = levelIndex;
        backends::DesktopWindow::Options window;
        window.title = "Glimvale window test";
        window.width = width;
        window.height = height;
        window.vsync = false;
        window.softwareRenderer = true;
        // The display's pointer away from the window, so only the test's events move the finger.
        SDL_WarpMouseGlobal(0, 0);
        _game = std::make_unique<WindowGame>(options, window, std::move(level));
        return *_game;
    }

    const backends::Screenshot& Capture() {
        _lastPicture = _game->window().Capture();
        return *_lastPicture;
    }

    // The pixel at the centre of a cell, from the top-left corner.
    static std::pair<int, int> CellCentre(const Tile& tile, const backends::Screenshot& picture) {
        const engine::Camera& camera = *GameContext::LevelCamera.Get();
        const engine::Vector3 viewport = camera.WorldToViewportPoint(tile.transform().position());
        return {static_cast<int>(viewport.x * static_cast<float>(picture.width)),
                static_cast<int>((1.0f - viewport.y) * static_cast<float>(picture.height))};
    }

    // The player's hand, through SDL's event queue as the window would get it: a press on the
    // first cell, a drag through the others and a release on the last, three frames a step.
    void DragWithTheMouse(const std::vector<std::pair<int, int>>& cells) {
        const TileMatrix& grid = *_game->board()->TileMatrix();
        const backends::Screenshot picture = _game->window().Capture();
        const Uint32 window = SDL_GetWindowID(&_game->window().window());
        auto send = [&](Uint32 type, std::pair<int, int> cell) {
            const auto [x, y] = CellCentre(*grid.TryGet(cell.first, cell.second), picture);
            SDL_Event event{};
            event.type = type;
            if (type == SDL_MOUSEMOTION) {
                event.motion = {type, SDL_GetTicks(), window, 0, SDL_BUTTON_LMASK, x, y, 0, 0};
            } else {
                event.button = {type, SDL_GetTicks(), window, 0, SDL_BUTTON_LEFT,
                                static_cast<Uint8>(type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED),
                                1, 0, x, y};
            }
            ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
            for (int frame = 0; frame < 3; ++frame)
                _game->Frame(FrameSeconds);
        };
        send(SDL_MOUSEBUTTONDOWN, cells.front());
        for (std::size_t index = 1; index < cells.size(); ++index)
            send(SDL_MOUSEMOTION, cells[index]);
        send(SDL_MOUSEBUTTONUP, cells.back());
    }

    std::filesystem::path _dataDirectory;
    std::optional<engine::Engine> _engine;
    std::optional<engine::Physics2DWorld> _physics;
    std::unique_ptr<WindowGame> _game;
    std::optional<backends::Screenshot> _lastPicture;
};

// The printout's middle layer: the kind's name at each cell, by (x, y) from the lower left.
std::map<std::pair<int, int>, std::string> PrintedPieces(const TileMatrix& grid) {
    std::ostringstream printout;
    WriteBoard(grid, printout);
    std::istringstream lines(printout.str());
    std::string line;
    std::vector<std::string> rows;
    std::map<std::string, std::string> legend;
    bool inMid = false;
    while (std::getline(lines, line)) {
        if (line.ends_with("layer:")) {
            inMid = line == "Mid layer:";
            continue;
        }
        if (line.starts_with("Legend:")) {
            std::istringstream entries(line.substr(7));
            std::string symbol, kind, times, count;
            while (entries >> symbol >> kind >> times >> count)
                legend[symbol] = kind;
            continue;
        }
        if (inMid)
            rows.push_back(line);
    }
    std::map<std::pair<int, int>, std::string> pieces;
    for (std::size_t row = 0; row < rows.size(); ++row)
        for (int x = 0; 3 + 3 * x + 2 < static_cast<int>(rows[row].size()) + 1; ++x) {
            const std::string symbol = rows[row].substr(4 + 3 * static_cast<std::size_t>(x), 2);
            if (auto kind = legend.find(symbol); kind != legend.end())
                pieces[{x, grid.Height() - 1 - static_cast<int>(row)}] = kind->second;
        }
    return pieces;
}

bool Near(const engine::Color& a, const engine::Color& b) {
    constexpr float Tolerance = 0.08f;
    return std::abs(a.r - b.r) < Tolerance && std::abs(a.g - b.g) < Tolerance &&
           std::abs(a.b - b.b) < Tolerance;
}

class WindowGameLevelTest : public WindowGameTest, public ::testing::WithParamInterface<int> {};

TEST_P(WindowGameLevelTest, EachCellShowsTheColourOfThePiecePrintedThere) {
    WindowGame& game = Start(GetParam());
    ASSERT_TRUE(game.StepUntilStill(MaxFramesToRest, FrameSeconds));
    if (GetParam() == 1)
        KeepForTheDocs(Capture(), "level-1.png");
    const TileMatrix& grid = *game.board()->TileMatrix();
    const auto pieces = PrintedPieces(grid);
    ASSERT_FALSE(pieces.empty());
    const auto art = engine::Resources::Load<backends::SpriteArtTable>(backends::SpriteArtTable::ResourceName);
    const backends::Screenshot& picture = Capture();
    for (const auto& [cell, kind] : pieces) {
        const backends::SpriteArt* entry = art->Find("Items/" + kind);
        ASSERT_NE(entry, nullptr) << kind;
        const auto [x, y] = CellCentre(*grid.TryGet(cell.first, cell.second), picture);
        const engine::Color shown = picture.At(x, y);
        EXPECT_TRUE(Near(shown, entry->fill))
            << "cell (" << cell.first << ", " << cell.second << ") printed " << kind << " shows ("
            << shown.r << ", " << shown.g << ", " << shown.b << ") at pixel (" << x << ", " << y << ")";
    }
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, WindowGameLevelTest, ::testing::Values(1, 2, 4, 8));

// Blockers on every layer and the tools, among pieces.
constexpr std::string_view BlockersAndTools = R"({
  "width": 7, "height": 8,
  "grid": [
    "^ ^ ^ ^ ^ ^ ^",
    "* * c c c * *",
    "* b * r * s *",
    "* * * * * * *",
    "w w * g g * *",
    "* * v * u * *",
    "* * * m * * *",
    "* * * * * * *"
  ],
  "legend": {
    "*": {"type": "Fillable", "midground": "RandomPiece"},
    "^": {"type": "Generation", "tileAttributeList": [
      {"kind": "GenerationListAttribute", "generationList": ["BluePiece", "GreenPiece", "RedPiece", "YellowPiece"],
       "generationQueue": [], "weights": []}], "midground": "RandomPiece"},
    "c": {"type": "Fillable", "midground": "NeutralWoodCrate"},
    "b": {"type": "Fillable", "midground": "Bomb"},
    "r": {"type": "Fillable", "midground": "RocketHorizontal"},
    "s": {"type": "Fillable", "midground": "Spinner"},
    "w": {"type": "Fillable", "midground": "BlueBottle"},
    "g": {"type": "Fillable", "midground": "RandomPiece", "background": "Grass"},
    "v": {"type": "Fillable", "midground": "RocketVertical"},
    "u": {"type": "Fillable", "foreground": "Bubble", "midground": "RedPiece"},
    "m": {"type": "Fillable", "midground": "Mail"}
  },
  "levelTasks": [{"itemType": "NeutralWoodCrate", "count": 3}, {"itemType": "Grass", "count": 2}],
  "isBonusLevel": false, "moveCount": 20, "removeFromGenerationList": [], "levelDifficulty": "Medium",
  "magicBallMaxFillStep": 10
})";

TEST_F(WindowGameTest, BlockersAndToolsShowTheirOwnArtAtTheirCells) {
    WindowGame& game = Start(0, 540, 960, std::make_shared<LevelFormat>(LevelFormat::FromAsset(nlohmann::json::parse(BlockersAndTools), "Levels/Blockers and tools")));
    ASSERT_TRUE(game.StepUntilStill(MaxFramesToRest, FrameSeconds));
    const auto art = engine::Resources::Load<backends::SpriteArtTable>(backends::SpriteArtTable::ResourceName);
    const backends::Screenshot& picture = Capture();
    KeepForTheDocs(picture, "blockers-and-tools.png");
    const TileMatrix& grid = *game.board()->TileMatrix();
    int checked = 0;
    for (Tile* tile : grid.GetAllInsideBorderTiles()) {
        // What is seen is the top layer's item.
        const Item* top = nullptr;
        for (auto order : {Constants::ItemOrder::Fore, Constants::ItemOrder::Mid, Constants::ItemOrder::Back})
            if (!top)
                top = tile->GetItemAtOrder(order);
        if (!top || Constants::IsInPieceRange(top->itemType))
            continue;
        const backends::SpriteArt* entry = art->Find(top->GetSprite());
        ASSERT_NE(entry, nullptr) << top->GetSprite();
        if (entry->fill.a < 0.95f || entry->shape == backends::ArtShape::Ring)
            continue;  // see-through or hollow: what shows is what lies under it
        // Beside the label, at 0.62 of the way to the shape's side.
        const engine::Camera& camera = *GameContext::LevelCamera.Get();
        const float pixelsPerUnit = static_cast<float>(picture.height) / camera.viewSize().y;
        const auto [x, y] = CellCentre(*tile, picture);
        const int aside = static_cast<int>(entry->size.x / 2.0f * 0.62f * pixelsPerUnit);
        EXPECT_TRUE(Near(picture.At(x - aside, y), entry->fill))
            << top->GetSprite() << " at " << tile->xIndex << ", " << tile->yIndex;
        ++checked;
    }
    EXPECT_GT(checked, 3);
}

// Three touching cells printed with one kind of piece, each next to the one before.
std::vector<std::pair<int, int>> ThreeOfAKind(const std::map<std::pair<int, int>, std::string>& pieces) {
    for (const auto& [first, kind] : pieces)
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy) {
                const std::pair<int, int> second{first.first + dx, first.second + dy};
                if ((dx == 0 && dy == 0) || !pieces.contains(second) || pieces.at(second) != kind)
                    continue;
                for (int ex = -1; ex <= 1; ++ex)
                    for (int ey = -1; ey <= 1; ++ey) {
                        const std::pair<int, int> third{second.first + ex, second.second + ey};
                        if (third != first && third != second && pieces.contains(third) &&
                            pieces.at(third) == kind)
                            return {first, second, third};
                    }
            }
    return {};
}

std::string ShownMoves(const engine::GameObject& interfaceRoot) {
    for (const auto* text : interfaceRoot.GetComponentsInChildren<engine::Text>())
        if (text->gameObject().name() == "Move Count")
            return text->text();
    return {};
}

TEST_F(WindowGameTest, AMouseDragAlongThreePiecesOfAColourMakesAMove) {
    WindowGame& game = Start(1);
    ASSERT_TRUE(game.StepUntilStill(MaxFramesToRest, FrameSeconds));
    const TileMatrix& grid = *game.board()->TileMatrix();
    const auto chain = ThreeOfAKind(PrintedPieces(grid));
    ASSERT_EQ(chain.size(), 3u) << "level 1 always has three touching pieces of a colour";
    const engine::GameObject* interfaceRoot = engine::GameObject::Find("Level UI");
    ASSERT_NE(interfaceRoot, nullptr);
    const std::string movesBefore = ShownMoves(*interfaceRoot);
    const backends::Screenshot before = Capture();

    DragWithTheMouse(chain);
    ASSERT_TRUE(game.StepUntilStill(MaxFramesToRest, FrameSeconds));

    EXPECT_EQ(ShownMoves(*interfaceRoot), std::to_string(std::stoi(movesBefore) - 1));
    const backends::Screenshot& after = Capture();
    const auto pieces = PrintedPieces(grid);
    const auto art = engine::Resources::Load<backends::SpriteArtTable>(backends::SpriteArtTable::ResourceName);
    for (const auto& cell : chain) {
        ASSERT_TRUE(pieces.contains(cell)) << "the cell was refilled";
        const auto [x, y] = CellCentre(*grid.TryGet(cell.first, cell.second), after);
        EXPECT_TRUE(Near(after.At(x, y), art->Find("Items/" + pieces.at(cell))->fill))
            << "cell (" << cell.first << ", " << cell.second << ") shows its new piece";
    }
    // The move counter's digits, on the top bar's left, are drawn anew.
    int changed = 0;
    for (int x = 30; x < 130; ++x)
        for (int y = 55; y < 110; ++y)
            changed += before.At(x, y) == after.At(x, y) ? 0 : 1;
    EXPECT_GT(changed, 20) << "the move counter is drawn anew";
}

// Three reds to collect and four moves: one link of them wins with three moves left.
constexpr std::string_view QuickWin = R"({
  "width": 3, "height": 3,
  "grid": ["r r r", "g g g", "b b b"],
  "legend": {
    "r": {"type": "Fillable", "midground": "RedPiece"},
    "g": {"type": "Fillable", "midground": "GreenPiece"},
    "b": {"type": "Fillable", "midground": "BluePiece"}
  },
  "levelTasks": [{"itemType": "RedPiece", "count": 3}],
  "isBonusLevel": false, "moveCount": 4, "removeFromGenerationList": [], "levelDifficulty": "Easy",
  "magicBallMaxFillStep": 10
})";

// What the level tells the player as it ends.
struct LevelEndWatch {
    LevelEndWatch() {
        EventManager::OnMoveSpent.Subscribe(this, &LevelEndWatch::MoveSpentEventHandler);
        EventManager::OnLevelWon.Subscribe(this, &LevelEndWatch::LevelWonEventHandler);
        EventManager::OnLevelStarted.Subscribe(this, &LevelEndWatch::LevelStartedEventHandler);
    }
    ~LevelEndWatch() {
        EventManager::OnMoveSpent.Unsubscribe(this, &LevelEndWatch::MoveSpentEventHandler);
        EventManager::OnLevelWon.Unsubscribe(this, &LevelEndWatch::LevelWonEventHandler);
        EventManager::OnLevelStarted.Unsubscribe(this, &LevelEndWatch::LevelStartedEventHandler);
    }
    void MoveSpentEventHandler(const MoveSpentEventArgs& args) { closingRunMoves += args.isLevelEnd ? 1 : 0; }
    void LevelWonEventHandler(const LevelWonEventArgs&) { ++wins; }
    void LevelStartedEventHandler(const LevelStartedEventArgs&) { ++levelsStarted; }

    int closingRunMoves = 0;
    int wins = 0;
    int levelsStarted = 0;
};

TEST_F(WindowGameTest, AWinWithTheMouseRunsTheClosingRunIsBookedAndLeadsToTheNextLevel) {
    LevelEndWatch watch;
    WindowGame& game = Start(0, 540, 960, std::make_shared<LevelFormat>(LevelFormat::FromAsset(nlohmann::json::parse(QuickWin), "Levels/Quick win")));
    ASSERT_TRUE(game.StepUntilStill(MaxFramesToRest, FrameSeconds));
    const Progress& progress = game.application().Container().Resolve<Progress>();
    ASSERT_EQ(progress.PlayerLevel(), 0);
    ASSERT_EQ(watch.levelsStarted, 1);

    DragWithTheMouse({{0, 2}, {1, 2}, {2, 2}});
    for (int frame = 0; frame < 3 * MaxFramesToRest && watch.wins == 0; ++frame)
        game.Frame(FrameSeconds);
    ASSERT_EQ(watch.wins, 1) << "the level was won";
    EXPECT_EQ(watch.closingRunMoves, 3) << "each move left became a tool";
    EXPECT_EQ(progress.PlayerLevel(), 1);
    EXPECT_EQ(progress.ConsecutiveWinsCount(), 1);
    EXPECT_GT(progress.Gold(), 0);

    // The won gold counts up, then the game goes on through the main menu to the next level,
    // on the same profile.
    for (int frame = 0; frame < 3 * MaxFramesToRest && watch.levelsStarted < 2; ++frame)
        game.Frame(FrameSeconds);
    EXPECT_EQ(watch.levelsStarted, 2);
    ASSERT_TRUE(game.StepUntilStill(MaxFramesToRest, FrameSeconds));
    EXPECT_EQ(game.board()->LevelManager()->MoveCount(), 4) << "a fresh level";
    EXPECT_EQ(progress.PlayerLevel(), 1) << "the second level starts as a loss, not a level down";
}

TEST_F(WindowGameTest, EveryCellStaysInsideAWindowResizedToHalfAndToDouble) {
    WindowGame& game = Start(4);
    ASSERT_TRUE(game.StepUntilStill(MaxFramesToRest, FrameSeconds));
    const TileMatrix& grid = *game.board()->TileMatrix();
    struct Size {
        int width;
        int height;
    };
    for (const Size size : {Size{270, 480}, Size{1080, 1920}, Size{900, 400}, Size{300, 1000}}) {
        game.window().Resize(size.width, size.height);
        game.Frame(FrameSeconds);
        const backends::Screenshot& picture = Capture();
        ASSERT_EQ(picture.width, game.window().width());
        const engine::Camera& camera = *GameContext::LevelCamera.Get();
        const float halfCell = static_cast<float>(picture.height) / camera.viewSize().y / 2.0f;
        for (Tile* tile : grid.GetAllInsideBorderTiles()) {
            const auto [x, y] = CellCentre(*tile, picture);
            EXPECT_GE(x - halfCell, -0.5f) << size.width << " x " << size.height;
            EXPECT_LE(x + halfCell, picture.width + 0.5f) << size.width << " x " << size.height;
            EXPECT_GE(y - halfCell, -0.5f) << size.width << " x " << size.height;
            EXPECT_LE(y + halfCell, picture.height + 0.5f) << size.width << " x " << size.height;
        }
    }
}

}  // namespace
}  // namespace glimvale
