#pragma once

#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/Object.h"

namespace glimvale {

// The root of the level editor's own interface: the bridge moves it out of sight of the
// level the first time it plays one. The newest one awake is the instance; an older one is
// destroyed.
class LevelEditorWrapper final : public engine::MonoBehaviour {
public:
    static engine::Ref<LevelEditorWrapper> Instance;

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace glimvale
