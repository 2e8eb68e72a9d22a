/*
 * Keeps, between the passes of a search, which slots have a difference worth revising and which
 * constraints are settled, with their check counts. Settling a constraint pushes it on a stack,
 * adds its checks to a prefix-sum tree and takes a difference off the counts of its slots;
 * dropUndone reverses these steps from the top of the stack. Both end in setMember, which derives
 * a slot's membership from its domain and its count. The arrays get their sizes in start, so
 * nothing else may run before it.
 */
#include "search/arc_consistency_watch.h"

#include <utility>

#include "model/compound_domain.h"

void ArcConsistencyWatch::start(std::vector<std::uint8_t> differences, std::vector<std::uint32_t> differencesOnSlot,
                                std::vector<std::uint32_t> others) {
    differences_ = std::move(differences);
    unsettledDifferences_ = std::move(differencesOnSlot);
    others_ = std::move(others);
    const std::size_t count = differences_.size();
    members_.clear();
    indexOf_.assign(slots_.slotCount(), kAbsent);
    // Variables assigned before this point keep stamp 0, and settle refuses any constraint that
    // names one.
    assignedAt_.assign(slots_.variableCount(), 0);
    checksOf_.assign(count, kUnsettled);
    checkSums_.assign(count + 1, 0);
    lists_.passOfEntry.assign(count, 0);
    lists_.entry.assign(count, 0);
    lists_.candidateIn.assign(count, 0);
    lists_.changedIn.assign(slots_.slotCount(), 0);
    active_ = true;
    for (Slot s = 0; s < slots_.slotCount(); ++s) setMember(s);
}

void ArcConsistencyWatch::updateMember(const Variable& variable) {
    if (slots_.designates(variable.position())) setMember(slots_.slotOf(variable.position()));
}

void ArcConsistencyWatch::setMember(Slot slot) {
    const CompoundDomain& domain = slots_.variableOfSlot(slot).domain();
    const bool small = domain.isEmpty() || domain.minValue() == domain.maxValue();
    const bool watched = small && unsettledDifferences_[slot] != 0;
    std::uint32_t& index = indexOf_[slot];
    // Membership already right: repeated calls for an unchanged slot do nothing.
    if (watched == (index != kAbsent)) return;
    if (watched) {
        index = static_cast<std::uint32_t>(members_.size());
        members_.push_back(slot);
        return;
    }
    // Removal fills the gap with the last member: taking 7 out of {3, 7, 9} leaves {3, 9}. When
    // the slot is itself the last, index must be cleared after indexOf_[last] is written, as here.
    const Slot last = members_.back();
    members_[index] = last;
    indexOf_[last] = index;
    members_.pop_back();
    index = kAbsent;
}

void ArcConsistencyWatch::addChecks(std::uint32_t constraint, std::int64_t checks) {
    // The tree counts from 1, and i & (~i + 1) is the lowest set bit of i. With 8 constraints,
    // constraint 4 updates entries 5, 6 and 8.
    for (std::size_t i = constraint + 1; i < checkSums_.size(); i += i & (~i + 1)) {
        checkSums_[i] = static_cast<std::uint64_t>(static_cast<std::int64_t>(checkSums_[i]) + checks);
    }
    settledTotal_ = static_cast<std::uint64_t>(static_cast<std::int64_t>(settledTotal_) + checks);
}

std::uint64_t ArcConsistencyWatch::settledChecksBefore(std::uint32_t constraint) const {
    std::uint64_t sum = 0;
    // Starting at constraint, not one above, leaves its own checks out: for 6, entries 6 and 4
    // cover constraints 0 to 5.
    for (std::size_t i = constraint; i > 0; i -= i & (~i + 1)) sum += checkSums_[i];
    return sum;
}

void ArcConsistencyWatch::dropUndone() {
    while (!settledStack_.empty()) {
        const Settled& top = settledStack_.back();
        // Assignments are undone last first: when the last of its variables keeps the
        // assignment that completed it, so do the others, and so does every one settled before.
        if (slots_.variableAt(top.last).isAssigned() && assignedAt_[top.last] == top.assigned) return;
        const std::uint32_t c = top.constraint;
        // The count must be subtracted before the mark overwrites it.
        addChecks(c, -static_cast<std::int64_t>(checksOf_[c]));
        checksOf_[c] = kUnsettled;
        if (differences_[c] != 0) {
            for (Slot s : constraints_.compiled(c).slots()) {
                ++unsettledDifferences_[s];
                setMember(s);
            }
        }
        settledStack_.pop_back();
    }
}

void ArcConsistencyWatch::settle(std::uint32_t constraint, std::uint64_t checks) {
    // A count equal to kUnsettled would read as not settled.
    if (isSettled(constraint) || checks >= kUnsettled) return;
    std::uint64_t latest = 0;
    std::uint32_t last = 0;
    for (Slot s : constraints_.compiled(constraint).slots()) {
        const Variable& variable = slots_.variableOfSlot(s);
        const std::uint64_t at = assignedAt_[variable.position()];
        if (!variable.isAssigned() || at == 0) return;
        if (at > latest) {
            latest = at;
            last = variable.position();
        }
    }
    if (latest == 0) return;  // names no variable: nothing to gain
    // Stamps on the stack never decrease towards the top, which lets dropUndone stop at the first
    // entry that still holds.
    if (!settledStack_.empty() && settledStack_.back().assigned > latest) return;
    settledStack_.push_back(Settled{constraint, last, latest});
    checksOf_[constraint] = static_cast<std::uint32_t>(checks);
    addChecks(constraint, static_cast<std::int64_t>(checks));
    if (differences_[constraint] != 0) {
        for (Slot s : constraints_.compiled(constraint).slots()) {
            --unsettledDifferences_[s];
            setMember(s);
        }
    }
}
