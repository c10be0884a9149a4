#pragma once

#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/Object.h"

namespace glimvale {

// The level's link display as the pieces see it: the scene component their ghost wave runs
// on. One exists while a level runs; the display registers itself when it starts and the
// handle reads as none once its object is gone.
class ILinkDisplay {
public:
    virtual ~ILinkDisplay() = default;

    // The component that hosts the pieces' ghost wave.
    virtual engine::MonoBehaviour& RoutineHost() = 0;

    // The display of the running level; nullptr outside a level.
    static ILinkDisplay* Instance() { return _instance.Get(); }
    // The display must be a scene object (its handle has to know when it died); nullptr
    // forgets it.
    static void SetInstance(ILinkDisplay* display) { _instance = display; }

private:
    static inline engine::Ref<ILinkDisplay> _instance;
};

}  // namespace glimvale
