/*
 * Checks the cloud client at three levels. Two shared contract suites run against the embedded
 * backend, the encoding tests call the static asset functions directly, and the last test uses a
 * client whose cloud services have not started. Gzip and Encoded build asset texts without the
 * client's own encoder, so the decoder is also tested on input that its counterpart did not
 * produce.
 */
#include "progress/cloud/ClientManager.h"

#include <zlib.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "progress/testing/ClientManagerContract.h"
#include "progress/testing/ProgressSyncContract.h"

namespace glimvale {
namespace {

using testing::ClientManagerContract;
using testing::CloudBackendName;
using testing::EmbeddedCloudBackend;

using testing::ProgressSyncContract;

// The suites' test bodies live with the contracts; these lines supply the backend they run on.
// Both can share the prefix "Stores" because the suite's name is part of the full test name.
INSTANTIATE_TEST_SUITE_P(Stores, ClientManagerContract, ::testing::Values(EmbeddedCloudBackend()),
                         CloudBackendName);
INSTANTIATE_TEST_SUITE_P(Stores, ProgressSyncContract, ::testing::Values(EmbeddedCloudBackend()),
                         CloudBackendName);

// Uses a level from the game's own resources, so the round trip covers real content. An empty
// level list makes at(0) throw.
std::shared_ptr<const LevelFormat> ShippedLevel() {
    return engine::Resources::Load<LevelLibrary>(LevelLibrary::MainResourceName)->levelList.at(0);
}

std::string Gzip(const std::string& bytes) {
    z_stream stream{};
    // The added 16 selects the gzip wrapper. The compression level differs from the client's, so
    // the bytes may differ while the content must not.
    deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&stream, uLong(bytes.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = uInt(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// Standard Base64 with padding, written apart from the game's own encoder.
std::string Encoded(const std::string& bytes) {
    static constexpr char Alphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const unsigned g = unsigned(std::uint8_t(bytes[i])) << 16 |
                           unsigned(std::uint8_t(bytes[i + 1])) << 8 | std::uint8_t(bytes[i + 2]);
        for (int s = 18; s >= 0; s -= 6)
            text += Alphabet[(g >> s) & 63];
    }
    // One leftover byte gives two characters and "==", two give three characters and "=".
    if (i < bytes.size()) {
        unsigned g = unsigned(std::uint8_t(bytes[i])) << 16;
        if (i + 1 < bytes.size())
            g |= unsigned(std::uint8_t(bytes[i + 1])) << 8;
        text += Alphabet[(g >> 18) & 63];
        text += Alphabet[(g >> 12) & 63];
        text += i + 1 < bytes.size() ? Alphabet[(g >> 6) & 63] : '=';
        text += '=';
    }
    return text;
}

TEST(LevelAssetEncoding, ALevelComesBackWithTheSameStoredFields) {
    const auto level = ShippedLevel();
    // The "H4sI" expected below is worked out from the bytes 1F 8B 08: their 24 bits split into 7,
    // 56, 44 and 8, which are H, 4, s and I.
    const std::string encoded = ClientManager::SerializeAndCompressLevelAsset(*level);
    EXPECT_EQ(encoded.size() % 4, 0u);
    EXPECT_EQ(encoded.find_first_not_of(
                  "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
              std::string::npos);
    // gzip's magic bytes and deflate, in Base64.
    EXPECT_TRUE(encoded.starts_with("H4sI")) << encoded.substr(0, 8);
    const LevelFormat decoded =
        ClientManager::DeserializeAndDecompressLevelAsset(encoded, level->name);
    // The name is compared separately because the decoder receives it as an argument.
    EXPECT_EQ(decoded.ToJson(), level->ToJson());
    EXPECT_EQ(decoded.name, level->name);
    // What another gzip and Base64 writer makes of the same text reads the same.
    EXPECT_EQ(ClientManager::DeserializeAndDecompressLevelAsset(Encoded(Gzip(level->ToJson())))
                  .ToJson(),
              level->ToJson());
}

TEST(LevelAssetEncoding, AnAssetIsBoundedAndCheckedBeforeItIsUsed) {
    const std::string levelText = ShippedLevel()->ToJson();
    struct Case {
        const char* what;
        std::string encoded;
        const char* message;  // a part of the error's text
    };
    // The cases follow the order of the decoder's checks, and each input must pass the checks
    // before its own. Adding 4 to the limit keeps the length a multiple of 4, and 4194305 spaces
    // compress to a few kilobytes, far below the limit on encoded text. Twenty bytes hold the
    // whole gzip header but not the whole stream, so the failure is a cut and not a bad format.
    const Case cases[] = {
        {"a text over 1 MiB", std::string(ClientManager::MaxEncodedAssetBytes + 4, 'A'),
         "at most 1048576 are decoded"},
        {"a length that is no whole group", "QUJD" "QQ", "not a multiple of 4"},
        {"a character outside the alphabet", "QU*D", "not of its alphabet"},
        {"Base64 of no gzip", Encoded("plain text, not compressed"), "not gzip"},
        {"a gzip stream cut short", Encoded(Gzip(levelText).substr(0, 20)), "ends too soon"},
        {"more than 4 MiB once decompressed",
         Encoded(Gzip(std::string(ClientManager::MaxDecodedAssetBytes + 1, ' '))),
         "more than 4194304 bytes"},
        {"data after the stream", Encoded(Gzip(levelText) + "tail"), "after its gzip stream"},
    };
    // An exception of another type is not caught here and fails the test.
    for (const Case& c : cases) {
        try {
            ClientManager::DeserializeAndDecompressLevelAsset(c.encoded, "Level 1");
            ADD_FAILURE() << c.what << " was decoded";
        } catch (const LevelAssetError& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos)
                << c.what << ": " << error.what();
        }
    }
    // A whole stream of a text the level reader refuses: refused by the reader, by name.
    try {
        // This text passes the size, Base64 and gzip checks, so the level reader is what refuses
        // it. Called directly, the decoder lets the reader's own exception through; for stored
        // documents ReadAssetDocument wraps it.
        ClientManager::DeserializeAndDecompressLevelAsset(Encoded(Gzip(R"({"width":40})")),
                                                          "Level 1");
        ADD_FAILURE() << "a level of width 40 was read";
    } catch (const LevelFormatException& error) {
        EXPECT_NE(std::string(error.what()).find("Level 1"), std::string::npos) << error.what();
    }
}

TEST(ClientManagerWithoutCloud, EveryOperationFailsItsTask) {
    docdb::testing::DatabaseHarness harness;
    testing::StubAuthenticationManager authentication;
    // Without started services the client gets no database. The calls below still return tasks,
    // and the error is read from those.
    authentication.firebaseInitialized = false;
    ClientManager client(authentication);
    EXPECT_EQ(harness.FailureOf(client.RetrieveTopPlayersAsync(10)),
              docdb::ErrorCode::Unavailable);
    EXPECT_EQ(harness.FailureOf(client.SendPlayDataToFirestoreAsync({}, nullptr)),
              docdb::ErrorCode::Unavailable);
    EXPECT_EQ(harness.FailureOf(client.GetAssetList()), docdb::ErrorCode::Unavailable);

    // The capture must exist before the upload starts. UploadLevelAsset returns nothing, so the
    // log is where its failure can be observed, and the dispatcher is pumped first to let pending
    // work run.
    engine::LogCapture log;
    client.UploadLevelAsset(*ShippedLevel(), "no cloud", "Level 1");
    harness.main.dispatcher.Pump();
    EXPECT_TRUE(log.Contains("The level asset upload to the database failed: The cloud services "
                             "have not started"));
}

}  // namespace
}  // namespace glimvale
