#include "app/WindowGame.h"
#include "core/scenes/Scenes.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/BoardReport.h"
#include "app/ConsentController.h"
#include "app/GameApplication.h"
#include "app/GameMainInstaller.h"
#include "app/GameScenes.h"
#include "board/Board.h"
#include "board/Tile.h"
#include "board/TileMatrix.h"
#include "core/constants/Constants.h"
#include "core/events/EventManager.h"
#include "core/level/LevelFormat.h"
#include "items/Item.h"
#include "items/Piece.h"
#include "level/GameContext.h"
#include "level/LevelManagerComponent.h"
#include "level/LevelView.h"
#include "liveops/store/BundleLibrary.h"
#include "platform/backends/SceneRenderer.h"
#include "platform/backends/SdlMixerOutput.h"
#include "platform/backends/SpriteArt.h"
#include "platform/backends/testing/DisplayLeakSuppressions.h"
#include "platform/backends/testing/WindowTest.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Random.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Physics2DWorld.h"
#include "platform/presentation/Camera.h"
#include "platform/presentation/Image.h"
#include "platform/presentation/ParticleSystem.h"
#include "platform/services/TestStore.h"
#include "platform/services/docdb/SqliteDocumentStore.h"
#include "platform/text/Text.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/InterfaceReport.h"
#include "platform/ui/RectTransform.h"
#include "presentation/skeleton/AnimationRandom.h"
#include "progress/records/Progress.h"
#include "progress/records/RecordJson.h"
#include "progress/records/TimeManager.h"
#include "server/testing/ServerProcess.h"
#include "tools/Tool.h"
#include "tools/states/ToolStates.h"
#include "ui/menu/LeaderboardUI.h"
#include "ui/store/PaymentProcessUI.h"
#include "ui/store/StoreScene.h"
#include "ui/store/StoreScreens.h"

namespace glimvale {
namespace {

constexpr float FrameSeconds = 1.0f / 60.0f;
constexpr int MaxFramesToRest = 900;

// The window sizes the tests play at: the default, half and double of it, one wider than high
// and one only 300 pixels wide.
struct WindowSize {
    int width;
    int height;
};
std::ostream& operator<<(std::ostream& out, WindowSize size) {
    return out << size.width << " x " << size.height;
}
constexpr WindowSize WindowSizes[] = {{540, 960}, {270, 480}, {1080, 1920}, {900, 400}, {300, 1000}};

// Where the pictures of failed window tests are kept: GLIMVALE_TEST_ARTIFACTS, else a folder
// in the system's temporary directory.
std::filesystem::path ArtifactsDirectory() {
    if (const char* chosen = std::getenv("GLIMVALE_TEST_ARTIFACTS"); chosen && *chosen)
        return chosen;
    return std::filesystem::temp_directory_path() / "glimvale-test-artifacts";
}

// The game in a real window on the display the test command started (Xvfb), drawn by SDL's
// software renderer so every machine draws the same pixels, on a device and profile of its
// own. Without a display the tests are skipped, unless GLIMVALE_REQUIRE_DISPLAY says the run
// must have one. A failing test leaves its last picture among the artefacts.
class WindowGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        GLIMVALE_NEEDS_DISPLAY();
        // Silent unless a test listens to the mixer (it asks for SDL's dummy device itself):
        // with the device open, the leak check at the program's end has crashed under load.
        // A driver chosen outside stays.
        setenv("SDL_AUDIODRIVER", "none", 0);
        _dataDirectory = std::filesystem::temp_directory_path() /
                         ("glimvale-window-" + std::to_string(::getpid()));
        std::filesystem::remove_all(_dataDirectory);
        engine::PlayerPrefs::SetDataDirectory(_dataDirectory);
        engine::SystemInfo::SetDeviceUniqueIdentifier("window-device");
        _engine.emplace();
        _physics.emplace();
        _events.emplace();  // as the program makes it: the popups' buttons take the mouse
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
        _events.reset();
        _physics.reset();
        _engine.reset();
        if (!_dataDirectory.empty()) {
            engine::SystemInfo::SetDeviceIdentityDirectory({});
            engine::SystemInfo::SetDeviceUniqueIdentifier("");
            engine::PlayerPrefs::SetDataDirectory({});
            std::filesystem::remove_all(_dataDirectory);
        }
    }

    // Without a level index the game starts as a player's would: in the menu past level one.
    WindowGame& Start(std::optional<int> levelIndex, int width = 540, int height = 960,
                      std::shared_ptr<const LevelFormat> level = nullptr) {
        HeadlessBatchOptions options;
        options.levelIndex = levelIndex;
        options.tutorials = _tutorials;
        options.developer = _developer;
        options.cloud = _cloud;
        backends::DesktopWindow::Options window;
        window.title = "Glimvale window test";
        window.width = width;
        window.height = height;
        window.vsync = false;
        window.softwareRenderer = true;
        // The display's pointer away from the window, so only the test's events move the finger.
        SDL_WarpMouseGlobal(0, 0);
        _game = std::make_unique<WindowGame>(options, window, std::move(level));
        if (!_askForConsent)
            _game->AcceptConsentWhenAsked();
        return *_game;
    }

    // The last tool of the kind on the board, or none.
    static Tool* FindTool(WindowGame& game, Constants::ItemType kind) {
        Tool* found = nullptr;
        for (Tile* tile : game.board()->TileMatrix()->GetAllInsideBorderTiles())
            if (auto* tool = dynamic_cast<Tool*>(tile->GetItemAtOrder(Constants::ItemOrder::Mid));
                tool && tool->itemType == kind)
                found = tool;
        return found;
    }

    const backends::Screenshot& Capture() {
        _lastPicture = _game->window().Capture();
        return *_lastPicture;
    }

