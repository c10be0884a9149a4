#pragma once

#include <memory>

namespace di {

// The steps a container runs for the services it makes, each in binding order.
// A service with any of the first three is made when its container starts.

// Start-up step: once, when the container starts (or right after the service is
// made, for one made after the start).
class IInitializable {
public:
    virtual ~IInitializable() = default;
    virtual void Initialize() = 0;
};

// Once per frame, after the components' Update.
class ITickable {
public:
    virtual ~ITickable() = default;
    virtual void Tick() = 0;
};

// Once per physics step, after the components' FixedUpdate.
class IFixedTickable {
public:
    virtual ~IFixedTickable() = default;
    virtual void FixedTick() = 0;
};

// Once, when the container ends, before the services are destroyed.
class IDisposable {
public:
    virtual ~IDisposable() = default;
    virtual void Dispose() = 0;
};

// Tells work that resumes after a frame whether the application's services still exist: a
// scene object's routine or task may outlive them when the application ends, and the
// container disposes this before it destroys any service.
//
//   auto servicesAlive = lifetime.Token();
//   co_await upload;
//   if (*servicesAlive) crashReporter.SetCustomKey(...);
class ServicesLifetime final : public IDisposable {
public:
    std::shared_ptr<const bool> Token() const { return _alive; }
    void Dispose() override { *_alive = false; }

private:
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace di
