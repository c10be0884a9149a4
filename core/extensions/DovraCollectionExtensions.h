#pragma once

// The maker's operations on sequences, lists and dictionaries. Every function is
// stateless and acts on the container passed first. The lazy ones (Map, Filter,
// WithIndex, Zip, GetEnumeratorUntilEnd) return views that keep only their
// arguments: nothing is read until a walk begins, and every walk (each begin())
// starts again from the source with its own position. Functions handed to them
// are called through a const reference, once per element and in order.

#include <cmath>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>
#include <ranges>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "platform/engine/Random.h"

namespace Orvek::Extensions {

// The library's own checks: the operation makes no sense for the container as it is.
class InvalidOperationError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// Indexable with a count that can be read again at every step.
template <class L>
concept List = requires(L& list, std::size_t index) {
    { std::size(list) } -> std::convertible_to<std::size_t>;
    list[index];
};

template <class L>
concept ResizableList = List<L> && requires(L& list) {
    typename L::value_type;
    list.back();
    list.pop_back();
    list.erase(list.begin());
};

template <class T>
concept SummableElement = std::same_as<T, float> || std::same_as<T, std::int32_t>;

// What WithIndex yields: the element and its position, counted from 0.
template <class T>
struct IndexedItem {
    T item;
    std::int32_t index;
};

namespace detail {

[[noreturn]] void ThrowIndexOutOfRange(std::ptrdiff_t index, std::ptrdiff_t count);
[[noreturn]] void ThrowListIsEmpty();
[[noreturn]] void ThrowListNotBigEnough();
[[noreturn]] void ThrowListsNotSameSize();
[[noreturn]] void ThrowIndexOverflow();
[[noreturn]] void ThrowSumOverflow();

template <List L>
std::ptrdiff_t Count(const L& list) {
    return static_cast<std::ptrdiff_t>(std::size(list));
}

// Every read of a list goes through here, so no position ever leaves the list,
// however the list changed since the walk last looked.
template <List L>
decltype(auto) At(L& list, std::ptrdiff_t index) {
    if (index < 0 || index >= Count(list))
        ThrowIndexOutOfRange(index, Count(list));
    return list[static_cast<std::size_t>(index)];
}

// Lambdas cannot be assigned, but views must be: rebuild the function instead.
template <class F>
class StoredFunction {
public:
    explicit StoredFunction(F function) : _function(std::move(function)) {}
    StoredFunction(const StoredFunction&) = default;
    StoredFunction(StoredFunction&&) = default;
    StoredFunction& operator=(const StoredFunction& other) {
        if (this != &other) {
            _function.reset();
            _function.emplace(*other._function);
        }
        return *this;
    }
    StoredFunction& operator=(StoredFunction&& other) noexcept(
        std::is_nothrow_move_constructible_v<F>) {
        if (this != &other) {
            _function.reset();
            _function.emplace(std::move(*other._function));
        }
        return *this;
    }

    const F& operator*() const { return *_function; }

private:
    std::optional<F> _function;
};

// The result of the current step, kept so that reading it twice calls nothing twice.
template <class T>
class Slot {
public:
    template <class U>
    void Set(U&& value) {
        _value.emplace(std::forward<U>(value));
    }
    const T& Get() const { return *_value; }

private:
    std::optional<T> _value;
};

template <class T>
class Slot<T&> {
public:
    void Set(T& value) { _pointer = &value; }
    T& Get() const { return *_pointer; }

private:
    T* _pointer = nullptr;
};

// One walk over a source range: the first Step stands on the first element,
// every later one moves on by one.
template <std::ranges::input_range Base>
class SourceCursor {
public:
    explicit SourceCursor(Base& source)
        : _position(std::ranges::begin(source)), _end(std::ranges::end(source)) {}