    // The pixel at the centre of a cell, from the top-left corner.
    static std::pair<int, int> CellCentre(const Tile& tile, const backends::Screenshot& picture) {
        const engine::Camera& camera =
            *LevelView::CameraOf(engine::SceneManager::GetActiveScene());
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

    // The quick win (QuickWin) played with the mouse, which leads into the main menu; the menu's
    // bottom bar settles for half a second once its level button is drawn.
    WindowGame& StartQuickWinIntoTheMenu();

    // The levels show as they play without their tutorials, unless a test looks at one.
    bool _tutorials = false;
    // A developer run: the level carries its admin bars.
    bool _developer = false;
    // Where the game's cloud is: none unless a test serves one.
    services::CloudSettings _cloud;
    std::filesystem::path _dataDirectory;
    std::optional<engine::Engine> _engine;
    std::optional<engine::Physics2DWorld> _physics;
    std::optional<engine::EventSystem> _events;
    std::unique_ptr<WindowGame> _game;
    std::optional<backends::Screenshot> _lastPicture;
    bool _askForConsent = false;  // the tests of a level have the dialog accepted for them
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

bool Near(const engine::Color& a, const engine::Color& b, float tolerance = 0.08f) {
    return std::abs(a.r - b.r) < tolerance && std::abs(a.g - b.g) < tolerance &&
           std::abs(a.b - b.b) < tolerance;
}

// The pixels of the picture within `tolerance` of the colour 0xRRGGBB.
int PixelsOfColour(const backends::Screenshot& picture, unsigned rgb, float tolerance) {
    const engine::Color colour(static_cast<float>((rgb >> 16) & 0xFF) / 255.0f,
                               static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
                               static_cast<float>(rgb & 0xFF) / 255.0f);
    int count = 0;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            count += Near(picture.At(x, y), colour, tolerance) ? 1 : 0;
    return count;
}

class WindowGameLevelTest : public WindowGameTest, public ::testing::WithParamInterface<int> {};

TEST_P(WindowGameLevelTest, EachCellShowsTheColourOfThePiecePrintedThere) {
    WindowGame& game = Start(GetParam());
    ASSERT_TRUE(game.StepUntilStill(MaxFramesToRest, FrameSeconds));
    if (GetParam() == 1 || GetParam() == 8)
        backends::testing::KeepForTheDocs(Capture(), GetParam() == 1 ? "level-1.png" : "level-8.png");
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

// A hard level wears the hard look on its top bar, and the first ten levels' picture lies
// behind the board, up to the corners of the window.
TEST_F(WindowGameTest, AHardLevelWearsTheHardTopBarOverItsBackground) {
    WindowGame& game = Start(7);
    ASSERT_TRUE(game.StepUntilStill(MaxFramesToRest, FrameSeconds));
    const LevelManagerComponent* level =
        LevelManagerComponent::In(engine::SceneManager::GetActiveScene());
    ASSERT_TRUE(level && level->CurrentLevel());
    ASSERT_EQ(level->CurrentLevel()->levelDifficulty, Constants::LevelDifficulty::Hard);
    const backends::Screenshot& picture = Capture();
    backends::testing::KeepForTheDocs(picture, "hard-level.png");
    const auto* bar = engine::FindObjectByPath("Level UI/Level Top Panel/Background");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetComponent<engine::Image>()->sprite(), "UI/TopPanelHard");
    const auto art = engine::Resources::Load<backends::SpriteArtTable>(backends::SpriteArtTable::ResourceName);
    const backends::SpriteArt* background = art->Find("Backgrounds/Level 1");
    ASSERT_NE(background, nullptr);
    const engine::Color corner = picture.At(2, 2);
    EXPECT_TRUE(Near(corner, background->fill))
        << "the picture's top in the window's corner shows (" << corner.r << ", " << corner.g << ", " << corner.b << ")";
}

// The first level's tutorial, once its overlay has faded in: the four reds of the taught link
// show through their holes, every other cell lies under the blackout.
TEST_F(WindowGameTest, TheFirstLevelsTutorialDarkensAllButTheTaughtLink) {
    _tutorials = true;
    WindowGame& game = Start(1);
    ASSERT_TRUE(game.StepUntilStill(MaxFramesToRest, FrameSeconds));
    for (int frame = 0; frame < 150; ++frame)
        game.Frame(FrameSeconds);
    backends::testing::KeepForTheDocs(Capture(), "tutorial.png");
    // The cursor runs over the taught cells; between its rounds it is out of sight.
    const engine::Image& cursor = *engine::FindObjectByPath("Tutorial/Tutorial Parent/Cursor")->GetComponent<engine::Image>();
    for (int frame = 0; frame < 300 && cursor.color().a > 0.0f; ++frame)
        game.Frame(FrameSeconds);
    ASSERT_EQ(cursor.color().a, 0.0f);
    const backends::Screenshot& picture = Capture();
    const TileMatrix& grid = *game.board()->TileMatrix();
    const auto pieces = PrintedPieces(grid);
    const auto art = engine::Resources::Load<backends::SpriteArtTable>(backends::SpriteArtTable::ResourceName);
    const std::set<std::pair<int, int>> taught{{1, 3}, {2, 4}, {3, 4}, {4, 3}};
    for (const auto& [cell, kind] : pieces) {
        const auto [x, y] = CellCentre(*grid.TryGet(cell.first, cell.second), picture);
        const bool shows = Near(picture.At(x, y), art->Find("Items/" + kind)->fill);
        EXPECT_EQ(shows, taught.contains(cell)) << "cell (" << cell.first << ", " << cell.second << ")";
    }
}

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

// A new device asks for consent in the window: the dialog is drawn with its buttons, reading
// a page leaves it open, and a click on Accept stores the answer and goes on to the level.
TEST_F(WindowGameTest, TheConsentDialogIsDrawnAndAcceptedWithTheMouse) {
    _askForConsent = true;
    WindowGame& game = Start(1);
    std::vector<std::string> opened;
    engine::Application::SetUrlOpener([&](std::string_view url) { opened.emplace_back(url); });
    for (int frame = 0; frame < 5; ++frame)
        game.Frame(FrameSeconds);
    ASSERT_NE(engine::GameObject::Find(GameScenes::ConsentDialog), nullptr);
    const backends::Screenshot& picture = Capture();
    backends::testing::KeepForTheDocs(picture, "consent.png");

    const Uint32 window = SDL_GetWindowID(&game.window().window());
    auto click = [&](std::string_view buttonName) {
        const engine::GameObject* button = engine::GameObject::Find(buttonName);
        ASSERT_NE(button, nullptr) << buttonName;
        const engine::Vector2 screen = engine::RectTransform::LocalPointToScreenPoint(button->transform(), {});
        const int x = static_cast<int>(screen.x);
        const int y = picture.height - static_cast<int>(screen.y);
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event event{};
            event.type = type;
            event.button = {type, SDL_GetTicks(), window, 0, SDL_BUTTON_LEFT,
                            static_cast<Uint8>(type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED), 1, 0, x, y};
            ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
            for (int frame = 0; frame < 3; ++frame)
                game.Frame(FrameSeconds);
        }
    };
    click("Privacy Policy Button");
    EXPECT_EQ(opened, std::vector<std::string>{"https://www.vavavuzido.com/privacy-policy/"});
    EXPECT_NE(engine::GameObject::Find(GameScenes::ConsentDialog), nullptr) << "reading a page moves nothing on";

    click("Accept Terms Button");
    ASSERT_TRUE(game.StepUntilStill(MaxFramesToRest, FrameSeconds)) << "the level did not start";
    EXPECT_EQ(ConsentController::GetConsentState("window-device"),
              static_cast<int>(ConsentController::ConsentState::Yes));
    Capture();
}

TEST_F(WindowGameTest, BlockersAndToolsShowTheirOwnArtAtTheirCells) {
    WindowGame& game = Start(0, 540, 960, std::make_shared<LevelFormat>(LevelFormat::FromAsset(nlohmann::json::parse(BlockersAndTools), "Levels/Blockers and tools")));
    ASSERT_TRUE(game.StepUntilStill(MaxFramesToRest, FrameSeconds));
    // Past the items' growing in as the level starts.
    for (int frame = 0; frame < 30; ++frame)
        game.Frame(FrameSeconds);
    const auto art = engine::Resources::Load<backends::SpriteArtTable>(backends::SpriteArtTable::ResourceName);
    const backends::Screenshot& picture = Capture();
    backends::testing::KeepForTheDocs(picture, "blockers-and-tools.png");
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
        const engine::Camera& camera =
            *LevelView::CameraOf(engine::SceneManager::GetActiveScene());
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

// What the mixer had playing as each tile joined the link, read in the hub's raise right
// after the sound service started the tile's sound.
struct LinkSoundWatch {
    explicit LinkSoundWatch(const backends::SdlMixerOutput& mixer) : mixer(mixer) {
        EventManager::OnAddedTileToLink.Subscribe(this, &LinkSoundWatch::AddedTileToLinkEventHandler);
    }
    ~LinkSoundWatch() { EventManager::OnAddedTileToLink.Unsubscribe(this, &LinkSoundWatch::AddedTileToLinkEventHandler); }
    void AddedTileToLinkEventHandler(const AddedTileToLinkEventArgs&) {
        effectsPlaying.push_back(mixer.PlayingChannels("Effects"));
    }
    const backends::SdlMixerOutput& mixer;
    std::vector<int> effectsPlaying;
};

TEST_F(WindowGameTest, TheFirstMoveSoundsThroughTheMixerBesideTheLevelMusic) {
    // The test machine has no sound card: SDL's dummy driver mixes without one.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    WindowGame& game = Start(1);
    setenv("SDL_AUDIODRIVER", "none", 1);
    ASSERT_NE(game.mixer(), nullptr) << "SDL's dummy audio driver opens without a device";
    ASSERT_TRUE(game.StepUntilStill(MaxFramesToRest, FrameSeconds));
    // The level's music follows its scene's load after the stop's fade.
    for (int frame = 0; frame < 30; ++frame)
        game.Frame(FrameSeconds);
    EXPECT_EQ(game.mixer()->PlayingChannels("Music"), 1);
    const auto chain = ThreeOfAKind(PrintedPieces(*game.board()->TileMatrix()));
    ASSERT_EQ(chain.size(), 3u);

    LinkSoundWatch watch(*game.mixer());
    DragWithTheMouse(chain);
    ASSERT_EQ(watch.effectsPlaying.size(), 3u);
    for (int playing : watch.effectsPlaying)
        EXPECT_GE(playing, 1);
    EXPECT_EQ(game.mixer()->PlayingChannels("Music"), 1);
    ASSERT_TRUE(game.StepUntilStill(MaxFramesToRest, FrameSeconds));
}

// An interface object shown on the screen by the last frame: the centre of its picture.
std::optional<std::pair<int, int>> DrawnCentre(WindowGame& game, std::string_view objectName) {
    for (const backends::SceneRenderer::DrawnElement& drawn : game.window().renderer().DrawnInterface()) {
        const auto* image = dynamic_cast<const engine::Image*>(drawn.component);
        if (image && image->gameObject().name() == objectName && image->gameObject().activeInHierarchy())
            return std::pair{static_cast<int>(drawn.rect.x + drawn.rect.w / 2), static_cast<int>(drawn.rect.y + drawn.rect.h / 2)};
    }
    return std::nullopt;
}

// Steps frames until the interface object is drawn, at most a few seconds' worth.
bool StepUntilDrawn(WindowGame& game, std::string_view objectName) {
    for (int frame = 0; frame < 6 * MaxFramesToRest; ++frame) {
        game.Frame(FrameSeconds);
        if (DrawnCentre(game, objectName))
            return true;
    }
    return false;
}

// A click of the left button on the drawn object, as the window gets it: down, then up.
void ClickWithTheMouse(WindowGame& game, std::string_view objectName) {
    const std::optional<std::pair<int, int>> at = DrawnCentre(game, objectName);
    ASSERT_TRUE(at) << objectName << " is not drawn";
    const Uint32 window = SDL_GetWindowID(&game.window().window());
    for (const Uint32 type : {Uint32{SDL_MOUSEBUTTONDOWN}, Uint32{SDL_MOUSEBUTTONUP}}) {
        SDL_Event event{};
        event.button = {type, SDL_GetTicks(), window, 0, SDL_BUTTON_LEFT,
                        static_cast<Uint8>(type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED), 1, 0,
                        at->first, at->second};
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
        for (int frame = 0; frame < 3; ++frame)
            game.Frame(FrameSeconds);
    }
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

WindowGame& WindowGameTest::StartQuickWinIntoTheMenu() {
    WindowGame& game = Start(0, 540, 960, std::make_shared<LevelFormat>(LevelFormat::FromAsset(nlohmann::json::parse(QuickWin), "Levels/Quick win")));
    EXPECT_TRUE(game.StepUntilStill(MaxFramesToRest, FrameSeconds));
    DragWithTheMouse({{0, 2}, {1, 2}, {2, 2}});
    if (StepUntilDrawn(game, "Level Button"))
        for (int frame = 0; frame < 30; ++frame)
            game.Frame(FrameSeconds);
    return game;
}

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

TEST_F(WindowGameTest, AWinWithTheMouseRunsTheClosingRunIsBookedAndLeadsToTheMainMenu) {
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

    // The won gold counts up, then the game goes on to the main menu and stays there.
    ASSERT_TRUE(StepUntilDrawn(game, "Level Button")) << "the main menu shows";
    for (int frame = 0; frame < 30; ++frame)
        game.Frame(FrameSeconds);
    EXPECT_EQ(watch.levelsStarted, 1);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), Scenes::MainMenuScene);
}

TEST_F(WindowGameTest, PlayInTheMenuStartsTheLevelWhoseEndLeadsBackToTheMenu) {
    LevelEndWatch watch;
    WindowGame& game = StartQuickWinIntoTheMenu();
    ASSERT_TRUE(StepUntilDrawn(game, "Level Button"));
    backends::testing::KeepForTheDocs(Capture(), "main-menu.png");

    ClickWithTheMouse(game, "Level Button");
    ASSERT_TRUE(StepUntilDrawn(game, "Play Button")) << "the level start panel opens";
    ClickWithTheMouse(game, "Play Button");
    for (int frame = 0; frame < 3 * MaxFramesToRest && watch.levelsStarted < 2; ++frame)
        game.Frame(FrameSeconds);
    ASSERT_EQ(watch.levelsStarted, 2) << "Play started the level";
    ASSERT_TRUE(game.StepUntilStill(MaxFramesToRest, FrameSeconds));
    EXPECT_EQ(game.board()->LevelManager()->MoveCount(), 4) << "a fresh level";

    DragWithTheMouse({{0, 2}, {1, 2}, {2, 2}});
    for (int frame = 0; frame < 3 * MaxFramesToRest && watch.wins < 2; ++frame)
        game.Frame(FrameSeconds);
    ASSERT_EQ(watch.wins, 2) << "played to its end";
    ASSERT_TRUE(StepUntilDrawn(game, "Level Button")) << "back in the menu";
    const Progress& progress = game.application().Container().Resolve<Progress>();
    EXPECT_EQ(progress.PlayerLevel(), 2);
}

TEST_F(WindowGameTest, AWonLevelsStardustBuysTheAreasFirstStageWithTheMouse) {
    WindowGame& game = Start(0, 540, 960, std::make_shared<LevelFormat>(LevelFormat::FromAsset(nlohmann::json::parse(QuickWin), "Levels/Quick win")));
    ASSERT_TRUE(game.StepUntilStill(MaxFramesToRest, FrameSeconds));
    DragWithTheMouse({{0, 2}, {1, 2}, {2, 2}});
    ASSERT_TRUE(StepUntilDrawn(game, "Level Button"));
    for (int frame = 0; frame < 240; ++frame)  // the won stardust and coins fly in
        game.Frame(FrameSeconds);
    Progress& progress = game.application().Container().Resolve<Progress>();
    const int stardust = progress.StarDust();
    ASSERT_GE(stardust, 1) << "a win gives stardust";
    EXPECT_TRUE(DrawnCentre(game, "Placeholder 1")) << "the area waits for its first stage";

    ClickWithTheMouse(game, "Area Button");
    ASSERT_TRUE(StepUntilDrawn(game, "Theme Task Button"));
    ClickWithTheMouse(game, "Theme Task Button");
    EXPECT_EQ(progress.StarDust(), stardust - 1);
    ASSERT_NE(progress.CurrentThemeCompletedInteractions(), nullptr);
    EXPECT_EQ(*progress.CurrentThemeCompletedInteractions(), std::vector<int>{1});
    for (int frame = 0; frame < 40; ++frame)  // part of the way into the stage
        game.Frame(FrameSeconds);
    EXPECT_TRUE(DrawnCentre(game, "Stage 1"));
    EXPECT_FALSE(DrawnCentre(game, "Placeholder 1"));
    backends::testing::KeepForTheDocs(Capture(), "area.png");

    ASSERT_TRUE(StepUntilDrawn(game, "Theme Task Button")) << "the area panel comes back with the next task";
    EXPECT_TRUE(DrawnCentre(game, "Stage 1"));
}

// The leaderboard's entries as other players' devices wrote them, in the profile's embedded store.
void SeedLeaderboard(const std::filesystem::path& profile) {
    docdb::SqliteStoreOptions options;
    options.orderedFields = {"PlayerLevel"};
    docdb::SqliteDocumentStore store(profile / GameMainInstaller::DocumentStoreFileName, std::move(options));
    const std::pair<const char*, int> players[] = {{"Mirela", 212}, {"Tobin", 187}, {"Ysolde", 164},
                                                   {"Harun", 141}, {"Pell", 98},    {"<b>Quill</b>", 73}};
    std::vector<docdb::Write> writes;
    for (const auto& [name, level] : players) {
        LeaderboardData entry;
        entry.UserID = "player-" + std::to_string(writes.size());
        entry.Username = name;
        entry.PlayerLevel = level;
        writes.push_back({docdb::DocumentReference("leaderboard", *entry.UserID), WriteRecordDocument(entry).dump()});
    }
    ASSERT_EQ(store.Commit({}, writes), docdb::CommitOutcome::Committed);
}

// In the menu the shop lists the test store's packs with their prices and a click on one
// opens the payment screen; the leaderboard lists the stored players, highest level first.
TEST_F(WindowGameTest, TheShopSellsThePacksWithTheMouseAndTheLeaderboardListsTheTopPlayers) {
    SeedLeaderboard(_dataDirectory);
    WindowGame& game = StartQuickWinIntoTheMenu();
    ASSERT_TRUE(StepUntilDrawn(game, "Level Button"));

    ClickWithTheMouse(game, "Shop Page Button");
    ASSERT_TRUE(StepUntilDrawn(game, "Offer magic_pack"));
    const auto* magic = engine::GameObject::Find("Offer magic_pack");
    for (int frame = 0; frame < 120 && magic->GetComponent<IAPButton>()->priceTextList.front()->text().empty(); ++frame)
        game.Frame(FrameSeconds);
    EXPECT_EQ(magic->GetComponent<IAPButton>()->priceTextList.front()->text(), "$2.99") << "priced by the store";
    for (int frame = 0; frame < 30; ++frame)  // the bottom bar settles
        game.Frame(FrameSeconds);
    backends::testing::KeepForTheDocs(Capture(), "shop.png");

    // Signed out, as the window plays without a cloud: the purchase is refused on the screen.
    ClickWithTheMouse(game, "Offer magic_pack");
    for (int frame = 0; frame < 10; ++frame)
        game.Frame(FrameSeconds);
    auto& screens = game.application().Container().Resolve<PaymentScreens>();
    ASSERT_NE(screens.Current(), nullptr) << "the payment screen answers the click";
    EXPECT_EQ(screens.Current()->ShownLook(), PaymentProcessUI::Look::PaymentFailed);
    EventManager::ButtonClicked(Constants::ButtonClick::PaymentProcessContinueButton, false);
    for (int frame = 0; frame < 10; ++frame)
        game.Frame(FrameSeconds);
    EXPECT_EQ(screens.Current(), nullptr) << "continue closes it";

    ClickWithTheMouse(game, "High Score Page Button");
    ASSERT_TRUE(StepUntilDrawn(game, "Leaderboard Row(Clone)"));
    for (int frame = 0; frame < 30; ++frame)
        game.Frame(FrameSeconds);
    backends::testing::KeepForTheDocs(Capture(), "leaderboard.png");
    const auto* rows = engine::GameObject::Find("Rows");
    ASSERT_NE(rows, nullptr);
    ASSERT_GE(rows->transform().childCount(), 6);
    const auto* first = rows->transform().GetChild(0).gameObject().GetComponent<LeaderboardRow>();
    EXPECT_EQ(first->UsernameText->text(), "Mirela");
    EXPECT_EQ(first->LevelText->text(), "212");
}

// Signed in to a server of the test's own, a pack bought in the shop with the mouse is paid in
// the test store, recorded on the server, granted once and revealed.
TEST_F(WindowGameTest, SignedInToTheServerAPackBoughtInTheShopIsGrantedAndRevealed) {
    const auto url = server::testing::TestDatabaseUrl();
    if (!url) {
        const char* required = std::getenv("GLIMVALE_REQUIRE_TEST_DATABASE");
        ASSERT_FALSE(required && std::string(required) == "1") << "GLIMVALE_TEST_DATABASE_URL is not set";
        GTEST_SKIP() << "the game's server needs GLIMVALE_TEST_DATABASE_URL";
    }
    server::testing::TestSchema schema(*url);
    server::testing::ServerProcess served(schema, _dataDirectory / "server");
    // The device proves itself to the server with an identity of its own, kept in the test's folder.
    engine::SystemInfo::SetDeviceUniqueIdentifier("");
    engine::SystemInfo::SetDeviceIdentityDirectory(_dataDirectory / "identity");
    std::ifstream key(_dataDirectory / "server" / "server-key.pub.pem");
    _cloud.endpoint = served.Address();
    _cloud.issuer = services::TokenIssuer{std::string(std::istreambuf_iterator<char>(key), {}),
                                          services::TokenAlgorithm::RS256, "glimvale-test"};
    WindowGame& game = StartQuickWinIntoTheMenu();
    di::Container& container = game.application().Container();
    const Progress& progress = container.Resolve<Progress>();
    const auto& store = container.Resolve<services::TestStore>();

    ClickWithTheMouse(game, "Shop Page Button");
    ASSERT_TRUE(StepUntilDrawn(game, "Offer magic_pack"));
    const auto* magic = engine::GameObject::Find("Offer magic_pack");
    for (int frame = 0; frame < 120 && magic->GetComponent<IAPButton>()->priceTextList.front()->text().empty(); ++frame)
        game.Frame(FrameSeconds);
    for (int frame = 0; frame < 30; ++frame)  // the bottom bar settles
        game.Frame(FrameSeconds);
    const int goldBefore = progress.Gold();
    const int packGold = container.Resolve<const BundleLibrary>()
                             .GetProductBundleFromProductId(Constants::GameProductId::MagicPack)
                             ->goldAmount;
    ClickWithTheMouse(game, "Offer magic_pack");
    auto& screens = container.Resolve<PaymentScreens>();
    for (int frame = 0; frame < 3000 && !(screens.Current() && screens.Current()->ShownLook() ==
                                                                   PaymentProcessUI::Look::PaymentCompleted);
         ++frame)
        game.Frame(FrameSeconds);
    ASSERT_NE(screens.Current(), nullptr);
    ASSERT_EQ(screens.Current()->ShownLook(), PaymentProcessUI::Look::PaymentCompleted)
        << "the server's record written and the pack granted";
    EXPECT_EQ(progress.Gold(), goldBefore + packGold);
    EXPECT_TRUE(store.UnconfirmedPurchases().empty()) << "confirmed to the store once granted";
    EXPECT_EQ(schema.Connect()
                  .Execute("SELECT count(*) FROM documents WHERE collection = 'purchases'")
                  .Integer(0, 0),
              1);

    ClickWithTheMouse(game, StoreObjects::ContinueButton);
    EXPECT_TRUE(StepUntilDrawn(game, StoreObjects::TakeContentsButton)) << "the pack's contents are revealed";
    Capture();
}

// Six reds to collect and one move: the top row's link leaves three, the row below wins once
// extra moves are bought.
constexpr std::string_view QuickLoss = R"({
  "width": 3, "height": 4,
  "grid": ["r r r", "r r r", "g g g", "b b b"],
  "legend": {
    "r": {"type": "Fillable", "midground": "RedPiece"},
    "g": {"type": "Fillable", "midground": "GreenPiece"},
    "b": {"type": "Fillable", "midground": "BluePiece"}
  },
  "levelTasks": [{"itemType": "RedPiece", "count": 6}],
  "isBonusLevel": false, "moveCount": 1, "removeFromGenerationList": [], "levelDifficulty": "Easy",
  "magicBallMaxFillStep": 10
})";

