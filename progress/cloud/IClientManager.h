#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/level/LevelFormat.h"
#include "platform/async/Task.h"
#include "progress/records/CloudRecords.h"

namespace docdb {
class Transaction;
}

namespace glimvale {

// A body run inside a cloud transaction: it reads and writes through the transaction only,
// since the database may run it again when its reads conflict.
using TransactionBody = std::function<async::Task<void>(docdb::Transaction&)>;
// One analytics parameter: its name and its value as text.
using AnalyticsParameters = std::vector<std::pair<std::string, std::string>>;

// The gateway to the cloud document database for everything but the progress record. Every
// operation fails its task (docdb::DocumentDatabaseError for the database's failures) when
// the cloud services have not started; nothing here retries. Operations start on the main
// thread and resume there. A `transaction` parameter may be null: the write then commits on
// its own.
class IClientManager {
public:
    virtual ~IClientManager() = default;

    // The leaderboard entries with the highest PlayerLevel first, at most `limit`, from the
    // server when it can be reached. An entry that does not convert fails the whole list.
    virtual async::Task<std::vector<LeaderboardData>> RetrieveTopPlayersAsync(int limit) = 0;
    // Runs `callback` in a transaction and ends once the database committed its writes.
    virtual async::Task<void> RunInTransactionAsync(TransactionBody callback) = 0;
    // Adds the play record under a generated identifier, to "plays_from_desktop" on a
    // desktop device, else to "plays"; never within the transaction.
    virtual async::Task<void> SendPlayDataToFirestoreAsync(LevelAttemptData levelAttempt,
                                                           docdb::Transaction* transaction) = 0;
    // Replaces "sessions"/<signed-in user>; fails when nobody is signed in.
    virtual async::Task<void> SendSessionDataToFirestoreAsync(SessionData session,
                                                              docdb::Transaction* transaction) = 0;
    // Sets "purchases"/<TransactionId>.
    virtual async::Task<void> SavePurchaseDetailsToFirestoreAsync(
        PurchaseDetails purchase, docdb::Transaction* transaction) = 0;
    // The purchase stored under the transaction identifier; none when there is no document.
    virtual async::Task<std::optional<PurchaseDetails>> RetrievePurchaseDetailsFromFirestoreAsync(
        std::string transactionId, docdb::Transaction* transaction) = 0;
    // Kept for the level end's callers; sends nothing.
    virtual void SendLevelEndAnalyticsEvents(const AnalyticsParameters& parameters) = 0;
    // Starts the upload of a level asset and returns at once; a failure is only logged.
    virtual void UploadLevelAsset(const LevelFormat& levelAsset, std::string description,
                                  std::string levelName) = 0;
};

}  // namespace glimvale
