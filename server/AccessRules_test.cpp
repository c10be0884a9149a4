/*
 * Checks the access rules as tables: each row gives a caller, a document, what is written or
 * stored, and whether the rules should let it pass. The loops hand each row to RefusalOfWrite or
 * RefusalOfRead and compare only whether a refusal came back, not its wording. Queries are few
 * enough to be checked one by one after the read table. No database or server takes part, since
 * the rules work on their arguments alone.
 */
#include "server/AccessRules.h"

#include <gtest/gtest.h>

namespace server {
namespace {

using docdb::DocumentReference;
using nlohmann::json;

// The values are the user identifier, the device identifier, the developer flag and the admin
// flag. User and device differ on purpose, so a rule that compared the wrong one would fail a row.
const Caller Player{"me", "my-device", false, false};
const Caller Developer{"dev", "dev-device", true, false};
// Has no device, which shows that the admin flag is tested before any rule that needs one.
const Caller Admin{"tool", "", false, true};

TEST(AccessRulesTest, WritesAreAllowedOnlyWhereTheRulesSay) {
    struct Case {
        Caller caller;
        DocumentReference document;
        std::optional<json> fields;  // nullopt: a delete
        bool exists;
        bool allowed;
    };
    // Both records are valid for Player as they stand, so a row that uses one and is still refused
    // fails for another reason: the document is stored already, or its identifier is not the
    // TransactionId, as with "t-2".
    const json ownPlay = {{"PlayerID", "my-device"}, {"LevelID", "3"}};
    const json ownPurchase = {{"UserId", "me"}, {"TransactionId", "t-1"}};
    // Rows often differ from a neighbour in one value, to pin down a single rule. The caller with
    // an empty device writes a PlayerID that equals its own and must still be refused.
    const Case cases[] = {
        {Player, {"progress", "me"}, json{{"Gold", 5}}, true, true},
        {Player, {"progress", "me"}, std::nullopt, true, true},
        {Player, {"progress", "you"}, json{{"Gold", 5}}, true, false},
        {Player, {"leaderboard", "me"}, json{{"PlayerLevel", 3}}, false, true},
        {Player, {"leaderboard", "you"}, json{{"PlayerLevel", 99}}, true, false},
        {Player, {"sessions", "me"}, json::object(), true, true},
        {Player, {"sessions", "you"}, json::object(), false, false},
        {Player, {"plays", "p-1"}, ownPlay, false, true},
        {Player, {"plays_from_desktop", "p-1"}, ownPlay, false, true},
        {Player, {"plays", "p-1"}, ownPlay, true, false},  // a change
        {Player, {"plays", "p-1"}, std::nullopt, true, false},
        {Player, {"plays", "p-1"}, json{{"PlayerID", "your-device"}}, false, false},
        {Player, {"plays", "p-1"}, json{{"LevelID", "3"}}, false, false},
        {Caller{"me", "", false, false}, {"plays", "p-1"}, json{{"PlayerID", ""}}, false, false},
        {Player, {"purchases", "t-1"}, ownPurchase, false, true},
        {Player, {"purchases", "t-1"}, ownPurchase, true, false},
        {Player, {"purchases", "t-1"}, json{{"UserId", "you"}, {"TransactionId", "t-1"}}, false, false},
        {Player, {"purchases", "t-2"}, ownPurchase, false, false},
        {Player, {"purchases", "t-1"}, std::nullopt, true, false},
        {Player, {"Metadata", "access-check"}, json::object(), true, false},
        {Player, {"assets", "a-1"}, json::object(), false, false},
        {Developer, {"assets", "a-1"}, json::object(), false, true},
        {Player, {"users", "me"}, json::object(), false, false},
        {Admin, {"progress", "you"}, json::object(), true, true},
        {Admin, {"plays", "p-1"}, std::nullopt, true, true},
    };
    for (const Case& c : cases) {
        const auto refusal = RefusalOfWrite(c.caller, c.document, c.fields, c.exists);
        // An empty optional means allowed, hence the negation. The message spells out the row, as
        // the loop's line number is the same for them all.
        EXPECT_EQ(!refusal.has_value(), c.allowed)
            << c.caller.userId << (c.fields ? " writes " : " deletes ") << c.document.Path()
            << (c.exists ? " (stored)" : " (new)") << ": " << refusal.value_or("allowed");
        // Refusals must carry a reason. An allowed row has none, so "reason" stands in for it and
        // passes.
        EXPECT_NE(refusal.value_or("reason"), "");
    }
}

TEST(AccessRulesTest, ReadsAndQueriesAreAllowedOnlyWhereTheRulesSay) {
    struct Case {
        Caller caller;
        DocumentReference document;
        std::optional<json> current;
        bool allowed;
    };
    // For purchases the stored fields decide: absent or owned by "me" is readable, owned by "you"
    // is not. The "sessions" row is refused even with nothing stored, because there the identifier
    // alone decides.
    const Case cases[] = {
        {Player, {"progress", "me"}, json::object(), true},
        {Player, {"progress", "you"}, json::object(), false},
        {Player, {"sessions", "you"}, std::nullopt, false},
        {Player, {"leaderboard", "you"}, json::object(), true},
        {Player, {"purchases", "t-1"}, std::nullopt, true},  // the purchase flow's check
        {Player, {"purchases", "t-1"}, json{{"UserId", "me"}}, true},
        {Player, {"purchases", "t-1"}, json{{"UserId", "you"}}, false},
        {Player, {"plays", "p-1"}, std::nullopt, false},
        {Player, {"Metadata", "access-check"}, json::object(), true},
        {Player, {"Metadata", "secrets"}, json::object(), false},
        {Player, {"assets", "a-1"}, json::object(), false},
        {Developer, {"assets", "a-1"}, json::object(), true},
        {Admin, {"plays", "p-1"}, json::object(), true},
    };
    for (const Case& c : cases) {
        const auto refusal = RefusalOfRead(c.caller, c.document, c.current);
        EXPECT_EQ(!refusal.has_value(), c.allowed)
            << c.caller.userId << " reads " << c.document.Path() << ": "
            << refusal.value_or("allowed");
    }

    // The result is a reason or nothing, so EXPECT_FALSE here means the query is allowed and
    // EXPECT_TRUE that it is refused.
    EXPECT_FALSE(RefusalOfQuery(Player, docdb::Query("leaderboard").OrderBy("PlayerLevel")));
    EXPECT_TRUE(RefusalOfQuery(Player, docdb::Query("progress")));
    EXPECT_TRUE(RefusalOfQuery(Player, docdb::Query("assets")));
    EXPECT_FALSE(RefusalOfQuery(Developer, docdb::Query("assets")));
    EXPECT_FALSE(RefusalOfQuery(Admin, docdb::Query("plays")));
}

}  // namespace
}  // namespace server
