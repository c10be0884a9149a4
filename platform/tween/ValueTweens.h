#pragma once

#include <cmath>
#include <functional>
#include <type_traits>
#include <utility>

#include "platform/engine/Math.h"
#include "platform/tween/Tween.h"
#include "platform/tween/Value4.h"

namespace tween {

namespace detail {

// How each animatable type travels as four floats.
template <class T>
struct ValueTraits;
template <>
struct ValueTraits<float> {
    static Value4 Pack(float v) { return detail::Pack(v); }
    static float Unpack(const Value4& v) { return v.x; }
};
// Whole numbers are animated as floats and rounded to the nearest on the way out.
template <>
struct ValueTraits<int> {
    static Value4 Pack(int v) { return detail::Pack(static_cast<float>(v)); }
    static int Unpack(const Value4& v) { return static_cast<int>(std::lround(v.x)); }
};
template <>
struct ValueTraits<engine::Vector2> {
    static Value4 Pack(engine::Vector2 v) { return detail::Pack(v); }
    static engine::Vector2 Unpack(const Value4& v) { return ToVector2(v); }
};
template <>
struct ValueTraits<engine::Vector3> {
    static Value4 Pack(const engine::Vector3& v) { return detail::Pack(v); }
    static engine::Vector3 Unpack(const Value4& v) { return ToVector3(v); }
};
template <>
struct ValueTraits<engine::Color> {
    static Value4 Pack(const engine::Color& v) { return detail::Pack(v); }
    static engine::Color Unpack(const Value4& v) { return ToColor(v); }
};

Tween StartValueTween(std::function<Value4()> getter, std::function<void(const Value4&)> setter,
                      const Value4& to, float duration);

template <class Getter>
using ValueOf = std::decay_t<std::invoke_result_t<Getter&>>;

}  // namespace detail

// A tween of any value through a getter and a setter: float, int, Vector2,
// Vector3 or Color, as the getter returns. It has no target unless given one
// with SetTarget; the functions must stay callable for the tween's life.
template <class Getter, class Setter>
Tween To(Getter getter, Setter setter, detail::ValueOf<Getter> to, float duration) {
    using Traits = detail::ValueTraits<detail::ValueOf<Getter>>;
    return detail::StartValueTween(
        [get = std::move(getter)]() mutable { return Traits::Pack(get()); },
        [set = std::move(setter)](const detail::Value4& value) mutable {
            set(Traits::Unpack(value));
        },
        Traits::Pack(to), duration);
}

}  // namespace tween
