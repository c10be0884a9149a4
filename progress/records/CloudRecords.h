/*
 * Declares plain records and, for each, a table that ties stored property names to members. Every
 * record derives from BaseData with itself as the argument and offers the same two things, a
 * TypeName and a static Fields(). Each table begins with BaseFields(), so the common properties
 * come ahead of the record's own. A new member becomes part of the table only when a Stored entry
 * is added for it. The quoted names are what documents carry, so renaming a member must leave its
 * text alone if existing documents are to stay readable.
 */
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "progress/records/ProgressData.h"

namespace glimvale {

// The records the cloud client stores besides the progress record, each a document whose
// fields are its properties under their own names (WriteRecordDocument). Their properties are
// plain: setting one marks nothing as changed.

// A store purchase, kept under its transaction identifier so that it is granted once.
struct PurchaseDetails : BaseData<PurchaseDetails> {
    static constexpr std::string_view TypeName = "PurchaseDetails";
    // A function and not a constant, because its body may name members declared further down,
    // which the initialiser of a static data member could not do.
    static constexpr auto Fields() {
        using R = PurchaseDetails;
        // Timestamp is the one entry here with a stored form of its own, as the server supplies
        // its time; the other entries pass only a name and a member.
        return engine::FieldTable(
            BaseFields(), Stored("UserId", &R::UserId), Stored("ProductId", &R::ProductId),
            Stored("TransactionId", &R::TransactionId), Stored("Receipt", &R::Receipt),
            Stored("Timestamp", &R::Timestamp, StoredForms::EverywhereSetByServer));
    }

    // The optional keeps "not set" apart from an empty text.
    std::optional<std::string> UserId;
    std::optional<std::string> ProductId;
    std::optional<std::string> TransactionId;  // also the document's identifier
    std::optional<std::string> Receipt;
    // The type is qualified because the member has the same name and hides it inside the struct.
    glimvale::Timestamp Timestamp;  // the server's time of the write
};

// A player's public entry on the leaderboard.
struct LeaderboardData : BaseData<LeaderboardData> {
    static constexpr std::string_view TypeName = "LeaderboardData";
    static constexpr auto Fields() {
        using R = LeaderboardData;
        // "UserID" ends in a capital D here, while PurchaseDetails uses "UserId". The two
        // spellings are separate stored names and cannot be swapped.
        return engine::FieldTable(BaseFields(), Stored("UserID", &R::UserID),
                                  Stored("Username", &R::Username),
                                  Stored("PlayerLevel", &R::PlayerLevel),
                                  Stored("LastLeaderboardPosition", &R::LastLeaderboardPosition));
    }

    std::optional<std::string> UserID;
    std::optional<std::string> Username;
    int PlayerLevel = 0;
    // Listed in Fields() like the others, so it is part of the stored record even though the
    // screen works on a copy.
    int LastLeaderboardPosition = 0;  // set by the leaderboard screen on its own copy
};

// One attempt at a level, as the play-record logger fills it.
struct LevelAttemptData : BaseData<LevelAttemptData> {
    static constexpr std::string_view TypeName = "LevelAttemptData";
    static constexpr auto Fields() {
        using R = LevelAttemptData;
        // Most members are ints, so an entry that pairs a name with the wrong member still
        // compiles and would store one counter under another's name. Check both halves of each
        // pair when editing. "tilePathLengthsString" starts with a small letter in the stored form
        // too.
        return engine::FieldTable(
            BaseFields(),
            Stored("LevelID", &R::LevelID),
            Stored("ItemInformationSequence", &R::ItemInformationSequence),
            Stored("LevelStartTime", &R::LevelStartTime),
            Stored("PlayerID", &R::PlayerID),
            Stored("tilePathLengthsString", &R::tilePathLengthsString),
            Stored("IsSuccessful", &R::IsSuccessful),
            Stored("BombCreated", &R::BombCreated),
            Stored("BombDetonated", &R::BombDetonated),
            Stored("RocketCreated", &R::RocketCreated),
            Stored("RocketDetonated", &R::RocketDetonated),
            Stored("MagicBallCreated", &R::MagicBallCreated),
            Stored("MagicBallDetonated", &R::MagicBallDetonated),
            Stored("SpinnerCreated", &R::SpinnerCreated),
            Stored("SpinnerDetonated", &R::SpinnerDetonated),
            Stored("BombBombCombo", &R::BombBombCombo),
            Stored("BombRocketCombo", &R::BombRocketCombo),
            Stored("BombMagicBallCombo", &R::BombMagicBallCombo),
            Stored("BombSpinnerCombo", &R::BombSpinnerCombo),
            Stored("RocketRocketCombo", &R::RocketRocketCombo),
            Stored("RocketMagicBallCombo", &R::RocketMagicBallCombo),
            Stored("RocketSpinnerCombo", &R::RocketSpinnerCombo),
            Stored("MagicBallMagicBallCombo", &R::MagicBallMagicBallCombo),
            Stored("MagicBallSpinnerCombo", &R::MagicBallSpinnerCombo),
            Stored("SpinnerSpinnerCombo", &R::SpinnerSpinnerCombo),
            Stored("HammerBoosterCount", &R::HammerBoosterCount),
            Stored("PlusBoosterCount", &R::PlusBoosterCount),
            Stored("ShuffleBoosterCount", &R::ShuffleBoosterCount),
            Stored("CompletionTimeInSeconds", &R::CompletionTimeInSeconds),
            Stored("MovesLeft", &R::MovesLeft),
            Stored("UsedExtraMoves", &R::UsedExtraMoves),
            Stored("TasksLeft", &R::TasksLeft),
            Stored("LevelDifficultyScore", &R::LevelDifficultyScore),
            Stored("BoardWidth", &R::BoardWidth),
            Stored("BoardHeight", &R::BoardHeight),
            Stored("BombLineLength", &R::BombLineLength),
            Stored("RocketLineLength", &R::RocketLineLength),
            Stored("SpinnerLineLength", &R::SpinnerLineLength),
            Stored("LongLingExplosionCount", &R::LongLingExplosionCount),
            Stored("EnhancedDynamicGenerationReductionPercentage",
                   &R::EnhancedDynamicGenerationReductionPercentage),
            Stored("DynamicGenerationExponent", &R::DynamicGenerationExponent));
    }

