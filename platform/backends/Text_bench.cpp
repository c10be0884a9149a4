// Laying out and drawing 100 texts whose numbers change every frame, on a canvas, with SDL's
// software renderer into a picture of the window's default size. Once the glyphs are in the
// atlas and the texts' buffers have grown, a frame allocates nothing.
#include <benchmark/benchmark.h>

#include <array>
#include <charconv>
#include <string_view>
#include <vector>

#include "platform/backends/OffscreenRenderer.h"
#include "platform/backends/SceneRenderer.h"
#include "platform/backends/SdlSession.h"
#include "platform/backends/SpriteArt.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/testing/AllocationCounter.h"
#include "platform/presentation/Canvas.h"
#include "platform/text/Text.h"

#include <nlohmann/json.hpp>

namespace {

constexpr int TextCount = 100;

// With `draw` off only the layout runs: shaping, breaking and the quads, no rasteriser.
void ChangeTexts(benchmark::State& state, bool draw) {
    backends::SdlSession session(false);
    engine::Engine engine;
    const auto art = backends::SpriteArtTable::FromAsset(
        nlohmann::json::parse(R"({"sprites": [{"name": "Icons/0", "shape": "circle", "fill": "#F5C02E"}]})"),
        "Sprite Art");
    engine::GameObject& root = engine::GameObject::Create("Canvas");
    root.AddComponent<engine::Canvas>();
    std::vector<engine::Text*> texts;
    for (int i = 0; i < TextCount; ++i) {
        engine::GameObject& object = engine::GameObject::Create("Counter");
        object.transform().SetParent(&root.transform(), false);
        object.transform().SetLocalPosition(
            {-400.0f + static_cast<float>(i % 5) * 200.0f, -900.0f + static_cast<float>(i / 5) * 90.0f, 0.0f});
        auto& text = object.AddComponent<engine::Text>();
        text.SetFontSize(40.0f);
        text.SetOutline(2.0f, engine::Color::black());
        texts.push_back(&text);
    }
    backends::OffscreenRenderer renderer(540, 960, art);
    std::array<char, 48> buffer{};
    long frame = 0;
    auto change = [&] {
        ++frame;
        for (int i = 0; i < TextCount; ++i) {
            constexpr std::string_view Prefix = "<sprite=0><color=#F5D22E>";
            std::copy(Prefix.begin(), Prefix.end(), buffer.begin());
            char* end = std::to_chars(buffer.data() + Prefix.size(), buffer.data() + 40, (frame * 7919 + i) % 100000).ptr;
            texts[static_cast<std::size_t>(i)]->SetText(std::string_view(buffer.data(), static_cast<std::size_t>(end - buffer.data())));
        }
        if (draw) {
            renderer.Draw();
        } else {
            for (const engine::Text* text : texts)
                benchmark::DoNotOptimize(text->textInfo().characters.data());
        }
    };
    // Warm: every digit in the atlas, every buffer at its largest.
    for (int warm = 0; warm < 200; ++warm)
        change();
    long allocations = 0;
    long frames = 0;
    for (auto _ : state) {
        const long before = engine::testing::AllocationCount();
        change();
        allocations += engine::testing::AllocationCount() - before;
        ++frames;
    }
    state.counters["allocations per frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(std::max(frames, 1L)));
    if (draw)
        state.counters["texts drawn"] = static_cast<double>(renderer.scene().DrawnInterface().size());
    state.SetLabel("100 texts, 540 x 960");
}

void LayOutAndDrawChangingTexts(benchmark::State& state) {
    ChangeTexts(state, true);
}

void LayOutChangingTexts(benchmark::State& state) {
    ChangeTexts(state, false);
}

BENCHMARK(LayOutAndDrawChangingTexts)->Unit(benchmark::kMicrosecond);
BENCHMARK(LayOutChangingTexts)->Unit(benchmark::kMicrosecond);

}  // namespace
