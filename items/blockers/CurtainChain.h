#pragma once

#include <string>

#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/Object.h"
#include "platform/presentation/Fwd.h"

namespace glimvale {

class CurtainBlocker;

// A straight chain for a curtain's counter, the plain kind beside the curved chain the
// curtains use: links hang one below the other from its own sprite, horizontal and vertical
// in turn, five for each tile of half the curtain's height beyond the first and four more,
// and the counter field hangs from the lowest.
class CurtainChain final : public engine::MonoBehaviour {
public:
    static constexpr float ChainYPositionOffset = 0.1667f;
    static constexpr float CounterFieldYPositionOffset = 0.609f;
    static constexpr int ChainPartStartCount = 4;
    static constexpr int ChainPartCountPerTile = 5;
    // The first link sits closer under the root than the rest do under each other.
    static constexpr float FirstChainPieceYPositionOffset = 0.044f;
    static constexpr int HorizontalChainPieceSortingOrder = 4;
    static constexpr int VerticalChainPieceSortingOrder = 5;
    static constexpr const char* ShakeTrigger = "shake";

    // --- Template values -------------------------------------------------------------------
    std::string horizontalChainSprite;
    std::string verticalChainSprite;
    engine::Ref<engine::SpriteRenderer> counterField;
    engine::Ref<engine::Animator> chainRigEffectorAnimator;

    void RemapReferences(const engine::ObjectRemap& remap) override;
    void Awake() override;

    // Hangs the links and the counter field for the curtain's height.
    void Configure(const CurtainBlocker& curtainBlocker);
    void Shake();

    // The lowest link, or the chain's own sprite before any hangs from it.
    engine::GameObject* BottomMostPiece() const { return _bottomMostSpriteRendererObject.Get(); }

private:
    engine::Ref<engine::SpriteRenderer> _rootSpriteRenderer;
    engine::Ref<engine::GameObject> _bottomMostSpriteRendererObject;
    bool _nextChainPieceIsHorizontal = true;
};

}  // namespace glimvale
