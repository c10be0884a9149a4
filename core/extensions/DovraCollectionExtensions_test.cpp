/*
 * Exercises the sequence and list templates on small containers, from lazy walks and their
 * failures to searches, shuffling and sums. Collect and CollectIndexed drain a walk into a vector,
 * while lambdas that log through captured references show when and in what order a function is
 * called. TrackedRange counts its live iterators, so a source walk left open shows as a count
 * above zero. The shuffle tests share a fixture that seeds the engine's generator source before
 * each test and unseeds it afterwards.
 */
#include "core/extensions/DovraCollectionExtensions.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Random.h"

namespace Orvek::Extensions {
namespace {

using ::testing::ElementsAre;
using ::testing::StrEq;
using ::testing::ThrowsMessage;

// Copies whatever a walk yields, walking once.
template <class Sequence>
auto Collect(Sequence&& sequence) {
    // The value type drops references, so the result holds copies that stay valid after the walk
    // and its source are gone.
    std::vector<std::ranges::range_value_t<Sequence>> elements;
    for (auto&& element : sequence)
        elements.push_back(element);
    return elements;
}

std::vector<std::pair<int, int>> CollectIndexed(auto&& sequence) {
    std::vector<std::pair<int, int>> pairs;
    for (auto [item, index] : sequence)
        pairs.emplace_back(item, index);
    return pairs;
}

// A source that counts how many of its iterators are alive, so a test can see
// whether a walk over it was closed.
struct TrackedIterator {
    using value_type = int;
    using difference_type = std::ptrdiff_t;

    TrackedIterator(const std::vector<int>* values, int* open) : _values(values), _open(open) {
        ++*_open;
    }
    // Declaring this copy constructor suppresses the implicit move constructor, so a move also
    // lands here and is counted. That keeps the balance, because the moved-from iterator still
    // lives and still takes 1 away when it dies.
    TrackedIterator(const TrackedIterator& other)
        : _values(other._values), _index(other._index), _open(other._open) {
        ++*_open;
    }
    // The by-value parameter is an iterator of its own, counted on the way in. After the swap it
    // carries the old counter away and lowers that one in its destructor, so both counters stay
    // right even when they differ.
    TrackedIterator& operator=(TrackedIterator other) noexcept {
        std::swap(_values, other._values);
        std::swap(_index, other._index);
        std::swap(_open, other._open);
        return *this;
    }
    ~TrackedIterator() { --*_open; }

