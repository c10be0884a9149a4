// Progress: the cloud copy of the record and the synchronisation with it.

#include <exception>
#include <functional>
#include <tuple>
#include <utility>

#include "core/events/EventManager.h"
#include "core/events/HubHandlers.h"
#include "platform/async/Combinators.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Format.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/services/docdb/DocumentDatabase.h"
#include "progress/auth/IAuthenticationManager.h"
#include "progress/records/CloudRecords.h"
#include "progress/records/LeaderboardPosition.h"
#include "progress/records/Progress.h"
#include "progress/records/ProgressSanitizer.h"
#include "progress/records/RecordJson.h"

namespace glimvale {

// Initialize and Dispose both use this one list, so what is subscribed and what is unsubscribed
// cannot drift apart. The deduced return type requires the definition to stand above its first
// use.
auto Progress::HubHandlers() {
    return std::tuple{Handle(EventManager::OnUserLoginStatusChanged,
                             &Progress::UserLoginStatusChangedEventHandler),
                      Handle(EventManager::OnAuthenticationInitialized,
                             &Progress::AuthenticationInitializedEventHandler)};
}

using engine::Format;
using TransactionBody = std::function<async::Task<void>(docdb::Transaction&)>;

namespace {

using async::WhileAlive;

// A transaction body of the service: ends before it touches the service when the service
// went meanwhile.
void ThrowIfGone(const std::shared_ptr<bool>& alive) {
    // The flag is shared, so it can still be read after the service is destroyed; check it before
    // using any member.
    if (!*alive)
        throw async::OperationCanceledError();
}

// Developers' level editing keeps its own progress: no forced sync replaces it.
bool LevelEditorIsActive() {
    // HasInstance comes first so that the scene manager is not asked when no engine is running.
    return engine::Engine::HasInstance() &&
           engine::SceneManager::GetActiveScene().name() == Progress::LevelEditorScene;
}

// Runs work nobody awaits; its failure is logged, not thrown.
template <class T>
async::Task<void> LogFailure(async::Task<T> work, std::string_view what) {
    // A cancellation is an expected end, for instance when the service went away, and passes
    // silently; other standard exceptions become a warning. The result of the work is dropped.
    try {
        co_await work;
    } catch (const async::OperationCanceledError&) {
    } catch (const std::exception& failure) {
        engine::Debug::LogWarning(Format("The progress {0} failed: {1}", what, failure.what()));
    }
}

}  // namespace

std::string_view Progress::ToString(SyncStatus status) {
    switch (status) {
        case SyncStatus::SyncedUsingRemote:
            return "SyncedUsingRemote";
        case SyncStatus::SyncedUsingLocal:
            return "SyncedUsingLocal";
        case SyncStatus::NotSynced:
            return "NotSynced";
        case SyncStatus::Pending:
            return "Pending";
    }
    // Reached only by a value outside the enumerators; without a default label the compiler can
    // still warn about an enumerator left out above.
    return "unknown";
}

void Progress::SetCloudDependencies(IAuthenticationManager& authenticationManager,
                                    SceneReloader reloadOrLoadScene) {
    // Only the address is kept, so the manager must outlive its use here. Call this before
    // Initialize, which otherwise finds no manager and skips the catch-up for a finished sign-in.
    _authenticationManager = &authenticationManager;
    _reloadOrLoadScene = std::move(reloadOrLoadScene);
}

void Progress::Initialize() {
    // A repeated call returns here, so no handler is subscribed twice.
    if (std::exchange(_subscribed, true))
        return;
    SubscribeAll(this, HubHandlers());
    // A sign-in that finished before the service existed still gets its forced sync.
    if (_authenticationManager && _authenticationManager->AuthenticationInitialized())
        AuthenticationInitializedEventHandler(EventArgsBase{});
}

void Progress::Dispose() {
    // Stands before the early return so that a waiting save is written even when Initialize never
    // ran or Dispose ran before.
    FlushPendingSave();
    if (!std::exchange(_subscribed, false))
        return;
    UnsubscribeAll(this, HubHandlers());
}

// The flag goes down first, so a transaction body that starts later throws instead of touching the
// destroyed object. Dispose then writes a waiting save and removes the handlers.
Progress::~Progress() {
    *_alive = false;
    Dispose();
}

docdb::DocumentDatabase* Progress::Database() const {
    return _authenticationManager ? _authenticationManager->db() : nullptr;
}

// Empty without a manager, an authentication service or a signed-in user. The document is named by
// the user id, so the same player has the same document id in every collection passed here.
std::optional<docdb::DocumentReference> Progress::UserDocument(std::string_view collection) const {
    services::IAuthenticationService* auth =
        _authenticationManager ? _authenticationManager->auth() : nullptr;
    const auto user = auth ? auth->CurrentUser() : nullptr;
    if (!user)
        return std::nullopt;
    return docdb::DocumentReference(std::string(collection), user->UserId());
}

// --- Synchronisation ------------------------------------------------------------------------

async::Task<Progress::SyncStatus> Progress::SyncProgressWithFirestoreAsync(
    docdb::Transaction* transaction) {
    // The device's copy comes first and never waits on the server: a synchronisation still
    // talking to it may hold the lock past the end of the play, and with it the only save.
    SaveLocallyAndLogFailure();
    const bool taken = co_await WhileAlive(_alive, _writeLock.WaitAsync(SyncLockWaitLimit));
    // Pending tells the caller that no synchronisation ran because the lock was not obtained; the
    // local save above has been made all the same.
    if (!taken)
        co_return SyncStatus::Pending;
    async::Task<SyncStatus> sync = SyncProgressWithFirestoreImplAsync(transaction);
    // Waits for the end without taking the result yet. A failure then surfaces at the last
    // co_await, after the release; awaiting the result directly here would let an exception skip
    // the release and leave the lock held.
    co_await WhileAlive(_alive, async::WhenAny(sync));
    _writeLock.Release();
    co_return co_await sync;
}

void Progress::SyncProgressWithFirestoreAsyncFireAndForget(docdb::Transaction* transaction) {
    async::FireAndForget(LogFailure(SyncProgressWithFirestoreAsync(transaction), "synchronisation"));
}

async::Task<Progress::SyncStatus> Progress::ForceSyncProgressWithFirestoreAsync() {
    bool taken = false;
    // Unlike the ordinary synchronisation, a forced one does not give up with Pending: each wait
    // that ends without the lock is followed by another.
    while (!taken)
        taken = co_await WhileAlive(_alive, _writeLock.WaitAsync(SyncLockWaitLimit));
    async::Task<SyncStatus> sync = ForcedSyncUnderLockAsync();
    co_await WhileAlive(_alive, async::WhenAny(sync));
    _writeLock.Release();
    const SyncStatus status = co_await sync;
    // Reached only when the synchronisation did not throw; after a failure the previous status
    // stays.
    _lastForcedSyncStatus = status;
    co_return status;
}

async::Task<Progress::SyncStatus> Progress::ForcedSyncUnderLockAsync() {
    SyncStatus status = SyncStatus::Pending;
    // The initial Pending makes the loop body run at least once.
    while (status == SyncStatus::Pending)
        status = co_await WhileAlive(_alive, SyncProgressWithFirestoreImplAsync(nullptr));
    // Only here has the whole record been exchanged, so the scene is loaded anew and listeners are
    // told. After SyncedUsingLocal the device's record still stands and nothing needs reloading.
    // Both calls run before the caller releases _writeLock, so they must not block waiting for it.
    if (status == SyncStatus::SyncedUsingRemote) {
        if (_reloadOrLoadScene)
            _reloadOrLoadScene(MainMenuScene);
        EventManager::ProgressDataSyncedAfterLoginStatusChanged();
    }
    co_return status;
}

// Both callers hold _writeLock. The checks go from cheap to costly: sign-in state, reachability,
// then the document itself. A given transaction is only passed on to the uploads; the read does
// not go through it.
async::Task<Progress::SyncStatus> Progress::SyncProgressWithFirestoreImplAsync(
    docdb::Transaction* transaction) {
    // The forced path has made no save before this point, and on the ordinary path the record may
    // have changed while waiting for the lock.
    SaveLocallyAndLogFailure();
    if (!_authenticationManager || !_authenticationManager->AuthenticationInitialized())
        co_return SyncStatus::NotSynced;
    const bool reachable = co_await WhileAlive(
        _alive, _authenticationManager->IsFirebaseAccessibleAndAuthenticated());
    if (!reachable)
        co_return SyncStatus::NotSynced;

    const std::optional<docdb::DocumentSnapshot> snapshot =
        co_await WhileAlive(_alive, RetrieveProgressDataSnapshotFromFirestoreAsync());
    // An account without a document has no cloud copy to compare with, so the device's record
    // becomes its first one.
    if (!snapshot || !snapshot->Exists()) {
        co_await WhileAlive(_alive, SendProgressDataToFirestoreAsync(transaction, std::nullopt));
        co_return SyncStatus::SyncedUsingLocal;
    }
    // What only the device cache holds may be older than the server's copy: neither side wins.
    if (snapshot->IsFromCache())
        co_return SyncStatus::NotSynced;

    ProgressData cloud{Timestamp()};
    ReadRecordDocument(snapshot->Data(), cloud, snapshot->Reference().Path());
    // Runs before the comparison and the takeover, so an excessive count in the document neither
    // sways the choice nor enters the record.
    KeepCountersWithinMaximum(cloud, "cloud copy of the progress");
    // True keeps the device's record and uploads it; false lets the cloud copy replace it below.
    // The nullopt in the upload means the record as it now stands.
    if (ProgressSanitizer(&cloud, &_progressData).SanitizeLocalProgressData()) {
        co_await WhileAlive(_alive, SendProgressDataToFirestoreAsync(transaction, std::nullopt));
        co_return SyncStatus::SyncedUsingLocal;
    }
    // The cloud copy does not name the device; the one playing here still does.
    cloud.DeviceID = _progressData.DeviceID;
    _progressData = std::move(cloud);
    SaveLocallyAndLogFailure();
    co_return SyncStatus::SyncedUsingRemote;
}

async::Task<std::optional<docdb::DocumentSnapshot>>
Progress::RetrieveProgressDataSnapshotFromFirestoreAsync() {
    docdb::DocumentDatabase* database = Database();
    const std::optional<docdb::DocumentReference> document = UserDocument(ProgressCollection);
    // A missing database or user is reported as an empty result, not as an exception.
    if (!database || !document)
        co_return std::nullopt;
    // The default source may answer from the device cache, which is why the caller checks
    // IsFromCache before trusting the data.
    co_return co_await database->GetAsync(*document, docdb::Source::Default);
}

// --- Uploads --------------------------------------------------------------------------------

async::Task<void> Progress::SendProgressDataToFirestoreAsync(
    docdb::Transaction* transaction, std::optional<ProgressData> progressData) {
    // A record passed in becomes the current one before anything is written, so the local save and
    // the upload carry the same data.
    if (progressData)
        _progressData = std::move(*progressData);
    SaveLocallyAndLogFailure();
    // The caller's transaction only collects the writes here; committing it stays with the caller.
    if (transaction) {
        SendProgressDataToFirestoreImpl(*transaction);
        co_return;
    }
    docdb::DocumentDatabase* database = Database();
    if (!database)
        throw docdb::DocumentDatabaseError(docdb::ErrorCode::Unavailable,
                                           "The cloud services have not started: no database");
    // Named before it is awaited: GCC 12 destroys a lambda converted inside a co_await twice.
    TransactionBody body = [this, alive = _alive](docdb::Transaction& upload) -> async::Task<void> {
        // Must come before any use of this. The record is read when the body runs, not when it was
        // queued, so changes made in between are uploaded too.
        ThrowIfGone(alive);
        SendProgressDataToFirestoreImpl(upload);
        co_return;
    };
    co_await database->RunTransactionAsync<void>(std::move(body));
}

void Progress::SendProgressDataToFirestoreFireAndForget() {
    // Without a sign-in or a database the local save is the whole job. The other branch needs no
    // save here, because the upload makes its own first. Neither branch takes _writeLock, so this
    // never waits behind a synchronisation.
    if (!_authenticationManager || !_authenticationManager->IsAuthenticated() || !Database()) {
        SaveLocallyAndLogFailure();
        return;
    }
    async::FireAndForget(
        LogFailure(SendProgressDataToFirestoreAsync(nullptr, std::nullopt), "upload"));
}

// Both documents go into one transaction, so the leaderboard's level cannot be committed without
// the progress it belongs to.
void Progress::SendProgressDataToFirestoreImpl(docdb::Transaction& transaction) {
    SendProgressDataToFirestoreWithTransaction(transaction);
    SendLeaderboardDataToFirestoreWithTransaction(transaction);
}

// The writes only collect their documents (from any thread); the transaction's commit sends
// them.
void Progress::SendProgressDataToFirestoreWithTransaction(docdb::Transaction& transaction) {
    const std::optional<docdb::DocumentReference> document = UserDocument(ProgressCollection);
    if (!document)
        throw docdb::DocumentDatabaseError(docdb::ErrorCode::PermissionDenied,
                                           "Nobody is signed in: the progress has no cloud copy");
    transaction.Set(*document, WriteRecordDocument(_progressData));
}

void Progress::SendLeaderboardDataToFirestoreWithTransaction(docdb::Transaction& transaction) {
    // A player without a name gets no leaderboard entry; returning instead of throwing lets the
    // progress upload in the same transaction go through.
    if (!_progressData.Username)
        return;
    const std::optional<docdb::DocumentReference> document = UserDocument(LeaderboardCollection);
    if (!document)
        throw docdb::DocumentDatabaseError(
            docdb::ErrorCode::PermissionDenied,
            "Nobody is signed in: the leaderboard entry has no cloud copy");
    LeaderboardData entry;
    // Taken from the document, so the entry's user and the name it is stored under agree; the
    // stored position is looked up by the same id.
    entry.UserID = document->Id();
    entry.Username = _progressData.Username;
    entry.PlayerLevel = _progressData.PlayerLevel;
    entry.LastLeaderboardPosition = LeaderboardPosition::Stored(document->Id());
    transaction.Set(*document, WriteRecordDocument(entry));
}

// Sends the leaderboard entry alone, with neither a local save nor the progress document. A
// missing database throws, so the caller has to handle the failure.
async::Task<void> Progress::SyncLeaderboardDataWithFirestoreAsync() {
    docdb::DocumentDatabase* database = Database();
    if (!database)
        throw docdb::DocumentDatabaseError(docdb::ErrorCode::Unavailable,
                                           "The cloud services have not started: no database");
    TransactionBody body = [this, alive = _alive](docdb::Transaction& transaction)
        -> async::Task<void> {
        ThrowIfGone(alive);
        SendLeaderboardDataToFirestoreWithTransaction(transaction);
        co_return;
    };
    co_await database->RunTransactionAsync<void>(std::move(body));
}

// --- Hub handlers ---------------------------------------------------------------------------

void Progress::AuthenticationInitializedEventHandler(const EventArgsBase&) {
    if (LevelEditorIsActive())
        return;
    async::FireAndForget(LogFailure(StartSyncAsync(), "synchronisation"));
}

async::Task<Progress::SyncStatus> Progress::StartSyncAsync() {
    const SyncStatus status = co_await WhileAlive(_alive, ForceSyncProgressWithFirestoreAsync());
    // Kept apart from _lastForcedSyncStatus, which login changes also overwrite; this one holds
    // the result of the synchronisation begun by the initialised sign-in and stays unchanged if
    // that throws.
    _startSyncStatus = status;
    co_return status;
}

void Progress::UserLoginStatusChangedEventHandler(const UserLoginStatusChangedEventArgs& args) {
    // Set before the editor check, so the id follows the login there too, and before the
    // synchronisation starts. Signing out clears it.
    SetUserID(args.newUser ? std::optional(args.newUser->UserId()) : std::nullopt);
    if (LevelEditorIsActive())
        return;
    async::FireAndForget(LogFailure(ForceSyncProgressWithFirestoreAsync(), "synchronisation"));
}

}  // namespace glimvale
