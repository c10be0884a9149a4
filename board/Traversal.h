#pragma once

#include <cstddef>
#include <iterator>
#include <optional>
#include <ranges>
#include <type_traits>
#include <utility>

namespace glimvale {

namespace detail {
// Holds a callable (a lambda with its walking state) and can be assigned, which lambdas
// cannot.
template <class F>
class AssignableBox {
public:
    AssignableBox() = default;
    explicit AssignableBox(F f) : _f(std::move(f)) {}
    AssignableBox(const AssignableBox&) = default;
    AssignableBox(AssignableBox&&) = default;
    AssignableBox& operator=(const AssignableBox& other) {
        if (this != &other) {
            _f.reset();
            if (other._f)
                _f.emplace(*other._f);
        }
        return *this;
    }
    AssignableBox& operator=(AssignableBox&& other) noexcept {
        if (this != &other) {
            _f.reset();
            if (other._f)
                _f.emplace(std::move(*other._f));
        }
        return *this;
    }
    F& operator*() { return *_f; }
    const F& operator*() const { return *_f; }

private:
    std::optional<F> _f;
};
}  // namespace detail

// A board traversal: its elements are produced one at a time, on demand, by `Next`, a
// callable that keeps its own position and returns the next element or nullptr at the end.
// It reads the board as it goes, so a change of the board during a walk never makes it fail
// and is seen by the elements produced after it. Every begin() starts again from the first
// element with a fresh copy of `Next`; nothing is allocated. A view without the CRTP base
// helpers, which clang of the fuzzing build cannot check for a lambda-typed traversal.
template <class Next>
class Traversal : public std::ranges::view_base {
public:
    using Element = std::invoke_result_t<Next&>;
    static_assert(std::is_pointer_v<Element>, "a traversal produces pointers, nullptr at the end");

    class iterator {
    public:
        using value_type = Element;
        using difference_type = std::ptrdiff_t;

        iterator() = default;
        explicit iterator(const Next& next) : _next(next) { _current = (*_next)(); }

        Element operator*() const { return _current; }
        iterator& operator++() {
            _current = (*_next)();
            return *this;
        }
        void operator++(int) { ++*this; }
        friend bool operator==(const iterator& it, std::default_sentinel_t) {
            return it._current == nullptr;
        }

    private:
        detail::AssignableBox<Next> _next;
        Element _current = nullptr;
    };

    Traversal() = default;
    explicit Traversal(Next next) : _next(std::move(next)) {}

    iterator begin() const { return iterator(*_next); }
    std::default_sentinel_t end() const { return {}; }

private:
    detail::AssignableBox<Next> _next;
};

}  // namespace glimvale
