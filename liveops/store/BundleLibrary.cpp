/*
 * Turns the JSON asset of store bundles into records and looks them up by product. FromAsset
 * checks the outer shape, has BundleFromAsset read each row, and uses the library's own lookup to
 * refuse a second bundle for a product. Reading is strict: the first fault throws with the row and
 * field in its message, so a partly read library is never returned. Lookups walk the list and
 * return pointers into it, which hold only while that list is left unchanged.
 */
#include "liveops/store/BundleLibrary.h"

#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/engine/Format.h"
#include "platform/engine/JsonInput.h"
#include "presentation/pool/SpriteLibrary.h"
#include "progress/records/ProgressData.h"

namespace glimvale {

namespace {

using Constants::GameProductId;

// The bundle's counts and durations by their asset names.
struct AmountField {
    std::string_view name;
    int IAPProductBundle::*member;
};
// One row per whole-number field, so a single check and a single assignment serve them all. A new
// count or duration needs a row here, or its key is refused as unknown.
constexpr AmountField AmountFields[] = {
    {"goldAmount", &IAPProductBundle::goldAmount},
    {"rocketBoosterAmount", &IAPProductBundle::rocketBoosterAmount},
    {"bombBoosterAmount", &IAPProductBundle::bombBoosterAmount},
    {"spinnerBoosterAmount", &IAPProductBundle::spinnerBoosterAmount},
    {"hammerPowerUpAmount", &IAPProductBundle::hammerPowerUpAmount},
    {"wreckingBallPowerUpAmount", &IAPProductBundle::wreckingBallPowerUpAmount},
    {"magicBrushPowerUpAmount", &IAPProductBundle::magicBrushPowerUpAmount},
    {"infiniteRocketBoosterDurationInMinutes",
     &IAPProductBundle::infiniteRocketBoosterDurationInMinutes},
    {"infiniteBombBoosterDurationInMinutes",
     &IAPProductBundle::infiniteBombBoosterDurationInMinutes},
    {"infiniteSpinnerBoosterDurationInMinutes",
     &IAPProductBundle::infiniteSpinnerBoosterDurationInMinutes},
    {"infiniteLifeDurationInMinutes", &IAPProductBundle::infiniteLifeDurationInMinutes},
};

// Builds messages such as "iapProductBundles[2].goldAmount: not a whole number from 0 to
// 999999999". Being noreturn, it lets callers use the checked value on the next line without an
// else.
[[noreturn]] void Refuse(const std::string& where, std::string_view field, std::string_view what) {
    throw std::invalid_argument(engine::Format("{0}.{1}: {2}", where, field, what));
}

}  // namespace

IAPProductBundle BundleLibrary::BundleFromAsset(const nlohmann::json& row, const std::string& where) {
    if (!row.is_object())
        throw std::invalid_argument(where + " is not an object");
    IAPProductBundle bundle;
    // Kept apart from the value, because a row may name the product None for a free offer while a
    // row without the key is refused.
    bool named = false;
    for (const auto& [key, value] : row.items()) {
        if (key == "gameProductId") {
            // The type is tested first, since get on a value that is not a string would throw the
            // JSON library's own error, without the row and field.
            const auto product = value.is_string()
                                     ? Constants::TryParse<GameProductId>(value.get<std::string>())
                                     : std::nullopt;
            if (!product)
                Refuse(where, key, "not the name of a product");
            bundle.gameProductId = *product;
            named = true;
        } else if (key == "productNameLocalizationKey") {
            if (!value.is_string())
                Refuse(where, key, "not a text");
            bundle.productNameLocalizationKey = value.get<std::string>();
        } else if (key == "spriteTags") {
            if (!value.is_array())
                Refuse(where, key, "not a list");
            for (const nlohmann::json& tag : value) {
                // The tag must name a known SpriteTag but is stored as its text. The error uses
                // dump, which also works for a tag that is not a string.
                if (!tag.is_string() || !Constants::TryParse<SpriteTag>(tag.get<std::string>()))
                    Refuse(where, key,
                           engine::Format("{0} is not a sprite tag", engine::Excerpt(tag.dump())));
                bundle.spriteTags.push_back(tag.get<std::string>());
            }
        } else {
            const AmountField* field = nullptr;
            for (const AmountField& candidate : AmountFields)
                if (candidate.name == key)
                    field = &candidate;
            // Refusing unknown keys keeps a misspelt amount from silently leaving its field unset.
            if (!field)
                Refuse(where, engine::Excerpt(key), "not a field of a bundle");
            // The range is checked as long long before the value is narrowed, so 3000000000 is
            // refused instead of wrapping in an int. A number above the long long range turns
            // negative in the conversion and fails the first comparison. A value written as 5.0 is
            // a float to the JSON library and is refused too.
            if (!value.is_number_integer() || value.get<long long>() < 0 ||
                value.get<long long>() > ProgressData::MaxCounterValue)
                Refuse(where, key, "not a whole number from 0 to 999999999");
            bundle.*field->member = value.get<int>();
        }
    }
    if (!named)
        Refuse(where, "gameProductId", "missing");
    return bundle;
}

const IAPProductBundle* BundleLibrary::GetProductBundleFromProductId(
    GameProductId productId) const {
    // Several bundles may carry None, in which case the earliest in the asset is returned.
    for (const IAPProductBundle& bundle : iapProductBundles)
        if (bundle.gameProductId == productId)
            return &bundle;
    return nullptr;
}

const IAPProductBundle* BundleLibrary::GetProductBundleFromProductId(
    std::string_view productId) const {
    // Goes through the product table first, so null can mean an unknown store identifier or a
    // known product that has no bundle.
    const auto product = Constants::StoreProductId2GameProductId.TryGet(productId);
    return product ? GetProductBundleFromProductId(*product) : nullptr;
}

BundleLibrary BundleLibrary::FromAsset(const nlohmann::json& asset) {
    // The order of the tests matters: indexing a const object by a key it lacks is undefined, so
    // contains has to come before the last test. A size of exactly 1 rules out extra keys.
    if (!asset.is_object() || asset.size() != 1 || !asset.contains("iapProductBundles") ||
        !asset["iapProductBundles"].is_array())
        throw std::invalid_argument("the library is {\"iapProductBundles\": [bundles]}");
    BundleLibrary library;
    const nlohmann::json& rows = asset["iapProductBundles"];
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::string where = engine::Format("iapProductBundles[{0}]", i);
        IAPProductBundle bundle = BundleFromAsset(rows[i], where);
        // Runs before the bundle is added, or each one would find itself. If rows 0 and 3 both
        // name Gold1K, the error names row 3. None is exempt because free offers share it.
        if (bundle.gameProductId != GameProductId::None &&
            library.GetProductBundleFromProductId(bundle.gameProductId))
            Refuse(where, "gameProductId",
                   engine::Format("{0} has a bundle already",
                                  Constants::ToString(bundle.gameProductId)));
        library.iapProductBundles.push_back(std::move(bundle));
    }
    return library;
}

}  // namespace glimvale
