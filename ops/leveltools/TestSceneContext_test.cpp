/*
 * Plays a small drawn level through the test scene on a real board, then presses R and counts the
 * reloads a recording scene service was asked for, once with the level editor closed and once with
 * it open.
 */
#include "ops/leveltools/TestSceneContext.h"

#include <gtest/gtest.h>

#include "board/Board.h"
#include "board/TileMatrix.h"
#include "board/testing/BoardScene.h"
#include "core/scenes/testing/RecordingSceneService.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"

namespace glimvale {
namespace {

using testing::BoardScene;

// The test scene plays its record at once; R reloads the scene, but not beside the level
// editor.
TEST(TestSceneContextTest, PlaysItsLevelAndRReloadsUnlessTheEditorIsOpen) {
    for (const bool editorOpen : {false, true}) {
        // Each pass builds a fresh scene and recorder, so the reload count starts anew.
        BoardScene scene;
        testing::RecordingSceneService scenes;
        scenes.levelEditorLoaded = editorOpen;
        auto& object = engine::GameObject::Create("Test Scene");
        // Inactive until wired, because Start throws without a template or level.
        object.SetActive(false);
        auto& context = object.AddComponent<TestSceneContext>();
        context.InstallDependencies(scene.container, &scenes);
        context.boardPrefab = scene.boardTemplate;
        context.level = testing::DrawLevel("r r b / b r r");
        object.SetActive(true);
        scene.engine.StepFrames(1, BoardScene::FrameSeconds);
        ASSERT_TRUE(context.GetBoard());
        EXPECT_TRUE(scene.StepUntilStill(*context.GetBoard(), 500));
        // Compares addresses: the board holds the very record that was set, not an equal one.
        EXPECT_EQ(context.GetBoard()->Level(), context.level.get());

        engine::Input::FeedKey(engine::KeyCode::R, true);
        scene.engine.StepFrames(1, BoardScene::FrameSeconds);
        engine::Input::FeedKey(engine::KeyCode::R, false);
        EXPECT_EQ(scenes.reloads, editorOpen ? 0 : 1) << "editor open: " << editorOpen;
    }
}

}  // namespace
}  // namespace glimvale
