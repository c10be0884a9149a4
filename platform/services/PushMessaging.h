#pragma once

#include <map>
#include <optional>
#include <string>

#include "platform/async/Task.h"
#include "platform/engine/Signal.h"

namespace services {

// A message the push service delivered, with its data fields.
struct PushMessage {
    std::string from;
    std::map<std::string, std::string> data;
};

// The push-messaging service: it issues this device a token once asked, and announces a new
// token and each message that arrives. Main thread.
class IPushMessaging {
public:
    virtual ~IPushMessaging() = default;
    virtual engine::Signal<const std::string&>& TokenReceived() = 0;
    virtual engine::Signal<const PushMessage&>& MessageReceived() = 0;
    // The device's token; none where the service issues none.
    virtual async::Task<std::optional<std::string>> GetTokenAsync() = 0;
};

// A desktop has no push service: no token is ever issued and no message arrives. Asking for
// the token ends at once with none.
class DesktopPushMessaging final : public IPushMessaging {
public:
    engine::Signal<const std::string&>& TokenReceived() override { return _tokenReceived; }
    engine::Signal<const PushMessage&>& MessageReceived() override { return _messageReceived; }
    async::Task<std::optional<std::string>> GetTokenAsync() override {
        ++tokenRequests;
        return async::FromResult(std::optional<std::string>());
    }

    int tokenRequests = 0;

private:
    engine::Signal<const std::string&> _tokenReceived;
    engine::Signal<const PushMessage&> _messageReceived;
};

}  // namespace services
