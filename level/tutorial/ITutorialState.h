#pragma once

#include "platform/engine/Fwd.h"

namespace glimvale {

// What the level asks of the tutorials: whether one holds the board now. The level scene's
// tutorial manager provides it to its scene; a level without tutorials has none.
class ITutorialState {
public:
    // The tutorials of the scene, nullptr for a scene without them.
    static const ITutorialState* In(const engine::Scene& scene);

    virtual bool IsTutorialActive() const = 0;

protected:
    ~ITutorialState() = default;
};

}  // namespace glimvale
