#pragma once

// The board tests' fixture: a test with a level scene in miniature (board/testing/BoardTestScene.h).

#include <gtest/gtest.h>

#include <memory>

#include "board/testing/BoardTestScene.h"

namespace glimvale::testing {

class BoardLoadTest : public ::testing::Test, public BoardTestScene {
protected:
    explicit BoardLoadTest(std::shared_ptr<const PrefabLibraryAsset> templates = ShippedTemplates())
        : BoardTestScene(std::move(templates)) {}
};

}  // namespace glimvale::testing
