/*
 * Gives each object, copies included, its own life record and the next id from a shared counter;
 * destruction clears the record, so handles read null.
 */
#include "platform/engine/Object.h"

#include <atomic>

namespace engine {
namespace {
std::atomic<int> g_nextInstanceId{1};
}

Object::Object(std::string name)
    : _life(std::make_shared<detail::ObjectLife>()),
      _name(std::move(name)),
      _instanceId(g_nextInstanceId.fetch_add(1, std::memory_order_relaxed)) {
    _life->object = this;
}

Object::Object(const Object& other) : Object(other._name) {}

Object::~Object() { MarkDead(); }

}  // namespace engine
