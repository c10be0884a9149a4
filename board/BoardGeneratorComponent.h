#pragma once

#include <cstdint>
#include <vector>

#include "core/level/LevelFormat.h"
#include "presentation/ItemServices.h"
#include "platform/di/Injectable.h"
#include "platform/engine/Fwd.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace glimvale {

class Board;
class ItemHandlerComponent;
class Tile;
class TileMatrix;

// Turns a level record into the board of a level: a tile for every cell of the grid, the
// items of the three layers of every cell, the border around the playing area, the camera
// framed on the board, and the joins of connected blockers. A scene component on the board's
// object; the board configures it and calls CreateLevel once per level, after the level
// manager took the level and before the board state machine has a state, so items made here
// start no falls.
class BoardGeneratorComponent final : public di::Injectable<BoardGeneratorComponent> {
public:
    // Side lengths (the side piece's x scale) by what its two ends meet.
    static constexpr float BorderLengthStraight = 100.0f;
    static constexpr float BorderLengthBetweenInnerStraight = 90.0f;
    static constexpr float BorderLengthBetweenOutsideStraight = 80.0f;
    static constexpr float BorderLengthBetweenInnerInner = 77.0f;
    static constexpr float BorderLengthBetweenInnerOutside = 66.0f;
    static constexpr float BorderLengthBetweenOutsideOutside = 55.0f;
    static constexpr float BorderDefaultMoveLength = 0.05f;
    static constexpr float BorderOuterStraightMoveLength = 0.1f;
    static constexpr float CameraOrthographicSizeMinValue = 9.2f;
    static constexpr float VariantCameraOrthographicSize = 9.0f;
    // Width over height of the screen the board was laid out for.
    static constexpr float DefaultAspectRatio = 0.4620853f;
    // Rotations about z, in degrees.
    static constexpr float UpperLeftCornerAngle = 0.0f;
    static constexpr float LowerLeftCornerAngle = 90.0f;
    static constexpr float LowerRightCornerAngle = 180.0f;
    static constexpr float UpperRightCornerAngle = 270.0f;
    static constexpr float UpperLineAngle = 0.0f;
    static constexpr float LeftLineAngle = 90.0f;
    static constexpr float LowerLineAngle = 180.0f;
    static constexpr float RightLineAngle = 270.0f;
    // Above a generation tile, so items coming in from above show only inside the board.
    static constexpr float SpriteMaskHeightOffset = 1.01f;

    // --- Template values ---------------------------------------------------------------
    engine::Ref<engine::GameObject> tilePrefab;
    engine::Ref<engine::Transform> tileParent;
    engine::Ref<engine::GameObject> borderSidePrefab;
    engine::Ref<engine::GameObject> borderInnerCornerPrefab;
    engine::Ref<engine::GameObject> borderOuterCornerPrefab;
    engine::Ref<engine::GameObject> spriteMaskPrefab;
    engine::Ref<engine::Transform> borderParent;
    // From the tile centre: of a border side and of an inner corner, and of an outer corner
    // along both axes.
    float borderOffset = 0.52f;
    float outerCornerOffset = 0.415f;

    void InstallDependencies(di::Container& container, const IPrefabLibrary* prefabLibrary);
    void RemapReferences(const engine::ObjectRemap& remap) override;

    // Keeps the board's grid and item handler.
    void Configure(Board& board);
    // Tiles, items, border, camera, connected blockers, in this order. `isVariant`: the
    // level comes from the variant list. A record tile of no known type aborts with
    // std::out_of_range; a kind without a template is refused first (RequireTemplates).
    void CreateLevel(const LevelFormat& levelFormat, bool isVariant);

private:
    // Every kind the level places, nests, draws for a random piece or generates has a
    // template; LevelFormatException naming the level, the cell and the kind otherwise, before
    // anything is built, so a missing template never leaves holes on a board that looks fine.
    void RequireTemplates(const LevelFormat& levelFormat) const;
    void InitializeTiles(const LevelFormat& levelFormat);
    void CreateItems(const LevelFormat& levelFormat);
    void DrawBorder();
    void CenterBoard(bool isVariant);
    void ConfigureConnectedBlockers();

    Tile& SetupTile(int x, int y);
    // One bit per neighbour that is out (outside the grid or not a playing cell).
    std::uint8_t OutNeighbours(int x, int y) const;
    bool IsOut(int x, int y) const;
    engine::Transform& CreateBorderPiece(const engine::GameObject& prefab, int x, int y,
                                         float angle, float xOffset, float yOffset);
    engine::Transform& CreateBorderSide(int x, int y, float angle, float xOffset, float yOffset);
    engine::Transform& CreateInnerCorner(int x, int y, float angle, float xOffset, float yOffset);
    engine::Transform& CreateOuterCorner(int x, int y, float angle, float xOffset, float yOffset);
    static void ScaleBorderTransform(engine::Transform& transform, float scale);
    static void MoveAndScaleBorderTransform(engine::Transform& transform, float scale,
                                            engine::Vector2 move);
    engine::GameObject& MakeCopy(const engine::GameObject& prefab, const engine::Vector3& position,
                                 const engine::Quaternion& rotation, engine::Transform* parent);

    di::Container* _container = nullptr;
    const IPrefabLibrary* _prefabLibrary = nullptr;
    TileMatrix* _tileMatrix = nullptr;
    engine::Ref<ItemHandlerComponent> _itemHandler;
    // Reused by the record's generated piece kinds.
    std::vector<Constants::ItemType> _generatedPieceTypes;
};

}  // namespace glimvale
