#include "platform/tween/BatchedColorFades.h"

#include <algorithm>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/tween/TweenNode.h"

namespace tween {

using detail::Value4;

BatchedColorFades& BatchedColorFades::Of(const engine::Component& component) {
    return component.gameObject().scene().services().Own<BatchedColorFades>();
}

BatchedColorFades::~BatchedColorFades() {
    // A kill recycles its group, which changes the list.
    while (!_active.empty())
        _groups[_active.back()]->driver.Kill();
}

BatchedColorFades::Handle BatchedColorFades::Start(engine::SpriteRenderer& sprite,
                                                   const engine::Color& to, float duration) {
    const std::uint32_t index = OpenGroup(to, duration);
    Group& group = *_groups[index];
    group.members.push_back({engine::Ref<engine::SpriteRenderer>(&sprite), {}});
    _largestGroup = std::max(_largestGroup, group.members.size());
    return {index, static_cast<std::uint32_t>(group.members.size() - 1), group.generation};
}

std::uint32_t BatchedColorFades::OpenGroup(const engine::Color& to, float duration) {
    const int frame = engine::Time::frameCount();
    // Fades started in this frame have not played yet: one more joins them unnoticed.
    if (!_active.empty()) {
        const Group& last = *_groups[_active.back()];
        // Exactly the same colour: the approximate equality of colours would move the target.
        const bool sameColor =
            last.to.r == to.r && last.to.g == to.g && last.to.b == to.b && last.to.a == to.a;
        if (last.frame == frame && sameColor && last.duration == duration)
            return _active.back();
    }
    std::uint32_t index = 0;
    if (_free.empty()) {
        index = static_cast<std::uint32_t>(_groups.size());
        _groups.push_back(std::make_unique<Group>());
        _groups.back()->members.reserve(_largestGroup);
    } else {
        index = _free.back();
        _free.pop_back();
    }
    Group& group = *_groups[index];
    group.generation = _nextGeneration++;
    group.frame = frame;
    group.duration = duration;
    group.to = to;
    group.members.clear();
    _active.push_back(index);

    // The shared tween moves a progress from 0 to 1 with the default ease; each sprite's
    // colour is its origin plus the change times that progress, the sum a colour tween of its
    // own would compute. The origins are taken when the tween first plays.
    static constexpr detail::Accessor Progress{
        [](void* subject) {
            TakeOrigins(*static_cast<Group*>(subject));
            return detail::Pack(0.0f);
        },
        [](void* subject, const Value4& value) { Write(*static_cast<Group*>(subject), value.x); }};
    detail::Node& node = detail::NewTween(Progress, &group, engine::Ref<engine::Object>(),
                                          detail::Motion::Lerp, duration);
    node.shape.to = detail::Pack(1.0f);
    group.driver = Tween(detail::HandleOf(node));
    group.driver.OnKill([this, index] { Recycle(index); });
    return index;
}

void BatchedColorFades::TakeOrigins(Group& group) {
    for (Member& member : group.members)
        if (const engine::SpriteRenderer* sprite = member.sprite.Get())
            member.origin = sprite->color();
}

void BatchedColorFades::Write(Group& group, float eased) {
    const Value4 to = detail::Pack(group.to);
    for (const Member& member : group.members) {
        engine::SpriteRenderer* sprite = member.sprite.Get();
        if (!sprite)
            continue;
        // The ends are exact, as a tween's are.
        if (eased == 0.0f) {
            sprite->SetColor(member.origin);
        } else if (eased == 1.0f) {
            sprite->SetColor(group.to);
        } else {
            const Value4 from = detail::Pack(member.origin);
            sprite->SetColor(detail::ToColor(from + (to - from) * eased));
        }
    }
}

void BatchedColorFades::Recycle(std::uint32_t index) {
    Group& group = *_groups[index];
    group.generation = 0;
    group.driver = {};
    // Members keep their room for the next fades, made as large as the largest batch yet: any
    // group may serve the next, and the first batches of a board are its largest (every piece).
    group.members.clear();
    group.members.reserve(_largestGroup);
    std::erase(_active, index);
    _free.push_back(index);
}

BatchedColorFades::Group* BatchedColorFades::Running(const Handle& handle) const {
    if (handle.generation == 0 || handle.group >= _groups.size())
        return nullptr;
    Group& group = *_groups[handle.group];
    return group.generation == handle.generation && handle.member < group.members.size()
               ? &group
               : nullptr;
}

void BatchedColorFades::Stop(Handle& handle) {
    if (Group* group = Running(handle))
        group->members[handle.member].sprite.Reset();
    handle = {};
}

void BatchedColorFades::StopAll(const engine::SpriteRenderer& sprite) {
    for (const std::uint32_t index : _active)
        for (Member& member : _groups[index]->members)
            if (member.sprite.Get() == &sprite)
                member.sprite.Reset();
}

bool BatchedColorFades::IsRunning(const Handle& handle) const {
    const Group* group = Running(handle);
    return group && group->members[handle.member].sprite;
}

}  // namespace tween
