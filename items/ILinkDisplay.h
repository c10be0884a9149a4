#pragma once

#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/Fwd.h"

namespace glimvale {

// The level's link display as the pieces see it: the scene component their ghost wave runs
// on. One exists in a scene while its level runs; the display provides itself to its scene
// when it wakes and withdraws as it goes.
class ILinkDisplay {
public:
    virtual ~ILinkDisplay() = default;

    // The component that hosts the pieces' ghost wave.
    virtual engine::MonoBehaviour& RoutineHost() = 0;

    // The display of the scene's running level; nullptr outside a level.
    static ILinkDisplay* In(const engine::Scene& scene);
};

}  // namespace glimvale
