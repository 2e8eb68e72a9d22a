// The engine's compact lists: the slot of each name, the lists by slot held flat, and each
// name's partners, which a walk keeps reading while its visitor makes those of other names.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "search/flat_lists.h"
#include "search/slot_table.h"
#include "tests/search/engine_access.h"
#include "tests/search/search_fixture.h"

namespace {

using namespace search_test;

TEST(SlotTable, FindsEachNameAtItsSlot) {
    std::vector<std::string> names;
    for (int k = 0; k < 5000; ++k) names.push_back("n" + std::to_string(100000 + k));  // ascending
    const SlotTable table(std::vector<std::string_view>(names.begin(), names.end()));
    ASSERT_EQ(table.size(), names.size());
    for (Slot s = 0; s < names.size(); ++s) {
        EXPECT_EQ(table.at(names[s]), s);
        EXPECT_EQ(table.name(s), names[s]);
    }
    EXPECT_FALSE(table.find("n99999"));
    EXPECT_FALSE(table.find(""));
    EXPECT_THROW(table.at("m"), std::out_of_range);
    EXPECT_FALSE(SlotTable().find("x"));
}

TEST(FlatLists, KeepEachListInTheOrderItWasFilled) {
    FlatLists lists({2, 0, 3});
    lists.append(2, 7);
    lists.append(0, 4);
    lists.append(2, 8);
    lists.append(0, 5);
    lists.append(2, 9);
    lists.finish();
    ASSERT_EQ(lists.size(), 3u);
    EXPECT_EQ(std::vector<std::uint32_t>(lists[0].begin(), lists[0].end()), (std::vector<std::uint32_t>{4, 5}));
    EXPECT_TRUE(lists[1].empty());
    EXPECT_EQ(std::vector<std::uint32_t>(lists[2].begin(), lists[2].end()), (std::vector<std::uint32_t>{7, 8, 9}));
}

// A star whose centre shares a constraint with each of 3,000 others, themselves a chain: the
// walk over the centre's partners makes the partners of each of them as it goes.
TEST(ConstraintGroups, PartnersStayValidWhileAVisitorMakesOthers) {
    constexpr int kPoints = 3000;
    std::string declarations = "c::[1..3]";
    std::string constraints;
    for (int k = 0; k < kPoints; ++k) {
        declarations += " p" + std::to_string(k) + "::[1..3]";
        constraints += " c!=p" + std::to_string(k);
        if (k > 0) constraints += " p" + std::to_string(k - 1) + "!=p" + std::to_string(k);
    }
    auto problem = parseProblem(declarations, constraints);
    const EngineOf engineOf(*problem);
    SearchEngine& engine = *engineOf;
    std::vector<std::uint32_t> partners;
    std::vector<std::vector<std::uint32_t>> partnersOfPartners;
    engine.forEachLink(0, [&](SearchEngine::Link link) {
        partners.push_back(link.partner);
        partnersOfPartners.emplace_back();
        engine.forEachLink(link.partner, [&](SearchEngine::Link inner) { partnersOfPartners.back().push_back(inner.partner); });
    });
    ASSERT_EQ(partners.size(), static_cast<std::size_t>(kPoints));
    for (std::uint32_t k = 0; k < kPoints; ++k) {
        const std::uint32_t p = k + 1;  // the position of pk
        EXPECT_EQ(partners[k], p);
        std::vector<std::uint32_t> expected{0};
        if (k > 0) expected.push_back(p - 1);
        if (k + 1 < kPoints) expected.push_back(p + 1);
        EXPECT_EQ(partnersOfPartners[k], expected) << "p" << k;
    }
}

}  // namespace
