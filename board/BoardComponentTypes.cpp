#include "board/BoardComponentTypes.h"

#include <array>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "items/FlyEffect.h"
#include "items/Item.h"
#include "items/NestedItem.h"
#include "items/Piece.h"
#include "items/blockers/Blocker.h"
#include "items/blockers/BottomCollectibleComponent.h"
#include "items/blockers/ConnectedBlocker.h"
#include "items/blockers/ContainerBlocker.h"
#include "items/blockers/CurtainBlocker.h"
#include "items/blockers/CurtainChain.h"
#include "items/blockers/CurtainChainGenerator.h"
#include "platform/text/Text.h"
#include "items/blockers/ResinBlockerBubbleRandomizer.h"
#include "items/blockers/SpreadingBlocker.h"
#include "items/blockers/SpreadingShaderController.h"
#include "items/effects/ItemActions.h"
#include "items/effects/ItemEffects.h"
#include "level/input/Link.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/presentation/Animator.h"
#include "platform/presentation/Material.h"
#include "platform/presentation/ParticleSystem.h"
#include "platform/presentation/SpriteRenderer.h"
#include "platform/skeleton/BoneFollower.h"
#include "platform/skeleton/SkeletonComponent.h"
#include "platform/engine/Format.h"
#include "platform/skeleton/SkeletonData.h"
#include "platform/tween/AnimationCurve.h"
#include "presentation/effects/MaskParticleController.h"
#include "presentation/effects/ParticleShadow.h"
#include "presentation/effects/ParticleSystemGroup.h"
#include "presentation/skeleton/SkeletonAnimationController.h"
#include "presentation/skeleton/SkeletonAnimationGroup.h"
#include "presentation/pool/TemplateValues.h"
#include "tools/Tool.h"
#include "tools/BlastCollider.h"
#include "tools/ComboAnimation.h"
#include "tools/MagicBallBarBeam.h"
#include "tools/RocketPiece.h"
#include "tools/SelectionLight.h"
#include "tools/ToolKinds.h"

