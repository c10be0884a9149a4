/*
 * Links the button event to the support service: the component installs the SDK as it awakes,
 * subscribes, and opens the help when the support button is clicked. The service must be handed
 * over before it awakes, or that early installation is skipped.
 */
#include "ops/support/HelpshiftManager.h"

#include "core/events/EventManager.h"
#include "ops/support/SupportService.h"

namespace glimvale {

void HelpshiftManager::InstallDependencies(SupportService& support) {
    _support = &support;
}

void HelpshiftManager::Awake() {
    if (_support)
        _support->Install();
    EventManager::OnButtonClick.Subscribe(this, &HelpshiftManager::ButtonClickEventHandler);
    _listening = true;
}

void HelpshiftManager::OnDestroy() {
    // Unsubscribes only after a subscription was made, so a component that never awoke, or a
    // repeated call, changes nothing.
    if (_listening)
        EventManager::OnButtonClick.Unsubscribe(this, &HelpshiftManager::ButtonClickEventHandler);
    _listening = false;
}

void HelpshiftManager::ButtonClickEventHandler(const ButtonClickEventArgs& args) {
    if (args.ButtonClick == Constants::ButtonClick::SupportButton)
        ShowFAQs();
}

void HelpshiftManager::ShowFAQs() {
    if (_support)
        _support->ShowHelp();
}

}  // namespace glimvale
