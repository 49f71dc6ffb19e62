// A vector used as a stack with its top at index 0.
#include <gtest/gtest.h>

#include <string>

#include "framework/ListExtension.h"

using Brivane::ListExtension;

TEST(ListExtension, PushAndPopWorkAtTheFront) {
    std::vector<std::string> stack;
    ListExtension::Push(stack, std::string("home"));
    ListExtension::Push(stack, std::string("settings"));
    ListExtension::Push(stack, std::string("shop"));
    // Every push inserts at index 0, so the vector reads from newest to oldest.
    EXPECT_EQ(stack, (std::vector<std::string>{"shop", "settings", "home"}));
    // The index counts from the top: 1 takes the second entry and leaves shop, home in order.
    EXPECT_EQ(ListExtension::Pop(stack, 1), "settings");
    EXPECT_EQ(ListExtension::Pop(stack), "shop");
    EXPECT_EQ(ListExtension::Pop(stack), "home");
    EXPECT_TRUE(stack.empty());
}

TEST(ListExtension, PopOnEmptyIsTheCallersError) {
    std::vector<int> stack;
    if (Brivane::Common::AssertAborts()) {
        EXPECT_DEATH(ListExtension::Pop(stack), "");
    } else {
        // Where Assert does not abort, popping an empty stack of ints yields 0 and leaves the
        // stack empty.
        EXPECT_EQ(ListExtension::Pop(stack), 0);
        EXPECT_TRUE(stack.empty());
    }
}