    bool Step() {
        if (_started) {
            ++_position;
        } else {
            _started = true;
        }
        return _position != _end;
    }
    decltype(auto) Read() const { return *_position; }

private:
    std::ranges::iterator_t<Base> _position;
    std::ranges::sentinel_t<Base> _end;
    bool _started = false;
};

// Turns a walk (Next() takes a step and says whether it found an element,
// Current() reads it) into an input iterator. Beginning the walk takes its first
// step; once a step found nothing, the walk is never stepped again.
template <class Walk>
class WalkIterator {
public:
    using iterator_concept = std::input_iterator_tag;
    using difference_type = std::ptrdiff_t;
    using value_type = std::remove_cvref_t<decltype(std::declval<const Walk&>().Current())>;

    explicit WalkIterator(Walk walk) : _walk(std::move(walk)), _ended(!_walk.Next()) {}

    decltype(auto) operator*() const { return _walk.Current(); }
    WalkIterator& operator++() {
        if (!_ended)
            _ended = !_walk.Next();
        return *this;
    }
    void operator++(int) { ++*this; }
    friend bool operator==(const WalkIterator& iterator, std::default_sentinel_t) {
        return iterator._ended;
    }

private:
    Walk _walk;
    bool _ended;
};

template <class Base, class Func>
class MapWalk {
public:
    MapWalk(Base& source, const Func& func) : _source(source), _func(&func) {}

    bool Next() {
        if (!_source.Step())
            return false;
        _value.Set(std::invoke(*_func, _source.Read()));
        return true;
    }
    decltype(auto) Current() const { return _value.Get(); }

private:
    using Result = std::invoke_result_t<const Func&, std::ranges::range_reference_t<Base>>;
    // A function returning an lvalue is read through; anything else is kept.
    using Kept =
        std::conditional_t<std::is_lvalue_reference_v<Result>, Result, std::remove_cvref_t<Result>>;

    SourceCursor<Base> _source;
    const Func* _func;
    Slot<Kept> _value;
};

template <class Base, class Func>
class FilterWalk {
public:
    FilterWalk(Base& source, const Func& func) : _source(source), _func(&func) {}

    bool Next() {
        while (_source.Step()) {
            if (std::invoke(*_func, _source.Read()))
                return true;
        }
        return false;
    }
    decltype(auto) Current() const { return _source.Read(); }

private:
    SourceCursor<Base> _source;
    const Func* _func;
};

struct NoFunction {};

template <class Base, class>
class WithIndexWalk {
public:
    WithIndexWalk(Base& source, const NoFunction&) : _source(source) {}

    bool Next() {
        if (!_source.Step())
            return false;
        if (_index == std::numeric_limits<std::int32_t>::max())
            ThrowIndexOverflow();
        ++_index;
        return true;
    }
    IndexedItem<std::ranges::range_reference_t<Base>> Current() const {
        return {_source.Read(), _index};
    }

private:
    SourceCursor<Base> _source;
    std::int32_t _index = -1;
};

// The lazy sequences over another sequence: a source, a function and the walk
// that combines them.
template <std::ranges::view Source, class Func, template <class, class> class Walk>
class SourceSequence : public std::ranges::view_base {
public:
    SourceSequence(Source source, Func func) : _source(std::move(source)), _func(std::move(func)) {}

    auto begin() { return WalkIterator<Walk<Source, Func>>({_source, *_func}); }
    auto begin() const requires std::ranges::input_range<const Source> {
        return WalkIterator<Walk<const Source, Func>>({_source, *_func});
    }
    std::default_sentinel_t end() const noexcept { return {}; }

private:
    Source _source;
    StoredFunction<Func> _func;
};

template <List L>
class UntilEndWalk {
public:
    UntilEndWalk(L& list, std::int32_t index)
        : _list(&list), _position(std::ptrdiff_t{index} - 1) {}

