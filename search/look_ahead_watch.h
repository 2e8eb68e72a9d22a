#pragma once
// Which variables a look-ahead pass has to visit, kept up to date as domains change, so that a
// pass costs what it revises rather than a walk over every linked variable.
//
// A variable is revised against a partner unless the partner supports all its values for sure:
// linked only by differences naming it, with more values than those differences. So a pass
// visits the variables with a link of another kind (always), and the partners of the watched
// variables: unassigned ones with at most as many values as the most differences over one of
// their links (their threshold). Any other variable would find no partner to revise against.

#include <cstdint>
#include <span>
#include <vector>

#include "model/variable.h"

class LookAheadWatch {
public:
    bool active() const { return active_; }
    // Starts watching: threshold by position (0: never watched), the positions always visited
    // ascending, and the variables by position to read the domains from.
    void start(std::vector<std::uint32_t> thresholds, std::vector<std::uint32_t> alwaysVisited,
               std::span<Variable* const> variables);
    // After any change of the variable's domain or assignment, undoing included.
    void update(const Variable& variable) {
        if (active_) updateMember(variable);
    }
    // The watched variables' positions, in no order.
    std::span<const std::uint32_t> watched() const { return members_; }
    std::span<const std::uint32_t> alwaysVisited() const { return always_; }
    bool isWatched(std::uint32_t position) const { return indexOf_[position] != kAbsent; }

private:
    static constexpr std::uint32_t kAbsent = UINT32_MAX;
    void updateMember(const Variable& variable);

    bool active_ = false;
    std::vector<std::uint32_t> thresholds_;  // by position
    std::vector<std::uint32_t> always_;
    std::vector<std::uint32_t> members_;
    std::vector<std::uint32_t> indexOf_;  // by position: the place in members_, or kAbsent
};
