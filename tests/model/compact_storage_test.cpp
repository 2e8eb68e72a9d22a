// The compact forms a problem of millions of variables and constraints is held in: the set of
// declared names, the lists and store that keep objects and relations without a heap block for
// each, a domain's intervals held in place, and a variable's flags packed together.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/compound_domain.h"
#include "model/csp_exception.h"
#include "model/name_set.h"
#include "model/relation_store.h"
#include "model/stable_list.h"
#include "model/variable.h"

namespace {

TEST(NameSet, FindsEveryNameAddedThroughItsGrowth) {
    NameSet names;
    // Names that share prefixes, the empty name, and every name added twice (under a second number).
    std::vector<std::string> added{"", "x", "x1", "x10"};
    for (int k = 0; k < 3000; ++k) added.push_back("v" + std::to_string(k));
    const std::size_t distinct = added.size();
    for (std::size_t k = 0; k < distinct; ++k) added.push_back(added[k]);
    const auto nameOf = [&added](std::uint32_t id) -> const std::string& { return added[id]; };
    for (std::uint32_t id = 0; id < added.size(); ++id) names.insert(id, nameOf);
    EXPECT_EQ(names.size(), distinct);
    for (const std::string& name : added) EXPECT_TRUE(names.contains(name, nameOf)) << name;
    for (const char* absent : {"x2", "v3000", "v-1", "X", "x10 "}) EXPECT_FALSE(names.contains(absent, nameOf)) << absent;
    EXPECT_FALSE(NameSet().contains("", nameOf));
}

// Objects stay where they were put as the list grows through its doubling chunks into the
// fixed ones, and indexing, iteration, front, back and a move all reach the same objects.
TEST(StableList, KeepsEveryObjectInPlaceThroughItsChunks) {
    StableList<std::string> list;
    EXPECT_TRUE(list.begin() == list.end());
    std::vector<const std::string*> addresses;
    const std::size_t count = 100000;  // past the doubling chunks (32,760 objects)
    for (std::size_t k = 0; k < count; ++k) addresses.push_back(&list.emplace_back("s" + std::to_string(k)));
    ASSERT_EQ(list.size(), count);
    std::size_t k = 0;
    for (Held<std::string> each : list) {
        ASSERT_EQ(each.get(), addresses[k]) << k;
        ASSERT_EQ(list[k].get(), addresses[k]) << k;
        ASSERT_EQ(*each, "s" + std::to_string(k));
        ++k;
    }
    EXPECT_EQ(k, count);
    EXPECT_EQ(list.front().get(), addresses.front());
    EXPECT_EQ(list.back().get(), addresses.back());
    EXPECT_THROW(list.at(count), std::out_of_range);

    StableList<std::string> moved(std::move(list));
    EXPECT_EQ(moved[count / 2].get(), addresses[count / 2]);
    EXPECT_TRUE(list.empty());  // NOLINT(bugprone-use-after-move): a moved list is left empty
    EXPECT_TRUE(list.begin() == list.end());
}

// Relations of a store keep their bytes as later ones fill new blocks, a relation larger than a
// block included.
TEST(RelationStore, KeepsEveryRelationThroughItsBlocks) {
    RelationStore store;
    std::vector<std::pair<const std::byte*, std::string>> kept;
    for (int k = 0; k < 5000; ++k) {
        const std::string names = std::string(static_cast<std::size_t>(k % 300 == 299 ? 5000 : k % 40), 'a' + k % 26);
        std::vector<RelationStep> steps(static_cast<std::size_t>(k % 5), RelationStep{RelationStep::Kind::Number, OpExp::Operator::Unknown, k});
        const std::byte* at = store.add(steps, names);
        ASSERT_EQ(reinterpret_cast<std::uintptr_t>(at) % alignof(RelationStep), 0u);
        kept.emplace_back(at, std::string(reinterpret_cast<const char*>(at), steps.size() * sizeof(RelationStep)) + names);
    }
    for (const auto& [at, bytes] : kept) {
        ASSERT_EQ(std::string(reinterpret_cast<const char*>(at), bytes.size()), bytes);
    }
}

CompoundDomain domainOf(std::vector<Interval> intervals) {
    CompoundDomain domain;
    for (const Interval& i : intervals) domain.addRange(i.low, i.high);
    return domain;
}

// One interval is held in place and several on the heap: copies and moves of either keep their
// own values, and a list goes from one form to the other as it grows and shrinks.
TEST(IntervalList, CopiesAndMovesKeepTheirOwnIntervals) {
    for (const std::string text : {"[1..3]", "[1, 3, 5..7]"}) {
        const CompoundDomain original = domainOf(text == "[1..3]" ? std::vector<Interval>{{1, 3}}
                                                                  : std::vector<Interval>{{1, 1}, {3, 3}, {5, 7}});
        CompoundDomain copy = original;
        copy.removeValue(1);
        copy.addValue(100);
        EXPECT_EQ(original.toString(), text);
        CompoundDomain moved = std::move(copy);
        EXPECT_EQ(moved.toString(), text == "[1..3]" ? "[2..3, 100]" : "[3, 5..7, 100]");
        copy = original;  // a moved-from domain takes a new value
        EXPECT_EQ(copy.toString(), text);
        moved = original;
        EXPECT_EQ(moved, original);
    }
    CompoundDomain growing;
    for (std::int32_t v = 0; v < 40; v += 2) growing.addValue(v);
    growing.removeRange(2, 36);
    EXPECT_EQ(growing.toString(), "[0, 38]");
    growing.addRange(1, 37);
    EXPECT_EQ(growing.toString(), "[0..38]");
}

// A compact domain is assigned in place; a value outside it, in the window's gaps or beyond
// either end, is refused as with intervals and leaves the domain as it was.
TEST(Variable, AssignsOnlyMembersOfACompactDomain) {
    for (const std::int32_t outside : {2, 0, 64, 70, -5}) {
        SCOPED_TRACE(outside);
        Variable x("x", domainOf({{1, 1}, {3, 63}}));
        ASSERT_TRUE(x.domain().makeCompact(1));
        EXPECT_THROW(x.assign(outside), VarException);
        EXPECT_FALSE(x.isAssigned());
        EXPECT_EQ(x.toString(), "x::[1, 3..63]");
    }
    Variable x("x", domainOf({{1, 1}, {3, 63}}));
    ASSERT_TRUE(x.domain().makeCompact(1));
    x.assign(63);
    EXPECT_TRUE(x.isAssigned());
    EXPECT_TRUE(x.domain().isCompact());
    EXPECT_EQ(x.toString(), "x::[63]");
}

// The assigned flag and the trail level share a word: neither may change the other.
TEST(Variable, AssignedFlagAndSavedLevelStayApart) {
    Variable variable("x", domainOf({{1, 5}}));
    variable.setSavedAtLevel(7);
    variable.assign(3);
    EXPECT_TRUE(variable.isAssigned());
    EXPECT_EQ(variable.savedAtLevel(), 7u);
    variable.setSavedAtLevel(0x7FFFFFFF);
    EXPECT_TRUE(variable.isAssigned());
    EXPECT_EQ(variable.savedAtLevel(), 0x7FFFFFFFu);
    variable.restoreAssigned(false);
    EXPECT_FALSE(variable.isAssigned());
    EXPECT_EQ(variable.savedAtLevel(), 0x7FFFFFFFu);
    variable.restoreSaved(true, 0x7FFFFFFF);  // both at once, as a trail puts a variable back
    EXPECT_TRUE(variable.isAssigned());
    EXPECT_EQ(variable.savedAtLevel(), 0x7FFFFFFFu);
    variable.restoreSaved(false, 2);
    EXPECT_FALSE(variable.isAssigned());
    EXPECT_EQ(variable.savedAtLevel(), 2u);
    variable.restoreAssigned(true);
    variable.placeAt(4);  // a new place forgets the level, not the flag
    EXPECT_TRUE(variable.isAssigned());
    EXPECT_EQ(variable.savedAtLevel(), 0u);
    EXPECT_EQ(variable.position(), 4u);
}

}  // namespace
