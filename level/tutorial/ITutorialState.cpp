/*
 * Looks the tutorial state up among the services of a scene.
 */
#include "level/tutorial/ITutorialState.h"

#include "platform/engine/Scene.h"

namespace glimvale {

const ITutorialState* ITutorialState::In(const engine::Scene& scene) {
    return scene.services().Find<ITutorialState>();
}

}  // namespace glimvale
