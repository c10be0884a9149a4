#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "platform/engine/Guarded.h"

namespace engine {

// An engine notification (scene loaded, scene unloaded, ...). Listeners are
// called in subscription order; one that throws is logged and the rest still
// run; listeners may subscribe or unsubscribe while it is being raised.
template <class... Args>
class Signal {
public:
    using Token = std::uint64_t;

    Token Subscribe(std::function<void(Args...)> listener) {
        _listeners.push_back({++_lastToken, std::move(listener)});
        return _lastToken;
    }
    void Unsubscribe(Token token) {
        for (auto& entry : _listeners)
            if (entry.token == token) entry.token = 0;
        if (_raising == 0) Prune();
    }
    void Raise(Args... args) {
        ++_raising;
        const std::size_t count = _listeners.size();
        for (std::size_t i = 0; i < count; ++i)
            if (_listeners[i].token != 0) {
                auto listener = _listeners[i].listener;  // survives an unsubscribe inside the call
                detail::Guarded([&] { listener(args...); });
            }
        if (--_raising == 0) Prune();
    }
    std::size_t ListenerCount() const {
        std::size_t count = 0;
        for (auto& entry : _listeners) count += entry.token != 0;
        return count;
    }

private:
    struct Entry {
        Token token;
        std::function<void(Args...)> listener;
    };
    void Prune() { std::erase_if(_listeners, [](const Entry& e) { return e.token == 0; }); }

    std::vector<Entry> _listeners;
    Token _lastToken = 0;
    int _raising = 0;
};

}  // namespace engine