    const int& operator*() const { return (*_values)[_index]; }
    TrackedIterator& operator++() {
        ++_index;
        return *this;
    }
    void operator++(int) { ++_index; }
    bool operator==(std::default_sentinel_t) const { return _index == _values->size(); }

private:
    const std::vector<int>* _values;
    std::size_t _index = 0;
    int* _open;
};

// The iterators point into this object, so it must stay where it is while one is alive. Map refers
// to a named range instead of copying it, which is why the tests can read `open` on the original.
struct TrackedRange {
    std::vector<int> values;
    int open = 0;
    TrackedIterator begin() { return {&values, &open}; }
    std::default_sentinel_t end() const { return {}; }
};

// ---- Laziness ----

TEST(CollectionLaziness, LazySequencesAreViewsOverTheirSource) {
    std::vector<int> values;
    auto identity = [](int v) { return v; };
    // These are settled while compiling: decltype only names the types and walks nothing, so a
    // broken concept stops the build. `identity` can serve Filter because its int result converts
    // to bool.
    static_assert(std::ranges::view<decltype(Map(values, identity))>);
    static_assert(std::ranges::input_range<decltype(Filter(values, identity))>);
    static_assert(std::ranges::input_range<decltype(WithIndex(Map(values, identity)))>);
    static_assert(std::ranges::input_range<decltype(Zip(values, values))>);
    static_assert(std::ranges::input_range<decltype(GetEnumeratorUntilEnd(values, 0))>);
}

TEST(CollectionLaziness, MapCallsNothingUntilWalkedAndEveryWalkStartsAgain) {
    std::vector<int> values{1, 2, 3};
    std::vector<int> calls;
    // The log has to be captured by reference, since the sequence keeps its own copy of the lambda
    // and calls it as const.
    auto doubled = Map(values, [&calls](int v) {
        calls.push_back(v);
        return v * 2;
    });
    EXPECT_THAT(calls, ::testing::IsEmpty());

    EXPECT_THAT(Collect(doubled), ElementsAre(2, 4, 6));
    EXPECT_THAT(calls, ElementsAre(1, 2, 3));

    // The sequence reads its source afresh: a later walk sees the change.
    values.push_back(4);
    calls.clear();
    EXPECT_THAT(Collect(doubled), ElementsAre(2, 4, 6, 8));
    EXPECT_THAT(calls, ElementsAre(1, 2, 3, 4));
}

TEST(CollectionLaziness, MapCallsItsFunctionOncePerStepHoweverOftenTheElementIsRead) {
    std::vector<int> values{5, 6};
    int calls = 0;
    auto mapped = Map(values, [&calls](int v) {
        ++calls;
        return std::to_string(v);
    });
    // begin() already takes the first step, so the function has run once before anything is read.
    // The reads then return the stored result.
    auto walk = mapped.begin();
    EXPECT_EQ(*walk, "5");
    EXPECT_EQ(*walk, "5");
    EXPECT_EQ(calls, 1);
    ++walk;
    EXPECT_EQ(*walk, "6");
    EXPECT_EQ(calls, 2);
}

TEST(CollectionLaziness, ChainedSequencesProduceOneElementAtATimeInOrder) {
    std::vector<int> values{1, 2, 3, 4};
    std::vector<std::string> trace;
    auto evens = Filter(values, [&trace](int v) {
        trace.push_back("filter " + std::to_string(v));
        return v % 2 == 0;
    });
    // `evens` is itself a view, so Map keeps a copy of it, predicate included. The copy still
    // writes to the same `trace` through its captured reference.
    auto labels = Map(evens, [&trace](int v) {
        trace.push_back("map " + std::to_string(v));
        return v * 10;
    });

    EXPECT_THAT(Collect(labels), ElementsAre(20, 40));
    // The predicate runs exactly once per source element, interleaved with the map.
    EXPECT_THAT(trace,
                ElementsAre("filter 1", "filter 2", "map 2", "filter 3", "filter 4", "map 4"));
}

TEST(CollectionLaziness, MapOfAReferenceReadsThroughToTheSource) {
    std::vector<std::pair<int, int>> pairs{{1, 10}, {2, 20}};
    // The spelled-out `int&` return type matters: without it the lambda would return an int, Map
    // would store that copy, and the loop's `int&` could not bind to it.
    for (int& second : Map(pairs, [](std::pair<int, int>& p) -> int& { return p.second; })) {
        second += 1;
    }
    EXPECT_EQ(pairs[1].second, 21);
}

TEST(CollectionLaziness, WithIndexCountsFromZeroOnEveryWalk) {
    std::vector<int> values{7, 8, 9, 10};
    // The index counts what the filter lets through, not positions in `values`: 9 stands third in
    // the vector but gets index 1.
    auto odd = WithIndex(Filter(values, [](int v) { return v % 2 == 1; }));
    const std::vector<std::pair<int, int>> expected{{7, 0}, {9, 1}};
    EXPECT_EQ(CollectIndexed(odd), expected);
    EXPECT_EQ(CollectIndexed(odd), expected);

    // Over a list the item is the list's own element.
    for (auto [item, index] : WithIndex(values))
        item += index;
    // The sums are 7 + 0, 8 + 1, 9 + 2 and 10 + 3. `auto` copies only the IndexedItem; the `item`
    // inside it is a reference, so the addition writes to the vector.
    EXPECT_THAT(values, ElementsAre(7, 9, 11, 13));
}

TEST(CollectionLaziness, AnOwnedTemporarySourceLivesInTheSequence) {
    auto squares = Map(std::vector<int>{1, 2, 3}, [](int v) { return v * v; });
    EXPECT_THAT(Collect(squares), ElementsAre(1, 4, 9));
    EXPECT_THAT(Collect(squares), ElementsAre(1, 4, 9));
}

TEST(CollectionLaziness, UntilEndReachesElementsAddedDuringTheWalk) {
    std::vector<int> values{1, 2, 3};
    EXPECT_THAT(Collect(GetEnumeratorUntilEnd(values, 0)), ElementsAre(1, 2, 3));
    EXPECT_THAT(Collect(GetEnumeratorUntilEnd(values, 1)), ElementsAre(2, 3));
    // A start at or past the end is an empty walk rather than an error, because each step compares
    // with the count before it looks for a negative position.
    EXPECT_THAT(Collect(GetEnumeratorUntilEnd(values, 3)), ::testing::IsEmpty());
    EXPECT_THAT(Collect(GetEnumeratorUntilEnd(values, 100)), ::testing::IsEmpty());

    std::vector<int> seen;
    // Starting at index 1, the values 2, 3 and 4 append 4, 5 and 6, while 5 and 6 append nothing,
    // so the walk ends. `v` must be a copy, as push_back can leave a reference into the vector
    // dangling.
    for (int v : GetEnumeratorUntilEnd(values, 1)) {
        seen.push_back(v);
        if (v < 5)
            values.push_back(v + 2);  // may move the list's storage
    }
    EXPECT_THAT(seen, ElementsAre(2, 3, 4, 5, 6));
}

TEST(CollectionLaziness, ZipPairsTheListsByIndex) {
    std::vector<int> numbers{1, 2, 3};
    std::vector<std::string> names{"one", "two", "three"};
    std::vector<std::string> joined;
    for (auto [number, name] : Zip(numbers, names))
        joined.push_back(std::to_string(number) + name);
    EXPECT_THAT(joined, ElementsAre("1one", "2two", "3three"));

    // Two empty lists have equal sizes, so begin() does not throw and is at the end at once. The
    // element types need not match.
    std::vector<int> none;
    std::vector<char> nothing;
    EXPECT_EQ(Zip(none, nothing).begin(), std::default_sentinel);
}

TEST(CollectionLaziness, AnAbandonedOrFailedWalkClosesItsSourceWalk) {
    TrackedRange source{{1, 2, 3, 4}};
    auto mapped = Map(source, [](int v) {
        if (v == 3)
            throw std::runtime_error("bad element");
        return v;
    });
    EXPECT_EQ(source.open, 0);  // making the sequence opens nothing

    for (int v : mapped) {
        // Asks only for more than zero, since the exact number depends on how many iterator copies
        // the walk holds.
        EXPECT_GT(source.open, 0);
        if (v == 2)
            break;
    }
    // Leaving the loop destroys the walk, and the source iterator inside it goes with it.
    EXPECT_EQ(source.open, 0);

    // This walk fails inside a step, while 3 is being mapped, so the source iterator has to be
    // released by unwinding.
    EXPECT_THAT([&] { Collect(mapped); }, ThrowsMessage<std::runtime_error>(StrEq("bad element")));
    EXPECT_EQ(source.open, 0);

    // The eager operations pass the function's failure on unchanged, closed too.
    EXPECT_THAT(
        [&] { All(source, [](int v) -> bool { throw std::invalid_argument(std::to_string(v)); }); },
        ThrowsMessage<std::invalid_argument>(StrEq("1")));
    EXPECT_EQ(source.open, 0);
}

// ---- Failures ----

TEST(CollectionFailures, ZipOfUnequalListsFailsOnlyWhenWalked) {
    std::vector<int> three{1, 2, 3};
    std::vector<int> four{1, 2, 3, 4};
    auto zipped = Zip(three, four);  // no check yet
    int yielded = 0;
    EXPECT_THAT(
        [&] {
            for (auto pair : zipped)
                yielded += pair.first;
        },
        ThrowsMessage<InvalidOperationError>(StrEq("The lists are not the same size.")));
    // The sizes are compared in begin(), before a first pair exists, so the loop body must not
    // have run even once.
    EXPECT_EQ(yielded, 0);
}

TEST(CollectionFailures, ZipWhoseFirstListOutgrowsTheSecondFailsInsteadOfReadingPastIt) {
    std::vector<int> first{1, 2};
    std::vector<int> second{10, 20};
    auto zipped = Zip(first, second);
    // begin() compares the sizes while both are 2, and that comparison is not repeated. After the
    // push and two steps the position is 2, below the first list's count of 3, so the walk has not
    // ended and only the checked read of `second` stops it.
    auto walk = zipped.begin();
    first.push_back(3);
    ++walk;
    ++walk;  // the first list's count says there is a third pair
    EXPECT_THROW(*walk, std::out_of_range);
}

TEST(CollectionFailures, UntilEndWithANegativeIndexFailsAtTheFirstStep) {
    std::vector<int> values{1, 2};
    auto sequence = GetEnumeratorUntilEnd(values, -1);  // no check yet
    // The walk is set up one before the index and begin() steps it once, so it arrives at -1 and
    // throws there, before any read.
    EXPECT_THROW(sequence.begin(), std::out_of_range);
}

TEST(CollectionFailures, UntilEndOverAListThatShrankFailsInsteadOfReadingPastIt) {
    std::vector<int> values{1, 2, 3};
    // The temporary sequence is gone after this statement, but the walk points at `values` itself
    // and remains usable. It stands on position 2, which clear() then takes away.
    auto walk = GetEnumeratorUntilEnd(values, 2).begin();
    values.clear();
    EXPECT_THROW(*walk, std::out_of_range);
}

TEST(CollectionFailures, PopTakesTheLastElementAndRefusesAnEmptyList) {
    std::vector<std::string> one{"only"};
    EXPECT_EQ(Pop(one), "only");
    EXPECT_THAT(one, ::testing::IsEmpty());
    EXPECT_THAT([&] { Pop(one); },
                ThrowsMessage<InvalidOperationError>(StrEq("The list is empty.")));
    EXPECT_THAT(one, ::testing::IsEmpty());
}

TEST(CollectionFailures, PopAtTakesTheElementAndLaterOnesMoveDown) {
    std::vector<int> values{10, 20, 30};
    EXPECT_EQ(PopAt(values, 2), 30);
    EXPECT_EQ(PopAt(values, 0), 10);
    EXPECT_THAT(values, ElementsAre(20));
}

TEST(CollectionFailures, PopAtOutOfRangeLeavesTheListUnchanged) {
    std::vector<int> values{10, 20, 30};
    // 3 equals the count and is the first refused index; 4 lies beyond it.
    for (int index : {3, 4}) {
        EXPECT_THAT([&] { PopAt(values, index); },
                    ThrowsMessage<InvalidOperationError>(StrEq("The list is not big enough")));
    }
    // Below 0 it is the list's own index error, not the library's check.
    try {
        // The two exception types are siblings under std::logic_error, so neither handler can take
        // the other's failure. An exception of another type escapes both and fails the test.
        PopAt(values, -1);
        ADD_FAILURE() << "PopAt(-1) returned";
    } catch (const InvalidOperationError&) {
        ADD_FAILURE() << "PopAt(-1) failed as the library's check";
    } catch (const std::out_of_range&) {
    }
    EXPECT_THAT(values, ElementsAre(10, 20, 30));
}

// ---- Predicates, searches and dictionaries ----

TEST(CollectionPredicates, EmptySequences) {
    EXPECT_TRUE(IsEmpty(std::vector<int>{}));
    EXPECT_FALSE(IsEmpty(std::vector<int>{0}));
    const std::vector<int> empty;
    const std::vector<const char*> noNames;
    auto never = [](auto) { return false; };
    // With no element to ask, All is true and Any is false whatever the predicate says.
    EXPECT_TRUE(All(empty, never));
    EXPECT_FALSE(Any(empty, never));
    EXPECT_EQ(FirstOrDefault(empty), 0);
    EXPECT_EQ(FirstOrDefault(noNames), nullptr);
    EXPECT_EQ(FirstOrDefault(noNames, never), nullptr);
}

TEST(CollectionPredicates, StopAtTheFirstDecidingElement) {
    const std::vector<int> values{1, 2, 3, 4};
    std::vector<int> asked;
    auto below3 = [&asked](int v) {
        asked.push_back(v);
        return v < 3;
    };
    auto atLeast2 = [&asked](int v) {
        asked.push_back(v);
        return v >= 2;
    };

    EXPECT_FALSE(All(values, below3));
    // 3 is the first value to fail, so it settles the answer and 4 is never asked about.
    EXPECT_THAT(asked, ElementsAre(1, 2, 3));
    asked.clear();
    EXPECT_TRUE(Any(values, atLeast2));
    EXPECT_THAT(asked, ElementsAre(1, 2));
    asked.clear();
    EXPECT_EQ(FirstOrDefault(values, atLeast2), 2);
    EXPECT_THAT(asked, ElementsAre(1, 2));
    EXPECT_EQ(FirstOrDefault(values), 1);
}

TEST(CollectionPredicates, GetOrCreateAddsOneValueAndReturnsThatValueEachTime) {
    std::map<std::string, std::vector<int>> lists;
    // The returned reference leads into the map, so push_back changes the stored vector. If the
    // second call replaced the entry or returned a copy, the 1 or the 2 would be missing below.
    GetOrCreate(lists, "a").push_back(1);
    GetOrCreate(lists, "a").push_back(2);
    EXPECT_EQ(lists.size(), 1u);
    EXPECT_THAT(lists["a"], ElementsAre(1, 2));
    EXPECT_EQ(&GetOrCreate(lists, "a"), &lists["a"]);

    std::map<int, int> counts;
    // A new int entry is value-initialised, so it can be used as a counter straight away.
    EXPECT_EQ(GetOrCreate(counts, 7), 0);
}

// ---- Shuffle ----

class ShuffleTest : public ::testing::Test {
protected:
    // Shuffle makes its own generator, so a test can steer it only through the engine's source.
    // Unseeding in TearDown keeps the fixed seed from reaching tests that run later in the same
    // process.
    void SetUp() override { engine::Random::SeedGeneratorSource(1234); }
    void TearDown() override { engine::Random::UnseedGeneratorSource(); }
};

TEST_F(ShuffleTest, KeepsTheElementsAndLeavesShortListsAlone) {
    // The repeated 2 makes the check cover how often a value occurs, not just which values are
    // present.
    std::vector<int> values{1, 2, 2, 3, 4, 5, 6, 7};
    Shuffle(values);
    std::vector<int> sorted = values;
    std::ranges::sort(sorted);
    EXPECT_THAT(sorted, ElementsAre(1, 2, 2, 3, 4, 5, 6, 7));

    std::vector<int> one{9};
    Shuffle(one);
    EXPECT_THAT(one, ElementsAre(9));
    std::vector<int> none;
    Shuffle(none);
    EXPECT_THAT(none, ::testing::IsEmpty());
}

TEST_F(ShuffleTest, EveryCallDrawsANewGeneratorFromTheEnginesSource) {
    auto shuffledTwice = [] {
        // Ten distinct elements have 3,628,800 orders, so two independent shuffles are very
        // unlikely to agree by chance.
        std::vector<int> a{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
        std::vector<int> b = a;
        Shuffle(a);
        Shuffle(b);
        return std::pair(a, b);
    };
    const auto first = shuffledTwice();
    EXPECT_NE(first.first, first.second);  // no generator shared between calls

    engine::Random::SeedGeneratorSource(1234);
    EXPECT_EQ(shuffledTwice(), first);  // the source decides, so a seeded test repeats
}

TEST_F(ShuffleTest, EveryPermutationIsEquallyLikely) {
    constexpr int Runs = 6000;
    std::map<std::array<int, 3>, int> counts;
    for (int run = 0; run < Runs; ++run) {
        std::array<int, 3> values{0, 1, 2};
        Shuffle(values);
        ++counts[values];
    }
    // An order that never came up has no entry, so the loop below could not notice it. The count
    // of 3! = 6 must therefore be checked first.
    ASSERT_EQ(counts.size(), 6u);
    for (const auto& [permutation, count] : counts) {
        // 1000 expected; a biased draw (from n - 1, say) is far outside this.
        EXPECT_GT(count, 850);
        // Each order has a standard deviation of about 29 around 1000, so the limits of 150 either
        // way are some five deviations out.
        EXPECT_LT(count, 1150);
    }
}

// ---- Numbers ----

TEST(CollectionNumbers, SumAddsInOrderInTheElementsPrecision) {
    EXPECT_EQ(Sum(std::vector<float>{}), 0.0f);
    EXPECT_EQ(Sum(std::vector<int>{}), 0);
    EXPECT_EQ(Sum(std::vector<int>{3, -1, 4}), 6);
    // Single precision: 2^24 + 1 + 1 stays 2^24, added left to right.
    EXPECT_EQ(Sum(std::vector<float>{16777216.0f, 1.0f, 1.0f}), 16777216.0f);
    std::vector<int> values{1, 2, 3};
    // The element type is that of the mapped result, so this adds floats: 0.5 + 1 + 1.5, all exact
    // in binary, which makes the equality test sound.
    EXPECT_EQ(Sum(Map(values, [](int v) { return v * 0.5f; })), 3.0f);
}

TEST(CollectionNumbers, AnIntegerSumThatLeaves32BitsIsAnError) {
    EXPECT_THROW(Sum(std::vector<int>{std::numeric_limits<int>::max(), 1}), std::overflow_error);
    EXPECT_THROW(Sum(std::vector<int>{std::numeric_limits<int>::min(), -1}), std::overflow_error);
}

TEST(CollectionNumbers, AlmostEqualsIsStrictlyWithinTheTolerance) {
    struct Case {
        float self, other, tolerance;
        bool expected;
    };
    // In the second case the difference equals the tolerance, and equal is not less. In the last
    // one the difference is NaN, for which every ordered comparison is false.
    const Case cases[] = {
        {1.0f, 1.00005f, 0.0001f, true},       {0.0f, 0.0001f, 0.0001f, false},
        {-2.0f, -2.0f, 0.0001f, true},         {0.0f, -0.00009f, 0.0001f, true},
        {1.0f, std::nanf(""), 0.0001f, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AlmostEquals(c.self, c.other, c.tolerance), c.expected)
            << c.self << " vs " << c.other;
    }
}

}  // namespace
}  // namespace Orvek::Extensions
