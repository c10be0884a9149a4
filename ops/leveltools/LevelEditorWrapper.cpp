/*
 * Keeps Instance on the newest wrapper awake: Awake replaces the older one, and OnDestroy clears
 * the entry only if it still names the wrapper being destroyed.
 */
#include "ops/leveltools/LevelEditorWrapper.h"

#include "platform/engine/GameObject.h"

namespace glimvale {

engine::Ref<LevelEditorWrapper> LevelEditorWrapper::Instance;

void LevelEditorWrapper::Awake() {
    if (LevelEditorWrapper* older = Instance.Get(); older && older != this)
        engine::Destroy(older->gameObject());
    Instance = this;
}

void LevelEditorWrapper::OnDestroy() {
    if (Instance.Get() == this)
        Instance = nullptr;
}

}  // namespace glimvale
