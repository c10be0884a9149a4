/*
 * Runs a real Engine and Physics2DWorld in fixed frames and checks which trigger calls arrive, in
 * which order and on which frame. The fixture builds boxes whose scripts append one line per call
 * to a shared trace. Tests step the engine, then compare and empty that trace, so the next check
 * sees just the new lines. Creation order matters throughout, because it decides the order of the
 * expected lines. The last test swaps the trace for plain counters and uses the replaced global
 * operator new to count heap allocations.
 */
#include "platform/physics/Physics2DWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Format.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"

// Counts heap allocations while a test asks for it, to show that physics
// steps allocate nothing once their buffers have grown.
namespace {
// Both counters are constant-initialised, so the operator new below can read them even for
// allocations made during static initialisation.
std::atomic<bool> g_countAllocations{false};
std::atomic<long> g_allocations{0};
}  // namespace

// Out of line, so the optimiser does not pair an inlined new with free().
[[gnu::noinline]] void* operator new(std::size_t size) {
    if (g_countAllocations.load(std::memory_order_relaxed))
        g_allocations.fetch_add(1);
    // malloc(0) may return null, which would look like a failure here, while new must give a valid
    // pointer for size zero too. So at least one byte is requested.
    if (void* memory = std::malloc(size == 0 ? 1 : size))
        return memory;
    throw std::bad_alloc();
}
// Replaced together with operator new: its memory comes from malloc and has to go back through
// free.
[[gnu::noinline]] void operator delete(void* memory) noexcept {
    std::free(memory);
}
// The compiler may call this sized form when it knows the object's size, so it has to match the
// malloc above as well.
[[gnu::noinline]] void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}

namespace engine {
namespace {

constexpr float Frame = 0.02f;  // one physics step per frame

// Writes "<label> enter|exit <other object>@<frame>" for every trigger call.
struct TriggerLog : MonoBehaviour {
    // Borrowed from the fixture. Write uses it unchecked, so it must be set before the first
    // trigger call; Listen does so right after adding the component.
    std::vector<std::string>* trace = nullptr;
    std::string label;
    void OnTriggerEnter2D(Collider2D& other) override { Write("enter", other); }
    void OnTriggerExit2D(Collider2D& other) override { Write("exit", other); }
    void Write(const char* what, Collider2D& other) {
        // The first word is the listener's label, the third the name behind the other collider.
        // The two differ in kind: a second script on "tile" can be labelled "tile second". The
        // first Step reports as frame 1.
        trace->push_back(Format("{0} {1} {2}@{3}", label, what, other.name(), Time::frameCount()));
    }
};

class TriggerTest : public ::testing::Test {
protected:
    // The order of these members matters: the world is constructed after the engine it registers
    // with, and destroyed before it.
    Engine engine;
    Physics2DWorld world;
    std::vector<std::string> trace;

