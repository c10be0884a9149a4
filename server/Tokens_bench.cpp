// How many tokens the server checks a second, on one thread and on several at once: the
// key is decoded once and nothing on the way takes a lock, so threads add up.

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <unistd.h>

#include "server/Tokens.h"

namespace server {
namespace {

struct Keys {
    Keys() {
        char pattern[] = "/tmp/glimvale-token-bench-XXXXXX";
        folder = ::mkdtemp(pattern);
        WriteDevelopmentKeyPair(folder);
    }
    ~Keys() { std::filesystem::remove_all(folder); }
    std::filesystem::path folder;
};

void TokenVerify(benchmark::State& state) {
    static const Keys keys;
    static const TokenSigner signer(ReadKeyFile(keys.folder / "server-key.pem"), "glimvale");
    static const TokenVerifier verifier(signer.PublicKeyPem(), "glimvale");
    const std::string token = signer.Issue(
        Caller{"user-1", "device-1", false, false},
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count());
    for (auto _ : state)
        benchmark::DoNotOptimize(verifier.Verify(token));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(TokenVerify)->ThreadRange(1, 8)->UseRealTime();

}  // namespace
}  // namespace server