// A player at `level` who has seen every first-time popup and unlock of the menu, so the menu
// opens on its main page with nothing in front of it.
ProgressData SeasonedPlayer(int level) {
    ProgressData record(SystemDeviceClock());
    record.PlayerLevel = level;
    TutorialCompletionData& seen = record.TutorialCompletionData;
    seen.DovrasGiftUnlockAnimationPlayed = seen.MegaSpinnerTutorialCompleted = seen.ZuzidUvuzTutorialCompleted = true;
    seen.LightningRaceComingSoonPopUpActivated = seen.TeamBattlesComingSoonPopUpActivated = true;
    seen.DovrasPassComingSoonPopUpActivated = seen.VerarudIvadodiActivationPopUpShown = true;
    seen.DovrasTreasureActivationPopUpShown = true;
    return record;
}

// A text drawn by the last frame under the named object, or none.
std::optional<std::string> DrawnText(WindowGame& game, std::string_view objectName) {
    for (const backends::SceneRenderer::DrawnElement& drawn : game.window().renderer().DrawnInterface()) {
        const auto* text = dynamic_cast<const engine::Text*>(drawn.component);
        const engine::Transform* parent = text ? text->transform().parent() : nullptr;
        if (text && (text->gameObject().name() == objectName || (parent && parent->gameObject().name() == objectName)))
            return text->text();
    }
    return std::nullopt;
}

