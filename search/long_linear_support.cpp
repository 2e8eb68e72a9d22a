#include "search/long_linear_support.h"

#include <algorithm>
#include <bit>

#include "search/domain_count.h"

// The walk's tuples in order, for sum(b * x) + t >= 0 over slots 0..m-1: the first tuple that
// holds takes at each slot the smallest value that leaves the rest able to make up the sum. Each
// slot's best contribution (b * high for b > 0, b * low otherwise) summed with t is the slack; a
// slot at its smallest value gives up drop = b * (high - low) of it (nothing for b <= 0). So the
// slots take their smallest values while the slack covers their drops; the first that it does not
// cover takes the smallest value it does, and the tuples skipped before it are the values below
// that one times the product of the sizes of the slots after it.

namespace {

using Wide = LongLinearSupport::Wide;

std::uint64_t cappedProduct(std::uint64_t a, std::uint64_t b) { return LinearTermTree::cappedProduct(a, b); }
std::uint64_t cappedSum(std::uint64_t a, std::uint64_t b) { return LinearTermTree::cappedSum(a, b); }

constexpr std::size_t kNoHole = static_cast<std::size_t>(-1);

// The sums the greedy walk asks for, without the slot at hole (bound to a value: it gives up
// nothing and multiplies nothing), from the tree.
struct TreeQueries {
    const LinearTermTree& tree;
    std::size_t m;
    std::size_t hole;  // kNoHole for none
    Wide heldDrop;
    std::uint64_t heldSize;

    Wide dropsBefore(std::size_t i) const { return tree.dropsBefore(i) - (hole != kNoHole && i > hole ? heldDrop : 0); }
    // The first slot j at which the drops of [0, j] exceed limit.
    std::size_t firstBeyond(std::size_t, Wide limit) const {
        if (hole == kNoHole || tree.dropsBefore(hole) > limit) return tree.firstBeyond(limit);
        return tree.firstBeyond(limit + heldDrop);  // lies past the bound slot
    }
    LinearTermTree::Span spanFrom(std::size_t i) const {
        if (hole == kNoHole || i > hole) return tree.over(i, m);
        return LinearTermTree::join(tree.over(i, hole), tree.over(hole + 1, m));
    }
};

// The same from the flat lists; where the bound slot's share cannot be divided out of a capped
// count, from the tree.
struct FlatQueries {
    const std::vector<Wide>& drops;
    const std::vector<std::uint64_t>& products;
    const std::vector<std::uint64_t>& tails;
    const TreeQueries& tree;

    Wide dropsBefore(std::size_t i) const { return drops[i] - (tree.hole != kNoHole && i > tree.hole ? tree.heldDrop : 0); }
    std::size_t firstBeyond(std::size_t from, Wide limit) const {
        std::size_t low = from + 1;
        std::size_t high = tree.m;
        while (low < high) {
            const std::size_t middle = low + (high - low) / 2;
            if (dropsBefore(middle) > limit) {
                high = middle;
            } else {
                low = middle + 1;
            }
        }
        return low - 1;
    }
    LinearTermTree::Span spanFrom(std::size_t i) const {
        const std::size_t hole = tree.hole;
        if (hole == kNoHole || i > hole) return LinearTermTree::Span{products[i], tails[i]};
        if (products[i] >= LinearTermTree::kCap || tails[i] >= LinearTermTree::kCap) return tree.spanFrom(i);
        // Every count before the bound slot has its size as a factor.
        return LinearTermTree::Span{products[i] / tree.heldSize,
                                    cappedSum((tails[i] - tails[hole]) / tree.heldSize, tails[hole + 1])};
    }
};

}  // namespace

bool LongLinearSupport::handles(const Group& group) const {
    if (group.constraints.size() != 1 || !group.allLinear) return false;
    using R = CompiledConstraint::Relation;
    const R relation = constraints_.compiled(group.constraints.front()).relation();
    return relation != R::Equal && relation != R::NotEqual;
}

