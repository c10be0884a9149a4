#pragma once

#include "platform/async/Dispatcher.h"
#include "platform/engine/Engine.h"

namespace async {

// Pumps the dispatcher once per frame, after the components' Update, for as long as it
// lives.
class FramePump final : public engine::IFrameSystem {
public:
    FramePump(engine::Engine& engine, Dispatcher& dispatcher)
        : _engine(engine), _dispatcher(dispatcher) {
        _engine.AddSystem(*this);
    }
    ~FramePump() override { _engine.RemoveSystem(*this); }
    FramePump(const FramePump&) = delete;
    FramePump& operator=(const FramePump&) = delete;

    void Update() override { _dispatcher.Pump(); }

private:
    engine::Engine& _engine;
    Dispatcher& _dispatcher;
};

}  // namespace async
