/*
 * Keeps the list of registered colliders, turns their overlaps into trigger enter and exit calls
 * once per fixed step, and answers ray, line and point queries. A step snapshots the colliders
 * into proxies, finds overlapping pairs through a grid of triggers, merges them with the contacts
 * of the step before, and then calls the handlers. Queries skip all that and walk the live
 * collider list. Handlers may remove colliders in the middle of a dispatch, so contacts change
 * state in place and are erased only once the dispatch is done.
 */
#include "platform/physics/Physics2DWorld.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <tuple>

#include "platform/engine/GameObject.h"
#include "platform/engine/Guarded.h"
#include "platform/engine/Scene.h"

namespace engine {
namespace {

// The one running world: set by the constructor, cleared by the destructor.
Physics2DWorld* g_current = nullptr;
// An empty outline for proxies that need none, so that a proxy's shape pointer is never null.
const detail::WorldShape g_noShape;

constexpr float CellSizeInUnits = 1.0f;
// A collider over more cells than this is tested against every other one instead.
constexpr int MaxCellsPerProxy = 64;
// Beyond this distance from the origin a collider stays out of the grid.
constexpr float GridReachInUnits = 1.0e6f;
// The most cells the triggers' grid may span (a quarter of a megabyte of lists).
constexpr std::int64_t MaxGridCells = 65536;

// Cells are centred on whole coordinates, so a unit tile at (x, y) fills one cell.
int CellOf(float coordinate) {
    // Cell 0 covers [-0.5, 0.5). floor is needed for negative coordinates: -0.7 gives floor(-0.2)
    // = -1, where a bare cast would give 0.
    return static_cast<int>(std::floor(coordinate / CellSizeInUnits + 0.5f));
}
// The last cell a half-open range ending at `coordinate` reaches.
int LastCellBefore(float coordinate) {
    // A tile from 2.5 to 3.5 ends in cell ceil(4.0) - 1 = 3. CellOf(3.5) would give 4 and put the
    // tile in its neighbour's cell as well.
    return static_cast<int>(std::ceil(coordinate / CellSizeInUnits + 0.5f)) - 1;
}
// NaN and infinite bounds fail these comparisons too, which keeps the float to int conversions in
// CellOf and LastCellBefore within range.
bool WithinGrid(const detail::Bounds2D& b) {
    return std::abs(b.min.x) < GridReachInUnits && std::abs(b.min.y) < GridReachInUnits &&
           std::abs(b.max.x) < GridReachInUnits && std::abs(b.max.y) < GridReachInUnits;
}

template <class Pair>
bool ByIds(const Pair& a, const Pair& b) {
    // MergeContacts walks two lists in step by this order, so both must be sorted by it.
    return std::tie(a.lowId, a.highId) < std::tie(b.lowId, b.highId);
}

// The instance id breaks ties, so hits at equal distance come out in the same order however the
// collider list is arranged. Both hits must have a collider.
bool NearerThan(const RaycastHit2D& a, const RaycastHit2D& b) {
    if (a.distance != b.distance)
        return a.distance < b.distance;
    return a.collider->GetInstanceID() < b.collider->GetInstanceID();
}

// `entry.t` counts in units of `delta`, which differs by caller: the ray queries pass a unit
// vector, so t is a distance, while LinecastNonAlloc passes the whole segment, so t is a fraction.
// The caller therefore works out both values.
RaycastHit2D MakeHit(Collider2D& collider, Vector2 origin, Vector2 delta,
                     const detail::SegmentEntry& entry, float distance, float fraction) {
    RaycastHit2D hit;
    hit.collider = Ref<Collider2D>(&collider);
    hit.point = origin + delta * entry.t;
    hit.normal = entry.normal;
    hit.distance = distance;
    hit.fraction = fraction;
    return hit;
}

}  // namespace

Physics2DWorld::Physics2DWorld() {
    if (g_current)
        throw std::logic_error("Only one 2D physics world may exist at a time");
    Engine& engine = Engine::Instance();
    engine.AddSystem(*this);
    // Set after AddSystem has returned, so an exception there does not leave a pointer to a world
    // that was never built.
    g_current = this;
    // Room for a board's play (its pieces, tools and flying effects, the triggers' grid over
    // the board and around it), so a busy moment does not grow these lists mid-level.
    constexpr std::size_t ExpectedColliders = 512;
    constexpr std::size_t ExpectedGridCells = 1024;
    _colliders.reserve(ExpectedColliders);
    _proxies.reserve(ExpectedColliders);
    _largeProxies.reserve(ExpectedColliders / 8);
    _cellStarts.reserve(ExpectedGridCells);
    _cellTriggers.reserve(ExpectedGridCells);
    _overlaps.reserve(ExpectedColliders);
    _contacts.reserve(ExpectedColliders);
    _nextContacts.reserve(ExpectedColliders);
    std::vector<Collider2D*> found;
    for (const auto& scene : engine.Scenes())
        for (GameObject* root : scene->GetRootGameObjects())
            root->GetComponentsInChildren(found);
    // Takes in the colliders that were active before the world existed. Register ignores one that
    // is already in.
    for (Collider2D* collider : found)
        if (collider->isActiveAndEnabled())
            Register(*collider);
}

Physics2DWorld::~Physics2DWorld() {
    // Colliders can outlive the world. With the slot reset, a later Unregister or Forget returns
    // at once instead of using an index into a list that is gone, and another world can register
    // them. No exit calls go out here.
    for (Collider2D* collider : _colliders)
        collider->_worldSlot = Collider2D::NotInWorld;
    g_current = nullptr;
    if (Engine::HasInstance())
        Engine::Instance().RemoveSystem(*this);
}

Physics2DWorld* Physics2DWorld::Current() noexcept {
    return g_current;
}

Physics2DWorld& Physics2DWorld::Instance() {
    if (!g_current)
        throw std::logic_error("No 2D physics world is running");
    return *g_current;
}

// A contact waiting for its exit still counts, because its handlers have not been told yet; one
// waiting for its enter does not count.
std::size_t Physics2DWorld::contactCount() const noexcept {
    return static_cast<std::size_t>(
        std::count_if(_contacts.begin(), _contacts.end(), [](const Contact& c) {
            return c.state == ContactState::Touching || c.state == ContactState::PendingExit;
        }));
}

// --- membership ------------------------------------------------------------------

void Physics2DWorld::Register(Collider2D& collider) {
    if (collider._worldSlot != Collider2D::NotInWorld)
        return;
    // The slot is the collider's index in _colliders, so it is read before the push. Queries see
    // the collider from now on; its contacts begin with the next step that finds an overlap.
    collider._worldSlot = _colliders.size();
    _colliders.push_back(&collider);
}

void Physics2DWorld::Unregister(Collider2D& collider) {
    if (collider._worldSlot == Collider2D::NotInWorld)
        return;
    // Out of the queries first, so exit handlers no longer see it.
    Remove(collider);
    EndContactsOf(collider, true);
}

// Like Unregister, but the contacts end silently: neither side gets OnTriggerExit2D.
void Physics2DWorld::Forget(Collider2D& collider) {
    if (collider._worldSlot == Collider2D::NotInWorld)
        return;
    Remove(collider);
    EndContactsOf(collider, false);
}

// Removes in constant time by moving the last collider into the gap: taking slot 1 out of four
// moves slot 3 there. The order of _colliders therefore carries no meaning. When the collider is
// itself the last, the slot written for the moved one is its own, so the reset to NotInWorld has
// to come at the end.
void Physics2DWorld::Remove(Collider2D& collider) {
    std::size_t slot = collider._worldSlot;
    _colliders[slot] = _colliders.back();
    _colliders[slot]->_worldSlot = slot;
    _colliders.pop_back();
    collider._worldSlot = Collider2D::NotInWorld;
}

void Physics2DWorld::EndContactsOf(const Collider2D& collider, bool notify) {
    // Contacts only change state here, never place, so a dispatch in progress
    // and nested calls from exit handlers keep valid indices.
    for (std::size_t i = 0; i < _contacts.size(); ++i) {
        Contact& contact = _contacts[i];
        if (contact.state == ContactState::Ended)
            continue;
        if (contact.low != &collider && contact.high != &collider)
            continue;
        // A contact whose enter was never delivered ends without an exit, so handlers see the two
        // calls in pairs.
        bool entered = contact.state != ContactState::PendingEnter;
        // Marked before the handlers run, so a nested call for either collider skips this contact
        // and its exit is not sent twice.
        contact.state = ContactState::Ended;
        if (notify && entered)
            Deliver(i, &MonoBehaviour::OnTriggerExit2D);
    }
}

// --- the physics step ------------------------------------------------------------

void Physics2DWorld::FixedStep() {
    // Each step reads what the one before it left. Trigger handlers run only in the last, which
    // works on _contacts alone, so a handler that changes _colliders does not disturb the proxies
    // or the grid while they are being read.
    BuildProxies();
    FindOverlaps();
    MergeContacts();
    DispatchContacts();
}

void Physics2DWorld::BuildProxies() {
    // Proxy i belongs to collider i. Resizing keeps the values of the last step, so the loop has
    // to set every field again, also for colliders it then skips.
    _proxies.resize(_colliders.size());
    _largeProxies.clear();
    bool anyTrigger = std::any_of(_colliders.begin(), _colliders.end(),
                                  [](const Collider2D* c) { return c->isTrigger(); });
    for (std::size_t i = 0; i < _colliders.size(); ++i) {
        Proxy& proxy = _proxies[i];
        Collider2D& collider = *_colliders[i];
        proxy.collider = &collider;
        proxy.object = &collider.gameObject();
        proxy.id = collider.GetInstanceID();
        proxy.trigger = collider.isTrigger();
        proxy.large = false;
        // An empty cell range: unless real cells are filled in below, InGrid is false for this
        // proxy.
        proxy.cellX0 = proxy.cellY0 = 0;
        proxy.cellX1 = proxy.cellY1 = -1;
        // Without a trigger nothing can be in contact: the outlines are not needed.
        if (!anyTrigger) {
            proxy.shape = &g_noShape;
            continue;
        }
        proxy.shape = &collider.worldShape();
        if (proxy.shape->kind == detail::WorldShape::Kind::Empty)
            continue;

        const detail::Bounds2D& bounds = proxy.shape->bounds;
        if (WithinGrid(bounds)) {
            proxy.cellX0 = CellOf(bounds.min.x);
            proxy.cellY0 = CellOf(bounds.min.y);
            // Rounding can make a very thin range end in the cell before the one it starts in.
            // Without the max it would cover no cell and drop out of the grid.
            proxy.cellX1 = std::max(proxy.cellX0, LastCellBefore(bounds.max.x));
            proxy.cellY1 = std::max(proxy.cellY0, LastCellBefore(bounds.max.y));
            // Counted in 64 bits: within the grid's reach a collider may span about two million
            // cells each way, and the product does not fit an int.
            std::int64_t cells = std::int64_t{proxy.cellX1 - proxy.cellX0 + 1} *
                                 std::int64_t{proxy.cellY1 - proxy.cellY0 + 1};
            if (cells <= MaxCellsPerProxy)
                continue;
        }
        // Reached by colliders out of the grid's reach or over too many cells: 8 by 8 cells is 64
        // and stays in the grid, 8 by 9 is 72 and comes here.
        proxy.large = true;
        _largeProxies.push_back(static_cast<std::uint32_t>(i));
    }
    BuildTriggerGrid();
}

bool Physics2DWorld::InGrid(const Proxy& proxy) {
    // Large proxies may still carry a real cell range, so the flag has to be tested as well as the
    // range.
    return !proxy.large && proxy.cellX0 <= proxy.cellX1;
}

template <class Visit>
void Physics2DWorld::ForEachTriggerCell(Visit&& visit) const {
    // BuildTriggerGrid runs this twice, to count and to fill, and both runs must visit the same
    // cells. The grid's origin and width must be set before, because GridIndex uses them.
    for (std::size_t i = 0; i < _proxies.size(); ++i) {
        const Proxy& proxy = _proxies[i];
        if (!proxy.trigger || !InGrid(proxy))
            continue;
        for (int y = proxy.cellY0; y <= proxy.cellY1; ++y)
            for (int x = proxy.cellX0; x <= proxy.cellX1; ++x)
                visit(GridIndex(x, y), static_cast<std::uint32_t>(i));
    }
}

// Row by row from the grid's lower corner; the cell must lie inside the grid. With origin (-2, 1)
// and width 5, cell (0, 2) has index 1 * 5 + 2 = 7.
std::size_t Physics2DWorld::GridIndex(int x, int y) const {
    return static_cast<std::size_t>(y - _gridY0) * static_cast<std::size_t>(_gridWidth) +
           static_cast<std::size_t>(x - _gridX0);
}

void Physics2DWorld::BuildTriggerGrid() {
    // Only the triggers go into the grid: they are few, and every pair has one.
    // The grid spans their cells, and each cell lists its triggers; the lists
    // are laid out by counting, so a lookup is one index and nothing is sorted.
    _gridWidth = _gridHeight = 0;
    // Until a grid is laid out below, the width stays 0, which tells FindOverlaps to skip its grid
    // pass.
    _cellStarts.clear();
    _cellTriggers.clear();
    bool found = false;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (const Proxy& proxy : _proxies) {
        if (!proxy.trigger || !InGrid(proxy))
            continue;
        x0 = found ? std::min(x0, proxy.cellX0) : proxy.cellX0;
        y0 = found ? std::min(y0, proxy.cellY0) : proxy.cellY0;
        x1 = found ? std::max(x1, proxy.cellX1) : proxy.cellX1;
        y1 = found ? std::max(y1, proxy.cellY1) : proxy.cellY1;
        found = true;
    }
    if (!found)
        return;
    std::int64_t area = std::int64_t{x1 - x0 + 1} * std::int64_t{y1 - y0 + 1};
    if (area > MaxGridCells) {
        // Triggers too far apart for one table are tested against every collider instead.
        for (std::size_t i = 0; i < _proxies.size(); ++i) {
            Proxy& proxy = _proxies[i];
            // Triggers that are large already are not InGrid, so none is listed twice.
            if (!proxy.trigger || !InGrid(proxy))
                continue;
            proxy.large = true;
            _largeProxies.push_back(static_cast<std::uint32_t>(i));
        }
        return;
    }
    _gridX0 = x0;
    _gridY0 = y0;
    _gridWidth = x1 - x0 + 1;
    _gridHeight = y1 - y0 + 1;

    // Count each cell's triggers, turn the counts into where each list ends,
    // then fill each list from its end, which leaves _cellStarts at the starts.
    _cellStarts.assign(static_cast<std::size_t>(area), 0);
    ForEachTriggerCell([&](std::size_t cell, std::uint32_t) { ++_cellStarts[cell]; });
    std::uint32_t running = 0;
    // With counts 2, 0, 1 the ends become 2, 2, 3 and three entries are needed in all. Filling
    // then lowers the marks to the starts 0, 2, 2; the middle cell is empty because its start
    // equals the next one.
    for (std::uint32_t& mark : _cellStarts)
        mark = running += mark;
    _cellTriggers.resize(running);
    ForEachTriggerCell(
        [&](std::size_t cell, std::uint32_t proxy) { _cellTriggers[--_cellStarts[cell]] = proxy; });
}

// Fills _overlaps with each touching pair once, sorted by ids. A duplicate would find no old
// contact left to match in MergeContacts and would send a second enter. The grid pass takes pairs
// where both are in the grid, the large pass those with at least one large proxy, so the two never
// meet the same pair.
void Physics2DWorld::FindOverlaps() {
    _overlaps.clear();
    auto count = static_cast<std::uint32_t>(_proxies.size());

    // Each collider meets the triggers listed in its cells. A pair met in
    // several cells is taken only in the cell of its bounds' common lower
    // corner, a pair of triggers only from the lower index.
    for (std::uint32_t p = 0; p < count && _gridWidth > 0; ++p) {
        const Proxy& proxy = _proxies[p];
        if (!InGrid(proxy))
            continue;
        // A collider may reach past the triggers' grid, so its range is cut to it. One that lies
        // wholly outside gets an empty range and meets nothing.
        int xFrom = std::max(proxy.cellX0, _gridX0),
            xTo = std::min(proxy.cellX1, _gridX0 + _gridWidth - 1);
        int yFrom = std::max(proxy.cellY0, _gridY0),
            yTo = std::min(proxy.cellY1, _gridY0 + _gridHeight - 1);
        for (int y = yFrom; y <= yTo; ++y) {
            for (int x = xFrom; x <= xTo; ++x) {
                std::size_t cell = GridIndex(x, y);
                // The last cell has no next start, so its list runs to the end of _cellTriggers.
                std::size_t end =
                    cell + 1 < _cellStarts.size() ? _cellStarts[cell + 1] : _cellTriggers.size();
                for (std::size_t k = _cellStarts[cell]; k < end; ++k) {
                    std::uint32_t t = _cellTriggers[k];
                    const Proxy& trigger = _proxies[t];
                    if (t == p || (proxy.trigger && t < p))
                        continue;
                    if (!detail::BoundsOverlap(proxy.shape->bounds, trigger.shape->bounds))
                        continue;
                    // Two colliders that share cells 2 and 3, with lower edges at x = 1.2 and 1.7,
                    // have their common lower edge at 1.7, in cell 2, so the meeting in cell 3 is
                    // skipped. Since the bounds overlap, that corner lies in a cell both cover.
                    if (CellOf(std::max(proxy.shape->bounds.min.x, trigger.shape->bounds.min.x)) !=
                            x ||
                        CellOf(std::max(proxy.shape->bounds.min.y, trigger.shape->bounds.min.y)) != y)
                        continue;
                    TestPair(p, t);
                }
            }
        }
    }
    for (std::uint32_t l : _largeProxies) {
        const Proxy& large = _proxies[l];
        for (std::uint32_t o = 0; o < count; ++o) {
            const Proxy& other = _proxies[o];
            // Skips the proxy itself, pairs without a trigger, and for two large proxies the turn
            // of the higher index, since the lower one has already taken the pair.
            if (o == l || (!large.trigger && !other.trigger) || (other.large && o < l))
                continue;
            if (other.shape->kind == detail::WorldShape::Kind::Empty)
                continue;
            if (detail::BoundsOverlap(large.shape->bounds, other.shape->bounds))
                TestPair(l, o);
        }
    }
    std::sort(_overlaps.begin(), _overlaps.end(), ByIds<Contact>);
}

void Physics2DWorld::TestPair(std::uint32_t a, std::uint32_t b) {
    const Proxy& first = _proxies[a];
    const Proxy& second = _proxies[b];
    // Colliders on the same object never make a contact with each other.
    if (first.object == second.object)
        return;
    if (!detail::Overlaps(*first.shape, *second.shape))
        return;
    // Ordering by instance id gives a pair the same key in every step, even when its colliders
    // have changed slots in between.
    const Proxy& low = first.id < second.id ? first : second;
    const Proxy& high = first.id < second.id ? second : first;
    _overlaps.push_back({low.id, high.id, low.collider, high.collider, ContactState::PendingEnter});
}

// Compares the contacts of the last step with the pairs found now, both sorted by ids. Old (1,2),
// (3,4) and new (1,2), (3,5) give (1,2) touching, (3,4) awaiting its exit and (3,5) awaiting its
// enter. The result comes out sorted, ready for the next merge.
void Physics2DWorld::MergeContacts() {
    _nextContacts.clear();
    std::size_t i = 0, j = 0;
    while (true) {
        // Contacts ended between steps are still in the list. Skipping them means a pair that was
        // unregistered and overlaps again counts as new and gets a fresh enter.
        while (i < _contacts.size() && _contacts[i].state == ContactState::Ended)
            ++i;
        bool haveOld = i < _contacts.size(), haveNew = j < _overlaps.size();
        if (!haveOld && !haveNew)
            break;
        if (haveOld && (!haveNew || ByIds(_contacts[i], _overlaps[j]))) {
            _nextContacts.push_back(_contacts[i++]);
            _nextContacts.back().state = ContactState::PendingExit;
        } else if (haveNew && (!haveOld || ByIds(_overlaps[j], _contacts[i]))) {
            _nextContacts.push_back(_overlaps[j++]);
        } else {
            _nextContacts.push_back(_contacts[i++]);
            _nextContacts.back().state = ContactState::Touching;
            ++j;
        }
    }
    // Swapping keeps the memory of both lists for the next step.
    _contacts.swap(_nextContacts);
}

// Sends all exits before the first enter. Handlers can end further contacts while this runs, so
// each state is read again when its turn comes.
void Physics2DWorld::DispatchContacts() {
    for (std::size_t i = 0; i < _contacts.size(); ++i) {
        if (_contacts[i].state != ContactState::PendingExit)
            continue;
        _contacts[i].state = ContactState::Ended;
        Deliver(i, &MonoBehaviour::OnTriggerExit2D);
    }
    for (std::size_t i = 0; i < _contacts.size(); ++i) {
        if (_contacts[i].state != ContactState::PendingEnter)
            continue;
        // Marked before the call: if a handler unregisters one of the colliders, EndContactsOf
        // sees a contact that was entered and sends its exit.
        _contacts[i].state = ContactState::Touching;
        Deliver(i, &MonoBehaviour::OnTriggerEnter2D);
    }
    // The one place where contacts are erased; doing so earlier would shift the indices that the
    // deliveries hold.
    std::erase_if(_contacts, [](const Contact& c) { return c.state == ContactState::Ended; });
}

void Physics2DWorld::Deliver(std::size_t contact, Callback callback) {
    Collider2D* low = _contacts[contact].low;
    Collider2D* high = _contacts[contact].high;
    // The handlers on the first side may destroy either collider, so both are checked before the
    // second side is called.
    Ref<Collider2D> lowAlive(low), highAlive(high);
    DeliverTo(contact, *low, *high, callback);
    if (lowAlive && highAlive)
        DeliverTo(contact, *high, *low, callback);
}

void Physics2DWorld::DeliverTo(std::size_t contact, Collider2D& self, Collider2D& other,
                               Callback callback) {
    // Only an enter can be cut short by the contact ending. For an exit the state is Ended before
    // the first call, so the same test would drop every exit.
    bool entering = callback == &MonoBehaviour::OnTriggerEnter2D;
    GameObject& object = self.gameObject();
    Ref<GameObject> objectAlive(&object);
    Ref<Collider2D> otherAlive(&other);
    for (std::size_t i = 0; i < object.componentCount(); ++i) {
        // A handler may end this contact (its exit then went out at once) or
        // destroy either side; the remaining calls are dropped then.
        if (!objectAlive || !otherAlive)
            return;
        if (entering && _contacts[contact].state != ContactState::Touching)
            return;
        if (auto* behaviour = ComponentAs<MonoBehaviour>(&object.GetComponentAt(i)))
            detail::Guarded([&] { (behaviour->*callback)(other); });
    }
}

// --- queries -----------------------------------------------------------------------

template <class Visit>
void Physics2DWorld::ForEachHit(Vector2 origin, Vector2 delta, float tMax, LayerMask mask,
                                Visit&& visit) const {
    // A cast without length asks which colliders contain its origin.
    bool pointCast = (delta.x == 0.0f && delta.y == 0.0f) || !(tMax > 0.0f);
    // Walks the registered colliders themselves, not the proxies of the last step, so a collider
    // just registered or removed counts at once. Triggers and other colliders are both reported,
    // in list order; callers that need an order make it themselves.
    for (Collider2D* collider : _colliders) {
        if (!mask.Contains(collider->layer()))
            continue;
        const detail::WorldShape& shape = collider->worldShape();
        if (pointCast) {
            if (shape.Contains(origin))
                visit(*collider, detail::SegmentEntry{});
        } else if (auto entry = shape.Cast(origin, delta, tMax)) {
            visit(*collider, *entry);
        }
    }
}

RaycastHit2D Physics2DWorld::Raycast(Vector2 origin, Vector2 direction, float distance,
                                     LayerMask mask) const {
    Vector2 unit = direction.normalized();
    // Negative and NaN distances both become 0, NaN because std::max returns its first argument
    // when the comparison is false. The ray then turns into a point test at the origin.
    float length = std::max(0.0f, distance);
    // Turns a distance into a fraction of the ray: with length 10, a hit at 4 gets 0.4. For a zero
    // or infinite length the fraction is 0.
    float perUnit = std::isfinite(length) && length > 0.0f ? 1.0f / length : 0.0f;
    RaycastHit2D best;
    ForEachHit(origin, unit, length, mask,
               [&](Collider2D& collider, const detail::SegmentEntry& e) {
                   RaycastHit2D hit = MakeHit(collider, origin, unit, e, e.t, e.t * perUnit);
                   if (!best || NearerThan(hit, best))
                       best = std::move(hit);
               });
    return best;
}

std::vector<RaycastHit2D> Physics2DWorld::RaycastAll(Vector2 origin, Vector2 direction,
                                                     float distance, LayerMask mask) const {
    Vector2 unit = direction.normalized();
    float length = std::max(0.0f, distance);
    float perUnit = std::isfinite(length) && length > 0.0f ? 1.0f / length : 0.0f;
    std::vector<RaycastHit2D> hits;
    ForEachHit(origin, unit, length, mask,
               [&](Collider2D& collider, const detail::SegmentEntry& e) {
                   hits.push_back(MakeHit(collider, origin, unit, e, e.t, e.t * perUnit));
               });
    // The hits arrive in collider list order, so they are sorted here, nearest first.
    std::sort(hits.begin(), hits.end(), NearerThan);
    return hits;
}

int Physics2DWorld::LinecastNonAlloc(Vector2 start, Vector2 end, std::span<RaycastHit2D> results,
                                     LayerMask mask) const {
    // Also keeps `results.size() - 1` below from wrapping around.
    if (results.empty())
        return 0;
    // The whole segment is the delta, so t runs from 0 to 1: from (0, 0) to (4, 0), an entry at x
    // = 1 has fraction 0.25 and distance 1. When start and end coincide this becomes a point test.
    Vector2 delta = end - start;
    float length = delta.magnitude();
    std::size_t count = 0;
    ForEachHit(start, delta, 1.0f, mask, [&](Collider2D& collider, const detail::SegmentEntry& e) {
        RaycastHit2D hit = MakeHit(collider, start, delta, e, e.t * length, e.t);
        // Keep the buffer sorted and only the nearest hits that fit.
        std::size_t place = count;
        while (place > 0 && NearerThan(hit, results[place - 1]))
            --place;
        if (place == results.size())
            return;
        // When the buffer is full the last hit is overwritten: with room for two and distances 1
        // and 3 held, a hit at 2 goes to place 1 and the 3 is lost, while a hit at 4 has already
        // been turned away above.
        std::size_t last = std::min(count, results.size() - 1);
        for (std::size_t k = last; k > place; --k)
            results[k] = std::move(results[k - 1]);
        results[place] = std::move(hit);
        count = std::min(count + 1, results.size());
    });
    return static_cast<int>(count);
}

// Of several colliders over the point, the one with the lowest instance id is returned, so the
// answer does not depend on list order; null when there is none.
Collider2D* Physics2DWorld::OverlapPoint(Vector2 point, LayerMask mask) const {
    Collider2D* first = nullptr;
    ForEachHit(point, Vector2::zero(), 0.0f, mask,
               [&](Collider2D& collider, const detail::SegmentEntry&) {
                   if (!first || collider.GetInstanceID() < first->GetInstanceID())
                       first = &collider;
               });
    return first;
}

}  // namespace engine
