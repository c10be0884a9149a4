/*
 * Builds the board and its supporting templates in code, then makes live boards from the result.
 * BuildBoardTemplate creates a switched-off holder, hangs the tile, border, mask and chest
 * templates under it, and adds a board whose components receive pointers to them. The small
 * helpers each create one object below a given parent and return it for further set-up.
 * CreateBoardFromTemplate copies the board object alone and switches the copy on.
 */
#include "board/BoardTemplate.h"

#include <stdexcept>
#include <string>

#include "board/Board.h"
#include "board/BoardGeneratorComponent.h"
#include "board/BorderTileBackground.h"
#include "board/FallManagerComponent.h"
#include "board/ItemHandlerComponent.h"
#include "board/SpreadingBlockerManager.h"
#include "board/Tile.h"
#include "core/constants/Constants.h"
#include "level/DovrasGiftHandler.h"
#include "level/LevelManagerComponent.h"
#include "platform/di/Container.h"
#include "platform/engine/Resources.h"
#include "platform/skeleton/SkeletonComponent.h"
#include "platform/skeleton/SkeletonData.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/LayerMask.h"
#include "platform/presentation/ParticleSystem.h"
#include "platform/presentation/SpriteMask.h"
#include "platform/presentation/SpriteRenderer.h"
#include "presentation/effects/ParticleSystemGroup.h"
#include "tools/MagicBallControllerComponent.h"
#include "tools/SpinnerControllerComponent.h"
#include "tools/ToolManagerComponent.h"

