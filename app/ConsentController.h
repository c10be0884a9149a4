#pragma once

#include <string>
#include <string_view>

#include "platform/di/Injectable.h"
#include "platform/engine/Fwd.h"
#include "platform/engine/Object.h"

namespace glimvale {

struct ButtonClickEventArgs;
struct WebPages;

// The first scene of the build: once per device, the player accepts the privacy policy and
// the terms of service before anything else runs. With an answer already stored for this
// device the next scene of the build loads at once. The two pages are the maker's web pages
// of the settings (WebPages).
class ConsentController final : public di::Injectable<ConsentController> {
public:
    // Stored as an int; a missing key reads as Unknown. The program writes only Yes, and any
    // stored answer skips the dialog.
    enum class ConsentState : int { Unknown = 0, No = 1, Yes = 2 };
    // The preference key is this prefix followed by the device identifier.
    static constexpr std::string_view ConsentKeyPrefix = "GDPR_";

    // Set when the scene is built; hidden until shown.
    engine::Ref<engine::GameObject> consentDialog;

    static int GetConsentState(std::string_view identifier);
    // Stores the answer and writes the preferences at once, so that it survives the
    // session; a failed write is logged and the answer stays for this run.
    static void SetConsentState(std::string_view identifier, ConsentState value);

    void InstallDependencies(const WebPages& webPages);

    void ShowConsentDialog();
    // Acts on the dialog's three buttons; other buttons are ignored.
    void ButtonClickEventHandler(const ButtonClickEventArgs& args);

    void Awake() override;
    void OnDestroy() override;

private:
    void StopListening();

    const WebPages* _webPages = nullptr;
    std::string _deviceID;
    bool _listening = false;
};

}  // namespace glimvale
