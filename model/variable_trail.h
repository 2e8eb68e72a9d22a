#pragma once
// The saved states of a search: a stack of levels, each remembering the variables changed
// while it was the top one, as they stood before their first change at that level.
// Restoring a level puts back exactly those variables, so memory grows with the changes
// made, not with depth times problem size. A search millions of levels deep saves millions of
// states: they are kept in chunks (no doubling copy of the whole list), a compact domain's
// state inside its entry.

#include <cstdint>
#include <vector>

#include "model/chunked_stack.h"
#include "model/compound_domain.h"
#include "model/variable.h"

class VariableTrail {
public:
    bool empty() const { return marks_.empty(); }
    // Levels in force: the depth of the search.
    std::size_t size() const { return marks_.size(); }

    // Opens a new level; inline, as a search opens one at every node.
    void push() { marks_.push_back(entries_.size()); }
    // Remembers variable before its first change at the current level; nothing at level 0,
    // whose changes are permanent.
    void record(Variable& variable) {
        if (!marks_.empty() && variable.savedAtLevel() != marks_.size()) save(variable);
    }
    // Closes the top level, restoring every variable it saved; restored(variable) is called
    // for each, so indexes over the variables can follow.
    template <class Restored>
    void pop(std::vector<Variable*>& byPosition, Restored restored);
    // Forgets every level without restoring (the variables are being discarded).
    void clear();
    // The domain the first variable saved at a level (0: the oldest level) had before its
    // change: in a search, the domain of the variable labelled there, before its value.
    CompoundDomain firstSavedAt(std::size_t level) const;

private:
    // Twenty bytes, aligned to four: a search millions of levels deep holds millions. The
    // flags ride in the top bits of words whose values stay below 2^31 (positions, levels).
    struct Entry {
        // A compact domain's bits; otherwise where its intervals start in intervals_ (the low
        // half) and how many there are (the high half).
        std::uint32_t stateLow;
        std::uint32_t stateHigh;
        std::uint32_t positionAndCompact;
        std::uint32_t previousAndAssigned;  // the variable's savedAtLevel_ before this entry
        std::int32_t base;                  // a compact domain's base
        static constexpr std::uint32_t kFlag = std::uint32_t{1} << 31;
        static Entry make(std::uint64_t state, const Variable& variable, std::int32_t base, bool compact) {
            return Entry{static_cast<std::uint32_t>(state), static_cast<std::uint32_t>(state >> 32),
                         variable.position() | (compact ? kFlag : 0),
                         variable.savedAtLevel() | (variable.isAssigned() ? kFlag : 0), base};
        }
        std::uint64_t state() const { return std::uint64_t{stateHigh} << 32 | stateLow; }
        std::uint32_t position() const { return positionAndCompact & ~kFlag; }
        bool compact() const { return (positionAndCompact & kFlag) != 0; }
        std::uint32_t previousLevel() const { return previousAndAssigned & ~kFlag; }
        bool assigned() const { return (previousAndAssigned & kFlag) != 0; }
        std::uint32_t offset() const { return stateLow; }
        std::uint32_t count() const { return stateHigh; }
    };
    static_assert(sizeof(Entry) == 20);
    // Inlined into every first change at a level: a compact domain's word goes in its entry.
    // Forced, since forward checking makes one such change for most partners it revises.
    [[gnu::always_inline]] void save(Variable& variable) {
        const CompoundDomain& domain = variable.domain();
        if (!domain.isCompact()) [[unlikely]] {
            saveIntervals(variable);
            return;
        }
        entries_.push_back(Entry::make(domain.bits(), variable, domain.base(), true));
        variable.setSavedAtLevel(static_cast<std::uint32_t>(marks_.size()));
    }
    void saveIntervals(Variable& variable);
    static void restoreDomain(const Entry& entry, const std::vector<Interval>& intervals, CompoundDomain& domain) {
        if (entry.compact()) [[likely]] {
            domain.restoreBits(entry.base, entry.state());
        } else {
            restoreIntervals(entry, intervals, domain);
        }
    }
    static void restoreIntervals(const Entry& entry, const std::vector<Interval>& intervals, CompoundDomain& domain);

    ChunkedStack<std::size_t> marks_;  // entries_.size() when each level opened
    ChunkedStack<Entry> entries_;
    std::vector<Interval> intervals_;
};

template <class Restored>
void VariableTrail::pop(std::vector<Variable*>& byPosition, Restored restored) {
    const std::size_t mark = marks_.back();
    marks_.pop_back();
    while (entries_.size() > mark) {
        const Entry& entry = entries_.back();
        Variable& variable = *byPosition[entry.position()];
        restoreDomain(entry, intervals_, variable.domain());
        if (!entry.compact()) intervals_.resize(entry.offset());
        variable.restoreSaved(entry.assigned(), entry.previousLevel());
        entries_.pop_back();
        restored(variable);
    }
}
