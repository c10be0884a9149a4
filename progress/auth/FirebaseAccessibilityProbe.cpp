#include "progress/auth/FirebaseAccessibilityProbe.h"

#include "platform/engine/Application.h"
#include "platform/services/docdb/DocumentDatabase.h"
#include "progress/auth/AccessCheckMetadata.h"

namespace glimvale {

async::Task<bool> ProbeFirebaseAccessibilityAsync(docdb::DocumentDatabase* database) {
    if (engine::Application::internetReachability() == engine::NetworkReachability::NotReachable ||
        database == nullptr)
        co_return false;
    try {
        const docdb::DocumentSnapshot probe =
            co_await database->GetAsync(AccessCheckMetadata::Reference());
        co_return probe.Exists() && !probe.IsFromCache();
    } catch (const docdb::DocumentDatabaseError&) {
        co_return false;
    }
}

}  // namespace glimvale
