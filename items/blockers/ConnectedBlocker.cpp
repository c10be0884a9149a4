/*
 * Joins neighbouring blockers into one shape by placing sprites between them. ConnectBlocker2
 * draws the join of a pair, ConnectBlocker3 the corner of an L and ConnectBlocker4 the middle of a
 * square. A piece is a child of the blocker that made it but is recorded by all the blockers it
 * joins, so any of them finds it and makes no second one. A blocker may also carry a first stage,
 * another ConnectedBlocker that receives the same joins. OnDisable destroys the pieces and unlinks
 * both sides.
 */
#include "items/blockers/ConnectedBlocker.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "items/states/BasicItemStates.h"
#include "items/states/ItemStateController.h"
#include "platform/di/Container.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/presentation/SpriteRenderer.h"

namespace glimvale {

namespace {
float Degrees(float radians) {
    return radians * 180.0f / std::numbers::pi_v<float>;
}
}  // namespace

// --- Life cycle and stages --------------------------------------------------------------------

void ConnectedBlocker::Awake() {
    Blocker::Awake();
    const ConnectedBlocker* prefab = firstStagePrefab.Get();
    if (!activateFirstStage || !prefab)
        return;
    // The stage becomes a sibling and not a child, so it does not move or go with the blocker by
    // itself. SetPositionOfFirstStage and OnDisable see to that.
    engine::Transform* parent = transform().parent();
    // With a container the stage is built through it, so that its dependencies can be injected.
    // Without one a plain copy has to do.
    di::Container* container = DiContainer();
    ConnectedBlocker& stage = container ? container->InstantiatePrefab(*prefab, parent)
                                        : engine::Instantiate(*prefab, parent);
    stage.gameObject().SetActive(true);
    firstStage = &stage;
    // The stage is started in its create state and then moved to the contained one. The contained
    // state has to be registered before the change, and the check keeps it from being registered
    // twice.
    if (ItemStateController* controller = stage.StateController()) {
        controller->Restart();
        controller->Initialize(&controller->GetState<StateItemCreate>());
        if (!controller->HasState(typeid(StateItemContained)))
            controller->RegisterState<StateItemContained>();
        controller->ChangeState<StateItemContained>();
    }
}

void ConnectedBlocker::RemapReferences(const engine::ObjectRemap& remap) {
    Blocker::RemapReferences(remap);
    remap.Remap(connectionPrefab);
    remap.Remap(firstStagePrefab);
}

void ConnectedBlocker::OnDisable() {
    // A copy of the keys: disconnecting edits the list.
    std::vector<engine::Ref<ConnectedBlocker>> joined;
    // Only the handles are copied. Pointers into the list would go stale as soon as the first
    // neighbour is disconnected.
    joined.reserve(_connectedBlocker2SpriteRenderers.size());
    for (const Connection& connection : _connectedBlocker2SpriteRenderers)
        joined.push_back(connection.other);
    for (const engine::Ref<ConnectedBlocker>& handle : joined) {
        // Looked up by handle and not by object: a neighbour that no longer exists has no object
        // to compare, yet the pieces shared with it still have to be destroyed.
        if (Connection* connection = FindConnectionByHandle(handle))
            for (const engine::Ref<engine::SpriteRenderer>& piece : connection->pieces)
                if (engine::SpriteRenderer* renderer = piece.Get())
                    engine::Destroy(renderer->gameObject());
        // The pieces are dealt with before this call, because it erases the entry that connection
        // points into.
        if (ConnectedBlocker* other = handle.Get())
            DisconnectBlocker(*other);
    }
    // Drops what is left: entries whose neighbour is gone could not be disconnected above.
    _connectedBlocker2SpriteRenderers.clear();
    // A stage left standing when the blocker goes (a template whose stage outlasts it) goes too.
    if (ConnectedBlocker* stage = firstStage.Get(); stage && stage != this)
        engine::Destroy(stage->gameObject());
    Blocker::OnDisable();
}

void ConnectedBlocker::UpdateSprites() {
    // Each call with health above 0 also passes one TakeDamage to the stage, so this is not a
    // neutral refresh: an extra call is an extra hit for the stage.
    Blocker::UpdateSprites();
    if (health > 0 && activateFirstStage)
        if (ConnectedBlocker* stage = firstStage.Get())
            stage->TakeDamage();
}

void ConnectedBlocker::RemoveAndDisableFirstStage() {
    if (ConnectedBlocker* stage = firstStage.Get())
        engine::Destroy(stage->gameObject());
    firstStage = nullptr;
    // With the flag off, UpdateSprites and the joins leave the stage out from now on.
    activateFirstStage = false;
}

// The stage does not hang below the blocker, so it has to be given the same indices whenever the
// blocker is placed.
void ConnectedBlocker::SetPositionOfFirstStage() {
    ConnectedBlocker* stage = firstStage.Get();
    if (!stage)
        return;
    stage->SetItemPosition(xIndex, yIndex);
    stage->PlaceItem(xIndex, yIndex);
}

// All or nothing: the joins dereference the firstStage of each blocker without a further check, so
// one blocker without a stage keeps the stages from being joined at all.
bool ConnectedBlocker::AllHaveFirstStages(std::initializer_list<const ConnectedBlocker*> blockers) {
    return std::all_of(blockers.begin(), blockers.end(), [](const ConnectedBlocker* blocker) {
        return blocker->activateFirstStage && blocker->firstStage;
    });
}

// --- Bookkeeping --------------------------------------------------------------------------------

ConnectedBlocker::Connection* ConnectedBlocker::FindConnectionByHandle(
    const engine::Ref<ConnectedBlocker>& other) {
    for (Connection& connection : _connectedBlocker2SpriteRenderers)
        if (connection.other == other)
            return &connection;
    return nullptr;
}

// The pointer leads into the vector and is good only until an entry is added or erased.
ConnectedBlocker::Connection* ConnectedBlocker::FindConnection(const ConnectedBlocker& other) {
    for (Connection& connection : _connectedBlocker2SpriteRenderers)
        if (connection.other.Get() == &other)
            return &connection;
    return nullptr;
}

const ConnectedBlocker::Connection* ConnectedBlocker::FindConnection(
    const ConnectedBlocker& other) const {
    return const_cast<ConnectedBlocker*>(this)->FindConnection(other);
}

// An entry may have no pieces and then just marks the pair as known. Adding one can move the
// others, so earlier pointers and references to entries must not be used afterwards.
ConnectedBlocker::Connection& ConnectedBlocker::EntryFor(ConnectedBlocker& other) {
    if (Connection* found = FindConnection(other))
        return *found;
    return _connectedBlocker2SpriteRenderers.emplace_back(Connection{&other, {}});
}

// Records the piece on this side only; the caller does the same on the other side. A piece already
// listed under that neighbour is not added again.
void ConnectedBlocker::AddConnection(ConnectedBlocker& other, engine::SpriteRenderer& renderer) {
    Connection& connection = EntryFor(other);
    const bool known = std::any_of(connection.pieces.begin(), connection.pieces.end(),
                                   [&renderer](const engine::Ref<engine::SpriteRenderer>& piece) {
                                       return piece.Get() == &renderer;
                                   });
    if (!known)
        connection.pieces.emplace_back(&renderer);
}

void ConnectedBlocker::DisconnectBlocker(ConnectedBlocker& other) {
    Connection* connection = FindConnection(other);
    if (!connection)
        return;
    // Erased before the other side is told. That side erases its own entry and calls back here,
    // where nothing is found any more and the calls end; in the reverse order they would never
    // stop. The pieces themselves are not destroyed.
    _connectedBlocker2SpriteRenderers.erase(_connectedBlocker2SpriteRenderers.begin() +
                                            (connection - _connectedBlocker2SpriteRenderers.data()));
    other.DisconnectBlocker(*this);
}

std::vector<engine::SpriteRenderer*> ConnectedBlocker::ConnectionsWith(
    const ConnectedBlocker& other) const {
    // Pieces that are gone or about to go are left out. Say A, B and C share a corner piece and A
    // is disabled: B and C still list the piece under each other. Skipping it here lets a later
    // join draw a new one.
    std::vector<engine::SpriteRenderer*> pieces;
    if (const Connection* connection = FindConnection(other))
        for (const engine::Ref<engine::SpriteRenderer>& piece : connection->pieces)
            if (engine::SpriteRenderer* renderer = piece.Get();
                renderer && !renderer->gameObject().IsDestroyRequested())
                pieces.push_back(renderer);
    return pieces;
}

bool ConnectedBlocker::HasConnectionEntry(const ConnectedBlocker& other) const {
    return FindConnection(other) != nullptr;
}

bool ConnectedBlocker::HasPieceNamed(const ConnectedBlocker& other, std::string_view name) const {
    for (const engine::SpriteRenderer* piece : ConnectionsWith(other))
        if (piece->gameObject().name() == name)
            return true;
    return false;
}

// The name alone is not enough. Blocker a can have a corner with b from one L and a corner with
// somebody else from another, so the very same renderer has to be listed under both.
bool ConnectedBlocker::SharesPieceNamed(const ConnectedBlocker& a, const ConnectedBlocker& b,
                                        std::string_view name) const {
    const std::vector<engine::SpriteRenderer*> withB = ConnectionsWith(b);
    for (const engine::SpriteRenderer* piece : ConnectionsWith(a))
        if (piece->gameObject().name() == name &&
            std::find(withB.begin(), withB.end(), piece) != withB.end())
            return true;
    return false;
}

// Returns null when there is no prefab or the copy has no renderer, so each caller has to check.
// The name is more than a label: the joins search for it to see whether a piece exists.
engine::SpriteRenderer* ConnectedBlocker::MakePiece(
    std::string_view name, const engine::Vector3& position, float angle, const std::string& sprite,
    int sortingOrder, const std::shared_ptr<engine::Material>& material) {
    const engine::GameObject* prefab = connectionPrefab.Get();
    if (!prefab)
        return nullptr;
    engine::GameObject& piece = engine::Instantiate(*prefab, &transform());
    piece.SetName(std::string(name));
    piece.SetActive(true);
    // Set after the copy has its parent, because the callers compute positions from the blockers'
    // own positions and not relative to this one.
    piece.transform().SetPosition(position);
    piece.transform().SetEulerAngles(engine::Vector3(0.0f, 0.0f, angle));
    auto* renderer = piece.GetComponentInChildren<engine::SpriteRenderer>(true);
    if (!renderer)
        return nullptr;
    renderer->SetSprite(sprite);
    renderer->SetSortingOrder(sortingOrder);
    // Without a material the renderer keeps the one it came with.
    if (material)
        renderer->SetSharedMaterial(material);
    return renderer;
}

// --- Joins --------------------------------------------------------------------------------------

void ConnectedBlocker::ConnectBlocker2(IConnectedBlocker& neighbour) {
    if (auto* other = dynamic_cast<ConnectedBlocker*>(&neighbour))
        ConnectBlocker2(*other);
}

// Both neighbours have to be ConnectedBlockers. If one is another implementation of the interface,
// the whole join is dropped rather than drawn in part.
void ConnectedBlocker::ConnectBlocker3(IConnectedBlocker& first, IConnectedBlocker& second) {
    auto* a = dynamic_cast<ConnectedBlocker*>(&first);
    auto* b = dynamic_cast<ConnectedBlocker*>(&second);
    if (a && b)
        ConnectBlocker3(*a, *b);
}

void ConnectedBlocker::ConnectBlocker4(IConnectedBlocker& first, IConnectedBlocker& second,
                                       IConnectedBlocker& third) {
    auto* a = dynamic_cast<ConnectedBlocker*>(&first);
    auto* b = dynamic_cast<ConnectedBlocker*>(&second);
    auto* c = dynamic_cast<ConnectedBlocker*>(&third);
    if (a && b && c)
        ConnectBlocker4(*a, *b, *c);
}

void ConnectedBlocker::ConnectBlocker2(ConnectedBlocker& other) {
    // Done before the early returns below: the stages keep their own lists and decide for
    // themselves whether a piece is missing.
    if (AllHaveFirstStages({this, &other}))
        firstStage->ConnectBlocker2(*other.firstStage);

    // An entry alone does not mean the pair is drawn, since a corner or a middle piece creates
    // entries too. Only a live straight or diagonal piece ends the call here.
    if (FindConnection(other)) {
        for (std::string_view name : {LeftConnectionName, RightConnectionName, UpConnectionName,
                                      DownConnectionName, DiagonalConnectionName})
            if (HasPieceNamed(other, name))
                return;
    } else {
        // Recorded before anything is drawn, and on this side only. The other side gets its entry
        // with the first piece.
        EntryFor(other);
    }

    const engine::Vector3 from = transform().position();
    const engine::Vector3 to = other.transform().position();
    const float dx = to.x - from.x;
    const float dy = to.y - from.y;
    const float ax = std::abs(dx);
    const float ay = std::abs(dy);
    const float angle = Degrees(std::atan2(dy, dx));

    engine::SpriteRenderer* made[2] = {nullptr, nullptr};
    if (xIndex == other.xIndex || yIndex == other.yIndex) {
        // Two pieces run along the join, one on each side of it. For a neighbour 1 to the right,
        // p1 is (x + 0.5, y + downOffset) and p2 is (x + 0.5, y + upOffset); for one above, the
        // offsets are leftOffset and rightOffset on x. Half the distance is added and never
        // subtracted, so the neighbour has to lie to the right or above.
        const engine::Vector3 p1(from.x + leftOffset * ay + ax / 2.0f,
                                 from.y + downOffset * ax + ay / 2.0f, 0.0f);
        const engine::Vector3 p2(from.x + rightOffset * ay + ax / 2.0f,
                                 from.y + upOffset * ax + ay / 2.0f, 0.0f);
        // An angle of exactly 0 is a neighbour straight to the right. If both sprites for that
        // direction are set they are used unturned; otherwise the upright sprites are turned by 90
        // degrees. For a neighbour above, the angle is 90 and the turn is 0.
        if (!upConnectionSprite.empty() && !downConnectionSprite.empty() && angle == 0.0f) {
            made[0] = MakePiece(DownConnectionName, p1, 0.0f, downConnectionSprite,
                                sortingOrderStart, straight1Material);
            made[1] = MakePiece(UpConnectionName, p2, 0.0f, upConnectionSprite, sortingOrderStart,
                                straight2Material);
        } else {
            made[0] = MakePiece(RightConnectionName, p1, 90.0f - angle, leftConnectionSprite,
                                sortingOrderStart, straight1Material);
            made[1] = MakePiece(LeftConnectionName, p2, 90.0f - angle, rightConnectionSprite,
                                sortingOrderStart, straight2Material);
        }
    } else {
        if (diagonalConnectionSprite.empty())
            return;  // the empty entry stays: the pair is known, with nothing to draw
        // The sprite is taken as drawn from lower left to upper right: a neighbour at 45 degrees
        // leaves it unturned, one at 135 turns it by 90. It is sorted one above the straight
        // pieces.
        made[0] = MakePiece(DiagonalConnectionName, (from + to) / 2.0f, angle - 45.0f,
                            diagonalConnectionSprite, sortingOrderStart + 1, nullptr);
    }
    // A diagonal fills only the first slot, and MakePiece may have returned null, so empty slots
    // are skipped.
    for (engine::SpriteRenderer* piece : made) {
        if (!piece)
            continue;
        AddConnection(other, *piece);
        other.AddConnection(*this, *piece);
    }
}

void ConnectedBlocker::ConnectBlocker3(ConnectedBlocker& connectedBlocker1,
                                       ConnectedBlocker& connectedBlocker2) {
    // A ring with a single neighbour closes on that neighbour: no L of three.
    if (&connectedBlocker1 == &connectedBlocker2 || &connectedBlocker1 == this ||
        &connectedBlocker2 == this)
        return;
    // As for a pair, the stages are joined before the check that may end the call for this
    // blocker.
    if (AllHaveFirstStages({this, &connectedBlocker1, &connectedBlocker2}))
        firstStage->ConnectBlocker3(*connectedBlocker1.firstStage, *connectedBlocker2.firstStage);

    if (FindConnection(connectedBlocker1) && FindConnection(connectedBlocker2) &&
        SharesPieceNamed(connectedBlocker1, connectedBlocker2, CornerConnectionName))
        return;

    // One of the two has to share a row or column with this blocker, and the other is taken as the
    // diagonal one. From (0, 0) with (1, 1) and (1, 0), the second is orthogonal. This blocker
    // must therefore be an end of the L and not its elbow.
    const bool firstIsOrthogonal =
        connectedBlocker1.xIndex == xIndex || connectedBlocker1.yIndex == yIndex;
    ConnectedBlocker& orthogonal = firstIsOrthogonal ? connectedBlocker1 : connectedBlocker2;
    ConnectedBlocker& diagonal = firstIsOrthogonal ? connectedBlocker2 : connectedBlocker1;
    const engine::Vector3 s = transform().position();
    const engine::Vector3 o = orthogonal.transform().position();
    const engine::Vector3 d = diagonal.transform().position();

    // The centre of the 2 x 2 square, pushed away from the orthogonal neighbour.
    const engine::Vector3 m = s + (d - s) / 2.0f;
    // With s (0, 0), o (1, 0) and d (1, 1), the centre is (0.5, 0.5). It lies left of o and above
    // it, so the piece moves by cornerOffset to the left and up, towards the cell the L leaves
    // open.
    const engine::Vector3 position(m.x + (m.x >= o.x ? cornerOffset : -cornerOffset),
                                   m.y + (m.y >= o.y ? cornerOffset : -cornerOffset), 0.0f);
    const float a = Degrees(std::atan2(d.y - s.y, d.x - s.x));
    // Tells on which side the L bends. From (0, 0) to (1, 1), going by (1, 0) gives z = 1 and t =
    // 225, while going by (0, 1) gives z = -1 and t = 45. The comparison with a length of exactly
    // 1 relies on neighbours standing one unit apart.
    const engine::Vector3 turn = engine::Vector3::Cross(o - s, d - o);
    const float t = (turn - engine::Vector3(0.0f, 0.0f, -1.0f)).sqrMagnitude() < 1e-10f ? a : a + 180.0f;
    const float radians = t * std::numbers::pi_v<float> / 180.0f;

    engine::SpriteRenderer* piece = nullptr;
    if (!downCornerConnectionSprite.empty()) {
        // With two corner sprites the piece is never turned. The cosine picks the sprite and the
        // sine the mirroring: t = 45 gives the down sprite as it is, t = 225 the up sprite
        // flipped.
        piece = MakePiece(CornerConnectionName, position, 0.0f,
                          std::cos(radians) > 0.0f ? downCornerConnectionSprite
                                                   : upCornerConnectionSprite,
                          sortingOrderStart + 2, cornerMaterial);
        if (piece)
            piece->SetFlipX(std::sin(radians) < 0.0f);
    } else {
        // With a single sprite, turning covers all cases: t = 225 gives 90 degrees and t = 45
        // gives -90.
        piece = MakePiece(CornerConnectionName, position, t - 135.0f, upCornerConnectionSprite,
                          sortingOrderStart + 2, cornerMaterial);
    }
    if (!piece)
        return;
    // Each of the three records the piece under both others, six records in all. That way the
    // check for an existing corner works from whichever of them asks next.
    AddConnection(connectedBlocker1, *piece);
    AddConnection(connectedBlocker2, *piece);
    connectedBlocker1.AddConnection(*this, *piece);
    connectedBlocker1.AddConnection(connectedBlocker2, *piece);
    connectedBlocker2.AddConnection(*this, *piece);
    connectedBlocker2.AddConnection(connectedBlocker1, *piece);
}

void ConnectedBlocker::ConnectBlocker4(ConnectedBlocker& connectedBlocker1,
                                       ConnectedBlocker& connectedBlocker2,
                                       ConnectedBlocker& connectedBlocker3) {
    ConnectedBlocker* const square[] = {&connectedBlocker1, &connectedBlocker2, &connectedBlocker3};
    // Compares all six pairs, with this blocker standing in as the fourth at j = 3. One repeated
    // blocker means there is no square.
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = i + 1; j < 4; ++j)
            if ((j == 3 ? this : square[j]) == square[i])
                return;  // not four blockers
    if (AllHaveFirstStages({this, &connectedBlocker1, &connectedBlocker2, &connectedBlocker3}))
        firstStage->ConnectBlocker4(*connectedBlocker1.firstStage, *connectedBlocker2.firstStage,
                                    *connectedBlocker3.firstStage);

    // The middle counts as drawn only if a piece of that name is shared with all three others.
    if (std::all_of(std::begin(square), std::end(square), [this](const ConnectedBlocker* other) {
            return HasPieceNamed(*other, FourConnectionName);
        }))
        return;

    // The second argument has to be the blocker diagonally opposite, because the piece goes midway
    // to it: from (0, 0) with (1, 1) it lands at (0.5, 0.5). It is sorted above the straight,
    // diagonal and corner pieces.
    engine::SpriteRenderer* piece =
        MakePiece(FourConnectionName,
                  (transform().position() + connectedBlocker2.transform().position()) / 2.0f, 0.0f,
                  fourConnectionSprite, sortingOrderStart + 3, fourMaterial);
    if (!piece)
        return;
    // Each of the four ends up with the piece under its three others, twelve records in all, so
    // later calls from any corner of the square find it.
    for (ConnectedBlocker* member : square) {
        AddConnection(*member, *piece);
        member->AddConnection(*this, *piece);
        for (ConnectedBlocker* peer : square)
            if (peer != member)
                member->AddConnection(*peer, *piece);
    }
}

}  // namespace glimvale