TEST_F(WindowGameTest, TheMainMenuShowsItsCountdownsTheDovrasGiftChestsAndTheMegaSpinnerMeter) {
    {
        // A player well on: two wins in a row for the gift, six for the mega spinner, a life on
        // its way, and every first-time popup of the menu seen.
        ProgressData record = SeasonedPlayer(45);
        record.Life = 3;
        record.ConsecutiveDovrasWinsCount = 2;
        record.MegaSpinnerWinsCount = 6;
        Progress(std::move(record)).SaveProgressDataLocally();
    }
    WindowGame& game = Start(std::nullopt);
    ASSERT_TRUE(StepUntilDrawn(game, "Level Button")) << "a player past level one starts in the menu";
    for (int frame = 0; frame < 90; ++frame)  // the chests' bar and the clocks settle
        game.Frame(FrameSeconds);
    const backends::Screenshot& picture = Capture();
    backends::testing::KeepForTheDocs(picture, "timers-and-chests.png");

    for (const char* shown : {"Chest 1", "Chest 2", "Chest 3", "Middle Follower", "Needle", "Ring"})
        EXPECT_TRUE(DrawnCentre(game, shown)) << shown << " is drawn";
    EXPECT_FALSE(DrawnCentre(game, "Locked Gift")) << "the gift is unlocked from level 31";
    EXPECT_EQ(DrawnText(game, "Count"), "6/10");
    const std::optional<std::string> countdown = DrawnText(game, "Prize Bar Timer");
    ASSERT_TRUE(countdown);
    EXPECT_FALSE(countdown->empty());
    EXPECT_NE(*countdown, "00:00") << "the week's event is running";
}

// A drag of the left button from the drawn object's centre, `dx` pixels sideways in ten moves.
void DragSidewaysWithTheMouse(WindowGame& game, std::string_view objectName, int dx) {
    const std::optional<std::pair<int, int>> at = DrawnCentre(game, objectName);
    ASSERT_TRUE(at) << objectName << " is not drawn";
    const Uint32 window = SDL_GetWindowID(&game.window().window());
    const auto send = [&](Uint32 type, int x) {
        SDL_Event event{};
        if (type == SDL_MOUSEMOTION)
            event.motion = {type, SDL_GetTicks(), window, 0, SDL_BUTTON_LMASK, x, at->second, 0, 0};
        else
            event.button = {type, SDL_GetTicks(), window, 0, SDL_BUTTON_LEFT,
                            static_cast<Uint8>(type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED), 1, 0, x,
                            at->second};
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
        game.Frame(FrameSeconds);
    };
    send(SDL_MOUSEBUTTONDOWN, at->first);
    for (int step = 1; step <= 10; ++step)
        send(SDL_MOUSEMOTION, at->first + dx * step / 10);
    send(SDL_MOUSEBUTTONUP, at->first + dx);
}

