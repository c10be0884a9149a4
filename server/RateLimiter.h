#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <unordered_map>

namespace server {

// How often one client may do something: `burst` at once, and `perHour` more each hour.
struct Rate {
    double perHour = 60;
    double burst = 10;
};

// Token buckets by key (a client's address), for one thread. The keys it keeps are bounded:
// past `maxKeys`, buckets that have filled up again are forgotten, and while none has, a
// new key is refused.
class RateLimiter {
public:
    using Clock = std::chrono::steady_clock;

    explicit RateLimiter(Rate rate, std::size_t maxKeys = 100'000) : _rate(rate), _maxKeys(maxKeys) {}

    // Whether `key` may act at `now`; the act is counted when it may.
    bool Allow(const std::string& key, Clock::time_point now);
    // After a refusal: whole seconds until `key` may act again.
    long RetryAfterSeconds(const std::string& key) const;

private:
    struct Bucket {
        double tokens;
        Clock::time_point at;
    };

    double Refilled(const Bucket& bucket, Clock::time_point now) const;
    void Forget(Clock::time_point now);

    Rate _rate;
    std::size_t _maxKeys;
    std::unordered_map<std::string, Bucket> _buckets;
};

}  // namespace server