void LongLinearSupport::normalise(const Group& group, Wide& t, std::vector<std::int64_t>& coefficients) const {
    const CompiledConstraint& c = constraints_.compiled(group.constraints.front());
    using R = CompiledConstraint::Relation;
    // sum < 0 is -sum - 1 >= 0 over the integers, and so on.
    const bool negate = c.relation() == R::Less || c.relation() == R::LessEqual;
    const bool strict = c.relation() == R::Less || c.relation() == R::Greater;
    t = negate ? -Wide{c.constant()} : Wide{c.constant()};
    if (strict) t -= 1;
    coefficients.assign(group.slots.size(), 0);
    for (const CompiledConstraint::Term& term : c.terms()) {
        coefficients[static_cast<std::size_t>(indexIn(group.slots, term.slot))] += negate ? -term.coefficient : term.coefficient;
    }
}

LongLinearSupport::Term LongLinearSupport::readTerm(Slot slot, std::int64_t b) const {
    const CompoundDomain& domain = slots_.variableOfSlot(slot).domain();
    Term term{b, 0, 0, 0};
    if (domain.isEmpty()) {
        // size 0: contributes nothing, and ends any test that walks it
    } else if (domain.isCompact()) {
        term.low = domain.minValue();
        term.high = domain.maxValue();
        term.size = static_cast<std::uint64_t>(bitCount(domain.bits()));
    } else {
        term.low = domain.minValue();
        term.high = domain.maxValue();
        term.size = countWithin(domain, kMin32, kMax32);
    }
    return term;
}

void LongLinearSupport::readDomains(const Group& group, const std::vector<std::int64_t>& coefficients,
                                    std::vector<Term>& terms) const {
    terms.resize(group.slots.size());
    for (std::size_t i = 0; i < terms.size(); ++i) terms[i] = readTerm(group.slots[i], coefficients[i]);
}

LongLinearSupport::Choice LongLinearSupport::choose(Slot slot, const Term& term, Wide slack) const {
    // b > 0 and 0 <= slack < drop: the value must give up at most slack.
    const std::int64_t threshold = term.high - static_cast<std::int64_t>(slack / term.b);
    const CompoundDomain& domain = slots_.variableOfSlot(slot).domain();
    std::int64_t value = term.high;
    if (domain.isCompact()) {
        const std::uint64_t bits = domain.bits() & domain.windowMask(threshold, term.high);
        value = std::int64_t{domain.base()} + std::countr_zero(bits);
    } else {
        const IntervalList& intervals = domain.intervals();
        const auto it = std::partition_point(intervals.begin(), intervals.end(),
                                             [&](const Interval& i) { return i.high < threshold; });
        value = std::max<std::int64_t>(it->low, threshold);
    }
    return Choice{value, countWithin(domain, term.low, value - 1)};
}

bool LongLinearSupport::alike(const Group& group, const Sums& sums, std::size_t i, std::size_t j) const {
    if (sums.coefficients[i] != sums.coefficients[j]) return false;
    const CompoundDomain& a = slots_.variableOfSlot(group.slots[i]).domain();
    const CompoundDomain& b = slots_.variableOfSlot(group.slots[j]).domain();
    // Two domains of one word compare at once; a run broken where the sets are the same only
    // costs one more test.
    if (a.isCompact() && b.isCompact()) return a.base() == b.base() && a.bits() == b.bits();
    return a == b;
}

void LongLinearSupport::rebuild(const Group& group, Sums& sums) const {
    // Flat lists made for this generation may be another constraint's, whose sums these were.
    sums.flatGeneration = kNoFlat;
    sums.testsAtGeneration = 0;
    readDomains(group, sums.coefficients, sums.terms);
    const std::size_t m = sums.terms.size();
    sums.bestTotal = sums.t;
    sums.empty = 0;
    sums.tree.reset(m);
    for (std::size_t i = 0; i < m; ++i) {
        const Term& term = sums.terms[i];
        if (term.size == 0) ++sums.empty;
        sums.bestTotal += best(term);
        sums.tree.set(i, leafOf(term));
    }
    sums.tree.build();
    sums.runs.build(
        m, [&](std::size_t i) { return kindOf(group.slots[i], sums.terms[i]); },
        [&](std::size_t i, std::size_t j) { return alike(group, sums, i, j); });
}

