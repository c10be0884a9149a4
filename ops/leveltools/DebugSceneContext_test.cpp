/*
 * Runs the debug scene against a real document store in a temporary folder, with a list double
 * standing in for the scene's own user interface. Snapshots go up through the client first, then
 * the debug scene is opened, waits out the configuration and fills the list, and a row's button
 * press or a direct LoadLevel turns an asset back into a board. Two pumps matter throughout:
 * engine frames move coroutines and boards along, while the harness's main dispatcher delivers
 * database results. The fixture therefore steps both while it waits for the list.
 */
#include "ops/leveltools/DebugSceneContext.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "board/Board.h"
#include "board/testing/BoardScene.h"
#include "core/events/EventManager.h"
#include "level/LevelDumper.h"
#include "ops/leveltools/ILevelSelectList.h"
#include "ops/leveltools/LevelSelectPanelEntry.h"
#include "platform/async/FramePump.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Transform.h"
#include "platform/presentation/Camera.h"
#include "platform/services/docdb/SqliteDocumentStore.h"
#include "platform/services/docdb/testing/DatabaseHarness.h"
#include "platform/services/docdb/testing/TemporaryFolder.h"
#include "platform/text/Text.h"
#include "platform/ui/Selectable.h"
#include "progress/auth/testing/StubAuthenticationManager.h"
#include "progress/cloud/ClientManager.h"
#include "progress/config/Configurations.h"

namespace glimvale {
namespace {

using testing::BoardScene;

// The list as the debug scene sees it: a row per snapshot, each configured as the real list
// configures its rows.
class RowList final : public engine::MonoBehaviour, public ILevelSelectList {
public:
    engine::Ref<DebugSceneContext> context;
    // Raw pointers, so a row may be used here just as long as its game object lives.
    std::vector<LevelSelectPanelEntry*> rows;

    void AddLevelDocument(const std::string& documentId, const LevelDump& levelDump) override {
        auto& row = engine::GameObject::Create("Row " + documentId);
        auto& entry = row.AddComponent<LevelSelectPanelEntry>();
        // The text fields are filled before Configure runs, because Configure skips a field that
        // is not set and the later text checks would then have nothing to read.
        for (engine::Ref<engine::Text>* field : {&entry.description, &entry.time, &entry.lastMove,
                                                 &entry.deviceName, &entry.levelName})
            *field = &engine::GameObject::Create("Field").AddComponent<engine::Text>();
        auto& button = engine::GameObject::Create("Play");
        // The button has to be a descendant of the row: the entry's Start looks for it among the
        // row's children and subscribes the click there.
        button.transform().SetParent(&row.transform());
        button.AddComponent<engine::Button>();
        entry.Configure(*context, documentId, levelDump);
        rows.push_back(&entry);
    }
    bool IsShown() const override { return gameObject().activeSelf(); }
    void SetShown(bool shown) override { gameObject().SetActive(shown); }
};

// A debug scene over the embedded cloud: developers' uploads in "assets", a main camera, the
// board template of the level scene, and a remote configuration that never answers.
class DebugSceneTest : public ::testing::Test {
protected:
    DebugSceneTest() {
        // The harness takes the store and hands back a database reference; the authentication stub
        // keeps its address, and that is how the client, built on the stub, reaches the uploads.
        authentication.database = &harness.Open(std::make_unique<docdb::SqliteDocumentStore>(
            folder.Path() / "documents.db", docdb::SqliteStoreOptions{}));
        authentication.user = std::make_shared<const services::CloudUser>("developer-1", "Ada");
        auto& camera = engine::GameObject::Create("Main Camera");
        // The tag is what makes this the camera that Camera::main() can find.
        camera.SetTag(std::string(engine::Camera::MainCameraTag));
        mainCamera = &camera.AddComponent<engine::Camera>();
        EventManager::OnLoadingSceneTimeOut.Subscribe(this, &DebugSceneTest::TimeOutEventHandler);
    }
    // The event is static and outlives the fixture, so a handler left subscribed would be called
    // on a destroyed test.
    ~DebugSceneTest() override {
        EventManager::OnLoadingSceneTimeOut.Unsubscribe(this, &DebugSceneTest::TimeOutEventHandler);
    }

    DebugSceneContext& OpenDebugScene() {
        auto& object = engine::GameObject::Create("Debug Scene");
        // Kept inactive while it is wired: adding a component to an active object would wake it at
        // once, before the dependencies, board template and list are set. SetActive(true) then
        // starts it fully equipped.
        object.SetActive(false);
        auto& context = object.AddComponent<DebugSceneContext>();
        context.InstallDependencies(scene.container, client, silentConfiguration, &authentication);
        context.boardPrefab = scene.boardTemplate;
        list = &engine::GameObject::Create("Level Select").AddComponent<RowList>();
        list->context = &context;
        context.debugLevelSelectUI = list;
        object.SetActive(true);
        return context;
    }

