/*
 * Carries out domain removals during a search and reports them. A removal that would take nothing
 * returns 0 before touching any state. Otherwise the variable is saved, its domain edited, and
 * noteChange brings the empty-domain count, ordering and watches up to date before the observer,
 * if there is one, hears of it. The save has to come before the edit, because undoing relies on
 * the domain as it was.
 */
#include "search/domain_changes.h"

#include <algorithm>
#include <bit>

#include "model/csp.h"
#include "search/domain_count.h"
#include "search/search_observer.h"


DomainChanges::DomainChanges(CSP& problem, SearchStatistics& statistics, SearchObserver* observer,
                             VariableSlots& slots, KeptOrdering& ordering, CompletionTracker& completion,
                             LookAheadWatch& watch, ArcConsistencyWatch& arcWatch)
    : problem_(problem), statistics_(statistics), observer_(observer), slots_(slots), ordering_(ordering),
      completion_(completion), watch_(watch), arcWatch_(arcWatch), empty_(slots.variableCount()) {
    // Later changes adjust the total only when a variable's flag flips, so domains already empty
    // at the start have to be counted here.
    for (std::uint32_t p = 0; p < slots_.variableCount(); ++p) {
        empty_[p] = slots_.variableAt(p).domain().isEmpty() ? 1 : 0;
        emptyDomains_ += empty_[p];
    }
}

void DomainChanges::tellRemovedBits(Variable& variable, std::int64_t base, Word removed) {
    // As runs of consecutive values.
    while (removed != 0) {
        // With removed = 0b10110, the first pass finds first = 1 and length = 2 and tells
        // base+1..base+2; the second tells base+4 alone.
        const int first = std::countr_zero(removed);
        const int length = std::countr_one(removed >> first);
        observer_->onRemoval(variable, static_cast<std::int32_t>(base + first),
                             static_cast<std::int32_t>(base + first + length - 1));
        // A run that reaches bit 63 is the last, so nothing is left to clear.
        if (first + length >= 64) break;
        removed &= ~((length == 64 ? ~std::uint64_t{0} : ((std::uint64_t{1} << length) - 1)) << first);
    }
}

std::uint64_t DomainChanges::removeValue(Variable& variable, std::int32_t value, bool countAsRemoval) {
    if (!variable.domain().contains(value)) return 0;
    save(variable);
    variable.domain().removeValue(value);
    noteChange(variable);
    if (countAsRemoval) ++statistics_.removals;
    if (observer_ != nullptr) observer_->onRemoval(variable, value, value);
    return 1;
}

std::uint64_t DomainChanges::removeRange(Variable& variable, std::int64_t low, std::int64_t high) {
    // Clipping in 64 bits lets callers pass bounds beyond the 32-bit range and makes the narrowing
    // casts below exact.
    low = std::max(low, kMin32);
    high = std::min(high, kMax32);
    if (low > high) return 0;
    const std::uint64_t removed = countWithin(variable.domain(), low, high);
    if (removed == 0) return 0;
    save(variable);
    variable.domain().removeRange(static_cast<std::int32_t>(low), static_cast<std::int32_t>(high));
    noteChange(variable);
    statistics_.removals += removed;
    if (observer_ != nullptr) {
        // The observer gets the clipped bounds, which may span values that were not members; only
        // the count is limited to members.
        observer_->onRemoval(variable, static_cast<std::int32_t>(low), static_cast<std::int32_t>(high));
    }
    return removed;
}

std::uint64_t DomainChanges::removeAll(Variable& variable) { return removeRange(variable, kMin32, kMax32); }

std::uint64_t DomainChanges::removeRanges(Variable& variable, const std::vector<Interval>& ranges) {
    if (ranges.empty()) return 0;
    std::uint64_t removed = 0;
    // Widths equal the values removed only because the ranges are disjoint and hold members alone;
    // 3..5 adds 3.
    for (const Interval& range : ranges) removed += static_cast<std::uint64_t>(std::int64_t{range.high} - range.low + 1);
    save(variable);
    variable.domain().removeRanges(ranges);
    noteChange(variable);
    statistics_.removals += removed;
    if (observer_ != nullptr) {
        for (const Interval& range : ranges) observer_->onRemoval(variable, range.low, range.high);
    }
    return removed;
}

std::uint64_t DomainChanges::keepBits(Variable& variable, std::int32_t base, std::span<const Word> before,
                                      std::span<const Word> kept) {
    // The difference is the number removed only while kept is a subset of before: 0b1111 to 0b0101
    // gives 2.
    const std::uint64_t removed = bitCount(before) - bitCount(kept);
    if (removed == 0) return 0;
    save(variable);
    bitIntervals(kept, base, keptIntervals_);
    variable.domain().restoreIntervals(keptIntervals_.data(), keptIntervals_.size());
    noteChange(variable);
    statistics_.removals += removed;
    if (observer_ != nullptr) {
        for (std::size_t w = 0; w < kept.size(); ++w) {
            // Each word is told separately, so a run crossing a word boundary reaches the observer
            // as two removals.
            tellRemovedBits(variable, std::int64_t{base} + 64 * static_cast<std::int64_t>(w), before[w] & ~kept[w]);
        }
    }
    return removed;
}

std::uint64_t DomainChanges::valueCount(const CompoundDomain& domain) { return countWithin(domain, kMin32, kMax32); }

void DomainChanges::assign(Variable& variable, std::int32_t value) {
    save(variable);
    variable.assign(value);
    log_.record(variable.position());
    completion_.noteAssignment(variable.position());
    ordering_.assigned(variable.position());
    if (watched_) {
        watch_.update(variable);
        arcWatch_.assigned(variable);
    }
}
