#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/constants/Constants.h"
#include "progress/records/IAPProductBundle.h"

namespace glimvale {

// What every store product contains (resource "Bundle Library"): one bundle per product that
// grants something, also the free offers (product None).
//
//     {"iapProductBundles": [{"gameProductId": "Gold1K", "goldAmount": 1000,
//                             "spriteTags": ["AwardGoldV1"], ...}, ...]}
//
// A bundle names its product by the name of its Constants::GameProductId; every other field
// is optional (0, empty) and every count and duration is 0 or more. A store product appears
// at most once. FromAsset throws std::invalid_argument naming the row and the field for an
// unknown field, product or sprite tag, a value of the wrong type or a negative amount.
struct BundleLibrary {
    static constexpr std::string_view ResourceName = "Bundle Library";

    std::vector<IAPProductBundle> iapProductBundles;

    // The first bundle of the product; null when there is none.
    const IAPProductBundle* GetProductBundleFromProductId(Constants::GameProductId productId) const;
    // The same for a store product identifier; null also for one the product table lacks.
    const IAPProductBundle* GetProductBundleFromProductId(std::string_view productId) const;

    static BundleLibrary FromAsset(const nlohmann::json& asset);
    // One bundle row as the library reads it; `where` names the row in the messages.
    static IAPProductBundle BundleFromAsset(const nlohmann::json& row, const std::string& where);
};

}  // namespace glimvale
