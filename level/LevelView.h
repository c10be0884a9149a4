#pragma once

#include "level/ILevelBackgroundHandler.h"
#include "platform/engine/Fwd.h"
#include "platform/engine/Object.h"
#include "platform/presentation/Fwd.h"

namespace glimvale {

// What shows a level scene's board: its camera and the picture behind the board. Each level
// scene publishes its own (its game context does as it wakes), so two scenes never share
// them; the publisher keeps the view and withdraws it before it goes.
struct LevelView {
    engine::Ref<engine::Camera> camera;
    engine::Ref<ILevelBackgroundHandler> background;

    // The camera and background the scene published; none without a view or once their
    // objects are gone.
    static engine::Camera* CameraOf(const engine::Scene& scene);
    static ILevelBackgroundHandler* BackgroundOf(const engine::Scene& scene);

    void PublishIn(engine::Scene& scene);
    void Withdraw();

private:
    engine::Scene* _scene = nullptr;
};

}  // namespace glimvale
