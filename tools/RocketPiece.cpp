#include "tools/RocketPiece.h"

#include <stdexcept>
#include <utility>

#include "board/Tile.h"
#include "board/TileMatrix.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Collider2D.h"
#include "platform/presentation/ParticleSystem.h"
#include "presentation/pool/PoolManager.h"
#include "tools/Tool.h"
#include "tools/ToolHits.h"

namespace glimvale {

using Constants::ObjectType;
using Direction::Point;

ObjectType RocketPiece::PoolKindOf(Point direction) {
    switch (direction) {
        case Point::up:
            return ObjectType::RocketPieceUp;
        case Point::right:
            return ObjectType::RocketPieceRight;
        case Point::down:
            return ObjectType::RocketPieceDown;
        case Point::left:
            return ObjectType::RocketPieceLeft;
        default:
            throw std::out_of_range("Invalid direction (Parameter 'direction')");
    }
}

void RocketPiece::Awake() {
    // A piece crossing the widest board meets each tile and its neighbours' edges.
    _tilesHit.reserve(2 * Constants::BoardMaxHeight);
    _collider2Ds.reserve(16);
}

void RocketPiece::OnEnable() {
    _tilesHit.clear();
    _collider2Ds.clear();
    if (auto* particles = GetComponentInChildren<engine::ParticleSystem>(true))
        particles->Clear(true);
    _isOutOfBoard = false;
    _released = false;
    _configured = false;
    _directionVector = engine::Vector3();
    _direction = Point::zero;
}

void RocketPiece::RemapReferences(const engine::ObjectRemap& remap) {
    remap.Remap(animation);
}

void RocketPiece::Configure(Point direction, const TileMatrix* tileMatrix) {
    // Checked first: a refused direction leaves the piece grounded.
    const ObjectType kind = PoolKindOf(direction);
    const engine::Vector2Int step = Direction::GetVector(direction);
    _directionVector =
        engine::Vector3(static_cast<float>(step.x), static_cast<float>(step.y), 0.0f);
    _direction = direction;
    _rocketPieceType = kind;
    _tileMatrix = tileMatrix;
    _collider2Ds.clear();
    _configured = true;
    CheckLeftGrid();
}

void RocketPiece::SetRoot(Tool& tool) {
    LetGoOfRoot();
    _root = &tool;
    tool.HoldForAreaEffect();
    _holdsRoot = true;
}

void RocketPiece::LetGoOfRoot() {
    if (!std::exchange(_holdsRoot, false))
        return;
    if (Tool* root = _root.Get())
        root->ReleaseAreaEffect();
}

void RocketPiece::OnDisable() {
    LetGoOfRoot();
}

void RocketPiece::LeaveBoard() {
    _isOutOfBoard = true;
    // Beyond the board it meets nothing more to hit.
    HandleContacts();
    LetGoOfRoot();
}

void RocketPiece::EnableAnimation() {
    if (auto* flame = animation.Get())
        flame->SetActive(true);
}

void RocketPiece::DisableAnimation() {
    if (auto* flame = animation.Get())
        flame->SetActive(false);
}

void RocketPiece::Update() {
    if (_configured)
        HandleContacts();
}

void RocketPiece::FixedUpdate() {
    if (!_configured)
        return;
    HandleContacts();
    engine::Transform& self = transform();
    self.SetPosition(self.position() + _directionVector * (speed * engine::Time::fixedDeltaTime()));
    CheckLeftGrid();
}

void RocketPiece::OnTriggerEnter2D(engine::Collider2D& other) {
    if (_configured)
        _collider2Ds.emplace_back(&other);
}

void RocketPiece::OnTriggerExit2D(engine::Collider2D& other) {
    if (_configured && other.CompareTag(BoardTag))
        LeaveBoard();
}

void RocketPiece::CheckLeftGrid() {
    if (!_tileMatrix || _isOutOfBoard)
        return;
    // The grid with a tile's margin on every side.
    const float low = -1.0f;
    const float right = static_cast<float>(_tileMatrix->Width());
    const float top = static_cast<float>(_tileMatrix->Height());
    const engine::Vector3 position = transform().position();
    const auto outside = [low](float value, float high) { return value < low || value > high; };
    // Along its line a piece is out once past the side it flies to: one that starts before the
    // grid is on its way in. Across its line, a line beside the grid never meets it.
    bool out = true;
    switch (_direction) {
        case Point::right:
            out = position.x > right || outside(position.y, top);
            break;
        case Point::left:
            out = position.x < low || outside(position.y, top);
            break;
        case Point::up:
            out = position.y > top || outside(position.x, right);
            break;
        case Point::down:
            out = position.y < low || outside(position.x, right);
            break;
        default:
            break;
    }
    if (out)
        LeaveBoard();
}

void RocketPiece::HandleContacts() {
    // Handling may hit a tool that sets off another rocket; its contacts stay queued here.
    for (std::size_t index = 0; index < _collider2Ds.size(); ++index)
        if (engine::Collider2D* collider = _collider2Ds[index].Get())
            HandleContact(*collider);
    _collider2Ds.clear();
}

void RocketPiece::HandleContact(engine::Collider2D& collider) {
    Tile* tile = collider.GetComponent<Tile>();
    if (!tile)
        return;
    // Once its rocket has let go of the piece's locks, a lock taken would be held for ever.
    if (_direction != Point::down && !_released) {
        tile->LockTile();
        _tilesHit.emplace_back(tile);
    }
    ToolHits::HitTile(*tile, _root.Get());
}

void RocketPiece::ReleaseTiles() {
    for (const engine::Ref<Tile>& tile : _tilesHit)
        if (Tile* held = tile.Get())
            held->ReleaseLock();
    _tilesHit.clear();
    _released = true;
}

engine::Routine RocketPiece::WaitReleaseAndDestroyRoutine() {
    transform().SetParent(nullptr, true);
    co_await engine::WaitUntil{[this] { return _released; }};
    co_await engine::WaitForSeconds{WaitBeforeDestroyTimeInSeconds};
    EnableAnimation();
    _configured = false;
    if (PoolManager* pools = PoolManager::Of(*this))
        pools->ReturnObjectToPool(gameObject(), _rocketPieceType);
    else
        gameObject().SetActive(false);
}

void RocketPiece::WaitReleaseAndDestroy() {
    StartCoroutine(WaitReleaseAndDestroyRoutine());
}

}  // namespace glimvale
