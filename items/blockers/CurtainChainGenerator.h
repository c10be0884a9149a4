#pragma once

#include <string>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/Object.h"

namespace glimvale {

// The chain a curtain's counter hangs on: links laid along a curve from the curtain's top
// edge down to the counter, a straight line with the default curl, a wave with a sag
// otherwise. Built for a curtain's height, then kept in place every frame.
class CurtainChainGenerator final : public engine::MonoBehaviour {
public:
    static constexpr float HalfHeightOfChainConnector = 0.075f;
    static constexpr int CountOfSlopePerSineWave = 4;
    static constexpr int SortingOrderStart = 5;
    static constexpr float CurlParameterForCounter = 1.0f;

    // --- Template values -------------------------------------------------------------------
    // Two or more link sprites, taken in turn.
    std::vector<std::string> chainSprites;
    int curlAmount = 1;
    float curlParameter = 1.0f;
    float mass = 0.5f;
    engine::Vector3 curlNormal = engine::Vector3(1.0f, 0.0f, 0.0f);
    float chainDensity = 7.0f;
    engine::Ref<engine::Transform> counter;

    // --- Computed --------------------------------------------------------------------------
    float chainLength = 0.0f;
    // The links, then the counter.
    std::vector<engine::Ref<engine::Transform>> chainLinks;

    void RemapReferences(const engine::ObjectRemap& remap) override;
    void Update() override { UpdateChain(); }

    // Builds the chain for a curtain `height` tiles high; a second call builds it afresh.
    void Configure(float height);
    void GenerateChain();
    void UpdateChain();

    // The curve, t from 0 (top) to 1 (the counter), in the generator's own space.
    engine::Vector3 GetPositionByParameter(float t) const;
    // The turn of a link at t, in degrees about the view axis.
    float GetRotationByParameter(float t) const;

    int ChainCount() const { return _chainCount; }

private:
    float _waveHalfLength = 0.0f;
    float _chainLength = 0.0f;
    int _chainCount = 0;
    engine::Vector3 _startPosition = engine::Vector3(0.0f, -0.1f, 0.0f);
    engine::Vector3 _endPosition;
    float _heightScale = 0.6f;
    engine::Vector3 _gravitationalVector = engine::Vector3(0.0f, -1.0f, 0.0f);
};

}  // namespace glimvale
