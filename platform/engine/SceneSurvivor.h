#pragma once

#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"

namespace engine {

// For a component the whole application shares: the first one awake becomes `Instance` and
// survives every scene change; a later copy (each scene that needs one may carry it) removes
// its object. `T` derives from this and from MonoBehaviour.
template <class T>
class SceneSurvivor {
public:
    // The survivor, or none: before the first is awake and after it is gone.
    static inline Ref<T> Instance;

protected:
    // From Awake: true when this one survives, false when it is a later copy, now removing
    // itself (it still lives to the end of the frame, so its other steps ask IsSurvivor).
    bool Survive() {
        T& self = static_cast<T&>(*this);
        if (Instance && Instance.Get() != &self) {
            Destroy(self.gameObject());
            return false;
        }
        Instance = &self;
        self.gameObject().DontDestroyOnLoad();
        return true;
    }
    bool IsSurvivor() const { return Instance.Get() == &static_cast<const T&>(*this); }
    // From OnDestroy.
    void StopSurviving() {
        if (IsSurvivor())
            Instance = nullptr;
    }
};

}  // namespace engine
