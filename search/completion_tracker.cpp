/*
 * Tells whether a constraint's slots all have assigned variables, by a scan at first and from kept
 * counts once track() has run. After that, noteAssignment() must follow each assignment or
 * undoing, or the counts go stale.
 */
#include "search/completion_tracker.h"

CompletionTracker::CompletionTracker(const VariableSlots& slots, const ConstraintIndex& constraints)
    : slots_(slots), constraints_(constraints), slotAssigned_(slots.slotCount(), 0) {}

void CompletionTracker::track() {
    tracks_ = true;
    for (Slot s = 0; s < slotAssigned_.size(); ++s) slotAssigned_[s] = slots_.variableOfSlot(s).isAssigned() ? 1 : 0;
    pendingSlots_.assign(constraints_.count(), 0);
    for (std::uint32_t c = 0; c < constraints_.count(); ++c) {
        for (Slot s : constraints_.compiled(c).slots()) pendingSlots_[c] += slotAssigned_[s] ? 0 : 1;
    }
}

bool CompletionTracker::isComplete(std::uint32_t constraint) const {
    if (tracks_) return pendingSlots_[constraint] == 0;
    for (Slot s : constraints_.compiled(constraint).slots()) {
        if (!slots_.variableOfSlot(s).isAssigned()) return false;
    }
    return true;
}

void CompletionTracker::recount(std::uint32_t position) {
    if (!slots_.designates(position)) return;
    const Slot slot = slots_.slotOf(position);
    const std::uint8_t assigned = slots_.variableAt(position).isAssigned() ? 1 : 0;
    // A repeated notice must change nothing: counting the same assignment twice would make a
    // constraint look complete too early, or wrap its unsigned count below zero.
    if (assigned == slotAssigned_[slot]) return;
    slotAssigned_[slot] = assigned;
    for (std::uint32_t c : constraints_.onSlot(slot)) {
        if (assigned) {
            --pendingSlots_[c];
        } else {
            ++pendingSlots_[c];
        }
    }
}
