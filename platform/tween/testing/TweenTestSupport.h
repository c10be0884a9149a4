#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"

namespace tween::testing {

inline constexpr float Frame = 0.02f;

struct Runner : engine::MonoBehaviour {};

// An engine with one object to animate and a trace of what happened at which frame.
class TweenFixture : public ::testing::Test {
public:
    // Before the engine: tweens still alive when it ends report their kill here.
    std::vector<std::string> trace;
    engine::Engine engine;
    engine::LogCapture log;
    engine::GameObject& object = engine::GameObject::Create("mover");
    engine::Transform& transform = object.transform();

    void Step(int frames = 1) { engine.StepFrames(frames, Frame); }
    void Mark(const std::string& what) {
        trace.push_back(what + "@" + std::to_string(engine::Time::frameCount()));
    }
    std::function<void()> Marker(std::string what) {
        return [this, what] { Mark(what); };
    }
};

}  // namespace tween::testing
