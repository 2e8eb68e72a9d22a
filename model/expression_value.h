#pragma once
// The value of an expression without allocating result nodes; Exp::evaluate and
// Constraint::isSatisfied are built on it.

#include <cstdint>
#include <string>

#include "model/expression.h"

class Environment;

struct ExpValue {
    std::int32_t number;  // for a truth value: 1 or 0
    bool isTruth;
};

// Left operand before right, as the tree reads; throws VarException for an unbound
// name or a division by zero.
ExpValue evaluateValue(const Exp& root, const Environment& env);

// A known operator applied to two operand values; throws VarException for a division by zero.
ExpValue applyOperator(OpExp::Operator code, ExpValue a, ExpValue b);

// The text of a known operator, such as "+" or "<=".
const std::string& operatorText(OpExp::Operator code);
