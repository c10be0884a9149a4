/*
 * Lookups read the scene's services and give null when no view is there, while publishing
 * remembers the one scene that a later withdrawal must address.
 */
#include "level/LevelView.h"

#include "platform/engine/Scene.h"
#include "platform/presentation/Camera.h"

namespace glimvale {

engine::Camera* LevelView::CameraOf(const engine::Scene& scene) {
    const LevelView* view = scene.services().Find<LevelView>();
    return view ? view->camera.Get() : nullptr;
}

ILevelBackgroundHandler* LevelView::BackgroundOf(const engine::Scene& scene) {
    const LevelView* view = scene.services().Find<LevelView>();
    return view ? view->background.Get() : nullptr;
}

void LevelView::PublishIn(engine::Scene& scene) {
    // Leaves any earlier scene first: _scene holds only one, so overwriting it would lose the way
    // to withdraw there.
    Withdraw();
    _scene = &scene;
    scene.services().Provide(*this);
}

void LevelView::Withdraw() {
    if (_scene)
        _scene->services().Withdraw(*this);
    _scene = nullptr;
}

}  // namespace glimvale