    // The start-up: past the configuration's limit, then until the list is filled.
    void ListAssets(DebugSceneContext& context) {
        // The cast drops any fraction of a frame, so two frames are added to be sure the limit has
        // been passed.
        scene.engine.StepFrames(
            static_cast<int>(DebugSceneContext::ConfigurationWaitLimitInSeconds / BoardScene::FrameSeconds) + 2,
            BoardScene::FrameSeconds);
        // Each poll also steps one frame, since the listing needs both the dispatcher's database
        // results and frames for the scene's coroutine to pick them up.
        ASSERT_TRUE(harness.main.PumpUntil([&] {
            scene.engine.StepFrames(1, BoardScene::FrameSeconds);
            return context.Listed();
        }));
    }

    // Plays the row's asset as its button does, until the new board is still.
    Board& Play(const LevelSelectPanelEntry& row) {
        engine::Button* button = row.gameObject().GetComponentInChildren<engine::Button>();
        EXPECT_TRUE(button);
        button->Press();
        scene.engine.StepUntil([&] { return context()->GetBoard() != nullptr; }, 10,
                               BoardScene::FrameSeconds);
        Board* board = context()->GetBoard();
        EXPECT_TRUE(board);
        EXPECT_TRUE(scene.StepUntilStill(*board, 500));
        return *board;
    }

    DebugSceneContext* context() const { return DebugSceneContext::Instance.Get(); }

    // Blocks until the upload has finished, so a scene opened afterwards finds the document, and
    // returns the identifier its row should carry.
    std::string Upload(const LevelFormat& dump, std::string description) {
        return harness.Await(client.UploadLevelAssetAsync(dump, std::move(description), "Level 7"))
            .Id();
    }

    void TimeOutEventHandler(const EventArgsBase&) { ++timeOuts; }

