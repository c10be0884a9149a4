#pragma once

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/engine/Object.h"

namespace glimvale {

class EventManager;

// The subscribers of one event, in subscription order. A handler is one member function of
// one object, and that pair is its identity: unsubscribing with the same pair removes the
// latest matching subscription. The same pair may be subscribed more than once.
//
// The handlers stay in one list that keeps its storage: a subscription is appended and an
// unsubscription taken out in place, so neither allocates once the list has grown. Both are
// safe from any thread (one lock guards the list, never held while a handler runs) and never
// lose a change. A raise calls the handlers the event had when it began: a subscription made
// while it runs (by one of its handlers or by another thread) is not called, and one taken
// out meanwhile still is; it takes effect from the next raise. Every change and every raise
// is stamped from one clock, and while a raise runs a handler taken out only has its
// removal's stamp noted; the list drops it once the last raise has finished.
//
// A subscriber that is an engine object (a component, a game object) is held through its
// life handle: once the engine has destroyed it, a raise skips its handlers and drops them
// from the list, so a missing unsubscribe cannot call into freed memory. Development builds
// warn when that happens, since the unsubscribe is still missing. Any other subscriber must
// unsubscribe before it goes away.
template <class Args>
class EventHandlerList {
public:
    constexpr EventHandlerList() : _state() {}
    // The hub lives as long as the process: its lists are never torn down, so a subscriber
    // that unsubscribes while static objects are being destroyed still finds its list.
    ~EventHandlerList() {}
    EventHandlerList(const EventHandlerList&) = delete;
    EventHandlerList& operator=(const EventHandlerList&) = delete;

    template <class C, class M>
    requires std::derived_from<C, M>
    void Subscribe(C* subscriber, void (M::*method)(const Args&)) {
        if (!subscriber || !method)
            return;
        Handler handler = Handler::Make(static_cast<M*>(subscriber), method);
        const std::lock_guard lock(_state.mutex);
        _state.entries.push_back({std::move(handler), ++_state.clock, Entry::Present});
    }

    template <class C, class M>
    requires std::derived_from<C, M>
    void Unsubscribe(C* subscriber, void (M::*method)(const Args&)) {
        if (!subscriber || !method)
            return;
        const Handler handler = Handler::Make(static_cast<M*>(subscriber), method);
        const std::lock_guard lock(_state.mutex);
        auto& entries = _state.entries;
        const auto latest = std::find_if(entries.rbegin(), entries.rend(), [&](const Entry& entry) {
            return entry.removed == Entry::Present && entry.handler == handler;
        });
        if (latest == entries.rend())
            return;
        if (_state.raising > 0) {
            latest->removed = ++_state.clock;
            _state.removedWhileRaising = true;
        } else {
            entries.erase(std::prev(latest.base()));
        }
    }

    // How many subscriptions the event holds now (duplicates counted).
    std::size_t HandlerCount() const {
        const std::lock_guard lock(_state.mutex);
        return static_cast<std::size_t>(std::count_if(
            _state.entries.begin(), _state.entries.end(),
            [](const Entry& entry) { return entry.removed == Entry::Present; }));
    }

private:
    friend class EventManager;

    // Member functions of unrelated classes are stored as one erased type and cast back by
    // the handler's own operations before use, which is the only use of such a cast the
    // language defines.
    class ErasedClass;
    using ErasedMethod = void (ErasedClass::*)(const Args&);

    struct Handler {
        struct Operations {
            void (*invoke)(void* object, ErasedMethod method, const Args& args);
            bool (*sameMethod)(ErasedMethod a, ErasedMethod b);
        };

        template <class M>
        static constexpr Operations OperationsOf{
            [](void* object, ErasedMethod method, const Args& args) {
                (static_cast<M*>(object)->*reinterpret_cast<void (M::*)(const Args&)>(method))(
                    args);
            },
            [](ErasedMethod a, ErasedMethod b) {
                return reinterpret_cast<void (M::*)(const Args&)>(a) ==
                       reinterpret_cast<void (M::*)(const Args&)>(b);
            }};

