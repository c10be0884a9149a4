// A still interface of 200 elements, warm: each frame lays the canvas out and ray casts the
// pointer (a finger held on one of the rows). A frame allocates nothing once warm.

#include <benchmark/benchmark.h>

#include <string>

#include "platform/engine/testing/AllocationCounter.h"
#include "platform/text/Text.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Layout.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/testing/InterfaceScene.h"

namespace engine::testing {
namespace {

// A scroll list of 50 rows, each a button with a label, a toggle and a check: 200 elements.
void BM_StillInterfaceFrame(benchmark::State& state) {
    InterfaceScene scene;
    GameObject& view = scene.Element("View", {}, {900, 1600});
    view.AddComponent<Mask>();
    auto& scroll = view.AddComponent<ScrollRect>();
    GameObject& list = scene.Element("List", {}, {900, 100}, &view, false);
    auto& content = *list.GetComponent<RectTransform>();
    content.SetAnchors({0, 1}, {1, 1});
    content.SetPivot({0.5f, 1});
    auto& column = list.AddComponent<VerticalLayoutGroup>();
    column.childControlHeight = true;
    column.childControlWidth = true;
    column.childForceExpandHeight = false;
    column.spacing = 10;
    list.AddComponent<ContentSizeFitter>().verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    scroll.content = &content;
    for (int row = 0; row < 50; ++row) {
        GameObject& button = scene.Element("Row " + std::to_string(row), {}, {900, 120}, &list);
        button.AddComponent<LayoutElement>().preferredSize = {-1, 120};
        button.AddComponent<Button>();
        GameObject& label = scene.Element("Label", {-200, 0}, {400, 80}, &button, false);
        label.AddComponent<Text>().SetText("Row " + std::to_string(row));
        GameObject& toggle = scene.Element("Toggle", {350, 0}, {80, 80}, &button);
        auto& switcher = toggle.AddComponent<Toggle>();
        switcher.graphic = &scene.Element("Check", {}, {60, 60}, &toggle);
    }
    // The finger rests on a row: held still, it is ray cast every frame.
    scene.Press(InterfaceScene::ScreenPointOf(list.transform().GetChild(3).gameObject()));
    scene.Step(120);
    long allocated = 0;
    for (auto _ : state) {
        const long before = AllocationCount();
        scene.Step();
        allocated += AllocationCount() - before;
    }
    state.counters["allocations"] = benchmark::Counter(static_cast<double>(allocated), benchmark::Counter::kAvgIterations);
    if (allocated != 0)
        state.SkipWithError("a still interface allocated in its frames");
}
BENCHMARK(BM_StillInterfaceFrame);

}  // namespace
}  // namespace engine::testing
