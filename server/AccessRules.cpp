/*
 * Decides from the caller, the document's collection and identifier, and for some collections its
 * fields, whether a request may go ahead. The three refusal functions let an admin through first,
 * then go collection by collection and end in a refusal, so a collection that no branch names
 * stays closed to players. Nothing is looked up or remembered here: whether a document exists and
 * what it holds come in as arguments.
 */
#include "server/AccessRules.h"

#include <string_view>

namespace server {

namespace {

// Who a purchase record belongs to.
constexpr const char* PurchaseOwnerField = "UserId";

bool Is(const docdb::DocumentReference& document, std::string_view collection) {
    return document.CollectionId() == collection;
}

// The document identifier is itself the owner's user identifier here, so ownership needs no look
// at the fields.
bool IsOwnedCollection(const docdb::DocumentReference& document) {
    return Is(document, "progress") || Is(document, "leaderboard") || Is(document, "sessions");
}

bool IsPlayRecord(const docdb::DocumentReference& document) {
    return Is(document, "plays") || Is(document, "plays_from_desktop");
}

// A missing field or a value that is not text counts as no match, so a record without its owner
// field belongs to nobody.
bool FieldIs(const nlohmann::json& fields, const char* name, const std::string& value) {
    const auto found = fields.find(name);
    return found != fields.end() && found->is_string() && *found == value;
}

std::string NotYours(const docdb::DocumentReference& document) {
    return document.Path() + " belongs to another player";
}

std::string Unknown(const std::string& collection) {
    return "the collection \"" + collection + "\" is not open to players";
}

}  // namespace

std::optional<std::string> RefusalOfRead(const Caller& caller,
                                         const docdb::DocumentReference& document,
                                         const std::optional<nlohmann::json>& current) {
    if (caller.admin)
        return std::nullopt;
    // Must come before the owned-collection check, which also covers the leaderboard and would
    // refuse other players' entries.
    if (Is(document, "leaderboard"))
        return std::nullopt;
    if (IsOwnedCollection(document))
        return document.Id() == caller.userId ? std::nullopt
                                              : std::optional<std::string>(NotYours(document));
    if (Is(document, "purchases")) {
        // An absent purchase is no refusal, so a caller may learn that its transaction is not
        // recorded yet.
        if (current && !FieldIs(*current, PurchaseOwnerField, caller.userId))
            return "the purchase " + document.Id() + " is another player's";
        return std::nullopt;
    }
    if (IsPlayRecord(document))
        return "play records are written, not read";
    if (Is(document, "Metadata"))
        return document.Id() == "access-check"
                   ? std::nullopt
                   : std::optional<std::string>("only Metadata/access-check may be read");
    if (Is(document, "assets"))
        return caller.developer ? std::nullopt
                                : std::optional<std::string>("level assets are for developers");
    return Unknown(document.CollectionId());
}

// A query has no single document whose owner could be compared, so a collection is open or closed
// as a whole: "progress" is refused although a player may read its own document there.
std::optional<std::string> RefusalOfQuery(const Caller& caller, const docdb::Query& query) {
    if (caller.admin || query.CollectionId() == "leaderboard")
        return std::nullopt;
    if (query.CollectionId() == "assets")
        return caller.developer ? std::nullopt
                                : std::optional<std::string>("level assets are for developers");
    return "only the leaderboard may be listed";
}

std::optional<std::string> RefusalOfWrite(const Caller& caller,
                                          const docdb::DocumentReference& document,
                                          const std::optional<nlohmann::json>& fields,
                                          bool exists) {
    if (caller.admin)
        return std::nullopt;
    if (IsOwnedCollection(document))
        return document.Id() == caller.userId ? std::nullopt
                                              : std::optional<std::string>(NotYours(document));
    // Turns away deletes as well as changes. The play and purchase checks below dereference
    // `fields` unasked, so this must stay ahead of them and IsCreateOnly must name both kinds.
    if (IsCreateOnly(caller, document) && (exists || !fields))
        return document.Path() + " exists already and may not be changed or deleted";
    if (IsPlayRecord(document)) {
        // Without the test for an empty device, a record with PlayerID "" would match a caller
        // that has none.
        if (caller.deviceId.empty() || !FieldIs(*fields, "PlayerID", caller.deviceId))
            return "a play record's PlayerID must be the player's own device";
        return std::nullopt;
    }
    if (Is(document, "purchases")) {
        if (!FieldIs(*fields, PurchaseOwnerField, caller.userId))
            return "a purchase record's UserId must be the player's own";
        // Fields with TransactionId "t-1" pass at purchases/t-1 and fail at purchases/t-2, so one
        // transaction cannot be recorded under two identifiers.
        if (!FieldIs(*fields, "TransactionId", document.Id()))
            return "a purchase record is kept under its TransactionId";
        return std::nullopt;
    }
    if (Is(document, "assets"))
        return caller.developer ? std::nullopt
                                : std::optional<std::string>("level assets are for developers");
    if (Is(document, "Metadata"))
        return "Metadata is kept by the server";
    return Unknown(document.CollectionId());
}

std::optional<std::string> ReaderField(const Caller& caller, const docdb::DocumentReference& document) {
    if (caller.admin || !Is(document, "purchases"))
        return std::nullopt;
    return PurchaseOwnerField;
}

bool IsCreateOnly(const Caller& caller, const docdb::DocumentReference& document) {
    return !caller.admin && (IsPlayRecord(document) || Is(document, "purchases"));
}

bool AnswersSecondCreateAsConflict(const docdb::DocumentReference& document) {
    return Is(document, "purchases");
}

}  // namespace server
