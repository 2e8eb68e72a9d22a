// The compact forms a problem of millions of variables and constraints is held in: the set of
// declared names, a domain's intervals held in place, and a variable's flags packed together.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/compound_domain.h"
#include "model/csp_exception.h"
#include "model/name_set.h"
#include "model/variable.h"

namespace {

TEST(NameSet, FindsEveryNameAddedThroughItsGrowth) {
    NameSet names;
    // Names that share prefixes, the empty name, and every name added twice.
    std::vector<std::string> added{"", "x", "x1", "x10"};
    for (int k = 0; k < 3000; ++k) added.push_back("v" + std::to_string(k));
    for (const std::string& name : added) names.insert(name);
    for (const std::string& name : added) names.insert(name);
    EXPECT_EQ(names.size(), added.size());
    for (const std::string& name : added) EXPECT_TRUE(names.contains(name)) << name;
    for (const char* absent : {"x2", "v3000", "v-1", "X", "x10 "}) EXPECT_FALSE(names.contains(absent)) << absent;
    EXPECT_FALSE(NameSet().contains(""));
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
