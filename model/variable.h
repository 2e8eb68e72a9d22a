#pragma once
// One problem variable: name, remaining values, and whether the search has fixed it.

#include <cstdint>
#include <string>

#include "model/compound_domain.h"

class Variable {
public:
    Variable(std::string name, CompoundDomain domain)
        : name_(std::move(name)), domain_(std::move(domain)) {}
    Variable(const Variable&) = default;
    Variable& operator=(const Variable&) = default;
    Variable(Variable&&) noexcept = default;
    Variable& operator=(Variable&&) noexcept = default;

    const std::string& getName() const { return name_; }
    // Reduces the domain to {value}; throws VarException when value is not a member. A compact
    // domain's member inline: a search assigns at every node.
    void assign(std::int32_t value) {
        if (domain_.isCompact() && domain_.contains(value)) [[likely]] {
            domain_.setBits(std::uint64_t{1} << (std::int64_t{value} - domain_.base()));
            savedAndAssigned_ |= kAssigned;
            return;
        }
        assignListed(value);
    }
    // The smallest member: for an assigned variable, its value.
    std::int32_t getValue() const { return domain_.minValue(); }
    bool isAssigned() const { return (savedAndAssigned_ & kAssigned) != 0; }
    // Declaration form, e.g. x::[1..3, 5].
    std::string toString() const { return name_ + "::" + domain_.toString(); }

    CompoundDomain& domain() { return domain_; }
    const CompoundDomain& domain() const { return domain_; }

    // Place in the problem's list, as the search engine numbers it.
    std::uint32_t position() const { return position_; }
    // Numbers the variable as the one at position of its list, with no state saved by a trail.
    void placeAt(std::uint32_t position) {
        position_ = position;
        savedAndAssigned_ &= kAssigned;
    }

    // ---- A trail's bookkeeping (model/variable_trail.h) ----
    // The trail level that last saved the variable; 0 when none has.
    std::uint32_t savedAtLevel() const { return savedAndAssigned_ & ~kAssigned; }
    void setSavedAtLevel(std::uint32_t level) { savedAndAssigned_ = (savedAndAssigned_ & kAssigned) | level; }
    // Puts back the assigned flag a saved state had, together with its domain.
    void restoreAssigned(bool assigned) { savedAndAssigned_ = (savedAndAssigned_ & ~kAssigned) | (assigned ? kAssigned : 0); }
    // Both at once, as a trail puts a variable back.
    void restoreSaved(bool assigned, std::uint32_t level) { savedAndAssigned_ = (assigned ? kAssigned : 0) | level; }

private:
    void assignListed(std::int32_t value);

    // The assigned flag shares a word with the trail level that last saved the variable (no
    // search is 2^31 levels deep): millions of variables are each a heap block, and this keeps
    // it a size class smaller.
    static constexpr std::uint32_t kAssigned = std::uint32_t{1} << 31;
    std::string name_;
    CompoundDomain domain_;
    std::uint32_t position_ = 0;
    std::uint32_t savedAndAssigned_ = 0;
};