namespace glimvale {

namespace {

using engine::GameObject;

// Passing false to SetParent keeps the child's local pose, so a new object sits at its parent's
// origin. Callers add components after this returns, when the object already hangs under the
// switched-off holder; adding them earlier would put them on an active root object.
GameObject& Child(GameObject& parent, std::string name) {
    GameObject& child = GameObject::Create(std::move(name));
    child.transform().SetParent(&parent.transform(), false);
    return child;
}

// Name and sprite are taken by value and moved on, so callers can hand over temporaries without a
// further copy.
GameObject& SpriteTemplate(GameObject& holder, std::string name, std::string sprite,
                           Constants::SortingLayerName layer) {
    GameObject& object = Child(holder, std::move(name));
    auto& renderer = object.AddComponent<engine::SpriteRenderer>();
    renderer.SetSprite(std::move(sprite));
    renderer.SetSortingLayerName(Constants::ToString(layer));
    return object;
}

// How far an extra touch area reaches past the cell's side into the next cell.
constexpr float TouchExtensionDepth = 0.25f;
constexpr float ComboIndicatorBurstSeconds = 0.6f;
constexpr int ComboIndicatorParticles = 6;

// An extra touch area of the tile along one side, off until a link being drawn asks for it.
// On the tile's own object, so a hit on it finds the tile as a hit on the cell does.
engine::Ref<engine::Collider2D> TouchExtension(GameObject& tile, engine::Vector2 side) {
    auto& collider = tile.AddComponent<engine::PolygonCollider2D>();
    // The strip between the side (at half a cell) and the depth beyond it, as wide as the cell.
    const engine::Vector2 along(side.y, side.x);
    // Swapping x and y gives a perpendicular only because side is a unit vector along one axis; a
    // diagonal such as (1, 1) would be its own swap. The sign of the swapped vector doesn't
    // matter, as the strip reaches half a cell both ways.
    const engine::Vector2 near = side * 0.5f;
    const engine::Vector2 far = side * (0.5f + TouchExtensionDepth);
    // The corners must run round the outline in order, or the polygon's edges would cross. For
    // side (1, 0), along is (0, 1), near is (0.5, 0) and far is (0.75, 0), giving (0.5, -0.5),
    // (0.75, -0.5), (0.75, 0.5) and (0.5, 0.5).
    const engine::Vector2 strip[] = {near - along * 0.5f, far - along * 0.5f, far + along * 0.5f,
                                     near + along * 0.5f};
    collider.SetPoints(strip);
    collider.SetEnabled(false);
    return &collider;
}

// A short burst pointing at the cell above; the tile turns it towards the other tool.
engine::Ref<IParticleSystemGroup> ComboIndicator(GameObject& tile) {
    GameObject& object = Child(tile, "Combo Indicator");
    auto& burst = object.AddComponent<engine::ParticleSystem>();
    burst.main().loop = false;
    burst.main().duration = ComboIndicatorBurstSeconds;
    burst.main().startLifetime = ComboIndicatorBurstSeconds;
    // The same constant sets the limit and the burst size, so the whole burst fits; a lower limit
    // would cut it short.
    burst.main().maxParticles = ComboIndicatorParticles;
    // With no emission over time, the particles come from the burst alone.
    burst.emission().rateOverTime = 0.0f;
    burst.emission().burstCount = ComboIndicatorParticles;
    return &object.AddComponent<ParticleSystemGroup>();
}

GameObject& TileTemplate(GameObject& holder) {
    GameObject& object = Child(holder, "Tile");
    // The layer is set on the object that carries the cell's collider and the four touch strips,
    // so one setting covers them all.
    object.SetLayer(engine::LayerMask::NameToLayer(Constants::PathLayerName));
    object.AddComponent<engine::BoxCollider2D>();
    auto& tile = object.AddComponent<Tile>();
    tile.darkBackground = "Board/TileDark";
    tile.lightBackground = "Board/TileLight";
    // Shown once the tile turns out to be a playing tile.
    GameObject& background = Child(object, "Background");
    // The parent is switched, not the sprite: the child stays active in itself, so turning this
    // object on is enough to show it.
    background.SetActive(false);
    auto& sprite = Child(background, "Sprite").AddComponent<engine::SpriteRenderer>();
    sprite.SetSprite("Board/Tile");
    sprite.SetSortingLayerName(Constants::ToString(Constants::SortingLayerName::BelowBackground));
    tile.tileBackground = &background;
    // Up is positive y. Each call adds another polygon collider to the same object, so these four
    // fields are what tells the strips apart.
    tile.touchExtensionDown = TouchExtension(object, engine::Vector2(0.0f, -1.0f));
    tile.touchExtensionLeft = TouchExtension(object, engine::Vector2(-1.0f, 0.0f));
    tile.touchExtensionRight = TouchExtension(object, engine::Vector2(1.0f, 0.0f));
    tile.touchExtensionUp = TouchExtension(object, engine::Vector2(0.0f, 1.0f));
    tile.comboIndicatorFx = ComboIndicator(object);
    return object;
}

// Border pieces differ in name and sprite alone; layer and component are common to them.
GameObject& BorderTemplate(GameObject& holder, std::string name, std::string sprite) {
    GameObject& object = SpriteTemplate(holder, std::move(name), std::move(sprite),
                                        Constants::SortingLayerName::Background);
    object.AddComponent<BorderTileBackground>();
    return object;
}

// The DovrasGift chest: one skeleton per chest kind, each opening with the events the level
// waits for, and the particles it lets its tools go with.
GameObject& DovrasGiftChestTemplate(GameObject& holder) {
    GameObject& chest = Child(holder, "Dovras Gift Chest");
    auto& handler = chest.AddComponent<DovrasGiftHandler>();
    // Loaded once, outside the loop, and handed to the skeleton of each chest kind.
    const auto animation = engine::Resources::Load<skeleton::SkeletonData>("PowerUps/Dovras Gift Chest");
    for (const Constants::DovrasGiftType kind :
         {Constants::DovrasGiftType::Iron, Constants::DovrasGiftType::Copper, Constants::DovrasGiftType::Golden}) {
        // Sprite and skeleton sit one level below this object, so a chest kind can be shown or
        // hidden as a whole.
        GameObject& parent = Child(chest, std::string(Constants::ToString(kind)));
        GameObject& look = SpriteTemplate(parent, "Chest", "Effects/DovrasGiftChest", Constants::SortingLayerName::UI);
        look.AddComponent<skeleton::SkeletonAnimation>().SetSkeletonData(animation);
        parent.SetActive(false);
        // Pairs the kind with its parent object, which is switched off at this point, so no chest
        // shows until one is switched on.
        handler.animationsWithGiftTypes.push_back({kind, &parent});
    }
    // A child of the chest itself and not of one kind's object, so the burst doesn't depend on
    // which kind is switched on.
    GameObject& burst = Child(chest, "Particles");
    auto& particles = burst.AddComponent<engine::ParticleSystem>();
    particles.main().loop = false;
    particles.main().duration = 0.5f;
    particles.emission().rateOverTime = 0.0f;
    particles.emission().burstCount = 12;
    handler.particles = &burst.AddComponent<ParticleSystemGroup>();
    return chest;
}

}  // namespace

GameObject& BuildBoardTemplate(engine::Transform* parent) {
    GameObject& holder = GameObject::Create("Board Templates");
    // Has to come before the first child is made, since every later step adds components below
    // this holder and relies on its being inactive.
    holder.SetActive(false);
    if (parent)
        holder.transform().SetParent(parent, false);

    GameObject& tile = TileTemplate(holder);
    GameObject& side = BorderTemplate(holder, "Border Side", "Board/BorderSide");
    GameObject& innerCorner =
        BorderTemplate(holder, "Border Inner Corner", "Board/BorderInnerCorner");
    GameObject& outerCorner =
        BorderTemplate(holder, "Border Outer Corner", "Board/BorderOuterCorner");
    GameObject& mask = Child(holder, "Sprite Mask");
    mask.AddComponent<engine::SpriteMask>().SetSprite("Board/GenerationMask");

    GameObject& board = Child(holder, "Board");
    board.SetTag("Board");
    board.AddComponent<engine::BoxCollider2D>();
    // The chest is built under the holder, beside the board, so it stays a template and is not
    // part of a board's copy.
    board.AddComponent<LevelManagerComponent>().dovrasGiftHandler = &DovrasGiftChestTemplate(holder);
    board.AddComponent<FallManagerComponent>();
    auto& itemHandler = board.AddComponent<ItemHandlerComponent>();
    // These parents are children of the board and are therefore copied with it, which gives each
    // board its own places for pieces, tools and blockers.
    itemHandler.pieceParent = &Child(board, "Pieces").transform();
    itemHandler.toolParent = &Child(board, "Tools").transform();
    itemHandler.blockerParent = &Child(board, "Blockers").transform();
    board.AddComponent<ToolManagerComponent>();
    board.AddComponent<SpreadingBlockerManager>();
    board.AddComponent<SpinnerControllerComponent>();
    board.AddComponent<MagicBallControllerComponent>();
    auto& generator = board.AddComponent<BoardGeneratorComponent>();
    // The prefab fields point at siblings of the board under the holder, while the two parents set
    // below are the board's own children. Moving a prefab under the board would make it part of
    // every copy.
    generator.tilePrefab = &tile;
    generator.borderSidePrefab = &side;
    generator.borderInnerCornerPrefab = &innerCorner;
    generator.borderOuterCornerPrefab = &outerCorner;
    generator.spriteMaskPrefab = &mask;
    generator.tileParent = &Child(board, "Tiles").transform();
    generator.borderParent = &Child(board, "Border").transform();
    board.AddComponent<Board>();
    return board;
}

// Any prefab with a Board on its top object will do; GetComponent looks at that object and not at
// its children.
Board& CreateBoardFromTemplate(const GameObject& boardPrefab, di::Container* container,
                               engine::Transform* parent) {
    // Both branches yield a separate copy, so the template itself stays switched off and can be
    // used again.
    GameObject& object = container ? container->InstantiatePrefab(boardPrefab, parent)
                                   : engine::Instantiate(boardPrefab, parent);
    // The template waits switched off; the board wakes here.
    object.SetActive(true);
    Board* board = object.GetComponent<Board>();
    // The function returns a reference, so an absent component has to end in an exception; there
    // is no null result for callers to test.
    if (!board)
        throw std::logic_error("The board template has no Board");
    return *board;
}

}  // namespace glimvale
