// libFuzzer target for the embedded store's file. Whatever the file holds, the store either
// opens it or moves it aside and starts a new one; then a document written reads back, also
// after reopening. A crash, a sanitizer report or an exception other than the database's own
// error is a finding.
//
// With GLIMVALE_FUZZ_SEEDS_DIR set, start-up first writes a store file there, so that
// scripts/fuzz.sh can seed the corpus.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/engine/Debug.h"
#include "platform/services/docdb/DocumentDatabaseError.h"
#include "platform/services/docdb/SqliteDocumentStore.h"

namespace {

using namespace docdb;

std::filesystem::path Folder() {
    static const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                                ("glimvale-docdb-fuzz-" + std::to_string(getpid()));
    return folder;
}

SqliteStoreOptions Options() {
    SqliteStoreOptions options;
    options.orderedFields = {"PlayerLevel"};
    options.initialDocuments = {
        {DocumentReference("Metadata", "access-check"), {{"Accessible", true}}}};
    return options;
}

void WriteSeeds(const std::filesystem::path& seeds) {
    std::filesystem::remove_all(Folder());
    const std::filesystem::path file = Folder() / "documents.db";
    {
        SqliteDocumentStore store(file, Options());
        const Write writes[] = {
            {DocumentReference("leaderboard", "ann"), R"({"PlayerLevel":3,"Username":"Ann"})"},
            {DocumentReference("progress", "ann"), R"({"Gold":10,"Saved":{"$serverTime":true}})"}};
        store.Commit({}, writes);
    }
    std::filesystem::create_directories(seeds);
    std::filesystem::copy_file(file, seeds / "store.db",
                               std::filesystem::copy_options::overwrite_existing);
    std::filesystem::remove_all(Folder());
}

void Exercise(const std::filesystem::path& file) {
    const DocumentReference probe("Metadata", "access-check");
    const DocumentReference written("progress", "fuzz");
    {
        SqliteDocumentStore store(file, Options());
        try {
            store.Read(probe, Source::Default);
            store.Run(Query("leaderboard").OrderBy("PlayerLevel", Direction::Descending).Limit(10),
                      Source::Default);
        } catch (const DocumentDatabaseError&) {
            // a file that opened but is damaged further in: a clear error is the answer
        }
        const Write write{written, R"({"Gold":7})"};
        try {
            store.Commit({}, std::span(&write, 1));
        } catch (const DocumentDatabaseError&) {
            return;
        }
    }
    SqliteDocumentStore reopened(file, Options());
    const ReadResult read = reopened.Read(written, Source::Default);
    if (!read.document || read.document->fields["Gold"] != 7)
        std::abort();  // a commit that answered was lost
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (const char* seeds = std::getenv("GLIMVALE_FUZZ_SEEDS_DIR"); seeds && *seeds)
        WriteSeeds(seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static engine::LogCapture quiet;  // damaged files are reported to the log; keep it quiet
    quiet.Clear();
    std::filesystem::remove_all(Folder());
    std::filesystem::create_directories(Folder());
    const std::filesystem::path file = Folder() / "documents.db";
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    Exercise(file);
    return 0;
}
