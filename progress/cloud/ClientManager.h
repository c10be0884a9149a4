#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/level/LevelDump.h"
#include "platform/services/docdb/Document.h"
#include "progress/cloud/IClientManager.h"

namespace docdb {
class DocumentDatabase;
}

namespace glimvale {

class IAuthenticationManager;

// A level asset that cannot be encoded or decoded; the message says which step failed.
class LevelAssetError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The cloud client, over the document database and the signed-in user of the sign-in
// service (IAuthenticationManager::db and auth, read at each call):
//
//     ClientManager client(authenticationManager, [] { return std::string(); });
//     auto top = co_await client.RetrieveTopPlayersAsync(10);
//     co_await client.RunInTransactionAsync([&](docdb::Transaction& t) -> async::Task<void> {
//         co_await client.SendSessionDataToFirestoreAsync(session, &t);
//     });
//
// Level assets, which developers upload from a board, are documents of "assets": the level
// record encoded (SerializeAndCompressLevelAsset) in "data", "assets" in "assetID", the
// board's last power-up use in "lastMove" (null when none), the device's local time of the
// upload in "time", and "deviceName", "description" and "levelName". An asset is bounded
// before it is decoded and checked by the level reader before it is used. The instance
// keeps no state of its own beyond its two sources.
class ClientManager final : public IClientManager {
public:
    static constexpr std::string_view PlaysCollection = "plays";
    static constexpr std::string_view DesktopPlaysCollection = "plays_from_desktop";
    static constexpr std::string_view SessionsCollection = "sessions";
    static constexpr std::string_view PurchasesCollection = "purchases";
    static constexpr std::string_view LeaderboardCollection = "leaderboard";
    static constexpr std::string_view AssetsCollection = "assets";
    // An asset's encoded text longer than this is refused before it is decoded.
    static constexpr std::size_t MaxEncodedAssetBytes = 1024 * 1024;
    // An asset whose level text is longer than this once decompressed is refused.
    static constexpr std::size_t MaxDecodedAssetBytes = 4 * 1024 * 1024;

    // The board's description of its last power-up use; empty when there was none.
    using LastMoveSource = std::function<std::string()>;

    explicit ClientManager(IAuthenticationManager& authenticationManager,
                           LastMoveSource lastMove = {});

    async::Task<std::vector<LeaderboardData>> RetrieveTopPlayersAsync(int limit) override;
    async::Task<void> RunInTransactionAsync(TransactionBody callback) override;
    async::Task<void> SendPlayDataToFirestoreAsync(LevelAttemptData levelAttempt,
                                                   docdb::Transaction* transaction) override;
    async::Task<void> SendSessionDataToFirestoreAsync(SessionData session,
                                                      docdb::Transaction* transaction) override;
    async::Task<void> SavePurchaseDetailsToFirestoreAsync(PurchaseDetails purchase,
                                                          docdb::Transaction* transaction) override;
    async::Task<std::optional<PurchaseDetails>> RetrievePurchaseDetailsFromFirestoreAsync(
        std::string transactionId, docdb::Transaction* transaction) override;
    void SendLevelEndAnalyticsEvents(const AnalyticsParameters& parameters) override;
    void UploadLevelAsset(const LevelFormat& levelAsset, std::string description,
                          std::string levelName) override;
    // The upload itself, for callers that wait for it; answers the new document.
    async::Task<docdb::DocumentReference> UploadLevelAssetAsync(LevelFormat levelAsset,
                                                                std::string description,
                                                                std::string levelName);

    // Every asset that decodes, keyed by its document identifier (server first). An asset
    // without "data", or whose data is refused, is left out with a warning naming its
    // document; the others still come.
    async::Task<std::map<std::string, LevelDump>> GetAssetList();
    // The level record of "assets"/<assetID>; LevelAssetError naming the document when it is
    // missing or does not decode.
    async::Task<LevelFormat> DownloadAsset(std::string assetID);

    // The level record's cloud text as UTF-8, gzip-compressed, in standard Base64 with
    // padding.
    static std::string SerializeAndCompressLevelAsset(const LevelFormat& levelAsset);
    // The inverse, bounded and checked: LevelAssetError for a text over MaxEncodedAssetBytes,
    // one that is not Base64 or not gzip, or a level text over MaxDecodedAssetBytes;
    // LevelFormatException (naming `levelName`) for a level the reader refuses.
    static LevelFormat DeserializeAndDecompressLevelAsset(std::string_view encoded,
                                                          std::string levelName = {});

private:
    docdb::DocumentDatabase& Database() const;
    std::string SignedInUserId() const;

    IAuthenticationManager& _authenticationManager;
    LastMoveSource _lastMove;
};

}  // namespace glimvale
