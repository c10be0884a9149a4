/*
 * Starts tweens whose value is read and written through two functions instead of an object's
 * property.
 */
#include "platform/tween/ValueTweens.h"

#include "platform/tween/TweenNode.h"

namespace tween::detail {
namespace {

// The subject of a getter-and-setter tween is its own record.
struct Functions {
    static Value4 Get(Node& node) { return node.getter(); }
    static void Set(Node& node, const Value4& value) { node.setter(value); }
};

}  // namespace

Tween StartValueTween(std::function<Value4()> getter, std::function<void(const Value4&)> setter,
                      const Value4& to, float duration) {
    Node& node = NewTween(PropertyAccessor<Node, Functions>, nullptr, {}, Motion::Lerp, duration);
    node.subject = &node;
    // The functions and the end value are filled in after the node is made, and must be there
    // before its first update.
    node.getter = std::move(getter);
    node.setter = std::move(setter);
    node.shape.to = to;
    return Tween(HandleOf(node));
}

}  // namespace tween::detail
