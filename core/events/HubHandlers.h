#pragma once

#include <tuple>

#include "core/events/EventHandlerList.h"

namespace glimvale {

// One hub handler of a subscriber: the event's handler list and the member function it calls.
template <class Args, class M>
struct HubHandler {
    EventHandlerList<Args>* event;
    void (M::*method)(const Args&);
};

template <class Args, class M>
constexpr HubHandler<Args, M> Handle(EventHandlerList<Args>& event,
                                     void (M::*method)(const Args&)) {
    return {&event, method};
}

// A subscriber lists its hub handlers once, so what it takes out is exactly what it put in:
//
//     auto MusicManager::HubHandlers() {
//         return std::tuple{Handle(EventManager::OnLevelEnded,
//         &MusicManager::LevelEndedEventHandler),
//                           Handle(EventManager::OnSceneChange,
//                           &MusicManager::SceneChangeEventHandler)};
//     }
//     SubscribeAll(this, HubHandlers());   ...   UnsubscribeAll(this, HubHandlers());
template <class Subscriber, class... Handlers>
void SubscribeAll(Subscriber* subscriber, const std::tuple<Handlers...>& handlers) {
    std::apply(
        [subscriber](const auto&... handler) {
            (handler.event->Subscribe(subscriber, handler.method), ...);
        },
        handlers);
}

template <class Subscriber, class... Handlers>
void UnsubscribeAll(Subscriber* subscriber, const std::tuple<Handlers...>& handlers) {
    std::apply(
        [subscriber](const auto&... handler) {
            (handler.event->Unsubscribe(subscriber, handler.method), ...);
        },
        handlers);
}

}  // namespace glimvale