    // Declaration order is also lifetime order. The folder comes first and is destroyed last,
    // after the harness whose database file lies in it; the pump follows the scene and harness it
    // connects, and the client follows the authentication it refers to.
    docdb::testing::TemporaryFolder folder;
    docdb::testing::DatabaseHarness harness;
    BoardScene scene;
    async::FramePump pump{scene.engine, harness.main.dispatcher};
    testing::StubAuthenticationManager authentication;
    ClientManager client{authentication};
    Configurations silentConfiguration;  // never initialised: its fetch never ends
    engine::Camera* mainCamera = nullptr;
    RowList* list = nullptr;
    int timeOuts = 0;
};

// Clears the name on its own copy, so that two dumps compare equal when everything but the name
// matches.
LevelFormat Unnamed(LevelFormat level) {
    level.name.clear();
    return level;
}

// A snapshot taken before a move is uploaded, listed, and played back: the board it makes is
// the board it was taken from. The configuration never answers, so the scene lists after its
// limit, on the built-in values.
TEST_F(DebugSceneTest, AnUploadedDumpIsListedAndPlaysBackAsTheSameBoard) {
    // The JSON library turns a brace list into an object when every element is a pair starting
    // with a string, and into an array otherwise. So the kind and health pairs form one object,
    // while the two bottle names stay an array.
    nlohmann::json shelf = {{"type", "Fillable"},
                            {"midground",
                             {{"itemType", "BottleShelf"},
                              {"attributeList",
                               {{{"kind", "HealthAttribute"}, {"health", 2}},
                                {{"kind", "NestedItemAttribute"},
                                 {"nestedItemList", {"BlueBottle", "RedBottle"}}}}}}}};
    Board& original = scene.LoadBoard(
        testing::MakeLevel(testing::PictureRows("^ ^ ^ ^ / * * s * / * * * * / * # * *"), {{"s", shelf}}));
    // The snapshot is taken from a board at rest, so that it can be compared with the replayed
    // board, which is also read once still.
    ASSERT_GE(scene.StepUntilStill(), 0);
    const std::shared_ptr<const LevelFormat> before = original.LevelDumper()->GetCurrentLevelDump();
    BoardScene::BreakEveryPiece(original);
    ASSERT_TRUE(scene.StepUntilStill(original, 500));
    // Guards the final comparison: had the break changed nothing, a replay of the later state
    // would pass as well.
    ASSERT_NE(Unnamed(*original.LevelDumper()->GetCurrentLevelDump()), Unnamed(*before))
        << "the board moved on";
    const std::string documentId = Upload(*before, "before the big break");

    DebugSceneContext& opened = OpenDebugScene();
    ListAssets(opened);
    EXPECT_EQ(timeOuts, 1) << "the built-in values, once";
    ASSERT_EQ(list->rows.size(), 1u);
    const LevelSelectPanelEntry& row = *list->rows.front();
    EXPECT_EQ(row.DocumentId(), documentId);
    EXPECT_EQ(row.description->text(), "before the big break");
    EXPECT_EQ(row.levelName->text(), "Level 7");
    EXPECT_FALSE(row.time->text().empty());

    Board& played = Play(row);
    // A different object, so the equality below compares two boards and not one with itself.
    EXPECT_NE(&played, &original);
    EXPECT_EQ(Unnamed(*played.LevelDumper()->GetCurrentLevelDump()), Unnamed(*before));
}

// A second asset: the board shown goes before the new one is made, and the main camera is
// back where the scene looks from. A second debug scene opened removes itself.
TEST_F(DebugSceneTest, ASecondAssetReplacesTheBoardShownAndASecondSceneRemovesItself) {
    const auto first = testing::DrawLevel("r r b / b r r");
    const auto second = testing::DrawLevel("g g y y / y g g y");
    Upload(*first, "first");
    Upload(*second, "second");
    DebugSceneContext& opened = OpenDebugScene();
    ListAssets(opened);
    ASSERT_EQ(list->rows.size(), 2u);

    // The rows come in document order; the first uploaded is the smaller board.
    std::vector<LevelSelectPanelEntry*> rows = list->rows;
    // Works on a copy of the rows and tells them apart by description, because document order need
    // not be upload order.
    if (rows[0]->description->text() != "first")
        std::swap(rows[0], rows[1]);
    // The reference turns null once the object is destroyed, which is how the loop below notices
    // that the old board has gone.
    const engine::Ref<engine::GameObject> shown(Play(*rows[0]).gameObject());
    // Moves the camera away so that the check after LoadLevel can fail. No frame is stepped in
    // between, so the position has to be restored before the load first waits.
    mainCamera->transform().SetPosition(engine::Vector3(0.0f, 0.0f, -10.0f));
    opened.StartCoroutine(opened.LoadLevel(rows[1]->DocumentId()));
    EXPECT_EQ(mainCamera->transform().position(), DebugSceneContext::CameraPosition);
    // Both start at -1, meaning not seen yet, and take the first frame at which each event is
    // observed. Gone at 0 and made at 1 passes; both in the same frame fails the strict
    // comparison.
    int shownGoneAt = -1;
    int madeAt = -1;
    for (int frame = 0; frame < 10 && madeAt < 0; ++frame) {
        scene.engine.StepFrames(1, BoardScene::FrameSeconds);
        if (!shown && shownGoneAt < 0)
            shownGoneAt = frame;
        if (opened.GetBoard())
            madeAt = frame;
    }
    ASSERT_GE(madeAt, 0);
    EXPECT_GE(shownGoneAt, 0);
    EXPECT_LT(shownGoneAt, madeAt) << "the board shown went before the new one was made";
    // The second drawing is 4 by 2, which gives 8 tiles; the first is 3 by 2, which gives 6, so
    // the size shows which level was loaded.
    EXPECT_EQ(opened.GetBoard()->TileMatrix()->Width() * opened.GetBoard()->TileMatrix()->Height(), 8);

    auto& again = engine::GameObject::Create("Debug Scene Again");
    again.SetActive(false);
    auto& copy = again.AddComponent<DebugSceneContext>();
    const engine::Ref<DebugSceneContext> copyRef(copy);
    // The copy is given no dependencies. After one frame its reference must be null and the first
    // scene must still be the instance.
    again.SetActive(true);
    scene.engine.StepFrames(1, BoardScene::FrameSeconds);
    EXPECT_EQ(DebugSceneContext::Instance.Get(), &opened);
    EXPECT_FALSE(copyRef);
}

TEST_F(DebugSceneTest, PShowsAndHidesTheList) {
    DebugSceneContext& opened = OpenDebugScene();
    ASSERT_TRUE(list->IsShown());
    // The list starts shown, so the first press hides it and the second shows it again. The
    // release gets a frame of its own, so that the next pass counts as a new press.
    for (bool shownAfter : {false, true}) {
        engine::Input::FeedKey(engine::KeyCode::P, true);
        scene.engine.StepFrames(1, BoardScene::FrameSeconds);
        engine::Input::FeedKey(engine::KeyCode::P, false);
        scene.engine.StepFrames(1, BoardScene::FrameSeconds);
        EXPECT_EQ(list->IsShown(), shownAfter);
    }
    EXPECT_EQ(DebugSceneContext::Instance.Get(), &opened);
}

}  // namespace
}  // namespace glimvale
