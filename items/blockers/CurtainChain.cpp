/*
 * Builds a straight chain by parenting links one under the other below the chain's own sprite,
 * then hangs the counter field from the last. Awake sets the root as the lowest piece, and
 * Configure moves that mark down as it adds links, so Awake must have run first. Configure adds to
 * what is already there, both in the root's position and in the links, so it suits one call per
 * chain.
 */
#include "items/blockers/CurtainChain.h"

#include <cstdlib>

#include "items/blockers/CurtainBlocker.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/presentation/Animator.h"
#include "platform/presentation/SpriteRenderer.h"

namespace glimvale {

void CurtainChain::RemapReferences(const engine::ObjectRemap& remap) {
    remap.Remap(counterField);
    remap.Remap(chainRigEffectorAnimator);
}

void CurtainChain::Awake() {
    _rootSpriteRenderer = GetComponent<engine::SpriteRenderer>();
    _bottomMostSpriteRendererObject =
        _rootSpriteRenderer ? &_rootSpriteRenderer->gameObject() : &gameObject();
}

void CurtainChain::Configure(const CurtainBlocker& curtainBlocker) {
    // The absolute value makes a negative height count as its size.
    const float halfHeight = static_cast<float>(std::abs(curtainBlocker.height)) / 2.0f;
    if (engine::SpriteRenderer* root = _rootSpriteRenderer.Get())
        root->transform().SetLocalPosition(root->transform().localPosition() +
                                           engine::Vector3(0.0f, halfHeight - 0.5f, 0.0f));
    const float pieces = (halfHeight - 1.0f) * static_cast<float>(ChainPartCountPerTile) +
                         static_cast<float>(ChainPartStartCount);
    // Comparing with the unrounded number rounds it up: 1.5 lets i = 1 and i = 2 through. A value
    // of zero or less adds no link, as with height 0, which gives -1.
    for (int i = 1; static_cast<float>(i - 1) < pieces; ++i) {
        engine::GameObject* above = _bottomMostSpriteRendererObject.Get();
        if (!above)
            return;
        engine::GameObject& piece = engine::GameObject::Create("Chain Piece", gameObject().scene());
        auto& renderer = piece.AddComponent<engine::SpriteRenderer>();
        renderer.SetSprite(_nextChainPieceIsHorizontal ? horizontalChainSprite : verticalChainSprite);
        renderer.SetSortingLayerName("Foreground");
        renderer.SetSortingOrder(_nextChainPieceIsHorizontal ? HorizontalChainPieceSortingOrder
                                                             : VerticalChainPieceSortingOrder);
        _nextChainPieceIsHorizontal = !_nextChainPieceIsHorizontal;
        // The parent is set before the position, since the offset is measured from the link above.
        piece.transform().SetParent(&above->transform(), false);
        piece.transform().SetLocalPosition(engine::Vector3(
            0.0f, i == 1 ? -FirstChainPieceYPositionOffset : -ChainYPositionOffset, 0.0f));
        _bottomMostSpriteRendererObject = &piece;
    }
    // If no link was made, the field hangs straight from the root.
    if (engine::SpriteRenderer* field = counterField.Get()) {
        if (engine::GameObject* lowest = _bottomMostSpriteRendererObject.Get()) {
            field->transform().SetParent(&lowest->transform(), false);
            field->transform().SetLocalPosition(
                engine::Vector3(0.0f, -CounterFieldYPositionOffset, 0.0f));
        }
    }
}

void CurtainChain::Shake() {
    if (engine::Animator* animator = chainRigEffectorAnimator.Get())
        animator->SetTrigger(ShakeTrigger);
}

}  // namespace glimvale
