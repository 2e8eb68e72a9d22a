// A constraint may name tens of thousands of variables (a sum over every variable of a generated
// problem). The support test must then not recurse once per variable, which would overflow the
// stack.

#include <gtest/gtest.h>

#include <pthread.h>

#include <functional>
#include <string>

#include "tests/search/engine_access.h"
#include "tests/search/search_fixture.h"

namespace {

using namespace search_test;

// Runs body on a thread whose stack is far smaller than one frame per variable would need.
void onSmallStack(std::function<void()> body) {
    pthread_attr_t attributes;
    ASSERT_EQ(pthread_attr_init(&attributes), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attributes, 512 * 1024), 0);
    pthread_t thread;
    auto run = [](void* argument) -> void* {
        (*static_cast<std::function<void()>*>(argument))();
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&thread, &attributes, run, &body), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
}

TEST(HasSupport, CopesWithAConstraintOverTenThousandVariables) {
    constexpr int kCount = 10000;
    std::string declarations;
    std::string sum;
    for (int k = 0; k < kCount; ++k) {
        declarations += "v" + std::to_string(k) + "::[0..1] ";
        sum += (k == 0 ? "v" : "+v") + std::to_string(k);
    }
    // Unbound, the first tuple that works sets only the last variable; with v0 bound to 1 it is
    // the one with every other variable 0. An emptied domain fails before any enumeration.
    auto problem = parseProblem(declarations, sum + "=1");
    const EngineOf engineOf(*problem);
    SearchEngine& engine = *engineOf;
    const SearchEngine::Group& constraint = engine.singleton(0);
    ASSERT_EQ(constraint.slots.size(), static_cast<std::size_t>(kCount));
    const Slot v0 = engine.slotOf(0);

    bool free = false;
    bool oneFixed = false;
    bool emptied = true;
    onSmallStack([&] {
        free = engine.hasSupport(constraint);
        engine.bind(v0, 1);
        oneFixed = engine.hasSupport(constraint);
        problem->findVariable("v1")->domain().removeRange(0, 1);
        emptied = engine.hasSupport(constraint);
        engine.unbindAll();
    });
    EXPECT_TRUE(free);
    EXPECT_TRUE(oneFixed);
    EXPECT_FALSE(emptied);
}

}  // namespace
