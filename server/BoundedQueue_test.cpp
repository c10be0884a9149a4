/*
 * Tests the queue first on one thread, for its order and its behaviour when full or empty, then
 * with producers and consumers running at once.
 */
#include "server/BoundedQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace server {
namespace {

TEST(BoundedQueueTest, RefusesWhenFullAndHandsOutInOrder) {
    BoundedQueue<std::string> queue(3);
    ASSERT_EQ(queue.Capacity(), 4u);
    for (std::string item : {"a", "b", "c", "d"})
        EXPECT_TRUE(queue.TryPush(item));
    std::string more = "e";
    // The fifth push comes back to the first slot, which still holds "a".
    EXPECT_FALSE(queue.TryPush(more));
    EXPECT_EQ(more, "e") << "a refused item stays with its owner";
    EXPECT_EQ(queue.TryPop(), "a");
    // The pop freed that slot, so "e" goes in there and must still come out last.
    EXPECT_TRUE(queue.TryPush(more));
    for (const char* expected : {"b", "c", "d", "e"})
        EXPECT_EQ(queue.TryPop(), expected);
    EXPECT_EQ(queue.TryPop(), std::nullopt);
}

TEST(BoundedQueueTest, ManyThreadsPassEveryItemExactlyOnce) {
    constexpr int Producers = 4, Consumers = 4, Each = 20'000;
    BoundedQueue<int> queue(64);
    // One counter per item: producer 1's item 5 is number 20005, so no two producers share a
    // number.
    std::vector<std::atomic<int>> seen(Producers * Each);
    std::atomic<int> taken{0};
    std::vector<std::thread> threads;
    for (int p = 0; p < Producers; ++p)
        threads.emplace_back([&, p] {
            for (int i = 0; i < Each; ++i)
                for (int item = p * Each + i; !queue.TryPush(item);)
                    std::this_thread::yield();
        });
    for (int c = 0; c < Consumers; ++c)
        threads.emplace_back([&] {
            // Consumers stop on the shared total, not on an empty queue, which may only mean that
            // the producers are behind.
            while (taken < Producers * Each)
                if (auto item = queue.TryPop()) {
                    ++seen[static_cast<std::size_t>(*item)];
                    ++taken;
                }
        });
    for (std::thread& thread : threads)
        thread.join();
    for (std::size_t i = 0; i < seen.size(); ++i)
        ASSERT_EQ(seen[i], 1) << "item " << i;
}

}  // namespace
}  // namespace server
