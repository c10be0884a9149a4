#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "platform/engine/Guarded.h"

namespace engine {

// An engine notification (scene loaded, scene unloaded, ...). Listeners are
// called in subscription order; one that throws is logged and the rest still
// run; listeners may subscribe or unsubscribe while it is being raised.
//
// The token of a subscription is its handle: tokens grow with every
// subscription and the list stays in subscription order, so an unsubscribe
// finds its listener by a binary search and only marks it. The marked ones are
// swept out in one pass once they are half the list (when no raise runs) and
// when the last raise ends, so many listeners leaving cost each a search, not a
// pass. The list keeps its storage, so a subscription allocates nothing once it
// has grown (a listener too large for std::function's own room aside).
template <class... Args>
class Signal {
public:
    using Token = std::uint64_t;

    Token Subscribe(std::function<void(Args...)> listener) {
        _listeners.push_back({++_lastToken, std::move(listener)});
        return _lastToken;
    }
    void Unsubscribe(Token token) {
        const auto entry = std::lower_bound(
            _listeners.begin(), _listeners.end(), token,
            [](const Entry& candidate, Token wanted) { return candidate.token < wanted; });
        if (entry == _listeners.end() || entry->token != token || entry->removed) return;
        entry->removed = true;
        ++_removed;
        if (_raising == 0 && 2 * _removed >= _listeners.size()) Prune();
    }
    void Raise(Args... args) {
        ++_raising;
        const std::size_t count = _listeners.size();
        for (std::size_t i = 0; i < count; ++i)
            if (!_listeners[i].removed) {
                auto listener = _listeners[i].listener;  // survives an unsubscribe inside the call
                detail::Guarded([&] { listener(args...); });
            }
        if (--_raising == 0) Prune();
    }
    std::size_t ListenerCount() const { return _listeners.size() - _removed; }

private:
    struct Entry {
        Token token;
        std::function<void(Args...)> listener;
        bool removed = false;
    };
    void Prune() {
        if (_removed == 0) return;
        std::erase_if(_listeners, [](const Entry& e) { return e.removed; });
        _removed = 0;
    }

    std::vector<Entry> _listeners;  // in token order
    std::size_t _removed = 0;
    Token _lastToken = 0;
    int _raising = 0;
};

}  // namespace engine
