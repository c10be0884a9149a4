/*
 * Shows desktop notices through libnotify and remembers for good why they cannot be shown. The
 * constructor starts the library only when a session bus is found; otherwise it stores a reason,
 * and Show tests that reason before anything else. A failed show stores one too, so a single
 * failure ends all later attempts by that object.
 */
#include "platform/backends/LibnotifyNotices.h"

#include <libnotify/notify.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/engine/Debug.h"

namespace backends {

namespace {

// The session bus is named by the environment, or is the socket systemd makes in the user's
// runtime directory.
bool HasSessionBus() {
    if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address)
        return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::error_code error;
    // The overload with an error code reports a failed lookup as false instead of throwing out of
    // the constructor.
    return runtime && *runtime && std::filesystem::exists(std::filesystem::path(runtime) / "bus", error);
}

}  // namespace

LibnotifyNotices::LibnotifyNotices(std::string applicationName) {
    if (!HasSessionBus()) {
        _unavailable = "no session bus (DBUS_SESSION_BUS_ADDRESS is not set)";
        return;
    }
    _initialised = notify_init(applicationName.c_str());
    if (!_initialised)
        _unavailable = "the notification library could not start";
}

LibnotifyNotices::~LibnotifyNotices() {
    if (_initialised)
        notify_uninit();
}

void LibnotifyNotices::GiveUp(std::string reason) {
    _unavailable = std::move(reason);
    _toldUnavailable = true;
    engine::Debug::LogWarning("Desktop notifications are not shown: " + _unavailable);
}

bool LibnotifyNotices::Show(std::string_view title, std::string_view text) {
    if (!_unavailable.empty()) {
        // A reason from the constructor has not been logged yet, while one from GiveUp has.
        if (!_toldUnavailable)
            engine::Debug::LogWarning("Desktop notifications are not shown: " + _unavailable);
        _toldUnavailable = true;
        return false;
    }
    NotifyNotification* notice =
        notify_notification_new(std::string(title).c_str(), std::string(text).c_str(), nullptr);
    GError* error = nullptr;
    const bool shown = notify_notification_show(notice, &error);
    // The notice is released here whether or not it was shown.
    g_object_unref(G_OBJECT(notice));
    if (!shown) {
        GiveUp(error && error->message ? error->message : "the notification service did not answer");
    }
    if (error)
        g_error_free(error);
    return shown;
}

}  // namespace backends
