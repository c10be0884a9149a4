#pragma once

#include <memory>
#include <string_view>

#include "platform/async/Task.h"
#include "platform/services/Authentication.h"

namespace services {

// Whether the cloud services can run on this device.
enum class DependencyStatus { Available, UnavailableDisabled, UnavailableInvalid, UnavailableMissing,
                              UnavailableUpdating, UnavailableOther };

std::string_view ToString(DependencyStatus status);

// The cloud services' start-up and the handles it gives.
class ICloudServices {
public:
    virtual ~ICloudServices() = default;
    // Checks what the services need on the device and mends what it can.
    virtual async::Task<DependencyStatus> CheckAndFixDependenciesAsync() = 0;
    // The default authentication service; there once the dependencies are available.
    virtual IAuthenticationService& DefaultAuth() = 0;
};

// The desktop's cloud services: always available; the authentication service checks
// custom tokens on this machine.
class DesktopCloudServices final : public ICloudServices {
public:
    explicit DesktopCloudServices(std::unique_ptr<IAuthenticationService> auth)
        : _auth(std::move(auth)) {}

    async::Task<DependencyStatus> CheckAndFixDependenciesAsync() override {
        return async::FromResult(DependencyStatus::Available);
    }
    IAuthenticationService& DefaultAuth() override { return *_auth; }

private:
    std::unique_ptr<IAuthenticationService> _auth;
};

}  // namespace services
