/*
 * Lays a curtain's counter chain along a parametric curve. Configure turns the height into a
 * length, an end point and a link count, GenerateChain creates the link objects, and UpdateChain
 * places them. Update repeats only the placing, so curve settings changed later move the links but
 * leave their number alone.
 */
#include "items/blockers/CurtainChainGenerator.h"

#include <cmath>
#include <numbers>

#include "core/constants/Constants.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/presentation/SpriteRenderer.h"

namespace glimvale {

void CurtainChainGenerator::RemapReferences(const engine::ObjectRemap& remap) {
    remap.Remap(counter);
    for (auto& link : chainLinks)
        remap.Remap(link);
}

void CurtainChainGenerator::Configure(float height) {
    transform().SetLocalPosition(
        engine::Vector3(0.0f, height / 2.0f - HalfHeightOfChainConnector, 0.0f));
    chainLength = _chainLength = _heightScale * height;
    // A quarter of a wave's length, which sets how far the curls swing out sideways.
    _waveHalfLength = _chainLength / static_cast<float>(curlAmount * CountOfSlopePerSineWave);
    _endPosition = _startPosition + engine::Vector3(0.0f, -_chainLength, 0.0f);
    _chainCount = static_cast<int>(std::floor(_chainLength * chainDensity - 1.0f));
    GenerateChain();
    UpdateChain();
}

void CurtainChainGenerator::GenerateChain() {
    // The list's last entry is the counter, which is not made here and must survive a rebuild, so
    // it is left out of the destruction.
    for (const auto& link : chainLinks)
        if (link && link != counter)
            engine::Destroy(link->gameObject());
    // Very low curtains give a negative count: height 0.2 gives floor(-0.16) = -1. The clamp then
    // leaves a single slot for the counter.
    chainLinks.assign(static_cast<size_t>(std::max(_chainCount, 0) + 1), {});
    for (int i = 0; i < _chainCount; ++i) {
        engine::GameObject& link = engine::GameObject::Create("Chain Link");
        link.transform().SetParent(&transform(), false);
        auto& renderer = link.AddComponent<engine::SpriteRenderer>();
        if (!chainSprites.empty())
            renderer.SetSprite(chainSprites[static_cast<size_t>(i) % chainSprites.size()]);
        renderer.SetSortingLayerName(Constants::ToString(Constants::SortingLayerName::Foreground));
        renderer.SetSortingOrder(SortingOrderStart + i % 2);
        chainLinks[static_cast<size_t>(i)] = &link.transform();
    }
    chainLinks.back() = counter;
}

void CurtainChainGenerator::UpdateChain() {
    // At least 1, to avoid dividing by zero. With 3 links they sit at t = 0, 1/3 and 2/3, and the
    // counter at 1.
    const float count = static_cast<float>(std::max(_chainCount, 1));
    for (size_t i = 0; i < chainLinks.size(); ++i) {
        engine::Transform* link = chainLinks[i].Get();
        if (!link)
            continue;
        const float t = std::min(static_cast<float>(i) / count, 1.0f);
        link->SetLocalPosition(GetPositionByParameter(t));
        link->SetLocalEulerAngles(engine::Vector3(0.0f, 0.0f, GetRotationByParameter(t)));
    }
}

// A curlParameter of 1 cancels the wave and the sag, leaving a straight line. At 0.6 the chain
// spans 0.6 of its length and the wave has a factor of 1 - 0.36 = 0.64.
engine::Vector3 CurtainChainGenerator::GetPositionByParameter(float t) const {
    constexpr float Pi = std::numbers::pi_v<float>;
    const float curls = static_cast<float>(curlAmount);
    return _startPosition + (_endPosition - _startPosition) * (curlParameter * t) +
           curlNormal * ((1.0f - curlParameter * curlParameter) * _waveHalfLength *
                         std::sin(2.0f * Pi * curls * t)) +
           _gravitationalVector * (std::sin(Pi * curls * t) * (1.0f - curlParameter) * mass);
}

// Takes the direction from a short step along the curve. Straight down is -90 degrees, so adding
// 90 leaves a hanging link unturned.
float CurtainChainGenerator::GetRotationByParameter(float t) const {
    const engine::Vector3 here = GetPositionByParameter(t);
    const engine::Vector3 next = GetPositionByParameter(t + 0.01f);
    return std::atan2(next.y - here.y, next.x - here.x) * 180.0f / std::numbers::pi_v<float> +
           90.0f;
}

}  // namespace glimvale