// The areas page of a player restoring the second area: the third locked on top, the second
// with its bar in the middle of the list, the first restored with its replay; the strip above
// goes to the next area's picture with a drag of the mouse, and the replay plays the garden on
// the home page and comes back to the list once skipped.
TEST_F(WindowGameTest, TheAreasPageListsTheAreasCentredOnTheOneBeingRestored) {
    {
        ProgressData record = SeasonedPlayer(45);
        record.StarDust = 5;
        record.CurrentThemeData->ThemeId = "theme_2";
        record.CurrentThemeData->ThemeName = "Theme 2";
        record.CurrentThemeData->ThemeIndex = 1;
        record.CurrentThemeData->CompletedInteractions = std::vector<int>{1, 2};
        Progress(std::move(record)).SaveProgressDataLocally();
    }
    WindowGame& game = Start(std::nullopt);
    ASSERT_TRUE(StepUntilDrawn(game, "Level Button"));
    for (int frame = 0; frame < 60; ++frame)  // the bottom bar settles
        game.Frame(FrameSeconds);
    ClickWithTheMouse(game, "Theme Page Button");
    ASSERT_TRUE(StepUntilDrawn(game, "Theme Scroll Item"));
    for (int frame = 0; frame < 30; ++frame)  // the bar under the button grows
        game.Frame(FrameSeconds);
    backends::testing::KeepForTheDocs(Capture(), "themes-page.png");

    std::set<std::string> texts;
    for (const backends::SceneRenderer::DrawnElement& drawn : game.window().renderer().DrawnInterface())
        if (const auto* text = dynamic_cast<const engine::Text*>(drawn.component))
            texts.insert(text->text());
    for (const char* shown : {"Areas", "Area 2", "Area 1", "Locked", "Restored", "Replay", "2", "4"})
        EXPECT_TRUE(texts.contains(shown)) << shown << " is drawn";
    EXPECT_TRUE(DrawnCentre(game, "Middle Follower")) << "the second area's bar";
    EXPECT_TRUE(DrawnCentre(game, "Replay Theme Button"));

    const auto* strip = engine::GameObject::Find("Theme Strip");
    ASSERT_NE(strip, nullptr);
    DragSidewaysWithTheMouse(game, "Strip Picture 1", -200);
    for (int frame = 0; frame < 90; ++frame)
        game.Frame(FrameSeconds);
    EXPECT_FLOAT_EQ(strip->GetComponent<engine::RectTransform>()->anchoredPosition().x, -1170.0f)
        << "the second area's picture";

    ClickWithTheMouse(game, "Replay Theme Button");
    ASSERT_TRUE(StepUntilDrawn(game, "Skip Theme Animations Button")) << "the garden plays again on the home page";
    EXPECT_FALSE(DrawnCentre(game, "Theme Scroll Item")) << "the menu steps aside";
    ClickWithTheMouse(game, "Skip Theme Animations Button");
    EXPECT_TRUE(StepUntilDrawn(game, "Theme Scroll Item")) << "back on the areas page";
}

// Items won in levels fill the main page's bar: the first step is paid as it fills, the rest
// stays on the bar, and the reward screen sends the prize to the gold counter.
TEST_F(WindowGameTest, ThePrizeBarFillsWithTheWonItemsAndItsRewardScreenSendsThePrize) {
    {
        ProgressData record = SeasonedPlayer(45);
        Progress(std::move(record)).SaveProgressDataLocally();
    }
    WindowGame& game = Start(std::nullopt);
    ASSERT_TRUE(StepUntilDrawn(game, "Level Button"));
    Progress& progress = game.application().Container().Resolve<Progress>();
    ASSERT_TRUE(progress.PrizeBarData()) << "the week's event started with the menu";
    PrizeBarData bar = *progress.PrizeBarData();
    const TaskAndPrizePackageData first = bar.TasksAndPrizePackages.front();
    bar.UnprocessedTaskCompletionAmount = first.TaskAmount + 5;
    progress.SetPrizeBarData(bar);
    const int gold = progress.Gold();
    EventManager::ProgressDataSyncedAfterLoginStatusChanged();

    ASSERT_TRUE(StepUntilDrawn(game, "Send Rewards Button")) << "the reward screen opens after the fill";
    for (int frame = 0; frame < 30; ++frame)
        game.Frame(FrameSeconds);
    backends::testing::KeepForTheDocs(Capture(), "prize-bar.png");
    ASSERT_EQ(first.Prizes.front().Prize, Constants::PrizeType::Gold);
    EXPECT_EQ(progress.Gold(), gold + first.Prizes.front().Amount) << "paid before the screen closes";
    EXPECT_EQ(progress.PrizeBarData()->CurrentStep, 1);
    EXPECT_EQ(progress.PrizeBarData()->CurrentStepProgress, 5);
    EXPECT_EQ(progress.PrizeBarData()->UnprocessedTaskCompletionAmount, 0);

    ClickWithTheMouse(game, "Send Rewards Button");
    for (int frame = 0; frame < 4 * 60 && DrawnCentre(game, "Prize Image"); ++frame)
        game.Frame(FrameSeconds);
    EXPECT_FALSE(DrawnCentre(game, "Prize Image")) << "the prize flew to its counter";
    EXPECT_FALSE(DrawnCentre(game, "Send Rewards Button"));
}

// The ladder's entry opens the week's three boxes, the first gold and open; its free box is
// taken and the boxes move up.
TEST_F(WindowGameTest, TheOfferLadderOpensFromItsEntryAndItsFreeBoxIsTaken) {
    {
        ProgressData record = SeasonedPlayer(45);
        Progress(std::move(record)).SaveProgressDataLocally();
    }
    WindowGame& game = Start(std::nullopt);
    ASSERT_TRUE(StepUntilDrawn(game, "Verarud Ivadodi Button")) << "the entry shows from level 22";
    ClickWithTheMouse(game, "Verarud Ivadodi Button");
    ASSERT_TRUE(StepUntilDrawn(game, "Offer Box 3"));
    for (int frame = 0; frame < 60; ++frame)  // the popup and its countdown settle
        game.Frame(FrameSeconds);
    backends::testing::KeepForTheDocs(Capture(), "offers.png");
    for (const char* shown : {"Offer Box 1", "Offer Box 2", "Offer Box 3"})
        EXPECT_TRUE(DrawnCentre(game, shown)) << shown << " is drawn";
    const std::optional<std::string> countdown = DrawnText(game, "Timer");
    ASSERT_TRUE(countdown);
    EXPECT_NE(*countdown, "00:00") << "the week's ladder is running";

    Progress& progress = game.application().Container().Resolve<Progress>();
    const int gold = progress.Gold();
    EventManager::ButtonClicked(Constants::ButtonClick::VerarudIvadodiFreeBuy, false);
    for (int frame = 0; frame < 3 * 60; ++frame)
        game.Frame(FrameSeconds);
    ASSERT_TRUE(progress.VerarudIvadodiEventData());
    EXPECT_EQ(progress.VerarudIvadodiEventData()->RewardIndex, 1);
    EXPECT_EQ(progress.Gold(), gold + 100) << "the free box's gold";
    EXPECT_FALSE(DrawnCentre(game, "Offer Box 1")) << "the taken box left";
    EXPECT_TRUE(DrawnCentre(game, "Offer Box 4")) << "a new box came in behind";
}

// In a developer run the level's hidden corner button, tapped twice, opens the admin bars.
TEST_F(WindowGameTest, TheAdminBarsOpenOnADoubleTapOfTheHiddenButton) {
    _developer = true;
    WindowGame& game = Start(1);
    ASSERT_TRUE(game.StepUntilStill(MaxFramesToRest, FrameSeconds));
    ASSERT_TRUE(StepUntilDrawn(game, "Admin Panel Button"));
    EXPECT_FALSE(DrawnCentre(game, "Go To Level")) << "the bars start hidden";
    ClickWithTheMouse(game, "Admin Panel Button");
    ClickWithTheMouse(game, "Admin Panel Button");
    ASSERT_TRUE(StepUntilDrawn(game, "Go To Level"));
    EXPECT_TRUE(DrawnCentre(game, "Send Level Dump"));
    backends::testing::KeepForTheDocs(Capture(), "admin.png");
}

