#pragma once
// Which constraints are complete: every name they mention designates an assigned variable. A
// search that checks constraints as they complete asks for the count of each constraint's
// unassigned names to be kept; other runs do not pay for it and are answered by a scan.

#include <cstdint>
#include <vector>

#include "search/constraint_index.h"
#include "search/variable_slots.h"

class CompletionTracker {
public:
    CompletionTracker(const VariableSlots& slots, const ConstraintIndex& constraints);

    // Starts keeping the counts, from the assignments as they are now.
    void track();
    bool isComplete(std::uint32_t constraint) const;
    // The variable at position was assigned or put back.
    void noteAssignment(std::uint32_t position) {
        if (tracks_) recount(position);
    }

private:
    void recount(std::uint32_t position);

    const VariableSlots& slots_;
    const ConstraintIndex& constraints_;
    std::vector<std::uint32_t> pendingSlots_;  // by constraint: slots whose variable is unassigned
    std::vector<std::uint8_t> slotAssigned_;   // by slot
    bool tracks_ = false;
};
