#pragma once

#include <vector>

#include "core/constants/Constants.h"
#include "core/extensions/Direction.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Math.h"
#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/Object.h"

namespace engine {
class Collider2D;
class GameObject;
}  // namespace engine

namespace glimvale {

class Tile;
class TileMatrix;
class Tool;

// One half of a detonated rocket: a small trigger that flies straight along a row or a column
// at `speed`, hitting in its rocket's name everything it crosses (ToolHits::HitTile) and
// holding each tile it crossed locked until its rocket releases them, except the piece that
// flies down, which locks nothing. Contacts are handled at the next physics step or frame,
// whichever comes first, before the piece moves on.
//
// A piece is out of the board once it stops touching the collider tagged "Board", or once its
// position lies more than a tile beyond the grid on the side it flies to, or beside the grid
// across its line: a piece that starts or ends outside the grid may never touch that collider,
// and still finishes. A piece that starts before the grid and flies into it crosses it first.
// Once its locks are released a piece takes no more.
//
// A pooled effect object (Constants::ObjectType RocketPieceUp/Down/Left/Right) with a
// BoxCollider2D trigger; main thread only.
class RocketPiece final : public engine::MonoBehaviour {
public:
    static constexpr float WaitBeforeDestroyTimeInSeconds = 1.0f;
    static constexpr const char* BoardTag = "Board";

    // Template values: world units per second, and the flame shown while flying.
    float speed = 10.0f;
    engine::Ref<engine::GameObject> animation;

    // The pool kind of an axis direction; std::out_of_range "Invalid direction" for a diagonal
    // or no direction.
    static Constants::ObjectType PoolKindOf(Direction::Point direction);

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void FixedUpdate() override;
    void OnTriggerEnter2D(engine::Collider2D& other) override;
    void OnTriggerExit2D(engine::Collider2D& other) override;
    void OnDisable() override;
    void RemapReferences(const engine::ObjectRemap& remap) override;

    // Sets the piece flying in `direction`; a refused direction (see PoolKindOf) throws and
    // leaves the piece where it is, not flying.
    void Configure(Direction::Point direction, const TileMatrix* tileMatrix);
    // The piece hits in the rocket's name and holds it until the piece is out of the board.
    void SetRoot(Tool& tool);
    void EnableAnimation();
    void DisableAnimation();

    // Releases each lock the piece took, once.
    void ReleaseTiles();
    // Detached, waits for the release, then a second, and goes back to its pool.
    engine::Routine WaitReleaseAndDestroyRoutine();
    void WaitReleaseAndDestroy();

    bool IsOutOfBoard() const { return _isOutOfBoard; }
    bool IsConfigured() const { return _configured; }
    bool IsReleased() const { return _released; }
    const std::vector<engine::Ref<Tile>>& TilesHit() const { return _tilesHit; }

private:
    void HandleContacts();
    void HandleContact(engine::Collider2D& collider);
    void CheckLeftGrid();
    void LeaveBoard();
    void LetGoOfRoot();

    engine::Ref<Tool> _root;
    const TileMatrix* _tileMatrix = nullptr;
    std::vector<engine::Ref<Tile>> _tilesHit;
    std::vector<engine::Ref<engine::Collider2D>> _collider2Ds;
    engine::Vector3 _directionVector;
    Direction::Point _direction = Direction::Point::zero;
    Constants::ObjectType _rocketPieceType = Constants::ObjectType::None;
    bool _isOutOfBoard = false;
    bool _released = false;
    bool _configured = false;
    bool _holdsRoot = false;
};

}  // namespace glimvale
