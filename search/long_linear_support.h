#pragma once
// The support test of one long linear inequality, answered from sums over its slots instead of
// by walking its tuples. The walk it stands in for binds the unbound slots in slot order,
// values ascending, and evaluates the constraint at every complete tuple until one holds; it
// costs the length of the constraint per tuple, so on a sum of thousands of terms each test
// costs thousands of steps. Here the first tuple that holds is found greedily and the tuples
// before it are counted: one check each, exactly what the walk would have counted.
//
// The sums (each slot's best contribution, what its smallest value gives up, the products of
// the domain sizes after it) are kept for the domains as they are: brought up to date from the
// log of the variables changed since, each in O(log m), and made again only when the log no
// longer holds all of them. So is the list of the runs of alike partners.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "search/change_log.h"
#include "search/compiled_constraint.h"
#include "search/constraint_groups.h"
#include "search/constraint_index.h"
#include "search/long_linear_runs.h"
#include "search/long_linear_terms.h"
#include "search/variable_slots.h"

class LongLinearSupport {
public:
    using Group = ConstraintGroups::Group;
    using Wide = __int128;

    // What a support test found, and the checks the walk would have counted (they stop growing
    // exactly at kCountCap, past anything a walk could finish).
    struct Answer {
        bool supported;
        std::uint64_t checks;
    };
    static constexpr std::uint64_t kCountCap = LinearTermTree::kCap;

    // log: of the changes of the domains; the sums are kept while its generation stays, and
    // brought up to date from it.
    LongLinearSupport(const VariableSlots& slots, const ConstraintIndex& constraints, const ChangeLog& log)
        : slots_(slots), constraints_(constraints), log_(log) {}

    // The index of slot among slots (ascending), or -1: at once where the slots run without gaps,
    // as those of a sum over every variable do.
    static std::ptrdiff_t indexIn(std::span<const Slot> slots, Slot slot) {
        if (slots.empty()) return -1;
        const std::size_t dense = static_cast<std::size_t>(slot) - slots.front();
        if (slot >= slots.front() && dense < slots.size() && slots[dense] == slot) return static_cast<std::ptrdiff_t>(dense);
        const auto at = std::lower_bound(slots.begin(), slots.end(), slot);
        return at != slots.end() && *at == slot ? at - slots.begin() : -1;
    }
    // The group is one linear inequality (the only kind whose first holding tuple the sums find).
    bool handles(const Group& group) const;
    // The test of a group handles() accepts, with the slots bound that bound marks (by slot),
    // taking their values. Empty when fewer than two of its slots are unbound, or more than one
    // bound slot holds a value other than its domain's only one: the other paths then answer.
    std::optional<Answer> test(const Group& group, const std::uint8_t* bound, const std::int32_t* values,
                               std::span<const Slot> boundList);
    // The same answer by one pass over the slots, without the kept sums: the fallback where the
    // sums saturate, and the reference the tests compare with.
    Answer testByPass(const Group& group, const std::uint8_t* bound, const std::int32_t* values);
    // The group's coefficients by index into group.slots, for the domains as they are.
    std::span<const std::int64_t> coefficientsOf(const Group& group) { return sumsOf(group).coefficients; }
    // The runs of alike partners, by index into group.slots, for the domains as they are; empty:
    // whether some slot of the group has no value.
    const AlikeRuns& runsOf(const Group& group, bool& empty) {
        const Sums& sums = sumsOf(group);
        empty = sums.empty != 0;
        return sums.runs;
    }

private:
    // The constraint over the group's slots in slot order as sum(b * x) + t >= 0.
    struct Term {
        std::int64_t b;
        std::int64_t low;
        std::int64_t high;
        std::uint64_t size;  // of the domain
    };
    // The kept sums of one group for one generation of the domains; by index into group.slots.
    static constexpr std::uint32_t kNoConstraint = static_cast<std::uint32_t>(-1);
    static constexpr std::uint64_t kNoFlat = static_cast<std::uint64_t>(-1);
    struct Sums {
        // The group's only constraint: groups are views made when asked for, so two of them
        // may share an address one after the other.
        std::uint32_t constraint = kNoConstraint;
        std::uint64_t generation = 0;
        std::vector<std::int64_t> coefficients;  // of the group, which never change
        Wide t = 0;
        Wide bestTotal = 0;     // the sum of every slot's best contribution, plus t
        std::size_t empty = 0;  // slots with an empty domain
        std::vector<Term> terms;
        LinearTermTree tree;    // what the smallest values give up, the products of the sizes
        AlikeRuns runs;
        // The same sums as flat lists, made for a generation that many tests share (the
        // look-aheads test every pair in a node): each answer from them costs less than from
        // the tree. flatGeneration: the generation they were made for.
        std::uint64_t flatGeneration = kNoFlat;
        std::uint64_t testedGeneration = 0;
        std::uint64_t testsAtGeneration = 0;  // the tests at testedGeneration
        std::vector<Wide> drops;              // [i]: what the smallest values of the slots before i give up
        std::vector<std::uint64_t> products;  // [i]: the product of the sizes from i on (capped)
        std::vector<std::uint64_t> tails;     // [i]: the tuples before the one of the largest values, from i on
    };
    // The greedy choice at a slot that cannot take its smallest value with slack left: the
    // smallest value that still can, and how many values of its domain lie below it.
    struct Choice {
        std::int64_t value;
        std::uint64_t below;
    };