TEST_F(WindowGameTest, ALossBoughtBackWithTheMouseWinsWithTheExtraMoves) {
    LevelEndWatch watch;
    WindowGame& game = Start(0, 540, 960, std::make_shared<LevelFormat>(LevelFormat::FromAsset(nlohmann::json::parse(QuickLoss), "Levels/Quick loss")));
    ASSERT_TRUE(game.StepUntilStill(MaxFramesToRest, FrameSeconds));
    const Progress& progress = game.application().Container().Resolve<Progress>();
    const int gold = progress.Gold();
    ASSERT_GE(gold, 900);

    DragWithTheMouse({{0, 3}, {1, 3}, {2, 3}});
    std::optional<std::pair<int, int>> buy;
    for (int frame = 0; frame < 3 * MaxFramesToRest && !buy; ++frame) {
        game.Frame(FrameSeconds);
        buy = DrawnCentre(game, "Buy Moves Button");
    }
    ASSERT_TRUE(buy) << "the extra-moves offer shows";
    for (int frame = 0; frame < 30; ++frame)  // it slides in
        game.Frame(FrameSeconds);
    backends::testing::KeepForTheDocs(Capture(), "out-of-moves.png");
    buy = DrawnCentre(game, "Buy Moves Button");
    ASSERT_TRUE(buy);
    ASSERT_EQ(game.board()->LevelManager()->MoveCount(), 0);

    const Uint32 window = SDL_GetWindowID(&game.window().window());
    for (const Uint32 type : {Uint32{SDL_MOUSEBUTTONDOWN}, Uint32{SDL_MOUSEBUTTONUP}}) {
        SDL_Event event{};
        event.button = {type, SDL_GetTicks(), window, 0, SDL_BUTTON_LEFT,
                        static_cast<Uint8>(type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED), 1, 0,
                        buy->first, buy->second};
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
        for (int frame = 0; frame < 3; ++frame)
            game.Frame(FrameSeconds);
    }
    EXPECT_EQ(progress.Gold(), gold - 900);
    ASSERT_TRUE(game.StepUntilStill(MaxFramesToRest, FrameSeconds));
    EXPECT_EQ(game.board()->LevelManager()->MoveCount(), LevelManagerComponent::ExtraMoveCount);

    DragWithTheMouse({{0, 2}, {1, 2}, {2, 2}});
    bool winShown = false;
    for (int frame = 0; frame < 3 * MaxFramesToRest && watch.wins == 0; ++frame) {
        game.Frame(FrameSeconds);
        if (!winShown && DrawnCentre(game, "Win Animation Banners")) {
            for (int more = 0; more < 20; ++more)
                game.Frame(FrameSeconds);
            backends::testing::KeepForTheDocs(Capture(), "win.png");
            winShown = true;
        }
    }
    EXPECT_TRUE(winShown) << "the win screen played";
    EXPECT_EQ(watch.wins, 1) << "the level was won with the extra moves";
}

TEST_F(WindowGameTest, EveryCellStaysInsideAWindowResizedToHalfAndToDouble) {
    WindowGame& game = Start(4);
    ASSERT_TRUE(game.StepUntilStill(MaxFramesToRest, FrameSeconds));
    const TileMatrix& grid = *game.board()->TileMatrix();
    for (const WindowSize size : WindowSizes) {
        game.window().Resize(size.width, size.height);
        game.Frame(FrameSeconds);
        const backends::Screenshot& picture = Capture();
        ASSERT_EQ(picture.width, game.window().width());
        const engine::Camera& camera =
            *LevelView::CameraOf(engine::SceneManager::GetActiveScene());
        const float halfCell = static_cast<float>(picture.height) / camera.viewSize().y / 2.0f;
        for (Tile* tile : grid.GetAllInsideBorderTiles()) {
            const auto [x, y] = CellCentre(*tile, picture);
            EXPECT_GE(x - halfCell, -0.5f) << size;
            EXPECT_LE(x + halfCell, picture.width + 0.5f) << size;
            EXPECT_GE(y - halfCell, -0.5f) << size;
            EXPECT_LE(y + halfCell, picture.height + 0.5f) << size;
        }
    }
}

// --- The level's interface -------------------------------------------------------------------

// A rectangle of the screen, in pixels from the top-left corner.
struct Box {
    float left, top, right, bottom;
};
std::ostream& operator<<(std::ostream& out, const Box& box) {
    return out << "(" << box.left << ", " << box.top << ") - (" << box.right << ", " << box.bottom << ")";
}
Box BoxOf(const SDL_FRect& rect) { return {rect.x, rect.y, rect.x + rect.w, rect.y + rect.h}; }
// Within half a pixel.
bool Inside(const Box& inner, const Box& outer) {
    constexpr float Slack = 0.5f;
    return inner.left >= outer.left - Slack && inner.top >= outer.top - Slack &&
           inner.right <= outer.right + Slack && inner.bottom <= outer.bottom + Slack;
}
// Sharing more than half a pixel each way.
bool Overlap(const Box& a, const Box& b) {
    constexpr float Slack = 0.5f;
    return std::min(a.right, b.right) - std::max(a.left, b.left) > Slack &&
           std::min(a.bottom, b.bottom) - std::max(a.top, b.top) > Slack;
}

// Where the board shows: its playing cells with the frame around them.
Box BoardBox(const TileMatrix& grid, const backends::Screenshot& picture) {
    constexpr float Frame = 0.55f;  // from a cell's centre to the frame's outer edge
    const engine::Camera& camera =
        *LevelView::CameraOf(engine::SceneManager::GetActiveScene());
    Box box{1e9f, 1e9f, -1e9f, -1e9f};
    for (const Tile* tile : grid.GetAllInsideBorderTiles())
        for (const float dx : {-Frame, Frame})
            for (const float dy : {-Frame, Frame}) {
                const engine::Vector3 at = camera.WorldToViewportPoint(tile->transform().position() +
                                                                       engine::Vector3(dx, dy, 0.0f));
                const float x = at.x * static_cast<float>(picture.width);
                const float y = (1.0f - at.y) * static_cast<float>(picture.height);
                box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x),
                       std::max(box.bottom, y)};
            }
    return box;
}

std::string PathOf(const engine::GameObject& object) {
    std::string path = object.name();
    for (const engine::Transform* up = object.transform().parent(); up; up = up->parent())
        path = up->gameObject().name() + "/" + path;
    return path;
}

bool Descends(const engine::GameObject& object, const engine::GameObject& ancestor) {
    for (const engine::Transform* up = &object.transform(); up; up = up->parent())
        if (&up->gameObject() == &ancestor)
            return true;
    return false;
}

// What is wrong with the interface as the last frame drew it: an element (a picture or a text)
// out of the window, two elements overlapping, an element of the top bar or the meter
// out of its backdrop (the bar's background, the meter's dial), or a backdrop over the board.
std::vector<std::string> LayoutFaults(const backends::SceneRenderer& renderer,
                                      const backends::Screenshot& picture, const Box& board) {
    struct Element {
        const engine::GameObject* object;
        Box box;
    };
    std::vector<Element> backdrops;
    std::vector<Element> elements;
    for (const backends::SceneRenderer::DrawnElement& drawn : renderer.DrawnInterface()) {
        const engine::GameObject& object = drawn.component->gameObject();
        const bool backdrop = object.name() == "Background" || object.name() == "Magic Ball Panel";
        (backdrop ? backdrops : elements).push_back({&object, BoxOf(drawn.rect)});
    }
    std::vector<std::string> faults;
    auto fault = [&](const Element& element, const std::string& what) {
        std::ostringstream line;
        line << PathOf(*element.object) << " at " << element.box << " " << what;
        faults.push_back(line.str());
    };
    const Box window{0.0f, 0.0f, static_cast<float>(picture.width), static_cast<float>(picture.height)};
    for (const std::vector<Element>* list : {&backdrops, &elements})
        for (const Element& element : *list)
            if (!Inside(element.box, window))
                fault(element, "leaves the window");
    for (std::size_t i = 0; i < elements.size(); ++i)
        for (std::size_t j = i + 1; j < elements.size(); ++j)
            if (Overlap(elements[i].box, elements[j].box))
                fault(elements[i], "overlaps " + PathOf(*elements[j].object));
    for (const Element& backdrop : backdrops) {
        // The bar's background stands behind what its bar holds; the dial behind its own parts.
        const engine::GameObject& group = backdrop.object->name() == "Background"
                                              ? backdrop.object->transform().parent()->gameObject()
                                              : *backdrop.object;
        for (const Element& element : elements)
            if (Descends(*element.object, group) && !Inside(element.box, backdrop.box))
                fault(element, "leaves " + PathOf(*backdrop.object));
        if (Overlap(backdrop.box, board))
            fault(backdrop, "covers the board");
    }
    if (backdrops.size() == 2 && Overlap(backdrops[0].box, backdrops[1].box))
        fault(backdrops[0], "overlaps " + PathOf(*backdrops[1].object));
    return faults;
}

// A board as large as the shipped levels' largest (9 x 11) of random pieces under a row of
// generation cells, with the first `tasks` of four tasks, one of them in three digits.
std::shared_ptr<const LevelFormat> LevelWithTasks(int tasks) {
    nlohmann::json level = nlohmann::json::parse(R"({
      "width": 9, "height": 11, "grid": [],
      "legend": {
        "*": {"type": "Fillable", "midground": "RandomPiece"},
        "^": {"type": "Generation", "tileAttributeList": [
          {"kind": "GenerationListAttribute", "generationList": ["BluePiece", "GreenPiece", "RedPiece", "YellowPiece"],
           "generationQueue": [], "weights": []}], "midground": "RandomPiece"}
      },
      "levelTasks": [], "isBonusLevel": false, "moveCount": 30, "removeFromGenerationList": [],
      "levelDifficulty": "Medium", "magicBallMaxFillStep": 10
    })");
    level["grid"].push_back("^ ^ ^ ^ ^ ^ ^ ^ ^");
    for (int row = 1; row < 11; ++row)
        level["grid"].push_back("* * * * * * * * *");
    const std::pair<const char*, int> all[] = {{"BluePiece", 20}, {"GreenPiece", 125}, {"RedPiece", 8}, {"YellowPiece", 40}};
    for (int task = 0; task < tasks; ++task)
        level["levelTasks"].push_back({{"itemType", all[task].first}, {"count", all[task].second}});
    return std::make_shared<LevelFormat>(LevelFormat::FromAsset(level, "Levels/Tasks"));
}