    std::optional<std::string> LevelID;
    // Not optional, unlike LevelID: an attempt without items holds an empty text.
    std::string ItemInformationSequence;
    glimvale::Timestamp LevelStartTime;
    std::optional<std::string> PlayerID;  // the device, not the user
    std::string tilePathLengthsString;
    bool IsSuccessful = false;
    // Created and detonated pieces are counted apart, since a piece can be made and still be on
    // the board when the attempt ends.
    int BombCreated = 0;
    int BombDetonated = 0;
    int RocketCreated = 0;
    int RocketDetonated = 0;
    int MagicBallCreated = 0;
    int MagicBallDetonated = 0;
    int SpinnerCreated = 0;
    int SpinnerDetonated = 0;
    // One counter for each unordered pair of the four pieces, 4 * 5 / 2 = 10 in all. A rocket
    // joined with a bomb therefore belongs in BombRocketCombo; there is no counter for the reverse
    // order.
    int BombBombCombo = 0;
    int BombRocketCombo = 0;
    int BombMagicBallCombo = 0;
    int BombSpinnerCombo = 0;
    int RocketRocketCombo = 0;
    int RocketMagicBallCombo = 0;
    int RocketSpinnerCombo = 0;
    int MagicBallMagicBallCombo = 0;
    int MagicBallSpinnerCombo = 0;
    int SpinnerSpinnerCombo = 0;
    int HammerBoosterCount = 0;
    int PlusBoosterCount = 0;
    int ShuffleBoosterCount = 0;
    double CompletionTimeInSeconds = 0.0;
    int MovesLeft = 0;
    bool UsedExtraMoves = false;
    // Starts empty; std::map keeps the entries sorted by name.
    std::map<std::string, int> TasksLeft;  // by the item kind's name
    // This and the board size start at values other than zero, so a record on which they are never
    // set carries 5000, 9 and 11, which look like real data.
    int LevelDifficultyScore = 5000;
    int BoardWidth = 9;
    int BoardHeight = 11;
    int BombLineLength = 0;
    int RocketLineLength = 0;
    int SpinnerLineLength = 0;
    // The remote key for the setting is "longLinkExplosionCount"; a search for that spelling does
    // not find this member.
    int LongLingExplosionCount = 0;  // spelled as stored
    // 50 here and 2.0f below equal the built-in defaults of the remote configuration, but are
    // written out separately: changing a default there does not change it here.
    int EnhancedDynamicGenerationReductionPercentage = 50;
    float DynamicGenerationExponent = 2.0f;
};

// One run of the application.
struct SessionData : BaseData<SessionData> {
    static constexpr std::string_view TypeName = "SessionData";
    static constexpr auto Fields() {
        using R = SessionData;
        // Both ends of the run are stored together with its length, so a reader need not work out
        // the difference.
        return engine::FieldTable(
            BaseFields(), Stored("PlayerID", &R::PlayerID), Stored("TimeElapsed", &R::TimeElapsed),
            Stored("GoldEarned", &R::GoldEarned), Stored("LifeEarned", &R::LifeEarned),
            Stored("StardustEarned", &R::StardustEarned), Stored("LevelsPlayed", &R::LevelsPlayed),
            Stored("LevelsPassed", &R::LevelsPassed), Stored("StartTime", &R::StartTime),
            Stored("EndTime", &R::EndTime));
    }

    std::optional<std::string> PlayerID;
    // Nothing in the struct computes this. Code that sets EndTime must set it as well: a run from
    // 12:00:00 to 12:02:30 has 150.0.
    double TimeElapsed = 0.0;  // seconds from StartTime to EndTime
    int GoldEarned = 0;
    int LifeEarned = 0;
    int StardustEarned = 0;
    int LevelsPlayed = 0;
    int LevelsPassed = 0;
    // Both times are stored without a special form, unlike PurchaseDetails::Timestamp.
    glimvale::Timestamp StartTime;
    glimvale::Timestamp EndTime;
};

}  // namespace glimvale