namespace engine {

template <>
struct TemplateValue<glimvale::NestedItem::AnimationSetRules> {
    using Rules = glimvale::NestedItem::AnimationSetRules;
    static Rules Read(const nlohmann::json& value) {
        constexpr std::array<std::pair<std::string_view, Rules>, 3> Names{{
            {"None", Rules::None},
            {"Remainder", Rules::Remainder},
            {"Bottom", Rules::Bottom},
        }};
        if (value.is_string())
            for (const auto& [name, rule] : Names)
                if (value.get<std::string>() == name)
                    return rule;
        throw std::invalid_argument("expected None, Remainder or Bottom");
    }
};

// A material by name; each field read makes its own, shared by the copies of the template.
template <>
struct TemplateValue<std::shared_ptr<Material>> {
    static std::shared_ptr<Material> Read(const nlohmann::json& value) {
        if (!value.is_string())
            throw std::invalid_argument("expected a material name");
        return std::make_shared<Material>(value.get<std::string>());
    }
};

// A key-framed curve: a list of keys {"time": t, "value": v}, each with the optional slopes
// "inTangent" and "outTangent" (0 unless given), no two at one time.
template <>
struct TemplateValue<tween::AnimationCurve> {
    static tween::AnimationCurve Read(const nlohmann::json& value) {
        if (!value.is_array() || value.empty())
            throw std::invalid_argument("expected a list of keys");
        tween::AnimationCurve curve;
        for (const nlohmann::json& key : value) {
            if (!key.is_object() || !key.contains("time") || !key.contains("value"))
                throw std::invalid_argument("a key needs a \"time\" and a \"value\"");
            tween::Keyframe frame;
            for (const auto& [name, number] : key.items()) {
                float* slot = name == "time"         ? &frame.time
                              : name == "value"      ? &frame.value
                              : name == "inTangent"  ? &frame.inTangent
                              : name == "outTangent" ? &frame.outTangent
                                                     : nullptr;
                if (!slot)
                    throw std::invalid_argument(Format("a key has no \"{0}\"", name));
                *slot = TemplateValue<float>::Read(number);
            }
            if (curve.AddKey(frame) < 0)
                throw std::invalid_argument(Format("two keys at time {0}", frame.time));
        }
        return curve;
    }
};

template <>
struct TemplateValue<glimvale::ParticularLink::LinkColorSprite> {
    static glimvale::ParticularLink::LinkColorSprite Read(const nlohmann::json& value) {
        if (!value.is_object() || !value.contains("color") || !value.contains("linkSprite") ||
            value.size() != 2)
            throw std::invalid_argument("expected {\"color\": ..., \"linkSprite\": ...}");
        return {TemplateValue<glimvale::Constants::ItemColor>::Read(value.at("color")),
                TemplateValue<std::string>::Read(value.at("linkSprite"))};
    }
};

// Skeleton data written into the template, in the skeleton asset's form, or the name of a
// skeleton asset that many templates share.
template <>
struct TemplateValue<std::shared_ptr<const skeleton::SkeletonData>> {
    static std::shared_ptr<const skeleton::SkeletonData> Read(const nlohmann::json& value) {
        if (value.is_string()) {
            try {
                return Resources::Load<skeleton::SkeletonData>(value.get<std::string>());
            } catch (const ResourceException& error) {
                throw std::invalid_argument(error.what());
            }
        }
        try {
            return std::make_shared<const skeleton::SkeletonData>(
                skeleton::SkeletonData::FromAsset(value));
        } catch (const skeleton::SkeletonDataError& error) {
            throw std::invalid_argument(error.what());
        }
    }
};

// An animation type by its name ("Tap", "HopOff").
template <>
struct TemplateValue<glimvale::ISkeletonAnimationController::AnimationType> {
    using Type = glimvale::ISkeletonAnimationController::AnimationType;
    static Type Read(const nlohmann::json& value) {
        constexpr std::array<std::string_view, glimvale::SkeletonTrackController::TypeCount> Names{
            "Creation", "Idle", "Fall", "Detonate", "HopOff", "Fly",
            "Destroy",  "Damage", "Tap", "FallStart", "Place", "EnterBoard"};
        if (value.is_string())
            for (std::size_t index = 0; index < Names.size(); ++index)
                if (value.get_ref<const std::string&>() == Names[index])
                    return static_cast<Type>(index);
        throw std::invalid_argument("expected an animation type such as \"Idle\" or \"Tap\"");
    }
};

// {"tag": "Tap", "animationVariants": ["touch1", "touch2"]}
template <>
struct TemplateValue<glimvale::SkeletonTrackController::AnimationReference> {
    static glimvale::SkeletonTrackController::AnimationReference Read(const nlohmann::json& value) {
        if (!value.is_object() || !value.contains("tag") || !value.contains("animationVariants") || value.size() != 2)
            throw std::invalid_argument("expected {\"tag\": ..., \"animationVariants\": [...]}");
        return {TemplateValue<std::vector<std::string>>::Read(value.at("animationVariants")),
                TemplateValue<glimvale::ISkeletonAnimationController::AnimationType>::Read(value.at("tag"))};
    }
};

}  // namespace engine