        template <class M>
        static Handler Make(M* object, void (M::*method)(const Args&)) {
            return {object, reinterpret_cast<ErasedMethod>(method), &OperationsOf<M>,
                    LifeOf(object)};
        }

        template <class M>
        static std::shared_ptr<engine::detail::ObjectLife> LifeOf(M* object) {
            if constexpr (std::derived_from<M, engine::Object>) {
                return object->Life();
            } else if constexpr (std::is_polymorphic_v<M>) {
                const auto* engineObject = dynamic_cast<const engine::Object*>(object);
                return engineObject ? engineObject->Life() : nullptr;
            } else {
                return nullptr;
            }
        }

        // False once the engine object that subscribed was destroyed.
        bool SubscriberLives() const { return !life || life->object; }

        void operator()(const Args& args) const { operations->invoke(object, method, args); }

        // The life handle is part of the identity, so a new object at a dead one's address
        // never matches the dead one's handlers.
        friend bool operator==(const Handler& a, const Handler& b) {
            return a.object == b.object && a.life == b.life && a.operations == b.operations &&
                   a.operations->sameMethod(a.method, b.method);
        }

        void* object;
        ErasedMethod method;
        const Operations* operations;
        std::shared_ptr<engine::detail::ObjectLife> life;  // none: not an engine object
    };

    struct Entry {
        static constexpr std::uint64_t Present = std::numeric_limits<std::uint64_t>::max();
        Handler handler;
        std::uint64_t added;    // the clock's stamp of the subscription
        std::uint64_t removed;  // of the unsubscription made while a raise ran, else Present
    };

    // What a raise needs of a handler, read under the lock: the list may grow (and move) on
    // another thread while the handler runs, but no entry leaves it while a raise runs, so
    // the life handle read stays valid.
    struct Call {
        void* object;
        ErasedMethod method;
        const typename Handler::Operations* operations;
        const engine::detail::ObjectLife* life;

        bool SubscriberLives() const { return !life || life->object; }
        void operator()(const Args& args) const { operations->invoke(object, method, args); }
    };

    // Starts a raise: its stamp, and how many entries there were when it began.
    std::pair<std::uint64_t, std::size_t> BeginRaise() {
        const std::lock_guard lock(_state.mutex);
        ++_state.raising;
        return {++_state.clock, _state.entries.size()};
    }

    // The entry at `index` when the raise stamped `stamp` is to call it.
    std::optional<Call> CallAt(std::size_t index, std::uint64_t stamp) const {
        const std::lock_guard lock(_state.mutex);
        const Entry& entry = _state.entries[index];
        if (entry.added > stamp || entry.removed < stamp)
            return std::nullopt;
        const Handler& handler = entry.handler;
        return Call{handler.object, handler.method, handler.operations, handler.life.get()};
    }

    // Ends a raise; the last one to end drops what was taken out meanwhile and, when asked,
    // the handlers of destroyed subscribers. True when a handler of a destroyed subscriber
    // was dropped now.
    bool EndRaise(bool dropDestroyedSubscribers) {
        const std::lock_guard lock(_state.mutex);
        --_state.raising;
        if (dropDestroyedSubscribers)
            _state.destroyedSubscriberSeen = true;
        if (_state.raising > 0)
            return false;
        const bool dropDead = std::exchange(_state.destroyedSubscriberSeen, false);
        if (!std::exchange(_state.removedWhileRaising, false) && !dropDead)
            return false;
        bool dropped = false;
        std::erase_if(_state.entries, [&](const Entry& entry) {
            if (entry.removed != Entry::Present)
                return true;
            if (dropDead && !entry.handler.SubscriberLives()) {
                dropped = true;
                return true;
            }
            return false;
        });
        return dropped;
    }

    struct State {
        mutable std::mutex mutex;
        std::vector<Entry> entries;  // in subscription order
        std::uint64_t clock = 0;
        int raising = 0;
        bool removedWhileRaising = false;
        bool destroyedSubscriberSeen = false;
    };
    union {
        State _state;
    };
};

}  // namespace glimvale
