#pragma once

#include <span>
#include <string_view>

#include "platform/di/Fwd.h"

namespace glimvale {

// The application-wide bindings: which class serves which type, whether it is made when the
// container starts or when first needed, and which configuration assets are loaded by
// resource name. Services with a start-up step are made while the container starts, since
// it calls every start-up step then.
class GameMainInstaller {
public:
    enum class Creation { OnFirstUse, AtOnce };

    // One shared instance, found under its class and the interfaces it implements. `resolve`
    // asks the container for it by its class (made when not made yet), so the table can be
    // checked against what the container serves.
    struct ServiceBinding {
        std::string_view className;
        Creation creation;
        void (*bind)(di::Container& container, Creation creation);
        const void* (*resolve)(di::Container& container) = nullptr;
    };

    // One shared, read-only asset loaded from `resourceName` when first needed.
    struct AssetBinding {
        std::string_view className;
        std::string_view resourceName;
        void (*bind)(di::Container& container, std::string_view resourceName);
        const void* (*resolve)(di::Container& container, std::string_view resourceName) = nullptr;
    };

    // The services in binding order.
    static std::span<const ServiceBinding> ServiceBindings();
    // The configuration assets in binding order; bound after the services.
    static std::span<const AssetBinding> ConfigurationAssetBindings();

    // The embedded document store's file in the player's profile directory.
    static constexpr std::string_view DocumentStoreFileName = "documents.db";
    // The cache of the game's server, when the game plays on one.
    static constexpr std::string_view DocumentCacheFileName = "documents-cache.db";
    // The remote configuration's activated values there.
    static constexpr std::string_view RemoteConfigFileName = "RemoteConfig.json";
    // The signed-in session's file there, owner-only.
    static constexpr std::string_view SessionFileName = "CloudSession";
    // Analytics events there when the game plays without a server, one JSON line each.
    static constexpr std::string_view AnalyticsFileName = "analytics.jsonl";
    // The crash reports' folder there.
    static constexpr std::string_view CrashReportFolderName = "crash-reports";
    // What the desktop's test store sells, an asset.
    static constexpr std::string_view TestStoreCatalogueName = "Store/Test Store Catalogue";

    // The platform services first (HTTP, the cloud services, the document database), then
    // the services and the configuration assets. The cloud settings, when the container
    // serves them, say where the token endpoint is; without them the game plays signed out.
    static void InstallBindings(di::Container& container);
};

}  // namespace glimvale
