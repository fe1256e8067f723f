/*
 * Checks event subscription rules, including changes made while an event is being raised, and the
 * bounds and repeatability of the random generator. The random tests share one global generator,
 * so they seed it before comparing runs.
 */
#include "engine/core/Event.h"
#include "engine/core/Random.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

using namespace engine;

TEST(EventTest, RaiseWithoutSubscribersAndUnsubscribeDuringRaise) {
    Event<int> e;
    e.raise(1); // harmless
    std::vector<std::string> calls;
    Event<int>::Token second = 0;
    e.subscribe([&](int v) {
        calls.push_back("first " + std::to_string(v));
        e.unsubscribe(second); // removes a later handler mid-raise
        // Each raise adds one more of these. The second raise therefore logs a single "added",
        // from the handler subscribed during the first.
        e.subscribe([&](int) { calls.push_back("added"); });
    });
    second = e.subscribe([&](int) { calls.push_back("second"); });
    e.raise(7);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 7"})) << "removal is at once, additions wait";
    calls.clear();
    e.raise(8);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 8", "added"}));
}

TEST(EventTest, UnsubscribeAllByOwner) {
    Event<> e;
    int a = 0, b = 0;
    int ownerA = 0, ownerB = 0;
    // Only the address serves as the owner key; the value of the int is never used.
    e.subscribe([&] { ++a; }, &ownerA);
    e.subscribe([&] { ++a; }, &ownerA);
    e.subscribe([&] { ++b; }, &ownerB);
    e.unsubscribeAll(&ownerA);
    e.raise();
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(e.subscriberCount(), 1u);
}

TEST(RandomTest, SeededRangesAreReproducibleAndRespectTheirBounds) {
    Random::seed(42);
    std::vector<int> first;
    for (int i = 0; i < 50; ++i) first.push_back(Random::range(0, 10));
    Random::seed(42);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(Random::range(0, 10), first[static_cast<size_t>(i)]);

    bool sawLow = false;
    // Asserts stop at the first bad draw instead of reporting thousands.
    for (int i = 0; i < 10000; ++i) {
        int v = Random::range(3, 6);
        ASSERT_GE(v, 3);
        ASSERT_LT(v, 6) << "integer ranges exclude the upper bound";
        sawLow |= v == 3;
        float f = Random::range(-1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);
        ASSERT_LE(glm::length(Random::insideUnitSphere()), 1.0f + 1e-6f);
    }
    EXPECT_TRUE(sawLow);
    EXPECT_EQ(Random::range(5, 5), 5) << "an empty range gives its lower bound";
    // Reversed bounds also give the first argument back.
    EXPECT_EQ(Random::range(5, 2), 5);
}
