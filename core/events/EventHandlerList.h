#pragma once

#include <algorithm>
#include <atomic>
#include <concepts>
#include <cstddef>
#include <iterator>
#include <memory>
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
// A published list is immutable. Every change copies the list once and publishes the copy
// with a compare-and-swap, retrying when another thread published first, so subscribing and
// unsubscribing are safe from any thread and never lose a change. A raise shares the list
// it read instead of copying it: a change made while a raise runs (by one of its handlers
// or by another thread) takes effect from the next raise.
//
// A subscriber that is an engine object (a component, a game object) is held through its
// life handle: once the engine has destroyed it, a raise skips its handlers and drops them
// from the list, so a missing unsubscribe cannot call into freed memory. Development builds
// warn when that happens, since the unsubscribe is still missing. Any other subscriber must
// unsubscribe before it goes away.
template <class Args>
class EventHandlerList {
public:
    constexpr EventHandlerList() : _handlers() {}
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
        Publish([entry = Handler::Make(static_cast<M*>(subscriber), method)](
                    const std::shared_ptr<const List>& current) -> std::shared_ptr<const List> {
            auto next = std::make_shared<List>();
            if (current) {
                next->reserve(current->size() + 1);
                next->assign(current->begin(), current->end());
            }
            next->push_back(entry);
            return next;
        });
    }

    template <class C, class M>
    requires std::derived_from<C, M>
    void Unsubscribe(C* subscriber, void (M::*method)(const Args&)) {
        if (!subscriber || !method)
            return;
        Publish([entry = Handler::Make(static_cast<M*>(subscriber), method)](
                    const std::shared_ptr<const List>& current) -> std::shared_ptr<const List> {
            if (!current)
                return nullptr;
            auto last = std::find(current->rbegin(), current->rend(), entry);
            if (last == current->rend())
                return current;
            if (current->size() == 1)
                return nullptr;
            auto next = std::make_shared<List>();
            next->reserve(current->size() - 1);
            auto removed = std::prev(last.base());
            next->insert(next->end(), current->begin(), removed);
            next->insert(next->end(), std::next(removed), current->end());
            return next;
        });
    }

    // How many subscriptions the event holds now (duplicates counted).
    std::size_t HandlerCount() const {
        auto handlers = _handlers.load(std::memory_order_acquire);
        return handlers ? handlers->size() : 0;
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

    using List = std::vector<Handler>;

    // The handlers as they are now; no list at all while nobody is subscribed.
    std::shared_ptr<const List> Snapshot() const {
        return _handlers.load(std::memory_order_acquire);
    }

    // Drops every handler whose engine object was destroyed; true when there was one.
    bool DropHandlersOfDestroyedSubscribers() {
        bool dropped = false;
        Publish([&dropped](
                    const std::shared_ptr<const List>& current) -> std::shared_ptr<const List> {
            dropped = false;
            if (!current)
                return current;
            const auto lives = [](const Handler& handler) { return handler.SubscriberLives(); };
            const auto alive =
                static_cast<std::size_t>(std::count_if(current->begin(), current->end(), lives));
            if (alive == current->size())
                return current;
            dropped = true;
            if (alive == 0)
                return nullptr;
            auto next = std::make_shared<List>();
            next->reserve(alive);
            std::copy_if(current->begin(), current->end(), std::back_inserter(*next), lives);
            return next;
        });
        return dropped;
    }

    // Builds the next list from the current one and publishes it, retrying with the newer
    // list when another thread published first. An edit that returns the current list
    // changes nothing.
    template <class Edit>
    void Publish(Edit edit) {
        auto current = _handlers.load(std::memory_order_acquire);
        for (;;) {
            auto next = edit(current);
            if (next == current)
                return;
            if (_handlers.compare_exchange_weak(current, std::move(next), std::memory_order_acq_rel,
                                                std::memory_order_acquire)) {
                return;
            }
        }
    }

    union {
        std::atomic<std::shared_ptr<const List>> _handlers;
    };
};

}  // namespace glimvale