namespace glimvale {

namespace {

using engine::TemplateFields;

// Each class reads its own fields and then those of its base; a class without fields of its
// own reads its base's.
void ReadFields(engine::Component&, TemplateFields&) {}

void ReadFields(Item& item, TemplateFields& fields) {
    fields.Read("spriteList", item.spriteList);
    fields.Read("taskSprite", item.taskSprite);
    fields.Read("fallAnimator", item.fallAnimator);
    fields.Read("genericAnimator", item.genericAnimator);
    fields.Read("singleLinkDamage", item.singleLinkDamage);
    fields.Read("singleToolDamage", item.singleToolDamage);
    fields.Read("spriteRenderer", item.spriteRenderer);
    fields.Read("shadowSpriteRenderer", item.shadowSpriteRenderer);
    fields.Read("tutorialSprite", item.tutorialSprite);
    fields.Read("damageParticleSystemGroupList", item.damageParticleSystemGroupList);
    fields.Read("canFallDown", item.canFallDown);
    fields.Read("canFallDiagonal", item.canFallDiagonal);
    fields.Read("isLinkable", item.isLinkable);
    fields.Read("passThrough", item.passThrough);
    fields.Read("waitBeforeDestroyInSeconds", item.waitBeforeDestroyInSeconds);
    fields.Read("flyTrailParticles", item.flyTrailParticles);
    fields.Read("valuePoint", item.valuePoint);
    fields.Read("color", item.color);
    fields.Read("health", item.health);
    fields.Read("itemOrder", item.itemOrder);
    fields.Read("itemType", item.itemType);
    fields.Read("taskType", item.taskType);
}

void ReadFields(NestedItem& item, TemplateFields& fields) {
    ReadFields(static_cast<Item&>(item), fields);
    fields.Read("variousTouchAnim", item.variousTouchAnim);
    fields.Read("descendingSortingOrder", item.descendingSortingOrder);
    fields.Read("animationSetRule", item.animationSetRule);
    fields.Read("shadowAnimation", item.shadowAnimation);
}

void ReadFields(Blocker& blocker, TemplateFields& fields) {
    ReadFields(static_cast<Item&>(blocker), fields);
    fields.Read("blockerAnimator", blocker.blockerAnimator);
}

void ReadFields(BackgroundItem& item, TemplateFields& fields) {
    ReadFields(static_cast<Item&>(item), fields);
    fields.Read("backgroundItemController", item.backgroundItemController);
}

void ReadFields(ConnectedBlocker& blocker, TemplateFields& fields) {
    ReadFields(static_cast<Blocker&>(blocker), fields);
    fields.Read("leftConnectionSprite", blocker.leftConnectionSprite);
    fields.Read("rightConnectionSprite", blocker.rightConnectionSprite);
    fields.Read("upConnectionSprite", blocker.upConnectionSprite);
    fields.Read("downConnectionSprite", blocker.downConnectionSprite);
    fields.Read("diagonalConnectionSprite", blocker.diagonalConnectionSprite);
    fields.Read("upCornerConnectionSprite", blocker.upCornerConnectionSprite);
    fields.Read("downCornerConnectionSprite", blocker.downCornerConnectionSprite);
    fields.Read("fourConnectionSprite", blocker.fourConnectionSprite);
    fields.Read("connectionPrefab", blocker.connectionPrefab);
    fields.Read("activateFirstStage", blocker.activateFirstStage);
    fields.Read("firstStagePrefab", blocker.firstStagePrefab);
    fields.Read("sortingOrderStart", blocker.sortingOrderStart);
    fields.Read("leftOffset", blocker.leftOffset);
    fields.Read("rightOffset", blocker.rightOffset);
    fields.Read("upOffset", blocker.upOffset);
    fields.Read("downOffset", blocker.downOffset);
    fields.Read("cornerOffset", blocker.cornerOffset);
    fields.Read("straight1Material", blocker.straight1Material);
    fields.Read("straight2Material", blocker.straight2Material);
    fields.Read("cornerMaterial", blocker.cornerMaterial);
    fields.Read("fourMaterial", blocker.fourMaterial);
    fields.Read("diagonalMaterial", blocker.diagonalMaterial);
}

void ReadFields(ContainerBlocker& container, TemplateFields& fields) {
    ReadFields(static_cast<Blocker&>(container), fields);
    fields.Read("defaultItem", container.defaultItem);
    fields.Read("maxItemsVertical", container.maxItemsVertical);
    fields.Read("maxItemsHorizontal", container.maxItemsHorizontal);
    fields.Read("horizontalOffset", container.horizontalOffset);
    fields.Read("verticalOffset", container.verticalOffset);
    fields.Read("firstPos", container.firstPos);
    fields.Read("width", container.width);
    fields.Read("height", container.height);
}

void ReadFields(CurtainBlocker& curtain, TemplateFields& fields) {
    ReadFields(static_cast<ContainerBlocker&>(curtain), fields);
    fields.Read("countText", curtain.countText);
    fields.Read("leftEdge", curtain.leftEdge);
    fields.Read("rightEdge", curtain.rightEdge);
    fields.Read("topEdge", curtain.topEdge);
    fields.Read("bottomEdge", curtain.bottomEdge);
    fields.Read("topLeftCorner", curtain.topLeftCorner);
    fields.Read("bottomLeftCorner", curtain.bottomLeftCorner);
    fields.Read("topRightCorner", curtain.topRightCorner);
    fields.Read("bottomRightCorner", curtain.bottomRightCorner);
    fields.Read("fill", curtain.fill);
    fields.Read("curtainChainGenerator", curtain.curtainChainGenerator);
    fields.Read("curtainChainAnimator", curtain.curtainChainAnimator);
    fields.Read("particleParentTransform", curtain.particleParentTransform);
    fields.Read("curtainBreakingParticle", curtain.curtainBreakingParticle);
    fields.Read("chainBreakingParticle", curtain.chainBreakingParticle);
    fields.Read("counterParticle", curtain.counterParticle);
}

void ReadFields(CurtainChainGenerator& chain, TemplateFields& fields) {
    fields.Read("chainSprites", chain.chainSprites);
    fields.Read("curlAmount", chain.curlAmount);
    fields.Read("curlParameter", chain.curlParameter);
    fields.Read("mass", chain.mass);
    fields.Read("curlNormal", chain.curlNormal);
    fields.Read("chainDensity", chain.chainDensity);
    fields.Read("counter", chain.counter);
}

void ReadFields(CurtainChain& chain, TemplateFields& fields) {
    fields.Read("horizontalChainSprite", chain.horizontalChainSprite);
    fields.Read("verticalChainSprite", chain.verticalChainSprite);
    fields.Read("counterField", chain.counterField);
    fields.Read("chainRigEffectorAnimator", chain.chainRigEffectorAnimator);
}

void ReadFields(SpreadingBlocker& blocker, TemplateFields& fields) {
    ReadFields(static_cast<Item&>(blocker), fields);
    fields.Read("consumingPieceSpriteObject", blocker.consumingPieceSpriteObject);
}

void ReadFields(Resin& resin, TemplateFields& fields) {
    ReadFields(static_cast<SpreadingBlocker&>(resin), fields);
    fields.Read("spreadingDirection", resin.spreadingDirection);
    fields.Read("spreadingShaderController", resin.spreadingShaderController);
}

void ReadFields(SpreadingShaderController& controller, TemplateFields& fields) {
    fields.Read("spriteRenderer", controller.spriteRenderer);
    fields.Read("defaultSpriteMaterial", controller.defaultSpriteMaterial);
    fields.Read("animatedSpriteMaterial", controller.animatedSpriteMaterial);
    fields.Read("bubblesParent", controller.bubblesParent);
    fields.Read("consumingPieceSpriteObject", controller.consumingPieceSpriteObject);
    fields.Read("spawnParticleSystem", controller.spawnParticleSystem);
    fields.Read("growthParticles", controller.growthParticles);
}

void ReadFields(ResinBlockerBubbleRandomizer&, TemplateFields&) {}

void ReadFields(Tool& tool, TemplateFields& fields) {
    ReadFields(static_cast<Item&>(tool), fields);
    fields.Read("creationParticles", tool.creationParticles);
    fields.Read("idleParticleSystemGroup", tool.idleParticleSystemGroup);
    fields.Read("actionParticleSystemGroup", tool.actionParticleSystemGroup);
}

void ReadFields(Bomb& bomb, TemplateFields& fields) {
    ReadFields(static_cast<Tool&>(bomb), fields);
    fields.Read("blastParticles", bomb.blastParticles);
    fields.Read("fuseParticles", bomb.fuseParticles);
}

void ReadFields(Spinner& spinner, TemplateFields& fields) {
    ReadFields(static_cast<Tool&>(spinner), fields);
    fields.Read("activationParticles", spinner.activationParticles);
    fields.Read("waitBeforeActivationInSeconds", spinner.waitBeforeActivationInSeconds);
    fields.Read("waitBeforeDetonationInSeconds", spinner.waitBeforeDetonationInSeconds);
    fields.Read("sendEnergyTimeInSeconds", spinner.sendEnergyTimeInSeconds);
    fields.Read("waitBetweenEnergiesInSeconds", spinner.waitBetweenEnergiesInSeconds);
    fields.Read("detonationEffectController", spinner.detonationEffectController);
    fields.Read("detonationAnimationSpriteRenderer", spinner.detonationAnimationSpriteRenderer);
    fields.Read("blackOut", spinner.blackOut);
}

void ReadFields(SelectionLight& light, TemplateFields& fields) {
    fields.Read("bluePiece", light.bluePiece);
    fields.Read("greenPiece", light.greenPiece);
    fields.Read("orangePiece", light.orangePiece);
    fields.Read("purplePiece", light.purplePiece);
    fields.Read("redPiece", light.redPiece);
    fields.Read("yellowPiece", light.yellowPiece);
}

void ReadFields(ComboAnimation& animation, TemplateFields& fields) {
    fields.Read("creationParticles", animation.creationParticles);
    fields.Read("detonateParticles", animation.detonateParticles);
}

void ReadFields(FlyEffect& effect, TemplateFields& fields) {
    fields.Read("shadowTransform", effect.shadowTransform);
    fields.Read("shadowRenderer", effect.shadowRenderer);
    fields.Read("shadowStartPosition", effect.shadowStartPosition);
}

void ReadFields(HedgehogFlyEffect& effect, TemplateFields& fields) {
    ReadFields(static_cast<FlyEffect&>(effect), fields);
    fields.Read("firstPhaseYCurve", effect.firstPhaseYCurve);
    fields.Read("secondPhaseXCurve", effect.secondPhaseXCurve);
    fields.Read("secondPhaseYCurve", effect.secondPhaseYCurve);
    fields.Read("secondPhaseShadowCurve", effect.secondPhaseShadowCurve);
}

void ReadFields(MailFlyEffect& effect, TemplateFields& fields) {
    ReadFields(static_cast<FlyEffect&>(effect), fields);
    fields.Read("secondPhaseXCurve", effect.secondPhaseXCurve);
    fields.Read("secondPhaseYCurve", effect.secondPhaseYCurve);
    fields.Read("secondPhaseShadowCurve", effect.secondPhaseShadowCurve);
    // The glide varies the curve's middle key.
    if (effect.secondPhaseYCurve.length() < 2)
        fields.Fail("secondPhaseYCurve", "the mail's glide needs at least two keys");
}

void ReadFields(MagicBallBarBeam& beam, TemplateFields& fields) {
    fields.Read("flightDurationInSeconds", beam.flightDurationInSeconds);
}

void ReadFields(MaskParticleController& controller, TemplateFields& fields) {
    fields.Read("maskMaterial", controller.maskMaterial);
}

void ReadFields(ParticleSystemGroup& group, TemplateFields& fields) {
    fields.Read("animTime", group.animTime);
}

void ReadFields(ParticleShadow& shadow, TemplateFields& fields) {
    fields.Read("shadowSprite", shadow.shadowSprite);
    fields.Read("particleSystem", shadow.particleSystem);
}

void ReadFields(skeleton::SkeletonAnimation& look, TemplateFields& fields) {
    // The skin first: the data's arrival builds the skeleton in it.
    fields.Read("initialSkinName", look, &skeleton::SkeletonComponent::SetInitialSkinName);
    fields.Read("skeletonData", look, &skeleton::SkeletonComponent::SetSkeletonData);
    fields.Read("timeScale", look, &skeleton::SkeletonComponent::SetTimeScale);
    fields.Read("sortingLayerName", look, &skeleton::SkeletonComponent::SetSortingLayerName);
    fields.Read("sortingOrder", look, &skeleton::SkeletonComponent::SetSortingOrder);
}

void ReadFields(SkeletonAnimationController& controller, TemplateFields& fields) {
    fields.Read("animationReferences", controller.animationReferences);
}

void ReadFields(SkeletonAnimationGroup& group, TemplateFields& fields) {
    fields.Read("consequentAnimationCount", group.consequentAnimationCount);
    fields.Read("loopingAnimationCount", group.loopingAnimationCount);
}

void ReadFields(skeleton::BoneFollower& follower, TemplateFields& fields) {
    fields.Read("skeleton", follower.skeleton);
    fields.Read("boneName", follower.boneName);
}

void ReadFields(MagicBall& ball, TemplateFields& fields) {
    ReadFields(static_cast<Tool&>(ball), fields);
    fields.Read("activationParticles", ball.activationParticles);
    fields.Read("animationChild", ball.animationChild);
    fields.Read("xPositionOffsetAfterAnimation", ball.xPositionOffsetAfterAnimation);
    fields.Read("yPositionOffsetAfterAnimation", ball.yPositionOffsetAfterAnimation);
    fields.Read("tailBoneFollower", ball.tailBoneFollower);
    fields.Read("flippedTakeoffEndRotation", ball.flippedTakeoffEndRotation);
    fields.Read("flippedTakeoffRotationTime", ball.flippedTakeoffRotationTime);
}

void ReadFields(MagicBallJr& mini, TemplateFields& fields) {
    ReadFields(static_cast<Tool&>(mini), fields);
    fields.Read("speedCurve", mini.speedCurve);
    fields.Read("spriteDefault", mini.spriteDefault);
    fields.Read("spriteRocketCombo", mini.spriteRocketCombo);
    fields.Read("spriteBombCombo", mini.spriteBombCombo);
    fields.Read("spriteSpinnerCombo", mini.spriteSpinnerCombo);
    fields.Read("animator", mini.animator);
    fields.Read("blastParticles", mini.blastParticles);
    fields.Read("bombComboRadius", mini.bombComboRadius);
}

void ReadFields(BlastCollider& blast, TemplateFields& fields) {
    fields.Read("enlargeSpeed", blast.enlargeSpeed);
}

void ReadFields(RocketPiece& piece, TemplateFields& fields) {
    fields.Read("speed", piece.speed);
    fields.Read("animation", piece.animation);
}

void ReadFields(ParticularLink& link, TemplateFields& fields) {
    fields.Read("linkColorSprites", link.linkColorSprites);
    fields.Read("superEnergizeSprite", link.superEnergizeSprite);
}

void ReadFields(PlaceOnBreakAction& action, TemplateFields& fields) {
    fields.Read("placedItemType", action.placedItemType);
    fields.Read("count", action.count);
    fields.Read("placeOnTopHalf", action.placeOnTopHalf);
    fields.Read("incrementTask", action.incrementTask);
    fields.Read("multiplePrefabItem", action.multiplePrefabItem);
}

void ReadFields(SpreadOnBreakAction& action, TemplateFields& fields) {
    fields.Read("spreadingItemType", action.spreadingItemType);
    fields.Read("leftOffset", action.leftOffset);
    fields.Read("rightOffset", action.rightOffset);
    fields.Read("bottomOffset", action.bottomOffset);
    fields.Read("topOffset", action.topOffset);
}

void ReadFields(ShrinkAction& action, TemplateFields& fields) {
    fields.Read("activationParticles", action.activationParticles);
    fields.Read("lastHealthParticles", action.lastHealthParticles);
    fields.Read("directionX", action.directionX);
    fields.Read("directionY", action.directionY);
    fields.Read("shrinkStartSpriteRenderer", action.shrinkStartSpriteRenderer);
    fields.Read("shrinkMiddleSpriteRenderer", action.shrinkMiddleSpriteRenderer);
    fields.Read("shrinkEndSpriteRenderer", action.shrinkEndSpriteRenderer);
}

void ReadFields(TaskFlyAction& action, TemplateFields& fields) {
    fields.Read("taskType", action.taskType);
    fields.Read("waitBeforeCreationItemInSeconds", action.waitBeforeCreationItemInSeconds);
    fields.Read("destroyOnTaskComplete", action.destroyOnTaskComplete);
    fields.Read("offset", action.offset);
}

}  // namespace

// The classes item templates are made of.
#define GLIMVALE_BOARD_COMPONENTS(X)                                                        \
    X(Item) X(Piece) X(NestedItem) X(Blocker) X(BackgroundItem) X(ConnectedBlocker)         \
    X(ContainerBlocker) X(CurtainBlocker) X(CurtainChainGenerator) X(CurtainChain)          \
    X(SpreadingBlocker) X(Resin) X(SpreadingShaderController) X(ResinBlockerBubbleRandomizer) \
    X(Tool) X(Bomb) X(RocketHorizontal) X(RocketVertical) X(Spinner)                        \
    X(MegaSpinner) X(MagicBall) X(MagicBallJr)                                              \
    X(LinkEffect) X(DefaultLinkEffect) X(LinkNeighbourEffect) X(DefaultLinkNeighbourEffect) \
    X(ToolEffect) X(DefaultToolEffect) X(BelowLinkEffect) X(EncloseEffect)                  \
    X(SpecialBreakAction) X(PlaceOnBreakAction) X(SpreadOnBreakAction)                      \
    X(SpecialDamageAction) X(ShrinkAction) X(TaskFlyAction) X(BottomCollectibleComponent)   \
    X(Link) X(ParticularLink) X(BlastCollider) X(RocketPiece) X(SelectionLight)             \
    X(ComboAnimation) X(HedgehogFlyEffect) X(MailFlyEffect) X(ParticleShadow) X(MagicBallBarBeam) \
    X(MaskParticleController) X(ParticleSystemGroup)

#define GLIMVALE_REGISTER_BOARD_COMPONENT(Type) \
    engine::ComponentRegistry::Register<Type>(  \
        #Type, [](Type& component, TemplateFields& fields) { ReadFields(component, fields); });

void RegisterBoardComponentTypes() {
    GLIMVALE_BOARD_COMPONENTS(GLIMVALE_REGISTER_BOARD_COMPONENT)
    // The skeletons of the items and the combo animations, their controllers, and the
    // pictures that follow their bones.
    engine::ComponentRegistry::Register<skeleton::SkeletonAnimation>(
        "SkeletonAnimation",
        [](skeleton::SkeletonAnimation& look, TemplateFields& fields) { ReadFields(look, fields); });
    engine::ComponentRegistry::Register<skeleton::BoneFollower>(
        "BoneFollower",
        [](skeleton::BoneFollower& follower, TemplateFields& fields) { ReadFields(follower, fields); });
    GLIMVALE_REGISTER_BOARD_COMPONENT(SkeletonAnimationController)
    GLIMVALE_REGISTER_BOARD_COMPONENT(SkeletonAnimationGroup)
}

#undef GLIMVALE_REGISTER_BOARD_COMPONENT
#undef GLIMVALE_BOARD_COMPONENTS

}  // namespace glimvale
