// Glimvale. For now the program boots the engine headless, runs a smoke scene
// for a number of frames and reports what happened.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"

namespace {

// Drops one step per frame, the way a piece falls through a column.
struct Dropper : engine::MonoBehaviour {
    int landedAtFrame = -1;
    void Start() override { StartCoroutine(Fall()); }
    engine::Routine Fall() {
        while (transform().position().y > 0.0f) {
            co_await engine::WaitForFixedUpdate{};
            transform().Translate({0.0f, -0.5f, 0.0f});
        }
        landedAtFrame = engine::Time::frameCount();
    }
};

int ParseFrames(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string_view(argv[i]) == "--frames") return std::max(1, std::atoi(argv[i + 1]));
    return 60;
}

}  // namespace

int main(int argc, char** argv) {
    const int frames = ParseFrames(argc, argv);
    engine::Engine engine;
    constexpr int Columns = 9;
    Dropper* droppers[Columns];
    for (int x = 0; x < Columns; ++x) {
        auto& piece = engine::GameObject::Create("piece " + std::to_string(x));
        piece.transform().SetPosition({float(x), float(x + 1), 0.0f});
        droppers[x] = &piece.AddComponent<Dropper>();
    }
    engine.StepFrames(frames, 1.0f / 60.0f);

    std::printf("Glimvale engine smoke scene: %d frames, %.3f s of game time, %d routines still running\n",
                engine::Time::frameCount(), engine::Time::time(),
                static_cast<int>(engine.Routines().RunningCount()));
    for (int x = 0; x < Columns; ++x)
        std::printf("  column %d: %s\n", x,
                    droppers[x]->landedAtFrame >= 0
                        ? ("landed at frame " + std::to_string(droppers[x]->landedAtFrame)).c_str()
                        : "still falling");
    return 0;
}
