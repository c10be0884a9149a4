#pragma once

#include <charconv>
#include <optional>
#include <string>
#include <string_view>

#include "ops/debug/DevelopmentBuild.h"
#include "platform/engine/Fwd.h"
#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"

namespace glimvale::devtools {

// Every developer screen follows one rule: outside a development build it removes its own
// object (and the objects it names) as it wakes, before any of its buttons or keys can act.
// The flag is the component's `debugModeEnabled`, defaulted from the build (IsDevelopmentBuild),
// so a test can build a release scene. Returns whether the object is going.
bool RemoveOutsideDevelopment(engine::MonoBehaviour& component, bool debugModeEnabled,
                              std::initializer_list<engine::GameObject*> alsoRemoved = {});

// The base of a developer screen's root component, which keeps that rule as it wakes.
class DeveloperScreen : public engine::MonoBehaviour {
public:
    bool debugModeEnabled = IsDevelopmentBuild();

    void Awake() override { RemovedOutsideDevelopment(); }

protected:
    DeveloperScreen() = default;
    DeveloperScreen(const DeveloperScreen&) = default;

    // True when the object is going.
    bool RemovedOutsideDevelopment(std::initializer_list<engine::GameObject*> alsoRemoved = {}) {
        return RemoveOutsideDevelopment(*this, debugModeEnabled, alsoRemoved);
    }
};

// A listener that calls `act(component, arguments...)` while the component lives and does
// nothing after: what a screen hands to the widgets it listens to, which may outlive it.
template <class T, class Act>
auto WhileAlive(T& component, Act act) {
    return [self = engine::Ref<T>(&component), act](auto&&... arguments) {
        if (T* target = self.Get())
            act(*target, arguments...);
    };
}

// Points each handle at its target's copy, as a component copied from a template must.
template <class... Handles>
void RemapAll(const engine::ObjectRemap& remap, Handles&... handles) {
    (remap.Remap(handles), ...);
}

// A whole number as a player types it: surrounding spaces allowed, nothing else.
std::optional<int> ParseWholeNumber(std::string_view text);
// A decimal number as a player types it ("2.5", "-1", " 3 ").
std::optional<float> ParseDecimal(std::string_view text);
// The shortest decimal text that reads back as `value` ("2.5", "3").
std::string DecimalText(float value);

}  // namespace glimvale::devtools
