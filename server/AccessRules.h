#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/services/docdb/DocumentStore.h"
#include "server/Tokens.h"

namespace server {

// What a player may do with the documents. A player reads and writes only its own
// "progress", "leaderboard" and "sessions" documents (named by its user identifier), reads
// every "leaderboard" document and may query them, creates but never changes or reads
// play records ("plays", "plays_from_desktop", whose PlayerID is its device) and purchase
// records ("purchases"/<TransactionId>, whose UserId is its own), reads its own purchase
// records and the reachability probe "Metadata"/"access-check". Level assets ("assets")
// need a developer token. An admin token passes every rule. Anything else is refused.
//
// Each answers nullopt when allowed, else the reason for the refusal.

// `current` is the document as stored, nullopt when absent.
std::optional<std::string> RefusalOfRead(const Caller& caller,
                                         const docdb::DocumentReference& document,
                                         const std::optional<nlohmann::json>& current);
std::optional<std::string> RefusalOfQuery(const Caller& caller, const docdb::Query& query);
// `fields` is the written document, nullopt for a delete; `exists` whether it is stored now.
// A write refused only because its document exists is one IsCreateOnly names.
std::optional<std::string> RefusalOfWrite(const Caller& caller,
                                          const docdb::DocumentReference& document,
                                          const std::optional<nlohmann::json>& fields,
                                          bool exists);

// The field of a stored document that names the only player who may read it ("UserId" of a
// purchase), when the rules give the caller one: a document whose field names someone else
// is refused on a read, and compared as absent in a commit's reads, so that a commit never
// tells whether another player's document exists.
std::optional<std::string> ReaderField(const Caller& caller, const docdb::DocumentReference& document);
// Whether the caller may only make the document, never change or delete it.
bool IsCreateOnly(const Caller& caller, const docdb::DocumentReference& document);
// Whether a create-only document that turns out to exist already is answered as a conflict
// (409), not a refusal: a purchase record's second create is how one store transaction is
// kept from being granted twice, and the device's transaction, run again, then reads the
// record it lost the race to.
bool AnswersSecondCreateAsConflict(const docdb::DocumentReference& document);

}  // namespace server
