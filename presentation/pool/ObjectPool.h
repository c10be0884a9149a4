#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Format.h"
#include "platform/engine/Object.h"

namespace glimvale {

// Keeps inactive objects for reuse; objects that are out are not tracked. Its four hooks
// make a new object, prepare one that is taken, put away one that is released, and get rid
// of one the pool will not keep. An object destroyed while it waits in the pool is skipped.
template <class T>
class ObjectPool {
public:
    struct Hooks {
        std::function<T&()> create;
        std::function<void(T&)> onTake;
        std::function<void(T&)> onRelease;
        std::function<void(T&)> onDestroy;
    };

    // `name` says which pool an error is about.
    ObjectPool(std::string name, Hooks hooks, int maxSize, bool collectionCheck)
        : _name(std::move(name)),
          _hooks(std::move(hooks)),
          _maxSize(maxSize),
          _collectionCheck(collectionCheck) {
        _inactive.reserve(static_cast<std::size_t>(std::max(maxSize, 0)));
    }

    // A new object from the create hook, not counted as taken.
    T& Create() { return _hooks.create(); }

    // An inactive object when the pool holds one, else a new one; then the take hook.
    T& Take() {
        T* object = nullptr;
        while (!object && !_inactive.empty()) {
            object = _inactive.back().Get();
            _inactive.pop_back();
        }
        if (!object)
            object = &_hooks.create();
        _hooks.onTake(*object);
        return *object;
    }

    // The release hook, then the object is kept while the pool holds fewer than its most, and
    // otherwise goes to the destroy hook. With the collection check, releasing an object the
    // pool already holds is refused with std::logic_error, and nothing happens to it.
    void Release(T& object) {
        if (_collectionCheck && Holds(object))
            throw std::logic_error(engine::Format(
                "The object is already in the pool of {0}: it was released twice", _name));
        _hooks.onRelease(object);
        std::erase_if(_inactive, [](const engine::Ref<T>& held) { return !held; });
        if (static_cast<int>(_inactive.size()) < _maxSize)
            _inactive.emplace_back(&object);
        else
            _hooks.onDestroy(object);
    }

    // The objects waiting in the pool that still exist.
    int CountInactive() const {
        return static_cast<int>(std::count_if(_inactive.begin(), _inactive.end(),
                                              [](const engine::Ref<T>& held) { return held; }));
    }

private:
    bool Holds(const T& object) const {
        return std::any_of(_inactive.begin(), _inactive.end(),
                           [&](const engine::Ref<T>& held) { return held.Get() == &object; });
    }

    std::string _name;
    Hooks _hooks;
    int _maxSize;
    bool _collectionCheck;
    std::vector<engine::Ref<T>> _inactive;
};

}  // namespace glimvale