// The level's texts at the window's smallest size, with a sample of rich text under the top
// bar: shaped glyphs, colours, opacity, sizes, bold, an inline icon and an outline. Each text
// draws inside the window, and the sample's ink lies where its characters were laid out.
TEST_F(WindowGameTest, TextsAreShapedStyledAndReadableAtTheSmallestSize) {
    WindowGame& game = Start(0, 270, 480);
    ASSERT_TRUE(game.StepUntilStill(MaxFramesToRest, FrameSeconds));
    engine::GameObject* hud = engine::GameObject::Find("Level UI");
    ASSERT_NE(hud, nullptr);
    engine::GameObject& sample = engine::GameObject::Create("Rich Sample");
    sample.transform().SetParent(&hud->transform(), false);
    sample.transform().SetLocalPosition({0.0f, 430.0f, 0.0f});
    auto& rich = sample.AddComponent<engine::Text>();
    rich.SetFontSize(64.0f);
    rich.SetBox({1000.0f, 0.0f});
    rich.SetText("<b>Gold</b> <color=#F5D22E>1,250</color> <sprite=0>\n"
                 "<sprite=10> <size=70%>lives</size> <alpha=#80>faded</alpha> <color=#7FD0FF>Caf\xC3\xA9</color>");
    rich.SetOutline(3.0f, engine::Color::black());
    engine::GameObject& plain = engine::GameObject::Create("Player Name");
    plain.transform().SetParent(&hud->transform(), false);
    plain.transform().SetLocalPosition({0.0f, 250.0f, 0.0f});
    auto& name = plain.AddComponent<engine::Text>();
    name.SetFontSize(56.0f);
    name.SetRichText(false);
    name.SetText("<b>Player</b>");
    game.Frame(FrameSeconds);
    const backends::Screenshot& picture = Capture();
    backends::testing::KeepForTheDocs(picture, "texts.png");

    const engine::TextInfo& info = rich.textInfo();
    EXPECT_EQ(info.lineCount, 2);
    bool richDrawn = false;
    bool levelName = false;
    for (const backends::SceneRenderer::DrawnElement& drawn : game.window().renderer().DrawnInterface()) {
        const auto* text = dynamic_cast<const engine::Text*>(drawn.component);
        if (!text)
            continue;
        EXPECT_GE(drawn.rect.x, -0.5f) << text->gameObject().name();
        EXPECT_LE(drawn.rect.x + drawn.rect.w, 270.5f) << text->gameObject().name();
        richDrawn = richDrawn || text == &rich;
        levelName = levelName || (text->gameObject().name() == "Level Name" && text->text() == "Level 0");
    }
    EXPECT_TRUE(richDrawn);
    EXPECT_TRUE(levelName) << "the level's name from its table";
    EXPECT_EQ(name.shownText(), "<b>Player</b>") << "a player's name shows its markup as written";
}

class WindowGameLayoutTest : public WindowGameTest, public ::testing::WithParamInterface<int> {};

// The interface layout table: for one to four tasks at every window size, every element of the
// level's interface is inside the window and clear of the others and of the board, the moves
// are shown, and so is a counter for each task.
TEST_P(WindowGameLayoutTest, EveryElementIsInsideTheWindowAndClearOfTheOthers) {
    const int tasks = GetParam();
    WindowGame& game = Start(0, 540, 960, LevelWithTasks(tasks));
    ASSERT_TRUE(game.StepUntilStill(MaxFramesToRest, FrameSeconds));
    for (int frame = 0; frame < 60; ++frame)  // the settings cog slides in from the edge
        game.Frame(FrameSeconds);
    for (const WindowSize size : WindowSizes) {
        game.window().Resize(size.width, size.height);
        game.Frame(FrameSeconds);
        const backends::Screenshot& picture = Capture();
        if (tasks == 3 && size.width == 300)
            backends::testing::KeepForTheDocs(picture, "three-tasks-300-wide.png");
        bool caption = false;
        bool moves = false;
        int counters = 0;
        for (const backends::SceneRenderer::DrawnElement& drawn : game.window().renderer().DrawnInterface()) {
            const std::string& name = drawn.component->gameObject().name();
            if (const auto* text = dynamic_cast<const engine::Text*>(drawn.component)) {
                caption = caption || text->text() == "Moves";
                moves = moves || (name == "Move Count" && text->text() == "30");
                counters += name == "Task Count" ? 1 : 0;
            }
        }
        EXPECT_TRUE(caption && moves) << "the moves are shown at " << size;
        EXPECT_EQ(counters, tasks) << size;
        const auto faults = LayoutFaults(game.window().renderer(), picture,
                                         BoardBox(*game.board()->TileMatrix(), picture));
        std::ostringstream listed;
        for (const std::string& line : faults)
            listed << "\n  " << line;
        EXPECT_TRUE(faults.empty()) << tasks << " tasks at " << size << ":" << listed.str();
    }
}

INSTANTIATE_TEST_SUITE_P(OneToFourTasks, WindowGameLayoutTest, ::testing::Values(1, 2, 3, 4));

// The board's frame is one line round the board, with its corners, at every window size:
// a board with notches in both directions, so both kinds of corner turn both ways.
TEST_F(WindowGameTest, TheBoardFrameIsOneUnbrokenLineAtEveryWindowSize) {
    nlohmann::json level = nlohmann::json::parse(R"({
      "width": 7, "height": 6,
      "grid": [
        "- * * * * * -",
        "* * * * * * *",
        "* * * * * * -",
        "* * * * * * *",
        "- * * * * * *",
        "* * - - - * *"
      ],
      "legend": {"*": {"type": "Fillable", "midground": "RandomPiece"}, "-": {"type": "Empty"}},
      "levelTasks": [{"itemType": "RedPiece", "count": 5}], "isBonusLevel": false, "moveCount": 20,
      "removeFromGenerationList": [], "levelDifficulty": "Medium", "magicBallMaxFillStep": 10
    })");
    WindowGame& game = Start(0, 540, 960, std::make_shared<LevelFormat>(LevelFormat::FromAsset(level, "Levels/Notches")));
    ASSERT_TRUE(game.StepUntilStill(MaxFramesToRest, FrameSeconds));
    const auto art = engine::Resources::Load<backends::SpriteArtTable>(backends::SpriteArtTable::ResourceName);
    const engine::Color frame = art->Find("Board/BorderSide")->fill;
    for (const WindowSize size : WindowSizes) {
        game.window().Resize(size.width, size.height);
        game.Frame(FrameSeconds);
        const backends::Screenshot& picture = Capture();
        if (size.width == 540)
            backends::testing::KeepForTheDocs(picture, "board-frame.png");
        const Box board = BoardBox(*game.board()->TileMatrix(), picture);
        const int left = std::max(0, static_cast<int>(board.left) - 2);
        const int top = std::max(0, static_cast<int>(board.top) - 2);
        const int right = std::min(picture.width, static_cast<int>(board.right) + 3);
        const int bottom = std::min(picture.height, static_cast<int>(board.bottom) + 3);
        // The frame's pixels, counted by the 8-connected pieces they form.
        const int w = right - left;
        std::vector<int> piece(static_cast<std::size_t>(w * (bottom - top)), -1);
        auto isFrame = [&](int x, int y) { return Near(picture.At(x, y), frame); };
        int pieces = 0;
        std::vector<std::pair<int, int>> open;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) {
                if (piece[static_cast<std::size_t>((y - top) * w + x - left)] >= 0 || !isFrame(x, y))
                    continue;
                open.assign({{x, y}});
                piece[static_cast<std::size_t>((y - top) * w + x - left)] = pieces;
                while (!open.empty()) {
                    const auto [px, py] = open.back();
                    open.pop_back();
                    for (int dy = -1; dy <= 1; ++dy)
                        for (int dx = -1; dx <= 1; ++dx) {
                            const int nx = px + dx;
                            const int ny = py + dy;
                            if (nx < left || nx >= right || ny < top || ny >= bottom)
                                continue;
                            int& seen = piece[static_cast<std::size_t>((ny - top) * w + nx - left)];
                            if (seen < 0 && isFrame(nx, ny)) {
                                seen = pieces;
                                open.emplace_back(nx, ny);
                            }
                        }
                }
                ++pieces;
            }
        EXPECT_EQ(pieces, 1) << "the frame falls into " << pieces << " pieces at " << size;
    }
}

