/*
 * Times a physics step with moving triggers, a point raycast and a short diagonal linecast, all on
 * the same board of 199 colliders. Each benchmark builds its own engine, world and board ahead of
 * the timed loop, engine first. The trigger benchmark adds flying pieces and also runs warm-up
 * steps, so that its timing starts with grown buffers.
 */
#include <benchmark/benchmark.h>

#include <array>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/Physics2D.h"

namespace engine {
namespace {

struct CountingScript : MonoBehaviour {
    // Shared by all instances and kept between benchmark runs, so a benchmark has to reset it
    // before counting.
    static inline long calls = 0;
    void OnTriggerEnter2D(Collider2D&) override { ++calls; }
    void OnTriggerExit2D(Collider2D&) override { ++calls; }
};

// A full 9 x 11 board as the level scene has it: a tile box on "PathLayer"
// and an item circle on each cell, and the board area around them.
void MakeColliderField() {
    const int pathLayer = LayerMask::NameToLayer("PathLayer");
    for (int x = 0; x < 9; ++x) {
        for (int y = 0; y < 11; ++y) {
            GameObject& tile = GameObject::Create("tile");
            tile.SetLayer(pathLayer);
            tile.transform().SetPosition({float(x), float(y), 0});
            tile.AddComponent<BoxCollider2D>();
            tile.AddComponent<CountingScript>();
            GameObject& item = GameObject::Create("item");
            item.transform().SetPosition({float(x), float(y), 0});
            item.AddComponent<CircleCollider2D>().SetRadius(0.4f);
        }
    }
    GameObject& board = GameObject::Create("board");
    board.SetTag("Board");
    auto& area = board.AddComponent<BoxCollider2D>();
    // With the offset below, the area spans -1 to 9 in x and -1 to 12 in y, one collider around
    // the whole board.
    area.SetSize({10, 13});
    area.SetOffset({4, 5.5f});
}

// Rocket pieces flying along the rows and columns at 10 units per second.
struct Pieces {
    // Three parallel lists: index i is the same piece in each.
    std::vector<Transform*> transforms;
    std::vector<Vector2> starts;
    std::vector<Vector2> directions;

    explicit Pieces(int count) {
        for (int i = 0; i < count; ++i) {
            GameObject& piece = GameObject::Create("piece");
            auto& box = piece.AddComponent<BoxCollider2D>();
            box.SetSize({0.3f, 0.3f});
            box.SetIsTrigger(true);
            piece.AddComponent<CountingScript>();
            transforms.push_back(&piece.transform());
            // Even pieces fly along rows and odd ones up columns, with starts spread by the
            // remainders.
            bool horizontal = i % 2 == 0;
            starts.push_back(horizontal ? Vector2(-1.0f + float(i % 7), float(i % 11))
                                        : Vector2(float(i % 9), -1.0f + float(i % 5)));
            directions.push_back(horizontal ? Vector2(1, 0) : Vector2(0, 1));
        }
    }
    // Adding i staggers the pieces along their paths. For example, piece 3 starts at (3, 2) going
    // up; at step 70 it has travelled (73 % 65) * 0.2 = 1.6 units and is at (3, 3.6).
    void Fly(int step) {
        for (std::size_t i = 0; i < transforms.size(); ++i) {
            float travelled =
                static_cast<float>((step + int(i)) % 65) * 0.2f;  // 13 units, then again
            transforms[i]->SetPosition(starts[i] + directions[i] * travelled);
        }
    }
};

void BM_TriggerStep(benchmark::State& state) {
    Engine engine;
    Physics2DWorld world;
    MakeColliderField();
    Pieces pieces(static_cast<int>(state.range(0)));
    int step = 0;
    // Flights repeat after 65 steps, so 70 steps take the world through every layout before
    // timing.
    for (int warm = 0; warm < 70; ++warm) {
        pieces.Fly(step++);
        world.FixedStep();
    }
    // Drops the warm-up's calls, so the average below covers the timed steps only.
    CountingScript::calls = 0;
    double contacts = 0;
    for (auto _ : state) {
        // Moving the pieces is part of the measured time.
        pieces.Fly(step++);
        world.FixedStep();
        contacts += static_cast<double>(world.contactCount());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["colliders"] = static_cast<double>(world.colliderCount());
    state.counters["contacts"] = contacts / static_cast<double>(state.iterations());
    state.counters["callbacks/step"] = benchmark::Counter(
        static_cast<double>(CountingScript::calls) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_TriggerStep)->Arg(10)->Arg(100)->Arg(400)->Unit(benchmark::kMicrosecond);

void BM_TouchRaycast(benchmark::State& state) {
    Engine engine;
    Physics2DWorld world;
    MakeColliderField();
    const LayerMask pathLayer = LayerMask::GetMask("PathLayer");
    int i = 0;
    for (auto _ : state) {
        // 9 and 11 share no factor, so 99 iterations visit every cell, each at a point off the
        // tile's centre.
        Vector2 pointer{float(i % 9) + 0.3f, float(i % 11) - 0.2f};
        // The zero direction makes this a point query, so the length of 100 has no effect.
        // DoNotOptimize keeps the unused result from being optimised away.
        benchmark::DoNotOptimize(Physics2D::Raycast(pointer, Vector2::zero(), 100.0f, pathLayer));
        ++i;
    }
}
BENCHMARK(BM_TouchRaycast);

void BM_LinkLinecast(benchmark::State& state) {
    Engine engine;
    Physics2DWorld world;
    MakeColliderField();
    const LayerMask pathLayer = LayerMask::GetMask("PathLayer");
    // Reused by every iteration, since the cast writes into the caller's buffer; its size caps the
    // hits at nine.
    std::array<RaycastHit2D, 9> hits;
    int i = 0;
    for (auto _ : state) {
        // Starts stop at (7, 9), so that the end one cell further in x and y is at most (8, 10),
        // the last tile.
        Vector2 last{float(i % 8), float(i % 10)};
        benchmark::DoNotOptimize(
            Physics2D::LinecastNonAlloc(last, last + Vector2(1, 1), hits, pathLayer));
        ++i;
    }
}
BENCHMARK(BM_LinkLinecast);

}  // namespace
}  // namespace engine