    // The count is read at every step, so elements added during the walk are reached.
    bool Next() {
        ++_position;
        if (_position >= Count(*_list))
            return false;
        if (_position < 0)
            ThrowIndexOutOfRange(_position, Count(*_list));
        return true;
    }
    decltype(auto) Current() const { return At(*_list, _position); }

private:
    L* _list;
    std::ptrdiff_t _position;
};

template <List First, List Second>
class ZipWalk {
public:
    ZipWalk(First& first, Second& second) : _first(&first), _second(&second) {}

    // The sizes are compared when the walk begins, not when Zip is called. The
    // count of the first list is read again at every step; a second list that
    // fell behind since then is caught by the index check.
    bool Next() {
        if (_position < 0 && Count(*_first) != Count(*_second))
            ThrowListsNotSameSize();
        ++_position;
        return _position < Count(*_first);
    }
    auto Current() const {
        using Pair = std::pair<decltype(At(*_first, 0)), decltype(At(*_second, 0))>;
        return Pair(At(*_first, _position), At(*_second, _position));
    }

private:
    First* _first;
    Second* _second;
    std::ptrdiff_t _position = -1;
};

template <List L>
class UntilEndSequence : public std::ranges::view_base {
public:
    UntilEndSequence(L& list, std::int32_t index) : _list(&list), _index(index) {}

    auto begin() const { return WalkIterator<UntilEndWalk<L>>({*_list, _index}); }
    std::default_sentinel_t end() const noexcept { return {}; }

private:
    L* _list;
    std::int32_t _index;
};

template <List First, List Second>
class ZipSequence : public std::ranges::view_base {
public:
    ZipSequence(First& first, Second& second) : _first(&first), _second(&second) {}