void LongLinearSupport::refresh(const Group& group, Sums& sums, std::size_t i) const {
    Term& term = sums.terms[i];
    if (term.size == 0) --sums.empty;
    sums.bestTotal -= best(term);
    term = readTerm(group.slots[i], term.b);
    if (term.size == 0) ++sums.empty;
    sums.bestTotal += best(term);
    sums.tree.update(i, leafOf(term));
    sums.runs.update(i, kindOf(group.slots[i], term), [&](std::size_t a, std::size_t b) { return alike(group, sums, a, b); });
}

LongLinearSupport::Sums& LongLinearSupport::sumsOf(const Group& group) {
    const std::uint64_t generation = log_.generation();
    for (Sums& sums : sums_) {
        if (sums.constraint == group.constraints.front() && sums.generation == generation) return sums;
    }
    Sums* kept = nullptr;
    for (Sums& sums : sums_) {
        if (sums.constraint == group.constraints.front()) kept = &sums;
    }
    const std::size_t m = group.slots.size();
    // Past a quarter of the slots changed, a pass over all of them costs no more.
    if (kept != nullptr && log_.holdsSince(kept->generation) && generation - kept->generation <= m / 4) {
        for (std::uint64_t g = kept->generation + 1; g <= generation; ++g) {
            const std::uint32_t position = log_.positionAt(g);
            if (!slots_.designates(position)) continue;  // the domains read are those of the first variables
            const std::ptrdiff_t at = indexIn(group.slots, slots_.slotOf(position));
            if (at >= 0) refresh(group, *kept, static_cast<std::size_t>(at));
        }
        kept->generation = generation;
        return *kept;
    }
    if (kept == nullptr) {
        kept = &sums_[nextSums_];
        nextSums_ = (nextSums_ + 1) % std::size(sums_);
        kept->constraint = group.constraints.front();
        normalise(group, kept->t, kept->coefficients);
    }
    kept->generation = generation;
    rebuild(group, *kept);
    return *kept;
}

std::optional<LongLinearSupport::Answer> LongLinearSupport::test(const Group& group, const std::uint8_t* bound,
                                                                const std::int32_t* values,
                                                                std::span<const Slot> boundList) {
    // The walk binds the others: with fewer than two of them the linear shortcuts answer.
    constexpr std::size_t kMostBound = 4;
    std::size_t boundAt[kMostBound];
    std::size_t boundCount = 0;
    for (const Slot slot : boundList) {
        const std::ptrdiff_t at = bound[slot] ? indexIn(group.slots, slot) : -1;
        if (at < 0) continue;
        if (boundCount == kMostBound) return std::nullopt;
        boundAt[boundCount++] = static_cast<std::size_t>(at);
    }
    if (group.slots.size() - boundCount < 2) return std::nullopt;
    Sums& sums = sumsOf(group);
    constexpr std::size_t kNone = kNoHole;
    // A slot bound to its domain's only value walks like an unbound one: at most one other.
    std::size_t hole = kNone;
    for (std::size_t k = 0; k < boundCount; ++k) {
        const std::size_t i = boundAt[k];
        const Term& term = sums.terms[i];
        if (term.size == 1 && term.low == values[group.slots[i]]) continue;
        if (hole != kNone) return std::nullopt;
        hole = i;
    }
    if (hole != kNone && sums.terms[hole].size == 0) return testByPass(group, bound, values);
    if (sums.empty != 0) return Answer{false, 0};  // an unbound slot without values: no tuple at all

    const Term* held = hole != kNone ? &sums.terms[hole] : nullptr;
    Wide slack = sums.bestTotal;
    if (held != nullptr) slack += Wide{held->b} * values[group.slots[hole]] - best(*held);
    const TreeQueries tree{sums.tree, sums.terms.size(), hole, held != nullptr ? drop(*held) : 0,
                           held != nullptr ? held->size : 1};
    // Many tests of one generation: the flat lists, made once, answer each for less.
    if (sums.flatGeneration != sums.generation) {
        if (sums.testedGeneration != sums.generation) {
            sums.testedGeneration = sums.generation;
            sums.testsAtGeneration = 0;
        }
        if (++sums.testsAtGeneration * 16 < sums.terms.size()) return walkGreedily(group, sums, tree, slack);
        flatten(sums);
    }
    return walkGreedily(group, sums, FlatQueries{sums.drops, sums.products, sums.tails, tree}, slack);
}

