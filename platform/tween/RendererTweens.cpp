/*
 * Builds the tweens of colour, alpha, fill amount and volume. Each property is a small struct
 * whose Get and Set translate between the component and a Value4; PropertyTween looks up the
 * accessor for that struct and passes it to LerpTween. The public functions only pick the struct
 * and pack the end value.
 */
#include "platform/tween/RendererTweens.h"

#include "platform/tween/TweenNode.h"

namespace tween {
namespace {

using detail::Value4;

template <class T>
struct ColorOf {
    static Value4 Get(T& target) { return detail::Pack(target.color()); }
    // This writes all four channels, so beside a fade of the same component the tween that writes
    // later decides the alpha.
    static void Set(T& target, const Value4& v) { target.SetColor(detail::ToColor(v)); }
};
template <class T>
struct AlphaOf {
    static Value4 Get(T& target) { return detail::Pack(target.color().a); }
    // The colour is read afresh at each write, which keeps whatever red, green and blue another
    // tween has just set.
    static void Set(T& target, const Value4& v) { target.SetColor(target.color().WithAlpha(v.x)); }
};
struct FillAmountOf {
    static Value4 Get(engine::Image& image) { return detail::Pack(image.fillAmount()); }
    // The value goes on as computed, so an ease such as OutBack hands over amounts beyond the end
    // value on its way.
    static void Set(engine::Image& image, const Value4& v) { image.SetFillAmount(v.x); }
};
struct VolumeOf {
    static Value4 Get(engine::AudioSource& source) { return detail::Pack(source.volume()); }
    static void Set(engine::AudioSource& source, const Value4& v) { source.SetVolume(v.x); }
};

// Property appears in no parameter, so callers have to name it.
template <class T, class Property>
Tween PropertyTween(T& target, const Value4& to, float duration) {
    return detail::LerpTween(target, detail::PropertyAccessor<T, Property>, to, duration);
}

}  // namespace

Tween Color(engine::SpriteRenderer& target, const engine::Color& to, float duration) {
    return PropertyTween<engine::SpriteRenderer, ColorOf<engine::SpriteRenderer>>(
        target, detail::Pack(to), duration);
}
Tween Fade(engine::SpriteRenderer& target, float alpha, float duration) {
    return PropertyTween<engine::SpriteRenderer, AlphaOf<engine::SpriteRenderer>>(
        target, detail::Pack(alpha), duration);
}
Tween Color(engine::Image& target, const engine::Color& to, float duration) {
    return PropertyTween<engine::Image, ColorOf<engine::Image>>(target, detail::Pack(to), duration);
}
Tween Fade(engine::Image& target, float alpha, float duration) {
    return PropertyTween<engine::Image, AlphaOf<engine::Image>>(target, detail::Pack(alpha),
                                                                duration);
}
Tween FillAmount(engine::Image& target, float to, float duration) {
    return PropertyTween<engine::Image, FillAmountOf>(target, detail::Pack(to), duration);
}
Tween Fade(engine::AudioSource& target, float volume, float duration) {
    return PropertyTween<engine::AudioSource, VolumeOf>(target, detail::Pack(volume), duration);
}

}  // namespace tween
