#pragma once

// The GoogleTest fixture of the board test world (board/testing/BoardScene.h).

#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "board/testing/BoardScene.h"

namespace glimvale::testing {

class BoardSceneTest : public ::testing::Test, public BoardScene {
protected:
    explicit BoardSceneTest(
        std::shared_ptr<const PrefabLibraryAsset> templates = ShippedTemplates(), int seed = 5)
        : BoardScene(std::move(templates), seed) {}
};

}  // namespace glimvale::testing