    // The collider exists before its size and trigger flag are set, but no step runs in between,
    // so contacts are tested with the final values. Boxes made earlier get lower ids and so come
    // first in the expected traces.
    BoxCollider2D& MakeBox(const std::string& name, Vector2 position, Vector2 size, bool trigger) {
        GameObject& object = GameObject::Create(name);
        object.transform().SetPosition(position);
        auto& box = object.AddComponent<BoxCollider2D>();
        box.SetSize(size);
        box.SetIsTrigger(trigger);
        Listen(object, name);
        return box;
    }
    // Adds the log behind the scripts already on the object, so it hears after them.
    TriggerLog& Listen(GameObject& object, const std::string& label) {
        auto& log = object.AddComponent<TriggerLog>();
        log.trace = &trace;
        log.label = label;
        return log;
    }
    // Creates the tiles column by column, x outside and y inside. BlastEdgeRuleTest builds its
    // expected list in the same order.
    void MakeBoard(int width, int height) {
        for (int x = 0; x < width; ++x)
            for (int y = 0; y < height; ++y)
                MakeBox(Format("{0},{1}", x, y), {float(x), float(y)}, Vector2::one(), false);
    }
    std::vector<std::string> Take() { return std::exchange(trace, {}); }
};

TEST_F(TriggerTest, EnterAndExitArriveAtThePhysicsStepAfterTheMove) {
    MakeBox("tile", {0, 0}, {1, 1}, false);
    BoxCollider2D& blast = MakeBox("blast", {10, 0}, {1, 1}, true);
    engine.Step(Frame);
    // The tile spans -0.5 to 0.5 and the blast now 0 to 1, so they overlap by half a unit. The
    // tile was made first, so its script hears first.
    blast.transform().SetPosition({0.5f, 0, 0});
    EXPECT_TRUE(trace.empty()) << "nothing is reported between physics steps";
    engine.Step(Frame);
    EXPECT_EQ(Take(), (std::vector<std::string>{"tile enter blast@2", "blast enter tile@2"}));
    EXPECT_EQ(world.contactCount(), 1u);

    // These are frames 3 to 5, which is why the exit below carries frame 6.
    engine.StepFrames(3, Frame);
    EXPECT_TRUE(trace.empty()) << "a lasting overlap is entered once";

    blast.transform().SetPosition({1.0f, 0, 0});  // now they only share an edge
    engine.Step(Frame);
    EXPECT_EQ(Take(), (std::vector<std::string>{"tile exit blast@6", "blast exit tile@6"}));
    EXPECT_EQ(world.contactCount(), 0u);
}

TEST_F(TriggerTest, OnlyPairsWithATriggerOnDifferentObjectsReport) {
    // These two overlap from -0.5 to 1 in x, but neither is a trigger.
    MakeBox("wall", {0, 0}, {2, 2}, false);
    MakeBox("crate", {0.5f, 0}, {2, 2}, false);
    BoxCollider2D& self = MakeBox("self", {20, 0}, {2, 2}, true);
    self.gameObject().AddComponent<CircleCollider2D>();  // overlaps its own object's trigger
    engine.Step(Frame);
    EXPECT_TRUE(trace.empty());

    // With two triggers the pair is still one contact: each side hears a single enter.
    MakeBox("a", {10, 0}, {1, 1}, true);
    MakeBox("b", {10.5f, 0}, {1, 1}, true);
    engine.Step(Frame);
    EXPECT_EQ(Take(), (std::vector<std::string>{"a enter b@2", "b enter a@2"}));
}

TEST_F(TriggerTest, EveryScriptOfBothObjectsHearsInOrderDisabledOnesToo) {
    BoxCollider2D& tile = MakeBox("tile", {0, 0}, {1, 1}, false);
    // A second script on the same object, added later and disabled: it must still hear, after the
    // first one and before the rocket's.
    Listen(tile.gameObject(), "tile second").SetEnabled(false);
    MakeBox("rocket", {0, 0}, {0.5f, 0.5f}, true);
    engine.Step(Frame);
    EXPECT_EQ(Take(), (std::vector<std::string>{"tile enter rocket@1", "tile second enter rocket@1",
                                                "rocket enter tile@1"}));
}

TEST_F(TriggerTest, ExitsComeBeforeEntersAndPairsGoInCreationOrder) {
    MakeBoard(3, 1);
    BoxCollider2D& piece = MakeBox("piece", {0, 0}, {0.5f, 0.5f}, true);
    MakeBox("brush", {2, 0}, {0.5f, 0.5f}, true);
    engine.Step(Frame);
    EXPECT_EQ(Take(), (std::vector<std::string>{"0,0 enter piece@1", "piece enter 0,0@1",
                                                "2,0 enter brush@1", "brush enter 2,0@1"}));
    // The piece leaves tile 0,0 for 1,0, while the brush stays on 2,0 and must add no lines.
    piece.transform().SetPosition({1, 0, 0});
    engine.Step(Frame);
    EXPECT_EQ(Take(), (std::vector<std::string>{"0,0 exit piece@2", "piece exit 0,0@2",
                                                "1,0 enter piece@2", "piece enter 1,0@2"}));
}

TEST_F(TriggerTest, DisablingDeactivatingOrDestroyingEndsTheContactAtOnce) {
    MakeBox("tile", {0, 0}, {1, 1}, false);
    BoxCollider2D& piece = MakeBox("piece", {0, 0}, {0.5f, 0.5f}, true);
    engine.Step(Frame);
    Take();

    // The exits arrive inside this call, without a step, so they still carry the number of the
    // last frame run.
    piece.SetEnabled(false);
    EXPECT_EQ(Take(), (std::vector<std::string>{"tile exit piece@1", "piece exit tile@1"}));
    engine.Step(Frame);
    EXPECT_TRUE(trace.empty());
    piece.SetEnabled(true);
    engine.Step(Frame);
    EXPECT_EQ(Take(), (std::vector<std::string>{"tile enter piece@3", "piece enter tile@3"}));

    piece.gameObject().SetActive(false);
    EXPECT_EQ(Take(), (std::vector<std::string>{"tile exit piece@3", "piece exit tile@3"}));
    piece.gameObject().SetActive(true);
    engine.Step(Frame);
    Take();

    Destroy(piece.gameObject());
    EXPECT_TRUE(trace.empty()) << "destruction waits for the end of the frame";
    // The contact survives this frame's physics step, and the exits come when the object is
    // destroyed at the frame's end, still as frame 5. Only the tile's collider is left.
    engine.Step(Frame);
    EXPECT_EQ(Take(), (std::vector<std::string>{"tile exit piece@5", "piece exit tile@5"}));
    EXPECT_EQ(world.contactCount(), 0u);
    EXPECT_EQ(world.colliderCount(), 1u);
}

TEST_F(TriggerTest, TurningOffIsTriggerEndsTheContactAtTheNextStep) {
    MakeBox("tile", {0, 0}, {1, 1}, false);
    BoxCollider2D& piece = MakeBox("piece", {0, 0}, {0.5f, 0.5f}, true);
    engine.Step(Frame);
    Take();
    // Unlike disabling, this leaves the contact alone until the next step, which finds a pair
    // without a trigger and sends the exits to both sides.
    piece.SetIsTrigger(false);
    EXPECT_TRUE(trace.empty());
    engine.Step(Frame);
    EXPECT_EQ(Take(), (std::vector<std::string>{"tile exit piece@2", "piece exit tile@2"}));
}

TEST_F(TriggerTest, TriggersFarApartOrFarOutStillReport) {
    MakeBox("near tile", {0, 0}, {1, 1}, false);
    MakeBox("near", {0, 0}, {0.5f, 0.5f}, true);
    MakeBox("far tile", {90000, 0}, {1, 1}, false);  // too far for one grid with "near"
    MakeBox("far", {90000, 0}, {0.5f, 0.5f}, true);
    // Floats near 3.0e6 are 0.25 apart, so the box edges at 0.25 and 0.5 from the centre are still
    // exact.
    MakeBox("remote tile", {0, 3.0e6f}, {1, 1}, false);  // beyond the grid's reach
    MakeBox("remote", {0, 3.0e6f}, {0.5f, 0.5f}, true);
    engine.Step(Frame);
    EXPECT_EQ(Take(), (std::vector<std::string>{"near tile enter near@1", "near enter near tile@1",
                                                "far tile enter far@1", "far enter far tile@1",
                                                "remote tile enter remote@1",
                                                "remote enter remote tile@1"}));
}

// The edge rule as the tools meet it: a blast square of radius r around a
// tile's centre touches exactly the tiles the board's blast square names
// (centre truncated, reach r truncated, clipped to the grid), for the radii the
// game uses (whole and half units), because tiles that only share an edge with
// the square do not overlap it.
struct BlastCase {
    Vector2 centre;
    float radius;
};

// TriggerTest already derives from ::testing::Test, so the parameter comes from
// WithParamInterface; TestWithParam would bring in a second Test base.
class BlastEdgeRuleTest : public TriggerTest, public ::testing::WithParamInterface<BlastCase> {};

TEST_P(BlastEdgeRuleTest, HitsExactlyTheTilesOfTheBlastSquare) {
    constexpr int Width = 9, Height = 11;
    MakeBoard(Width, Height);
    const BlastCase& c = GetParam();
    // Made after the board, so in each pair the tile is the lower collider and the blast's lines
    // follow tile creation order. For example, radius 2.5 at (4, 5) spans 1.5 to 6.5 in x: tiles 2
    // to 6 overlap, while tile 1 ends at 1.5 and only shares the edge.
    MakeBox("blast", c.centre, Vector2(2 * c.radius, 2 * c.radius), true);
    engine.Step(Frame);

    std::vector<std::string> hit;
    // Keeps the blast's own enter lines and cuts out the tile name: "blast enter " has 12
    // characters, so "blast enter 4,5@1" gives "4,5".
    for (const std::string& line : trace)
        if (line.starts_with("blast enter "))
            hit.push_back(line.substr(12, line.find('@') - 12));
    std::vector<std::string> expected;
    int cx = static_cast<int>(c.centre.x), cy = static_cast<int>(c.centre.y);
    int reach = static_cast<int>(c.radius);
    // Same nesting as MakeBoard, since the comparison checks order too. At (0, 0) with radius 2.5
    // the reach is 2, and clipping leaves x and y from 0 to 2, nine tiles.
    for (int x = cx - reach; x <= cx + reach; ++x)
        for (int y = cy - reach; y <= cy + reach; ++y)
            if (x >= 0 && x < Width && y >= 0 && y < Height)
                expected.push_back(Format("{0},{1}", x, y));
    EXPECT_EQ(hit, expected);
}

INSTANTIATE_TEST_SUITE_P(GameRadii, BlastEdgeRuleTest,
                         ::testing::Values(BlastCase{{4, 5}, 2.5f}, BlastCase{{4, 5}, 3.5f},
                                           BlastCase{{4, 5}, 0.5f}, BlastCase{{4, 5}, 1.0f},
                                           BlastCase{{4, 5}, 2.0f}, BlastCase{{0, 0}, 2.5f},
                                           BlastCase{{8, 10}, 1.5f}, BlastCase{{4, 5}, 4.5f},
                                           BlastCase{{4, 5}, 13.0f}),
                         [](const auto& info) {
                             const BlastCase& c = info.param;
                             // Test names may not contain a decimal point, so the radius is
                             // written in tenths: 2.5 at (4, 5) becomes "At4_5Radius25Tenths".
                             return Format("At{0}_{1}Radius{2}Tenths", int(c.centre.x),
                                           int(c.centre.y), int(c.radius * 10));
                         });

// Grows like the tools' blast area: a trigger box from zero size, a step at a
// time, switched off once it has reached its full side.
struct GrowingBlast : MonoBehaviour {
    BoxCollider2D* box = nullptr;
    float side = 0.0f;
    float maxSide = 5.0f;
    // Runs before the physics step of the same frame, so each new size is tested at once. The side
    // is 0.5 after the first step and 4.5 after the ninth; the tenth reaches 5.0 and switches the
    // box off. Later calls only disable it again.
    void FixedUpdate() override {
        side += 0.5f;
        if (side < maxSide)
            box->SetSize({side, side});
        else
            box->SetEnabled(false);
    }
};

TEST_F(TriggerTest, AGrowingBlastEntersEachTileOnceAndLeavesThemWhenSwitchedOff) {
    MakeBoard(9, 11);
    BoxCollider2D& box = MakeBox("blast", {4, 5}, {0, 0}, true);
    box.gameObject().AddComponent<GrowingBlast>().box = &box;
    engine.Step(Frame);
    EXPECT_EQ(Take(), (std::vector<std::string>{"4,5 enter blast@1", "blast enter 4,5@1"}));

    // The neighbours are entered at side 1.5, since at 1.0 they only share edges, and the outer
    // ring at 3.5. The switch-off falls within these ten steps.
    engine.StepFrames(10, Frame);
    // Counting only the blast's lines counts each contact once, as the tile logs the same contact
    // too.
    long enters = std::count_if(trace.begin(), trace.end(),
                                [](const std::string& l) { return l.starts_with("blast enter"); });
    long exits = std::count_if(trace.begin(), trace.end(),
                               [](const std::string& l) { return l.starts_with("blast exit"); });
    EXPECT_EQ(enters, 24) << "the 5 x 5 square around (4, 5), the centre entered before";
    EXPECT_EQ(exits, 25);
    EXPECT_EQ(world.contactCount(), 0u);
}

// Handlers that change the world while a step reports must not break it.
struct DestroyOnEnter : MonoBehaviour {
    GameObject* victim = nullptr;
    void OnTriggerEnter2D(Collider2D&) override {
        // The pointer is cleared before the destruction runs, so a later enter, or one raised
        // meanwhile, finds null and destroys nothing twice.
        if (victim)
            DestroyImmediate(*std::exchange(victim, nullptr));
    }
};
struct DisableOwnColliderOnEnter : MonoBehaviour {
    // Needs a collider on its own object, as the result is used unchecked. The exits are delivered
    // inside this call, while the enter is still being reported.
    void OnTriggerEnter2D(Collider2D&) override { GetComponent<Collider2D>()->SetEnabled(false); }
};

TEST_F(TriggerTest, AHandlerDestroyingTheOtherSideDropsItsPendingCalls) {
    BoxCollider2D& first = MakeBox("first", {0, 0}, {1, 1}, false);
    BoxCollider2D& second = MakeBox("second", {1, 0}, {1, 1}, false);
    // Spans -0.5 to 1.5 in x and so overlaps both tiles: two enters are pending in one step, the
    // one with "first" ahead.
    MakeBox("blast", {0.5f, 0}, {2, 1}, true);
    first.gameObject().AddComponent<DestroyOnEnter>().victim = &second.gameObject();
    engine.Step(Frame);
    EXPECT_EQ(Take(), (std::vector<std::string>{"first enter blast@1", "blast enter first@1"}));
    EXPECT_EQ(world.contactCount(), 1u);
}

TEST_F(TriggerTest, AHandlerSwitchingItsColliderOffGetsItsExitsAtOnce) {
    MakeBox("first", {0, 0}, {1, 1}, false);
    MakeBox("second", {1, 0}, {1, 1}, false);
    BoxCollider2D& blast = MakeBox("blast", {0.5f, 0}, {2, 1}, true);
    // Added after the blast's log, so "blast enter first" is written before the collider goes off.
    // The pending contact with "second" then vanishes without an enter or an exit.
    blast.gameObject().AddComponent<DisableOwnColliderOnEnter>();
    engine.Step(Frame);
    EXPECT_EQ(Take(), (std::vector<std::string>{"first enter blast@1", "blast enter first@1",
                                                "first exit blast@1", "blast exit first@1"}));
    engine.Step(Frame);
    EXPECT_TRUE(trace.empty());
}

// Only increments a number, because the strings TriggerLog builds would count as allocations.
struct CountingLog : MonoBehaviour {
    int calls = 0;
    void OnTriggerEnter2D(Collider2D&) override { ++calls; }
    void OnTriggerExit2D(Collider2D&) override { ++calls; }
};

TEST_F(TriggerTest, StepsAllocateNothingOnceWarm) {
    for (int x = 0; x < 9; ++x)
        for (int y = 0; y < 11; ++y) {
            GameObject& tile = GameObject::Create("tile");
            tile.transform().SetPosition({float(x), float(y), 0});
            tile.AddComponent<BoxCollider2D>();
            tile.AddComponent<CountingLog>();
        }
    BoxCollider2D& board = GameObject::Create("board").AddComponent<BoxCollider2D>();
    board.SetSize({10, 13});
    board.SetOffset({4, 5.5f});
    std::vector<Transform*> pieces;
    for (int i = 0; i < 100; ++i) {
        GameObject& piece = GameObject::Create("piece");
        auto& box = piece.AddComponent<BoxCollider2D>();
        box.SetSize({0.3f, 0.3f});
        box.SetIsTrigger(true);
        piece.AddComponent<CountingLog>();
        pieces.push_back(&piece.transform());
    }
    CountingLog& probe = pieces[0]->gameObject().AddComponent<CountingLog>();
    // Moves each piece up one row per step, from -1 to 11 and round again, with a sideways shift
    // of 0, 0.1 or 0.2. Piece 20 at step 5 has column 2, row (2 + 5) % 13 - 1 = 6 and shift 0.2,
    // so it sits at (2.2, 6). Contacts therefore keep starting and ending.
    auto place = [&](int step) {
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            float column = static_cast<float>(i % 9);
            // The 1 is subtracted after the cast: in the unsigned type, 0 - 1 would wrap to a huge
            // number.
            float row = static_cast<float>((i / 9 + static_cast<std::size_t>(step)) % 13) - 1.0f;
            pieces[i]->SetPosition({column + 0.1f * static_cast<float>(step % 3), row, 0});
        }
    };
    // Rows repeat every 13 steps and shifts every 3, so there are 39 layouts. Forty warm-up steps
    // show the buffers all of them before counting starts. Calling FixedStep directly keeps the
    // rest of the engine's frame out of the count.
    for (int step = 0; step < 40; ++step) {
        place(step);
        world.FixedStep();
    }
    g_allocations = 0;
    g_countAllocations = true;
    for (int step = 40; step < 140; ++step) {
        place(step);
        world.FixedStep();
    }
    // Switched off before the checks, so that allocations by the test framework are not counted.
    g_countAllocations = false;
    EXPECT_EQ(g_allocations.load(), 0);
    EXPECT_GT(probe.calls, 100) << "the steps did report enters and exits";
}

}  // namespace
}  // namespace engine
