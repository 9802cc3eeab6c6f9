/*
 * Checks the life of the callable held by InplaceFunction: copying, moving, clearing and calling
 * it. A shared_ptr captured by the target serves as the probe, since its use count shows how many
 * targets are alive.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/inplace_function.h"

namespace {

using Action = engine::InplaceFunction<void()>;

TEST(InplaceFunction, CallsCopiesAndMovesItsTargetAndEndsItOnce) {
    auto counter = std::make_shared<int>(0);
    {
        Action a = [counter] { ++*counter; };
        Action copy = a;
        Action moved = std::move(a);
        // The move empties its source, so `a` no longer holds a reference to the counter below.
        EXPECT_FALSE(a);
        copy();
        moved();
        EXPECT_EQ(*counter, 2);
        EXPECT_EQ(counter.use_count(), 3); // the test's, the copy's and the moved one's
        copy = nullptr;
        EXPECT_EQ(counter.use_count(), 2);
        moved = copy; // assigning an empty one ends the old target
        EXPECT_TRUE(moved == nullptr);
    }
    EXPECT_EQ(counter.use_count(), 1);
}

// A null std::function or function pointer must not be wrapped as a callable target, or the
// emptiness check would miss it.
TEST(InplaceFunction, EmptySourcesGiveEmptyFunctionsAndCallingOneThrows) {
    std::function<void()> none;
    void (*nullPointer)() = nullptr;
    EXPECT_FALSE(Action(none));
    EXPECT_FALSE(Action(nullPointer));
    EXPECT_FALSE(Action(nullptr));
    EXPECT_THROW(Action{}(), std::bad_function_call);
}

TEST(InplaceFunction, PassesArgumentsAndReturnsTheResult) {
    engine::InplaceFunction<int(int, const std::string&)> f = [base = 10](int x, const std::string& s) {
        return base + x + static_cast<int>(s.size());
    };
    // 10 + 5 + 3 characters = 18.
    EXPECT_EQ(f(5, "abc"), 18);
    engine::InplaceFunction<void(std::unique_ptr<int>)> sink = [](std::unique_ptr<int> p) { *p = 1; };
    sink(std::make_unique<int>(0)); // move-only arguments are forwarded
}

} // namespace
