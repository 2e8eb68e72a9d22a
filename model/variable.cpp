/*
 * Takes the assignments that the inline assign passes on; a missing value throws before anything
 * changes.
 */
#include "model/variable.h"

#include "model/csp_exception.h"

void Variable::assignListed(std::int32_t value) {
    if (!domain_.contains(value)) {
        throw VarException("Value " + std::to_string(value) + " not present in domain of " + name_ + ".");
    }
    domain_.reduceTo(value);
    savedAndAssigned_ |= kAssigned;
}
