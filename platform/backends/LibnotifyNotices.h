#pragma once

#include <string>
#include <string_view>

#include "platform/services/DesktopNotices.h"

namespace backends {

// Notices through the desktop's notification service (libnotify, over the session's D-Bus).
//
// Without a session bus (a server, CI) nothing is asked of libnotify, which would otherwise
// try to start a bus of its own: the first notice says in one log line that notices are not
// shown and why, and later ones are dropped quietly. A bus without a notification service
// is found out at the first notice, said the same way. Showing waits for the service's
// answer, so it is for the few notices a session shows, not for every frame.
class LibnotifyNotices final : public services::IDesktopNotices {
public:
    explicit LibnotifyNotices(std::string applicationName);
    ~LibnotifyNotices() override;
    LibnotifyNotices(const LibnotifyNotices&) = delete;
    LibnotifyNotices& operator=(const LibnotifyNotices&) = delete;

    bool Show(std::string_view title, std::string_view text) override;

    // Why notices are not shown, once that is known; empty while they may be.
    const std::string& Unavailable() const { return _unavailable; }

private:
    void GiveUp(std::string reason);

    std::string _unavailable;
    bool _initialised = false;
    bool _toldUnavailable = false;
};

}  // namespace backends
