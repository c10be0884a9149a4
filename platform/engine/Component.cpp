/*
 * Forwards a component's name, tag and transform to its game object, and connects behaviours with
 * the engine's lists and the coroutine scheduler. The forwarding calls need an attached component,
 * since they follow _gameObject unchecked.
 */
#include "platform/engine/Component.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/MonoBehaviour.h"

namespace engine {

namespace detail {
std::uint32_t NextComponentClassId() {
    // 0 is a component not attached yet.
    static std::uint32_t next = 1;
    // The numbers index the tables in ComponentCast, so they are kept small and dense: 1, 2, 3 and
    // so on.
    return next++;
}
}  // namespace detail

Transform& Component::transform() const { return _gameObject->transform(); }
const std::string& Component::name() const { return _gameObject->name(); }
void Component::SetName(std::string name) { _gameObject->SetName(std::move(name)); }
const std::string& Component::tag() const { return _gameObject->tag(); }
bool Component::CompareTag(const std::string& tag) const { return _gameObject->CompareTag(tag); }

void Behaviour::SetEnabled(bool enabled) {
    // Setting the same value again must not reach EnabledChanged(), which would enable or disable
    // the behaviour a second time.
    if (_enabled == enabled) return;
    _enabled = enabled;
    EnabledChanged();
}

bool Behaviour::isActiveAndEnabled() const {
    return _enabled && gameObject().activeInHierarchy();
}

MonoBehaviour::~MonoBehaviour() {
    if (_lastRun)
        if (RoutineScheduler* scheduler = RoutineScheduler::Current()) scheduler->StopAllOf(*this);
}

void MonoBehaviour::EnabledChanged() {
    // Before registration the engine is not told; only the flag changes.
    if (!_registered) return;
    Engine& engine = Engine::Instance();
    if (enabled()) engine.EnableBehaviour(*this);
    else engine.DisableBehaviour(*this);
}

Coroutine MonoBehaviour::StartCoroutine(Routine routine) {
    // An inactive behaviour or an invalid routine gets an empty handle, not an error.
    if (!isActiveAndEnabled() || !routine.Valid()) return {};
    return Engine::Instance().Routines().Start(this, std::move(routine));
}

void MonoBehaviour::StopCoroutine(Coroutine handle) {
    if (RoutineScheduler* scheduler = RoutineScheduler::Current()) scheduler->Stop(handle);
}

void MonoBehaviour::StopAllCoroutines() {
    if (RoutineScheduler* scheduler = RoutineScheduler::Current()) scheduler->StopAllOf(*this);
}

}  // namespace engine
