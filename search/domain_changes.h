#pragma once
// Every change of a domain during a search, made through one place: saved by the problem's
// trail for undoing, counted as removals, reflected in the kept ordering and the completion
// counts, and told to the run's observer.

#include <cstdint>
#include <span>
#include <vector>

#include "model/compound_domain.h"
#include "model/csp.h"
#include "model/variable.h"
#include "search/arc_consistency_watch.h"
#include "search/change_log.h"
#include "search/completion_tracker.h"
#include "search/kept_ordering.h"
#include "search/look_ahead_watch.h"
#include "search/search_statistics.h"
#include "search/support_table.h"
#include "search/variable_slots.h"

class SearchObserver;

class DomainChanges {
public:
    // observer: told of each removal; null for none.
    DomainChanges(CSP& problem, SearchStatistics& statistics, SearchObserver* observer, VariableSlots& slots,
                  KeptOrdering& ordering, CompletionTracker& completion, LookAheadWatch& watch,
                  ArcConsistencyWatch& arcWatch);

    // Each returns the number of values removed.
    // The test inline: most removals a propagator asks for find the value gone already.
    std::uint64_t removeValue(Variable& variable, std::int32_t value, bool countAsRemoval = true) {
        if (!variable.domain().contains(value)) return 0;
        return removeMember(variable, value, countAsRemoval);
    }
    // The same, with a compact domain's removal inline, for the value a search has just tried:
    // one per node (inlined into the propagators' loops, it would cost them more than it saves).
    std::uint64_t removeTriedValue(Variable& variable, std::int32_t value, bool countAsRemoval) {
        CompoundDomain& domain = variable.domain();
        if (!domain.isCompact()) return removeValue(variable, value, countAsRemoval);
        const std::int64_t offset = std::int64_t{value} - domain.base();
        if (offset < 0 || offset >= CompoundDomain::kWindow || ((domain.bits() >> offset) & 1) == 0) return 0;
        save(variable);
        domain.setBits(domain.bits() & ~(Word{1} << offset));
        noteChange(variable);
        if (countAsRemoval) ++statistics_.removals;
        if (observer_ != nullptr) tellRemoved(variable, value);
        return 1;
    }
    std::uint64_t removeRange(Variable& variable, std::int64_t low, std::int64_t high);
    std::uint64_t removeAll(Variable& variable);
    // Removes the members in ranges (ascending, disjoint, each made of members) at once.
    std::uint64_t removeRanges(Variable& variable, const std::vector<Interval>& ranges);
    // Removes the values of variable for which fails(value) holds, together once every value has
    // been tested (a revision's own domain plays no part in its tests, and one removal at a time
    // would shift a long interval list each time). Should a test throw, the values found to fail
    // until then are removed before the error goes on.
    template <class Fails>
    std::uint64_t removeFailing(Variable& variable, Fails fails);
    // Keeps only the values whose bits are set in kept, over a window starting at base; before
    // holds the domain's bits. keepWord: the same for a compact domain of one word at base,
    // inlined (forced) into forward checking's walk over the links: a call per pruning there
    // cost some 3 % of queens' instructions.
    std::uint64_t keepBits(Variable& variable, std::int32_t base, std::span<const Word> before,
                           std::span<const Word> kept);
    [[gnu::always_inline]] std::uint64_t keepWord(Variable& variable, std::int32_t base, Word kept) {
        CompoundDomain& domain = variable.domain();
        const Word before = domain.bits();
        if (kept == before) return 0;
        save(variable);
        domain.setBits(kept);
        noteChange(variable);
        const auto removed = static_cast<std::uint64_t>(bitCount(before & ~kept));
        statistics_.removals += removed;
        if (observer_ != nullptr) tellRemovedBits(variable, base, before & ~kept);
        return removed;
    }
    // The members of a domain, counted without saturating.
    static std::uint64_t valueCount(const CompoundDomain& domain);

    // Inline: every node assigns once.
    void assign(Variable& variable, std::int32_t value) {
        save(variable);
        variable.assign(value);
        log_.record(variable.position());
        completion_.noteAssignment(variable.position());
        ordering_.assigned(variable.position());
        if (watched_) [[unlikely]] {
            watch_.update(variable);
            arcWatch_.assigned(variable);
        }
    }
    // From now on every change is told to the watches (one test per change until then).
    void startWatching() { watched_ = true; }
    // Called for each variable the trail has put back; inlined into the trail's loop.
    void restored(Variable& variable) {
        noteCounts(variable);
        noteWatches(variable);
        completion_.noteAssignment(variable.position());
        ordering_.restored(variable);  // its key, whatever moves it: one update, not two
    }
    bool anyDomainEmpty() const { return emptyDomains_ != 0; }
    // The generation grows with every change of a domain: what is worked out from the domains
    // stays good while it stays, and the log tells which variables changed.
    const ChangeLog& log() const { return log_; }

private:
    void save(Variable& variable) { problem_.savedVariables.record(variable); }
    // Inlined into every change (forced: the compiler otherwise keeps a call per change on the
    // hottest paths): keeps the count of empty domains and the ordering's keys.
    [[gnu::always_inline]] void noteChange(Variable& variable) {
        noteCounts(variable);
        ordering_.sizeChanged(variable);
        noteWatches(variable);
    }
    [[gnu::always_inline]] void noteCounts(Variable& variable) {
        const std::uint32_t position = variable.position();
        log_.record(position);
        const std::uint8_t isEmpty = variable.domain().isEmpty() ? 1 : 0;
        if (isEmpty != empty_[position]) {
            empty_[position] = isEmpty;
            if (isEmpty) {
                ++emptyDomains_;
            } else {
                --emptyDomains_;
            }
        }
    }
    [[gnu::always_inline]] void noteWatches(Variable& variable) {
        if (watched_) [[unlikely]] {
            watch_.update(variable);
            arcWatch_.update(variable);
        }
    }
    std::uint64_t removeMember(Variable& variable, std::int32_t value, bool countAsRemoval);
    void tellRemoved(Variable& variable, std::int32_t value);
    // Tells the observer of each value a word of bits removed, the word starting at base.
    void tellRemovedBits(Variable& variable, std::int64_t base, Word removed);
    // Adds value, above every value added before, to ascending ranges.
    static void appendToRanges(std::vector<Interval>& ranges, std::int32_t value) {
        if (!ranges.empty() && std::int64_t{ranges.back().high} + 1 == value) {
            ranges.back().high = value;
        } else {
            ranges.push_back(Interval{value, value});
        }
    }

    CSP& problem_;
    SearchStatistics& statistics_;
    SearchObserver* observer_;
    VariableSlots& slots_;
    KeptOrdering& ordering_;
    CompletionTracker& completion_;
    LookAheadWatch& watch_;
    ArcConsistencyWatch& arcWatch_;
    bool watched_ = false;
    std::vector<std::uint8_t> empty_;  // by position
    std::size_t emptyDomains_ = 0;
    ChangeLog log_;
    std::vector<Interval> pendingRemovals_;  // removeFailing's scratch
    std::vector<Interval> keptIntervals_;    // keepBits' scratch
};

template <class Fails>
std::uint64_t DomainChanges::removeFailing(Variable& variable, Fails fails) {
    pendingRemovals_.clear();
    try {
        CompoundDomainIterator it(variable.domain());
        while (it.hasNext()) {
            const std::int32_t value = it.next();
            if (fails(value)) appendToRanges(pendingRemovals_, value);
        }
    } catch (...) {
        removeRanges(variable, pendingRemovals_);  // as far as the values went
        throw;
    }
    return removeRanges(variable, pendingRemovals_);
}
