#pragma once

#include <algorithm>
#include <atomic>
#include <concepts>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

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
            return {object, reinterpret_cast<ErasedMethod>(method), &OperationsOf<M>};
        }

        void operator()(const Args& args) const { operations->invoke(object, method, args); }

        friend bool operator==(const Handler& a, const Handler& b) {
            return a.object == b.object && a.operations == b.operations &&
                   a.operations->sameMethod(a.method, b.method);
        }

        void* object;
        ErasedMethod method;
        const Operations* operations;
    };

    using List = std::vector<Handler>;

    // The handlers as they are now; no list at all while nobody is subscribed.
    std::shared_ptr<const List> Snapshot() const {
        return _handlers.load(std::memory_order_acquire);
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
