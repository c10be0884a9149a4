/*
 * Turns panel visibility into object activation: opening and closing only flip the active state,
 * and the background follows from OnEnable and OnDisable. The monitored variant passes its
 * routines to a WorkMonitor it owns. The controller closes the old top before it opens a new one,
 * and the back of its stack is the panel on show.
 */
#include "ui/popups/Panel.h"

#include <stdexcept>

#include "platform/engine/GameObject.h"

namespace glimvale {

void Panel::OpenPanel() { gameObject().SetActive(true); }

void Panel::ClosePanel() { gameObject().SetActive(false); }

void Panel::OnEnable() {
    if (engine::GameObject* shown = background.Get())
        shown->SetActive(true);
}

void Panel::OnDisable() {
    if (engine::GameObject* shown = background.Get())
        shown->SetActive(false);
}

void Panel::RemapReferences(const engine::ObjectRemap& remap) { remap.Remap(background); }

// --- Work-monitored panels -------------------------------------------------------------------

void WorkMonitorablePanel::Awake() {
    Panel::Awake();
    _workMonitor = std::make_unique<WorkMonitor>(*this);
}

bool WorkMonitorablePanel::HasWorkInProgress() const {
    // Without a monitor no routine was started through this panel, so it counts as idle.
    return _workMonitor && _workMonitor->HasWorkInProgress();
}

bool WorkMonitorablePanel::IsRunning(engine::RoutineId coroutine) const {
    return _workMonitor && _workMonitor->IsRunning(coroutine);
}

engine::Coroutine WorkMonitorablePanel::StartMonitoredCoroutine(engine::Routine coroutine) {
    // Makes the monitor on demand for a routine started before Awake has made one.
    if (!_workMonitor)
        _workMonitor = std::make_unique<WorkMonitor>(*this);
    return _workMonitor->StartMonitoredCoroutine(std::move(coroutine));
}

void WorkMonitorablePanel::StopMonitoredCoroutine(engine::Coroutine monitoringCoroutine) {
    if (_workMonitor)
        _workMonitor->StopMonitoredCoroutine(monitoringCoroutine);
}

void WorkMonitorablePanel::StopAllMonitoredCoroutines() {
    if (_workMonitor)
        _workMonitor->StopAllMonitoredCoroutines();
}

// --- The stack -------------------------------------------------------------------------------

void PopUpController::OpenPanel(Panel* panel) {
    // Checked before the stack is touched, so a throw leaves the current panel shown.
    if (!panel)
        throw std::invalid_argument("PopUpController.OpenPanel: there is no panel to open");
    if (!_panelStack.empty()) {
        if (_panelStack.back().Get() == panel)
            return;
        if (Panel* top = _panelStack.back().Get())
            top->ClosePanel();
    }
    // Pushed before it opens, so code run by the opening already sees IsPanelOpen return true.
    _panelStack.emplace_back(panel);
    panel->OpenPanel();
}

void PopUpController::ClosePanel() {
    if (_panelStack.empty())
        return;
    if (Panel* top = _panelStack.back().Get())
        top->ClosePanel();
    // The entry goes even if its panel was destroyed. With A below B, closing hides B, drops it
    // and opens A.
    _panelStack.pop_back();
    if (!_panelStack.empty())
        if (Panel* top = _panelStack.back().Get())
            top->OpenPanel();
}

void PopUpController::CloseAllPanels() {
    // Unlike repeated ClosePanel calls, this never reopens a lower panel on the way down, so none
    // of them runs its enable handling.
    while (!_panelStack.empty()) {
        if (Panel* top = _panelStack.back().Get())
            top->ClosePanel();
        _panelStack.pop_back();
    }
}

}  // namespace glimvale
