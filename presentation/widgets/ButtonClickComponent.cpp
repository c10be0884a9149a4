/*
 * Reports presses of one interface element to EventManager under an identifier, and lets settings
 * toggles answer such reports. Awake looks the elements up, Start subscribes to one of them, and
 * OnDestroy uses the remembered kind and token to unsubscribe. A settings toggle does not flip its
 * preference in its own press callback: it listens to OnButtonClick while enabled, and its handler
 * lets one component per identifier flip the preference and start the synchronisation.
 */
#include "presentation/widgets/ButtonClickComponent.h"

#include "core/events/EventManager.h"
#include "platform/async/Combinators.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/ui/Selectable.h"
#include "presentation/widgets/ShrinkButton.h"
#include "progress/records/Progress.h"
#include "progress/records/ProgressUtilities.h"

namespace glimvale {

// --- ButtonClickComponent ------------------------------------------------------------------

void ButtonClickComponent::Awake() { SetUp(); }

void ButtonClickComponent::Start() { StartUp(); }

void ButtonClickComponent::SetUp() {
    Toggle = GetComponent<engine::Toggle>();
    _shrinkButton = GetComponent<ShrinkButton>();
    _button = GetComponent<engine::Button>();
}

// The order of the tests is the priority: an object with both a Toggle and a Button hooks only the
// Toggle, so a press is not reported through both. The callbacks hold a bare `this`, which is why
// OnDestroy has to unsubscribe them.
void ButtonClickComponent::StartUp() {
    if (engine::Toggle* toggle = Toggle.Get()) {
        _token = toggle->onValueChanged.Subscribe([this](bool) { OnClick(); });
        _hooked = Hooked::Toggle;
    } else if (ShrinkButton* shrink = _shrinkButton.Get()) {
        _token = shrink->AddListener([this] { OnClick(); });
        _hooked = Hooked::ShrinkButton;
    } else if (engine::Button* button = _button.Get()) {
        _token = button->onClick.Subscribe([this] { OnClick(); });
        _hooked = Hooked::Button;
    }
}

void ButtonClickComponent::OnDestroy() {
    // A token belongs to the signal that issued it, so `_hooked` decides where it goes back. An
    // element whose reference gives null is skipped.
    switch (_hooked) {
    case Hooked::Toggle:
        if (engine::Toggle* toggle = Toggle.Get()) toggle->onValueChanged.Unsubscribe(_token);
        break;
    case Hooked::ShrinkButton:
        if (ShrinkButton* shrink = _shrinkButton.Get()) shrink->RemoveListener(_token);
        break;
    case Hooked::Button:
        if (engine::Button* button = _button.Get()) button->onClick.Unsubscribe(_token);
        break;
    case Hooked::Nothing: break;
    }
    _hooked = Hooked::Nothing;
}

// `buttonClick` is read at each press, so a later SetButtonClickType takes effect without hooking
// again.
void ButtonClickComponent::OnClick() { EventManager::ButtonClicked(buttonClick, false); }

// --- ToggleComponent -----------------------------------------------------------------------

namespace {

using Constants::ButtonClick;
using Constants::PreferenceType;

struct SettingsToggle {
    ButtonClick button;
    bool (Progress::*shown)() const;
    PreferenceType preference;
};

// Which preference each settings toggle shows and flips.
constexpr SettingsToggle SettingsToggles[] = {
    {ButtonClick::NotificationToggle, &Progress::NotificationsOff, PreferenceType::Notifications},
    {ButtonClick::MusicToggle, &Progress::MusicOff, PreferenceType::Music},
    {ButtonClick::SoundsToggle, &Progress::SoundsOff, PreferenceType::Sounds},
    {ButtonClick::VibrationsToggle, &Progress::VibrationsOff, PreferenceType::Vibrations},
    {ButtonClick::HintsToggle, &Progress::HintsOff, PreferenceType::Hints},
};

const SettingsToggle* SettingsToggleOf(ButtonClick button) {
    for (const SettingsToggle& toggle : SettingsToggles)
        if (toggle.button == button)
            return &toggle;
    return nullptr;
}

}  // namespace

void ToggleComponent::InstallDependencies(Progress& progress, ProgressUtilities& progressUtilities) {
    _progress = &progress;
    _progressUtilities = &progressUtilities;
}

void ToggleComponent::OnEnable() {
    EventManager::OnButtonClick.Subscribe(this, &ToggleComponent::ButtonClickedEventHandler);
}

void ToggleComponent::OnDisable() {
    EventManager::OnButtonClick.Unsubscribe(this, &ToggleComponent::ButtonClickedEventHandler);
}

void ToggleComponent::StartUp() {
    ButtonClickComponent::StartUp();
    const SettingsToggle* settings = SettingsToggleOf(buttonClick);
    // The base has already hooked the toggle, so a notifying setter would land in OnClick and
    // count as a press. The dependencies must be installed by now, or the toggle keeps the state
    // it had.
    if (engine::Toggle* toggle = Toggle.Get(); toggle && settings && _progress)
        toggle->SetIsOnWithoutNotify((_progress->*settings->shown)());
}

bool ToggleComponent::LeadsItsIdentifier() const {
    std::vector<ToggleComponent*> found;
    for (const auto& scene : engine::Engine::Instance().Scenes()) {
        if (!scene->isLoaded())
            continue;
        for (engine::GameObject* root : scene->GetRootGameObjects())
            root->GetComponentsInChildren(found);
    }
    // The first enabled match decides for every caller: of A, B and C with one identifier and A
    // disabled, B gets true and C false.
    for (const ToggleComponent* other : found)
        if (other->buttonClick == buttonClick && other->isActiveAndEnabled())
            return other == this;
    return true;
}

void ToggleComponent::ButtonClickedEventHandler(const ButtonClickEventArgs& args) {
    if (args.ButtonClick != buttonClick)
        return;
    const SettingsToggle* settings = SettingsToggleOf(buttonClick);
    // Several toggles of one identifier (the settings panel and a pause panel, say) would
    // each flip it, and two would cancel out: the first alone flips.
    if (!settings || !_progressUtilities || !LeadsItsIdentifier())
        return;
    async::FireAndForget(TogglePreference(settings->preference));
}

async::Task<void> ToggleComponent::TogglePreference(PreferenceType preferenceType) {
    // InstallDependencies sets both pointers together, so the handler's test of one covers the
    // other; a direct caller needs them installed too. The flip goes first so that the
    // synchronisation starts from the new value.
    _progressUtilities->TogglePreferenceProperty(preferenceType);
    co_await _progress->SyncProgressWithFirestoreAsync();
}

}  // namespace glimvale
