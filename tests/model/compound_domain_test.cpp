/*
 * Checks integer domains held as sorted intervals or as a window of bits, from single edits up to
 * thousands of random ones. Tests build a domain through addRange, edit it, then compare its text
 * form, its queries and the values an iterator yields with literal results or with a std::set. An
 * iterator is told of a removal by calling resync before it is used again, and the walks here keep
 * to that order. The last test puts domains under a trail, where a variable is recorded before it
 * is changed so that a pop can bring back the earlier domain.
 */
#include "model/compound_domain.h"

#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <random>
#include <set>
#include <sstream>
#include <vector>

#include "model/csp_exception.h"
#include "model/variable.h"
#include "model/variable_trail.h"

namespace {

// Intervals go in through addRange one at a time, so the domain does its own merging and ordering
// rather than taking the list as given.
CompoundDomain domainOf(std::initializer_list<Interval> intervals) {
    CompoundDomain domain;
    for (const Interval& i : intervals) domain.addRange(i.low, i.high);
    return domain;
}

// The canonical form: sorted, non-overlapping, non-touching, each interval well formed.
void expectCanonical(const CompoundDomain& domain) {
    // The function returns void because the ASSERT macros leave it with a bare return; a failure
    // here ends this check only, and the calling test goes on.
    const auto& intervals = domain.intervals();
    for (std::size_t k = 0; k < intervals.size(); ++k) {
        ASSERT_LE(intervals[k].low, intervals[k].high);
        if (k > 0) {
            // Widened to 64 bits so that high + 1 cannot overflow at INT_MAX. [1..3] followed by
            // [5..5] passes, since 5 > 4; [1..3] followed by [4..4] fails, since the two touch and
            // should be one interval.
            ASSERT_GT(std::int64_t{intervals[k].low}, std::int64_t{intervals[k - 1].high} + 1);
        }
    }
}

// Returns the text of the VarException thrown by the action, copied before the exception object
// goes away. Without a throw it returns a fixed text that matches no expected message, so the
// comparison fails readably; an exception of another type passes through to the test.
std::string messageOf(auto&& action) {
    try {
        action();
    } catch (const VarException& e) {
        return e.what();
    }
    return "(no exception)";
}

// One row of the edit table: the intervals to start from, the edit with its operands, and the
// domain's text afterwards. Edits of a single value read only low; their rows repeat it in high.
struct EditCase {
    std::vector<Interval> start;
    enum { AddValue, AddRange, RemoveValue, RemoveRange, ReduceTo } operation;
    std::int32_t low, high;
    const char* expected;
};

TEST(CompoundDomain, EditsKeepTheCanonicalForm) {
    // Besides plain edits, the rows cover joining two neighbours (4 between [1..3] and [5..7]
    // gives [1..7]), ranges with low above high, which change nothing, and both ends of the 32-bit
    // range, where looking at the value before or after could overflow. The ReduceTo row shows
    // that the value need not be a member: [1..5] reduced to 9 is [9].
    const EditCase cases[] = {
        {{}, EditCase::AddValue, 4, 4, "[4]"},
        {{{1, 2}}, EditCase::AddValue, 3, 3, "[1..3]"},
        {{{1, 2}}, EditCase::AddValue, 0, 0, "[0..2]"},
        {{{1, 3}, {5, 7}}, EditCase::AddValue, 4, 4, "[1..7]"},
        {{{1, 3}, {6, 7}}, EditCase::AddValue, 4, 4, "[1..4, 6..7]"},
        {{{1, 3}, {6, 7}}, EditCase::AddValue, 5, 5, "[1..3, 5..7]"},
        {{{1, 3}}, EditCase::AddValue, 2, 2, "[1..3]"},
        {{{1, 3}}, EditCase::AddValue, 9, 9, "[1..3, 9]"},
        {{{5, 6}, {20, 21}}, EditCase::AddRange, 1, 10, "[1..10, 20..21]"},
        {{{1, 2}, {5, 6}}, EditCase::AddRange, 3, 4, "[1..6]"},
        {{{1, 2}, {5, 6}, {10, 11}}, EditCase::AddRange, 4, 8, "[1..2, 4..8, 10..11]"},
        {{{1, 2}}, EditCase::AddRange, 5, 3, "[1..2]"},
        {{{1, 2}}, EditCase::AddRange, 4, 4, "[1..2, 4]"},
        {{{1, 2}, {8, 9}}, EditCase::AddRange, 0, 20, "[0..20]"},
        {{{INT_MAX, INT_MAX}}, EditCase::AddValue, INT_MAX, INT_MAX, "[2147483647]"},
        {{{INT_MAX - 1, INT_MAX}}, EditCase::AddRange, INT_MAX - 5, INT_MAX, "[2147483642..2147483647]"},
        {{{INT_MIN, INT_MIN}}, EditCase::AddValue, INT_MIN + 1, INT_MIN + 1, "[-2147483648..-2147483647]"},
        {{{INT_MIN + 2, INT_MIN + 3}}, EditCase::AddValue, INT_MIN, INT_MIN, "[-2147483648, -2147483646..-2147483645]"},
        {{{1, 5}}, EditCase::RemoveValue, 3, 3, "[1..2, 4..5]"},
        {{{1, 5}}, EditCase::RemoveValue, 1, 1, "[2..5]"},
        {{{1, 5}}, EditCase::RemoveValue, 5, 5, "[1..4]"},
        {{{1, 5}, {7, 7}}, EditCase::RemoveValue, 7, 7, "[1..5]"},
        {{{1, 5}}, EditCase::RemoveValue, 6, 6, "[1..5]"},
        {{}, EditCase::RemoveValue, 6, 6, "[]"},
        {{{1, 10}}, EditCase::RemoveRange, 3, 6, "[1..2, 7..10]"},
        {{{1, 3}, {5, 8}, {10, 12}}, EditCase::RemoveRange, 2, 11, "[1, 12]"},
        {{{1, 3}}, EditCase::RemoveRange, 3, 1, "[1..3]"},
        {{{1, 3}}, EditCase::RemoveRange, INT_MIN, INT_MAX, "[]"},
        {{{INT_MIN, INT_MAX}}, EditCase::RemoveValue, INT_MAX, INT_MAX, "[-2147483648..2147483646]"},
        {{{1, 5}}, EditCase::ReduceTo, 9, 9, "[9]"},
    };
    for (const EditCase& c : cases) {
        CompoundDomain domain;
        for (const Interval& i : c.start) domain.addRange(i.low, i.high);
        switch (c.operation) {
        case EditCase::AddValue: domain.addValue(c.low); break;
        case EditCase::AddRange: domain.addRange(c.low, c.high); break;
        case EditCase::RemoveValue: domain.removeValue(c.low); break;
        case EditCase::RemoveRange: domain.removeRange(c.low, c.high); break;
        case EditCase::ReduceTo: domain.reduceTo(c.low); break;
        }
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(domain.toString(), c.expected);
        expectCanonical(domain);
    }
}

TEST(CompoundDomain, QueriesAndTextForms) {
    CompoundDomain empty;
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_EQ(empty.size(), 0);
    EXPECT_EQ(empty.toString(), "[]");
    EXPECT_EQ(messageOf([&] { empty.minValue(); }), "No elements in Domain");
    EXPECT_EQ(messageOf([&] { empty.maxValue(); }), "No elements in Domain");

    // Size counts values, not intervals: -3, -2 and 4 make 3. The value 0 lies in the gap, between
    // the minimum and the maximum, yet is not contained.
    CompoundDomain d = domainOf({{-3, -2}, {4, 4}});
    EXPECT_EQ(d.toString(), "[-3..-2, 4]");
    EXPECT_EQ(d.size(), 3);
    EXPECT_EQ(d.minValue(), -3);
    EXPECT_EQ(d.maxValue(), 4);
    EXPECT_TRUE(d.contains(-2));
    EXPECT_FALSE(d.contains(0));
    EXPECT_EQ(domainOf({{4, 5}}).toString(), "[4..5]");

    std::ostringstream dump;
    // Unlike toString, print writes one line per interval and shows a single value as a pair with
    // equal ends.
    domainOf({{1, 3}, {5, 5}}).print(dump);
    EXPECT_EQ(dump.str(), "[ 1 , 3 ]\n[ 5 , 5 ]\n");
    std::ostringstream nothing;
    empty.print(nothing);
    EXPECT_EQ(nothing.str(), "");
}

// The count is a 32-bit int, but a domain can hold up to 2^32 values. [0..INT_MAX] has one value
// too many and is capped, [1..INT_MAX] fits exactly, and [2..INT_MAX] must come out uncapped. The
// last line needs the cap on the sum over intervals: 2^31 values plus 10.
TEST(CompoundDomain, SizeSaturatesInsteadOfWrapping) {
    EXPECT_EQ(domainOf({{INT_MIN, INT_MAX}}).size(), INT_MAX);
    EXPECT_EQ(domainOf({{0, INT_MAX}}).size(), INT_MAX);
    EXPECT_EQ(domainOf({{1, INT_MAX}}).size(), INT_MAX);
    EXPECT_EQ(domainOf({{2, INT_MAX}}).size(), INT_MAX - 1);
    EXPECT_EQ(domainOf({{INT_MIN, -1}, {1, 10}}).size(), INT_MAX);
}

// Collects the values in the order the iterator gives them. They are copied out, so a temporary
// domain can be passed.
std::vector<std::int32_t> walk(const CompoundDomain& domain) {
    std::vector<std::int32_t> values;
    auto it = domain.createIterator();
    while (it->hasNext()) values.push_back(it->next());
    return values;
}

// Both ways of counting a word's bits, the instruction where the processor has one and the
// arithmetic where it has not, against the standard count.
TEST(CompoundDomain, CountsTheBitsOfAWordEitherWay) {
    // Includes no bits, all bits, the lowest and the highest bit alone and together, and mixed
    // patterns, so that a lost carry or a dropped end bit shows up.
    const std::uint64_t words[] = {0,
                                   1,
                                   ~std::uint64_t{0},
                                   std::uint64_t{1} << 63,
                                   0x8000000000000001ULL,
                                   0x5555555555555555ULL,
                                   0xF0F0F0F00F0F0F0FULL,
                                   0x0123456789ABCDEFULL,
                                   ~std::uint64_t{0} >> 1};
    for (const std::uint64_t word : words) {
        SCOPED_TRACE(word);
        EXPECT_EQ(bitCount(word), std::popcount(word));
        EXPECT_EQ(bitCountByArithmetic(word), std::popcount(word));
    }
}

TEST(CompoundDomainIterator, WalksAndResyncsAfterRemovals) {
    EXPECT_EQ(walk(domainOf({{1, 2}, {5, 5}})), (std::vector<std::int32_t>{1, 2, 5}));

    CompoundDomain empty;
    auto finished = empty.createIterator();
    EXPECT_FALSE(finished->hasNext());
    // The iterator's message has a capital E in "Elements", unlike the one from minValue and
    // maxValue; the comparison is exact.
    EXPECT_EQ(messageOf([&] { finished->next(); }), "No Elements in Domain");

    // Removing every value right after it is returned.
    CompoundDomain all = domainOf({{1, 5}});
    std::vector<std::int32_t> seen;
    // The value just returned is removed before the iterator moves on, so resync must come before
    // the next hasNext: the interval the iterator stood in has shrunk or gone.
    for (auto it = all.createIterator(); it->hasNext();) {
        seen.push_back(it->next());
        all.removeValue(seen.back());
        it->resync();
    }
    EXPECT_EQ(seen, (std::vector<std::int32_t>{1, 2, 3, 4, 5}));
    EXPECT_TRUE(all.isEmpty());

    // Removing only 3 still visits 4 and 5.
    CompoundDomain middle = domainOf({{1, 5}});
    seen.clear();
    for (auto it = middle.createIterator(); it->hasNext();) {
        seen.push_back(it->next());
        if (seen.back() == 3) {
            middle.removeValue(3);
            it->resync();
        }
    }
    EXPECT_EQ(seen, (std::vector<std::int32_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(middle.toString(), "[1..2, 4..5]");

    // A removal ahead of the walk: after 5, removing 6 makes the next value 7.
    CompoundDomain ahead = domainOf({{3, 8}});
    auto it = ahead.createIterator();
    // The condition does the stepping: next returns 3, 4, then 5, and the loop stops with 5
    // already consumed. Removing 6 then splits [3..8] into [3..5] and [7..8], so the walk has to
    // cross into a new interval.
    while (it->next() != 5) {
    }
    ahead.removeValue(6);
    it->resync();
    EXPECT_EQ(it->next(), 7);
}

// INT_MAX has no successor in 32 bits, so a walk that steps by adding one before testing for the
// end would wrap to INT_MIN. The second half also removes each value as it comes, ending with an
// empty domain.
TEST(CompoundDomainIterator, WalksTheTopOfTheRangeWithoutWrapping) {
    EXPECT_EQ(walk(domainOf({{INT_MAX - 2, INT_MAX}})),
              (std::vector<std::int32_t>{INT_MAX - 2, INT_MAX - 1, INT_MAX}));
    CompoundDomain top = domainOf({{INT_MAX - 1, INT_MAX}});
    auto it = top.createIterator();
    while (it->hasNext()) {
        top.removeValue(it->next());
        it->resync();
    }
    EXPECT_TRUE(top.isEmpty());
}

// Random edits and removal walks against std::set, the plain reference.
// Held as intervals, and held as the bits of a window (the compact form) until a value outside
// the window is added, the domain must answer every question as a reference set does.
TEST(CompoundDomain, MatchesAReferenceSetUnderRandomOperations) {
    // A fixed seed makes a failure repeatable. Draws are reduced with % rather than a standard
    // distribution, whose results may differ between libraries.
    std::mt19937 random(20261222);
    // With draws from base to base + 40, these cover values around zero, the very bottom of the
    // 32-bit range and the very top, as INT_MAX - 40 + 40 is INT_MAX.
    const std::int32_t bases[] = {-20, INT_MIN, INT_MAX - 40};
    for (bool compact : {false, true}) {
      for (std::int32_t base : bases) {
        SCOPED_TRACE(std::to_string(base) + (compact ? " compact" : ""));
        CompoundDomain domain;
        std::set<std::int64_t> reference;
        if (compact) {
            domain.addRange(base, base + 20);
            for (std::int64_t v = base; v <= base + 20; ++v) reference.insert(v);
            ASSERT_TRUE(domain.makeCompact(base));
            // Tried on a copy, so the domain under test keeps the window starting at base. A
            // window starting at base + 1 would leave out the member base, so the conversion must
            // be refused.
            ASSERT_FALSE(CompoundDomain(domain).makeCompact(base + 1));  // base itself is a member
        }
        auto value = [&] { return static_cast<std::int32_t>(std::int64_t{base} + random() % 41); };
        for (int step = 0; step < 4000; ++step) {
            // The check runs before the outside value is added, so step 3000 still expects the
            // compact form and step 3001 is the first to expect intervals. The form is not
            // expected to come back, even if a later edit drops that value.
            ASSERT_EQ(domain.isCompact(), compact && step <= 3000);
            if (compact && step == 3000) {
                // Goes down from the high base and up from the others, because base + 100 or base
                // - 100 would overflow at the opposite end.
                const std::int32_t outside = base > 0 ? base - 100 : base + 100;
                domain.addValue(outside);
                reference.insert(outside);
            }
            std::int32_t a = value(), b = value();
            switch (random() % 6) {
            case 0: domain.addValue(a); reference.insert(a); break;
            // When a > b the range is empty: addRange must change nothing, just as the loop runs
            // zero times. The loop variable is 64-bit so that v <= b can become false when b is
            // INT_MAX.
            case 1:
                domain.addRange(a, b);
                for (std::int64_t v = a; v <= b; ++v) reference.insert(v);
                break;
            case 2: domain.removeValue(a); reference.erase(a); break;
            case 3:
                domain.removeRange(a, b);
                for (std::int64_t v = a; v <= b; ++v) reference.erase(v);
                break;
            case 4: {  // walk, removing a random share of the values as they come
                // Taken before the walk, since values are erased during it. Only values already
                // returned are removed, so each starting member must still be visited once, in
                // ascending order.
                std::vector<std::int64_t> expected(reference.begin(), reference.end()), visited;
                for (auto it = domain.createIterator(); it->hasNext();) {
                    std::int32_t v = it->next();
                    visited.push_back(v);
                    if (random() % 3 == 0) {
                        domain.removeValue(v);
                        reference.erase(v);
                        it->resync();
                    }
                }
                ASSERT_EQ(visited, expected);
                break;
            }
            default:
                // Reached in about one step in sixty, as it collapses the domain to one value.
                // Other passes through here edit nothing and just repeat the checks below.
                if (random() % 10 == 0) {
                    domain.reduceTo(a);
                    reference = {a};
                }
            }
            expectCanonical(domain);
            ASSERT_EQ(domain.size(), static_cast<std::int32_t>(reference.size()));
            ASSERT_EQ(domain.contains(a), reference.count(a) == 1);
            if (!reference.empty()) {
                ASSERT_EQ(domain.minValue(), *reference.begin());
                ASSERT_EQ(domain.maxValue(), *reference.rbegin());
            } else {
                ASSERT_TRUE(domain.isEmpty());
                ASSERT_EQ(messageOf([&] { domain.minValue(); }), "No elements in Domain");
            }
            // Rebuilt from single values without makeCompact, so while the tested domain is
            // compact this also requires equality and text to agree across the two forms.
            CompoundDomain plain;
            for (std::int64_t v : reference) plain.addValue(static_cast<std::int32_t>(v));
            ASSERT_EQ(domain, plain);
            ASSERT_EQ(domain.toString(), plain.toString());
        }
      }
    }
}

// The trail saves a compact domain as bits and puts it back compact, beside interval domains.
TEST(VariableTrail, RestoresCompactAndIntervalDomains) {
    Variable small("x", domainOf({{1, 9}}));
    Variable wide("y", domainOf({{0, 1000}}));
    small.placeAt(0);
    wide.placeAt(1);
    ASSERT_TRUE(small.domain().makeCompact(1));
    // The order matches the numbers given to placeAt, so each variable is found at its own
    // position when the trail restores it.
    std::vector<Variable*> byPosition{&small, &wide};
    VariableTrail trail;
    trail.push();
    // Each record comes before the change it guards. Level 0 saves [1..9] and [0..1000]; level 1
    // saves the already reduced [1..2, 6..9] and [0..9, 21..1000].
    trail.record(small);
    small.domain().removeRange(3, 5);
    trail.record(wide);
    wide.domain().removeRange(10, 20);
    trail.push();
    trail.record(small);
    small.assign(7);
    trail.record(wide);  // two intervals, saved after the one of the level before
    wide.domain().removeRange(0, 500);
    EXPECT_EQ(trail.firstSavedAt(1).toString(), "[1..2, 6..9]");
    EXPECT_EQ(trail.firstSavedAt(0).toString(), "[1..9]");
    // Undoes level 1 only: the assignment to 7 and the removal of 0..500 go, while the removals
    // made at level 0 stay. The callback does nothing here.
    trail.pop(byPosition, [](Variable&) {});
    EXPECT_EQ(small.toString(), "x::[1..2, 6..9]");
    EXPECT_EQ(wide.toString(), "y::[0..9, 21..1000]");
    EXPECT_TRUE(small.domain().isCompact());
    EXPECT_FALSE(small.isAssigned());
    // The second pop undoes level 0, which returns both variables to their domains from before the
    // first push, the small one still in compact form.
    trail.pop(byPosition, [](Variable&) {});
    EXPECT_EQ(small.toString(), "x::[1..9]");
    EXPECT_EQ(wide.toString(), "y::[0..1000]");
    EXPECT_TRUE(small.domain().isCompact());
}

}  // namespace