    auto begin() const { return WalkIterator<ZipWalk<First, Second>>({*_first, *_second}); }
    std::default_sentinel_t end() const noexcept { return {}; }

private:
    First* _first;
    Second* _second;
};

}  // namespace detail

template <class Source, class Func>
using MapSequence = detail::SourceSequence<Source, Func, detail::MapWalk>;
template <class Source, class Func>
using FilterSequence = detail::SourceSequence<Source, Func, detail::FilterWalk>;
template <class Source>
using WithIndexSequence = detail::SourceSequence<Source, detail::NoFunction, detail::WithIndexWalk>;

// ---- Predicates and searches: one walk, closed before they return or throw. ----

template <std::ranges::input_range Sequence, class Predicate>
requires std::predicate<const Predicate&, std::ranges::range_reference_t<Sequence>>
bool All(Sequence&& self, const Predicate& func) {
    for (auto&& element : self) {
        if (!std::invoke(func, std::forward<decltype(element)>(element)))
            return false;
    }
    return true;
}

template <std::ranges::input_range Sequence, class Predicate>
requires std::predicate<const Predicate&, std::ranges::range_reference_t<Sequence>>
bool Any(Sequence&& self, const Predicate& func) {
    for (auto&& element : self) {
        if (std::invoke(func, std::forward<decltype(element)>(element)))
            return true;
    }
    return false;
}

// The first element, or a value-initialised one (null, zero) when there is none.
template <std::ranges::input_range Sequence>
std::ranges::range_value_t<Sequence> FirstOrDefault(Sequence&& self) {
    auto position = std::ranges::begin(self);
    if (position == std::ranges::end(self))
        return {};
    return *position;
}

template <std::ranges::input_range Sequence, class Predicate>
requires std::predicate<const Predicate&, std::ranges::range_reference_t<Sequence>>
    std::ranges::range_value_t<Sequence> FirstOrDefault(Sequence&& self, const Predicate& func) {
    for (auto&& element : self) {
        if (std::invoke(func, element))
            return element;
    }
    return {};
}

// ---- Dictionaries and lists. ----

// The value under `key`, value-initialised and added first when there is none.
template <class Dictionary>
requires requires(Dictionary& dict, const typename Dictionary::key_type& key) {
    dict.try_emplace(key);
}
typename Dictionary::mapped_type& GetOrCreate(Dictionary& dict,
                                              const typename Dictionary::key_type& key) {
    return dict.try_emplace(key).first->second;
}

template <List L>
bool IsEmpty(const L& list) {
    return std::size(list) == 0;
}

// Removes and returns the last element; "The list is empty." leaves the list as it was.
template <ResizableList L>
typename L::value_type Pop(L& list) {
    if (IsEmpty(list))
        detail::ThrowListIsEmpty();
    typename L::value_type element(std::move_if_noexcept(list.back()));
    list.pop_back();
    return element;
}

// Removes and returns the element at `index`; later elements move down by one.
// Fails before touching the list: "The list is not big enough" at or past the
// end, an index out of range below 0.
template <ResizableList L>
typename L::value_type PopAt(L& list, std::int32_t index) {
    if (index >= detail::Count(list))
        detail::ThrowListNotBigEnough();
    typename L::value_type element(std::move_if_noexcept(detail::At(list, index)));
    list.erase(list.begin() + index);
    return element;
}

// In-place Fisher-Yates with a generator of its own, seeded anew for every call.
template <List L>
void Shuffle(L& list) {
    engine::RandomGenerator generator;
    for (std::ptrdiff_t n = detail::Count(list); n > 1;) {
        const std::ptrdiff_t k = generator.Next(static_cast<int>(n));
        --n;
        if (k != n) {
            std::ranges::swap(list[static_cast<std::size_t>(n)], list[static_cast<std::size_t>(k)]);
        }
    }
}

// ---- Lazy sequences. ----

template <std::ranges::viewable_range Sequence, class Func>
requires std::invocable < const std::decay_t<Func>
&, std::ranges::range_reference_t < std::views::all_t < Sequence >>>
       auto Map(Sequence&& self, Func&& func) {
    return MapSequence<std::views::all_t<Sequence>, std::decay_t<Func>>(
        std::views::all(std::forward<Sequence>(self)), std::forward<Func>(func));
}

template <std::ranges::viewable_range Sequence, class Predicate>
requires std::predicate < const std::decay_t<Predicate>
&, std::ranges::range_reference_t < std::views::all_t < Sequence >>>
       auto Filter(Sequence&& self, Predicate&& func) {
    return FilterSequence<std::views::all_t<Sequence>, std::decay_t<Predicate>>(
        std::views::all(std::forward<Sequence>(self)), std::forward<Predicate>(func));
}

template <std::ranges::viewable_range Sequence>
auto WithIndex(Sequence&& self) {
    return WithIndexSequence<std::views::all_t<Sequence>>(
        std::views::all(std::forward<Sequence>(self)), detail::NoFunction{});
}

// The lists are read in place at every step, so they must outlive the walks.
template <List First, List Second>
auto Zip(First& first, Second& second) {
    return detail::ZipSequence<First, Second>(first, second);
}
template <List First, List Second>
void Zip(const First&&, const Second&&) = delete;

template <List L>
auto GetEnumeratorUntilEnd(L& list, std::int32_t index) {
    return detail::UntilEndSequence<L>(list, index);
}
template <List L>
void GetEnumeratorUntilEnd(const L&&, std::int32_t) = delete;

// ---- Numbers. ----

// Adds in sequence order from 0; floats in single precision. An integer sum that
// leaves 32 bits is an error rather than a wrapped value.
template <std::ranges::input_range Sequence>
requires SummableElement<std::ranges::range_value_t<Sequence>> std::ranges::range_value_t<Sequence>
Sum(Sequence&& source) {
    using Element = std::ranges::range_value_t<Sequence>;
    Element sum = 0;
    for (Element element : source) {
        if constexpr (std::floating_point<Element>) {
            sum += element;
        } else if (__builtin_add_overflow(sum, element, &sum)) {
            detail::ThrowSumOverflow();
        }
    }
    return sum;
}

// True when |self - other| < tolerance, computed in single precision.
inline bool AlmostEquals(float self, float other, float tolerance) {
    return std::fabs(self - other) < tolerance;
}

}  // namespace Orvek::Extensions
