#pragma once
// The variables of a search by position (declaration order) and their names by slot (each name
// once, ascending by bytes). A name declared twice designates its first variable wherever the
// problem is read by name; the search itself labels variables by position.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "model/variable.h"
#include "search/compiled_constraint.h"
#include "search/flat_lists.h"

class CSP;

class VariableSlots {
public:
    // Places each variable at its position, and fills names with the slot of each name. Throws
    // VarException when a constraint names an undeclared variable.
    VariableSlots(CSP& problem, SlotTable& names);

    std::size_t variableCount() const { return byPosition_.size(); }
    std::size_t slotCount() const { return firstOfSlot_.size(); }
    Variable& variableAt(std::uint32_t position) const { return *byPosition_[position]; }
    std::vector<Variable*>& byPosition() { return byPosition_; }
    Slot slotOf(std::uint32_t position) const { return slotOfPosition_[position]; }
    // The variable a name designates: the first declared with it.
    std::uint32_t firstOf(Slot slot) const { return firstOfSlot_[slot]; }
    Variable& variableOfSlot(Slot slot) const { return *byPosition_[firstOfSlot_[slot]]; }
    // The variable at position is the one its name designates.
    bool designates(std::uint32_t position) const { return firstOfSlot_[slotOfPosition_[position]] == position; }
    // The positions bearing the slot's name, ascending.
    std::span<const std::uint32_t> positionsOf(Slot slot) const {
        return repeated_ ? positionsOfSlot_[slot] : std::span<const std::uint32_t>(&firstOfSlot_[slot], 1);
    }

    // Each slot's range now, low > high for an empty domain: the window every later value of a
    // search lies in, as domains only shrink.
    std::vector<SlotWindow> windows() const;
    // The names, one per slot.
    std::vector<std::string> slotNames() const;
    // Every name bound to the value of its last variable (a later binding of a name replaces an
    // earlier one), as the value of each slot in slot order.
    void currentRow(std::vector<std::int32_t>& row) const;

private:
    std::vector<Variable*> byPosition_;
    std::vector<Slot> slotOfPosition_;
    std::vector<std::uint32_t> firstOfSlot_;
    // The positions of each name, held only when some name is declared twice: otherwise a
    // slot's one position is firstOfSlot_'s (8 bytes a variable saved).
    bool repeated_ = false;
    FlatLists positionsOfSlot_;
    // The last variable bearing each slot's name: a row is read for every solution, and
    // finding it through the lists each time cost more than the rest of the row.
    std::vector<const Variable*> lastOfSlot_;
};
