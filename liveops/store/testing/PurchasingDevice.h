#pragma once

#include <memory>
#include <string>

#include "core/level/LevelLibrary.h"
#include "liveops/store/BundleLibrary.h"
#include "liveops/store/IAPManager.h"
#include "platform/engine/Resources.h"
#include "platform/services/TestStore.h"
#include "progress/auth/testing/StubAuthenticationManager.h"
#include "progress/cloud/ClientManager.h"
#include "progress/records/LifeManager.h"
#include "progress/records/Progress.h"
#include "progress/records/ProgressUtilities.h"
#include "progress/records/TimeManager.h"

namespace glimvale::testing {

// 2023-11-14T22:13:20Z.
inline const Timestamp PurchaseStart(1'700'000'000, 0);

inline std::string StoreId(Constants::GameProductId product) {
    return std::string(Constants::GameProductId2StoreProductId.At(product));
}

// One device of a player that buys: its progress over `record` (or the local save), its own
// test store with the shipped catalogue and the store service with the shipped bundles,
// signed in as `userId` on `database`. The preferences are the process's: a test that plays
// two devices at once shares them, one that restarts a device reads what the last one saved.
struct PurchasingDevice {
    PurchasingDevice(docdb::DocumentDatabase& database, const std::string& userId,
                     ProgressData record)
        : progress(std::move(record)) {
        authentication.database = &database;
        authentication.user = std::make_shared<const CloudUser>(userId, "Ada");
        progress.SetCloudDependencies(authentication, [](std::string_view) {});
        levels.levelList.push_back(std::make_shared<const LevelFormat>());
    }

    std::shared_ptr<const BundleLibrary> bundles =
        engine::Resources::Load<BundleLibrary>(BundleLibrary::ResourceName);
    StubAuthenticationManager authentication;
    Timestamp now = PurchaseStart;
    TimeManager timeManager{[this] { return now; }};
    Progress progress;
    LevelLibrary levels;
    LifeManager lifeManager{timeManager, progress};
    ProgressUtilities utilities{progress, lifeManager, timeManager, levels};
    ClientManager client{authentication};
    services::TestStore store{
        *engine::Resources::Load<services::TestStoreCatalogue>("Store/Test Store Catalogue")};
    IAPManager iap{authentication, client, progress, utilities, *bundles, store};
};

}  // namespace glimvale::testing