    Sums& sumsOf(const Group& group);
    // Makes the flat lists of sums for their generation.
    static void flatten(Sums& sums);
    // The greedy walk over what queries answers (the tree's or the flat lists' sums, without
    // the slot at hole), from slack.
    template <class Queries>
    Answer walkGreedily(const Group& group, const Sums& sums, const Queries& queries, Wide slack) const;
    // Everything made again from the domains.
    void rebuild(const Group& group, Sums& sums) const;
    // The sums brought up to date after a change of the domain at index i.
    void refresh(const Group& group, Sums& sums, std::size_t i) const;
    // t and each slot's b, then the domains' part of terms.
    void normalise(const Group& group, Wide& t, std::vector<std::int64_t>& coefficients) const;
    void readDomains(const Group& group, const std::vector<std::int64_t>& coefficients, std::vector<Term>& terms) const;
    Term readTerm(Slot slot, std::int64_t b) const;
    static LinearTermTree::Leaf leafOf(const Term& term) {
        // With no slack left each slot with b > 0 takes its largest value, skipping the others.
        return LinearTermTree::Leaf{drop(term), term.size, term.b > 0 && term.size > 1 ? term.size - 1 : 0};
    }
    AlikeRuns::Kind kindOf(Slot slot, const Term& term) const {
        return AlikeRuns::Kind{term.size > 1, term.size == 1 && !slots_.variableOfSlot(slot).isAssigned()};
    }
    // Two slots of more than one value whose tests walk alike (search/long_linear_partners.cpp).
    bool alike(const Group& group, const Sums& sums, std::size_t i, std::size_t j) const;
    Choice choose(Slot slot, const Term& term, Wide slack) const;
    static Wide best(const Term& term) { return term.b > 0 ? Wide{term.b} * term.high : Wide{term.b} * term.low; }
    static Wide drop(const Term& term) { return term.b > 0 ? Wide{term.b} * (term.high - term.low) : 0; }

    const VariableSlots& slots_;
    const ConstraintIndex& constraints_;
    const ChangeLog& log_;
    Sums sums_[2];  // two groups alternating in one revision keep theirs
    std::size_t nextSums_ = 0;
    std::vector<Term> scratchTerms_;
    std::vector<std::int64_t> scratchCoefficients_;
    std::vector<std::uint64_t> scratchProducts_;
};
