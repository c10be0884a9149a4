#pragma once

#include <memory>
#include <vector>

#include "core/state/WorkMonitor.h"
#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/Object.h"

namespace glimvale {

// The base of every popup: a panel is shown and hidden by switching its object on and off,
// and everything it does when shown or hidden happens in its own enable and disable
// handling. A subclass that overrides OnEnable or OnDisable calls this class's version first.
class Panel : public engine::MonoBehaviour {
public:
    // Template value: the dimming layer behind the panel, shown and hidden with it; may be
    // absent.
    engine::Ref<engine::GameObject> background;

    void OpenPanel();
    void ClosePanel();

    void OnEnable() override;
    void OnDisable() override;
    void RemapReferences(const engine::ObjectRemap& remap) override;

protected:
    Panel() = default;
    Panel(const Panel&) = default;
};

// A panel whose timed animations others wait for: its routines run under a work monitor made
// when the component wakes, so it counts as busy until they end.
class WorkMonitorablePanel : public Panel, public IWorkMonitorable, public IMonitoredCoroutineManager {
public:
    bool HasWorkInProgress() const override;
    bool IsRunning(engine::RoutineId coroutine) const override;
    engine::Coroutine StartMonitoredCoroutine(engine::Routine coroutine) override;
    void StopMonitoredCoroutine(engine::Coroutine monitoringCoroutine) override;
    void StopAllMonitoredCoroutines() override;

    void Awake() override;

protected:
    WorkMonitorablePanel() = default;
    // A copy gets its own monitor when it wakes.
    WorkMonitorablePanel(const WorkMonitorablePanel& other) : Panel(other) {}

private:
    std::unique_ptr<WorkMonitor> _workMonitor;
};

// A stack of open panels: opening one hides the panel on top and shows the new one; closing
// the top shows the one below again. The stack holds references only and never makes or
// destroys a panel; a panel destroyed meanwhile is skipped. Opening the panel already on top
// changes nothing; opening no panel at all is a caller's error (std::invalid_argument).
class PopUpController final {
public:
    void OpenPanel(Panel* panel);
    void ClosePanel();
    void CloseAllPanels();
    bool IsPanelOpen() const { return !_panelStack.empty(); }

private:
    std::vector<engine::Ref<Panel>> _panelStack;
};

}  // namespace glimvale
