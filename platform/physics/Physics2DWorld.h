#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Geometry2D.h"
#include "platform/physics/LayerMask.h"

namespace engine {

class GameObject;

// One collider met by a ray or line cast.
struct RaycastHit2D {
    Ref<Collider2D> collider;
    Vector2 point;   // where the cast entered it (the origin when it started inside)
    Vector2 normal;  // outward normal there; minus the direction when it started inside; zero for
                     // point casts
    float distance = 0.0f;
    float fraction = 0.0f;  // distance over the cast's length (0 for an unlimited ray)

    explicit operator bool() const noexcept { return static_cast<bool>(collider); }
};

// The 2D physics of the running engine: the enabled colliders of active
// objects, the queries behind Physics2D, and trigger contacts.
//
// Made after the engine (the application's start or a test's fixture) and
// registered as its frame system; only one exists at a time, and a world made
// after colliders takes in the enabled ones.
//
// Triggers. At each physics step, after the components' FixedUpdate, every
// pair of colliders on different objects of which at least one is a trigger is
// tested with the outlines their transforms give now (there are no bodies: a
// trigger moves with its transform). A pair that starts to overlap calls
// OnTriggerEnter2D(other) on every MonoBehaviour of both objects, disabled ones
// included; a pair that stops calls OnTriggerExit2D. A collider that is
// disabled, deactivated or destroyed ends its contacts at once, from its
// OnDisable, with exits for those whose enter was delivered. Order: exits
// before enters; pairs by the instance ids (creation order) of their lower,
// then higher collider; within a pair, the lower collider's object's scripts
// first, in component order. Contacts whose enter is pending when one side
// leaves are dropped without calls.
//
// A uniform grid with cells of one unit centred on whole coordinates (where
// tiles sit) holds the triggers' cells; every collider looks up the triggers
// in its own cells, and colliders wider than the grid handles well are tested
// against all others. A step without any trigger computes no outlines. No step
// allocates once its buffers have grown to the scene's size.
class Physics2DWorld final : public IFrameSystem {
public:
    Physics2DWorld();
    ~Physics2DWorld() override;
    Physics2DWorld(const Physics2DWorld&) = delete;
    Physics2DWorld& operator=(const Physics2DWorld&) = delete;

    static Physics2DWorld* Current() noexcept;
    // Throws std::logic_error when no world runs.
    static Physics2DWorld& Instance();

    void FixedStep() override;

    // Queries see the colliders as their transforms are now, triggers
    // included. A cast meets a collider when it runs inside it over some length
    // (see detail::WorldShape); one that starts inside meets it at distance 0. A
    // zero direction or distance (or a line from a point to itself) finds the
    // colliders that contain the point, at distance 0. Hits are ordered by
    // distance, then by collider creation order.
    RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance, LayerMask mask) const;
    std::vector<RaycastHit2D> RaycastAll(Vector2 origin, Vector2 direction, float distance,
                                         LayerMask mask) const;
    // Writes the nearest hits, at most results.size(), in order into the
    // caller's buffer and returns their count; the rest of the buffer is untouched.
    int LinecastNonAlloc(Vector2 start, Vector2 end, std::span<RaycastHit2D> results,
                         LayerMask mask) const;
    Collider2D* OverlapPoint(Vector2 point, LayerMask mask) const;

    std::size_t colliderCount() const noexcept { return _colliders.size(); }
    // Pairs that are in contact now.
    std::size_t contactCount() const noexcept;

private:
    friend class Collider2D;

    enum class ContactState : std::uint8_t { PendingEnter, Touching, PendingExit, Ended };
    struct Contact {
        int lowId;
        int highId;
        Collider2D* low;
        Collider2D* high;
        ContactState state;
    };
    struct Proxy {
        Collider2D* collider = nullptr;
        const GameObject* object = nullptr;
        int id = 0;
        bool trigger = false;
        bool large = false;
        int cellX0 = 0, cellY0 = 0, cellX1 = -1, cellY1 = -1;
        const detail::WorldShape* shape = nullptr;  // the collider's own, kept there
    };
    using Callback = void (MonoBehaviour::*)(Collider2D&);

    void Register(Collider2D& collider);
    void Unregister(Collider2D& collider);  // ends its contacts with exit calls
    void Forget(Collider2D& collider);      // ends its contacts silently
    void Remove(Collider2D& collider);
    void EndContactsOf(const Collider2D& collider, bool notify);

    void BuildProxies();
    void BuildTriggerGrid();
    static bool InGrid(const Proxy& proxy);
    std::size_t GridIndex(int x, int y) const;
    template <class Visit>
    void ForEachTriggerCell(Visit&& visit) const;
    void FindOverlaps();
    void TestPair(std::uint32_t a, std::uint32_t b);
    void MergeContacts();
    void DispatchContacts();
    void Deliver(std::size_t contact, Callback callback);
    void DeliverTo(std::size_t contact, Collider2D& self, Collider2D& other, Callback callback);

    // Calls visit(collider, entry) for each collider of the mask that the
    // segment origin + t * delta, t in [0, tMax], meets.
    template <class Visit>
    void ForEachHit(Vector2 origin, Vector2 delta, float tMax, LayerMask mask, Visit&& visit) const;

    std::vector<Collider2D*> _colliders;
    std::vector<Proxy> _proxies;
    std::vector<std::uint32_t> _largeProxies;
    int _gridX0 = 0, _gridY0 = 0, _gridWidth = 0, _gridHeight = 0;
    std::vector<std::uint32_t> _cellStarts;    // per grid cell, into _cellTriggers
    std::vector<std::uint32_t> _cellTriggers;  // the triggers of each cell, cell after cell
    std::vector<Contact> _overlaps;
    std::vector<Contact> _contacts;
    std::vector<Contact> _nextContacts;
};

}  // namespace engine
