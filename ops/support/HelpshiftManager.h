#pragma once

#include "platform/di/Injectable.h"

namespace glimvale {

struct ButtonClickEventArgs;
class SupportService;

// The settings' support button opens the support view: made with its scene, this component
// installs the support SDK and hears the hub's ButtonClicked until it is destroyed.
class HelpshiftManager final : public di::Injectable<HelpshiftManager> {
public:
    void InstallDependencies(SupportService& support);

    void Awake() override;
    void OnDestroy() override;

    // SupportButton opens the questions; other buttons are ignored.
    void ButtonClickEventHandler(const ButtonClickEventArgs& args);
    void ShowFAQs();

private:
    SupportService* _support = nullptr;
    bool _listening = false;
};

}  // namespace glimvale
