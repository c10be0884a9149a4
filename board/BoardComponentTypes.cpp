/*
 * Describes to the component registry how the classes used in item templates are filled from JSON.
 * The TemplateValue specialisations each turn one JSON value into one C++ type and throw
 * std::invalid_argument when its form is wrong. The constexpr tables then pair field names with
 * members or setters, a derived class's table starting from its base's.
 * RegisterBoardComponentTypes() joins class, name and table; nothing registers itself at start-up,
 * so it has to be called. The readers must stand before the tables, because a specialisation has
 * to be declared before its first use.
 */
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
#include "items/blockers/ResinBlockerBubbleRandomizer.h"
#include "items/blockers/SpreadingBlocker.h"
#include "items/blockers/SpreadingShaderController.h"
#include "items/effects/ItemActions.h"
#include "items/effects/ItemEffects.h"
#include "level/input/Link.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Format.h"
#include "platform/presentation/Animator.h"
#include "platform/presentation/Material.h"
#include "platform/presentation/ParticleSystem.h"
#include "platform/presentation/SpriteRenderer.h"
#include "platform/skeleton/BoneFollower.h"
#include "platform/skeleton/SkeletonComponent.h"
#include "platform/skeleton/SkeletonData.h"
#include "platform/text/Text.h"
#include "platform/tween/AnimationCurve.h"
#include "presentation/effects/MaskParticleController.h"
#include "presentation/effects/ParticleShadow.h"
#include "presentation/effects/ParticleSystemGroup.h"
#include "presentation/pool/TemplateValues.h"
#include "presentation/skeleton/SkeletonAnimationController.h"
#include "presentation/skeleton/SkeletonAnimationGroup.h"
#include "tools/BlastCollider.h"
#include "tools/ComboAnimation.h"
#include "tools/MagicBallBarBeam.h"
#include "tools/RocketPiece.h"
#include "tools/SelectionLight.h"
#include "tools/Tool.h"
#include "tools/ToolKinds.h"

