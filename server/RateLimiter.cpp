/*
 * Works out refills lazily: a bucket's tokens are computed from the time since its last use when
 * Allow or Forget looks at it. A refused Allow still stores the refilled amount, which
 * RetryAfterSeconds then reads, so ask for the wait right after the refusal.
 */
#include "server/RateLimiter.h"

#include <algorithm>
#include <cmath>

namespace server {

double RateLimiter::Refilled(const Bucket& bucket, Clock::time_point now) const {
    const double hours = std::chrono::duration<double, std::ratio<3600>>(now - bucket.at).count();
    return std::min(_rate.burst, bucket.tokens + hours * _rate.perHour);
}

void RateLimiter::Forget(Clock::time_point now) {
    // A bucket refilled to the burst equals a new one, so dropping it changes no answer.
    std::erase_if(_buckets, [&](const auto& item) { return Refilled(item.second, now) >= _rate.burst; });
}

bool RateLimiter::Allow(const std::string& key, Clock::time_point now) {
    auto found = _buckets.find(key);
    if (found == _buckets.end()) {
        if (_buckets.size() >= _maxKeys)
            Forget(now);
        if (_buckets.size() >= _maxKeys || _rate.burst < 1)
            return false;
        found = _buckets.emplace(key, Bucket{_rate.burst, now}).first;
    }
    Bucket& bucket = found->second;
    bucket.tokens = Refilled(bucket, now);
    bucket.at = now;
    if (bucket.tokens < 1)
        return false;
    bucket.tokens -= 1;
    return true;
}

long RateLimiter::RetryAfterSeconds(const std::string& key) const {
    const auto found = _buckets.find(key);
    if (found == _buckets.end() || _rate.perHour <= 0)
        return 3600;
    const double missing = std::max(0.0, 1 - found->second.tokens);
    // With 0.5 tokens left at 60 per hour, 0.5 / 60 * 3600 gives 30 seconds.
    return std::max(1L, static_cast<long>(std::ceil(missing / _rate.perHour * 3600)));
}

}  // namespace server
