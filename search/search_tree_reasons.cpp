/*
 * Explains how the domains at a node came about. removalsAlongPath replays the assignments and
 * removals from the root down and lists, in that order, which values went, at which node and by
 * which remover. removalsOfVariable narrows such a list to one variable, and constraintsNamed
 * gathers the constraints behind it, while removerHolds tests one remover for one constraint. The
 * tree is only read, and the lists are copies of their own.
 */
#include "search/search_tree_reasons.h"

#include <algorithm>
#include <unordered_set>

std::vector<ExplainedRemoval> removalsAlongPath(const SearchTree& tree, std::uint32_t index) {
    std::vector<ExplainedRemoval> explained;
    if (index >= tree.size()) return explained;
    const SearchTreeNode& target = tree.node(index);
    // pathTo leaves the root out, yet the root has removals too, made before the first assignment,
    // so node 0 is put in front.
    std::vector<std::uint32_t> path{0};
    for (const std::uint32_t step : tree.pathTo(target.outcome == NodeOutcome::Pending ? target.parent : index)) {
        path.push_back(step);
    }
    // Replayed from the declared domains, so that each range keeps only what it really took.
    std::vector<CompoundDomain> domains;
    for (std::uint32_t v = 0; v < tree.variableCount(); ++v) domains.push_back(tree.declaredDomain(v));
    for (const std::uint32_t step : path) {
        const SearchTreeNode& node = tree.node(step);
        // Values lost to the assignment itself are not listed as removals. If x holds 1..5 and is
        // assigned 3, a later range 1..2 on x takes nothing and is skipped below.
        if (node.variable != kNoTreeNode) {
            CompoundDomain single;
            single.addValue(node.value);
            domains[node.variable] = std::move(single);
        }
        const auto removals = tree.removalsOf(step);
        const auto removers = tree.removersOf(step);
        for (std::size_t r = 0; r < removals.size(); ++r) {
            const TreeRemoval& removal = removals[r];
            CompoundDomain& domain = domains[removal.variable];
            CompoundDomain taken;
            for (const Interval& i : domain.intervals()) {
                if (i.high < removal.low) continue;
                if (i.low > removal.high) break;
                taken.addRange(std::max(i.low, removal.low), std::min(i.high, removal.high));
            }
            if (taken.isEmpty()) continue;
            domain.removeRange(removal.low, removal.high);
            // Without reasons the removers are empty, and each removal is listed with
            // kNoConstraint.
            const std::uint32_t remover = r < removers.size() ? removers[r] : kNoConstraint;
            // Consecutive ranges of one revision read as one removal.
            if (!explained.empty()) {
                ExplainedRemoval& last = explained.back();
                // Only the entry just before is compared, so the order of events survives. Ranges
                // 1..2 and 5..5 taken from x by one remover at one node become a single entry
                // holding 1, 2 and 5.
                if (last.node == step && last.variable == removal.variable && last.remover == remover) {
                    for (const Interval& i : taken.intervals()) last.values.addRange(i.low, i.high);
                    continue;
                }
            }
            explained.push_back(ExplainedRemoval{step, removal.variable, remover, std::move(taken)});
        }
    }
    return explained;
}

std::vector<ExplainedRemoval> removalsOfVariable(const std::vector<ExplainedRemoval>& removals,
                                                 std::uint32_t variable) {
    std::vector<ExplainedRemoval> chain;
    for (const ExplainedRemoval& removal : removals) {
        if (removal.variable == variable) chain.push_back(removal);
    }
    return chain;
}

std::vector<std::uint32_t> constraintsNamed(const SearchTree& tree, const std::vector<ExplainedRemoval>& removals) {
    std::vector<std::uint32_t> named;
    std::unordered_set<std::uint32_t> seen;  // a long path may name thousands
    std::uint32_t last = kNoConstraint;
    for (const ExplainedRemoval& removal : removals) {
        // The set below already stops repeats; this saves expanding the same group again. Starting
        // from kNoConstraint also passes over leading removals without a known remover, which name
        // nothing.
        if (removal.remover == last) continue;  // a revision's ranges, told one after another
        last = removal.remover;
        for (const std::uint32_t constraint : tree.constraintsOf(removal.remover)) {
            // insert reports true only the first time, so the constraints keep the order in which
            // they are first named.
            if (seen.insert(constraint).second) named.push_back(constraint);
        }
    }
    return named;
}

bool removerHolds(const SearchTree& tree, std::uint32_t remover, std::uint32_t constraint) {
    // Two equal values match unless both are kNoConstraint, which stands for no constraint at all.
    if (remover == constraint) return remover != kNoConstraint;
    // kNoConstraint carries the group bit as well, so it is ruled out by name before the bit
    // decides.
    if (remover == kNoConstraint || (remover & kJoinedRemover) == 0) return false;
    const std::vector<std::uint32_t> group = tree.constraintsOf(remover);
    return std::find(group.begin(), group.end(), constraint) != group.end();
}
