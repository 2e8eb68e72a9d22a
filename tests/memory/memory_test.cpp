// The heap a problem costs per constraint. Millions of small constraints must fit in a couple
// of gigabytes: 4 million like x!=3+y*0 in 2 GB leaves about 500 bytes for each, everything
// included (the problem, the engine's compiled form and indexes, and for a reduction the copy
// and its text). The counts are bytes, not times: they do not depend on the machine's speed.

#include <gtest/gtest.h>
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "commands/problem_commands.h"

namespace {

std::atomic<std::size_t> gLive{0};
std::atomic<std::size_t> gPeak{0};

void* counted(std::size_t size) {
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr) throw std::bad_alloc();
    const std::size_t live = gLive.fetch_add(malloc_usable_size(block)) + malloc_usable_size(block);
    std::size_t peak = gPeak.load();
    while (live > peak && !gPeak.compare_exchange_weak(peak, live)) {
    }
    return block;
}

void released(void* block) {
    if (block == nullptr) return;
    gLive.fetch_sub(malloc_usable_size(block));
    std::free(block);
}

}  // namespace

// Every form that pairs with the plain delete is replaced, so that allocation and release always
// meet (the sanitizers check that they do).
void* operator new(std::size_t size) { return counted(size); }
void* operator new[](std::size_t size) { return counted(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return counted(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* block) noexcept { released(block); }
void operator delete[](void* block) noexcept { released(block); }
void operator delete(void* block, std::size_t) noexcept { released(block); }
void operator delete[](void* block, std::size_t) noexcept { released(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { released(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { released(block); }

namespace {

constexpr int kConstraints = 20000;
constexpr std::size_t kBudgetPerConstraint = 500;

// Two variables and many constraints of nine bytes each, x!=K+y*0: one relation a line.
const std::string& manySmallConstraints() {
    static const std::string text = [] {
        std::string t = "Variables:\nx::[0..9] y::[0..9]\nConstraints:\n";
        for (int k = 0; k < kConstraints; ++k) t += "x!=" + std::to_string(1 + k % 5) + "+y*0\n";
        return t;
    }();
    return text;
}

// The highest heap in use while run runs, above what was in use before, per item (constraint
// or declaration).
template <class Run>
std::size_t peakPer(std::size_t items, Run run) {
    const std::size_t before = gLive.load();
    gPeak.store(before);
    run();
    return (gPeak.load() - before) / items;
}

template <class Run>
std::size_t peakPerConstraint(Run run) {
    return peakPer(kConstraints, run);
}

TEST(MemoryPerConstraint, SolvingStaysWithinBudget) {
    const std::string& text = manySmallConstraints();
    SolveOutcome outcome;
    const std::size_t bytes = peakPerConstraint([&] { outcome = runSolveCommand(text, SolveSettings{}); });
    ASSERT_EQ(outcome.status, CommandStatus::Done) << outcome.message;
    EXPECT_EQ(outcome.count, 1);
    EXPECT_LE(bytes, kBudgetPerConstraint);
    RecordProperty("bytes_per_constraint", static_cast<int>(bytes));
}

TEST(MemoryPerConstraint, ReducingStaysWithinBudget) {
    const std::string& text = manySmallConstraints();
    ReductionOutcome outcome;
    const std::size_t bytes = peakPerConstraint([&] { outcome = runApplyConsistencyCommand(text); });
    ASSERT_EQ(outcome.status, CommandStatus::Done) << outcome.message;
    EXPECT_EQ(outcome.problemText.substr(0, 36), "Variables:\nx::[0, 6..9]\ny::[0..9]\nCo");
    EXPECT_LE(bytes, kBudgetPerConstraint);
    RecordProperty("bytes_per_constraint", static_cast<int>(bytes));
}

// Names declared many times: the search must not keep, for each copy, a list of the variables
// it shares constraints with (at 3000 copies, 12 kB or more for each copy).
constexpr int kCopies = 3000;
constexpr std::size_t kBudgetPerDeclaration = 1000;

std::string copiesOf(const std::vector<std::string>& declarations, const std::string& constraint) {
    std::string text = "Variables:\n";
    for (int k = 0; k < kCopies; ++k) text += declarations[k % declarations.size()] + "\n";
    return text + "Constraints:\n" + constraint + "\n";
}

TEST(MemoryPerDeclaration, NamesDeclaredManyTimesStayWithinBudget) {
    struct Case {
        std::string text;
        VariableOrdering ordering;
    };
    const Case cases[] = {
        {copiesOf({"x::[1..2]"}, "x>1"), VariableOrdering::FirstFail},
        {copiesOf({"x::[1..2]"}, "x>1"), VariableOrdering::DefaultOrder},
        {copiesOf({"x::[1..2]", "y::[1..3]"}, "x<y"), VariableOrdering::FirstFail},
    };
    for (const Case& c : cases) {
        SolveSettings settings;  // forward checking
        settings.variableHeuristicIndex = c.ordering;
        SolveOutcome outcome;
        const std::size_t bytes = peakPer(kCopies, [&] { outcome = runSolveCommand(c.text, settings); });
        ASSERT_EQ(outcome.status, CommandStatus::Done) << outcome.message;
        EXPECT_EQ(outcome.count, 1);
        EXPECT_LE(bytes, kBudgetPerDeclaration) << c.text.substr(0, 40);
    }
}

// A chain of differences, each variable linked to its two neighbours: the links must not make
// a group of each name's own constraints (about 190 bytes a link while it was made), and neither
// the engine's lists nor the reduction may hold a vector, a map node or a copy of the problem for
// each name (1,000 bytes a link while they did).
constexpr int kChainLength = 20000;
constexpr std::size_t kBudgetPerChainLink = 800;

TEST(MemoryPerChainLink, ChainOfDifferencesStaysWithinBudget) {
    std::string text = "Variables:\n";
    for (int k = 0; k < kChainLength; ++k) text += "x" + std::to_string(k) + "::[1..3]\n";
    text += "Constraints:\n";
    for (int k = 0; k + 1 < kChainLength; ++k) text += "x" + std::to_string(k) + "!=x" + std::to_string(k + 1) + "\n";
    SolveOutcome solved;
    const std::size_t solving = peakPer(kChainLength, [&] { solved = runSolveCommand(text, SolveSettings{}); });
    ASSERT_EQ(solved.status, CommandStatus::Done) << solved.message;
    EXPECT_EQ(solved.count, 1);
    EXPECT_LE(solving, kBudgetPerChainLink);
    RecordProperty("bytes_per_link", static_cast<int>(solving));
    ReductionOutcome reduced;
    const std::size_t reducing = peakPer(kChainLength, [&] { reduced = runApplyConsistencyCommand(text); });
    ASSERT_EQ(reduced.status, CommandStatus::Done) << reduced.message;
    EXPECT_EQ(reduced.problemText.substr(0, 24), "Variables:\nx0::[1..3]\nx1");
    EXPECT_LE(reducing, kBudgetPerChainLink);
    RecordProperty("bytes_per_link_reducing", static_cast<int>(reducing));
}

}  // namespace
