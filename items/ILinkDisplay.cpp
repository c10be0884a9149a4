/*
 * Looks the running level's link display up among scene services.
 */
#include "items/ILinkDisplay.h"

#include "platform/engine/Scene.h"

namespace glimvale {

ILinkDisplay* ILinkDisplay::In(const engine::Scene& scene) {
    return scene.services().Find<ILinkDisplay>();
}

}  // namespace glimvale