// The magic-ball meter shows its fill rising as a tool goes off: nothing in the first second,
// then more of the dial is drawn anew frame after frame while the bar fills.
TEST_F(WindowGameTest, TheMagicBallMeterFillsVisiblyWhenAToolGoesOff) {
    WindowGame& game = Start(0, 540, 960, std::make_shared<LevelFormat>(LevelFormat::FromAsset(nlohmann::json::parse(BlockersAndTools), "Levels/Blockers and tools")));
    ASSERT_TRUE(game.StepUntilStill(MaxFramesToRest, FrameSeconds));
    Tool* spinner = FindTool(game, Constants::ItemType::Spinner);
    ASSERT_NE(spinner, nullptr);
    const backends::Screenshot empty = Capture();
    std::optional<Box> dial;
    for (const backends::SceneRenderer::DrawnElement& drawn : game.window().renderer().DrawnInterface())
        if (drawn.component->gameObject().name() == "Magic Ball Panel")
            dial = BoxOf(drawn.rect);
    ASSERT_TRUE(dial.has_value());
    auto drawnAnew = [&](const backends::Screenshot& now) {
        int changed = 0;
        for (int y = static_cast<int>(dial->top); y < static_cast<int>(dial->bottom); ++y)
            for (int x = static_cast<int>(dial->left); x < static_cast<int>(dial->right); ++x)
                changed += now.At(x, y) == empty.At(x, y) ? 0 : 1;
        return changed;
    };

    // A spinner fills 6 of the level's 10 steps, a second after it starts, over a second.
    EventManager::MagicBallFillEligibleToolStartedDetonating(spinner);
    std::vector<int> seen;
    for (int frame = 1; frame <= 150; ++frame) {
        game.Frame(FrameSeconds);
        if (frame % 15 == 0)
            seen.push_back(drawnAnew(Capture()));
        if (frame == 105)
            backends::testing::KeepForTheDocs(*_lastPicture, "magic-ball-meter.png");
    }
    const auto described = [&] {
        std::ostringstream out;
        for (int changed : seen)
            out << changed << " ";
        return out.str();
    };
    EXPECT_EQ(seen[2], 0) << "nothing before the first second: " << described();
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end())) << described();
    EXPECT_LT(seen[4], seen[6]) << "the fill rises while it goes on: " << described();
    const float dialPixels = (dial->right - dial->left) * (dial->bottom - dial->top);
    EXPECT_GT(static_cast<float>(seen.back()), 0.2f * dialPixels)
        << "six tenths of the magic shown: " << described();
}

// A bomb the player made goes off: its beam flies to the magic-ball meter and the crates it
// hits burst into sparks, while tapped pieces wobble and the mascot idles beside the board. The
// game is seeded and the pictures are taken at fixed frames, so they are the same every run.
TEST_F(WindowGameTest, AToolsBeamFliesToTheMeterAndItsHitsBurstIntoParticles) {
    engine::Random::InitState(5);
    engine::Random::SeedGeneratorSource(5);
    AnimationRandom::Seed(5);
    WindowGame& game = Start(0, 540, 960, std::make_shared<LevelFormat>(LevelFormat::FromAsset(nlohmann::json::parse(BlockersAndTools), "Levels/Blockers and tools")));
    ASSERT_TRUE(game.StepUntilStill(MaxFramesToRest, FrameSeconds));
    Tool* bomb = FindTool(game, Constants::ItemType::Bomb);
    ASSERT_NE(bomb, nullptr);
    // Past the pieces' entry onto the board, which no tap cuts short.
    for (int frame = 0; frame < 30; ++frame)
        game.Frame(FrameSeconds);
    const backends::Screenshot before = Capture();
    // The beam's own colour, which nothing on the board shows before it flies.
    auto beamPixels = [](const backends::Screenshot& picture) {
        return PixelsOfColour(picture, 0xCE93D8, 0.04f);
    };
    const int shownBefore = beamPixels(before);
    // Every other piece is tapped a few frames before the picture, so it shows them mid-wobble
    // beside the burst and the mascot at its idle.
    std::vector<Item*> tapped;
    for (Tile* tile : game.board()->TileMatrix()->GetAllInsideBorderTiles())
        if (auto* piece = dynamic_cast<Piece*>(tile->GetItemAtOrder(Constants::ItemOrder::Mid)))
            if ((tile->xIndex + tile->yIndex) % 2 == 0)
                tapped.push_back(piece);
    const engine::GameObject* burstObject = engine::GameObject::Find("Blast Burst");
    const engine::ParticleSystem* blastBurst =
        burstObject ? burstObject->GetComponent<engine::ParticleSystem>() : nullptr;
    ASSERT_NE(blastBurst, nullptr);
    bool burstInPicture = false;
    bomb->isCreatedByUser = true;
    bomb->ChangeState<StateToolDetonating>();
    std::vector<int> beam;
    for (int frame = 1; frame <= 45; ++frame) {
        if (frame == 7)
            for (Item* piece : tapped)
                piece->Tap();
        game.Frame(FrameSeconds);
        if (frame % 9 == 0)
            beam.push_back(beamPixels(Capture()) - shownBefore);
        if (frame == 12) {
            backends::testing::KeepForTheDocs(Capture(), "animations.png");
            burstInPicture = blastBurst && blastBurst->particleCount() > 0;
        }
    }
    EXPECT_TRUE(burstInPicture) << "the bomb's explosion bursts in the picture";
    EXPECT_GT(beam[0], 0) << "the beam is on its way";
    EXPECT_LE(beam.back(), 0) << "and gone into the meter half a second later";
    // The mascot's pink, which nothing else shows.
    EXPECT_GT(PixelsOfColour(*_lastPicture, 0xE88FB8, 0.06f), 60)
        << "the mascot stands beside the board";
}

// A log of health 3 over four tiles, anchored on the left.
constexpr std::string_view ALog = R"({
  "width": 7, "height": 5,
  "grid": [
    "^ ^ ^ ^ ^ ^ ^",
    "* * * * * * *",
    "* L - - - * *",
    "* * * * * * *",
    "* * * * * * *"
  ],
  "legend": {
    "*": {"type": "Fillable", "midground": "RandomPiece"},
    "-": {"type": "Fillable"},
    "^": {"type": "Generation", "tileAttributeList": [
      {"kind": "GenerationListAttribute", "generationList": ["BluePiece", "GreenPiece", "RedPiece", "YellowPiece"],
       "generationQueue": [], "weights": []}], "midground": "RandomPiece"},
    "L": {"type": "Fillable", "midground": {"itemType": "LogRight",
      "attributeList": [{"kind": "HealthAttribute", "health": 3}]}}
  },
  "levelTasks": [{"itemType": "LogTask", "count": 1}],
  "isBonusLevel": false, "moveCount": 20, "removeFromGenerationList": [], "levelDifficulty": "Medium",
  "magicBallMaxFillStep": 10
})";

// The log lies over its four tiles, its middle drawn whole between its two ends; a hit
// shrinks it back a tile towards its anchor.
TEST_F(WindowGameTest, ALogIsDrawnWholeBetweenItsEndsAndAHitShrinksIt) {
    engine::Random::InitState(7);
    engine::Random::SeedGeneratorSource(7);
    AnimationRandom::Seed(7);
    WindowGame& game = Start(0, 540, 960,
                             std::make_shared<LevelFormat>(LevelFormat::FromAsset(
                                 nlohmann::json::parse(ALog), "Levels/A log")));
    ASSERT_TRUE(game.StepUntilStill(MaxFramesToRest, FrameSeconds));
    // Past the pieces' growing in as the level starts.
    for (int frame = 0; frame < 30; ++frame)
        game.Frame(FrameSeconds);
    // The wood of the log's middle and anchor, which nothing else on the board shows.
    auto woodPixels = [](const backends::Screenshot& picture) {
        return PixelsOfColour(picture, 0x8D6E63, 0.03f);
    };
    const int whole = woodPixels(Capture());
    backends::testing::KeepForTheDocs(*_lastPicture, "log.png");
    Item* log = game.board()->TileMatrix()->TryGet(1, 2)->GetItemAtOrder(Constants::ItemOrder::Mid);
    ASSERT_NE(log, nullptr);
    ASSERT_EQ(log->itemType, Constants::ItemType::LogRight);
    log->TakeDamage();
    for (int frame = 0; frame < 60; ++frame)
        game.Frame(FrameSeconds);
    const int shrunk = woodPixels(Capture());
    EXPECT_GT(whole, 0);
    EXPECT_LT(shrunk, whole * 0.85) << "a tile shorter: " << shrunk << " of " << whole;
    EXPECT_GT(shrunk, whole * 0.5);
}

}  // namespace
}  // namespace glimvale
