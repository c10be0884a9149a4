/*
 * Moves play records, sessions, purchases, leaderboard entries and level assets between the game's
 * records and a document database. An operation that needs the database asks Database() for it at
 * the time of the call, then builds a query or a document reference and awaits the result, so a
 * failure surfaces through the returned task. Level assets take a longer path: on upload the
 * level's JSON is gzipped and Base64-encoded into a text field, and ReadAssetDocument runs those
 * steps backwards under size bounds for both the listing and the single download. Session and
 * purchase writes share SetDocument, which joins the caller's transaction or commits alone.
 */
#include "progress/cloud/ClientManager.h"

#include <zlib.h>

#include <array>
#include <exception>
#include <utility>

#include "platform/async/Combinators.h"
#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Format.h"
#include "platform/services/docdb/DocumentDatabase.h"
#include "progress/auth/IAuthenticationManager.h"
#include "progress/records/RecordJson.h"

namespace glimvale {

using docdb::DocumentDatabaseError;
using docdb::ErrorCode;
using engine::Format;

// --- Level asset encoding -------------------------------------------------------------------

namespace {

// A character's position is its six-bit value. The encoder indexes this table and the decoder
// builds its reverse map from it, so a change in the order would make assets already stored
// unreadable.
constexpr char Base64Alphabet[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Packs three bytes into a 24-bit group and cuts it into four six-bit indexes from the top. "ABC"
// is 0x414243, which splits into 16, 20, 9 and 3 and gives "QUJD".
std::string Base64Encode(std::string_view bytes) {
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t index = 0;
    for (; index + 3 <= bytes.size(); index += 3) {
        // The cast through uint8_t comes first because char may be signed: a byte such as 0x8B
        // would otherwise widen with its upper bits set and spoil the rest of the group.
        const auto group = std::uint32_t(std::uint8_t(bytes[index])) << 16 |
                           std::uint32_t(std::uint8_t(bytes[index + 1])) << 8 |
                           std::uint32_t(std::uint8_t(bytes[index + 2]));
        for (int shift = 18; shift >= 0; shift -= 6)
            text += Base64Alphabet[(group >> shift) & 0x3F];
    }
    const std::size_t left = bytes.size() - index;
    if (left > 0) {
        // One or two leftover bytes sit at the top of a group whose missing bytes are zero. "A"
        // becomes 0x410000, whose first two indexes are 16 and 16, so the result is "QQ=="; two
        // leftover bytes yield three characters and one '='.
        std::uint32_t group = std::uint32_t(std::uint8_t(bytes[index])) << 16;
        if (left == 2)
            group |= std::uint32_t(std::uint8_t(bytes[index + 1])) << 8;
        text += Base64Alphabet[(group >> 18) & 0x3F];
        text += Base64Alphabet[(group >> 12) & 0x3F];
        text += left == 2 ? Base64Alphabet[(group >> 6) & 0x3F] : '=';
        text += '=';
    }
    return text;
}

// Standard alphabet, padded to whole groups of four; anything else is refused.
std::string Base64Decode(std::string_view text) {
    // Built once, on the first call. Characters outside the alphabet keep -1, and that includes
    // '=', so padding is refused wherever the padding count below does not cover it.
    static const std::array<int, 256> values = [] {
        std::array<int, 256> table{};
        table.fill(-1);
        // Stops at 64 because the array has a 65th element, the terminating null, which must stay
        // outside the alphabet.
        for (int value = 0; value < 64; ++value)
            table[std::uint8_t(Base64Alphabet[value])] = value;
        return table;
    }();
    // Every later read of four characters relies on this check. An empty text passes it and
    // decodes to no bytes.
    if (text.size() % 4 != 0)
        throw LevelAssetError("The level asset is not Base64: its length is not a multiple of 4");
    std::string bytes;
    bytes.reserve(text.size() / 4 * 3);
    for (std::size_t index = 0; index < text.size(); index += 4) {
        const bool last = index + 4 == text.size();
        // Padding counts in the last group alone: "QQ==" gives 2 and "QUI=" gives 1. "QQ=A" also
        // gives 1, so its last position is skipped, but the '=' before it is looked up, finds -1
        // and is refused.
        const int padding = last ? (text[index + 3] == '=') + (text[index + 2] == '=') : 0;
        std::uint32_t group = 0;
        for (std::size_t offset = 0; offset < 4; ++offset) {
            const char c = text[index + offset];
            // Padded positions add six zero bits, which keeps the real characters at the same
            // shifts as in a full group.
            const int value = offset >= 4 - std::size_t(padding) ? 0 : values[std::uint8_t(c)];
            if (value < 0)
                throw LevelAssetError(Format(
                    "The level asset is not Base64: character {0} is not of its alphabet",
                    index + offset));
            group = group << 6 | std::uint32_t(value);
        }
        // The group has 24 bits, so this shift leaves exactly the first byte. Padding of 2 stops
        // after it, padding of 1 after the second byte.
        bytes += char(group >> 16);
        if (padding < 2)
            bytes += char((group >> 8) & 0xFF);
        if (padding < 1)
            bytes += char(group & 0xFF);
    }
    return bytes;
}

// zlib's window bits with 16 added: a gzip wrapper, not a zlib one.
constexpr int GzipWindowBits = 15 + 16;

// Compresses in a single deflate call, which works because the output buffer is sized for the
// worst case beforehand.
std::string GzipCompress(std::string_view bytes) {
    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, GzipWindowBits, 8,
                     Z_DEFAULT_STRATEGY) != Z_OK)
        throw LevelAssetError("The level asset cannot be compressed: zlib did not start");
    // deflateBound has to follow deflateInit2, since it reads the stream's settings, the gzip
    // wrapper among them, to work out the bound.
    std::string compressed(deflateBound(&stream, uLong(bytes.size())), '\0');
    // zlib declares next_in without const by default, hence the const_cast; deflate does not write
    // to its input.
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = uInt(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(compressed.data());
    stream.avail_out = uInt(compressed.size());
    const int result = deflate(&stream, Z_FINISH);
    // Cuts the worst-case buffer down to the bytes written. The stream is released before the
    // result is checked, so the throw below leaks nothing.
    compressed.resize(stream.total_out);
    deflateEnd(&stream);
    if (result != Z_STREAM_END)
        throw LevelAssetError("The level asset cannot be compressed");
    return compressed;
}

// Stops as soon as the output would pass `maxBytes`, so a small bomb of a text never
// inflates beyond the bound.
std::string GzipDecompress(std::string_view compressed, std::size_t maxBytes) {
    // Zeroed allocator fields make zlib use its own default allocation functions.
    z_stream stream{};
    if (inflateInit2(&stream, GzipWindowBits) != Z_OK)
        throw LevelAssetError("The level asset cannot be decompressed: zlib did not start");
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
    stream.avail_in = uInt(compressed.size());
    std::string bytes;
    std::array<char, 64 * 1024> chunk;
    int result = Z_OK;
    // Each turn offers an empty chunk, and the loop ends at the stream's end or by a throw.
    // inflate reports Z_BUF_ERROR when it can make no progress, so a truncated input cannot keep
    // the loop turning.
    while (result != Z_STREAM_END) {
        stream.next_out = reinterpret_cast<Bytef*>(chunk.data());
        stream.avail_out = uInt(chunk.size());
        result = inflate(&stream, Z_NO_FLUSH);
        // z_stream has no destructor, so inflateEnd must run before this throw and before the one
        // for the size. As output space is fresh on each turn, Z_BUF_ERROR here means that the
        // input ran out.
        if (result != Z_OK && result != Z_STREAM_END) {
            inflateEnd(&stream);
            throw LevelAssetError(result == Z_BUF_ERROR
                                      ? "The level asset is not gzip: it ends too soon"
                                      : "The level asset is not gzip");
        }
        const std::size_t produced = chunk.size() - stream.avail_out;
        // Checked before the append, so the result itself never grows past the bound. A total of
        // exactly maxBytes is accepted; one byte more is refused.
        if (bytes.size() + produced > maxBytes) {
            inflateEnd(&stream);
            throw LevelAssetError(Format(
                "The level asset decompresses to more than {0} bytes; at most that is read",
                maxBytes));
        }
        bytes.append(chunk.data(), produced);
    }
    // Input left after the stream's end is refused, and that includes a second gzip stream
    // appended to the first.
    const bool trailing = stream.avail_in != 0;
    inflateEnd(&stream);
    if (trailing)
        throw LevelAssetError("The level asset holds data after its gzip stream");
    return bytes;
}

}  // namespace

// The nested calls pass views of temporary strings, which live until the whole expression ends.
// The order of the steps must mirror DeserializeAndDecompressLevelAsset.
std::string ClientManager::SerializeAndCompressLevelAsset(const LevelFormat& levelAsset) {
    return Base64Encode(GzipCompress(levelAsset.ToJson()));
}

LevelFormat ClientManager::DeserializeAndDecompressLevelAsset(std::string_view encoded,
                                                              std::string levelName) {
    // The cheapest check runs first and also limits the work after it: 1048576 characters decode
    // to at most 786432 bytes. The decompressed size needs its own bound, since gzip can expand
    // its input many times over.
    if (encoded.size() > MaxEncodedAssetBytes)
        throw LevelAssetError(Format(
            "The level asset's text is {0} bytes long; at most {1} are decoded", encoded.size(),
            MaxEncodedAssetBytes));
    const std::string text = GzipDecompress(Base64Decode(encoded), MaxDecodedAssetBytes);
    return LevelFormat::FromJson(text, std::move(levelName));
}

// --- The database ---------------------------------------------------------------------------

namespace {

// StoredRecordError, naming the document's path, for a document that does not fit.
template <class Record>
Record ConvertDocument(const docdb::DocumentSnapshot& snapshot) {
    // The record is default-constructed and then filled in place, so a type used here needs a
    // default constructor. The path is passed along for the error text.
    Record record;
    ReadRecordDocument(snapshot.Data(), record, snapshot.Reference().Path());
    return record;
}

// A text field of an asset document; empty when it is missing or not a text.
std::string TextField(const nlohmann::json& fields, const char* name) {
    const auto found = fields.find(name);
    return found != fields.end() && found->is_string() ? found->get<std::string>()
                                                       : std::string();
}

// Decodes an asset document into its listing entry; LevelAssetError or LevelFormatException
// naming the document when its data is missing or refused.
LevelDump ReadAssetDocument(const docdb::DocumentSnapshot& snapshot) {
    const nlohmann::json& fields = snapshot.Data();
    // A snapshot without a document takes the end iterator and no lookup is made. The check below
    // tests Exists() first, so the two cases share one throw with different wording.
    const auto data = snapshot.Exists() ? fields.find("data") : fields.end();
    if (!snapshot.Exists() || data == fields.end() || !data->is_string())
        throw LevelAssetError(Format("The level asset {0} {1}", snapshot.Reference().Path(),
                                     snapshot.Exists() ? "has no data" : "does not exist"));
    LevelDump dump;
    dump.Description = TextField(fields, "description");
    dump.DeviceName = TextField(fields, "deviceName");
    dump.LastMove = TextField(fields, "lastMove");
    dump.LevelName = TextField(fields, "levelName");
    // The time is optional information: a missing or unreadable one does not cost the listing its
    // level, unlike missing or refused data.
    if (const auto time = fields.find("time"); time != fields.end()) {
        try {
            if (const auto read = docdb::ReadTime(*time))
                dump.Time = Timestamp(read->seconds, read->nanoseconds);
        } catch (const DocumentDatabaseError&) {
            // A time that is not one leaves the value empty, as a missing one does.
        }
    }
    // LevelName is passed as a copy, so the entry keeps its own.
    try {
        dump.LevelFormat =
            ClientManager::DeserializeAndDecompressLevelAsset(data->get<std::string>(),
                                                              dump.LevelName);
    } catch (const std::exception& refused) {
        // Any standard exception from decoding, the level reader's included, leaves here as
        // LevelAssetError with the document's path in front. GetAssetList catches that type alone,
        // so another type would end the whole listing.
        throw LevelAssetError(
            Format("The level asset {0} is refused: {1}", snapshot.Reference().Path(),
                   refused.what()));
    }
    return dump;
}

}  // namespace

// The authentication manager is kept by reference and must outlive this client. The last-move
// source may be empty; UploadLevelAssetAsync tests it before calling.
ClientManager::ClientManager(IAuthenticationManager& authenticationManager, LastMoveSource lastMove)
    : _authenticationManager(authenticationManager), _lastMove(std::move(lastMove)) {}

// Asks the manager again on each call instead of caching the pointer, so a client built before the
// services start works once they have.
docdb::DocumentDatabase& ClientManager::Database() const {
    docdb::DocumentDatabase* database = _authenticationManager.db();
    if (!database)
        throw DocumentDatabaseError(ErrorCode::Unavailable,
                                    "The cloud services have not started: no database");
    return *database;
}

// A missing authentication service and a missing user give the same PermissionDenied error.
std::string ClientManager::SignedInUserId() const {
    services::IAuthenticationService* auth = _authenticationManager.auth();
    const auto user = auth ? auth->CurrentUser() : nullptr;
    if (!user)
        throw DocumentDatabaseError(ErrorCode::PermissionDenied, "Nobody is signed in");
    return user->UserId();
}

async::Task<std::vector<LeaderboardData>> ClientManager::RetrieveTopPlayersAsync(int limit) {
    docdb::DocumentDatabase& database = Database();
    // A limit of zero or less becomes 0, because converting a negative int straight to size_t
    // would turn -1 into the largest possible count.
    const docdb::Query query = docdb::Query(std::string(LeaderboardCollection))
                                   .OrderBy("PlayerLevel", docdb::Direction::Descending)
                                   .Limit(limit > 0 ? std::size_t(limit) : 0);
    const docdb::QuerySnapshot entries = co_await database.GetAsync(query);
    std::vector<LeaderboardData> players;
    players.reserve(entries.size());
    for (const docdb::DocumentSnapshot& entry : entries)
        players.push_back(ConvertDocument<LeaderboardData>(entry));
    co_return players;
}

async::Task<void> ClientManager::RunInTransactionAsync(TransactionBody callback) {
    co_await Database().RunTransactionAsync<void>(std::move(callback));
}

// The transaction parameter is unnamed because it is ignored. A play added from a transaction body
// stays even if that transaction fails, and a body that runs again adds another record.
async::Task<void> ClientManager::SendPlayDataToFirestoreAsync(LevelAttemptData levelAttempt,
                                                              docdb::Transaction*) {
    const bool desktop = engine::SystemInfo::deviceType() == engine::DeviceType::Desktop;
    const docdb::CollectionReference plays(
        std::string(desktop ? DesktopPlaysCollection : PlaysCollection));
    co_await Database().AddAsync(plays, WriteRecordDocument(levelAttempt));
}

namespace {

// Sets the document within the transaction, or on its own without one.
async::Task<void> SetDocument(docdb::DocumentDatabase& database, docdb::Transaction* transaction,
                              docdb::DocumentReference document, nlohmann::json fields) {
    // Set is not awaited; the write takes effect with the transaction's commit. The document and
    // fields are taken by value so that the coroutine owns them while suspended, whereas the
    // database and transaction must outlive it.
    if (transaction)
        transaction->Set(document, fields);
    else
        co_await database.SetAsync(std::move(document), std::move(fields));
}

}  // namespace

async::Task<void> ClientManager::SendSessionDataToFirestoreAsync(SessionData session,
                                                                 docdb::Transaction* transaction) {
    // Fetched before the user's identifier, so without cloud services the error is Unavailable and
    // not PermissionDenied.
    docdb::DocumentDatabase& database = Database();
    docdb::DocumentReference document(std::string(SessionsCollection), SignedInUserId());
    co_await SetDocument(database, transaction, std::move(document), WriteRecordDocument(session));
}

async::Task<void> ClientManager::SavePurchaseDetailsToFirestoreAsync(
    PurchaseDetails purchase, docdb::Transaction* transaction) {
    docdb::DocumentDatabase& database = Database();
    // With the transaction identifier as the key, saving the same purchase again overwrites its
    // document and adds no second one.
    docdb::DocumentReference document(std::string(PurchasesCollection),
                                      purchase.TransactionId.value_or(std::string()));
    co_await SetDocument(database, transaction, std::move(document), WriteRecordDocument(purchase));
}

async::Task<std::optional<PurchaseDetails>> ClientManager::RetrievePurchaseDetailsFromFirestoreAsync(
    std::string transactionId, docdb::Transaction* transaction) {
    docdb::DocumentDatabase& database = Database();
    docdb::DocumentReference document(std::string(PurchasesCollection), std::move(transactionId));
    std::optional<docdb::DocumentSnapshot> snapshot;
    // Inside a transaction the read goes through it, so that it takes part in conflict detection.
    // Outside, the server is named explicitly as the source, while the asset reads leave the
    // source at its default.
    if (transaction)
        snapshot = co_await transaction->GetAsync(document);
    else
        snapshot = co_await database.GetAsync(document, docdb::Source::Server);
    // An empty result means just that no document exists; a document that does not convert throws
    // instead.
    if (!snapshot->Exists())
        co_return std::nullopt;
    co_return ConvertDocument<PurchaseDetails>(*snapshot);
}

void ClientManager::SendLevelEndAnalyticsEvents(const AnalyticsParameters&) {}

namespace {

// Owns the upload task by value until it finishes. Nobody awaits this coroutine's outcome, so a
// failure has to be turned into a log line here.
async::Task<void> LogUploadFailure(async::Task<docdb::DocumentReference> upload) {
    try {
        co_await upload;
    } catch (const std::exception& failure) {
        engine::Debug::LogError(
            Format("The level asset upload to the database failed: {0}", failure.what()));
    }
}

}  // namespace

// The level is copied into the upload coroutine's own parameter, so the caller's object may go
// away after the return. The client is held by pointer and must still exist when the upload's body
// reads its members.
void ClientManager::UploadLevelAsset(const LevelFormat& levelAsset, std::string description,
                                     std::string levelName) {
    async::FireAndForget(LogUploadFailure(
        UploadLevelAssetAsync(levelAsset, std::move(description), std::move(levelName))));
}

async::Task<docdb::DocumentReference> ClientManager::UploadLevelAssetAsync(LevelFormat levelAsset,
                                                                           std::string description,
                                                                           std::string levelName) {
    // Comes first so that a missing database fails the task before any compression is done.
    docdb::DocumentDatabase& database = Database();
    nlohmann::json asset = nlohmann::json::object();
    asset["assetID"] = AssetsCollection;
    asset["data"] = SerializeAndCompressLevelAsset(levelAsset);
    // Calling an empty std::function would throw, hence the test. An empty text is stored as null,
    // which TextField reads back as an empty text.
    const std::string lastMove = _lastMove ? _lastMove() : std::string();
    asset["lastMove"] = lastMove.empty() ? nlohmann::json() : nlohmann::json(lastMove);
    asset["time"] = docdb::TimeValue(docdb::Time::Now());
    asset["deviceName"] = engine::SystemInfo::deviceName();
    asset["description"] = std::move(description);
    asset["levelName"] = std::move(levelName);
    co_return co_await database.AddAsync(docdb::CollectionReference(std::string(AssetsCollection)),
                                         std::move(asset));
}

async::Task<std::map<std::string, LevelDump>> ClientManager::GetAssetList() {
    docdb::DocumentDatabase& database = Database();
    const docdb::QuerySnapshot assets =
        co_await database.GetAsync(docdb::Query(std::string(AssetsCollection)));
    // Entries are ordered by document identifier, not by upload time.
    std::map<std::string, LevelDump> dumps;
    for (const docdb::DocumentSnapshot& asset : assets) {
        try {
            dumps.emplace(asset.Id(), ReadAssetDocument(asset));
        } catch (const LevelAssetError& refused) {
            engine::Debug::LogWarning(refused.what());
        }
    }
    co_return dumps;
}

async::Task<LevelFormat> ClientManager::DownloadAsset(std::string assetID) {
    docdb::DocumentDatabase& database = Database();
    const docdb::DocumentSnapshot asset = co_await database.GetAsync(
        docdb::DocumentReference(std::string(AssetsCollection), std::move(assetID)));
    // Uses the same reader as the listing, so both apply the same checks; here a refusal reaches
    // the caller and is not logged and skipped.
    co_return ReadAssetDocument(asset).LevelFormat;
}

}  // namespace glimvale
