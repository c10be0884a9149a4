/*
 * Carries a cancel request from a source to its tokens through one shared state, which holds the
 * flag and the callbacks under a mutex. Registrations refer to that state weakly, so an
 * outstanding one does not keep it alive. Callbacks run outside the mutex, so they may use the
 * token or their registration without deadlock.
 */
#include "platform/async/Cancellation.h"

#include "platform/async/Task.h"
#include "platform/engine/Guarded.h"

namespace async {

namespace detail {
struct CancellationState {
    std::mutex mutex;
    bool cancelled = false;
    // Ids start at 1, which leaves 0 to mean no registration.
    std::uint64_t nextId = 1;
    std::map<std::uint64_t, std::function<void()>> callbacks;
};
}  // namespace detail

CancellationRegistration::CancellationRegistration(CancellationRegistration&& other) noexcept
    : _state(std::move(other._state)), _id(std::exchange(other._id, 0)) {}

CancellationRegistration& CancellationRegistration::operator=(
    CancellationRegistration&& other) noexcept {
    if (this != &other) {
        // Gives up the callback held so far, which would otherwise stay registered with nothing
        // left to remove it.
        Dispose();
        _state = std::move(other._state);
        _id = std::exchange(other._id, 0);
    }
    return *this;
}

void CancellationRegistration::Dispose() {
    if (auto state = _state.lock()) {
        std::lock_guard lock(state->mutex);
        // Erasing an id that is no longer there does nothing, so disposal after a cancellation is
        // harmless.
        state->callbacks.erase(_id);
    }
    _state.reset();
    _id = 0;
}

bool CancellationToken::IsCancellationRequested() const {
    if (!_state)
        return false;
    std::lock_guard lock(_state->mutex);
    return _state->cancelled;
}

void CancellationToken::ThrowIfCancellationRequested() const {
    if (IsCancellationRequested())
        throw OperationCanceledError();
}

CancellationRegistration CancellationToken::Register(std::function<void()> callback) const {
    if (!_state)
        return {};
    {
        std::lock_guard lock(_state->mutex);
        // The flag is tested under the same lock that adds the callback, so a concurrent Cancel
        // either takes the callback along or is seen here.
        if (!_state->cancelled) {
            const std::uint64_t id = _state->nextId++;
            _state->callbacks.emplace(id, std::move(callback));
            return CancellationRegistration(_state, id);
        }
    }
    callback();
    return {};
}

CancellationTokenSource::CancellationTokenSource()
    : _state(std::make_shared<detail::CancellationState>()) {}

bool CancellationTokenSource::IsCancellationRequested() const {
    std::lock_guard lock(_state->mutex);
    return _state->cancelled;
}

void CancellationTokenSource::Cancel() {
    std::map<std::uint64_t, std::function<void()>> callbacks;
    {
        std::lock_guard lock(_state->mutex);
        // Only the first call gets past this point, so callbacks run once.
        if (_state->cancelled)
            return;
        _state->cancelled = true;
        // Moves the callbacks out so they can run unlocked; a disposal meanwhile works on the
        // emptied map and cannot upset the loop.
        callbacks.swap(_state->callbacks);
    }
    // The map is ordered by id and ids only grow, which gives registration order.
    for (auto& [id, callback] : callbacks)
        engine::detail::Guarded(callback);
}

}  // namespace async