void LongLinearSupport::flatten(Sums& sums) {
    const std::size_t m = sums.terms.size();
    sums.flatGeneration = sums.generation;
    sums.drops.resize(m + 1);
    sums.products.resize(m + 1);
    sums.tails.resize(m + 1);
    sums.drops[0] = 0;
    sums.products[m] = 1;
    sums.tails[m] = 0;
    for (std::size_t i = 0; i < m; ++i) sums.drops[i + 1] = sums.drops[i] + drop(sums.terms[i]);
    for (std::size_t i = m; i-- > 0;) {
        const LinearTermTree::Leaf leaf = leafOf(sums.terms[i]);
        sums.products[i] = cappedProduct(leaf.size, sums.products[i + 1]);
        sums.tails[i] = cappedSum(sums.tails[i + 1], cappedProduct(leaf.skipped, sums.products[i + 1]));
    }
}

template <class Queries>
LongLinearSupport::Answer LongLinearSupport::walkGreedily(const Group& group, const Sums& sums, const Queries& queries,
                                                          Wide slack) const {
    const std::size_t m = sums.terms.size();
    if (slack < 0) return Answer{false, queries.spanFrom(0).product};  // every tuple is evaluated and fails
    std::uint64_t checks = 1;  // the tuple that holds
    std::size_t from = 0;
    while (true) {
        if (slack == 0) {
            checks = cappedSum(checks, queries.spanFrom(from).tail);
            break;
        }
        // The first slot whose drop the slack left does not cover.
        const Wide before = queries.dropsBefore(from);
        const Wide limit = before + slack;
        if (queries.dropsBefore(m) <= limit) break;
        const std::size_t j = queries.firstBeyond(from, limit);
        const Term& term = sums.terms[j];
        const Wide left = slack - (queries.dropsBefore(j) - before);
        const Choice choice = choose(group.slots[j], term, left);
        checks = cappedSum(checks, cappedProduct(choice.below, queries.spanFrom(j + 1).product));
        slack = left - Wide{term.b} * (term.high - choice.value);
        from = j + 1;
    }
    return Answer{true, checks};
}

LongLinearSupport::Answer LongLinearSupport::testByPass(const Group& group, const std::uint8_t* bound,
                                                        const std::int32_t* values) {
    Wide slack = 0;
    normalise(group, slack, scratchCoefficients_);
    readDomains(group, scratchCoefficients_, scratchTerms_);
    const std::size_t m = scratchTerms_.size();
    for (std::size_t i = 0; i < m; ++i) {
        Term& term = scratchTerms_[i];
        const Slot slot = group.slots[i];
        if (bound[slot]) {
            term.low = term.high = values[slot];  // walks as a domain of that one value
            term.size = 1;
        } else if (term.size == 0) {
            return Answer{false, 0};
        }
        slack += best(term);
    }
    scratchProducts_.assign(m + 1, 1);
    for (std::size_t i = m; i-- > 0;) scratchProducts_[i] = cappedProduct(scratchTerms_[i].size, scratchProducts_[i + 1]);
    if (slack < 0) return Answer{false, scratchProducts_[0]};
    std::uint64_t checks = 1;
    for (std::size_t i = 0; i < m; ++i) {
        const Term& term = scratchTerms_[i];
        const Wide given = drop(term);
        if (given <= slack) {
            slack -= given;
            continue;
        }
        const Choice choice = choose(group.slots[i], term, slack);
        checks = cappedSum(checks, cappedProduct(choice.below, scratchProducts_[i + 1]));
        slack -= Wide{term.b} * (term.high - choice.value);
    }
    return Answer{true, checks};
}
