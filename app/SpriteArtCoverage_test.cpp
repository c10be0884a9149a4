// Every sprite name the game can show has an entry in the sprite-art table, so no shipped
// template draws as the placeholder.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "app/GameApplication.h"
#include "board/BoardTemplate.h"
#include "core/constants/Constants.h"
#include "level/hud/LevelHud.h"
#include "platform/backends/SpriteArt.h"
#include "platform/di/Container.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/presentation/Image.h"
#include "platform/presentation/SortingLayers.h"
#include "platform/presentation/SpriteMask.h"
#include "platform/presentation/SpriteRenderer.h"

namespace glimvale {
namespace {

// Loads the table by its resource name, so the tests look names up in the art registered under it
// rather than in a copy made for testing.
std::shared_ptr<const backends::SpriteArtTable> Art() {
    return engine::Resources::Load<backends::SpriteArtTable>(backends::SpriteArtTable::ResourceName);
}

// Every text under a key naming a sprite ("sprite", "taskSprite", "spriteList", ...), but not
// the keys that name an object of the template ("spriteRenderer", "consumingPieceSpriteObject")
// or a material ("defaultSpriteMaterial").
void CollectSpriteNames(const nlohmann::json& node, std::set<std::string>& names) {
    // An array has no keys of its own, so its elements are walked for the objects inside them. A
    // bare string met here is dropped, because only a key can tell that a text names a sprite.
    if (node.is_array()) {
        for (const auto& element : node)
            CollectSpriteNames(element, names);
        return;
    }
    if (!node.is_object())
        return;
    for (const auto& [key, value] : node.items()) {
        std::string lower = key;
        // Lower-casing makes "sprite" and "taskSprite" both match one search. The cast to unsigned
        // char is needed because std::tolower is undefined for negative values other than EOF.
        for (char& c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // The suffixes are tested on the key as written, not on the lowered copy, so
        // "spriteRenderer" is left out by its capital R.
        const bool namesSprites = lower.find("sprite") != std::string::npos &&
                                 !key.ends_with("Renderer") && !key.ends_with("Object") &&
                                 !key.ends_with("Material");
        if (namesSprites && value.is_string() && !value.get<std::string>().empty())
            names.insert(value.get<std::string>());
        // Takes the texts of a list such as "spriteList", whose elements have no key and would be
        // lost in the recursion below.
        if (namesSprites && value.is_array())
            for (const auto& element : value)
                if (element.is_string())
                    names.insert(element.get<std::string>());
        // Runs for sprite keys too, since their value may be an object or a list of objects with
        // sprite keys deeper down. Strings and numbers end the recursion at once.
        CollectSpriteNames(value, names);
    }
}

TEST(SpriteArtCoverageTest, EverySpriteOfTheShippedTemplatesHasArt) {
    // Checked before parsing, so a missing library is reported as such and not as a JSON error.
    std::ifstream file(engine::Resources::AssetsRoot() / "Prefab Library.json");
    ASSERT_TRUE(file) << "the template library is missing";
    std::set<std::string> names;
    CollectSpriteNames(nlohmann::json::parse(file), names);
    // Guards against an empty pass: if the keys changed and the walk found nothing, the loop below
    // would check nothing and succeed.
    ASSERT_GT(names.size(), 50u) << "the walk found too few sprite names to be reading the library";
    const auto art = Art();
    for (const std::string& name : names)
        EXPECT_NE(art->Find(name), nullptr) << "no art for \"" << name << "\"";
}

TEST(SpriteArtCoverageTest, EverySpriteOfTheBoardAndTheLevelInterfaceHasArt) {
    engine::Engine engine;
    GameApplication::PrepareEngine();
    di::Container container;
    engine::GameObject& board = BuildBoardTemplate(nullptr);
    engine::GameObject& hud = BuildLevelHud(container);
    std::set<std::string> names;
    // The search starts at the root above the board, so sprites beside the board in the same
    // hierarchy are collected as well.
    for (engine::GameObject* root : {&board.transform().root().gameObject(), &hud}) {
        for (auto* sprite : root->GetComponentsInChildren<engine::SpriteRenderer>(true))
            names.insert(sprite->sprite());
        for (auto* mask : root->GetComponentsInChildren<engine::SpriteMask>(true))
            names.insert(mask->sprite());
        // An image without a sprite is skipped. Renderers and masks get no such exception: an
        // empty name from one of them goes into the set and is looked up like the rest.
        for (auto* image : root->GetComponentsInChildren<engine::Image>(true))
            if (!image->sprite().empty())
                names.insert(image->sprite());
    }
    // The walk sees just the sprite a component holds now, so both names are added whichever one
    // the template carries.
    names.insert({"Board/TileDark", "Board/TileLight"});  // the tile's two backgrounds
    const auto art = Art();
    for (const std::string& name : names)
        EXPECT_NE(art->Find(name), nullptr) << "no art for \"" << name << "\"";
    // The sorting layers are static and outlive this test's engine. The checks above use EXPECT,
    // which does not return early, so a missing picture still lets this reset run.
    engine::SortingLayers::Reset();
}

// Colour-blind players tell the pieces apart by shape.
TEST(SpriteArtCoverageTest, ThePiecesDifferByShapeAsWellAsByColour) {
    const auto art = Art();
    std::set<backends::ArtShape> shapes;
    std::set<std::uint32_t> colours;
    // Keeps the piece range without None and RandomPiece. The enumerator's own name forms the
    // lookup key, so renaming one without its "Items/" entry fails here.
    for (const auto& entry : Constants::EnumEntries<Constants::ItemType>) {
        if (!Constants::IsInPieceRange(entry.value) || entry.value == Constants::ItemType::None ||
            entry.value == Constants::ItemType::RandomPiece)
            continue;
        const backends::SpriteArt* piece = art->Find("Items/" + std::string(entry.name));
        // Must be an ASSERT, because the lines below dereference the entry.
        ASSERT_NE(piece, nullptr) << entry.name;
        shapes.insert(piece->shape);
        colours.insert(backends::PackRgba(piece->fill));
    }
    // Sets drop duplicates, so two pieces sharing a shape would leave five. Adding a piece kind
    // means raising both counts.
    EXPECT_EQ(shapes.size(), 6u);
    EXPECT_EQ(colours.size(), 6u);
}

}  // namespace
}  // namespace glimvale
