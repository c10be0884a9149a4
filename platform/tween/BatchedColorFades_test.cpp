#include "platform/tween/BatchedColorFades.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/tween/RendererTweens.h"

namespace tween {
namespace {

constexpr float Frame = 1.0f / 60.0f;
constexpr float Duration = 0.35f;
const engine::Color Dark(0.5f, 0.5f, 0.5f, 1.0f);
const engine::Color Lit(1.0f, 1.0f, 1.0f, 1.0f);

bool Same(const engine::Color& a, const engine::Color& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// Each batched sprite has a twin that fades with colour tweens of its own; both go through the
// same changes and must show the same colour, to the bit, in every frame.
class BatchedColorFadesTest : public ::testing::Test {
public:
    static constexpr int Pairs = 5;

    engine::Engine engine;
    engine::GameObject& holder = engine::GameObject::Create("holder");
    BatchedColorFades& fades = BatchedColorFades::Of(holder.transform());
    std::array<engine::SpriteRenderer*, Pairs> batched{};
    std::array<engine::SpriteRenderer*, Pairs> twins{};
    std::array<BatchedColorFades::Handle, Pairs> handles{};
    std::array<Tween, Pairs> twinTweens{};

    BatchedColorFadesTest() {
        for (int i = 0; i < Pairs; ++i) {
            batched[i] = &engine::GameObject::Create("batched").AddComponent<engine::SpriteRenderer>();
            twins[i] = &engine::GameObject::Create("twin").AddComponent<engine::SpriteRenderer>();
        }
    }
    // Replaces the pair's fade, as a piece does.
    void Restart(int i, const engine::Color& to) {
        fades.Stop(handles[i]);
        handles[i] = fades.Start(*batched[i], to, Duration);
        twinTweens[i].Kill();
        twinTweens[i] = tween::Color(*twins[i], to, Duration);
    }
    // Adds a fade beside the one running, as a cell's shade does.
    void Overlap(int i, const engine::Color& to) {
        fades.Start(*batched[i], to, Duration);
        tween::Color(*twins[i], to, Duration);
    }
    void Stop(int i) {
        fades.Stop(handles[i]);
        twinTweens[i].Kill();
    }
    void StepAndCompare(int frames) {
        for (int f = 0; f < frames; ++f) {
            engine.StepFrames(1, Frame);
            for (int i = 0; i < Pairs; ++i)
                ASSERT_TRUE(Same(batched[i]->color(), twins[i]->color()))
                    << "pair " << i << " at frame " << engine::Time::frameCount() << ": "
                    << batched[i]->color().r << " against " << twins[i]->color().r;
        }
    }
};

TEST_F(BatchedColorFadesTest, EverySpriteTakesTheColoursItsOwnTweenWould) {
    for (int i = 0; i < Pairs; ++i)
        Restart(i, Dark);
    StepAndCompare(6);
    Restart(1, Lit);  // turned back half way
    Overlap(2, Lit);  // two fades at once, the later one written last
    Stop(3);          // left where it is
    StepAndCompare(9);
    Restart(0, Lit);
    Restart(4, Lit);
    StepAndCompare(1);
    Restart(4, Dark);  // turned back after one frame
    StepAndCompare(30);
    for (const int i : {0, 1, 2})
        EXPECT_TRUE(Same(batched[i]->color(), Lit)) << "pair " << i;
    EXPECT_TRUE(Same(batched[4]->color(), Dark));
    EXPECT_FALSE(fades.IsRunning(handles[0]));
}

TEST_F(BatchedColorFadesTest, FadesOfOneFrameShareOneTweenAndADestroyedSpriteIsSkipped) {
    const int before = ActiveCount();
    for (int i = 0; i < Pairs; ++i)
        handles[i] = fades.Start(*batched[i], Dark, Duration);
    EXPECT_EQ(ActiveCount(), before + 1);
    engine::Destroy(batched[2]->gameObject());
    engine.StepFrames(30, Frame);
    EXPECT_TRUE(Same(batched[0]->color(), Dark));
    EXPECT_TRUE(Same(batched[4]->color(), Dark));
    EXPECT_EQ(ActiveCount(), before);
}

}  // namespace
}  // namespace tween
