#pragma once

#include <string>
#include <utility>

namespace services {

// A user of the cloud authentication service, as a sign-in reports it.
class CloudUser {
public:
    CloudUser(std::string userId, std::string displayName)
        : _userId(std::move(userId)), _displayName(std::move(displayName)) {}

    const std::string& UserId() const { return _userId; }
    const std::string& DisplayName() const { return _displayName; }

private:
    std::string _userId;
    std::string _displayName;
};

}  // namespace services