namespace engine {

// Reads the rule by its exact, case-sensitive name; a number is refused even if it equals an
// enumerator's value.
template <>
struct TemplateValue<glimvale::NestedItem::AnimationSetRules> {
    using Rules = glimvale::NestedItem::AnimationSetRules;
    static Rules Read(const nlohmann::json& value) {
        constexpr std::array<std::pair<std::string_view, Rules>, 3> Names{{
            {"None", Rules::None},
            {"Remainder", Rules::Remainder},
            {"Bottom", Rules::Bottom},
        }};
        // The type test comes first because get<std::string>() throws the JSON library's own
        // exception for other types. A value that is no string and a name that is not listed both
        // drop through to the one throw below.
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
    // Only the JSON type is checked here; the name goes to Material as written. Two fields that
    // give the same name still get two Material objects, so a change to one does not show in the
    // other.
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
        // An empty list is refused with the wrong types, so a curve read from a template has at
        // least one key.
        if (!value.is_array() || value.empty())
            throw std::invalid_argument("expected a list of keys");
        tween::AnimationCurve curve;
        for (const nlohmann::json& key : value) {
            // is_object() has to be asked first, as a key written as a plain number has no members
            // to look up. Time and value are required because their absence would otherwise pass
            // unnoticed as the frame's initial values.
            if (!key.is_object() || !key.contains("time") || !key.contains("value"))
                throw std::invalid_argument("a key needs a \"time\" and a \"value\"");
            tween::Keyframe frame;
            // Walks what the key really contains instead of asking for the four known names. A
            // misspelt slope is thereby reported: {"time": 0, "value": 1, "inTangnet": 2} fails
            // with the odd name in the message, where a lookup by known names would silently leave
            // the slope at 0.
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
            // AddKey answers with a negative number when the time is already taken. Keys at 0, 1
            // and 1 fail on the third with "two keys at time 1". The keys are added in the order
            // written, and this check does not ask for them to be sorted.
            if (curve.AddKey(frame) < 0)
                throw std::invalid_argument(Format("two keys at time {0}", frame.time));
        }
        return curve;
    }
};

// Pairs a link colour with the name of its sprite. The name stays a string, so no sprite is loaded
// while the template is read.
template <>
struct TemplateValue<glimvale::ParticularLink::LinkColorSprite> {
    static glimvale::ParticularLink::LinkColorSprite Read(const nlohmann::json& value) {
        // Both names present and a size of exactly 2 together rule out an extra or misspelt
        // member. The object test leads, since the later ones only make sense for an object.
        if (!value.is_object() || !value.contains("color") || !value.contains("linkSprite") ||
            value.size() != 2)
            throw std::invalid_argument("expected {\"color\": ..., \"linkSprite\": ...}");
        // Brace initialisation follows the member order of LinkColorSprite, so reordering that
        // struct means reordering this line. It also evaluates from left to right: with both
        // values wrong, the colour is the one reported.
        return {TemplateValue<glimvale::Constants::ItemColor>::Read(value.at("color")),
                TemplateValue<std::string>::Read(value.at("linkSprite"))};
    }
};

// Skeleton data written into the template, in the skeleton asset's form, or the name of a
// skeleton asset that many templates share.
template <>
struct TemplateValue<std::shared_ptr<const skeleton::SkeletonData>> {
    static std::shared_ptr<const skeleton::SkeletonData> Read(const nlohmann::json& value) {
        // A string is taken as an asset name and nothing else: this branch returns or throws, and
        // does not fall through to the inline form.
        if (value.is_string()) {
            try {
                return Resources::Load<skeleton::SkeletonData>(value.get<std::string>());
            } catch (const ResourceException& error) {
                // Turned into the exception type that the other readers throw, with the text kept,
                // so whoever reads a field has one type to handle.
                throw std::invalid_argument(error.what());
            }
        }
        try {
            // Inline data is built anew for each field read. Templates that need the same skeleton
            // share it only by naming an asset.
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
    // The position of a name in the list is the enumerator's value, so the list has to keep the
    // order of AnimationType: "Creation" is 0, "Tap" is 8 and "EnterBoard" is 11. Inserting an
    // enumerator in the middle without its name here would shift the meaning of all names after
    // it.
    static Type Read(const nlohmann::json& value) {
        // Sized by TypeCount, so a list longer than the enumeration does not compile.
        constexpr std::array<std::string_view, glimvale::SkeletonTrackController::TypeCount> Names{
            "Creation", "Idle", "Fall", "Detonate", "HopOff", "Fly",
            "Destroy",  "Damage", "Tap", "FallStart", "Place", "EnterBoard"};
        // get_ref compares against the stored string without copying it for each candidate, but
        // needs the string test before it.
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
    // Accepts exactly the two members shown above; the size test turns away a third one.
    static glimvale::SkeletonTrackController::AnimationReference Read(const nlohmann::json& value) {
        if (!value.is_object() || !value.contains("tag") || !value.contains("animationVariants") || value.size() != 2)
            throw std::invalid_argument("expected {\"tag\": ..., \"animationVariants\": [...]}");
        // The variants come first because the struct declares them first, although templates
        // usually name the tag first. JSON member order does not matter, as both are fetched by
        // name.
        return {TemplateValue<std::vector<std::string>>::Read(value.at("animationVariants")),
                TemplateValue<glimvale::ISkeletonAnimationController::AnimationType>::Read(value.at("tag"))};
    }
};

}  // namespace engine

namespace glimvale {

namespace {

using engine::FieldTable;
using engine::Member;
using engine::NoFields;
using engine::Setter;

// Each table lists a class's own fields after its base's table.
constexpr auto ItemFields = FieldTable(
    Member("spriteList", &Item::spriteList), Member("taskSprite", &Item::taskSprite),
    Member("fallAnimator", &Item::fallAnimator), Member("genericAnimator", &Item::genericAnimator),
    Member("singleLinkDamage", &Item::singleLinkDamage),
    Member("singleToolDamage", &Item::singleToolDamage),
    Member("spriteRenderer", &Item::spriteRenderer),
    Member("shadowSpriteRenderer", &Item::shadowSpriteRenderer),
    Member("tutorialSprite", &Item::tutorialSprite),
    Member("damageParticleSystemGroupList", &Item::damageParticleSystemGroupList),
    Member("canFallDown", &Item::canFallDown), Member("canFallDiagonal", &Item::canFallDiagonal),
    Member("isLinkable", &Item::isLinkable), Member("passThrough", &Item::passThrough),
    Member("waitBeforeDestroyInSeconds", &Item::waitBeforeDestroyInSeconds),
    Member("flyTrailParticles", &Item::flyTrailParticles), Member("valuePoint", &Item::valuePoint),
    Member("color", &Item::color), Member("health", &Item::health),
    Member("itemOrder", &Item::itemOrder), Member("itemType", &Item::itemType),
    Member("taskType", &Item::taskType));

// Passing ItemFields first copies the whole base table in at compile time, so it must be defined
// above. `animationSetRule` is read by the name reader for AnimationSetRules.
constexpr auto NestedItemFields =
    FieldTable(ItemFields, Member("variousTouchAnim", &NestedItem::variousTouchAnim),
               Member("descendingSortingOrder", &NestedItem::descendingSortingOrder),
               Member("animationSetRule", &NestedItem::animationSetRule),
               Member("shadowAnimation", &NestedItem::shadowAnimation));

// Also the base for the connected and container blockers, so a field added here reaches those
// tables as well, and the curtain's through the container's.
constexpr auto BlockerFields =
    FieldTable(ItemFields, Member("blockerAnimator", &Blocker::blockerAnimator));

// Starts from the item table, so a background item has no `blockerAnimator` to set.
constexpr auto BackgroundItemFields = FieldTable(
    ItemFields, Member("backgroundItemController", &BackgroundItem::backgroundItemController));

using CB = ConnectedBlocker;
// The five material fields go through the material reader, which makes a separate object for each
// of them even where the names agree. Names in quotes are what templates must use: renaming a
// member leaves templates valid as long as its string stays.
constexpr auto ConnectedBlockerFields = FieldTable(
    BlockerFields, Member("leftConnectionSprite", &CB::leftConnectionSprite),
    Member("rightConnectionSprite", &CB::rightConnectionSprite),
    Member("upConnectionSprite", &CB::upConnectionSprite),
    Member("downConnectionSprite", &CB::downConnectionSprite),
    Member("diagonalConnectionSprite", &CB::diagonalConnectionSprite),
    Member("upCornerConnectionSprite", &CB::upCornerConnectionSprite),
    Member("downCornerConnectionSprite", &CB::downCornerConnectionSprite),
    Member("fourConnectionSprite", &CB::fourConnectionSprite),
    Member("connectionPrefab", &CB::connectionPrefab),
    Member("activateFirstStage", &CB::activateFirstStage),
    Member("firstStagePrefab", &CB::firstStagePrefab),
    Member("sortingOrderStart", &CB::sortingOrderStart), Member("leftOffset", &CB::leftOffset),
    Member("rightOffset", &CB::rightOffset), Member("upOffset", &CB::upOffset),
    Member("downOffset", &CB::downOffset), Member("cornerOffset", &CB::cornerOffset),
    Member("straight1Material", &CB::straight1Material),
    Member("straight2Material", &CB::straight2Material),
    Member("cornerMaterial", &CB::cornerMaterial), Member("fourMaterial", &CB::fourMaterial),
    Member("diagonalMaterial", &CB::diagonalMaterial));

// Carries the layout values of a container on top of the blocker fields. CurtainBlockerFields
// extends it, so removing an entry takes it from curtains too.
constexpr auto ContainerBlockerFields = FieldTable(
    BlockerFields, Member("defaultItem", &ContainerBlocker::defaultItem),
    Member("maxItemsVertical", &ContainerBlocker::maxItemsVertical),
    Member("maxItemsHorizontal", &ContainerBlocker::maxItemsHorizontal),
    Member("horizontalOffset", &ContainerBlocker::horizontalOffset),
    Member("verticalOffset", &ContainerBlocker::verticalOffset),
    Member("firstPos", &ContainerBlocker::firstPos), Member("width", &ContainerBlocker::width),
    Member("height", &ContainerBlocker::height));

// The deepest chain of tables here: item, blocker, container, curtain. A curtain template can
// therefore set `health`, `blockerAnimator` and `maxItemsVertical` beside its own edges and
// corners.
constexpr auto CurtainBlockerFields = FieldTable(
    ContainerBlockerFields, Member("countText", &CurtainBlocker::countText),
    Member("leftEdge", &CurtainBlocker::leftEdge), Member("rightEdge", &CurtainBlocker::rightEdge),
    Member("topEdge", &CurtainBlocker::topEdge), Member("bottomEdge", &CurtainBlocker::bottomEdge),
    Member("topLeftCorner", &CurtainBlocker::topLeftCorner),
    Member("bottomLeftCorner", &CurtainBlocker::bottomLeftCorner),
    Member("topRightCorner", &CurtainBlocker::topRightCorner),
    Member("bottomRightCorner", &CurtainBlocker::bottomRightCorner),
    Member("fill", &CurtainBlocker::fill),
    Member("curtainChainGenerator", &CurtainBlocker::curtainChainGenerator),
    Member("curtainChainAnimator", &CurtainBlocker::curtainChainAnimator),
    Member("particleParentTransform", &CurtainBlocker::particleParentTransform),
    Member("curtainBreakingParticle", &CurtainBlocker::curtainBreakingParticle),
    Member("chainBreakingParticle", &CurtainBlocker::chainBreakingParticle),
    Member("counterParticle", &CurtainBlocker::counterParticle));

// Starts from no other table, because the generator is a component beside the curtain and not an
// item. The curtain refers to it through its own `curtainChainGenerator` field.
constexpr auto CurtainChainGeneratorFields =
    FieldTable(Member("chainSprites", &CurtainChainGenerator::chainSprites),
               Member("curlAmount", &CurtainChainGenerator::curlAmount),
               Member("curlParameter", &CurtainChainGenerator::curlParameter),
               Member("mass", &CurtainChainGenerator::mass),
               Member("curlNormal", &CurtainChainGenerator::curlNormal),
               Member("chainDensity", &CurtainChainGenerator::chainDensity),
               Member("counter", &CurtainChainGenerator::counter));

// Likewise free of the item fields; `counterField` belongs to the chain, while the curtain has a
// separate `countText`.
constexpr auto CurtainChainFields =
    FieldTable(Member("horizontalChainSprite", &CurtainChain::horizontalChainSprite),
               Member("verticalChainSprite", &CurtainChain::verticalChainSprite),
               Member("counterField", &CurtainChain::counterField),
               Member("chainRigEffectorAnimator", &CurtainChain::chainRigEffectorAnimator));

// A spreading blocker reads the item's fields, not the blocker's.
constexpr auto SpreadingBlockerFields =
    FieldTable(ItemFields,
               Member("consumingPieceSpriteObject", &SpreadingBlocker::consumingPieceSpriteObject));

// Reaches the item fields through the spreading blocker's table, so `blockerAnimator` is not
// available for resin either.
constexpr auto ResinFields =
    FieldTable(SpreadingBlockerFields, Member("spreadingDirection", &Resin::spreadingDirection),
               Member("spreadingShaderController", &Resin::spreadingShaderController));

using SSC = SpreadingShaderController;
// `spriteRenderer` and `consumingPieceSpriteObject` share their names with fields of the item and
// the spreading blocker but are members of this component. Setting them on the blocker does not
// set them here.
constexpr auto SpreadingShaderControllerFields =
    FieldTable(Member("spriteRenderer", &SSC::spriteRenderer),
               Member("defaultSpriteMaterial", &SSC::defaultSpriteMaterial),
               Member("animatedSpriteMaterial", &SSC::animatedSpriteMaterial),
               Member("bubblesParent", &SSC::bubblesParent),
               Member("consumingPieceSpriteObject", &SSC::consumingPieceSpriteObject),
               Member("spawnParticleSystem", &SSC::spawnParticleSystem),
               Member("growthParticles", &SSC::growthParticles));

// Registered for Tool itself and, unchanged, for both rocket kinds, which add no template fields
// of their own. The table is also the base for the bomb, spinner and magic ball tables.
constexpr auto ToolFields =
    FieldTable(ItemFields, Member("creationParticles", &Tool::creationParticles),
               Member("idleParticleSystemGroup", &Tool::idleParticleSystemGroup),
               Member("actionParticleSystemGroup", &Tool::actionParticleSystemGroup));

// Adds two particle fields to the three every tool has, so a bomb template can set five in all
// besides the item fields.
constexpr auto BombFields = FieldTable(ToolFields, Member("blastParticles", &Bomb::blastParticles),
                                       Member("fuseParticles", &Bomb::fuseParticles));

// Serves Spinner and MegaSpinner alike: pointers to members of a base also work on a derived
// class. A field added here becomes readable for both; one meant for the mega spinner alone would
// need a table of its own.
constexpr auto SpinnerFields = FieldTable(
    ToolFields, Member("activationParticles", &Spinner::activationParticles),
    Member("waitBeforeActivationInSeconds", &Spinner::waitBeforeActivationInSeconds),
    Member("waitBeforeDetonationInSeconds", &Spinner::waitBeforeDetonationInSeconds),
    Member("sendEnergyTimeInSeconds", &Spinner::sendEnergyTimeInSeconds),
    Member("waitBetweenEnergiesInSeconds", &Spinner::waitBetweenEnergiesInSeconds),
    Member("detonationEffectController", &Spinner::detonationEffectController),
    Member("detonationAnimationSpriteRenderer", &Spinner::detonationAnimationSpriteRenderer),
    Member("blackOut", &Spinner::blackOut));

// One field for each piece colour, listed by hand. A new colour needs both a member and an entry
// here before a template can set it.
constexpr auto SelectionLightFields =
    FieldTable(Member("bluePiece", &SelectionLight::bluePiece),
               Member("greenPiece", &SelectionLight::greenPiece),
               Member("orangePiece", &SelectionLight::orangePiece),
               Member("purplePiece", &SelectionLight::purplePiece),
               Member("redPiece", &SelectionLight::redPiece),
               Member("yellowPiece", &SelectionLight::yellowPiece));

// Holds only the particles. The skeleton of a combo animation is set through the separate
// SkeletonAnimation component registered below.
constexpr auto ComboAnimationFields =
    FieldTable(Member("creationParticles", &ComboAnimation::creationParticles),
               Member("detonateParticles", &ComboAnimation::detonateParticles));

// A base for the hedgehog and mail tables only; FlyEffect is not registered under its own name
// here.
constexpr auto FlyEffectFields =
    FieldTable(Member("shadowTransform", &FlyEffect::shadowTransform),
               Member("shadowRenderer", &FlyEffect::shadowRenderer),
               Member("shadowStartPosition", &FlyEffect::shadowStartPosition));

// The curves are read as key lists, so one given in a template cannot be empty. Unlike the mail's,
// they have no further check, and a single key is accepted.
constexpr auto HedgehogFlyEffectFields =
    FieldTable(FlyEffectFields, Member("firstPhaseYCurve", &HedgehogFlyEffect::firstPhaseYCurve),
               Member("secondPhaseXCurve", &HedgehogFlyEffect::secondPhaseXCurve),
               Member("secondPhaseYCurve", &HedgehogFlyEffect::secondPhaseYCurve),
               Member("secondPhaseShadowCurve", &HedgehogFlyEffect::secondPhaseShadowCurve));

// Has no first-phase curve, in contrast to the hedgehog. `secondPhaseYCurve` has an extra rule,
// checked just below.
constexpr auto MailFlyEffectFields =
    FieldTable(FlyEffectFields, Member("secondPhaseXCurve", &MailFlyEffect::secondPhaseXCurve),
               Member("secondPhaseYCurve", &MailFlyEffect::secondPhaseYCurve),
               Member("secondPhaseShadowCurve", &MailFlyEffect::secondPhaseShadowCurve));

// The glide varies the curve's middle key.
void CheckMailGlide(const MailFlyEffect& effect, engine::TemplateFields& fields) {
    // The curve reader already accepts a single key, which is valid for other curves, so the
    // stricter rule has to be applied for this one field. A length of 1 fails and 2 passes. Fail()
    // is given the field's name so that the message points to the right place in the template.
    if (effect.secondPhaseYCurve.length() < 2)
        fields.Fail("secondPhaseYCurve", "the mail's glide needs at least two keys");
}

// A single duration, in seconds as its name states, and no item fields.
constexpr auto MagicBallBarBeamFields =
    FieldTable(Member("flightDurationInSeconds", &MagicBallBarBeam::flightDurationInSeconds));

// The material comes from the reader above and is shared by the copies of the template, so
// changing it through one copy changes it for the others.
constexpr auto MaskParticleControllerFields =
    FieldTable(Member("maskMaterial", &MaskParticleController::maskMaterial));

// Sets only `animTime`; the group's other state is not open to templates.
constexpr auto ParticleSystemGroupFields =
    FieldTable(Member("animTime", &ParticleSystemGroup::animTime));

// Both entries are plain members, so their order in the table carries no meaning, unlike that of
// the skeleton table below.
constexpr auto ParticleShadowFields =
    FieldTable(Member("shadowSprite", &ParticleShadow::shadowSprite),
               Member("particleSystem", &ParticleShadow::particleSystem));

// The skin first: the data's arrival builds the skeleton in it.
using skeleton::SkeletonComponent;
// These entries call functions instead of writing members, so the component can react to each
// value. The order is therefore part of the behaviour: with the data placed before the skin, the
// skeleton would be built without knowing its initial skin. The setters belong to
// SkeletonComponent, though the table is registered for SkeletonAnimation.
constexpr auto SkeletonAnimationFields =
    FieldTable(Setter("initialSkinName", &SkeletonComponent::SetInitialSkinName),
               Setter("skeletonData", &SkeletonComponent::SetSkeletonData),
               Setter("timeScale", &SkeletonComponent::SetTimeScale),
               Setter("sortingLayerName", &SkeletonComponent::SetSortingLayerName),
               Setter("sortingOrder", &SkeletonComponent::SetSortingOrder));

// Each reference pairs an animation type with its variants and is read by the AnimationReference
// reader, so a misspelt tag is refused while the template is read.
constexpr auto SkeletonAnimationControllerFields =
    FieldTable(Member("animationReferences", &SkeletonAnimationController::animationReferences));

// Two counts written straight into the group. No check here ties them to each other or to the
// animations a skeleton really has.
constexpr auto SkeletonAnimationGroupFields = FieldTable(
    Member("consequentAnimationCount", &SkeletonAnimationGroup::consequentAnimationCount),
    Member("loopingAnimationCount", &SkeletonAnimationGroup::loopingAnimationCount));

// Plain members, so the bone name is stored as written and not compared with the skeleton's bones
// at this point.
constexpr auto BoneFollowerFields =
    FieldTable(Member("skeleton", &skeleton::BoneFollower::skeleton),
               Member("boneName", &skeleton::BoneFollower::boneName));

// `activationParticles` is also a field of Spinner, but the two are separate members; neither
// table extends the other, both start from the tool's.
constexpr auto MagicBallFields =
    FieldTable(ToolFields, Member("activationParticles", &MagicBall::activationParticles),
               Member("animationChild", &MagicBall::animationChild),
               Member("xPositionOffsetAfterAnimation", &MagicBall::xPositionOffsetAfterAnimation),
               Member("yPositionOffsetAfterAnimation", &MagicBall::yPositionOffsetAfterAnimation),
               Member("tailBoneFollower", &MagicBall::tailBoneFollower),
               Member("flippedTakeoffEndRotation", &MagicBall::flippedTakeoffEndRotation),
               Member("flippedTakeoffRotationTime", &MagicBall::flippedTakeoffRotationTime));

// Starts from the tool table and not from MagicBallFields, so the larger ball's offsets and
// rotation fields cannot be set here. `animator` comes in addition to the item's `fallAnimator`
// and `genericAnimator`. `speedCurve` follows the key list rules, including the ban on two keys at
// one time.
constexpr auto MagicBallJrFields =
    FieldTable(ToolFields, Member("speedCurve", &MagicBallJr::speedCurve),
               Member("spriteDefault", &MagicBallJr::spriteDefault),
               Member("spriteRocketCombo", &MagicBallJr::spriteRocketCombo),
               Member("spriteBombCombo", &MagicBallJr::spriteBombCombo),
               Member("spriteSpinnerCombo", &MagicBallJr::spriteSpinnerCombo),
               Member("animator", &MagicBallJr::animator),
               Member("blastParticles", &MagicBallJr::blastParticles),
               Member("bombComboRadius", &MagicBallJr::bombComboRadius));

// Without item or tool fields: the collider is a component of its own, and its speed is not taken
// from the tool.
constexpr auto BlastColliderFields =
    FieldTable(Member("enlargeSpeed", &BlastCollider::enlargeSpeed));

// Also separate from the rocket tools, which use ToolFields. `speed` is therefore set on the
// rocket's pieces and not on the rocket itself.
constexpr auto RocketPieceFields =
    FieldTable(Member("speed", &RocketPiece::speed), Member("animation", &RocketPiece::animation));

// The list entries go through the LinkColorSprite reader, one object for each colour. Nothing here
// checks that a colour appears only once.
constexpr auto ParticularLinkFields =
    FieldTable(Member("linkColorSprites", &ParticularLink::linkColorSprites),
               Member("superEnergizeSprite", &ParticularLink::superEnergizeSprite));

// SpecialBreakAction is registered with no fields, so there is no base table to start from.
constexpr auto PlaceOnBreakActionFields =
    FieldTable(Member("placedItemType", &PlaceOnBreakAction::placedItemType),
               Member("count", &PlaceOnBreakAction::count),
               Member("placeOnTopHalf", &PlaceOnBreakAction::placeOnTopHalf),
               Member("incrementTask", &PlaceOnBreakAction::incrementTask),
               Member("multiplePrefabItem", &PlaceOnBreakAction::multiplePrefabItem));

// The offsets carry names close to those of the connected blocker, but they are the action's own:
// here the vertical pair is `topOffset` and `bottomOffset`, there `upOffset` and `downOffset`.
constexpr auto SpreadOnBreakActionFields =
    FieldTable(Member("spreadingItemType", &SpreadOnBreakAction::spreadingItemType),
               Member("leftOffset", &SpreadOnBreakAction::leftOffset),
               Member("rightOffset", &SpreadOnBreakAction::rightOffset),
               Member("bottomOffset", &SpreadOnBreakAction::bottomOffset),
               Member("topOffset", &SpreadOnBreakAction::topOffset));

// The three renderers are separate fields for start, middle and end, so a template has to give
// each one by name; none is derived from another.
constexpr auto ShrinkActionFields =
    FieldTable(Member("activationParticles", &ShrinkAction::activationParticles),
               Member("lastHealthParticles", &ShrinkAction::lastHealthParticles),
               Member("directionX", &ShrinkAction::directionX),
               Member("directionY", &ShrinkAction::directionY),
               Member("shrinkStartSpriteRenderer", &ShrinkAction::shrinkStartSpriteRenderer),
               Member("shrinkMiddleSpriteRenderer", &ShrinkAction::shrinkMiddleSpriteRenderer),
               Member("shrinkEndSpriteRenderer", &ShrinkAction::shrinkEndSpriteRenderer));

// `taskType` is the action's own member beside the item's field of the same name. Setting one
// leaves the other as it was, so a template that needs both must give both.
constexpr auto TaskFlyActionFields = FieldTable(
    Member("taskType", &TaskFlyAction::taskType),
    Member("waitBeforeCreationItemInSeconds", &TaskFlyAction::waitBeforeCreationItemInSeconds),
    Member("destroyOnTaskComplete", &TaskFlyAction::destroyOnTaskComplete),
    Member("offset", &TaskFlyAction::offset));

}  // namespace

// The classes item templates are made of, each with the table of the fields it reads.
#define GLIMVALE_BOARD_COMPONENTS(X)                                                              \
    X(Item, ItemFields)                                                                           \
    X(Piece, ItemFields) X(NestedItem, NestedItemFields) X(Blocker, BlockerFields) X(             \
        BackgroundItem, BackgroundItemFields) X(ConnectedBlocker, ConnectedBlockerFields)         \
        X(ContainerBlocker, ContainerBlockerFields) X(CurtainBlocker, CurtainBlockerFields) X(    \
            CurtainChainGenerator, CurtainChainGeneratorFields)                                   \
            X(CurtainChain, CurtainChainFields) X(SpreadingBlocker, SpreadingBlockerFields) X(    \
                Resin, ResinFields) X(SpreadingShaderController, SpreadingShaderControllerFields) \
                X(ResinBlockerBubbleRandomizer, NoFields) X(Tool, ToolFields) X(Bomb, BombFields) \
                    X(RocketHorizontal, ToolFields) X(RocketVertical, ToolFields) X(              \
                        Spinner, SpinnerFields) X(MegaSpinner, SpinnerFields)                     \
                        X(MagicBall, MagicBallFields) X(MagicBallJr, MagicBallJrFields) X(        \
                            LinkEffect, NoFields) X(DefaultLinkEffect,                            \
                                                    NoFields) X(LinkNeighbourEffect, NoFields)    \
                            X(DefaultLinkNeighbourEffect, NoFields) X(ToolEffect, NoFields) X(    \
                                DefaultToolEffect, NoFields) X(BelowLinkEffect, NoFields)         \
                                X(EncloseEffect, NoFields) X(SpecialBreakAction, NoFields) X(     \
                                    PlaceOnBreakAction, PlaceOnBreakActionFields)                 \
                                    X(SpreadOnBreakAction, SpreadOnBreakActionFields) X(          \
                                        SpecialDamageAction, NoFields) X(ShrinkAction,            \
                                                                         ShrinkActionFields)      \
                                        X(TaskFlyAction, TaskFlyActionFields) X(                  \
                                            BottomCollectibleComponent,                           \
                                            NoFields) X(Link, NoFields) X(ParticularLink,         \
                                                                          ParticularLinkFields)   \
                                            X(BlastCollider, BlastColliderFields) X(              \
                                                RocketPiece, RocketPieceFields)                   \
                                                X(SelectionLight, SelectionLightFields) X(        \
                                                    ComboAnimation, ComboAnimationFields)         \
                                                    X(HedgehogFlyEffect, HedgehogFlyEffectFields) \
                                                        X(ParticleShadow, ParticleShadowFields)   \
                                                            X(MagicBallBarBeam,                   \
                                                              MagicBallBarBeamFields)             \
                                                                X(MaskParticleController,         \
                                                                  MaskParticleControllerFields)   \
                                                                    X(ParticleSystemGroup,        \
                                                                      ParticleSystemGroupFields)

// #Type makes the registered name equal to the class name as spelt in the list, so renaming a
// class also changes the name templates must use. The table is a template argument, which is why
// the tables are constexpr. The semicolon is part of the macro because the list above puts its
// entries side by side without separators.
#define GLIMVALE_REGISTER_BOARD_COMPONENT(Type, Fields) \
    engine::ComponentRegistry::Register<Type, Fields>(#Type);

// Registers the listed classes first and then those that do not fit the list. MailFlyEffect is
// written out because its check is a third template argument, for which the macro has no place.
// The skeleton classes are written out because #Type would put the namespace into their names,
// giving "skeleton::BoneFollower".
void RegisterBoardComponentTypes() {
    // Expands to one Register call for each entry, so a new class needs only a table and a line in
    // the list, unless it needs a check or lives in another namespace.
    GLIMVALE_BOARD_COMPONENTS(GLIMVALE_REGISTER_BOARD_COMPONENT)
    engine::ComponentRegistry::Register<MailFlyEffect, MailFlyEffectFields, &CheckMailGlide>(
        "MailFlyEffect");
    // The skeletons of the items and the combo animations, their controllers, and the
    // pictures that follow their bones.
    engine::ComponentRegistry::Register<skeleton::SkeletonAnimation, SkeletonAnimationFields>(
        "SkeletonAnimation");
    // Registered under the bare name, without the namespace, like SkeletonAnimation above.
    engine::ComponentRegistry::Register<skeleton::BoneFollower, BoneFollowerFields>("BoneFollower");
    // These two controllers belong to glimvale, so the macro yields the plain name. No semicolon
    // follows, as the macro brings its own.
    GLIMVALE_REGISTER_BOARD_COMPONENT(SkeletonAnimationController, SkeletonAnimationControllerFields)
    GLIMVALE_REGISTER_BOARD_COMPONENT(SkeletonAnimationGroup, SkeletonAnimationGroupFields)
}

#undef GLIMVALE_REGISTER_BOARD_COMPONENT
#undef GLIMVALE_BOARD_COMPONENTS

}  // namespace glimvale
