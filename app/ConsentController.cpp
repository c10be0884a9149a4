/*
 * Decides in the first scene whether the player still has to accept the terms. Awake looks up the
 * answer stored for this device and either loads the next scene or shows the dialog and listens
 * for button clicks. The handler opens the two web pages or, on acceptance, stops listening,
 * stores the answer and loads the loading scene. OnDestroy ends the listening if the scene goes
 * away first.
 */
#include "app/ConsentController.h"

#include "core/scenes/Scenes.h"
#include "core/constants/EconomyConstants.h"
#include "core/constants/WebPages.h"
#include "core/events/EventManager.h"
#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/SceneManager.h"

namespace glimvale {

namespace {
constexpr int NextSceneBuildIndex = 1;  // the scene after this one in the build

// Reading and writing both build the key here, so they agree: the device "abc" has the key
// "GDPR_abc".
std::string ConsentKey(std::string_view identifier) {
    return std::string(ConsentController::ConsentKeyPrefix) + std::string(identifier);
}
}  // namespace

int ConsentController::GetConsentState(std::string_view identifier) {
    return engine::PlayerPrefs::GetInt(ConsentKey(identifier),
                                       static_cast<int>(ConsentState::Unknown));
}

void ConsentController::SetConsentState(std::string_view identifier, ConsentState value) {
    engine::PlayerPrefs::SetInt(ConsentKey(identifier), static_cast<int>(value));
    // Without the catch, a failed write would leave the click handler before it loads the next
    // scene.
    try {
        engine::PlayerPrefs::Save();
    } catch (const engine::PlayerPrefsException& failure) {
        engine::Debug::LogException(failure);
    }
}

void ConsentController::InstallDependencies(const WebPages& webPages) {
    // Only the address is kept, so the pages must outlive this controller.
    _webPages = &webPages;
}

void ConsentController::ShowConsentDialog() {
    if (consentDialog)
        consentDialog->SetActive(true);
}

void ConsentController::Awake() {
    _deviceID = engine::SystemInfo::deviceUniqueIdentifier();
    if (GetConsentState(_deviceID) != static_cast<int>(ConsentState::Unknown)) {
        // Returns without subscribing, so _listening stays false and OnDestroy has nothing to
        // undo.
        engine::SceneManager::LoadSceneAsync(NextSceneBuildIndex);
        return;
    }
    ShowConsentDialog();
    EventManager::OnButtonClick.Subscribe(this, &ConsentController::ButtonClickEventHandler);
    _listening = true;
}

void ConsentController::OnDestroy() {
    StopListening();
}

void ConsentController::StopListening() {
    // Accepting and OnDestroy both end here; the flag makes the second call do nothing.
    if (!_listening)
        return;
    EventManager::OnButtonClick.Unsubscribe(this, &ConsentController::ButtonClickEventHandler);
    _listening = false;
}

void ConsentController::ButtonClickEventHandler(const ButtonClickEventArgs& args) {
    switch (args.ButtonClick) {
        case Constants::ButtonClick::PrivacyPolicyButton:
            // Until InstallDependencies has run there are no pages, and the tap does nothing.
            if (_webPages)
                engine::Application::OpenURL(_webPages->PrivacyPolicyURL());
            break;
        case Constants::ButtonClick::TermsAndServicesButton:
            if (_webPages)
                engine::Application::OpenURL(_webPages->TermsOfServiceURL());
            break;
        case Constants::ButtonClick::AcceptTermsButton:
            // Answered once: a second tap while the next scene loads must not load it again.
            StopListening();
            SetConsentState(_deviceID, ConsentState::Yes);
            engine::SceneManager::LoadSceneAsync(Scenes::LoadingScene);
            break;
        default:
            break;
    }
}

}  // namespace glimvale
